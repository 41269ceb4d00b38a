// Tables of the shapes of the sample tables (a keyed table of 18 countries, a table of one
// field of every type, an empty unkeyed table), built for the project's own table writer, so
// that a test that needs "a table" of such a shape runs on a fresh clone. Each has the
// sample's format, code page, key, fields and the values the tests read; what only a file
// written by other software can show (its header, its code page, its memo file, its BCD
// values) stays with the tests of the samples themselves.
#pragma once

#include <cstdint>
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

}  // namespace sampleshaped
