#!/usr/bin/env bash
# Installs the Debian packages the build and the tests use, skipping those already there.
# Works as root on a fresh machine with no terminal; uses sudo when not root. On a machine
# without apt-get it names the packages and stops. With --windows it also installs what the
# cross build for Windows and its tests under Wine use (scripts/windows.sh asks for it; the
# Linux build does not need them).
set -euo pipefail

windows=""
for arg in "$@"; do
  case "$arg" in
    --windows) windows=yes ;;
    *)
      echo "setup.sh: unknown option $arg (only --windows)" >&2
      exit 2
      ;;
  esac
done

# What each package is for:
#   cmake ninja-build g++      the build
#   libncurses-dev             the terminal backend of the text-window kit (ncursesw)
#   libgtest-dev               the unit tests
#   tmux python3               the end-to-end tests (the programs in tmux, expected reports)
#   man-db                     the check of the installed manual pages
#   clang libclang-rt-N-dev    the sanitizer and fuzz builds (N: the installed clang's major)
#   libcairo2-dev libfontconfig-dev fonts-dejavu-core
#                              reports as PDF (cairo, the font found through fontconfig)
#   poppler-utils              the PDF tests read the pages back
#   sqlite3                    the benchmarks that compare the reports and school_tables
#                              sqlite with sqlite3
#   libsqlite3-dev             school_tables sqlite (the school as an SQLite database)
#   lintian                    the check of the Debian package
packages=(
  cmake
  ninja-build
  g++
  libncurses-dev
  libgtest-dev
  tmux
  python3
  man-db
  clang
  libcairo2-dev
  libfontconfig-dev
  fonts-dejavu-core
  poppler-utils
  sqlite3
  libsqlite3-dev
  lintian
)
# The Windows build (--windows):
#   g++-mingw-w64-x86-64       the cross compiler (its posix threads variant) and libraries
#   googletest                 GoogleTest's sources, built for Windows within the cross build
#   wine wine64                runs the Windows test programs here
#   zip                        the Windows programs' package (windows.sh --package)
if [ -n "$windows" ]; then
  packages+=(g++-mingw-w64-x86-64 googletest wine wine64 zip)
fi

# The major version of the installed clang ("14" for "Debian clang version 14.0.6").
clang_major() {
  command -v clang >/dev/null || return 0
  clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "setup.sh: this machine has no apt-get; install these (Debian names) with its own" >&2
  echo "package manager, then run the build again:" >&2
  echo "  ${packages[*]} libclang-rt-dev (matching the clang version)" >&2
  exit 1
fi

updated=""
install_packages() {
  echo "Installing: $*"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "$updated" ]; then
    $sudo apt-get update -q
    updated=yes
  fi
  $sudo apt-get install -y -q --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then install_packages "${missing[@]}"; fi

# Once clang is there, the run-time package of its own version.
major=$(clang_major)
if [ -n "$major" ] && ! installed "libclang-rt-$major-dev"; then
  install_packages "libclang-rt-$major-dev"
fi
