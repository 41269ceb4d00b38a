#!/usr/bin/env bash
# database_reports on the printer, the ports being plain files and a command (LPT1, LPT2, LPT3
# in the environment): the stored port and control codes count from start-up, before the
# dialog is opened, the codes coming before the report; each of the four reports sends what
# its rules give, page ejects (form feeds) included; after the dialog the port and codes chosen
# there count.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
want="$WORK/want.out"
lpt1="$WORK/lpt1.out"
lpt2="$WORK/lpt2.out"
lpt3="$WORK/lpt3.out"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)

# Stored: HP LaserJet II on LPT3 with the codes 1B and 40.
store_printer "$school" 7,3,1,1B,40,,,,,,,,

# form_feeds FILE: the number of page ejects in FILE.
form_feeds() { tr -cd '\f' <"$1" | wc -c; }

# start_printing: the program on the three ports, with the printer as the destination.
start_printing() {
  start_app LPT1="$lpt1" LPT2="$lpt2" "LPT3=|cat > '$lpt3'" "$school" dbreports/database_reports
  send o
  expect_text "Print report output"
  send p
}

# The stored settings count from start-up: the first report goes to LPT3, codes first.
start_printing
send t
sync_menu
[ -e "$lpt1" ] && fail "printed on LPT1 although LPT3 is stored"
expect_eq 1b40 "$(first_bytes "$lpt3" 2)" "stored control codes at the start of LPT3"
[[ "$(tail -c +3 "$lpt3" | head -c 26)" == "Teacher Information Report" ]] ||
  fail "LPT3 does not hold the report after the codes: $(first_bytes "$lpt3" 8)"
send m
expect_exit 0
stop_app
rm -f "$lpt3"

# Stored: the first family on LPT1, the codes kept but not used.
store_printer "$school" 1,1,0,1B,40,,,,,,,, --replace

start_printing

send t
sync_menu
[ -e "$lpt3" ] && fail "printed on LPT3 although LPT1 is stored"
[[ "$(head -c 26 "$lpt1")" == "Teacher Information Report" ]] ||
  fail "LPT1 does not begin with the report: $(first_bytes "$lpt1" 8)"
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], teacher_report(printer=True))
PY
expect_report "$lpt1" "$want" "teacher report on LPT1"
expect_eq 0 "$(form_feeds "$lpt1")" "page ejects in the teacher report"

send c
sync_menu
# 30 classes: 17 on the first sheet, then one eject and the header again.
expect_eq 1 "$(form_feeds "$lpt1")" "page ejects in the class report"
expect_eq 2 "$(grep -c 'Class Information Report' "$lpt1")" "class report headers"
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], class_report(printer=True))
PY
expect_report "$lpt1" "$want" "class report on LPT1"

# The first and the fourth class, the latter with more than 25 students: a sheet per class,
# the long class going on under its header repeated, an eject at the end.
send r
pick 1 4
sync_menu
expect_eq 3 "$(form_feeds "$lpt1")" "page ejects in the roster"
expect_eq 0d0a0c "$(tail -c 3 "$lpt1" | od -An -tx1 | tr -d ' \n')" "the roster's last bytes"
school_py "$school" "$want" "${class_ids[0]}" "${class_ids[3]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:], printer=True))
PY
expect_report "$lpt1" "$want" "roster on LPT1"

send s
pick 1 3
sync_menu
school_py "$school" "$want" "${class_ids[0]}" "${class_ids[2]}" <<'PY'
write_report(ARGS[0], student_report(ARGS[1:], printer=True))
PY
expect_report "$lpt1" "$want" "student report on LPT1"
[ "$(form_feeds "$lpt1")" -ge 1 ] || fail "the student report of more than 13 students has no eject"

# The dialog reads the table; LPT2 and the codes picked there, the codes go first.
send o
expect_text "Select your printer"
send s
expect_text "Printer Controls"
send M-2 M-y M-d
wait_gone "Printer Controls" || fail "the dialog did not close"
rm -f "$lpt1"
send t
sync_menu
[ -e "$lpt1" ] && fail "printed on LPT1 after LPT2 was chosen"
expect_eq 1b40 "$(first_bytes "$lpt2" 2)" "control codes at the start of LPT2"
tail -c +3 "$lpt2" >"$WORK/lpt2.text"
school_py "$school" "$want" <<'PY'
write_report(ARGS[0], teacher_report(printer=True))
PY
expect_report "$WORK/lpt2.text" "$want" "teacher report after the control codes"

# LPT3 as a command that takes the bytes.
send o
expect_text "Select your printer"
send s
expect_text "Printer Controls"
send M-3 M-d
wait_gone "Printer Controls" || fail "the dialog did not close"
send r
pick 2
sync_menu
for _ in $(seq 50); do [ -s "$lpt3" ] && [ "$(tail -c 1 "$lpt3" | od -An -tx1)" = " 0c" ] && break; sleep 0.1; done
expect_eq 1b40 "$(first_bytes "$lpt3" 2)" "control codes at the start of LPT3"
tail -c +3 "$lpt3" >"$WORK/lpt3.text"
school_py "$school" "$want" "${class_ids[1]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:], printer=True))
PY
expect_report "$WORK/lpt3.text" "$want" "roster through the LPT3 command"

send m
expect_exit 0
finish
