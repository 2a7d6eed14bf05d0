#!/usr/bin/env bash
# Installs every Debian package the build and the tests need (only what is
# missing), then builds. Safe to run again. The program paints with the fonts
# of fonts-dejavu-core (windows) and fonts-liberation2 (reports); the tests
# also run with the URW fonts of fonts-urw-base35, which a till that prints
# through CUPS has (tests/CMakeLists.txt, FONTS).
#
#     bash scripts/setup.sh [TARGET ...]
#
# With targets only those are built (the demo builds only the program: "zivo");
# without, everything, the tests and benchmarks included.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-charts-dev qt6-serialport-dev
  libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev sqlite3 libpq-dev postgresql libicu-dev
  libcurl4-openssl-dev libxlsxwriter-dev zlib1g-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-liberation2 poppler-utils qt6-translations-l10n python3-pyftpdlib
  fonts-urw-base35
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${ZIVO_BUILD_DIR:-build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/zivo-ccache}"
mkdir -p "$CCACHE_DIR"
echo "Configuring the build in $BUILD_DIR/" >&2
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${ZIVO_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
# Targets: the arguments, else ZIVO_SETUP_TARGETS (scripts/bench.sh names its
# benchmarks); ZIVO_SETUP_JOBS: parallel jobs (default: every core).
JOBS="${ZIVO_SETUP_JOBS:-$(nproc)}"
if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  read -r -a TARGETS <<<"${ZIVO_SETUP_TARGETS:-}"
fi
if [ ${#TARGETS[@]} -gt 0 ]; then
  echo "Building ${TARGETS[*]} with $JOBS jobs" >&2
  cmake --build "$BUILD_DIR" -j"$JOBS" --target "${TARGETS[@]}"
else
  echo "Building everything (the program, its tests and benchmarks) with $JOBS jobs" >&2
  cmake --build "$BUILD_DIR" -j"$JOBS"
fi
