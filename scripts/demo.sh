#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo school in demo/ and starts
# database_reports there. Extra arguments go to the program ("/M" for monochrome).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
rm -rf demo
build/tools/school_tables demo demo
cd demo
exec ../build/dbreports/database_reports "$@"
