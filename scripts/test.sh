#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. A test that cannot run here (the
# sample tables beside the checkout are absent, or the run is the super-user's) is skipped;
# the list at the end names each one with what it lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
BUILD_DIR=${BUILD_DIR:-build}
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"${JOBS:-$(nproc)}" || status=$?
log="$BUILD_DIR/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $3 }
    skipped { print "skipped " name ": " $0; skipped = 0 }
    /: Skipped$/ { skipped = 1 }
  ' "$log"
fi
exit "$status"
