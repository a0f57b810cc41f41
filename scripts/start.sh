#!/bin/sh
# Installs what is missing, builds Vardle and starts it.
#   start.sh              on the desktop
#   start.sh --headless   on a virtual display of its own (xvfb-run)
set -eu
cd "$(dirname "$0")/.."
headless=""
if [ "${1:-}" = "--headless" ]; then
  headless=1
  shift
fi
scripts/install-deps.sh ${headless:+headless}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDLE_TESTS=OFF -DVARDLE_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vardle
if [ -n "$headless" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/vardle "$@"
fi
exec build/vardle "$@"
