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
LISTS="$BUILD_DIR/tests/StdForms/tst_filterrowlists"
if [ -x "$LISTS" ]; then
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$LISTS" >/dev/null
else
  echo "No pictures of the filter-row windows: $LISTS is not built (tests off)."
fi
GRIDOUT="$BUILD_DIR/tests/StdForms/tst_gridoutputs"
if [ -x "$GRIDOUT" ]; then
  # A grid data window with its output menu, the grid's print preview and its grouped list.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$GRIDOUT" printToPdf grouping >/dev/null
else
  echo "No pictures of the grid outputs: $GRIDOUT is not built (tests off)."
fi
ADMIN="$BUILD_DIR/tests/admin/tst_adminwindows"
if [ -x "$ADMIN" ]; then
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$ADMIN" >/dev/null
else
  echo "No pictures of the user and company windows: $ADMIN is not built (tests off)."
fi
MESSAGES="$BUILD_DIR/tests/admin/tst_messagewindows"
if [ -x "$MESSAGES" ]; then
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$MESSAGES" >/dev/null
else
  echo "No pictures of the message, SMS, phone book, manual, help and update windows: $MESSAGES is not built (tests off)."
fi
CARDS="$BUILD_DIR/tests/pos/ui/tst_cardwindows"
if [ -x "$CARDS" ]; then
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$CARDS" >/dev/null
else
  echo "No pictures of the card and fast-sale windows: $CARDS is not built (tests off)."
fi
ROOMS="$BUILD_DIR/tests/pos/ui/tst_odemeodano"
if [ -x "$ROOMS" ]; then
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$ROOMS" >/dev/null
else
  echo "No pictures of the room-charge windows: $ROOMS is not built (tests off)."
fi
CATALOG="$BUILD_DIR/tests/pos/ui/tst_catalogwindows"
if [ -x "$CATALOG" ]; then
  # The product editor, the department prices, the discount rules, the hand
  # choice, the member search, the invoice card and the print language.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$CATALOG" >/dev/null
else
  echo "No pictures of the catalogue, discount and invoice windows: $CATALOG is not built (tests off)."
fi
FRONT="$BUILD_DIR/tests/pos/ui/tst_frontofficewindows"
if [ -x "$FRONT" ]; then
  # The central bank's rate reader, the daily rates, the till totals, the
  # stock count, the payment plan and the currency list.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$FRONT" >/dev/null
else
  echo "No pictures of the rate, till and stock windows: $FRONT is not built (tests off)."
fi
RESERVATIONS="$BUILD_DIR/tests/pos/ui/tst_reservationwindows"
if [ -x "$RESERVATIONS" ]; then
  # The restaurant reservations with their dialog, its list and notes, the
  # bill list and the report menu editor.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$RESERVATIONS" >/dev/null
else
  echo "No pictures of the reservation and bill list windows: $RESERVATIONS is not built (tests off)."
fi
CALLS="$BUILD_DIR/tests/pos/ui/tst_callswindow"
if [ -x "$CALLS" ]; then
  # The call log with a call that came in by UDP.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$CALLS" >/dev/null
else
  echo "No picture of the call log: $CALLS is not built (tests off)."
fi
PAKETSIP="$BUILD_DIR/tests/pos/ui/tst_paketsip"
if [ -x "$PAKETSIP" ]; then
  # The delivery order window with a caller's order and history.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$PAKETSIP" >/dev/null
else
  echo "No picture of the delivery order window: $PAKETSIP is not built (tests off)."
fi
DELIVERY="$BUILD_DIR/tests/pos/ui/tst_deliverywindows"
if [ -x "$DELIVERY" ]; then
  # The delivery runs with a run's bills and the picker, and the open-bill list.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$DELIVERY" >/dev/null
else
  echo "No pictures of the delivery runs and the open-bill list: $DELIVERY is not built (tests off)."
fi
ADMINTABLES="$BUILD_DIR/tests/admin/tst_admintables"
if [ -x "$ADMINTABLES" ]; then
  # The change log, the caption translations, the firm's facts and the settings.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$ADMINTABLES" >/dev/null
else
  echo "No pictures of the administration windows: $ADMINTABLES is not built (tests off)."
fi
DESIGNER="$BUILD_DIR/tests/designer/tst_designsession"
if [ -x "$DESIGNER" ]; then
  # A design session: the designed window with its handles, the tool window,
  # the object inspector, the field list, the script window stopped at a
  # breakpoint, the menu designer and the form list.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$DESIGNER" >/dev/null
else
  echo "No pictures of the runtime designer: $DESIGNER is not built (tests off)."
fi
PICTURES="$BUILD_DIR/tests/e2e/tst_windowpictures"
if [ -x "$PICTURES" ]; then
  # The department and waiter pickers, the waiter check, the move of a bill
  # to another salon, the business date, the salon and table editors, the
  # printer windows, the print form choice, the TL-YTL calculator, the text
  # viewer, the column chooser, the generic master-detail window and the
  # restaurants of the reservations.
  ZIVO_TEST_ENGINE=sqlite ZIVO_SCREENSHOTS="$OUT" xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$PICTURES" >/dev/null
else
  echo "No pictures of the small windows: $PICTURES is not built (tests off)."
fi
xvfb-run -a -s "-screen 0 ${SCREEN}x24" "$BUILD_DIR/ui/reports/shots/zivo-reportshots" --folder "$FOLDER" "$OUT"
echo "Screenshots in $OUT"
