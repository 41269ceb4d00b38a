#include "classsel/partial_class_id.h"

#include "base/ascii.h"

unsigned char UpperCaseCp437(unsigned char c) {
  if (c < 0x80) return UpperAscii(c);
  switch (c) {
    case 0x81:
      return 0x9A;  // ü Ü
    case 0x82:
      return 0x90;  // é É
    case 0x84:
      return 0x8E;  // ä Ä
    case 0x86:
      return 0x8F;  // å Å
    case 0x87:
      return 0x80;  // ç Ç
    case 0x91:
      return 0x92;  // æ Æ
    case 0x94:
      return 0x99;  // ö Ö
    case 0xA4:
      return 0xA5;  // ñ Ñ
    default:
      return c;
  }
}

PartialIdText NormalizePartialClassId(std::string_view typed) {
  std::size_t begin = 0, end = typed.size();
  while (begin < end && static_cast<unsigned char>(typed[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(typed[end - 1]) <= 32) --end;
  PartialIdText result;
  for (std::size_t i = begin; i < end && result.size() < PartialIdText::kCapacity; ++i) {
    const char c = static_cast<char>(UpperCaseCp437(static_cast<unsigned char>(typed[i])));
    result.Append(std::string_view(&c, 1));
  }
  return result;
}

bool ClassIdMatches(std::string_view classId, std::string_view normalized) {
  if (classId.size() < normalized.size()) return false;
  for (std::size_t i = 0; i < normalized.size(); ++i) {
    if (UpperCaseCp437(static_cast<unsigned char>(classId[i])) !=
        static_cast<unsigned char>(normalized[i]))
      return false;
  }
  return true;
}
