#include "base/child_process.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/child_process_system.h"
#include "base/windows/windows_system.h"

namespace {

// What one write hands over at most, so that a command that reads slowly shows that it reads.
constexpr std::size_t kWriteChunk = 64 * 1024;
// The exit status the processes of a job ended here are given (told apart by endedHere_).
constexpr UINT kEndedExitCode = 1;
// Exit statuses from here up are exceptions (a crash, Ctrl+C): the end of a signal on POSIX.
constexpr DWORD kFirstExceptionStatus = 0xC0000000;

// A handle closed when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = other.h_;
      other.h_ = nullptr;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != nullptr; }
  void reset() {
    if (h_ != nullptr) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

bool Inheritable(HANDLE h) {
  return ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0;
}

// The name part of an environment entry; one starting with "=" (a drive's current folder,
// "=C:=C:\...") keeps that "=".
std::string_view EntryName(std::string_view entry) {
  return entry.substr(0, entry.find('=', 1));
}

// The environment block for the command: the program's with the defaults, sorted by name
// without regard to case as Windows keeps it, each entry ended by a NUL and the block by one
// more.
std::wstring EnvironmentBlock(const CommandDefaults& defaults) {
  std::vector<std::string> own;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p != L'\0'; p += std::wcslen(p) + 1)
      own.push_back(Utf8FromWide(p));
    ::FreeEnvironmentStringsW(block);
  }
  const std::vector<std::string_view> entries(own.begin(), own.end());
  std::vector<std::string> env = EnvironmentWithDefaults(entries, defaults, true);
  std::stable_sort(env.begin(), env.end(), [](const std::string& a, const std::string& b) {
    return UpperAsciiCopy(EntryName(a)) < UpperAsciiCopy(EntryName(b));
  });
  std::wstring wide;
  for (const std::string& entry : env) {
    wide += WideFromUtf8(entry);
    wide += L'\0';
  }
  wide += L'\0';
  return wide;
}

// The system's own cmd.exe, never one of the current folder or the search path.
std::wstring CommandInterpreter() {
  wchar_t folder[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::wstring();
  return std::wstring(folder, n) + L"\\cmd.exe";
}

// An outbound pipe of this program's own, written with overlapped writes (so that no write
// waits without bound), and the reading end's handle.
bool MakeInputPipe(Handle& server, Handle& client) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name =
        L"\\\\.\\pipe\\school-reports-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
        std::to_wstring(++serial) + L"-" + std::to_wstring(::GetTickCount64());
    server = Handle(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
        static_cast<DWORD>(kLargestInput), 0, 0, nullptr));
    if (!server.valid()) {
      if (::GetLastError() == ERROR_ACCESS_DENIED || ::GetLastError() == ERROR_PIPE_BUSY) continue;
      return FailWithLastError();
    }
    client =
        Handle(::CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!client.valid()) return FailWithLastError();
    return true;
  }
  errno = EEXIST;
  return false;
}

// The command run by cmd.exe in a job object of its own, with a pipe to its standard input
// (whose reading end this program keeps a handle of, to tell what is unread) and one from its
// standard error.
class WindowsChild : public ChildSide {
 public:
  WindowsChild(Handle job, Handle process, Handle input, Handle inputRead, Handle errors)
      : job_(std::move(job)),
        process_(std::move(process)),
        input_(std::move(input)),
        inputRead_(std::move(inputRead)),
        errors_(std::move(errors)),
        written_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  // Closing the job ends whatever still runs in it.
  ~WindowsChild() override { CloseInput(); }

  bool Valid() const { return written_.valid(); }

  long Offer(const std::uint8_t* data, std::size_t n) override {
    if (!input_.valid()) {
      errno = EPIPE;
      return -1;
    }
    if (!pending_) {
      const std::size_t take = n < kWriteChunk ? n : kWriteChunk;
      chunk_.assign(data, data + take);
      overlapped_ = OVERLAPPED{};
      overlapped_.hEvent = written_.get();
      ::ResetEvent(written_.get());
      if (!::WriteFile(input_.get(), chunk_.data(), static_cast<DWORD>(take), nullptr,
                       &overlapped_)) {
        if (::GetLastError() != ERROR_IO_PENDING) {
          FailWithLastError();
          return -1;
        }
      }
      pending_ = true;
    }
    DWORD done = 0;
    if (::GetOverlappedResult(input_.get(), &overlapped_, &done, FALSE)) {
      pending_ = false;
      return static_cast<long>(done);
    }
    if (::GetLastError() == ERROR_IO_INCOMPLETE) return 0;
    pending_ = false;
    FailWithLastError();
    return -1;
  }

  // The pipe was made to hold kLargestInput.
  void MakeRoomFor(std::size_t) override {}

  std::size_t Unread() override {
    DWORD n = 0;
    if (!inputRead_.valid() || !::PeekNamedPipe(inputRead_.get(), nullptr, 0, nullptr, &n, nullptr))
      return 0;
    return n;
  }

  void CloseInput() override {
    if (pending_) {
      ::CancelIoEx(input_.get(), &overlapped_);
      DWORD done = 0;
      ::GetOverlappedResult(input_.get(), &overlapped_, &done, TRUE);
      pending_ = false;
    }
    input_.reset();
    inputRead_.reset();
  }
  bool InputOpen() const override { return input_.valid(); }

  long ReadErrors(char* into, std::size_t size) override {
    if (!errors_.valid()) return -1;
    DWORD available = 0;
    if (!::PeekNamedPipe(errors_.get(), nullptr, 0, nullptr, &available, nullptr)) {
      errors_.reset();  // every writing end is closed: its end
      return -1;
    }
    if (available == 0) return 0;
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(available < size ? available : size);
    if (!::ReadFile(errors_.get(), into, ask, &got, nullptr)) {
      errors_.reset();
      return -1;
    }
    return static_cast<long>(got);
  }

  void Wait(std::chrono::milliseconds wait, bool forInput) override {
    HANDLE handles[2] = {process_.get(), written_.get()};
    const DWORD count = forInput && pending_ ? 2 : 1;
    ::WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(wait.count()));
  }

  CommandEnd LookForEnd(int& exitStatus) override {
    exitStatus = -1;
    if (::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) return CommandEnd::Running;
    DWORD code = 0;
    if (endedHere_ || !::GetExitCodeProcess(process_.get(), &code) || code >= kFirstExceptionStatus)
      return CommandEnd::EndedOtherwise;
    exitStatus = static_cast<int>(code);
    return code == 0 ? CommandEnd::ExitedWithZero : CommandEnd::EndedOtherwise;
  }

  // Windows has no request to end for a console program that is not its own: the job's
  // processes are ended at once.
  void EndTree(bool) override {
    endedHere_ = true;
    ::TerminateJobObject(job_.get(), kEndedExitCode);
  }

 private:
  Handle job_;
  Handle process_;
  Handle input_;      // this program's end of the command's standard input; none once closed
  Handle inputRead_;  // a handle of the command's end, for what it has not read
  Handle errors_;     // the reading end of its standard error; none once it reached its end
  Handle written_;    // set when a write has completed
  OVERLAPPED overlapped_{};
  std::vector<std::uint8_t> chunk_;  // the bytes of the write under way
  bool pending_ = false;             // a write is under way
  bool endedHere_ = false;           // the job was ended by this program
};

}  // namespace

std::unique_ptr<ChildSide> StartChildSide(const std::string& command,
                                          const CommandDefaults& defaults) {
  bool utf8 = true;
  const std::wstring wideCommand = WideFromUtf8(command, &utf8);
  const std::wstring interpreter = CommandInterpreter();
  if (!utf8 || interpreter.empty()) {
    if (utf8) errno = ENOENT;
    return nullptr;
  }
  Handle input, inputRead;
  if (!MakeInputPipe(input, inputRead)) return nullptr;
  // The command's own handles: inheritable copies, closed here once it has them.
  HANDLE childInput = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), inputRead.get(), ::GetCurrentProcess(), &childInput,
                         0, TRUE, DUPLICATE_SAME_ACCESS)) {
    FailWithLastError();
    return nullptr;
  }
  const Handle childInputOwned(childInput);
  HANDLE errRead = nullptr, errWrite = nullptr;
  if (!::CreatePipe(&errRead, &errWrite, nullptr, 0)) {
    FailWithLastError();
    return nullptr;
  }
  Handle errors(errRead);
  const Handle childErrors(errWrite);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const Handle childOutput(::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inherit, OPEN_EXISTING, 0, nullptr));
  if (!childOutput.valid() || !Inheritable(childErrors.get())) {
    FailWithLastError();
    return nullptr;
  }
  // Only these three handles go to the command, whatever else of this program's is inheritable.
  HANDLE inherited[3] = {childInput, childOutput.get(), childErrors.get()};
  SIZE_T listSize = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
  std::vector<unsigned char> listBytes(listSize);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listBytes.data());
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &listSize)) {
    FailWithLastError();
    return nullptr;
  }
  const bool listed = ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof inherited, nullptr, nullptr);
  if (!listed) {
    FailWithLastError();
    ::DeleteProcThreadAttributeList(list);
    return nullptr;
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = childInput;
  startup.StartupInfo.hStdOutput = childOutput.get();
  startup.StartupInfo.hStdError = childErrors.get();
  startup.lpAttributeList = list;
  // /s: the text between the first and the last quote is the command as written; /d: no
  // AutoRun command of the registry runs first.
  std::wstring line = L"\"" + interpreter + L"\" /d /s /c \"" + wideCommand + L"\"";
  std::wstring environment = EnvironmentBlock(defaults);
  PROCESS_INFORMATION started{};
  const BOOL made =
      ::CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                       environment.data(), nullptr, &startup.StartupInfo, &started);
  const DWORD madeError = ::GetLastError();
  ::DeleteProcThreadAttributeList(list);
  if (!made) {
    errno = ErrnoFromWindowsError(madeError);
    return nullptr;
  }
  Handle process(started.hProcess);
  const Handle thread(started.hThread);
  // In its job before it runs, so that all it starts is in the job too.
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job.valid() ||
      !::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                 sizeof limits) ||
      !::AssignProcessToJobObject(job.get(), process.get())) {
    FailWithLastError();
    ::TerminateProcess(process.get(), kEndedExitCode);
    return nullptr;
  }
  ::ResumeThread(thread.get());
  auto child = std::make_unique<WindowsChild>(std::move(job), std::move(process), std::move(input),
                                              std::move(inputRead), std::move(errors));
  if (!child->Valid()) {
    FailWithLastError();
    return nullptr;  // the job ends the command
  }
  return child;
}
