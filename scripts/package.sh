#!/usr/bin/env bash
# Builds the Debian package from the programs alone (no test framework needed: the build
# runs as if GoogleTest were missing) into build-package/, checks what it declares and
# holds, and runs lintian on it: any error or warning fails the script.
# With --try-install (as root, on a machine where installing is fine) it also installs the
# package with dpkg, runs the installed programs and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build-package}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DSR_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
rm -f "$BUILD_DIR"/*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD_DIR"/*.deb)
echo "package: $deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for needed in libncursesw6 libsqlite3-0 fonts-dejavu-core; do
  case "$depends" in *"$needed"*) ;; *) echo "the package does not depend on $needed" >&2; exit 1 ;; esac
done
contents=$(dpkg-deb -c "$deb")
for path in usr/bin/database_reports usr/bin/attendance_reports usr/bin/school_tables \
  usr/share/man/man1/database_reports.1.gz usr/share/man/man1/attendance_reports.1.gz \
  usr/share/man/man1/school_tables.1.gz usr/share/man/man1/school_tables-pdf.1.gz \
  usr/share/doc/school-reports/copyright usr/share/doc/school-reports/changelog.Debian.gz \
  usr/share/school_reports/PRINTER.LIB usr/lib/*/school_reports/school_reports_pdf.so \
  usr/share/bash-completion/completions/school_tables \
  usr/share/bash-completion/completions/database_reports \
  usr/share/bash-completion/completions/attendance_reports; do
  # (a link is listed as "PATH -> TARGET")
  grep -q "\./${path//\*/[^/]*}\( -> .*\)\?\$" <<<"$contents" || { echo "the package lacks $path" >&2; exit 1; }
done
# The manual page names the library copy where the package puts it.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
gzip -dc "$unpacked/usr/share/man/man1/school_tables.1.gz" |
  grep -qF /usr/share/school_reports/PRINTER.LIB ||
  { echo "school_tables(1) does not name /usr/share/school_reports/PRINTER.LIB" >&2; exit 1; }

# The description names every command of school_tables a school would look for.
description=$(dpkg-deb -f "$deb" Description)
for word in sqlite check attendance-picture; do
  grep -qw -- "$word" <<<"$description" || { echo "the description does not name $word" >&2; exit 1; }
done

# lintian: no error and no warning (an override in the package says why where a tag does not
# apply), and none of its informational tags of hardening or of an unneeded .comment section.
# It warns when run as root, which is how CI runs it; that line is no finding.
findings=$(lintian -I --fail-on none "$deb" 2>&1 | grep -v '^running with root privileges' || true)
if [ -n "$findings" ]; then echo "$findings"; fi
if grep -q '^[EW]: ' <<<"$findings"; then
  echo "lintian finds errors or warnings in the package" >&2
  exit 1
fi
if grep -qE '^I: .*(hardening-no-|binary-has-unneeded-section)' <<<"$findings"; then
  echo "lintian finds the programs built without hardening or with a .comment section" >&2
  exit 1
fi
echo "lintian: no errors, no warnings, hardened"

if [ "${1:-}" = "--try-install" ]; then
  name=$(dpkg-deb -f "$deb" Package)
  dpkg -i "$deb" >/dev/null
  for program in database_reports attendance_reports school_tables; do
    "/usr/bin/$program" --version
  done
  man -w school_tables >/dev/null
  mandb -q 2>/dev/null || true
  whatis school_tables-pdf >/dev/null || { echo "whatis does not find school_tables-pdf" >&2; exit 1; }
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
