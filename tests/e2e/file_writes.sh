#!/usr/bin/env bash
# Every file the programs write is made beside its place, locked, and moved into place; the place
# is looked up once, so that a link or a folder swapped on the way changes nothing; a table read,
# changed and written again stays locked from the read to the move, so that two updates at once
# both count or the second says it could not; a PDF is never written into a FIFO or a device; and
# no file made on the way outlives the run, however it ends (a SIGKILL's is removed by the next
# writer). SR_TEST_HOLD stops a program at a named step, so that the test changes the folder at
# exactly that moment.
source "$(dirname "$0")/lib.sh"

db=dbreports/database_reports
st="$BUILD_DIR/tools/school_tables"
school="$WORK/school"
make_school "$school" --students 2000 --classes 200

# hold_start STEP NAME DIR PROGRAM ARGS...: starts PROGRAM in DIR in the background, held at
# STEP; waits until it is there (false when it does not get there). Its pid in HELD_PID, its exit
# code goes to $WORK/NAME.code, its output to $WORK/NAME.out and .err.
hold_start() {
  local step=$1 name=$2 dir=$3
  shift 3
  rm -f "$WORK/$name.hold" "$WORK/$name.code"
  (
    cd "$dir" || exit 99
    env -u TERM SR_TEST_HOLD="$step:$WORK/$name.hold" "$@" </dev/null >"$WORK/$name.out" \
      2>"$WORK/$name.err"
    echo $? >"$WORK/$name.code"
  ) &
  HELD_PID=$!
  local i
  for ((i = 0; i < 200; i++)); do
    [ -e "$WORK/$name.hold" ] && return 0
    [ -e "$WORK/$name.code" ] && break
    sleep 0.05
  done
  fail "$name did not reach the step $step: $(cat "$WORK/$name.err" 2>/dev/null)"
  return 1
}
# the program's own pid: the subshell's only child.
held_program() { pgrep -P "$HELD_PID" | head -1; }
release() { rm -f "$WORK/$1.hold"; }
# finished NAME: the exit code once it has ended (255 when not within 15 s).
finished() {
  local i
  for ((i = 0; i < 300; i++)); do
    [ -s "$WORK/$1.code" ] && { cat "$WORK/$1.code"; return; }
    sleep 0.05
  done
  echo 255
}
# leftovers DIR: the files made on the way that are still there.
leftovers() { (cd "$1" && find . -maxdepth 1 -name '.*' -type f | LC_ALL=C sort | tr '\n' ' '); }

# Two updates of one table at once: both students are there afterwards (the second waited),
# or, when the first holds the table longer than the second waits, the second says so and
# changes nothing.
cd "$school" || exit 1
printf 'Student ID,Name\r\nS900001,"First, Ann"\r\n' >"$WORK/a.csv"
printf 'Student ID,Name\r\nS900002,"Second, Bob"\r\n' >"$WORK/b.csv"
hold_start before-move a "$school" "$st" import Student "$WORK/a.csv" --update
(cd "$school" && "$st" import Student "$WORK/b.csv" --update >"$WORK/b.out" 2>"$WORK/b.err"
  echo $? >"$WORK/b.code") &
sleep 1
release a
expect_eq 0 "$(finished a)" "the first update"
expect_eq 0 "$(finished b)" "the second update, which waited: $(cat "$WORK/b.err")"
students=$(table_csv "$school" Student | cut -d, -f1)
grep -qx S900001 <<<"$students" || fail "the first update's student is lost"
grep -qx S900002 <<<"$students" || fail "the second update's student is lost"
expect_eq "Updated STUDENT.DB: 0 replaced, 1 added, 2001 kept" "$(cat "$WORK/b.out")" "the second update"

printf 'Student ID,Name\r\nS900003,"Third, Cy"\r\n' >"$WORK/c.csv"
printf 'Student ID,Name\r\nS900004,"Fourth, Di"\r\n' >"$WORK/d.csv"
hold_start before-move c "$school" "$st" import Student "$WORK/c.csv" --update
(cd "$school" && "$st" import Student "$WORK/d.csv" --update >"$WORK/d.out" 2>"$WORK/d.err"
  echo $? >"$WORK/d.code")
expect_eq 1 "$(cat "$WORK/d.code")" "an update while another holds the table past the wait"
expect_eq "school_tables: cannot update STUDENT.DB: another program is writing it; try again when it has ended" \
  "$(cat "$WORK/d.err")" "the message of the update that could not wait"
[ -s "$WORK/d.out" ] && fail "an update that did not happen said: $(cat "$WORK/d.out")"
release c
expect_eq 0 "$(finished c)" "the update that held the table"
students=$(table_csv "$school" Student | cut -d, -f1)
grep -qx S900003 <<<"$students" || fail "the held update's student is lost"
grep -qx S900004 <<<"$students" && fail "the refused update's student is there"

# The same for the printer settings: two changes at once both count.
hold_start before-move p1 "$school" "$st" printer-settings --port 2
(cd "$school" && "$st" printer-settings --codes 1B,40 >/dev/null 2>"$WORK/p2.err"
  echo $? >"$WORK/p2.code") &
sleep 1
release p1
expect_eq 0 "$(finished p1)" "the first printer settings change"
expect_eq 0 "$(finished p2)" "the second printer settings change: $(cat "$WORK/p2.err")"
settings=$(cd "$school" && "$st" printer-settings)
grep -q "LPT2" <<<"$settings" || fail "the port change is lost: $settings"
grep -q "1B,40" <<<"$settings" || fail "the codes change is lost: $settings"

# A PDF whose name turns into a link to a table while the report is drawn: the link is
# replaced, the table stays.
unattended "$school" $db --report teachers --to stdout
cp "$WORK/stdout" "$WORK/teachers.out"
cp "$school/STUDENT.DB" "$WORK/STUDENT.DB.kept"
student_sum=$(md5sum <"$school/STUDENT.DB")
for prog in report filter; do
  rm -f "$school/out.pdf"
  if [ $prog = report ]; then
    hold_start before-move pdf "$school" "$BUILD_DIR/$db" --report teachers --to pdf --output out.pdf
  else
    hold_start before-move pdf "$school" "$st" pdf "$WORK/teachers.out" --output out.pdf
  fi
  ln -s STUDENT.DB "$school/out.pdf"
  release pdf
  expect_eq 0 "$(finished pdf)" "the $prog PDF: $(cat "$WORK/pdf.err")"
  expect_eq "$student_sum" "$(md5sum <"$school/STUDENT.DB")" "STUDENT.DB after the $prog PDF"
  [ -L "$school/out.pdf" ] && fail "out.pdf of the $prog is still the link"
  expect_eq "%PDF" "$(head -c 4 "$school/out.pdf")" "out.pdf of the $prog"
  cp "$WORK/STUDENT.DB.kept" "$school/STUDENT.DB"
done
# The folder of the output swapped for the school's: the PDF goes where the folder was.
mkdir -p "$WORK/scratch"
ln -sfn "$WORK/scratch" "$WORK/d"
hold_start before-move pdf "$school" "$st" pdf "$WORK/teachers.out" --output "$WORK/d/student.db.pdf"
ln -sfn "$school" "$WORK/d"
release pdf
expect_eq 0 "$(finished pdf)" "the PDF into a folder swapped on the way"
[ -e "$school/student.db.pdf" ] && fail "the PDF went into the folder swapped in"
[ -f "$WORK/scratch/student.db.pdf" ] || fail "the PDF is not in the folder it was given"

# A port's file in a folder swapped for the school's between the check and the opening: no
# file beside the school's tables.
rm -rf "$WORK/scratch" && mkdir -p "$WORK/scratch"
ln -sfn "$WORK/scratch" "$WORK/d"
before=$(ls -a "$school")
hold_start port-open port "$school" env "LPT1=$WORK/d/grades.db" "$BUILD_DIR/$db" --report teachers --to printer
ln -sfn "$school" "$WORK/d"
release port
finished port >/dev/null
expect_eq "$before" "$(ls -a "$school")" "the school's folder after a port's folder was swapped"

# A PDF into a FIFO nobody reads, or a device: refused at once.
mkfifo "$WORK/f.pdf"
for output in "$WORK/f.pdf" /dev/null; do
  (cd "$school" && timeout 10 "$BUILD_DIR/$db" --report teachers --to pdf --output "$output" \
    </dev/null >"$WORK/stdout" 2>"$WORK/stderr")
  RAN_EXIT=$?
  expect_ran 101 "database_reports: cannot write $output: it is not a regular file; no PDF was written" \
    "a report's PDF into $output"
  (cd "$school" && timeout 10 "$st" pdf "$WORK/teachers.out" --output "$output" >"$WORK/stdout" \
    2>"$WORK/stderr")
  RAN_EXIT=$?
  expect_ran 1 "school_tables: cannot write $output: it is not a regular file; no PDF was written" \
    "the filter's PDF into $output"
done

# No file made on the way outlives a signal: the demo, an import, a report's QJ.OUT and a PDF
# held before their move and ended by SIGTERM, SIGINT or SIGHUP.
scratch="$WORK/signals"
mkdir -p "$scratch"
for sig in TERM INT HUP; do
  for what in demo import qj pdf; do
    case $what in
      demo) hold_start before-move sig "$scratch" "$st" demo "$scratch/demo" --replace ;;
      import) hold_start before-move sig "$school" "$st" import Student "$WORK/a.csv" --update ;;
      qj) hold_start before-move sig "$school" "$BUILD_DIR/$db" --report teachers ;;
      pdf) hold_start before-move sig "$school" "$BUILD_DIR/$db" --report teachers --to pdf --output sig.pdf ;;
    esac || continue
    kill -$sig "$(held_program)"
    release sig
    code=$(finished sig)
    [ "$code" = 0 ] && fail "$what went on after SIG$sig"
    expect_eq "" "$(leftovers "$school")" "the files left in the school by $what after SIG$sig"
    [ -d "$scratch/demo" ] && expect_eq "" "$(leftovers "$scratch/demo")" \
      "the files left by the demo after SIG$sig"
  done
done

# A report that ends on a damaged table (through the program's exit) leaves no file behind.
damaged="$WORK/damaged"
make_school "$damaged" --students 300
printf '\xff%.0s' $(seq 1 3000) | dd of="$damaged/TEACHER.DB" bs=1 seek=2048 conv=notrunc 2>/dev/null
unattended "$damaged" $db --report teachers
[ "$RAN_EXIT" = 0 ] && fail "the report on a damaged Teacher table ended well"
expect_eq "" "$(leftovers "$damaged")" "the files left by a report that failed"

# A SIGKILL leaves its file of the one form, which the next writer of that name removes once
# it is old enough; another's file of another name, or one held locked, stays.
hold_start before-move sig "$school" "$st" import Student "$WORK/a.csv" --update
kill -KILL "$(held_program)"
finished sig >/dev/null
release sig
left=$(leftovers "$school")
[[ $left =~ ^\./\.STUDENT\.DB\.[0-9]+\.[0-9]+\.tmp\ $ ]] || fail "after a SIGKILL: '$left'"
touch -d '1 minute ago' "$school"/.STUDENT.DB.*.tmp
printf 'x' >"$school/.TEACHER.DB.1.0.tmp" && touch -d '1 minute ago' "$school/.TEACHER.DB.1.0.tmp"
(cd "$school" && "$st" import Student "$WORK/a.csv" --update >/dev/null) || fail "the next update"
expect_eq "./.TEACHER.DB.1.0.tmp " "$(leftovers "$school")" "what the next writer of STUDENT.DB left"
rm -f "$school/.TEACHER.DB.1.0.tmp"

# Two changes at once of a table reached through a symbolic link (a school that keeps its
# Student or Printer table elsewhere): the link's file is locked, so both changes count.
linked="$WORK/linked"
elsewhere="$WORK/elsewhere"
for what in update printer; do
  rm -rf "$linked" "$elsewhere" && mkdir -p "$elsewhere"
  make_school "$linked"
  (cd "$linked" && "$st" printer-settings --port 1 --no-codes >/dev/null)
  case $what in
    update) table=STUDENT.DB first=(import Student "$WORK/a.csv" --update)
      second=(import Student "$WORK/b.csv" --update) ;;
    printer) table=PRINTER.DB first=(printer-settings --port 2) second=(printer-settings --codes 1B,40) ;;
  esac
  mv "$linked/$table" "$elsewhere/$table"
  ln -s "$elsewhere/$table" "$linked/$table"
  hold_start before-move l1 "$linked" "$st" "${first[@]}" || continue
  (cd "$linked" && "$st" "${second[@]}" >/dev/null 2>"$WORK/l2.err"
    echo $? >"$WORK/l2.code") &
  sleep 1
  release l1
  expect_eq 0 "$(finished l1)" "the first $what through a link"
  expect_eq 0 "$(finished l2)" "the second $what through a link: $(cat "$WORK/l2.err")"
  if [ $what = update ]; then
    students=$(table_csv "$linked" Student | cut -d, -f1)
    grep -qx S900001 <<<"$students" || fail "the first update through a link is lost"
    grep -qx S900002 <<<"$students" || fail "the second update through a link is lost"
  else
    settings=$(cd "$linked" && "$st" printer-settings)
    grep -q "LPT2" <<<"$settings" || fail "the port change through a link is lost: $settings"
    grep -q "1B,40" <<<"$settings" || fail "the codes change through a link is lost: $settings"
  fi
done

# A demo that cannot replace one of its tables (a folder of that name) replaces none: the
# school is not left half old, half new.
mixed="$WORK/mixed"
make_school "$mixed" --seed 1
rm -f "$mixed/STUDENT.DB" && mkdir "$mixed/STUDENT.DB"
sums=$(cd "$mixed" && md5sum -- *.DB PRINTER.LIB 2>/dev/null)
(cd "$WORK" && "$st" demo "$mixed" --seed 2 --replace >"$WORK/stdout" 2>"$WORK/stderr")
RAN_EXIT=$?
expect_ran 1 "school_tables: cannot replace $mixed/STUDENT.DB: Is a directory" \
  "a demo with a folder in a table's place"
expect_eq "$sums" "$(cd "$mixed" && md5sum -- *.DB PRINTER.LIB 2>/dev/null)" \
  "the tables after the demo that could not replace one"
expect_eq "" "$(leftovers "$mixed")" "the files left by the demo that could not replace one"

# The folder of a demo swapped for another after its first file is made: every file goes into
# the folder it was given.
rm -rf "$WORK/first" "$WORK/second" && mkdir -p "$WORK/first" "$WORK/second"
ln -sfn "$WORK/first" "$WORK/d"
hold_start beside-made set "$WORK" "$st" demo "$WORK/d" || true
ln -sfn "$WORK/second" "$WORK/d"
for ((i = 0; i < 300; i++)); do
  [ -s "$WORK/set.code" ] && break
  rm -f "$WORK/set.hold"
  sleep 0.02
done
expect_eq 0 "$(finished set)" "the demo into a folder swapped on the way: $(cat "$WORK/set.err")"
expect_eq "" "$(ls -A "$WORK/second")" "the folder swapped in"
expect_eq "ATTCODES.DB ATTEND.DB CLASS.DB GRADES.DB LGRADES.DB PRINTER.LIB SCHOOL.DB STUDENT.DB TEACHER.DB " \
  "$(ls "$WORK/first" | tr '\n' ' ')" "the folder the demo was given"

# A report shown on the screen keeps a second name of its file while the viewer reads it; a
# SIGTERM just as that name is made removes it too, and the terminal is restored.
launch_app SR_TEST_HOLD="shown-link:$WORK/shown.hold" "$school" $db
wait_for_text "Menu" 10 || fail "the program did not show its menu"
send M-o
wait_for_text "Display report output" || fail "the Options pull-down did not open"
send d
wait_gone "Display report output" || fail "the pull-down did not close"
send M-t
for ((i = 0; i < 200; i++)); do
  [ -e "$WORK/shown.hold" ] && break
  sleep 0.05
done
[ -e "$WORK/shown.hold" ] || fail "the screen's report did not reach the step shown-link"
shell_pid=$(tmux display-message -p -t "$SESSION" '#{pane_pid}')
kill -TERM "$(pgrep -P "$shell_pid" | head -n 1)"
sleep 0.3
rm -f "$WORK/shown.hold"
expect_eq 143 "$(wait_exit 5)" "the exit code after a SIGTERM as the report was shown"
terminal_restored
expect_eq "" "$(leftovers "$school")" "the files left by the report shown when SIGTERM came"
stop_app

# The SQLite file's new name swapped by another program before SQLite opens it (a link to a
# file of ours, or a file of its own): nothing is written through the link, and no file is
# put in place as the database.
out="$WORK/sq"
for swapped in link file; do
  rm -rf "$out" && mkdir -p "$out"
  : >"$WORK/victim"
  hold_start beside-made sq "$school" "$st" sqlite "$out/school.sqlite" || continue
  temp=$(cd "$out" && ls -A)
  rm -f "$out/$temp"
  if [ $swapped = link ]; then ln -s "$WORK/victim" "$out/$temp"; else : >"$out/$temp"; fi
  release sq
  expect_eq 1 "$(finished sq)" "the SQLite file whose new name became a $swapped"
  expect_eq 0 "$(stat -c %s "$WORK/victim")" "the file a link at the new name led to"
  [ -e "$out/school.sqlite" ] && fail "a database put in place after its new name became a $swapped"
done

finish
