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
#   dpkg-dev tcl make          SQLite's Debian source (apt-get source) and the making of its
#                              one-file form, which the cross build compiles for Windows
if [ -n "$windows" ]; then
  packages+=(g++-mingw-w64-x86-64 googletest wine wine64 zip dpkg-dev tcl make)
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

# The Windows build's SQLite: Debian's own source of the version the Linux build links, unpacked
# (its patches applied) into /usr/src/sqlite3/source, where the cross build finds it
# (SR_SQLITE_SOURCE). The source lines apt needs for it are added once, beside the package
# lines the machine has, for the same archives.
sqlite_source=/usr/src/sqlite3
sqlite_version() {
  dpkg-query -W -f='${Version}' libsqlite3-dev
}
unpacked_version() {
  [ -f "$sqlite_source/source/debian/changelog" ] || return 0
  dpkg-parsechangelog -l "$sqlite_source/source/debian/changelog" -S Version
}
add_source_lines() {
  local sudo="" lines=/etc/apt/sources.list.d/school-reports-sources
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  shopt -s nullglob
  # One-line lists: each "deb" line again as "deb-src".
  local list="" f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    case "$f" in "$lines.list") continue ;; esac
    [ -f "$f" ] && list+=$(sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f")$'\n'
  done
  if [ -n "${list//[$'\n']/}" ]; then printf '%s' "$list" | $sudo tee "$lines.list" >/dev/null; fi
  # deb822 files: each stanza of type deb again, of type deb-src.
  local stanzas=""
  for f in /etc/apt/sources.list.d/*.sources; do
    case "$f" in "$lines.sources") continue ;; esac
    stanzas+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
        sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f")
    stanzas+=$'\n\n'
  done
  shopt -u nullglob
  if [ -n "${stanzas//[$'\n']/}" ]; then
    printf '%s' "$stanzas" | $sudo tee "$lines.sources" >/dev/null
  fi
  $sudo apt-get update -q
}
if [ -n "$windows" ]; then
  wanted=$(sqlite_version)
  if [ "$(unpacked_version)" != "$wanted" ]; then
    if ! apt-cache showsrc sqlite3 2>/dev/null | grep -qxF "Version: $wanted"; then
      add_source_lines || echo "setup.sh: the package lists of the source lines were not read" >&2
    fi
    echo "Fetching the source of sqlite3 $wanted into $sqlite_source"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo rm -rf "$sqlite_source"
    $sudo mkdir -p "$sqlite_source"
    # apt checks the files against the archive's signed index; dpkg-source checks them against
    # the .dsc (and says it has no key for the uploader's own signature of it). Without it the
    # Windows build is made all the same, with school_tables sqlite saying it has no SQLite.
    if ! (cd "$sqlite_source" && $sudo apt-get source -q --download-only "sqlite3=$wanted" &&
      $sudo dpkg-source -x sqlite3_*.dsc source >/dev/null); then
      echo "setup.sh: the source of sqlite3 $wanted could not be fetched: the Windows build" \
        "will have no school_tables sqlite" >&2
      $sudo rm -rf "$sqlite_source/source"
    fi
  fi
fi
