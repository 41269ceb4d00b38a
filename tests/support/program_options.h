// The command line of a report program read as the program reads it, for the tests of the
// option reader and of what it is given (the destinations, the reports).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/program_info.h"

struct ParsedOptions {
  ProgramOptions options;
  std::string out, err;           // what ReadProgramOptions wrote on its output and error streams
  std::vector<std::string> left;  // options.programArguments, while they pointed into argv
};

// ReadProgramOptions over info and args, after the program's name.
inline ParsedOptions ParseProgramOptions(const ProgramInfo& info, std::vector<std::string> args) {
  const auto readAll = [](std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
  };
  args.insert(args.begin(), info.name);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ParsedOptions p;
  p.options = ReadProgramOptions(static_cast<int>(argv.size()), argv.data(), info, out, err);
  p.out = readAll(out);
  p.err = readAll(err);
  for (const char* word : p.options.programArguments) p.left.emplace_back(word);
  p.options.programArguments.clear();
  return p;
}
