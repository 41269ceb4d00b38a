/*
 * Carries a document to the place the user named, by Check, Begin and Commit in that order. Check
 * leaves the resolved place in target_. Begin gives it away to the writer, so another Begin needs
 * a new Check first.
 */
#include "output/output_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "output/folder_files.h"

namespace {

std::string CannotWrite(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace

bool OutputFile::Check(const std::string& path, std::string_view what, std::string& error) {
  path_ = path;
  what_ = std::string(what);
  bool takesPlace = false;
  const bool resolved = ResolveOutputTarget(path, TargetLinks::kFollow, target_, takesPlace);
  if (takesPlace || !resolved) {
    // The refusal wins even when resolving failed as well; errno is used only in the other case.
    error = takesPlace ? FolderFileRefusalText(path, what) : CannotWrite(path, errno);
    return false;
  }
  error = CannotMakeFileAt(path, KindOf(target_), what);
  return error.empty();
}

bool OutputFile::Begin(std::string& error) {
  if (!writer_.Begin(std::move(target_))) {
    error = CannotWrite(path_, errno);
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  // A school's file made under that name in the folder while the document was drawn.
  bool refused = false;
  // A non-zero result stops the move; refused remembers why, as errno alone could not tell this
  // EEXIST from another.
  const auto check = [&refused](const FileTarget& target) {
    refused = WouldTakeFolderFilePlaceAt(target);
    return refused ? EEXIST : 0;
  };
  if (writer_.Commit(FileWriter::Placing::kReplace, FileWriter::Durability::kFlushed, check))
    return true;
  error = refused ? FolderFileRefusalText(path_, what_) : CannotWrite(path_, errno);
  return false;
}
