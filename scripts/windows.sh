#!/usr/bin/env bash
# The cross build for 64-bit Windows: installs what it needs (setup.sh --windows), configures
# build-windows/ (or $BUILD_DIR) with the MinGW-w64 toolchain file, builds, and runs the unit
# tests under Wine, each test program once, then the checks of tests/windows/: the programs
# under Wine against the Linux ones (built beside, in build-windows/linux/, or those of the
# build folder LINUX_BUILD names). Wine keeps its own throwaway prefix in the build folder, so
# that nothing of the user's Wine set-up is used or changed.
#
# With --package it then makes the zip a school office unpacks on Windows:
# build-windows/school-reports-VERSION-windows-x86_64.zip with the three programs, PRINTER.LIB,
# the README, the manual pages as text and the licence (a build without the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
package=""
cmake_args=()
for arg in "$@"; do
  case "$arg" in
    --package) package=yes ;;
    *) cmake_args+=("$arg") ;;
  esac
done
bash scripts/setup.sh --windows
BUILD_DIR=${BUILD_DIR:-build-windows}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DSR_WERROR=ON -DBUILD_TESTING=ON \
  ${cmake_args[@]+"${cmake_args[@]}"} >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"

export WINEDEBUG=-all
export WINEPREFIX="$PWD/$BUILD_DIR/wine-prefix"
# No display: Wine's dialogs (the prefix's first set-up offers Mono and Gecko) stay away.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [ ! -d "$WINEPREFIX" ]; then
  echo "Setting up the Wine prefix in $WINEPREFIX"
  wineboot --init >/dev/null 2>&1 || true
fi
status=0
# A program that fails is run once more: Wine under load fails a process's start now and then.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"${JOBS:-$(nproc)}" --repeat until-pass:2 ||
  status=$?

# The programs under Wine against the Linux ones, built beside (without the tests) for it.
if [ "$status" -eq 0 ]; then
  # LINUX_BUILD names a Linux build folder of this checkout to compare with (CI's test build),
  # which is brought up to date rather than made again.
  linux=${LINUX_BUILD:-$BUILD_DIR/linux}
  if [ ! -f "$linux/CMakeCache.txt" ]; then
    cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  fi
  cmake --build "$linux" -j"${JOBS:-$(nproc)}" --target database_reports attendance_reports \
    school_tables
  for check in tests/windows/same_reports.sh tests/windows/menu_under_wine.sh; do
    echo "== $check"
    bash "$check" "$linux" "$BUILD_DIR" || status=$?
  done
fi
if [ "$status" -eq 0 ] && [ -n "$package" ]; then
  bash scripts/windows_package.sh "$BUILD_DIR" || status=$?
fi
wineserver -k 2>/dev/null || true
exit "$status"
