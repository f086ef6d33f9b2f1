#!/usr/bin/env bash
# Builds and runs the whole test suite: an optimised build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer that stops at the first error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
jobs=$(nproc)

run_suite() {  # name, extra cmake arguments...
  local dir=build/$1; shift
  echo "== $dir"
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

run_suite release -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVAK_SANITIZE=ON
echo "all test suites passed"
