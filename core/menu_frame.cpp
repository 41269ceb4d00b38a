/*
 * Carries a menu program from engine start to exit code. RunReportsProgram sets up the code page
 * and takes the terminal, then RunReportsProgramOnKit reads the tables, builds the menu bar and
 * the help line, and loops over the menu's commands. Chosen item ids go to program.act until
 * quitId is chosen or input ends. The help line follows the menu through an item-change callback,
 * so both windows must exist before the loop starts.
 */
#include "core/menu_frame.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/control_escape.h"
#include "base/process.h"
#include "base/text.h"
#include "core/reference_data.h"
#include "core/school_code_page.h"
#include "core/start_up.h"
#include "core/status.h"
#include "kit/backend/screen_backend.h"
#include "kit/kit.h"
#include "kit/screen.h"

namespace {

// The pull-down's frame joins the bar's bottom edge with ╤ corners.
constexpr FrameChars kPullDownFrame{0xD1, 0xD4, 0xD1, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3};

}  // namespace

// One pass over both tables opens the pull-down at the first inPullDown item and closes it at the
// next item without the flag. Pull-down items must therefore stand together, and in
// program.options, since the height is counted from that table alone.
Created<MenuBar> BuildReportsMenu(const ReportsProgram& program) {
  Created<MenuBar> menu = MenuBar::Create(Rect{{2, 2}, {2, ScreenWidth() - 1}}, SharedColors);
  if (!menu) return menu;
  menu->SetFrame(kDefaultFrame);
  menu->SetTitle(program.title, TitleEdge::kTop);
  // The pull-down is as tall as the items it holds.
  int pullDownItems = 0;
  for (int i = 0; i < program.options.count; ++i)
    if (program.options.items[i].inPullDown) ++pullDownItems;
  bool inPullDown = false;
  for (const ReportsMenuItems& group : {program.options, program.reports}) {
    for (int i = 0; i < group.count; ++i) {
      const ReportsMenuItem& item = group.items[i];
      if (item.inPullDown && !inPullDown) {
        // With 5 items the pull-down covers rows 4 to 8.
        menu->OpenSubMenu(Rect{{4, 4}, {3 + pullDownItems, 26}}, kPullDownFrame);
        inPullDown = true;
      } else if (!item.inPullDown && inPullDown) {
        menu->CloseSubMenu();
        inPullDown = false;
      }
      menu->AddItem(item.label, item.position, item.hotkeyPos, item.id, item.help);
    }
  }
  // The flag carries over from options to reports, so normally the first report item closes the
  // pull-down; this covers tables that end inside it.
  if (inPullDown) menu->CloseSubMenu();
  menu->EndItems();
  menu->SetErrorProc(KitErrorHandler);
  // The building calls above are not checked one by one; the menu's error status is read once here
  // and turned into a failed result.
  if (const std::uint16_t error = menu->ErrorStatus(); error != 0)
    return Created<MenuBar>::Failed(error);
  return menu;
}

Created<Window> OpenHelpLine() {
  return Window::Create(Rect{{ScreenHeight(), 1}, {ScreenHeight(), ScreenWidth()}}, SharedColors);
}

// Padding lets a short text overwrite the rest of a longer one, and the resize cuts a text wider
// than the line. A null item blanks the line. A window not yet drawn just takes the text.
void ShowItemHelp(const MenuItem* current, Window& helpLine) {
  const auto width = static_cast<std::size_t>(helpLine.Width());
  std::string text =
      PadRight(current ? std::string_view(current->help) : std::string_view(), width);
  text.resize(width);
  helpLine.WriteText(1, 1, text, Attr(SharedColors.helpLine));
  if (helpLine.IsDrawn()) helpLine.Draw();
}

int RunReportsProgramOnKit(int argc, char** argv, const ReportsProgram& program) {
  BuildAsOfLine();
  StartUp(argc, argv);
  // ReportDestination starts as Screen with the program; it is never stored.
  ReadSchoolHeader();
  // Called without a test, so each program must supply it; an empty std::function would throw
  // here.
  program.readReferenceTable();
  if (program.readStoredSettings) program.readStoredSettings();

  Created<MenuBar> builtMenu = BuildReportsMenu(program);
  if (!builtMenu) {
    ComponentError(kComponentMenu, builtMenu.Status());
    return 1;
  }
  std::unique_ptr<MenuBar> menu = builtMenu.Take();
  Created<Window> builtHelpLine = OpenHelpLine();
  if (!builtHelpLine) {
    ComponentError(kComponentHelp, builtHelpLine.Status());
    return 1;
  }
  std::unique_ptr<Window> helpLine = builtHelpLine.Take();
  // The callback holds a reference to the local pointer, not to the window. Its test covers an
  // item change that comes after helpLine has been reset.
  menu->SetItemChangeProc([&helpLine](const MenuItem* current, MenuBar&) {
    if (helpLine) ShowItemHelp(current, *helpLine);
  });
  // Fills in the first item's text while the window is still undrawn, so that the Draw below shows
  // it.
  ShowItemHelp(menu->CurrentItem(), *helpLine);
  helpLine->Draw();
  menu->Draw();

  Kit& kit = TheKit();
  bool quitRequested = false;
  while (!quitRequested) {
    // Clicks made while the last action ran are dropped, so they cannot choose a menu item.
    if (kit.MousePresent()) kit.DiscardMouseEvents();
    const CommandCode command = menu->Process();
    // An error with input still open goes round again; once input has ended, that would loop
    // without end. This way out also gives exit code 0.
    if (command == kCmdError && kit.InputEnded()) break;  // no input will ever come
    if (command != kCmdSelect) continue;  // Esc or the right button at the bar, or Error
    const MenuItemId id = menu->CurrentItemId();
    if (id == program.quitId) {
      quitRequested = true;
    } else if (id != kPullDownOnlyItem) {
      program.act(id);
    }
  }

  helpLine.reset();
  menu.reset();
  if (kit.MousePresent()) kit.DiscardMouseEvents();
  ShutDown();
  return 0;
}

// Both descriptors are tested before TERM, which matters only when both are terminals. The null
// test must precede the last line, which appends term to a string.
std::string TerminalProblem(bool inputIsTerminal, bool outputIsTerminal, const char* term) {
  const char* const hint = " (--report NAME runs a report without the screen)";
  if (!inputIsTerminal && !outputIsTerminal)
    return std::string("standard input and output are not a terminal") + hint;
  if (!inputIsTerminal) return std::string("standard input is not a terminal") + hint;
  if (!outputIsTerminal) return std::string("standard output is not a terminal") + hint;
  if (term == nullptr || *term == '\0') return "cannot use this terminal (TERM is not set)";
  return std::string("cannot use this terminal (TERM=") + term + " is not known here)";
}

int RunReportsProgram(int argc, char** argv, const ReportsProgram& program) {
  StartEngine();
  if (!SetUpSchoolCodePage(ProgramName())) {
    ShutDown();
    return 1;
  }
  // Static because WindowSink's Fail ends the program with std::exit, which destroys static
  // objects but not the locals of running functions.
  static ScreenBackend terminal;
  if (!terminal.Start()) {
    const std::string problem =
        !terminal.StartProblem().empty()
            ? terminal.StartProblem()
            : TerminalProblem(IsTerminal(0), IsTerminal(1), std::getenv("TERM"));
    // The problem text may quote TERM from the environment, hence the escaping.
    std::fprintf(stderr, "%s: %s\n", ProgramName(), EscapeControlBytes(problem).c_str());
    return 1;
  }
  TheKit().Open(terminal);
  const int code = RunReportsProgramOnKit(argc, argv, program);
  TheKit().Close();
  terminal.Stop();
  return code;
}
