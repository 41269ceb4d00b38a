// The headless set-up every kit test starts from: a fresh screen, colour display, the
// default scroll-bar arrows, a scripted backend.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kit/backend/headless_backend.h"
#include "kit/cp437.h"
#include "kit/kit.h"
#include "kit/screen.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheKit().SetDisplayMode(DisplayMode::kAutomatic);
    TheKit().SetScrollBarArrows(kDefaultScrollBarArrows);
    TheKit().Open(backend);
  }
  void TearDown() override {
    TheKit().Close();
    TheKit().SetDisplayMode(DisplayMode::kAutomatic);
  }

  static Cell At(int row, int col) { return TheScreen().At(row, col); }
  static std::uint8_t Ch(int row, int col) { return TheScreen().At(row, col).ch; }
  // Screen text as UTF-8, for readable comparisons.
  static std::string Text(int row, int col, int len) {
    return Cp437ToUtf8(TheScreen().Text(row, col, len));
  }
  // Fills the screen with a recognisable pattern, so that restoring can be checked.
  static void FillPattern() {
    for (int r = 1; r <= kScreenHeight; ++r)
      for (int c = 1; c <= kScreenWidth; ++c)
        TheScreen().Put(r, c, static_cast<std::uint8_t>('a' + (r + c) % 26),
                        static_cast<std::uint8_t>((r * 7 + c) & 0x7F));
  }

  HeadlessBackend backend;
};
