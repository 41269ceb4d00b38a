#!/usr/bin/env bash
# school_tables attendance-picture on a demo school: the PDF of three classes holds a page for
# each, whose text (read back with pdftotext) names the class, its subject and teacher, lists
# the students in the order of the attendance by class report with each student's days under
# each code as that report counts them, and closes with the codes' descriptions and the days
# under each in the class, as the by-class and by-student reports give them. A PNG is a page
# of 1584 x 1224 pixels, an SVG one of 792 x 612 points. A Cyrillic school's names come out
# as its letters. Refused, with nothing written and an earlier picture kept: no class, an
# unknown class, more than 50 classes, an output that is not .pdf, .png or .svg, several
# classes for a PNG or SVG, one of the school's files as the output, a school without an
# Attend table.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)
st=tools/school_tables
att=attreports/attendance_reports

# What the checks of a picture share: the pages of a PDF as text (pdftotext -layout), the
# by-class report's sections and the by-student report's totals parsed, and check(), which
# collects the failures.
cat >"$WORK/picture_lib.py" <<'PY'
import re

def pdf_pages(path):
    out = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, check=True)
    return out.stdout.decode("utf-8").split("\f")[:-1]

def by_class_sections(path):
    """Class ID -> (teacher line, subject line, [(name, [counts])])."""
    sections, current, rows_now = {}, None, False
    lines = open(path, "rb").read().decode(ENCODING).split("\r\n")
    for i, line in enumerate(lines):
        m = re.search(r"Class:  (\S+)$", line)
        if m:
            current = m.group(1)
            sections[current] = (line, lines[i + 1], [])
        elif line.startswith("-" * 30):
            rows_now = True
        elif rows_now and line:
            sections[current][2].append((line[:30].rstrip(), [int(n) for n in line[30:].split()]))
        else:
            rows_now = False
    return sections

def by_student_totals(path, codes):
    """Class ID -> the days under each code over its students."""
    totals = {}
    for line in open(path, "rb").read().decode(ENCODING).split("\r\n"):
        if line.startswith(" " * 9) and line[9:10] != " ":
            class_id, counts = line[9:30].rstrip(), [int(n) for n in line[30:].split()]
            t = totals.get(class_id, [0] * len(codes))
            totals[class_id] = [a + b for a, b in zip(t, counts)]
    return totals

failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
PY

# picture_check ARGS...: the Python checks on standard input with the shared part at hand,
# over the school (school_py); a failed check is a failure of the test.
picture_check() {
  local code
  code="exec(open('$WORK/picture_lib.py').read())
$(cat)
for f in failures:
    print('FAIL:', f)
sys.exit(1 if failures else 0)"
  school_py "$school" "$@" <<<"$code"
}

# Three classes, one of them given twice (once by its ID, once by its beginning): a page each,
# in class ID order.
classes=("${class_ids[0]}" "${class_ids[3]}" "${class_ids[7]}")
unattended "$school" $st attendance-picture --class "${classes[2]}" --class "${classes[0]}" \
  --class-prefix "${classes[1]}" --class "${classes[1]}" --output register.pdf
expect_ran 0 "" "the picture of three classes"
expect_eq "Wrote register.pdf: 3 classes" "$(cat "$WORK/stdout")" "what the picture run says"
for report in by-class by-student; do
  unattended "$school" $att --report $report --class "${classes[0]}" --class "${classes[1]}" \
    --class "${classes[2]}" --to stdout
  cp "$WORK/stdout" "$WORK/$report.txt"
done
picture_check "$school/register.pdf" "$WORK/by-class.txt" "$WORK/by-student.txt" "${classes[@]}" <<'PY'
pages = pdf_pages(ARGS[0])
sections = by_class_sections(ARGS[1])
codes = attendance_codes()
student_totals = by_student_totals(ARGS[2], codes)
wanted = ARGS[3:]
check(len(pages) == 3, "%d pages, expected 3" % len(pages))
check(list(sections) == wanted, "the by-class report has the classes %s" % list(sections))
attend = rows("Attend")
for page, class_id in zip(pages, wanted):
    lines = page.split("\n")
    teacher_line, subject_line, students = sections[class_id]
    subject = re.match(r"Subject:  (.*?)\s*(Schedule:|$)", subject_line).group(1)
    teacher = re.match(r"Teacher:  (.*?)\s+Class:", teacher_line).group(1)
    check(any(re.fullmatch(r"Class: %s\s+Subject: %s" % (re.escape(class_id), re.escape(subject)),
                           l.strip()) for l in lines), class_id + ": no class and subject line")
    check(any(re.match(r"Teacher: %s\s+Schedule: " % re.escape(teacher), l.strip()) for l in lines),
          class_id + ": no teacher line naming " + teacher)
    check(any(l.startswith("Student Attendance for Current Grading Period " + AS_OF) for l in lines),
          class_id + ": no title with the date")
    # The rows: each student of the report, in its order, with the day codes of the row
    # counted per code equal to the report's counts.
    rows_at = [i for i, l in enumerate(lines) if l.startswith("Student ") and " 44" in l]
    check(len(rows_at) == 1, class_id + ": no heading row with the 44 days")
    row_lines = [l for l in lines[rows_at[0] + 1:] if l.strip()][:len(students)]
    for (name, counts), line in zip(students, row_lines):
        if not line.startswith(name + " "):
            check(False, "%s: the row '%s' where %s was expected" % (class_id, line[:40], name))
            continue
        cells = line[len(name):].split()
        got = [cells.count(c[0]) for c in codes]
        check(got == counts, "%s, %s: the cells give %s, the report %s" % (class_id, name, got, counts))
    check(len(students) > 0, class_id + ": a class without students in the report")
    # The legend: each code's description with the days of the class, which are the sums of
    # the by-class lines and of the by-student lines of the class.
    totals = [sum(counts[k] for _, counts in students) for k in range(len(codes))]
    check(student_totals[class_id] == totals,
          "%s: the by-student report gives %s, the by-class %s" % (class_id, student_totals[class_id], totals))
    text = " ".join(lines)
    for (code, mark, description), total in zip(codes, totals):
        m = re.search(r"%s\s+%s\s+%s\s+(\d+)" % (re.escape(code), re.escape(mark) if mark else "",
                                                 re.escape(description)), text)
        check(m is not None and int(m.group(1)) == total,
              "%s: the legend gives %s for %s, the reports %d" % (class_id, m and m.group(1), description, total))
    # Blank days are counted over the days some student of the class has an entry for; the
    # others, nobody recorded, are counted once each.
    records = [r for r in attend if r[0] == class_id]
    recorded = [d for d in range(2, 46) if any(r[d] for r in records)]
    blank = sum(1 for r in records for d in recorded if r[d] == "")
    m = re.search(r"days nobody recorded\s+(\d+)", text)
    not_recorded = 44 - len(recorded)
    check((m is None and not_recorded == 0) or (m is not None and int(m.group(1)) == not_recorded),
          "%s: days nobody recorded %s, expected %d" % (class_id, m and m.group(1), not_recorded))
    known = {c[0] for c in codes}
    other = sum(1 for r in records for d in r[2:46] if d and d not in known)
    m = re.search(r"no entry\s+(\d+)", text)
    check(m is not None and int(m.group(1)) == blank, "%s: blank days %s, expected %d" % (class_id, m and m.group(1), blank))
    m = re.search(r"not one of the codes\s+(\d+)", text)
    check((m is None and other == 0) or (m is not None and int(m.group(1)) == other),
          "%s: days that are no code %s, expected %d" % (class_id, m and m.group(1), other))
PY
pdffonts "$school/register.pdf" | grep -q "DejaVuSansMono.*yes" || fail "the font is not embedded"

# PNG and SVG: one class, by its beginning, a page of the sizes the PDF has.
unattended "$school" $st attendance-picture --class-prefix "${classes[0]}" --output Register.PNG
expect_ran 0 "" "the PNG picture"
unattended "$school" $st attendance-picture --class "${classes[0]}" --output "$WORK/register.svg"
expect_ran 0 "" "the SVG picture"
python3 - "$school/Register.PNG" "$WORK/register.svg" <<'PY' || fail "the PNG or SVG is not a page"
import struct, sys, xml.etree.ElementTree as ET
png = open(sys.argv[1], "rb").read()
assert png[:8] == b"\x89PNG\r\n\x1a\n" and png[12:16] == b"IHDR", "no PNG"
size = struct.unpack(">II", png[16:24])
assert size == (1584, 1224), "the PNG is %d x %d pixels" % size
svg = ET.parse(sys.argv[2]).getroot()
assert (svg.get("width"), svg.get("height")) == ("792pt", "612pt"), svg.attrib
PY
pdftoppm -png -r 40 -f 1 -l 1 "$school/register.pdf" "$WORK/page" || fail "the PDF cannot be drawn"
[ -s "$WORK/page-1.png" ] || fail "pdftoppm drew no page"

# A Cyrillic school: its names and codes as its letters.
cyrillic="$WORK/cyrillic"
make_school "$cyrillic" --code-page 866
first=$(table_csv "$cyrillic" Class | sed -n 2p | cut -d, -f1)
unattended "$cyrillic" $st attendance-picture --class "$first" --output r.pdf
expect_ran 0 "" "the picture of a Cyrillic school"
unattended "$cyrillic" $att --report by-class --class "$first" --to stdout
iconv -f CP866 -t UTF-8 "$WORK/stdout" | tr -d '\r' >"$WORK/cyrillic.txt"
name=$(sed -n '11p' "$WORK/cyrillic.txt" | cut -c1-30 | sed 's/ *$//')
grep -qP '\p{Cyrillic}' <<<"$name" || fail "the Cyrillic school's student '$name' is not Cyrillic"
pdftotext -layout "$cyrillic/r.pdf" - | grep -q "^$name " || fail "the picture does not name $name"
pdftotext "$cyrillic/r.pdf" - | grep -q "Class: $first" || fail "the picture does not name $first"

# Refusals: a usage error (2) or a failure (1), one line naming the cause, and nothing
# written: the earlier picture stays as it was, and no file is left beside it.
cp "$school/register.pdf" "$WORK/register.before"
cp "$school/STUDENT.DB" "$WORK/student.before"
ln -s STUDENT.DB "$school/student.pdf"
ln "$school/CLASS.DB" "$school/class.png"
refused() {
  local code=$1 message=$2
  shift 2
  unattended "$school" $st attendance-picture "$@"
  expect_ran "$code" "school_tables: $message" "attendance-picture $*"
  [ "$(cat "$WORK/stdout")" = "" ] || fail "attendance-picture $*: said '$(cat "$WORK/stdout")'"
}
refused 2 "attendance-picture needs the classes: --class ID or --class-prefix TEXT" \
  --output register.pdf
refused 2 "no class has the ID \"NO-SUCH\"" --class "${classes[0]}" --class NO-SUCH --output register.pdf
refused 2 "no class ID begins with \"ZZZ\"" --class-prefix zzz --output register.pdf
refused 2 "--output names a .pdf, .png or .svg file, not \"register.jpg\"" \
  --class "${classes[0]}" --output register.jpg
refused 2 "--output names a .pdf, .png or .svg file, not \"pdf\"" --class "${classes[0]}" --output pdf
refused 2 "attendance-picture needs --output FILE.pdf, FILE.png or FILE.svg" --class "${classes[0]}"
refused 2 "unknown option --to for attendance-picture" --class "${classes[0]}" --to pdf
refused 2 "an SVG picture holds one class and 2 are selected; name one, or write a PDF, which has a page for each class" \
  --class "${classes[0]}" --class "${classes[1]}" --output register.svg
refused 1 "cannot write student.pdf: it is one of the school's files; no PDF was written" \
  --class "${classes[0]}" --output student.pdf
refused 1 "cannot write class.png: it is one of the school's files; no PNG was written" \
  --class "${classes[0]}" --output class.png
refused 1 "cannot write $WORK/no such folder/r.pdf: No such file or directory" \
  --class "${classes[0]}" --output "$WORK/no such folder/r.pdf"
make_school "$WORK/big" --classes 60
mapfile -t big_ids < <(table_csv "$WORK/big" Class | tail -n +2 | cut -d, -f1)
many=()
for id in "${big_ids[@]:0:51}"; do many+=(--class "$id"); done
unattended "$WORK/big" $st attendance-picture "${many[@]}" --output r.pdf
expect_ran 2 "school_tables: 51 classes selected; a report takes at most 50" "51 classes"
[ -e "$WORK/big/r.pdf" ] && fail "a picture of 51 classes was written"
mv "$school/ATTEND.DB" "$WORK/ATTEND.DB"
refused 1 "ATTEND.DB: No attendance file was found." --class "${classes[0]}" --output register.pdf
mv "$WORK/ATTEND.DB" "$school/ATTEND.DB"
cmp -s "$school/register.pdf" "$WORK/register.before" || fail "a refused run changed register.pdf"
cmp -s "$school/STUDENT.DB" "$WORK/student.before" || fail "a refused run changed STUDENT.DB"
[ -L "$school/student.pdf" ] || fail "the link student.pdf was replaced"
leftovers=$(cd "$school" && ls -A | grep '^\.' || true)
expect_eq "" "$leftovers" "files left beside the outputs"

# Two students of a class given one name: each row names its student's ID as well, and the
# other rows their names alone.
twins="$WORK/twins"
cp -r "$school" "$twins"
{ read -r class first second; read -r name; } < <(school_py "$twins" "$WORK/twin.csv" <<'PY'
attend = rows("Attend")
first, second = [r[1] for r in attend if r[0] == attend[0][0]][:2]
name = student_names()[first]
with open(ARGS[0], "w", newline="") as f:
    csv.writer(f).writerows([["Student ID", "Name"], [second, name]])
print(attend[0][0], first, second)
print(name)
PY
)
(cd "$twins" && "$BUILD_DIR/$st" import Student "$WORK/twin.csv" --update >/dev/null) ||
  fail "the twin could not be named"
unattended "$twins" $st attendance-picture --class "$class" --output twins.pdf
expect_ran 0 "" "the picture of a class with two students of one name"
pdftotext -layout "$twins/twins.pdf" "$WORK/twins.txt"
for id in "$first" "$second"; do
  grep -q "^$name ($id) " "$WORK/twins.txt" || fail "the row of $id is not '$name ($id)'"
done
[ "$(grep -c "^[^ ].* (S[0-9]*) " "$WORK/twins.txt")" = 2 ] ||
  fail "other rows than the two of one name show an ID: $(grep "(S[0-9]*)" "$WORK/twins.txt")"

# The manual page's example, on a demo school made as it says.
(cd "$WORK" && "$BUILD_DIR/$st" demo example >/dev/null && cd example &&
  "$BUILD_DIR/$st" attendance-picture --class-prefix ENG --output english.pdf >/dev/null &&
  "$BUILD_DIR/$st" attendance-picture --class BIO-01 --output bio.png >/dev/null) ||
  fail "the manual page's example does not run"

finish
