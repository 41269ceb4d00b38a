// Tables of the shapes of the sample tables (a keyed table of 18 countries, a table of one
// field of every type, an empty unkeyed table, a table of memos and pictures with its memo
// file), built for the project's own table writer (the memo file by hand from its format), so
// that a test that needs "a table" of such a shape runs on a fresh clone. Each has the
// sample's format, code page, key, fields and the values the tests read; what only a file
// written by other software can show (its header, its code page, its memo file, its BCD
// values) stays with the tests of the samples themselves.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/field_type.h"
#include "engine/table_file.h"

namespace sampleshaped {

// COUNTRY: format 4.x, code page 850, keyed on Name; Name, Capital, Continent (A24), Area,
// Population (N). 18 records, Argentina to Venezuela.
inline TableData CountryTable() {
  struct Country {
    const char* name;
    const char* capital;
    const char* continent;
    double area;
    double population;
  };
  static const Country kCountries[] = {
      {"Argentina", "Buenos Aires", "South America", 2777815, 32300003},
      {"Bolivia", "La Paz", "South America", 1098575, 7300000},
      {"Brazil", "Brasilia", "South America", 8511196, 150400000},
      {"Canada", "Ottawa", "North America", 9976147, 26500000},
      {"Chile", "Santiago", "South America", 756943, 13200000},
      {"Colombia", "Bagota", "South America", 1138907, 33000000},
      {"Cuba", "Havana", "North America", 114524, 10600000},
      {"Ecuador", "Quito", "South America", 455502, 10600000},
      {"El Salvador", "San Salvador", "North America", 20865, 5300000},
      {"Guyana", "Georgetown", "South America", 214969, 800000},
      {"Jamaica", "Kingston", "North America", 11424, 2500000},
      {"Mexico", "Mexico City", "North America", 1967180, 88600000},
      {"Nicaragua", "Managua", "North America", 139000, 3900000},
      {"Paraguay", "Asuncion", "South America", 406576, 4660000},
      {"Peru", "Lima", "South America", 1285215, 21600000},
      {"United States of America", "Washington", "North America", 9363130, 249200000},
      {"Uruguay", "Montevideo", "South America", 176140, 3002000},
      {"Venezuela", "Caracas", "South America", 912047, 19700000},
  };
  TableData t;
  t.versionByte = 9;
  t.codePage = 850;
  t.keyFieldCount = 1;
  for (const char* name : {"Name", "Capital", "Continent"})
    t.fields.push_back(MakeField(name, FieldType::kAlpha, 24));
  t.fields.push_back(MakeField("Area", FieldType::kNumber, 8));
  t.fields.push_back(MakeField("Population", FieldType::kNumber, 8));
  LayOutFields(t);
  t.records.assign(std::size(kCountries) * t.recordSize, 0);
  for (std::size_t i = 0; i < std::size(kCountries); ++i) {
    const Country& c = kCountries[i];
    std::uint8_t* rec = t.Record(i);
    EncodeAlpha(rec + t.fields[0].offset, 24, c.name);
    EncodeAlpha(rec + t.fields[1].offset, 24, c.capital);
    EncodeAlpha(rec + t.fields[2].offset, 24, c.continent);
    EncodeDouble(rec + t.fields[3].offset, c.area);
    EncodeDouble(rec + t.fields[4].offset, c.population);
  }
  return t;
}

// TYPES: format 7, code page 1252, keyed on Alpha (A30) and Numerisch; one field of each of
// the types A N $ S I # D T @ M L + B Y, in that order (366 bytes a record). Five records; the
// texts are code page 1252 ("F\xFCnfter Datensatz"), the short field holds 40, blank, blank,
// 0, -40. The BCD, memo, binary and bytes fields are blank.
inline TableData TypesTable() {
  struct Row {
    const char* alpha;
    double number;
    int shortValue;  // kBlankShort: blank
    bool hasLogical;
    bool logical;
    std::int32_t counter;
  };
  constexpr int kBlankShort = 100000;
  static const Row kRows[] = {
      {"AAA Irgendein Text", 40, 40, false, false, 1},
      {"Erste Zeile", 23, kBlankShort, true, false, 3},
      {"F\xFCnfter Datensatz", 1.34, kBlankShort, false, false, 5},
      {"Null-Werte", 0, 0, false, false, 4},
      {"Zweite Zeile", -40, -40, true, true, 2},
  };
  TableData t;
  t.versionByte = 12;
  t.codePage = 1252;
  t.keyFieldCount = 2;
  t.fields = {MakeField("Alpha", FieldType::kAlpha, 30),
              MakeField("Numerisch", FieldType::kNumber, 8),
              MakeField("W\xE4hrung", FieldType::kMoney, 8),
              MakeField("Integer kurz", FieldType::kShort, 2),
              MakeField("Integer lang", FieldType::kLong, 4),
              MakeField("BCD", FieldType::kBcd, 6),
              MakeField("Datum", FieldType::kDate, 4),
              MakeField("Zeit", FieldType::kTime, 4),
              MakeField("Datum/Zeit", FieldType::kTimestamp, 8),
              MakeField("Memo", FieldType::kMemo, 11),
              MakeField("Logisch", FieldType::kLogical, 1),
              MakeField("Z\xE4hler", FieldType::kAutoInc, 4),
              MakeField("Bin\xE4r", FieldType::kBinary, 10),
              MakeField("Bytes", FieldType::kBytes, 255)};
  LayOutFields(t);
  t.records.assign(std::size(kRows) * t.recordSize, 0);
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    std::uint8_t* rec = t.Record(i);
    EncodeAlpha(rec + t.fields[0].offset, 30, row.alpha);
    EncodeDouble(rec + t.fields[1].offset, row.number);
    EncodeDouble(rec + t.fields[2].offset, row.number);
    if (row.shortValue != kBlankShort) {
      EncodeShort(rec + t.fields[3].offset, static_cast<std::int16_t>(row.shortValue));
      EncodeLong(rec + t.fields[4].offset, row.shortValue);
    }
    if (i == 0) EncodeLong(rec + t.fields[6].offset, DateToDays(1970, 1, 1));
    if (row.hasLogical) EncodeLogical(rec + t.fields[10].offset, row.logical);
    EncodeLong(rec + t.fields[11].offset, row.counter);
  }
  t.autoIncrement = 5;
  return t;
}

// EMPTY: format 7, code page 1252, unkeyed, no records; ID (I), ScientificName, CommonName
// (A30), Order, Genus (A20), Notes (M20), Picture (G11).
inline TableData EmptyTable() {
  TableData t;
  t.versionByte = 12;
  t.codePage = 1252;
  t.fields = {MakeField("ID", FieldType::kLong, 4),
              MakeField("ScientificName", FieldType::kAlpha, 30),
              MakeField("CommonName", FieldType::kAlpha, 30),
              MakeField("Order", FieldType::kAlpha, 20),
              MakeField("Genus", FieldType::kAlpha, 20),
              MakeField("Notes", FieldType::kMemo, 20),
              MakeField("Picture", FieldType::kGraphic, 11)};
  LayOutFields(t);
  return t;
}

// MUSHROOMS: EMPTY's layout with five records, IDs 1 to 5, each with a note (memo) and a
// picture (graphic) in the memo file (MushroomsMemoFile), laid out as the sample's is: the
// header block, the notes in one block of small values at 4096, each picture in a block of
// its own from 8192 (the fifth ends the file at 6 * 4096).
struct MushroomNote {
  const char* scientificName;
  const char* note;
};
inline constexpr MushroomNote kMushrooms[] = {
    {"Agaricus campestris", "Grows in meadows after late summer rain; its gills turn brown."},
    {"Boletus edulis", "A thick white stem and a brown cap, with pores instead of gills."},
    {"Cantharellus cibarius", "Egg-yellow, smelling of apricots, found under beech and oak."},
    {"Macrolepiota procera", "Tall, with a scaly cap as wide as a plate and a movable ring."},
    {"Morchella esculenta", "A honeycomb cap on a hollow stem, found in spring near ash."},
};
// A picture: the graphic header, then the bytes of the picture itself.
inline std::string MushroomPicture(std::size_t i) {
  return std::string(8, '\0') + "BM picture " + std::to_string(i + 1) + std::string(100, 'p');
}

inline TableData MushroomsTable() {
  TableData t = EmptyTable();
  const FieldInfo& notes = t.fields[5];
  const FieldInfo& picture = t.fields[6];
  t.records.assign(std::size(kMushrooms) * t.recordSize, 0);
  const auto reference = [](std::uint8_t* at, std::uint32_t pointer, std::uint32_t length) {
    for (int b = 0; b < 4; ++b) {
      at[b] = static_cast<std::uint8_t>(pointer >> (8 * b));
      at[4 + b] = static_cast<std::uint8_t>(length >> (8 * b));
    }
  };
  for (std::size_t i = 0; i < std::size(kMushrooms); ++i) {
    std::uint8_t* rec = t.Record(i);
    EncodeLong(rec + t.fields[0].offset, static_cast<std::int32_t>(i + 1));
    EncodeAlpha(rec + t.fields[1].offset, 30, kMushrooms[i].scientificName);
    const std::string note = kMushrooms[i].note;
    const std::size_t leader = notes.width - 10;
    std::memcpy(rec + notes.offset, note.data(), leader);
    reference(rec + notes.offset + leader, static_cast<std::uint32_t>(4096 + i),
              static_cast<std::uint32_t>(note.size()));
    reference(rec + picture.offset + picture.width - 10,
              static_cast<std::uint32_t>(4096 * (2 + i) + 0xFF),
              static_cast<std::uint32_t>(MushroomPicture(i).size()));
  }
  return t;
}

inline std::vector<std::uint8_t> MushroomsMemoFile() {
  std::vector<std::uint8_t> memo(4096 * (2 + std::size(kMushrooms)), 0);
  memo[1] = 1;  // the header block takes one block
  std::uint8_t* shared = memo.data() + 4096;
  shared[0] = 3;  // small values
  shared[1] = 1;
  std::size_t unit = 4;  // the values start past the entries, in units of 16 bytes
  for (std::size_t i = 0; i < std::size(kMushrooms); ++i) {
    const std::string note = kMushrooms[i].note;
    std::uint8_t* entry = shared + 12 + 5 * i;
    const std::size_t units = (note.size() + 15) / 16;
    entry[0] = static_cast<std::uint8_t>(unit);
    entry[1] = static_cast<std::uint8_t>(units);
    entry[4] = static_cast<std::uint8_t>(note.size() % 16);
    std::memcpy(shared + 16 * unit, note.data(), note.size());
    unit += units;

    const std::string picture = MushroomPicture(i);
    std::uint8_t* own = memo.data() + 4096 * (2 + i);
    own[0] = 2;  // one value
    own[1] = 1;
    for (int b = 0; b < 4; ++b) own[3 + b] = static_cast<std::uint8_t>(picture.size() >> (8 * b));
    std::memcpy(own + 9, picture.data(), picture.size());
  }
  return memo;
}

}  // namespace sampleshaped
