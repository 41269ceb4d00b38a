// The demo school written to a folder.
#include "tools/demo_school.h"

#include <cerrno>
#include <cstring>
#include <type_traits>

#include "base/file_status.h"
#include "base/make_folders.h"
#include "base/path_parts.h"
#include "engine/code_page.h"
#include "engine/table_file.h"
#include "tools/printer_lib_writer.h"
#include "tools/school_tables_build.h"
#include "tools/school_tables_files.h"

namespace {

// Turns the generator's rows into table data, one table at a time.
class TableCollector : public DemoRowSink {
 public:
  struct Table {
    std::string name;
    TableData data;
  };

  explicit TableCollector(std::uint16_t codePage) : codePage_(codePage) {}

  // Must come before any Row or EndTable, which both work on the last table in the list.
  void BeginTable(const SchoolTableLayout& layout) override {
    tables_.push_back({layout.name, MakeSchoolTable(layout)});
    tables_.back().data.codePage = codePage_;
  }
  void Row(const std::vector<std::string>& values) override {
    TableData& t = tables_.back().data;
    std::uint8_t* record = AppendBlankRecord(t);
    // Values beyond the table's fields are ignored, and fields without a value stay as the blank
    // record has them.
    for (std::size_t i = 0; i < values.size() && i < t.fields.size(); ++i) {
      std::string why;
      // In code page 437 the values are plain ASCII and need no conversion.
      const std::string value = codePage_ == 437 ? values[i] : Utf8ToCodePage(values[i], codePage_);
      // Row cannot report failure, so the first message is kept and the generator runs on;
      // WriteDemoSchool looks at it afterwards.
      if (!PutFieldValue(t.fields[i], record, value, why) && error_.empty())
        error_ = tables_.back().name + ": " + why;
    }
  }
  void EndTable() override { SortRecordsByKey(tables_.back().data); }

  std::vector<Table>& tables() { return tables_; }
  const std::string& error() const { return error_; }

 private:
  std::uint16_t codePage_;
  std::vector<Table> tables_;
  std::string error_;
};

}  // namespace

// Builds the whole school in memory and settles every path before the writer gets its first file.
// A return of false before the last line leaves Commit uncalled.
bool WriteDemoSchool(const std::string& dir, const DemoSchoolOptions& options, bool replace,
                     std::string& error) {
  if (!MakeFolders(dir)) {
    error = "cannot make the folder " + dir + ": " + std::strerror(errno);
    return false;
  }

  TableCollector collector(options.codePage);
  GenerateDemoSchool(options, collector);
  if (!collector.error().empty()) {
    error = "the demo school does not fit its tables: " + collector.error();
    return false;
  }

  // Where each file goes, refusing to replace what is there unless asked to.
  std::vector<std::string> paths;
  // Adds one path per table in the same order, so that paths[i] belongs to tables()[i] in the loop
  // below.
  for (const auto& table : collector.tables()) {
    std::string path = FindTableFileIn(dir, table.name);
    if (!path.empty() && !replace) {
      error = path + " exists already; --replace replaces the tables in " + dir;
      return false;
    }
    // A table already there is replaced under the path it was found at; only a missing one gets a
    // new path.
    paths.push_back(path.empty() ? NewTablePathIn(dir, table.name) : path);
  }
  // A printer library already there may be the school's own: it stays unless replacing.
  const std::string libraryPath = JoinPath(dir, "PRINTER.LIB");
  FileStatus st;
  // With replace set the status is not asked for at all. Otherwise the library is written only if
  // no status can be had for its path.
  const bool writeLibrary = replace || !StatusOfPath(libraryPath, st, false);

  FileSetWriter writer;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    auto& table = collector.tables()[i];
    std::vector<std::uint8_t> bytes;
    // The table is built for the name of the file it goes to, without the folder.
    const EngineResult result = BuildTableBytes(table.data, LastPathPart(paths[i]), bytes);
    if (result != kEngineOk) {
      error = "cannot write " + paths[i] + ": " + EngineErrorText(result);
      return false;
    }
    // The table's rows are gone after this, so nothing below may read them.
    table.data = TableData();  // the bytes are all that is needed now
    if (!writer.Add(paths[i], bytes, error)) return false;
  }
  if (writeLibrary) {
    if (!writer.Add(libraryPath, StandardPrinterLibrary(), error)) return false;
  }
  // Reached only when each file was built and added without error.
  return writer.Commit(error);
}
