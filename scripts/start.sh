#!/bin/sh
# Installs what is missing, builds Vardle and starts it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDLE_TESTS=OFF -DVARDLE_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vardle
exec build/vardle "$@"
