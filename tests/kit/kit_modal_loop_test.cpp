// The modal loop every component runs: a small component written the way a new one would be
// (paint the inside, answer events), and what the loop does with its answers.
#include <memory>
#include <vector>

#include "kit/colors.h"
#include "kit/commands.h"
#include "kit/window.h"
#include "tests/kit/kit_fixture.h"

namespace {

constexpr CommandCode kCmdCount = 120;  // a program's own command
constexpr CommandCode kCmdStop = 121;   // another one, which the component uses to end itself

// Counts the characters typed; 'x' ends its run with kCmdStop; kCmdCount (bound to '#') is
// used when `useCount` is set and left to the loop otherwise.
class Counter : public Window {
 public:
  explicit Counter(bool useCount)
      : Window({{6, 11}, {8, 20}}, SharedColors, 1), useCount_(useCount) {}

  int typed = 0;
  std::vector<CommandCode> seen;
  int beginRuns = 0;
  int endRuns = 0;
  bool lastEndByCommand = false;

  bool BeginRun() override {
    ++beginRuns;
    DrawOrRefresh();
    return true;
  }
  Reply HandleEvent(const Event& event, CommandCode command) override {
    seen.push_back(command);
    if (command == kCmdChar && event.key == CharKey('x')) return Reply::End(kCmdStop);
    if (command == kCmdChar) {
      ++typed;
      return Reply::Used();
    }
    if (command == kCmdCount && useCount_) return Reply::Used();
    return Reply::Unused();
  }
  void EndRun(bool byCommand) override {
    ++endRuns;
    lastEndByCommand = byCommand;
  }

 private:
  bool useCount_;
};

class KitModalLoop : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    commands.AddKey(CharKey('#'), kCmdCount);
    commands.AddSequence(CtrlKey('K'), CharKey('B'), kCmdBlockBegin);
  }
  CommandSet commands = TheKit().StandardCommands(CommandSetKind::kDialog);
};

TEST_F(KitModalLoop, WhatEndsARunAndWithWhichCommand) {
  struct Case {
    const char* name;
    bool useCount;
    std::vector<Event> script;
    CommandCode ends;
    bool byCommand;
  };
  const Case cases[] = {
      {"Esc left unused ends with Quit", false, {Event::Key(kKeyEsc)}, kCmdQuit, true},
      {"F1 left unused ends with Help", false, {Event::Key(FunctionKey(1))}, kCmdHelp, true},
      {"the right button gives Quit",
       false,
       {Event::Mouse(EventType::kMouseRightPress, 1, 1)},
       kCmdQuit,
       true},
      {"a program command left unused ends the run",
       false,
       {Event::Key(CharKey('#'))},
       kCmdCount,
       true},
      {"a used program command does not", true, {Event::Key(CharKey('#'))}, kCmdError, false},
      {"the component ends its own run", false, {Event::Key(CharKey('x'))}, kCmdStop, true},
      {"input that runs out ends with Error", false, {Event::Key(CharKey('a'))}, kCmdError, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counter counter(c.useCount);
    counter.SetCommandSet(&commands);
    for (const Event& e : c.script) backend.Push(e);
    EXPECT_EQ(counter.Process(), c.ends);
    EXPECT_EQ(counter.LastCommand(), c.ends);
    EXPECT_EQ(counter.endRuns, 1);
    EXPECT_EQ(counter.lastEndByCommand, c.byCommand);
    EXPECT_EQ(backend.Pending(), 0u);
  }
}

TEST_F(KitModalLoop, UsedEventsKeepItRunningAndASequenceReachesTheHandlerWhole) {
  Counter counter(false);
  counter.SetCommandSet(&commands);
  backend.PushText("ab");
  backend.PushKey(CtrlKey('K'));
  backend.PushKey(CharKey('B'));
  backend.PushText("c");
  backend.PushKey(kKeyEsc);
  EXPECT_EQ(counter.Process(), kCmdQuit);
  EXPECT_EQ(counter.typed, 3);
  // Ctrl+K alone never reaches the handler: it only waits for its second key.
  EXPECT_EQ(counter.seen,
            (std::vector<CommandCode>{kCmdChar, kCmdChar, kCmdBlockBegin, kCmdChar, kCmdQuit}));
}

TEST_F(KitModalLoop, TheLeftButtonOnTheDragRegionMovesTheWindowForAnyComponent) {
  // The standard set calls the press kCmdMouseLeft; a program's set may call it kCmdMouseDown.
  CommandSet pressIsMouseDown = commands;
  pressIsMouseDown.AddMouse(MouseAction::kLeftPress, kCmdMouseDown);
  pressIsMouseDown.AddMouse(MouseAction::kLeftDrag, kCmdMouseMoved);
  const struct {
    const CommandSet* set;
    CommandCode press;
  } cases[] = {{nullptr, kCmdMouseLeft}, {&pressIsMouseDown, kCmdMouseDown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    Counter counter(false);
    counter.SetCommandSet(c.set);
    counter.SetFrame();
    counter.AddDragRegion();
    backend.PushMouse(EventType::kMouseLeftPress, 5, 12);  // the top edge of the frame
    backend.PushMouse(EventType::kMouseLeftDrag, 9, 22);
    backend.PushMouse(EventType::kMouseLeftRelease, 9, 22);
    backend.PushKey(kKeyEsc);
    EXPECT_EQ(counter.Process(), kCmdQuit);
    EXPECT_EQ(counter.X1(), 21);
    EXPECT_EQ(counter.Y1(), 10);
    EXPECT_EQ(Ch(9, 20), kDefaultFrame.topLeft);
    // The component left the press unused, so the loop followed the mouse within the one run;
    // the moves and the release went to the drag, not to the component.
    EXPECT_EQ(counter.seen, (std::vector<CommandCode>{c.press, kCmdQuit}));
    EXPECT_EQ(counter.beginRuns, 1);
  }
}

// A caller that waits for particular commands: a run that ends with another one is followed
// by a new run at once, and Error (input gone) always ends.
TEST_F(KitModalLoop, ProcessUntilStartsTheRunAgainUntilAnAwaitedCommand) {
  const struct {
    const char* name;
    std::initializer_list<CommandCode> until;
    std::vector<Event> script;
    CommandCode ends;
    int runs;
  } cases[] = {
      {"Help is not awaited",
       {kCmdQuit},
       {Event::Key(FunctionKey(1)), Event::Key(kKeyEsc)},
       kCmdQuit,
       2},
      {"nor is Quit here",
       {kCmdStop},
       {Event::Key(kKeyEsc), Event::Mouse(EventType::kMouseRightPress, 1, 1),
        Event::Key(CharKey('x'))},
       kCmdStop,
       3},
      {"any of several",
       {kCmdSelect, kCmdQuit},
       {Event::Key(CharKey('x')), Event::Key(CharKey('#')), Event::Key(kKeyEsc)},
       kCmdQuit,
       3},
      {"input that runs out", {kCmdStop}, {Event::Key(kKeyEsc)}, kCmdError, 2},
      {"the first end counts when none is named", {}, {Event::Key(FunctionKey(1))}, kCmdHelp, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Counter counter(false);
    counter.SetCommandSet(&commands);
    for (const Event& e : c.script) backend.Push(e);
    EXPECT_EQ(counter.ProcessUntil(c.until), c.ends);
    EXPECT_EQ(counter.LastCommand(), c.ends);
    EXPECT_EQ(counter.beginRuns, c.runs);
    EXPECT_EQ(counter.endRuns, c.runs);
    EXPECT_EQ(counter.lastEndByCommand, c.ends != kCmdError);
    EXPECT_EQ(backend.Pending(), 0u);
  }
}

}  // namespace
