#!/usr/bin/env bash
# Builds the Debian package from the programs alone (no test framework needed: the build
# runs as if GoogleTest were missing) into build-package/, and checks what it declares.
# With --try-install (as root, on a machine where installing is fine) it also installs the
# package with dpkg, runs the installed programs and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-package}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DSR_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD_DIR"/*.deb)
echo "package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
case "$depends" in *libncursesw6*) ;; *) echo "the package does not declare ncursesw" >&2; exit 1 ;; esac
case "$depends" in *libsqlite3-0*) ;; *) echo "the package does not declare libsqlite3-0" >&2; exit 1 ;; esac
contents=$(dpkg-deb -c "$deb")
for path in usr/bin/database_reports usr/bin/attendance_reports usr/bin/school_tables \
  usr/share/man/man1/database_reports.1 usr/share/man/man1/attendance_reports.1 \
  usr/share/man/man1/school_tables.1 usr/share/man/man1/school_tables-pdf.1 \
  usr/share/school_reports/PRINTER.LIB usr/lib/*/school_reports/school_reports_pdf.so \
  usr/share/bash-completion/completions/school_tables \
  usr/share/bash-completion/completions/database_reports \
  usr/share/bash-completion/completions/attendance_reports; do
  # (a link is listed as "PATH -> TARGET")
  grep -q "\./${path//\*/[^/]*}\( -> .*\)\?\$" <<<"$contents" || { echo "the package lacks $path" >&2; exit 1; }
done

if [ "${1:-}" = "--try-install" ]; then
  name=$(dpkg-deb -f "$deb" Package)
  dpkg -i "$deb" >/dev/null
  for program in database_reports attendance_reports school_tables; do
    "/usr/bin/$program" --version
  done
  man -w school_tables >/dev/null
  # A report as PDF through the installed PDF writer module.
  school=$(mktemp -d)
  /usr/bin/school_tables demo "$school" --students 20 --classes 2 >/dev/null
  (cd "$school" && /usr/bin/database_reports --report teachers --to pdf --output t.pdf </dev/null)
  [ "$(head -c 5 "$school/t.pdf")" = "%PDF-" ] || { echo "the installed program made no PDF" >&2; exit 1; }
  rm -rf "$school"
  dpkg -r "$name" >/dev/null
  for program in database_reports attendance_reports school_tables; do
    [ ! -e "/usr/bin/$program" ] || { echo "dpkg -r left /usr/bin/$program" >&2; exit 1; }
  done
  [ ! -e /usr/share/school_reports ] || { echo "dpkg -r left /usr/share/school_reports" >&2; exit 1; }
  ! ls -d /usr/lib/*/school_reports >/dev/null 2>&1 || { echo "dpkg -r left the PDF module" >&2; exit 1; }
  echo "installed and removed cleanly"
fi
