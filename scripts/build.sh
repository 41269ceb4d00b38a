#!/usr/bin/env bash
# Configures and builds the project with its tests into build/ (or the folder given as
# $BUILD_DIR). The tests are always configured on, whatever an earlier configure of the same
# folder left in its cache; an install build belongs in a folder of its own (README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DSR_WERROR=ON -DBUILD_TESTING=ON -UCMAKE_DISABLE_FIND_PACKAGE_GTest "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}"
