#!/usr/bin/env bash
# Sets up, builds (optimised), starts the throwaway PostgreSQL and runs the
# benchmark pairs under bench/, each with the settings the README's figures
# were measured with (the table below), then prints a summary per pair and
# the machine's load.
#
#   scripts/bench.sh                          every bench_* program of bench/CMakeLists.txt
#   scripts/bench.sh bench_order bench_fdm    only these
#   scripts/bench.sh bench_order --benchmark_repetitions=5
#
# Arguments that start with "-" go to the Google Benchmark programs; the
# pair programs with their own main (program and bare side interleaved,
# "[rounds]" on their command line) get ZIVO_BENCH_ROUNDS when it is set.
# ZIVO_BENCH_JOBS: parallel build jobs (default: every core).
# The results (Google Benchmark's JSON, every program's output) stay under
# $ZIVO_BUILD_DIR/bench-results/<time>/.
set -euo pipefail
cd "$(dirname "$0")/.."

# How each program runs. engines: "sqlite,pg" (once per engine, through
# ZIVO_TEST_ENGINE), "sqlite" or "none" (no database: once, no engine set).
# settings: environment for its runs ("-" for none). twin: a command run
# right after it, the same work done elsewhere (its output goes into the
# summary). A program not named here runs with the "*" row, so a new pair is
# picked up as soon as bench/CMakeLists.txt builds it.
SETTINGS=$(cat <<'EOF'
# name                engines     settings               twin
bench_dataset         sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_fdm             sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_order           sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_tablemap        sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_tillsload       pg          -                      -
bench_zreport         sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_gridlist        sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_fr3             sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_designer        sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
bench_startup         sqlite      -                      -
bench_reportpdf       none        -                      -
bench_excel           none        -                      -
bench_pascal          none        -                      python3 bench/pascal_loop.py
bench_script_python   none        -                      -
*                     sqlite,pg   ZIVO_BENCH_NOSYNC=1    -
EOF
)

row_of() {   # prints "engines settings twin" of a program
  local name=$1 row
  row=$(awk -v n="$name" '$1 == n { $1 = ""; print; exit }' <<<"$SETTINGS")
  [ -n "$row" ] || row=$(awk '$1 == "*" { $1 = ""; print; exit }' <<<"$SETTINGS")
  echo "$row"
}

ALL=$(grep -o 'add_executable(bench_[A-Za-z0-9_]*' bench/CMakeLists.txt | sed 's/add_executable(//')
NAMES=()
ARGS=()
for a in "$@"; do
  case "$a" in
    -*) ARGS+=("$a") ;;
    *)
      if ! grep -qx "$a" <<<"$ALL"; then
        echo "bench.sh: no benchmark '$a' in bench/CMakeLists.txt; there are:" $ALL >&2
        exit 2
      fi
      NAMES+=("$a") ;;
  esac
done
[ ${#NAMES[@]} -gt 0 ] || mapfile -t NAMES <<<"$ALL"

export ZIVO_BUILD_DIR="${ZIVO_BUILD_DIR:-build-bench}"
export ZIVO_BUILD_TYPE=Release
export ZIVO_SETUP_TARGETS="${NAMES[*]}"
export ZIVO_SETUP_JOBS="${ZIVO_BENCH_JOBS:-$(nproc)}"
bash scripts/setup.sh

needs_pg=0
for n in "${NAMES[@]}"; do
  read -r engines _ <<<"$(row_of "$n")"
  [[ "$engines" == *pg* ]] && needs_pg=1
done
if [ $needs_pg -eq 1 ]; then
  # A server of its own, so a test server in use elsewhere is left running.
  export ZIVO_PG_ROOT="${ZIVO_PG_ROOT:-/tmp/zivo-pg-bench}"
  export ZIVO_PG_PORT="${ZIVO_PG_PORT:-55434}"
  eval "$(bash scripts/pg.sh start)"
  trap 'bash scripts/pg.sh stop' EXIT
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# Absolute: a program may change its working folder before it writes its results.
OUT="$(realpath -m "$ZIVO_BUILD_DIR")/bench-results/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$OUT"
LOAD_BEFORE=$(uptime)
for n in "${NAMES[@]}"; do
  b="$ZIVO_BUILD_DIR/bench/$n"
  if [ ! -x "$b" ]; then
    echo "bench.sh: $b was not built" >&2
    exit 1
  fi
  read -r engines settings twin <<<"$(row_of "$n")"
  env_set=()
  [ "$settings" = "-" ] || read -r -a env_set <<<"$settings"
  # Google Benchmark programs take its options and write JSON for the
  # summary; the others are pair programs printing their own.
  gbench=0
  grep -q 'benchmark/benchmark.h' "bench/$n.cpp" 2>/dev/null && gbench=1
  IFS=, read -r -a engine_list <<<"$engines"
  for engine in "${engine_list[@]}"; do
    tag="$n.$engine"
    shown=$n
    [ "$engine" = none ] || shown="$n on $engine"
    echo "== $shown${env_set[*]:+ (${env_set[*]})}"
    run_env=(env)
    [ "$engine" != none ] || run_env+=(-u ZIVO_TEST_ENGINE)
    run_env+=("${env_set[@]}")
    [ "$engine" = none ] || run_env+=("ZIVO_TEST_ENGINE=$engine")
    if [ $gbench -eq 1 ]; then
      cmd=("${run_env[@]}" "$b" "${ARGS[@]}" --benchmark_out="$OUT/$tag.json" --benchmark_out_format=json)
    else
      cmd=("${run_env[@]}" "$b" ${ZIVO_BENCH_ROUNDS:+"$ZIVO_BENCH_ROUNDS"})
    fi
    # A failing program is named in the summary; the others still run.
    "${cmd[@]}" 2>&1 | tee "$OUT/$tag.txt" || echo "exit status ${PIPESTATUS[0]}" >"$OUT/$tag.failed"
  done
  if [ "$twin" != "-" ]; then
    echo "== $n, the same work: $twin"
    bash -c "$twin" 2>&1 | tee "$OUT/$n.twin.txt" || echo "exit status ${PIPESTATUS[0]}" >"$OUT/$n.twin.failed"
  fi
done
LOAD_AFTER=$(uptime)

echo
echo "==== Summary ($OUT)"
python3 scripts/bench-summary.py "$OUT" "${NAMES[@]}"
echo "load before: $LOAD_BEFORE"
echo "load after:  $LOAD_AFTER"
# The machine the figures belong to, and the fonts the reports and windows meet.
echo "machine:     $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc) cores," \
  "$(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo), $(uname -sr)"
echo "build:       $ZIVO_BUILD_TYPE ($ZIVO_BUILD_DIR)"
echo "fonts:       \"Arial\" -> $(fc-match -f '%{family[0]} (%{file})' Arial 2>/dev/null || echo '?');" \
  "URW set $(fc-list 2>/dev/null | grep -i 'Nimbus Sans' >/dev/null && echo installed || echo 'not installed')"
