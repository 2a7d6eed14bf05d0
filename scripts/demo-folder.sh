#!/usr/bin/env bash
# Prepares a demo program folder (default demo-run/ of the checkout) from
# demo/: the database settings and an empty database file for the embedded
# SQLite engine, the demo data "seed.sql" (loaded once by the program into a
# database without departments), and the folder "Yazıcı" into which the
# demo's file printers write the kitchen tickets and the bills (Mutfak.txt,
# Bar.txt, Tatli.txt, Adisyon.txt, Fatura.txt), and the file "Demo.Ini" that
# marks a demo folder (the picture run, --screenshot, refuses any other folder;
# the demo data also marks the database). What the folder already holds
# is kept; run it again on an existing folder to add what is missing.
# With --hotel the demo runs in hotel integration: "hotel.sql" (stays with
# room cards, staff cards, revenue groups) is loaded with the demo data, so a
# bill can be charged to a room from the payment button.
#
#     bash scripts/demo-folder.sh [--hotel] [FOLDER]
set -euo pipefail
SOURCE="$(cd "$(dirname "$0")/.." && pwd)/demo"
HOTEL=0
if [ "${1:-}" = "--hotel" ]; then
  HOTEL=1
  shift
fi
FOLDER="${1:-$(dirname "$SOURCE")/demo-run}"
mkdir -p "$FOLDER/DB" "$FOLDER/Yazıcı"
if [ ! -e "$FOLDER/Database.Ini" ]; then
  cp "$SOURCE/Database.Ini" "$FOLDER/"
  chmod 600 "$FOLDER/Database.Ini"
  : > "$FOLDER/DB/RIVUVEZ.MDB"   # an empty file: the program builds the schema in it
fi
if [ ! -f "$FOLDER/Demo.Ini" ]; then
  printf '[Demo]\nÖrnek Klasör=1\n' > "$FOLDER/Demo.Ini"
fi
if [ ! -f "$FOLDER/seed.sql" ]; then
  if [ "$HOTEL" = 1 ]; then
    cat "$SOURCE/seed.sql" "$SOURCE/hotel.sql" > "$FOLDER/seed.sql"
  else
    cp "$SOURCE/seed.sql" "$FOLDER/"
  fi
fi
