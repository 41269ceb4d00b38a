#!/usr/bin/env bash
# database_reports where printing or QJ.OUT would go wrong: a print command that fails, leaves
# input untaken or never ends ends the program with exit code 152 and its first line of
# standard error in the message, within the bound; a printer setting naming a table finds the
# printer not ready and leaves the table; a report cancelled before its first line runs no
# command, control codes on or off; a link named QJ.OUT is refused with code 5 (exit code 101) and what
# it points to stays as it was (those two run without the screen).
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
cp "$school/STUDENT.DB" "$WORK/student.before"

# print_teacher_report [NAME=VALUE...]: the teacher report on LPT1 with these settings.
print_teacher_report() {
  start_app "$@" "$school" dbreports/database_reports
  send o
  expect_text "Print report output"
  send p
  wait_gone "Print report output"
  send t
}

# A command that fails, takes part of the report, or does not exist: exit 152 at the report's
# end, the command's own words in the message on the user's screen.
while IFS='|' read -r command words; do
  print_teacher_report "LPT1=|$command" PRINT_COMMAND_TIMEOUT=2
  expect_exit 152
  expect_text "database_reports: printing on LPT1 failed"
  [ -n "$words" ] && expect_joined_text "$words"
  expect_no_text "Database Reports Menu"
  terminal_restored || fail "the terminal settings were not restored after '$command'"
  stop_app
done <<'CASES'
cat >/dev/null; echo 'tray 2 is empty' >&2; exit 1|ended with exit status 1 and wrote: tray 2 is empty
false|the command "false" ended with exit status 1
sr_no_such_print_command|sr_no_such_print_command: not found
head -c 100 >/dev/null|
CASES

# A command that never ends is given up after the bound (here 1 second) and ended.
print_teacher_report "LPT1=|echo \$\$ > '$WORK/sleeper'; exec sleep 1000" PRINT_COMMAND_TIMEOUT=1
expect_exit 152 10
expect_text "database_reports: printing on LPT1 failed"
sleeper=$(cat "$WORK/sleeper")
sleep 0.5
if [ -r "/proc/$sleeper/stat" ] && ! awk '{exit ($3 == "Z") ? 0 : 1}' "/proc/$sleeper/stat"; then
  fail "the command that did not end still runs"
fi
stop_app

# A command that takes the whole report and ends well: back at the menu.
print_teacher_report "LPT1=|cat > '$WORK/printed'"
sync_menu
[[ "$(head -c 26 "$WORK/printed")" == "Teacher Information Report" ]] ||
  fail "the good command did not get the report"
send m
expect_exit 0
stop_app

# A roster cancelled in the class selection on the PDF filter's port sends nothing, with the
# control codes on or off: no command runs, no PDF, back at the menu.
for codes in 0 1; do
  store_printer "$school" "1,1,$codes,1B,40,,,,,,,," --replace
  rm -f "$WORK/ran"
  start_app "LPT1=|touch '$WORK/ran'; '$BUILD_DIR/tools/school_tables' pdf --output '$WORK/cancelled.pdf'" \
    "$school" dbreports/database_reports
  print_report r
  wait_for_text " Select Classes " || fail "no class pick list"
  esc
  sync_menu
  [ -e "$WORK/ran" ] && fail "a command ran for a cancelled report (control codes $codes)"
  [ -e "$WORK/cancelled.pdf" ] && fail "a PDF was made of a cancelled report"
  send m
  expect_exit 0
  stop_app
done
rm -f "$school/PRINTER.DB"

# A printer setting that names the student table: not ready, the table untouched.
unattended LPT1=STUDENT.DB "$school" dbreports/database_reports --report teachers --to printer
expect_ran 1 "database_reports: LPT1: Printer is not ready: the file STUDENT.DB: one of the school's files (or taken for one), never a printer" \
  "a port naming the student table"
cmp -s "$school/STUDENT.DB" "$WORK/student.before" || fail "STUDENT.DB was changed"

# A link named QJ.OUT, to a file or to nothing: refused (a report that could not be written),
# nothing written through it.
printf 'outside\r\n' >"$WORK/outside.txt"
for target in "$WORK/outside.txt" "$WORK/created.txt"; do
  ln -sfn "$target" "$school/QJ.OUT"
  unattended "$school" dbreports/database_reports --report teachers
  expect_ran 101 'database_reports: Error opening file "QJ.OUT" (5).' "QJ.OUT a link to $target"
done
[ "$(cat "$WORK/outside.txt")" = $'outside\r' ] || fail "the file behind the link was changed"
[ -e "$WORK/created.txt" ] && fail "a file was created through the link"
[ -L "$school/QJ.OUT" ] || fail "the link was replaced"
finish
