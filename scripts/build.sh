#!/usr/bin/env bash
# Configures and builds tovalix in Release into ${BUILD_DIR:-build} with all cores.
# Extra arguments are passed to cmake's configure step.  Compilations go through
# ccache when it is installed (CMakeLists.txt sets it as the compiler launcher);
# paths are hashed relative to the checkout, so clones and worktrees share hits.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
