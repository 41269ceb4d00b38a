#!/usr/bin/env bash
# install_tree.sh BUILD_DIR VERSION: installs the build into a temporary prefix and checks
# what a user of the installed programs gets: the three programs in bin/ answering --help
# and --version, a manual page for each that man reads without a warning, the printer
# library in share/, and school_tables printer-lib working from an unrelated folder.
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d "$build/install_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install_tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in database_reports attendance_reports school_tables; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  out=$("$prefix/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version says \"$out\""
  # The whole text first: grep -q stops reading at its match, which would end the program
  # with SIGPIPE and fail the pipe.
  help=$("$prefix/bin/$program" --help) || fail "$program --help failed"
  grep -q "usage: $program" <<<"$help" || fail "$program --help"
  code=0
  "$prefix/bin/$program" --no-such-option >/dev/null 2>"$work/err" || code=$?
  [ "$code" = 2 ] || fail "$program --no-such-option exits with $code, not 2"
  grep -q "^$program: .*--no-such-option" "$work/err" || fail "$program names no unknown option"
done
# Every manual page, compressed as Debian installs them: the sections a reader looks for, no
# warning from man, and a NAME line that whatis can read.
for page in database_reports attendance_reports school_tables school_tables-pdf; do
  page="$prefix/share/man/man1/$page.1.gz"
  [ -f "$page" ] || fail "no manual page $page"
  text=$(gzip -dc "$page")
  grep -q "$version" <<<"$text" || fail "$page does not carry version $version"
  for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" EXAMPLES; do
    grep -q "^\.SH \"\?$section\"\?\$" <<<"$text" || fail "$page has no $section section"
  done
  if command -v man >/dev/null; then
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns on $page: $warnings"
  fi
  if command -v lexgrog >/dev/null; then
    lexgrog "$page" >/dev/null || fail "whatis cannot read the NAME of $page"
  fi
done
for program in database_reports attendance_reports school_tables; do
  page="$prefix/share/man/man1/$program.1.gz"
  for section in FILES ENVIRONMENT; do
    gzip -dc "$page" | grep -q "^\.SH \"\?$section\"\?\$" || fail "$page has no $section section"
  done
done
# The library copy the manual page names is where an install into the configured prefix (as
# the package's) puts it.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
gzip -dc "$prefix/share/man/man1/school_tables.1.gz" |
  grep -qF "$configured/share/school_reports/PRINTER.LIB" ||
  fail "school_tables(1) does not name $configured/share/school_reports/PRINTER.LIB"
[ -s "$prefix/share/doc/school-reports/copyright" ] || fail "no share/doc/school-reports/copyright"
# The Debian changelog and the lintian overrides are the package's alone.
[ ! -e "$prefix/share/doc/school-reports/changelog.Debian.gz" ] ||
  fail "a plain install puts the package's changelog.Debian.gz under the prefix"
[ ! -e "$prefix/share/lintian" ] || fail "a plain install puts share/lintian under the prefix"
# Everything installed, links too, is in the manifest, so that the manifest removes it all.
manifest="$build/install_manifest.txt"
while IFS= read -r path; do
  grep -qxF "$path" "$manifest" || fail "install_manifest.txt lacks $path"
done < <(find "$prefix" -type f -o -type l)
# Each command of school_tables --help has an entry of its own in the manual page: a line of
# the SYNOPSIS and a paragraph of COMMANDS that begin with it (not run on from the one before).
page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/school_tables.1.gz" 2>/dev/null | col -bx)
synopsis=$(sed -n '/^SYNOPSIS$/,/^[A-Z]/p' <<<"$page")
commands=$(sed -n '/^COMMANDS$/,/^[A-Z]/p' <<<"$page")
help=$("$prefix/bin/school_tables" --help)
listed=0
while IFS= read -r command; do
  listed=$((listed + 1))
  grep -qE "^ {7}school_tables +$command( |\$)" <<<"$synopsis" ||
    fail "school_tables(1) has no SYNOPSIS line of its own for $command"
  grep -qE "^ {7}$command( |\$)" <<<"$commands" ||
    fail "school_tables(1) has no COMMANDS entry of its own for $command"
done < <(sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\?$/\1/p' <<<"$help")
[ "$listed" -ge 10 ] || fail "school_tables --help lists only $listed commands"
for variable in LPT1 NO_COLOR TERM; do
  gzip -dc "$prefix/share/man/man1/database_reports.1.gz" | grep -q "$variable" || fail "no $variable"
done

# The bash completion, under each program's name, and working from the installed tree.
completions="$prefix/share/bash-completion/completions"
for program in database_reports attendance_reports school_tables; do
  [ -f "$completions/$program" ] || fail "no bash completion $completions/$program"
done
got=$(PATH="$prefix/bin:$PATH" bash -c 'source "$1"; COMP_WORDS=(school_tables sq); COMP_CWORD=1
  _sr_school_tables school_tables sq school_tables; echo "${COMPREPLY[*]}"' _ \
  "$completions/database_reports")
[ "$got" = sqlite ] || fail "the installed completion offers '$got' for school_tables sq"

library="$prefix/share/school_reports/PRINTER.LIB"
[ -s "$library" ] || fail "no $library"

# printer-lib from a folder far from the build: the same library as the installed one, and
# a second run keeps it unless told to replace it.
mkdir "$work/school"
(cd "$work/school" && "$prefix/bin/school_tables" printer-lib >/dev/null) ||
  fail "printer-lib failed in an unrelated folder"
cmp -s "$work/school/PRINTER.LIB" "$library" || fail "printer-lib wrote another library"
if (cd "$work/school" && "$prefix/bin/school_tables" printer-lib 2>/dev/null); then
  fail "printer-lib overwrote an existing PRINTER.LIB"
fi
(cd "$work/school" && "$prefix/bin/school_tables" printer-lib --replace >/dev/null) ||
  fail "printer-lib --replace failed"

# A report as PDF from the installed programs: the PDF writer module is found beside them.
"$prefix/bin/school_tables" demo "$work/demo" --students 30 --classes 3 >/dev/null ||
  fail "demo school"
(cd "$work/demo" && "$prefix/bin/database_reports" --report teachers --to pdf \
  --output "$work/teachers.pdf" </dev/null) || fail "the installed program wrote no PDF"
[ "$(head -c 5 "$work/teachers.pdf")" = "%PDF-" ] || fail "teachers.pdf is not a PDF"
# The school as an SQLite database from the installed program.
"$prefix/bin/school_tables" -C "$work/demo" sqlite "$work/demo.sqlite" >/dev/null ||
  fail "the installed school_tables wrote no SQLite database"
[ "$(head -c 15 "$work/demo.sqlite")" = "SQLite format 3" ] || fail "demo.sqlite is no SQLite file"
echo "install_tree: ok"
