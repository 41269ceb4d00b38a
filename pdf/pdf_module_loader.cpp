/*
 * Hands a report to the PDF writer in a shared library and turns its plain-buffer answer back into
 * a ReportPdfResult. LoadEntry does the search and the loading on the first request and keeps the
 * outcome, good or bad, in static variables. Later requests reuse it without touching the disk.
 * The library is not closed here, so the kept function pointer stays valid.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "base/path_parts.h"
#include "pdf/pdf_module.h"

namespace {

// The folder of the running program.
std::string ProgramFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  // readlink writes no NUL, so the path's length has to come from n.
  return FolderOfPath(std::string_view(buffer, static_cast<std::size_t>(n)));
}

// Where the module is looked for, in this order: the installed library folder, then the
// build tree's pdf/ folder (programs stand in build/dbreports and build/attreports).
std::vector<std::string> ModuleCandidates() {
  const std::string folder = ProgramFolder();
  return {JoinPath(folder, SR_PDF_MODULE_FROM_BIN "/" + std::string(kPdfModuleFile)),
          JoinPath(folder, "../pdf/" + std::string(kPdfModuleFile))};
}

SchoolReportsWritePdf* LoadEntry(std::string& problem) {
  static SchoolReportsWritePdf* entry = nullptr;
  static std::string loadProblem;
  static bool tried = false;
  if (!tried) {
    // Set before the attempt, so a failed load is not tried again in this process; later calls get
    // the same loadProblem.
    tried = true;
    const std::vector<std::string> candidates = ModuleCandidates();
    for (const std::string& file : candidates) {
      if (::access(file.c_str(), F_OK) != 0) continue;
      // RTLD_NOW makes unresolved functions fail here, where there is a message for it, and not in
      // the middle of drawing; RTLD_LOCAL keeps the module's symbols out of later lookups by other
      // libraries.
      void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) {
        const char* why = ::dlerror();
        loadProblem = "the PDF writer " + file + " cannot be loaded: " + (why ? why : "?");
        // A module that exists but does not load ends the search, so its own error is reported and
        // the next candidate is not tried.
        break;
      }
      entry = reinterpret_cast<SchoolReportsWritePdf*>(::dlsym(module, kPdfModuleEntry));
      if (entry == nullptr) loadProblem = "the PDF writer " + file + " is not one of this suite";
      break;
    }
    // Still empty only when no candidate file was there; the message names the first, the
    // installed place.
    if (entry == nullptr && loadProblem.empty())
      loadProblem = "PDF output is not installed (" + candidates.front() + " is missing)";
  }
  problem = loadProblem;
  return entry;
}

}  // namespace

ReportPdfResult WriteReportPdfThroughModule(std::string_view report,
                                            const ReportPdfOptions& options, int fd,
                                            const std::string& shown) {
  ReportPdfResult result;
  std::string problem;
  SchoolReportsWritePdf* entry = LoadEntry(problem);
  if (entry == nullptr) {
    result.status = ReportPdfStatus::NoPdfOutput;
    result.message = problem;
    return result;
  }
  // Zeroed, so message and notes are valid empty strings even where the module leaves them alone.
  SchoolReportsPdfOutcome outcome{};
  entry(report.data(), report.size(), options.paper == PaperSize::A4 ? 1 : 0, options.codePage,
        options.name.c_str(), options.creator.c_str(), fd, shown.c_str(), &outcome);
  result.status = static_cast<ReportPdfStatus>(outcome.status);
  result.pages = outcome.pages;
  result.message = outcome.message;
  const std::string notes = outcome.notes;
  // "a\nb\n" gives "a" and "b": after the second newline at is 4, the size, and the loop ends with
  // no empty note. Notes cut short in the buffer may lack the last newline; the remainder then
  // becomes the final note.
  for (std::size_t at = 0; at < notes.size();) {
    const std::size_t end = notes.find('\n', at);
    result.notes.push_back(notes.substr(at, end - at));
    at = end == std::string::npos ? notes.size() : end + 1;
  }
  return result;
}
