#!/usr/bin/env bash
# The sanitizer job: builds with AddressSanitizer and UndefinedBehaviorSanitizer
# in its own build directory, runs the whole test suite there (each case in a
# process of its own, as ctest does, then each test executable whole, once, in
# one process, so that what one case leaves behind in the process's state
# meets the cases after it), then builds the
# fuzz targets with clang and runs each for a fixed number of inputs from its
# seed corpus (fuzz/corpus/<target>/). Slow (a full instrumented build); not
# part of the regular test run.
#
#   bash scripts/sanitize.sh            # jobs = number of processors
#   JOBS=3 bash scripts/sanitize.sh
#   FUZZ_RUNS=20000 bash scripts/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
FUZZ_RUNS=${FUZZ_RUNS:-5000}
SAN_DIR=${SAN_DIR:-build-sanitize}
FUZZ_DIR=${FUZZ_DIR:-build-fuzz}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Third-party start-up allocations (OpenBLAS, Open MPI) are no leaks of ours.
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# A stage's heading, with the seconds the job has run when it starts.
stage() { echo "== [${SECONDS} s] $*"; }

stage "sanitizer build ($SAN_DIR)"
cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVALIX_SANITIZE=ON \
      -DTOVALIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$SAN_DIR" -j "$JOBS"
stage "test suite under the sanitizers"
(cd "$SAN_DIR" && ctest --output-on-failure -j "$JOBS" --timeout 1800)
stage "each test executable whole, in one process"
SAN_ABS=$(cd "$SAN_DIR" && pwd)
status=0
while IFS= read -r exe; do
  name=$(basename "$exe")
  echo "-- $name"
  # In its own folder, as ctest runs its cases.
  if ! (cd "$(dirname "$exe")" && timeout 7200 "$exe" --gtest_brief=1 >"$SAN_ABS/$name.whole.log" 2>&1); then
    echo "FAILED: $name run whole (see $SAN_ABS/$name.whole.log)" >&2
    tail -40 "$SAN_ABS/$name.whole.log" >&2
    status=1
  fi
done < <(find "$SAN_ABS/tests" -type f -executable -name '*_test' | sort)

if ! command -v clang++ >/dev/null; then
  echo "clang++ is not installed: the fuzz targets are skipped (apt-get install clang)" >&2
  exit 1
fi
stage "fuzz targets ($FUZZ_DIR)"
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTOVALIX_FUZZ=ON -DTOVALIX_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
      -DTOVALIX_BUILD_TESTS=OFF -DTOVALIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$FUZZ_DIR" -j "$JOBS"
for target in "$FUZZ_DIR"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  name=${name#fuzz_}
  seeds="fuzz/corpus/$name"
  if [ ! -d "$seeds" ]; then
    echo "no seed corpus $seeds for $target" >&2
    status=1
    continue
  fi
  # A scratch copy: the run adds the inputs it finds to its corpus.
  work=$(mktemp -d)
  cp "$seeds"/* "$work"/
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "-- $name: $FUZZ_RUNS inputs"
  if ! "$target" -runs="$FUZZ_RUNS" -seed=1 -max_len=4096 -timeout=30 -rss_limit_mb=4096 \
         -artifact_prefix="$FUZZ_DIR/$name-" "${dict[@]}" "$work" >"$FUZZ_DIR/$name.log" 2>&1; then
    echo "FAILED: $name (see $FUZZ_DIR/$name.log)" >&2
    tail -30 "$FUZZ_DIR/$name.log" >&2
    status=1
  fi
  rm -rf "$work"
done
[ $status -eq 0 ] && stage "sanitizer job clean"
exit $status
