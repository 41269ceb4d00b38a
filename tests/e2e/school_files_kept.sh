#!/usr/bin/env bash
# A printer port (from the menu too), a PDF output or a PDF filter output named like one of a
# school's files (in any letter case, in that file's own folder, through a link) or holding one
# is refused before anything is made or emptied: both folders are left as they were and the
# next report runs. QJ.OUT that cannot be opened ends a run without the screen with exit code 101. Reports
# run at once in a folder where QJ.OUT can only be written in place wait for each other and
# leave one of them whole.
source "$(dirname "$0")/lib.sh"

db=dbreports/database_reports
att=attreports/attendance_reports
school="$WORK/school"
other="$WORK/other"
make_school "$school"
make_school "$other" --seed 7
mv "$school/STUDENT.DB" "$school/Student.db"
cp "$other/CLASS.DB" "$WORK/class-copy.prn"
ln -s "$other/student.db" "$WORK/to-other.prn"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)

# listing DIR...: every file's name, and its checksum (a link: what it leads to; anything but a
# plain file: its kind).
listing() {
  local dir
  for dir in "$@"; do
    (cd "$dir" && find . -mindepth 1 | LC_ALL=C sort | while IFS= read -r f; do
      if [ -L "$f" ]; then
        echo "$f -> $(readlink "$f")"
      elif [ -f "$f" ]; then
        echo "$f $(md5sum <"$f")"
      else
        echo "$f $(stat -c %F "$f")"
      fi
    done)
  done
}
# expect_kept WHAT DIR...: DIR... hold what they held before (the listing in $before).
expect_kept() {
  local what=$1
  shift
  local now
  now=$(listing "$@")
  [ "$now" = "$before" ] || fail "$what: $(diff <(echo "$before") <(echo "$now") | grep '^[<>]' | tr '\n' ' ')"
}
# Another school that has printed to QJ.OUT.
unattended "$other" $db --report teachers
before=$(listing "$school" "$other")

for port in STUDENT.DB student.db qj.out printer.lib STUDENT.MB STUDENT.PX "$other/student.db" \
  "$other/Class.Db" "$WORK/class-copy.prn" "$WORK/to-other.prn"; do
  unattended "LPT1=$port" "$school" $db --report teachers --to printer
  expect_ran 1 "database_reports: LPT1: Printer is not ready: the file $port: one of the school's files (or taken for one), never a printer" \
    "the port $port"
  expect_kept "the folders after the port $port" "$school" "$other"
done
for output in "$other/student.db" "$other/QJ.out" "$WORK/class-copy.prn" "$WORK/to-other.prn"; do
  unattended "$school" $db --report teachers --to pdf --output "$output"
  expect_ran 101 "database_reports: cannot write $output: it is one of the school's files; no PDF was written" \
    "a PDF at $output"
  expect_kept "the folders after a PDF at $output" "$school" "$other"
done
unattended "$school" $db --report teachers --to stdout
cp "$WORK/stdout" "$WORK/teachers.out"
for output in "$other/Student.Db" STUDENT.DB "$WORK/to-other.prn"; do
  (cd "$school" && "$BUILD_DIR/tools/school_tables" pdf "$WORK/teachers.out" --output "$output" \
    >"$WORK/stdout" 2>"$WORK/stderr")
  RAN_EXIT=$?
  expect_ran 1 "school_tables: cannot write $output: it is one of the school's files; no PDF was written" \
    "the filter's PDF at $output"
  expect_kept "the folders after the filter's PDF at $output" "$school" "$other"
done
unattended "$school" $db --report students --class "${class_ids[0]}"
expect_ran 0 "" "the students report after the refusals"

# The same from the menu: the Print destination on a port named like the Student table.
before=$(listing "$school" "$other")
start_app LPT1=student.DB "$school" $db
send o
wait_for_text "Print report output" || fail "the pull-down did not open"
send p
wait_gone "Print report output" || fail "the pull-down did not close"
send t
wait_for_text "Printer is not ready" || fail "no message for a port named like a table"
send Enter
wait_gone "Printer is not ready" || fail "the message did not close"
send m
expect_exit 0
stop_app
expect_kept "the folders after printing from the menu" "$school" "$other"

# QJ.OUT that cannot be opened: a folder, a FIFO nobody reads (no waiting), a read-only file,
# a link whether or not it leads anywhere. Exit code 101, and QJ.OUT as it was.
printf 'kept\r\n' >"$WORK/outside"
for kind in folder fifo read-only link dangling-link; do
  rm -rf "$school/QJ.OUT"
  case $kind in
    folder) mkdir "$school/QJ.OUT" ;;
    fifo) mkfifo "$school/QJ.OUT" ;;
    read-only) cp "$WORK/outside" "$school/QJ.OUT" && chmod 444 "$school/QJ.OUT" ;;
    link) ln -s "$WORK/outside" "$school/QJ.OUT" ;;
    dangling-link) ln -s "$WORK/nowhere" "$school/QJ.OUT" ;;
  esac
  before=$(listing "$school")
  for prog in $db $att; do
    report=teachers
    [ $prog = $att ] && report="by-class --class ${class_ids[0]}"
    # shellcheck disable=SC2086
    (cd "$school" && exec env -u TERM timeout 20 "$BUILD_DIR/$prog" --report $report \
      </dev/null >"$WORK/stdout" 2>"$WORK/stderr")
    RAN_EXIT=$?
    expect_ran 101 "$(basename $prog): Error opening file \"QJ.OUT\" (5)." "$prog with QJ.OUT a $kind"
    expect_kept "the folder after $prog with QJ.OUT a $kind" "$school"
  done
done
expect_eq $'kept\r' "$(cat "$WORK/outside")" "the file a QJ.OUT link leads to"
[ -e "$WORK/nowhere" ] && fail "a file was made through a dangling QJ.OUT link"
rm -rf "$school/QJ.OUT"

# A folder where nothing can be made beside QJ.OUT (also for root: the runs give root up), and
# reports of two kinds started at once: every run ends well, QJ.OUT holds one of them whole.
unattended "$school" $db --report roster --class-prefix "" --to stdout
cp "$WORK/stdout" "$WORK/roster.out"
unattended "$school" $db --report students --class-prefix "" --to stdout
cp "$WORK/stdout" "$WORK/students.out"
: >"$school/QJ.OUT"
as_runner=()
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 "$school"
  as_runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 555 "$school"
pids=()
for run in $(seq 1 16); do
  report=roster
  [ $((run % 2)) = 0 ] && report=students
  (cd "$school" && exec env -u TERM "${as_runner[@]}" "$BUILD_DIR/$db" --report $report \
    --class-prefix "" </dev/null >/dev/null 2>"$WORK/stderr.$run") &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || fail "run $((i + 1)) at once: exit code $?, $(cat "$WORK/stderr.$((i + 1))")"
done
chmod 755 "$school"
if ! cmp -s "$school/QJ.OUT" "$WORK/roster.out" && ! cmp -s "$school/QJ.OUT" "$WORK/students.out"; then
  fail "QJ.OUT after reports at once is neither report whole ($(wc -c <"$school/QJ.OUT") bytes)"
fi
[ -z "$(find "$school" -name '.*.tmp')" ] || fail "files were left beside QJ.OUT"
finish
