/*
 * Prepares a typed ID beginning and compares class IDs with it, both through the same case table.
 */
#include "classsel/partial_class_id.h"

#include "engine/code_page.h"
#include "engine/program_code_page.h"

unsigned char UpperCaseInSchoolCodePage(unsigned char c) {
  return UpperCaseTable(EngineProgramCodePage())[c];
}

PartialIdText NormalizePartialClassId(std::string_view typed) {
  // The unsigned casts keep characters above 127 from counting as negative, and so as blanks,
  // where char is signed.
  std::size_t begin = 0, end = typed.size();
  while (begin < end && static_cast<unsigned char>(typed[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(typed[end - 1]) <= 32) --end;
  PartialIdText result;
  // Capacity is counted after trimming, so leading blanks use none of it: "  ab1 " gives "AB1".
  for (std::size_t i = begin; i < end && result.size() < PartialIdText::kCapacity; ++i) {
    const char c =
        static_cast<char>(UpperCaseInSchoolCodePage(static_cast<unsigned char>(typed[i])));
    result.Append(std::string_view(&c, 1));
  }
  return result;
}

bool ClassIdMatches(std::string_view classId, std::string_view normalized) {
  // Also keeps classId[i] in range below.
  if (classId.size() < normalized.size()) return false;
  for (std::size_t i = 0; i < normalized.size(); ++i) {
    if (UpperCaseInSchoolCodePage(static_cast<unsigned char>(classId[i])) !=
        static_cast<unsigned char>(normalized[i]))
      return false;
  }
  return true;
}
