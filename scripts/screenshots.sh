#!/usr/bin/env bash
# Pictures of the main window frame, the base dialog, the password dialog and
# the currency converter, made under Xvfb on a throwaway SQLite program folder:
#
#     bash scripts/screenshots.sh [OUTPUT_FOLDER]
#
# OUTPUT_FOLDER defaults to <build>/screenshots (never committed). Builds the
# program first when ZIVO_BUILD_DIR (default "build") has none.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ZIVO_BUILD_DIR:-build}"
OUT="${1:-$BUILD_DIR/screenshots}"
if [ ! -x "$BUILD_DIR/app/zivo" ]; then
  bash scripts/setup.sh
fi
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
FOLDER="$(mktemp -d)"
trap 'rm -rf "$FOLDER"' EXIT
mkdir -p "$FOLDER/DB"
cp demo/Database.Ini "$FOLDER/"
chmod 600 "$FOLDER/Database.Ini"
: > "$FOLDER/DB/RIVUVEZ.MDB"
xvfb-run -a -s "-screen 0 1024x768x24" "$BUILD_DIR/app/zivo" --folder "$FOLDER" --screenshot "$OUT"
echo "Screenshots in $OUT"
