// A file the user names for a document (a PDF, a picture): its place resolved once (links
// followed, the folder opened), refused when it is one of the school's files or would be taken
// for one (folder_files.h), or when it is not a place for a plain file (a FIFO, a device, a
// folder); then written beside and moved into place (base/file_writer.h), checked once more
// against the same folder just before the move.
#pragma once

#include <string>
#include <string_view>

#include "base/file_writer.h"

class OutputFile {
 public:
  // Resolves path and checks it, before anything is made; what names the document ("PDF",
  // "PNG") in the refusal. False with the message in error ("cannot write <path>: ...").
  bool Check(const std::string& path, std::string_view what, std::string& error);
  // Makes the new file (after Check). False with the message in error.
  bool Begin(std::string& error);
  // The new file, to write the document into.
  int fd() const { return writer_.fd(); }
  // Puts the document in place: checked again, then moved. False with the message in error (the
  // new file is then removed).
  bool Commit(std::string& error);

 private:
  std::string path_;
  std::string what_;
  FileTarget target_;  // until Begin hands it to the writer
  FileWriter writer_;
};
