#!/usr/bin/env bash
# Sets up, builds (optimised), starts the throwaway PostgreSQL and runs every
# benchmark under bench/ on both engines. Extra arguments go to each benchmark
# (for example --benchmark_repetitions=5).
set -euo pipefail
cd "$(dirname "$0")/.."
export ZIVO_BUILD_DIR="${ZIVO_BUILD_DIR:-build-bench}"
export ZIVO_BUILD_TYPE=Release
bash scripts/setup.sh
# A server of its own, so a test server in use elsewhere is left running.
export ZIVO_PG_ROOT="${ZIVO_PG_ROOT:-/tmp/zivo-pg-bench}"
export ZIVO_PG_PORT="${ZIVO_PG_PORT:-55434}"
eval "$(bash scripts/pg.sh start)"
trap 'bash scripts/pg.sh stop' EXIT
export QT_QPA_PLATFORM=offscreen
for b in "$ZIVO_BUILD_DIR"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  for engine in sqlite pg; do
    echo "== $(basename "$b") on $engine"
    ZIVO_TEST_ENGINE=$engine "$b" "$@"
  done
done
