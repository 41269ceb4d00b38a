#!/usr/bin/env bash
# The zip of the Windows programs (scripts/windows.sh --package runs it on its build folder):
# a release build without the tests, beside the test build, and its files put together with
# the README, the manual pages as text and the licence. Every text file has Windows line ends.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build-windows}
release="$BUILD_DIR/release"
cmake -S . -B "$release" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DSR_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$release" -j"${JOBS:-$(nproc)}"

version=$(sed -n 's/^project(school_reports VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="school-reports-$version-windows-x86_64"
stage="$BUILD_DIR/package/$name"
rm -rf "$BUILD_DIR/package"
mkdir -p "$stage/manual"
for program in database_reports attendance_reports school_tables; do
  found=$(find "$release" -name "$program.exe" -print -quit)
  [ -n "$found" ] || { echo "windows_package.sh: $program.exe was not built" >&2; exit 1; }
  cp "$found" "$stage/"
done
cp "$release/PRINTER.LIB" "$stage/"
crlf() { sed 's/$/\r/' "$1" > "$2"; }
crlf README.md "$stage/README.txt"
crlf COPYING "$stage/COPYING.txt"
for page in "$release"/man/*.1; do
  base=$(basename "$page" .1)
  groff -man -Tutf8 -P-cbou "$page" 2>/dev/null > "$stage/manual/$base.txt.lf"
  crlf "$stage/manual/$base.txt.lf" "$stage/manual/$base.txt"
  rm "$stage/manual/$base.txt.lf"
done
zip_file="$BUILD_DIR/$name.zip"
rm -f "$zip_file"
(cd "$BUILD_DIR/package" && zip -q -r -X "../$name.zip" "$name")
echo "Made $zip_file"
zip -sf "$zip_file"
