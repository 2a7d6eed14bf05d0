#!/usr/bin/env bash
# Sets up, builds and starts the program on the embedded SQLite demo database.
# The demo program folder is demo-run/ (made from demo/ on first use by
# scripts/demo-folder.sh; delete it to start afresh). Kitchen tickets and bills
# go to files in demo-run/Yazıcı/. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ZIVO_BUILD_DIR:-build}"
if [ ! -x "$BUILD_DIR/app/zivo" ]; then
  echo "First run: installing what is missing and building the program only" >&2
  echo "(no tests; about ten minutes on 8 cores). Later runs take seconds." >&2
fi
bash scripts/setup.sh zivo
bash scripts/demo-folder.sh "$PWD/demo-run"
echo "Demo program folder: $PWD/demo-run/ (delete it to start afresh)" >&2
echo "Mutfak fişleri ve adisyonlar: $PWD/demo-run/Yazıcı/" >&2
echo "Starting $BUILD_DIR/app/zivo" >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under xvfb-run (set DISPLAY to see the window)." >&2
  exec xvfb-run -a "$BUILD_DIR/app/zivo" --folder "$PWD/demo-run" "$@"
fi
exec "$BUILD_DIR/app/zivo" --folder "$PWD/demo-run" "$@"
