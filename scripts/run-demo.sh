#!/usr/bin/env bash
# Sets up, builds and starts the program on the embedded SQLite demo database.
# The demo program folder is demo-run/ (made from demo/ on first use; delete it
# to start afresh). Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR="${ZIVO_BUILD_DIR:-build}"
if [ ! -d demo-run ]; then
  mkdir -p demo-run/DB
  cp demo/Database.Ini demo-run/
  chmod 600 demo-run/Database.Ini
  : > demo-run/DB/RIVUVEZ.MDB   # an empty file: the program builds the schema in it
fi
# The demo data: loaded once, into a database without departments.
[ -f demo-run/seed.sql ] || cp demo/seed.sql demo-run/
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under xvfb-run (set DISPLAY to see the window)." >&2
  exec xvfb-run -a "$BUILD_DIR/app/zivo" --folder "$PWD/demo-run" "$@"
fi
exec "$BUILD_DIR/app/zivo" --folder "$PWD/demo-run" "$@"
