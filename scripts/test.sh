#!/usr/bin/env bash
# Sets up, builds, starts a throwaway PostgreSQL, runs every test on both
# engines through ctest, stops the server, and prints the times.
#
#     bash scripts/test.sh [--sanitize] [CTEST ARGUMENTS]
#
# --sanitize builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# a build folder of its own ($ZIVO_SANITIZE_BUILD_DIR, default
# build-sanitize) and runs the tests there; any report of a sanitizer (use of
# freed memory, overflow, undefined behaviour, a leak not in
# scripts/lsan.supp) fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
SANITIZE=0
if [ "${1:-}" = "--sanitize" ]; then
  SANITIZE=1
  shift
fi
t0=$(date +%s)
if [ $SANITIZE -eq 1 ]; then
  export ZIVO_BUILD_DIR="${ZIVO_SANITIZE_BUILD_DIR:-build-sanitize}"
  export ZIVO_BUILD_TYPE="${ZIVO_BUILD_TYPE:-Debug}"
  # Read by CMake when it first configures the folder.
  export CFLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer"
  export CXXFLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
  export LDFLAGS="-fsanitize=address,undefined"
  if [ -f "$ZIVO_BUILD_DIR/CMakeCache.txt" ] && ! grep -q "fsanitize=address" "$ZIVO_BUILD_DIR/CMakeCache.txt"; then
    echo "$ZIVO_BUILD_DIR was configured without the sanitizers; delete it first." >&2
    exit 2
  fi
fi
bash scripts/setup.sh
t1=$(date +%s)

eval "$(bash scripts/pg.sh start)"
trap 'bash scripts/pg.sh stop' EXIT

export QT_QPA_PLATFORM=offscreen
BUILD_DIR="${ZIVO_BUILD_DIR:-build}"
if [ $SANITIZE -eq 1 ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
fi
# The layer, function-size and process-wide state checks before the tests
# (setup.sh has installed python3): an include against the floors, a function
# over the limits or a new use of the global bill module or the shared
# connection in pos/, reports/ or grid/ fails the run (ctest runs them again
# as "layercheck", "funcsize" and "globalstate").
python3 scripts/layercheck.py
python3 scripts/funcsize.py
python3 scripts/globalstate.py
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@" || status=$?
t2=$(date +%s)
echo "Build: $((t1 - t0)) s, tests: $((t2 - t1)) s"
exit $status
