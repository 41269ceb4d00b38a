#!/usr/bin/env bash
# The programs given load no shared library but the C library and its loader: the C++ run
# time is linked into them, ncursesw is loaded only when the screen starts, and nothing calls
# the maths library (a report run is a short process; each library loaded is a share of it).
set -euo pipefail
status=0
for program in "$@"; do
  while read -r library; do
    case "$library" in
      libc.so.*|ld-linux*.so.*) ;;
      *) echo "$(basename "$program") loads $library at start"; status=1 ;;
    esac
  done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
exit $status
