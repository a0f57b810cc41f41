#!/bin/sh
# Installs what is missing, builds everything and runs every test: the suite,
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# the scanner's fuzzer for about 30 seconds.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
scripts/install-deps.sh test

# To ctest the whole suite is one test: the suite's own count, and each skip
# with its reason, come from the last lines it wrote.
summary() {
  grep '^suite' "$1/Testing/Temporary/LastTest.log" ||
    { echo "no count of the suite in $1/Testing/Temporary/LastTest.log" >&2; return 1; }
}

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDLE_TESTS=ON -DVARDLE_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure)
summary build

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVARDLE_SANITIZE=ON -DVARDLE_TESTS=ON -DVARDLE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs" --target vardle_tests vardle
# The leak suppressions name code of libraries built without frame pointers:
# each allocation's stack is unwound the slow way, twelve frames deep.
ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:fast_unwind_on_malloc=0:malloc_context_size=12" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  sh -c 'cd build-asan && ctest --output-on-failure'
summary build-asan

if [ -f tests/fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null 2>&1; then
  echo "== fuzz"
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARDLE_FUZZ=ON -DVARDLE_TESTS=OFF -DVARDLE_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_scanner
  mkdir -p build-fuzz/corpus
  build-fuzz/tests/fuzz/fuzz_scanner -max_total_time=30 -max_len=65536 -print_final_stats=1 \
    build-fuzz/corpus "$root/tests/fuzz/corpus"
fi
echo "== all tests passed"
