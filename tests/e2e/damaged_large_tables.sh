#!/usr/bin/env bash
# Tables large enough to be read by blocks (over 256 KiB), damaged where a report's reads rely
# on them: a next link that leaves out a block, a block holding one record fewer than it says,
# a link back to an earlier block, a header with a key field fewer (so keys repeat). Each report
# that meets the damage ends with exit code 1 and one line naming the program, the table file
# and the engine's message, never a report with a record missing or blank and exit code 0.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school" --students 3000 --classes 120
db=dbreports/database_reports
att=attreports/attendance_reports
for table in STUDENT ATTEND; do
  [ "$(stat -c %s "$school/$table.DB")" -gt 262144 ] || fail "$table.DB is not large enough"
done

# damaged NAME TABLE WHAT VALUE...: a copy of the school as $WORK/NAME with TABLE changed:
# "next B N" block B's next link to N; "fewer B" block B holding one record fewer; "keys N" the
# header's key field count to N.
damaged() {
  local name=$1
  shift
  rm -rf "${WORK:?}/$name"
  cp -r "$school" "$WORK/$name"
  python3 - "$WORK/$name/$1" "${@:2}" <<'PY' || fail "cannot damage $1"
import struct, sys
path, what, *args = sys.argv[1:]
args = [int(a) for a in args]
b = bytearray(open(path, "rb").read())
record, header, block = struct.unpack_from("<HH", b, 0) + (b[5] * 1024,)
at = lambda n: header + (n - 1) * block
if what == "next":
    struct.pack_into("<H", b, at(args[0]), args[1])
elif what == "fewer":
    last = struct.unpack_from("<h", b, at(args[0]) + 4)[0]
    struct.pack_into("<h", b, at(args[0]) + 4, last - record)
elif what == "keys":
    struct.pack_into("<H", b, 0x23, args[0])
open(path, "wb").write(b)
PY
}

# A class with a student who is the first of a Student block (IDs S000001 on, ten to a block),
# and one with a student who is the last of a block.
mapfile -t enrolments < <(table_csv "$school" Grades | tail -n +2)
first_class="" last_class=""
for e in "${enrolments[@]}"; do
  id=${e#*,}
  n=$((10#${id#S}))
  [ -z "$first_class" ] && [ $((n % 10)) = 1 ] && [ "$n" -gt 10 ] && first_class=${e%%,*} first_id=$n
  [ -z "$last_class" ] && [ $((n % 10)) = 0 ] && last_class=${e%%,*} last_id=$n
done
[ -n "$first_class" ] && [ -n "$last_class" ] || fail "no class with the students looked for"
first_block=$(((first_id - 1) / 10 + 1))
last_block=$(((last_id - 1) / 10 + 1))

damaged skip STUDENT.DB next $((first_block - 1)) $((first_block + 1))
unattended "$WORK/skip" $db --report roster --class "$first_class"
expect_ran 1 "database_reports: STUDENT.DB: Damaged table: record count does not match blocks" \
  "a next link that leaves out a block"

damaged fewer STUDENT.DB fewer "$last_block"
unattended "$WORK/fewer" $db --report students --class "$last_class"
expect_ran 1 "database_reports: STUDENT.DB: Damaged table: record count does not match blocks" \
  "a block holding a record fewer"

damaged loop STUDENT.DB next $((first_block - 1)) 1
unattended "$WORK/loop" $db --report roster --class "$first_class"
expect_ran 1 "database_reports: STUDENT.DB: Damaged table: data blocks chained in a loop" \
  "a link back to the first block"

damaged keys ATTEND.DB keys 1
first=$(table_csv "$school" Class | sed -n 2p | cut -d, -f1)
unattended "$WORK/keys" $att --report by-class --class "$first"
expect_ran 1 "attendance_reports: ATTEND.DB: Damaged table: two records have the same key" \
  "a key field fewer"

# A chain cut short, led past a block, or led to any block, over reports of many classes
# (whose lookups walk from block to block): each run gives the undamaged school's report with
# exit code 0, or ends with exit code 1 and the table named damaged; never a report of fewer
# students. Block 20 is met by every one of these reports.
prefix=$(table_csv "$school" Class | sed -n 2p | cut -c1-4)
refused=0
for link in 0 22 77; do
  damaged cut STUDENT.DB next 20 "$link"
  for run in "$db students" "$att by-student"; do
    set -- $run
    unattended "$school" "$1" --report "$2" --class-prefix "$prefix" --to stdout
    cp "$WORK/stdout" "$WORK/sound"
    unattended "$WORK/cut" "$1" --report "$2" --class-prefix "$prefix" --to stdout
    if [ "$RAN_EXIT" = 0 ]; then
      cmp -s "$WORK/stdout" "$WORK/sound" ||
        fail "block 20's next link made $link ($2): another report than the undamaged one, exit 0"
    else
      refused=$((refused + 1))
      expect_ran 1 "${1##*/}: STUDENT.DB: Damaged table: record count does not match blocks" \
        "block 20's next link made $link ($2)"
    fi
  done
done
[ "$refused" -gt 0 ] || fail "no report met block 20's damage"

# The undamaged school gives these reports with exit code 0.
unattended "$school" $db --report roster --class "$first_class"
expect_ran 0 "" "the roster of the undamaged school"
unattended "$school" $att --report by-class --class "$first"
expect_ran 0 "" "attendance by class of the undamaged school"
finish
