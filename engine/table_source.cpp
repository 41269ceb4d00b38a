/*
 * Serves table bytes at offsets, from an open file or from a vector in memory. OpenFileSource
 * keeps the status the file had when opened, and later questions compare the descriptor's present
 * status with it. Each successful file read sets a mark that the next status question clears, so
 * ReadAfterChange costs a status call only when something was read in between. A process-wide
 * switch tells readers whether to ask after every read or later.
 */
#include "engine/table_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/file_descriptor.h"
#include "base/file_status.h"
#include "base/statistics.h"
#include "engine/engine_clock.h"
#include "engine/file_io.h"

namespace {

bool checksWhenAsked = false;

class FileSource final : public TableSource {
 public:
  FileSource(UniqueFd fd, const FileStatus& st) : fd_(std::move(fd)), opened_(st) {}

  std::uint64_t Size() const override { return opened_.size; }

  std::int64_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) const override {
    // Short at the end of the file, perhaps moved since it was opened.
    std::size_t got = 0;
    // A read error leaves the counters and the mark as they were.
    if (!PreadAll(fd_.get(), out, n, offset, got)) return -1;
    TheStatistics().tableBytesRead += got;
    ++TheStatistics().tableReadsMade;
    readSinceCheck_ = true;
    return static_cast<std::int64_t>(got);
  }

  bool ChangedSinceOpened() const override {
    // Cleared before asking, since this answer covers every read so far. A change is thus told
    // once by ReadAfterChange, which then gives false until another read; the caller has to
    // remember it.
    readSinceCheck_ = false;
    FileStatus now;
    // A status that cannot be had counts as a change.
    return !StatusOfOpenFile(fd_.get(), now) || !SameFileVersion(now, opened_);
  }

  bool ReadAfterChange() const override { return readSinceCheck_ && ChangedSinceOpened(); }

 private:
  UniqueFd fd_;
  FileStatus opened_;
  mutable bool readSinceCheck_ = false;
};

class BytesSource final : public TableSource {
 public:
  explicit BytesSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::int64_t ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) const override {
    // This also keeps the subtraction below from wrapping around. With 10 bytes held, offset 8 and
    // n 5 give 2 bytes.
    if (offset >= bytes_.size()) return 0;
    const std::size_t take = std::min<std::uint64_t>(n, bytes_.size() - offset);
    std::memcpy(out, bytes_.data() + offset, take);
    return static_cast<std::int64_t>(take);
  }
  bool ChangedSinceOpened() const override { return false; }
  bool ReadAfterChange() const override { return false; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

EngineResult OpenFileSource(const std::string& path, std::shared_ptr<const TableSource>& source,
                            FileStatus& st) {
  source.reset();
  UniqueFd fd;
  const EngineResult r = OpenRegularFile(path, fd, st);
  if (r != kEngineOk) return r;
  try {
    source = std::make_shared<FileSource>(std::move(fd), st);
  } catch (const std::bad_alloc&) {
    return kEngineOutOfMemory;
  }
  return kEngineOk;
}

std::shared_ptr<const TableSource> MemorySource(std::vector<std::uint8_t> bytes) {
  return std::make_shared<BytesSource>(std::move(bytes));
}

void SetChecksWhenAsked(bool whenAsked) {
  checksWhenAsked = whenAsked;
}

bool ChecksAfterEveryRead() {
  return !checksWhenAsked;
}

// Attempts 0 to 6 pause, 1000 ms in all; attempt 7 gives false at once.
bool PauseBeforeReadingAgain(int attempt) {
  static constexpr int kPausesMs[] = {10, 20, 40, 80, 160, 300, 390};
  if (attempt < 0 || attempt >= static_cast<int>(std::size(kPausesMs))) return false;
  TheEngineClock().pause(std::chrono::milliseconds(kPausesMs[attempt]));
  return true;
}
