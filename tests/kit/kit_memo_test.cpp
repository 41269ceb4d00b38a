/*
 * Loads real files from the test temp directory into a MemoViewer and runs it without a terminal.
 * Keys and screen checks are queued on the backend first; Process then takes them in order, so a
 * check sees the screen as the keys before it left it. Text shows afterwards whether the run
 * changed what was loaded.
 */
#include <filesystem>
#include <fstream>

#include "kit/memo_viewer.h"
#include "kit_fixture.h"

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + "/" + name;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a viewer opens it. Binary mode keeps "\r\n" and the byte count exact.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

using KitMemo = KitTest;

TEST_F(KitMemo, LoadErrors) {
  const std::string fits = WriteFile("memo_fits.txt", std::string(97, 'x'));
  const std::string tooBig = WriteFile("memo_big.txt", std::string(98, 'x'));
  const std::string dir = ::testing::TempDir() + "/memo_dir";
  // Returns false without throwing when the directory is left from an earlier run.
  std::filesystem::create_directory(dir);
  const struct {
    std::string path;
    std::uint16_t status;
    std::size_t size;
  } cases[] = {
      {fits, 0, 97},                  // the buffer less 3 bytes still fits
      {tooBig, kKitFileTooLarge, 0},  // one byte more does not
      {dir + "/missing.txt", 3, 0},   // path not found
      {fits + "/child", 3, 0},        // a file used as a directory
      {dir, 5, 0},                    // a directory: access denied
  };
  int beeps = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto v = MemoViewer::Create({{1, 1}, {25, 80}}, SharedColors, 100);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Load(c.path), c.status);
    EXPECT_EQ(v->ErrorStatus(), c.status);
    EXPECT_EQ(v->FileSize(), c.size);
    // The backend outlives the viewers, so its count adds up over the cases: 0, 1, 2, 3, 4.
    if (c.status != 0) ++beeps;
    EXPECT_EQ(backend.BeepCount(), beeps);  // the error beep, once per error
  }
}

TEST_F(KitMemo, ReadOnlyViewerShowsLinesDropsEditingAndQuitsOnEsc) {
  std::string report;
  for (int i = 1; i <= 30; ++i) report += "Line " + std::to_string(i) + "\r\n";
  const std::string path = WriteFile("memo_report.txt", report);
  auto v = MemoViewer::Create({{1, 1}, {25, 80}}, SharedColors, 65535);
  ASSERT_EQ(v->Load(path), 0);
  EXPECT_EQ(v->FileSize(), report.size());
  v->SetStatusLineProc(MemoViewer::NoStatusLine);
  v->SetReadOnly(true);
  backend.PushText("typed");
  for (KeyCode k : {kKeyEnter, kKeyDel, kKeyBackspace, CtrlKey('Y'), kKeyIns}) backend.PushKey(k);
  backend.PushCheck([] {
    EXPECT_EQ(Text(1, 1, 7), "Line 1 ");
    EXPECT_EQ(Text(25, 1, 8), "Line 25 ");  // no status line: the last row holds text
    EXPECT_EQ(At(1, 1).attr, SharedColors.viewer.color);
  });
  backend.PushKey(kKeyPgDn);
  backend.PushKey(kKeyDown);
  backend.PushCheck([&] {
    EXPECT_EQ(v->CursorLine(), 27);
    EXPECT_EQ(Text(1, 1, 7), "Line 7 ");  // scrolled to the end: the empty last line shows
  });
  backend.PushKey(kKeyEsc);
  EXPECT_EQ(v->Process(), kCmdQuit);
  EXPECT_EQ(v->Text(), report);
  EXPECT_TRUE(v->InsertMode());
  backend.PushMouse(EventType::kMouseRightPress, 3, 3);
  EXPECT_EQ(v->Process(), kCmdQuit);
  EXPECT_EQ(v->Process(), kCmdError);
}

TEST_F(KitMemo, EditingWhenNotReadOnly) {
  const std::string path = WriteFile("memo_edit.txt", "ab\r\ncd\r\n");
  auto v = MemoViewer::Create({{1, 1}, {25, 80}}, SharedColors, 100);
  ASSERT_EQ(v->Load(path), 0);
  backend.PushText("X");
  backend.PushKey(kKeyEnter);  // splits the line
  backend.PushKey(kKeyEnd);
  backend.PushKey(kKeyDel);  // joins the next line
  backend.PushCheck(
      [] { EXPECT_EQ(Text(25, 1, 17), " Line 2  Column 3"); });  // default status line
  backend.PushKey(kKeyEsc);
  EXPECT_EQ(v->Process(), kCmdQuit);
  EXPECT_EQ(v->Text(), "X\r\nabcd\r\n");
}
