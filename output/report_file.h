// The report file "QJ.OUT" of one report run. The run writes a new file beside it, which
// replaces it in one step when the run ends, so that two runs at once leave one whole report
// and a reader never sees half of one. Where no file can be made beside it (a folder the user
// may not write), the run writes QJ.OUT itself, holding it locked while it writes: a second
// run waits for the first to end, and never writes into the same file at once. A write that
// fails (a full disk) ends the run with what was written up to the failure as QJ.OUT, in
// either way. The name is never followed as a symbolic link.
#pragma once

#include <chrono>
#include <string>

#include "base/file_descriptor.h"
#include "base/file_writer.h"

// How long a run waits for another run writing QJ.OUT in place before it gives up.
inline constexpr std::chrono::milliseconds kReportFileWait{5000};

// Opens the run's file for writing. A symbolic link of that name is refused (EACCES), as is a
// read-only file; an existing file that is not a plain file (a directory, a FIFO) is opened
// as itself, without waiting; otherwise writer makes a new file beside it (base/file_writer.h),
// which keeps an existing file's permissions when it is put in place. Where no file can be made
// beside it, the file itself is locked (waiting up to wait while another run holds it, then
// EBUSY), emptied and written, unless it has another name too (a hard link), which is refused
// (EACCES); writer then holds nothing. Gives a descriptor of the run's own (which holds the
// lock), or -1 with errno set.
int OpenReportFileForRun(const std::string& name, FileWriter& writer,
                         std::chrono::milliseconds wait = kReportFileWait);

// The name under which a run's report stays readable for the viewer even if another run
// replaces the file at once: a second link beside it, of the form of the files written beside
// (base/temp_files.h) and registered to go on every way out of the program like them.
class ShownReportFile {
 public:
  ShownReportFile() = default;
  ShownReportFile(const ShownReportFile&) = delete;
  ShownReportFile& operator=(const ShownReportFile&) = delete;
  ~ShownReportFile() { Forget(); }
  // Links the new file of writer under such a name. False when it cannot.
  bool Link(const FileWriter& writer);
  // The path to read the report by: the link beside name, or name itself when there is none.
  std::string PathFor(const std::string& name) const;
  // Whether there is a link (Link succeeded and no Forget since).
  bool Linked() const { return !link_.empty(); }
  // A descriptor of the link's file of its own, locked for writing, so that no clean-up takes
  // the link for abandoned while the viewer reads it; -1 when it cannot be had. The run's own
  // descriptors of the file must be closed first: their lock would stop this one.
  int LockedDescriptor() const;
  // Removes the link (nothing when there is none).
  void Forget();

 private:
  UniqueFd folder_;
  std::string link_;
  int slot_ = -1;
};

// Puts the run's file (writer's new file) in place of its name (the old file goes). With
// forViewer, shown receives the viewer's link to it (ShownReportFile). True when there is no new
// file (written in place). False, with errno set, when the file could not be put in place (the
// run's file is then removed and the name is left as it was).
bool PlaceReportFile(FileWriter& writer, bool forViewer, ShownReportFile& shown);
