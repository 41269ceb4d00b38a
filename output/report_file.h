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

// How long a run waits for another run writing QJ.OUT in place before it gives up.
inline constexpr std::chrono::milliseconds kReportFileWait{5000};

// Opens the run's file for writing. A symbolic link of that name is refused (EACCES), as is a
// read-only file; an existing file that is not a plain file (a directory, a FIFO) is opened
// as itself, without waiting; otherwise a new file beside it is made, keeping an existing
// file's permissions. Where no file can be made beside it, the file itself is locked (waiting
// up to wait while another run holds it, then EBUSY), emptied and written, unless it has
// another name too (a hard link), which is refused (EACCES). Gives the descriptor, which
// holds the lock, and the new file's name in temp (empty when the file is written directly),
// or -1 with errno set.
int OpenReportFileForRun(const std::string& name, std::string& temp,
                         std::chrono::milliseconds wait = kReportFileWait);

// Puts the run's file in place of name (the old file goes). With forViewer, shown receives
// the name under which this run's report stays readable for the viewer even if another run
// replaces name at once (a second link, removed by ForgetShownReportFile); otherwise, or when
// there is no second link, name itself.
// False, with errno set, when the file could not be put in place (the run's file is then
// removed and name is left as it was).
bool PlaceReportFile(const std::string& name, const std::string& temp, bool forViewer,
                     std::string& shown);

// Removes the viewer's link of PlaceReportFile (nothing when shown is name).
void ForgetShownReportFile(const std::string& name, std::string& shown);
