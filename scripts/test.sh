#!/usr/bin/env bash
# Installs what is missing, builds the library and its tests (warnings are errors)
# and runs the test suite; the benchmarks are built with -DTOVALIX_BUILD_BENCH=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export BUILD_DIR=${BUILD_DIR:-build}
bash scripts/build.sh -DTOVALIX_WERROR=ON -DTOVALIX_BUILD_BENCH=OFF
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 600
