#!/usr/bin/env bash
# Renders every screen of the game under a virtual display into this folder, checking each one
# as it goes (the same program runs as a test in scripts/test, keeping nothing).
#   make-tour.sh                 English at 540 x 960, into docs/screenshots/
#   make-tour.sh ja              another language (a BCP 47 tag), into docs/screenshots/ja/
#   make-tour.sh en 1920x1080    another window shape, into docs/screenshots/1920x1080/
set -euo pipefail
cd "$(dirname "$0")/../.."
lang="${1:-en}"
size="${2:-}"
out="$PWD/docs/screenshots"
[ "$lang" != en ] && out="$out/$lang"
[ -n "$size" ] && out="$out/$size"
mkdir -p "$out"
shift $(( $# > 2 ? 2 : $# )) || true
scripts/install-deps
cmake --preset relwithdebinfo >/dev/null
cmake --build --preset relwithdebinfo -j "$(nproc)" --target screen_tour_tests
SPINDLE_SOURCE_DIR="$PWD" SPINDLE_SCREENSHOT_DIR="$out" SPINDLE_TOUR_LANGUAGE="$lang" SPINDLE_TOUR_SIZE="$size" \
  xvfb-run -a -s "-screen 0 2000x2500x24" build/relwithdebinfo/tests/screens/screen_tour_tests "$@"
