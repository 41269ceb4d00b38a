#!/usr/bin/env bash
# completion.sh SCRIPT BUILD_DIR: sources the bash completion and asks it as bash does (the
# words in COMP_WORDS, the one being completed at COMP_CWORD, the function complete names),
# with the programs on the PATH and a demo school: options, report names, commands, values of
# options, table names of the school's folder (the current one or the one -C names) and its
# class IDs, quoted where the shell needs it. What it offers the programs take: every family
# for printer-settings --family, every report name for --report.
set -u
script=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

export PATH="$build/tools:$build/dbreports:$build/attreports:$PATH"
# shellcheck source=/dev/null
source "$script"
school_tables demo "$work/school" --students 30 --classes 4 >/dev/null || exit 1
mkdir "$work/other"
printf 'Class ID,Subject\r\nALG 1,Algebra\r\n"Q""1",Quotes\r\nART,Art\r\n' >"$work/class.csv"
school_tables -C "$work/other" import Class ../class.csv >/dev/null || exit 1
mapfile -t ids < <(school_tables -C "$work/school" export Class | tail -n +2 | tr -d '\r' |
  cut -d, -f1)

# completions WORD...: what the completion offers for the last word, one a line, sorted.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local function
  function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  [ -n "$function" ] || { fail "nothing completes $1"; return; }
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect FOLDER WANT WORD...: in FOLDER, the completions of the words are WANT (words
# separated by blanks, in any order; _ stands for a blank within a word).
expect() {
  local folder=$1 want got
  want=$(tr ' _' '\n ' <<<"$2" | grep -v '^$' | sort)
  shift 2
  got=$(cd "$folder" && completions "$@")
  [ "$got" = "$want" ] || fail "[$*] in ${folder#"$work"}: got '$(echo $got)', expected '$(echo $want)'"
}

ids_with() { printf '%s\n' "${ids[@]}" | grep "^$1" | tr '\n' ' '; }

# The report programs.
expect "$work" "--report" database_reports --re
expect "$work" "teachers classes students roster" database_reports --report ""
expect "$work" "by-student by-class" attendance_reports --report by-
expect "$work" "file stdout printer pdf" database_reports --report teachers --to ""
expect "$work" "--utf-8" attendance_reports --report by-class --to stdout --ut
# (bash splits "--to=p" at the "=")
expect "$work" "pdf printer" database_reports --to = p
expect "$work" "$(ids_with B)" database_reports --folder = school --class = B
expect "$work" "/C /M" database_reports /
expect "$work" "--folder" database_reports --fo
expect "$work/school" "$(ids_with "")" database_reports --report roster --class ""
expect "$work" "$(ids_with A)" attendance_reports -C school --report by-class --class A
expect "$work" "$(ids_with B)" database_reports --folder=school --class-prefix B
expect "$work" "$(ids_with B)" database_reports --folder school --class=B
expect "$work" "ALG\\_1 ART" database_reports -C other --class A
expect "$work" "Q\\\"1" database_reports -C other --class Q
expect "$work" "other school" database_reports -C ""
expect "$work/school" "PRINTER.LIB" database_reports --to pdf --output PRI
expect "$work" "PRINTER.LIB" database_reports -C school --to pdf --output P

# school_tables.
expect "$work" "demo import export info check sqlite pdf attendance-picture printer-settings printer-lib" school_tables ""
expect "$work" "printer-settings printer-lib" school_tables -C school pr
expect "$work/school" "Student" school_tables export St
expect "$work" "Student School" school_tables -C school info s
expect "$work" "Student School" school_tables sqlite out.sqlite Attend --folder school S
expect "$work" "Class" school_tables -C other export ""
expect "$work" "--replace --code-page --folder --help" school_tables -C school sqlite out.sqlite --
expect "$work" "letter a4" school_tables pdf --paper ""
expect "$work" "1 2 3" school_tables printer-settings --port ""
expect "$work" "DJ DIABLO DATAP Diablo\\_daisywheels DataProducts" school_tables printer-settings --family d
expect "$work" "HP\\_LaserJet\\_Plus HP\\_LaserJet\\_II HP\\_DeskJet" school_tables printer-settings --family hp
expect "$work" "--families --family" school_tables printer-settings --fam
expect "$work" "--codes" school_tables -C school printer-settings --family 2 --co
expect "$work" "other school" school_tables demo ""
expect "$work" "PRINTER.LIB" school_tables -C school import Student PRINTER.
expect "$work" "other school" school_tables --folder ""

# What is offered is taken.
while IFS= read -r family; do
  eval "family=$family"  # as the shell reads the quoted word
  school_tables -C "$work/school" printer-settings --family "$family" >/dev/null 2>&1 ||
    fail "printer-settings refuses the family $family that the completion offers"
done < <(completions school_tables printer-settings --family "")
[ "$(completions school_tables printer-settings --family "" | wc -l)" = 54 ] ||
  fail "not 18 families by number, entry and name"
for program in database_reports attendance_reports; do
  while IFS= read -r report; do
    "$program" -C "$work/school" --report "$report" --class-prefix "" --to stdout \
      </dev/null >/dev/null 2>"$work/err"
    grep -q "unknown report" "$work/err" && fail "$program refuses the report $report"
  done < <(completions "$program" --report "")
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "completion: ok"
