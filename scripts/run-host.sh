#!/usr/bin/env bash
# Installs what is missing, builds, and starts the host shell qvhost with main.so.
# Arguments go to qvhost, e.g.:  bash scripts/run-host.sh -e "syms x; diff(sin(x)^2, x)"
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build} bash scripts/build.sh -DTOVALIX_BUILD_BENCH=OFF
exec "${BUILD_DIR:-build}/qve/qvhost" "$@"
