#!/usr/bin/env bash
# The randomized front-office test in a loop: new seeds, more steps and more
# workstations than CI runs, on both engines, until stopped (Ctrl-C) or a
# number of rounds is done. Prints every seed it runs and stops at the first
# failure with the line that replays it and the log of the workstations.
#
#     bash scripts/random-front.sh [ROUNDS]
#
# Environment (all optional):
#   ZIVO_RANDOM_SEED     the first seed (default: from the clock); each round adds 1000
#   ZIVO_RANDOM_STEPS    steps per workstation (default 400)
#   ZIVO_RANDOM_WORKERS  workstations (default 3)
#   ZIVO_RANDOM_ENGINES  "sqlite pg" (default), or one of them
#   ZIVO_RANDOM_MODES    "restaurant", "hotel" or both (default)
#   ZIVO_RANDOM_SKIP     operations left out ("tick,refund"), to look past a known fault
#   ZIVO_RANDOM_KEEP_GOING=1  log a failure and go on with the next round
#   ZIVO_BUILD_DIR       the build folder (default build)
# A PostgreSQL server is started through scripts/pg.sh when none is running,
# and stopped again at the end only when this script started it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-0}
BUILD_DIR=${ZIVO_BUILD_DIR:-build}
STEPS=${ZIVO_RANDOM_STEPS:-400}
WORKERS=${ZIVO_RANDOM_WORKERS:-3}
ENGINES=${ZIVO_RANDOM_ENGINES:-sqlite pg}
SEED=${ZIVO_RANDOM_SEED:-$(( $(date +%s) % 1000000000 ))}
LOGDIR=${ZIVO_RANDOM_LOGS:-$BUILD_DIR/random-front}

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" -j"${ZIVO_BUILD_JOBS:-3}" --target tst_frontrandom
# The rounds run a copy of the program as built now: a build of the folder
# meanwhile (while working on the code) neither stops nor changes the run.
TEST=$(mktemp "${TMPDIR:-/tmp}/tst_frontrandom.XXXXXX")
cp "$BUILD_DIR/tests/pos/tst_frontrandom" "$TEST" && chmod u+x "$TEST"

STARTED_PG=0
if [[ " $ENGINES " == *" pg "* ]]; then
  if [ -z "${ZIVO_PG_HOST:-}" ]; then
    PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
    if ! "$PGBIN/pg_isready" -h "${ZIVO_PG_ROOT:-/tmp/zivo-pg}" -p "${ZIVO_PG_PORT:-55432}" >/dev/null 2>&1; then
      STARTED_PG=1
    fi
    eval "$(bash scripts/pg.sh start)"
  fi
fi
finish() {
  rm -f "$TEST"
  if [ $STARTED_PG -eq 1 ]; then bash scripts/pg.sh stop; fi
}
trap finish EXIT

export QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8
export ZIVO_RANDOM_STEPS=$STEPS ZIVO_RANDOM_WORKERS=$WORKERS
[ -n "${ZIVO_RANDOM_MODES:-}" ] && export ZIVO_RANDOM_MODES
mkdir -p "$LOGDIR"
round=0
failures=0
while [ "$ROUNDS" -eq 0 ] || [ $round -lt "$ROUNDS" ]; do
  round=$((round + 1))
  for engine in $ENGINES; do
    log="$LOGDIR/seed-$SEED-$engine.log"
    t0=$(date +%s)
    if ZIVO_TEST_ENGINE=$engine ZIVO_RANDOM_SEED=$SEED "$TEST" >"$log" 2>&1; then
      echo "round $round seed $SEED $engine: pass ($((  $(date +%s) - t0 )) s, $STEPS steps x $WORKERS workstations)"
      rm -f "$log"
    else
      failures=$((failures + 1))
      echo "round $round seed $SEED $engine: FAIL ($log)"
      grep -m 5 -E "VIOLATION|FAIL!|replay:|after the workstations" "$log" || true
      if [ "${ZIVO_RANDOM_KEEP_GOING:-0}" != "1" ]; then
        echo "replay: ZIVO_TEST_ENGINE=$engine ZIVO_RANDOM_SEED=$SEED ZIVO_RANDOM_STEPS=$STEPS ZIVO_RANDOM_WORKERS=$WORKERS $BUILD_DIR/tests/pos/tst_frontrandom"
        exit 1
      fi
    fi
  done
  SEED=$((SEED + 1000))
done
echo "$round rounds, $failures failures"
[ $failures -eq 0 ]
