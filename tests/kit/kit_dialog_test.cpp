/*
 * Runs dialogs on scripted input and compares the returned commands, the screen's cells, the focus
 * and the bound variables. A test pushes keys, mouse events and checks to the fixture's backend
 * first; Process then takes them in order, so a pushed check sees the dialog as it is at that
 * point of the script. When the script is used up, Process returns kCmdError, which several tests
 * take as their normal end. Controls are placed relative to the dialog's inside, while the checks
 * use screen positions, both counted from 1.
 */
#include <vector>

#include "kit/dialog.h"
#include "kit_fixture.h"

using KitDialog = KitTest;

namespace {

std::unique_ptr<Dialog> MessageBoxDialog() {
  // The inside is 8 columns wide, 37 to 44, and the frame lies around it, so its corner is at row
  // 10, column 36.
  auto d = Dialog::Create({{11, 37}, {15, 44}}, SharedColors, DialogColors).Take();
  d->SetFrame();
  d->AddShadow();
  d->SetTitle(" ERROR ");
  d->AddCenteredText(" Hi ", 2);
  d->AddPushButton(
      {.label = "&OK", .at = {4, 2}, .width = 6, .command = kCmdSelect, .isDefault = true});
  return d;
}

// The printer selection dialog's layout, inside columns 2..52, rows 4..22.
struct PrinterForm {
  std::uint16_t type = 1;
  std::uint16_t port = 1;
  bool use = false;
  Text<2> codes[10];
  // Declared after the variables its controls are bound to, so it is destroyed before them. Those
  // bindings point into this object, which therefore has to stay where it was built.
  std::unique_ptr<Dialog> dialog;

  // Inside row r is screen row r + 3 and inside column c is screen column c + 1: the text placed
  // at {13, 36} is looked for at row 16, column 37.
  PrinterForm() {
    dialog = Dialog::Create({{4, 2}, {22, 52}}, SharedColors, DialogColors).Take();
    Dialog& d = *dialog;
    d.SetFrame();
    d.AddShadow();
    std::vector<std::string> families;
    // Eighteen families fill the inside rows 2 to 19, down to the last row of the dialog, screen
    // row 22.
    for (int i = 1; i <= 18; ++i) families.push_back("Family " + std::to_string(i));
    d.AddRadioGroup({.prompt = "&Printer:", .promptAt = {1, 3}, .at = {2, 2}, .column = {29, 18}},
                    families, type);
    d.AddRadioGroup({.prompt = "P&ort:", .promptAt = {3, 38}, .at = {4, 37}, .column = {10, 3}},
                    {"LPT&1", "LPT&2", "LPT&3"}, port);
    d.AddCheckBoxes({.prompt = "&Use?", .promptAt = {11, 35}, .at = {11, 41}, .column = {9, 1}},
                    {{"&Yes", &use}});
    d.AddBox({10, 33}, {16, 50});
    d.AddText("Printer Controls", {10, 34});
    d.AddText("Enter in HEX", {13, 36});
    // Ten fields in two rows of five: i = 7 gives row 15, column 41.
    for (int i = 0; i < 10; ++i)
      d.AddEntryField({.at = {14 + i / 5, 35 + 3 * (i % 5)},
                       .width = 2,
                       .maxLength = 2,
                       .filter = CharFilter::OneOf(" 0123456789ABCDEFabcdef")},
                      codes[i]);
    d.AddPushButton(
        {.label = "&Done", .at = {18, 38}, .width = 8, .command = kCmdSelect, .isDefault = true});
  }
};

}  // namespace

TEST_F(KitDialog, MessageBoxCellsAndTheCommandsThatCloseIt) {
  const struct {
    const char* name;
    Event event;
    CommandCode command;
  } cases[] = {
      {"Enter", Event::Key(kKeyEnter), kCmdSelect},
      {"Space on the button", Event::Key(CharKey(' ')), kCmdSelect},
      {"hot key alone", Event::Key(CharKey('o')), kCmdSelect},
      {"Alt+hot key", Event::Key(AltKey('O')), kCmdSelect},
      {"click on the button", Event::Mouse(EventType::kMouseLeftPress, 14, 40), kCmdSelect},
      {"Esc", Event::Key(kKeyEsc), kCmdQuit},
      {"right button", Event::Mouse(EventType::kMouseRightPress, 1, 1), kCmdQuit},
      {"both buttons", Event::Mouse(EventType::kMouseBothPress, 1, 1), kCmdHelp},
      {"F1", Event::Key(FunctionKey(1)), kCmdHelp},
      {"input runs out", Event::Key(CharKey('x')), kCmdError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new dialog, so neither the focus nor the last command of one case reaches
    // the next.
    auto d = MessageBoxDialog();
    ASSERT_EQ(d->ErrorStatus(), 0);
    backend.Push(c.event);
    EXPECT_EQ(d->Process(), c.command);
    EXPECT_EQ(d->LastCommand(), c.command);
    // These cells are read after Process has returned: the dialog stays on the screen until it is
    // destroyed.
    EXPECT_EQ(Ch(10, 36), 0xD5);
    EXPECT_EQ(Text(10, 37, 7), " ERROR ");
    EXPECT_EQ(Text(12, 39, 4), " Hi ");    // (8 - 4) div 2 + 1 = inside column 3
    EXPECT_EQ(Text(14, 38, 6), "  OK  ");  // inside row 4, columns 2..7
    EXPECT_EQ(At(14, 38).attr, DialogColors.buttonFocused.color);
    // The hot key O: the select-character colour on the button's background.
    EXPECT_EQ(At(14, 40).attr, (DialogColors.buttonFocused.color & 0xF0) |
                                   (DialogColors.buttonSelectChar.color & 0x0F));
  }
}

TEST_F(KitDialog, PrinterFormCells) {
  PrinterForm f;
  ASSERT_EQ(f.dialog->ErrorStatus(), 0);
  // Set after the field was added but before the dialog is drawn, so the cells show that the field
  // reads its variable at that time.
  f.codes[0] = "1B";
  f.dialog->Draw();
  // The check runs inside Process, while the dialog has the input and its first control the focus.
  backend.PushCheck([] {
    EXPECT_EQ(Text(4, 4, 8), "Printer:");
    EXPECT_EQ(Text(5, 3, 12), "(•) Family 1");
    EXPECT_EQ(Text(6, 3, 12), "( ) Family 2");
    EXPECT_EQ(Text(22, 3, 13), "( ) Family 18");
    EXPECT_EQ(Text(6, 39, 5), "Port:");
    EXPECT_EQ(Text(7, 38, 8), "(•) LPT1");
    EXPECT_EQ(Text(14, 36, 4), "Use?");
    EXPECT_EQ(Text(14, 42, 7), "[ ] Yes");
    EXPECT_EQ(Text(13, 34, 18), "┌Printer Controls┐");
    EXPECT_EQ(Text(19, 34, 18), "└────────────────┘");
    EXPECT_EQ(Text(16, 37, 12), "Enter in HEX");
    EXPECT_EQ(Text(17, 36, 2), "1B");
    EXPECT_EQ(Text(21, 39, 8), "  Done  ");
    // Done is the default button but does not have the focus here, so it has a different colour
    // from the message box's only button.
    EXPECT_EQ(At(21, 39).attr, DialogColors.buttonDefault.color);
    EXPECT_EQ(At(5, 3).attr, DialogColors.clusterFocused.color);  // the focus starts there
    EXPECT_EQ(At(17, 36).attr, DialogColors.field.color);
    EXPECT_EQ(At(4, 4).attr & 0x0F, DialogColors.promptSelectChar.color & 0x0F);  // P
  });
  EXPECT_EQ(f.dialog->Process(), kCmdError);
}

TEST_F(KitDialog, ScriptedEditingWritesTheBoundValues) {
  PrinterForm f;
  f.codes[0] = "FF";
  // The type starts at 1, so two steps down make it 3.
  backend.PushKey(kKeyDown);
  backend.PushKey(kKeyDown);  // printer type 3
  backend.PushKey(kKeyTab);
  backend.PushKey(kKeyDown);     // port 2
  backend.PushKey(AltKey('y'));  // use control codes
  backend.PushKey(kKeyTab);      // first code field: the first character replaces "FF"
  backend.PushText("1g");        // g is refused
  backend.PushText("b");
  backend.PushText("7");  // full: refused
  backend.PushKey(kKeyTab);
  backend.PushText("0d");
  // The variables are checked before Enter is pushed, so the edits must reach them while the
  // dialog is still running.
  backend.PushCheck([&] {
    EXPECT_EQ(f.type, 3);
    EXPECT_EQ(f.port, 2);
    EXPECT_TRUE(f.use);
    EXPECT_EQ(f.codes[0], "1b");
    EXPECT_EQ(Text(17, 36, 5), "1b 0d");
    EXPECT_EQ(TheScreen().CursorVisible(), true);
    // The second field covers screen columns 39 and 40. With both filled, the cursor stays on 40
    // instead of moving past the end.
    EXPECT_EQ(TheScreen().CursorCol(), 40);  // a full field keeps the cursor on its last cell
  });
  backend.PushKey(kKeyEnter);  // in any field: the default button
  EXPECT_EQ(f.dialog->Process(), kCmdSelect);
  EXPECT_EQ(f.codes[1], "0d");
  // One beep for the g that the filter refuses and one for the 7 that no longer fits.
  EXPECT_EQ(backend.BeepCount(), 2);
  EXPECT_FALSE(TheScreen().CursorVisible());
}

TEST_F(KitDialog, EscGivesQuitAndTheDialogRunsOn) {
  PrinterForm f;
  backend.PushKey(AltKey('3'));  // LPT3 by its hot key
  backend.PushKey(kKeyEsc);
  // Process returns on Esc, but the dialog stays usable: the second call below goes on with the
  // same focus and values.
  EXPECT_EQ(f.dialog->Process(), kCmdQuit);
  EXPECT_EQ(f.port, 3);
  EXPECT_EQ(f.dialog->FocusIndex(), 1);  // the port group got the focus
  backend.PushText("d");                 // the radio group takes no text: d is Done's hot key
  EXPECT_EQ(f.dialog->Process(), kCmdSelect);
  EXPECT_EQ(f.port, 3);
}

TEST_F(KitDialog, TabOrderFollowsTheOrderOfAdding) {
  PrinterForm f;
  std::vector<int> order;
  for (int i = 0; i < 15; ++i) {
    // Each check is pushed before its Tab and so records the focus that the Tab then leaves.
    backend.PushCheck([&] { order.push_back(f.dialog->FocusIndex()); });
    backend.PushKey(kKeyTab);
  }
  // The fifteenth Tab left the focus on 1, so two steps back pass 0 and wrap round to 13, the
  // button. The box and the texts take no place in the order.
  backend.PushKey(kKeyShiftTab);
  backend.PushKey(kKeyShiftTab);
  backend.PushCheck([&] { order.push_back(f.dialog->FocusIndex()); });
  backend.PushKey(kKeyEnter);  // on the focused button: Done
  EXPECT_EQ(f.dialog->Process(), kCmdSelect);
  // 2 radio groups, the check box, 10 fields, Done; then round again; back twice from 1.
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 13}));
}

TEST_F(KitDialog, ControlsOutsideTheDialogAreRefused) {
  auto d = Dialog::Create({{3, 3}, {6, 26}}, SharedColors, DialogColors);
  std::string text;
  // The inside is 24 columns wide, 3 to 26; a button of 8 cells from column 20 would end at 27.
  d->AddPushButton({.label = "OK",
                    .at = {3, 20},
                    .width = 8,
                    .command = kCmdSelect,
                    .isDefault = true});  // runs past column 24
  EXPECT_EQ(d->ErrorStatus(), kKitFieldOutside);
  // The status is cleared so that the next check sees only what the next control causes.
  d->ClearErrorStatus();
  d->AddEntryField({.at = {5, 1}, .width = 4, .maxLength = 4}, text);  // row 5 of 4
  EXPECT_EQ(d->ErrorStatus(), kKitFieldOutside);
  d->ClearErrorStatus();
  // Twelve cells from column 6 end at 17, inside the 24 columns, so this field is taken.
  d->AddEntryField({.at = {1, 6}, .width = 12, .maxLength = 12}, text);
  EXPECT_EQ(d->ErrorStatus(), 0);
  // The columns are the same as those accepted above; the bottom row of 26 is what makes the
  // coordinates bad.
  EXPECT_EQ(Dialog::Create({{3, 3}, {26, 26}}, SharedColors, DialogColors).Status(),
            kKitBadCoordinates);
}

// The field starts with the cursor behind the text. Only a typed character replaces the whole
// text, and only as the first key: Backspace takes cs1 to cs, then Home and Del leave s. After
// Home, a character is inserted, or written over the old one once Ins was pressed.
TEST_F(KitDialog, EntryFieldEditingKeys) {
  const struct {
    const char* name;
    std::vector<Event> script;
    const char* result;
  } cases[] = {
      {"first character replaces", {Event::Key(CharKey('x'))}, "x"},
      {"after a move it inserts", {Event::Key(kKeyHome), Event::Key(CharKey('x'))}, "xcs1"},
      {"backspace and delete",
       {Event::Key(kKeyBackspace), Event::Key(kKeyHome), Event::Key(kKeyDel)},
       "s"},
      {"overwrite after Ins",
       {Event::Key(kKeyHome), Event::Key(kKeyIns), Event::Key(CharKey('C')),
        Event::Key(CharKey('S'))},
       "CS1"},
      {"Ctrl+Y clears", {Event::Key(CtrlKey('Y')), Event::Key(CharKey('z'))}, "z"},
      {"a character the code page lacks is not taken", {Event::Key(kKeyNoSuchChar)}, "cs1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "cs1";
    auto d = Dialog::Create({{3, 3}, {6, 26}}, SharedColors, DialogColors);
    d->AddEntryField({.at = {1, 6}, .width = 12, .maxLength = 12}, text);
    for (const Event& e : c.script) backend.Push(e);
    // No case presses Enter: the script just runs out, and the edited text must already be in the
    // variable.
    EXPECT_EQ(d->Process(), kCmdError);
    EXPECT_EQ(text, c.result);
  }
}
