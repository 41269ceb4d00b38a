#!/usr/bin/env bash
# default_generator.sh SOURCE_DIR BUILD_DIR: the README's install build, configured with
# CMake's default generator (Make, not the Ninja of the scripts) in a folder of its own, and
# the targets that generate the installed files other than the compiled ones built there:
# each rule has to make its output's folder itself, which Make does not do for it.
set -euo pipefail
source=$1
build=$2
work=$(mktemp -d "$build/default_generator.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "default_generator: $*" >&2; exit 1; }

unset CMAKE_GENERATOR
cmake -S "$source" -B "$work/build-release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; fail "configure failed"; }
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$work/build-release/CMakeCache.txt")
[ "$generator" = "Unix Makefiles" ] || fail "the default generator here is \"$generator\""
targets=(package_changelog man_database_reports man_attendance_reports man_school_tables
  man_school_tables-pdf)
cmake --build "$work/build-release" --target "${targets[@]}" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; fail "building ${targets[*]} failed"; }
for file in package/changelog.Debian.gz man/database_reports.1.gz man/attendance_reports.1.gz \
  man/school_tables.1.gz man/school_tables-pdf.1.gz; do
  gzip -t "$work/build-release/$file" || fail "$file is not written"
done
echo "default_generator: ok"
