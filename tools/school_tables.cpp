// school_tables: the school's tables in and out as CSV, their description, and a made-up
// school for trying the report programs.
#include <cstdio>
#include <string>
#include <vector>

#include "base/process.h"
#include "base/program_arguments.h"
#include "base/standard_streams.h"
#include "base/temporary_registry.h"
#include "tools/school_tables_cli.h"

int main(int argc, char** argv) {
  FailWritesPastTheSizeLimit();
  // A CSV's and a PDF's bytes go to standard output as they are.
  PassBytesOnStandardStreams();
  // Before any other handler: the files made on the way go however the program ends.
  InstallTemporaryFileRemoval();
  // Table, folder and file names as typed, in UTF-8.
  std::vector<std::string> words = ProgramArguments(argc, argv);
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  return RunSchoolTables(static_cast<int>(words.size()), arguments.data(), stdout, stderr);
}
