#!/usr/bin/env bash
# Renders every screen of the game under a virtual display into this folder, checking each one
# as it goes (the same program runs as a test in scripts/test, keeping nothing).
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target screen_tour_tests
SPINDLE_SOURCE_DIR="$PWD" SPINDLE_SCREENSHOT_DIR="$PWD/docs/screenshots" \
  xvfb-run -a -s "-screen 0 1280x1024x24" build/release/tests/screens/screen_tour_tests "$@"
