// MemoViewer: a text window over a buffer of bytes (code page 437 lines ending in CR LF), with
// loading from a file, a status line procedure and a read-only option.
//
// Process runs until Quit (Esc, right button) or until input runs out (Error 5); F1 gives Help.
// Moving and scrolling: arrows, PgUp, PgDn, Home, End, Ctrl+Home/Ctrl+End (and Ctrl+PgUp/PgDn)
// to the top and end of the text. Editing (typing, Enter, Backspace, Del, Ctrl+Y, Ins) changes
// the buffer unless the viewer is read-only; read-only drops those commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/window.h"

class MemoViewer : public Window {
 public:
  // Draws the status line; NoStatusLine draws nothing and gives its row to the text.
  using StatusLineProc = void (*)(MemoViewer& viewer);

  // bufferSize: bytes the text may take (the caller passes at most 65,535). The viewer, or why
  // not: the inside does not lie on the screen, or memory runs out.
  static Created<MemoViewer> Create(Rect inside, const ColorSet& colors, std::size_t bufferSize);
  ~MemoViewer() override;

  // Loads a file into the buffer and returns the status, which is also the error status:
  // 0; kKitFileTooLarge (7115) when the file is larger than the buffer less 3 bytes; 3 when the
  // path is not found; another DOS error code for any other open or read failure (5 access
  // denied, a directory or anything but a plain file; 4 too many open files; 30 read fault).
  // Every error sounds the error beep and leaves the buffer empty.
  std::uint16_t Load(const std::string& fileName);
  std::size_t FileSize() const { return fileSize_; }
  const std::string& Text() const { return text_; }

  void SetReadOnly(bool on) { readOnly_ = on; }
  bool ReadOnly() const { return readOnly_; }
  void SetStatusLineProc(StatusLineProc proc);
  static void NoStatusLine(MemoViewer& viewer);
  static void DefaultStatusLine(MemoViewer& viewer);

  // Cursor position in the text, from 1.
  int CursorLine() const { return line_ + 1; }
  int CursorColumn() const { return column_ + 1; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int TopLine() const { return top_ + 1; }
  bool InsertMode() const { return insert_; }

  bool BeginRun() override;
  void BeforeWait() override;  // the text cursor at the cursor position
  Reply HandleEvent(const Event& event, CommandCode command) override;
  void EndRun(bool byCommand) override;

 protected:
  MemoViewer(Rect inside, const ColorSet& colors, std::size_t bufferSize);
  void Paint() override;
  const CommandSet& StandardCommands() const override;

 private:
  int TextRows() const;
  void SplitLines();
  void JoinLines();
  void Apply(CommandCode cmd, KeyCode key);
  void Edit(CommandCode cmd, KeyCode key);
  void KeepCursorShown();

  std::size_t bufferSize_;
  std::size_t fileSize_ = 0;
  std::string text_;
  std::vector<std::string> lines_;
  int line_ = 0, column_ = 0, top_ = 0, left_ = 0;
  bool readOnly_ = false;
  bool insert_ = true;
  StatusLineProc statusProc_ = &MemoViewer::DefaultStatusLine;
};
