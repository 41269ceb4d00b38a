/*
 * Checks the path, makes a viewer, loads the file and hands control to the viewer's command loop;
 * each failed step returns before the next, so that loop is entered only with a loaded file that
 * is not empty.
 */
#include "output/report_viewer.h"

#include <cstddef>
#include <cstdint>

#include "base/file_status.h"
#include "core/status.h"
#include "kit/colors.h"
#include "kit/commands.h"
#include "kit/kit.h"
#include "kit/memo_viewer.h"
#include "kit/screen.h"

namespace {

// Two thirds of the free memory, at most this: here always this.
constexpr std::size_t kViewerBufferSize = 65535;

}  // namespace

void ShowReportFile(const char* fileName, const std::function<void()>& loaded) {
  FileStatus st;
  if (!StatusOfPath(fileName, st) || !st.Regular()) return;

  Created<MemoViewer> made = MemoViewer::Create(Rect{{1, 1}, {kScreenHeight, kScreenWidth}},
                                                SharedColors, kViewerBufferSize);
  if (!made) {
    ComponentError(kComponentMemo, made.Status());
    return;
  }
  std::unique_ptr<MemoViewer> viewer = made.Take();
  viewer->Load(fileName);
  // Comes before the error test, so it runs after a failed load too; the returns above leave
  // without calling it.
  if (loaded) loaded();
  if (const std::uint16_t error = viewer->ErrorStatus(); error != 0) {
    viewer.reset();
    ComponentError(kComponentMemo, error);
    return;
  }
  if (viewer->FileSize() == 0) return;
  viewer->SetStatusLineProc(&MemoViewer::NoStatusLine);
  viewer->SetReadOnly(true);
  viewer->ProcessUntil({kCmdQuit});  // Esc; Help and the rest leave it open
}
