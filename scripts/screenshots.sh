#!/usr/bin/env bash
# Pictures of the road of one bill through the real windows (the terminal
# login, the table map, the table window, order entry with lines, the
# payment, the X report, the password dialog, the windows of the bill's
# lines: return, options, move, partial payment, merge) and of the product list with
# its filter strip, made under Xvfb on a
# throwaway demo program folder (scripts/demo-folder.sh); then, on the same
# folder, the report windows (the report chooser, the runners' question, the
# preview of a list and of a bill, the report designer, the output kind,
# the check list, the chart window as bars and as a pie, the field
# chooser, the report query dialog with its design page and the SQL report
# designer with its query builder), and the windows of the users and the company database (the
# sign-in, the company database choice, the user card, the group card, the
# rights of a window, the please-wait window), and the customer card, its
# movements and the fast-sale payment, and the room-charge payment and the
# room window of hotel integration, the rate, till total, stock count,
# payment plan and currency windows, the message, SMS, help and update
# windows, and the runtime designer's windows:
#
#     bash scripts/screenshots.sh [OUTPUT_FOLDER]
#
# OUTPUT_FOLDER defaults to <build>/screenshots (never committed). The screen
# is 1280x1024 unless ZIVO_SCREEN (WIDTHxHEIGHT) says otherwise. Builds the
# program first when ZIVO_BUILD_DIR (default "build") has none.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ZIVO_BUILD_DIR:-build}"
OUT="${1:-$BUILD_DIR/screenshots}"
SCREEN="${ZIVO_SCREEN:-1280x1024}"
if [ ! -x "$BUILD_DIR/app/zivo" ] || [ ! -x "$BUILD_DIR/ui/reports/shots/zivo-reportshots" ]; then
  bash scripts/setup.sh
fi
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"
FOLDER="$(mktemp -d)"
trap 'rm -rf "$FOLDER"' EXIT
bash scripts/demo-folder.sh "$FOLDER" >/dev/null
xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$BUILD_DIR/app/zivo" --folder "$FOLDER" --screenshot "$OUT"
# Runs one test program that writes its windows' pictures. A program not
# built (tests off) is said; one that fails is said and the run goes on with
# the others, but ends with a failure.
failed=()
pictures() {
  local program="$BUILD_DIR/$1" what="$2"
  shift 2
  if [ ! -x "$program" ]; then
    echo "$what: $program is not built (tests off)."
    return
  fi
  if ! ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$program" "$@" >/dev/null; then
    echo "$what: $program failed (run it alone to see why)." >&2
    failed+=("$1")
  fi
}
pictures tests/ui/filterrow/tst_filterrowlists "No pictures of the filter-row windows"
# A grid data window with its output menu, the grid's print preview and its grouped list.
pictures tests/ui/forms/tst_gridoutputs "No pictures of the grid outputs" printToPdf grouping
pictures tests/ui/admin/tst_adminwindows "No pictures of the user and company windows"
pictures tests/ui/admin/tst_messagewindows "No pictures of the message, SMS, phone book, manual, help and update windows"
pictures tests/ui/pos/tst_cardwindows "No pictures of the card and fast-sale windows"
pictures tests/ui/pos/tst_odemeodano "No pictures of the room-charge windows"
# The product editor, the department prices, the discount rules, the hand
# choice, the member search, the invoice card and the print language.
pictures tests/ui/pos/tst_catalogwindows "No pictures of the catalogue, discount and invoice windows"
# The central bank's rate reader, the daily rates, the till totals, the
# stock count, the payment plan and the currency list.
pictures tests/ui/pos/tst_frontofficewindows "No pictures of the rate, till and stock windows"
# The restaurant reservations with their dialog, its list and notes, the
# bill list and the report menu editor.
pictures tests/ui/pos/tst_reservationwindows "No pictures of the reservation and bill list windows"
# The call log with a call that came in by UDP.
pictures tests/ui/pos/tst_callswindow "No picture of the call log"
# The delivery order window with a caller's order and history.
pictures tests/ui/pos/tst_paketsip "No picture of the delivery order window"
# The delivery runs with a run's bills and the picker, and the open-bill list.
pictures tests/ui/pos/tst_deliverywindows "No pictures of the delivery runs and the open-bill list"
# The change log, the caption translations, the firm's facts and the settings.
pictures tests/ui/admin/tst_admintables "No pictures of the administration windows"
# A design session: the designed window with its handles, the tool window,
# the object inspector, the field list, the script window stopped at a
# breakpoint, the menu designer and the form list.
pictures tests/ui/designer/tst_designsession "No pictures of the runtime designer"
# The department and waiter pickers, the waiter check, the move of a bill
# to another salon, the business date, the salon and table editors, the
# printer windows, the print form choice, the TL-YTL calculator, the text
# viewer, the column chooser, the generic master-detail window and the
# restaurants of the reservations.
pictures tests/app/tst_windowpictures "No pictures of the small windows"
xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$BUILD_DIR/ui/reports/shots/zivo-reportshots" --folder "$FOLDER" "$OUT"
echo "Screenshots in $OUT"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Pictures missing from: ${failed[*]}" >&2
  exit 1
fi
