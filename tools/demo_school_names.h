// The names a demo school in another code page is made of: people, the school and the courses
// in the letters of that code page's script (Cyrillic, Central European or Western European),
// as UTF-8, each one written in the code page without loss.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DemoCourse {
  std::string code;  // the start of the class IDs
  std::string subject;
  std::string place;  // "Room", "Science Lab", "Computer Lab" or a room of its own
};

struct DemoNames {
  std::string school;
  std::vector<std::string> firstNames;
  std::vector<std::string> lastNames;
  std::vector<DemoCourse> courses;
};

// The names for codePage (not 437): those of its script that the code page can hold.
DemoNames LocalDemoNames(std::uint16_t codePage);
