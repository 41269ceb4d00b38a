#include "kit/string_list.h"
#include "kit/window.h"
#include "kit_fixture.h"

using KitWindow = KitTest;

// The message window of an 8-wide box: inside columns 37..44, rows 11..15.
TEST_F(KitWindow, FrameTitleAndShadowCells) {
  FillPattern();
  const Cell beneath = At(12, 46);
  auto w = Window::Create({{11, 37}, {15, 44}}, SharedColors);
  ASSERT_TRUE(w);
  w->SetFrame();
  w->AddShadow();
  w->SetTitle(" ERROR ");
  w->Draw();

  EXPECT_EQ(Ch(10, 36), 0xD5);  // ╒
  EXPECT_EQ(Ch(10, 45), 0xB8);  // ╕
  EXPECT_EQ(Ch(16, 36), 0xD4);  // ╘
  EXPECT_EQ(Ch(16, 45), 0xBE);  // ╛
  EXPECT_EQ(Ch(10, 44), 0xCD);  // ═ after the title
  EXPECT_EQ(Ch(16, 40), 0xCD);
  EXPECT_EQ(Ch(11, 36), 0xB3);  // │
  EXPECT_EQ(Ch(15, 45), 0xB3);
  EXPECT_EQ(Text(10, 37, 7), " ERROR ");  // (8 - 7) div 2 = 0: from the first inside column
  EXPECT_EQ(At(10, 36).attr, SharedColors.frame.color);
  EXPECT_EQ(At(10, 38).attr, SharedColors.title.color);
  EXPECT_EQ(At(13, 40), (Cell{' ', SharedColors.text.color}));

  // Shadow: columns 46-47 of rows 11..17 and row 17 from column 38, beneath keeps its character.
  for (int r = 11; r <= 17; ++r)
    for (int c = 46; c <= 47; ++c)
      EXPECT_EQ(At(r, c).attr, SharedColors.shadow.color) << r << "," << c;
  for (int c = 38; c <= 45; ++c) EXPECT_EQ(At(17, c).attr, SharedColors.shadow.color) << c;
  EXPECT_EQ(At(12, 46).ch, beneath.ch);
  EXPECT_NE(At(10, 46).attr, SharedColors.shadow.color);  // the row of the top edge has none
  EXPECT_NE(At(17, 37).attr, SharedColors.shadow.color);
}

TEST_F(KitWindow, EraseAndDisposeRestoreTheScreen) {
  FillPattern();
  const ScreenGrid before = TheScreen();
  auto sameAsBefore = [&] {
    for (int r = 1; r <= kScreenHeight; ++r)
      for (int c = 1; c <= kScreenWidth; ++c)
        if (!(TheScreen().At(r, c) == before.At(r, c))) return false;
    return true;
  };
  auto w = Window::Create({{5, 10}, {9, 30}}, SharedColors);
  w->SetFrame();
  w->AddShadow();
  w->SetTitle(" T ");
  w->Draw();
  w->WriteText(1, 1, "hello");
  EXPECT_FALSE(sameAsBefore());
  w->Erase();
  EXPECT_TRUE(sameAsBefore());
  w->Draw();
  EXPECT_EQ(Text(5, 10, 5), "hello");  // the inside is kept between draws
  w.Reset();
  EXPECT_TRUE(sameAsBefore());
}

TEST_F(KitWindow, TitlesAreCentredOnTheirEdgeAndCutToTheFrame) {
  auto find = Window::Create({{3, 3}, {6, 26}}, SharedColors);
  find->SetFrame();
  find->SetTitle(" Enter Partial Class ID For Search ");
  find->Draw();
  EXPECT_EQ(Text(2, 3, 24), " Enter Partial Class ID ");
  EXPECT_EQ(Ch(2, 2), 0xD5);
  EXPECT_EQ(Ch(2, 27), 0xB8);
  find.Reset();

  auto pick = Window::Create({{3, 3}, {15, 25}}, SharedColors);
  pick->SetFrame();
  pick->SetTitle(" Select Classes ");
  pick->SetTitle(" SPACE = Toggle ", TitleEdge::kBottom);
  pick->Draw();
  EXPECT_EQ(Text(2, 6, 16), " Select Classes ");  // 3 + (23 - 16) div 2
  EXPECT_EQ(Text(16, 6, 16), " SPACE = Toggle ");
  EXPECT_EQ(Text(16, 3, 3), "═══");
}

TEST_F(KitWindow, CreationAndFrameOutsideTheScreenFail) {
  for (const Rect inside : {Rect{{1, 0}, {5, 10}}, Rect{{5, 5}, {6, 81}}, Rect{{6, 5}, {5, 10}}}) {
    const Created<Window> w = Window::Create(inside, SharedColors);
    EXPECT_FALSE(w);
    EXPECT_EQ(w.Get(), nullptr);
    EXPECT_EQ(w.Status(), kKitBadCoordinates);
  }

  auto full = Window::Create({{1, 1}, {25, 80}}, SharedColors);
  ASSERT_TRUE(full);
  EXPECT_EQ(full.Status(), kKitOk);
  std::uint16_t reported = 0;
  full->SetErrorProc([&](std::uint8_t, std::uint16_t code, std::string_view) { reported = code; });
  full->SetFrame();
  EXPECT_EQ(full->ErrorStatus(), kKitBadCoordinates);
  EXPECT_EQ(reported, kKitBadCoordinates);
  EXPECT_FALSE(full->HasFrame());
}

TEST_F(KitWindow, DraggingByTheTopEdgeMovesTheWindow) {
  const struct {
    int toRow, toCol;
    int x1, y1;  // inside's corner afterwards
    bool oldCornerFree;
  } cases[] = {
      {6, 15, 13, 7, true},   // three right, two down
      {1, 1, 2, 2, false},    // stopped by the screen's top-left corner
      {4, 12, 10, 5, false},  // back where it was: nothing moves
  };
  for (const auto& c : cases) {
    FillPattern();
    const Cell under = At(4, 9);
    auto w = Window::Create({{5, 10}, {8, 20}}, SharedColors);
    w->SetFrame();
    w->AddDragRegion();
    w->Draw();
    backend.PushMouse(EventType::kMouseLeftPress, 4, 12);
    backend.PushMouse(EventType::kMouseLeftDrag, c.toRow, c.toCol);
    backend.PushMouse(EventType::kMouseLeftRelease, c.toRow, c.toCol);
    EXPECT_EQ(w->Process(), kCmdError);  // the plain window drags itself, then input runs out
    EXPECT_EQ(w->X1(), c.x1);
    EXPECT_EQ(w->Y1(), c.y1);
    EXPECT_EQ(Ch(c.y1 - 1, c.x1 - 1), 0xD5);
    if (c.oldCornerFree) {
      EXPECT_EQ(At(4, 9), under);  // the old place came back
    }
  }
}

TEST_F(KitWindow, PlainWindowRunEndsOnEscRightButtonOrExhaustedInput) {
  auto w = Window::Create({{5, 10}, {8, 20}}, SharedColors);
  backend.PushText("x");
  backend.PushKey(kKeyEsc);
  EXPECT_EQ(w->Process(), kCmdQuit);
  backend.PushMouse(EventType::kMouseRightPress, 1, 1);
  EXPECT_EQ(w->Process(), kCmdQuit);
  EXPECT_EQ(w->Process(), kCmdError);
  EXPECT_EQ(w->LastCommand(), kCmdError);
}

TEST_F(KitWindow, ScrollBarArrowsAreSettable) {
  auto w = Window::Create({{5, 10}, {9, 20}}, SharedColors);
  w->SetFrame();
  w->AddVerticalScrollBar();
  w->SetScrollBarValue(5, 5);
  w->Draw();
  EXPECT_EQ(Ch(5, 21), 0x18);
  EXPECT_EQ(Ch(9, 21), 0x19);
  EXPECT_EQ(Ch(6, 21), 0xB0);
  EXPECT_EQ(Ch(8, 21), 0xFE);  // value at the maximum: slider at the track's end
  TheKit().SetScrollBarArrows({0x11, 0x10, 0x1E, 0x1F});
  w->Draw();
  EXPECT_EQ(Ch(5, 21), 0x1E);
  EXPECT_EQ(Ch(9, 21), 0x1F);
}

TEST(KitStringList, GrowsBeyondItsFirstSize) {
  auto list = StringList::Create(2);
  ASSERT_TRUE(list);
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(list->Add("C" + std::to_string(i)));
  EXPECT_EQ(list->Count(), 120);
  EXPECT_EQ(list->At(1), "C0");
  EXPECT_EQ(list->At(120), "C119");
  EXPECT_EQ(list->At(121), "");
  EXPECT_EQ(list->ErrorStatus(), 0);
}

TEST_F(KitWindow, InputEndIsRememberedUntilTheNextOpen) {
  auto w = Window::Create({{5, 10}, {8, 20}}, SharedColors);
  backend.PushKey(kKeyEsc);
  EXPECT_EQ(w->Process(), kCmdQuit);
  EXPECT_FALSE(TheKit().InputEnded());
  EXPECT_EQ(w->Process(), kCmdError);
  EXPECT_TRUE(TheKit().InputEnded());
  TheKit().Open(backend);
  EXPECT_FALSE(TheKit().InputEnded());
}

// In code page 850 the bytes of the frame's corners are letters (0xD5 ı, 0xB8 ©, 0xD4 È,
// 0xBE ¥): the frame's cells are drawing cells and show line drawing, the text cells the
// school's letters; the shadow keeps each cell's kind.
TEST_F(KitWindow, DrawingCellsStayLineDrawingWhateverTheTextCodePage) {
  char32_t cp850[256];
  for (int b = 0; b < 256; ++b) cp850[b] = Cp437ToUnicode(static_cast<std::uint8_t>(b));
  cp850[0xD5] = U'ı';
  cp850[0xB8] = U'©';
  cp850[0xD4] = U'È';
  cp850[0xBE] = U'¥';
  cp850[0x9D] = U'Ø';
  SetTextCodePage(cp850);
  auto w = Window::Create({{11, 37}, {15, 44}}, SharedColors);
  ASSERT_TRUE(w);
  w->SetFrame();
  w->AddShadow();
  w->AddVerticalScrollBar();
  w->WriteText(1, 1, "\x9D\xD5\xB8");
  w->Draw();
  TheScreen().Write(11, 46, "\xD5", 0x07);  // a text cell where the shadow falls
  w->Draw();
  EXPECT_EQ(CellGlyph(At(10, 36)), U'╒');
  EXPECT_EQ(CellGlyph(At(10, 45)), U'╕');
  EXPECT_EQ(CellGlyph(At(16, 36)), U'╘');
  EXPECT_EQ(CellGlyph(At(16, 45)), U'╛');
  EXPECT_EQ(CellGlyph(At(12, 45)), U'■');  // the scroll bar's slider and track
  EXPECT_EQ(CellGlyph(At(14, 45)), U'░');
  EXPECT_EQ(At(10, 36).kind, CellKind::kDrawing);
  EXPECT_EQ(At(11, 37).kind, CellKind::kText);
  EXPECT_EQ(CellGlyph(At(11, 37)), U'Ø');
  EXPECT_EQ(CellGlyph(At(11, 38)), U'ı');
  EXPECT_EQ(CellGlyph(At(11, 39)), U'©');
  EXPECT_EQ(At(11, 46).attr, SharedColors.shadow.color);
  EXPECT_EQ(CellGlyph(At(11, 46)), U'ı');
  ResetTextCodePage();
  EXPECT_EQ(CellGlyph(At(11, 38)), U'╒');  // in 437 the same byte is the corner again
}

// A rectangle's corners are positions, row first, as a control's place is.
TEST(KitGeometry, RectCornersAreRowFirstPositions) {
  constexpr Rect r = Rect::At(Pos{3, 5}, Size{10, 2});
  EXPECT_EQ(r, (Rect{{3, 5}, {4, 14}}));
  EXPECT_EQ(r.Top(), 3);
  EXPECT_EQ(r.Left(), 5);
  EXPECT_EQ(r.Bottom(), 4);
  EXPECT_EQ(r.Right(), 14);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 2);
}
