#!/usr/bin/env bash
# Installs what is missing, builds main.so and the host shell qvhost (no tests, no
# benchmarks) in a build directory of their own, ${HOST_BUILD_DIR:-build-host},
# so the tree the test command uses is left alone, and starts qvhost.
# Arguments go to qvhost, e.g.:  bash scripts/run-host.sh -e "syms x; diff(sin(x)^2, x)"
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
HOST_BUILD_DIR=${HOST_BUILD_DIR:-build-host}
BUILD_DIR=$HOST_BUILD_DIR bash scripts/build.sh -DTOVALIX_BUILD_TESTS=OFF -DTOVALIX_BUILD_BENCH=OFF >&2
exec "$HOST_BUILD_DIR/qve/qvhost" "$@"
