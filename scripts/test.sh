#!/usr/bin/env bash
# Sets up, builds, starts a throwaway PostgreSQL, runs every test on both
# engines through ctest, stops the server, and prints the times.
set -euo pipefail
cd "$(dirname "$0")/.."
t0=$(date +%s)
bash scripts/setup.sh
t1=$(date +%s)

eval "$(bash scripts/pg.sh start)"
trap 'bash scripts/pg.sh stop' EXIT

export QT_QPA_PLATFORM=offscreen
BUILD_DIR="${ZIVO_BUILD_DIR:-build}"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" "$@" || status=$?
t2=$(date +%s)
echo "Build: $((t1 - t0)) s, tests: $((t2 - t1)) s"
exit $status
