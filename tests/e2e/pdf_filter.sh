#!/usr/bin/env bash
# school_tables pdf over report files made here: a QJ.OUT in code page 866 gives its Cyrillic
# letters and line drawing; standard input to standard output on A4; printer commands and
# control bytes are not drawn, a 67th line starts a page, a long line is cut; an empty report,
# a binary file, a missing font and bad arguments give a message and no file; a school's
# file named as the output is left as it is.
source "$(dirname "$0")/lib.sh"

st="$BUILD_DIR/tools/school_tables"

# pdf_check PYTHON...: runs the Python program on standard input with pdf_pages at hand and the
# arguments in sys.argv[1:]; a failed check is a failure of the test.
pdf_check() {
  PYTHONPATH="$E2E_DIR" PYTHONDONTWRITEBYTECODE=1 python3 -c "import sys
from pdf_pages import *
$(cat)" "$@" || fail "the PDF differs from the report: $*"
}

# run_pdf ARGS...: school_tables pdf with ARGS in $WORK; its exit code, stdout and stderr in
# $code, $WORK/stdout and $WORK/stderr.
run_pdf() {
  code=0
  (cd "$WORK" && "$st" pdf "$@" >"$WORK/stdout" 2>"$WORK/stderr") || code=$?
}

# A Cyrillic report in code page 866: a title, a double rule, a table with single lines, then
# a form feed and a second sheet.
python3 - "$WORK/QJ.OUT" <<'PY'
import sys
lines = ["Список класса 7Б", "═" * 80, "", "Фамилия, имя                  │ Оценка",
         "──────────────────────────────┼───────", "Иванова Мария                 │ отлично",
         "Щукин Ёжик                    │ хорошо"]
page2 = ["Всего учеников: 2", "", "", "Подпись учителя: ____________"]
with open(sys.argv[1], "wb") as f:
    f.write(b"".join(l.encode("cp866") + b"\r\n" for l in lines) + b"\x0c")
    f.write(b"".join(l.encode("cp866") + b"\r\n" for l in page2) + b"\x0c")
PY
run_pdf QJ.OUT --code-page 866 --output cyrillic.pdf
expect_eq 0 "$code" "exit code of the 866 report"
expect_eq "" "$(cat "$WORK/stderr")" "messages of the 866 report"
pdf_check "$WORK/cyrillic.pdf" <<'PY'
want = [["Список класса 7Б", "═" * 80, "", "Фамилия, имя                  │ Оценка",
         "──────────────────────────────┼───────", "Иванова Мария                 │ отлично",
         "Щукин Ёжик                    │ хорошо"],
        ["Всего учеников: 2", "", "", "Подпись учителя: ____________"]]
sys.exit(0 if check_pdf(sys.argv[1], want, "QJ.OUT in code page 866") else 1)
PY
pdftotext "$WORK/cyrillic.pdf" - | grep -q "Иванова Мария" || fail "the Cyrillic text cannot be searched"

# The same bytes read as code page 437, the default, from standard input to standard output,
# on A4.
(cd "$WORK" && "$st" pdf --paper=a4 <QJ.OUT >cp437.pdf) || fail "the filter failed on standard input"
pdf_check "$WORK/cp437.pdf" "$WORK/QJ.OUT" <<'PY'
data = open(sys.argv[2], "rb").read().split(b"\x0c")[:2]
want = [[l.decode("cp437").rstrip() for l in page.split(b"\r\n")[:-1]] for page in data]
want = [p[:max(i + 1 for i, l in enumerate(p) if l)] for p in want]
ok = check_pdf(sys.argv[1], want, "QJ.OUT read as code page 437")
w, h = page_size(sys.argv[1])
if abs(w - 595.28) > 0.1 or abs(h - 841.89) > 0.1:
    print("FAIL: --paper=a4 gave a page of %s x %s points" % (w, h))
    ok = False
sys.exit(0 if ok else 1)
PY

# Printer commands (Epson reset, bold on and off with a value-taking command, PCL page length
# and font) and stray control bytes are left out; 70 lines without a form feed fill one sheet
# and go on on the next; a line of 100 columns is cut at the 80th.
python3 - "$WORK/codes.out" <<'PY'
import sys
out = b"\x1b@\x1b&l66P\x1b(s0p10H" + b"Title \x1bEbold\x1bF \x1b!\x30plain\x0f\r\n"
out += b"".join(b"line %d\r\n" % n for n in range(2, 71))
out += b"0123456789" * 10 + b"\n"
open(sys.argv[1], "wb").write(out)
PY
run_pdf codes.out --output codes.pdf
expect_eq 0 "$code" "exit code of the report with printer commands"
expect_eq "school_tables: note: 1 line is longer than 80 columns and was cut at the page's edge" \
  "$(cat "$WORK/stderr")" "the note on the long line"
pdf_check "$WORK/codes.pdf" <<'PY'
want = [["Title bold plain"] + ["line %d" % n for n in range(2, 67)],
        ["line %d" % n for n in range(67, 71)] + ["0123456789" * 8]]
sys.exit(0 if check_pdf(sys.argv[1], want, "printer commands and page overflow") else 1)
PY
pdfinfo "$WORK/codes.pdf" | grep -q 'Page size: *612 x 792 pts' || fail "the default paper is not letter"

# What gives no PDF: a message, exit code 1, and the file named by --output left as it was.
echo "an earlier PDF" >"$WORK/kept.pdf"
: >"$WORK/empty.out"
printf '\x1b@\r\n    \r\n\f' >"$WORK/blank.out"
printf '<fontconfig></fontconfig>\n' >"$WORK/nofonts.conf"
while IFS='|' read -r what env input message; do
  code=0
  (cd "$WORK" && env $env "$st" pdf "$input" --output kept.pdf >"$WORK/stdout" 2>"$WORK/stderr") ||
    code=$?
  expect_eq 1 "$code" "exit code for $what"
  expect_eq "$message" "$(cat "$WORK/stderr")" "message for $what"
  expect_eq "an earlier PDF" "$(cat "$WORK/kept.pdf")" "the output file after $what"
done <<EOF
an empty file|-|empty.out|school_tables: empty.out is empty: it holds no bytes; no PDF written
a report of blanks and codes|-|blank.out|school_tables: blank.out is empty: it holds nothing to print; no PDF written
a missing file|-|none.out|school_tables: cannot open none.out: No such file or directory
a missing font|FONTCONFIG_FILE=$WORK/nofonts.conf|QJ.OUT|school_tables: cannot make a PDF: the font DejaVu Sans Mono is not installed (Debian package fonts-dejavu-core)
EOF
code=0
"$st" pdf --output "$WORK/binary.pdf" <"$st" 2>"$WORK/stderr" || code=$?
expect_eq 1 "$code" "exit code for a binary file"
grep -q '^school_tables: the report on standard input does not look like a report: .* bytes are control bytes that are not text (a binary file?); no PDF written$' \
  "$WORK/stderr" || fail "message for a binary file: $(cat "$WORK/stderr")"
[ -e "$WORK/binary.pdf" ] && fail "a PDF was made of a binary file"

# Arguments it cannot take: exit code 2 and no file.
while IFS='|' read -r args message; do
  # shellcheck disable=SC2086
  run_pdf $args
  expect_eq 2 "$code" "exit code for: $args"
  expect_eq "$message" "$(cat "$WORK/stderr")" "message for: $args"
done <<'EOF'
QJ.OUT --paper b5 --output x.pdf|school_tables: --paper takes letter or a4, not "b5"
QJ.OUT --code-page 932 --output x.pdf|school_tables: code page 932 is not a single-byte code page that iconv knows (437, 850, 852, 866, ...)
QJ.OUT --code-page=abc --output x.pdf|school_tables: --code-page takes a code page number such as 437, 850 or 866, not "abc"
QJ.OUT other.out --output x.pdf|school_tables: pdf takes at most one report: school_tables pdf [FILE] [--output OUT.pdf] [--paper letter|a4] [--code-page N]
QJ.OUT --output|school_tables: --output needs a value
QJ.OUT --colour --output x.pdf|school_tables: unknown option --colour for pdf
EOF
[ -e "$WORK/x.pdf" ] && fail "a PDF was made from arguments that are refused"

# An output that is a school's file (by its name, or through a link of another name) is
# refused and keeps its bytes; the report given as its own output becomes the PDF.
printf 'table bytes' >"$WORK/STUDENT.DB"
ln -s STUDENT.DB "$WORK/soft.pdf"
ln "$WORK/STUDENT.DB" "$WORK/hard.pdf"
for output in STUDENT.DB soft.pdf hard.pdf QJ.OUT; do
  run_pdf QJ.OUT --code-page 866 --output "$output"
  expect_eq 1 "$code" "exit code for the output $output"
  expect_eq "school_tables: cannot write $output: it is one of the school's files; no PDF was written" \
    "$(cat "$WORK/stderr")" "message for the output $output"
done
expect_eq "table bytes" "$(cat "$WORK/STUDENT.DB")" "the table named as the output"
cp "$WORK/QJ.OUT" "$WORK/report.txt"
run_pdf report.txt --code-page 866 --output report.txt
expect_eq 0 "$code" "exit code of a report written over itself"
expect_eq "%PDF" "$(head -c 4 "$WORK/report.txt")" "the report written over itself"

# A PDF never takes the place of one of the school's files (a table, PRINTER.LIB, QJ.OUT, by
# any name or link), nor is made in the folder under such a name, where the programs would take
# it for the table: refused with exit code 1, the file left as it was.
"$st" printer-lib "$WORK" >/dev/null || fail "cannot write PRINTER.LIB"
printf 'a table\r\n' >"$WORK/STUDENT.DB"
ln -s STUDENT.DB "$WORK/student-link"
for target in STUDENT.DB PRINTER.LIB QJ.OUT student-link class.db "$WORK/Grades.Db"; do
  before=$( (cd "$WORK" && md5sum "$(readlink -f "$target")" 2>/dev/null) )
  run_pdf QJ.OUT --code-page 866 --output "$target"
  expect_eq 1 "$code" "exit code for a PDF onto $target"
  expect_eq "school_tables: cannot write $target: it is one of the school's files; no PDF was written" \
    "$(cat "$WORK/stderr")" "message for a PDF onto $target"
  expect_eq "$before" "$( (cd "$WORK" && md5sum "$(readlink -f "$target")" 2>/dev/null) )" \
    "$target after a refused PDF"
done

finish
