#!/usr/bin/env bash
# What a run was given and quotes in its message (an option's value, a setting, a file name)
# shows its control characters escaped: a line feed in --class cannot add a second, forged line
# to standard error, nor an escape sequence reach the terminal.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school"
db=dbreports/database_reports
forged=$'\ndatabase_reports: forged'

# Each run: the setting of its environment (NAME=VALUE, may be empty), its exit code, the one
# line it must write, what it runs. $'...' texts are read as bash reads them.
while IFS='|' read -r setting code line command; do
  eval "setting=$setting line=$line"
  eval "set -- $command"
  unattended ${setting:+"$setting"} "$school" "$@"
  expect_ran "$code" "$line" "$command"
done <<'CASES'
''|2|'database_reports: no class has the ID "X\ndatabase_reports: forged"'|$db --report roster --class "X$forged"
''|2|'database_reports: no class ID begins with "Z\x1B[2J"'|$db --report roster --class-prefix $'z\e[2J'
''|2|'database_reports: unknown report a\nb: the reports are teachers, classes, students or roster (database_reports --help lists the options)'|$db --report $'a\nb'
''|2|'database_reports: --to a\r\tb: not file, stdout, printer or pdf (database_reports --help lists the options)'|$db --report teachers --to $'a\r\tb'
''|101|'database_reports: cannot write no\ndir/t.pdf: No such file or directory'|$db --report teachers --to pdf --output $'no\ndir/t.pdf'
$'SCHOOL_CODE_PAGE=8\n66'|1|'database_reports: SCHOOL_CODE_PAGE=8\n66 is not a code page this program supports (437, 850, 852, 855, 857, 858, 860, 861, 863, 865, 866)'|$db --report teachers
$'PRINT_COMMAND_TIMEOUT=1\n'|2|'database_reports: PRINT_COMMAND_TIMEOUT=1\n is not a time for a print command: it takes seconds from 0.001 to 86400'|$db --report teachers --to printer
''|2|'attendance_reports: no class has the ID "\x01\x7F"'|attreports/attendance_reports --report by-class --class $'\x01\x7f'
''|2|'school_tables: --paper takes letter or a4, not "a\n4"'|tools/school_tables pdf --paper $'a\n4'
''|1|'school_tables: cannot open no\nsuch.out: No such file or directory'|tools/school_tables pdf $'no\nsuch.out' --output x.pdf
''|2|'school_tables: unknown command "x\ny" (school_tables --help lists the commands)'|tools/school_tables $'x\ny'
CASES
finish
