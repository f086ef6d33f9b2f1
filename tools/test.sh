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

# Bounded fuzzing of the two places where outside text enters: project state and parameter text.
echo "== build/fuzz"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVAK_FUZZ=ON \
  -DTREVAK_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzz_state fuzz_param_text
for target in state param_text; do
  corpus=$(mktemp -d)
  seeds=tests/fuzz/corpus/$([ $target = state ] && echo state || echo t2v)
  build/fuzz/tests/fuzz/fuzz_$target -max_total_time=30 -print_final_stats=1 \
    -artifact_prefix="$corpus/" "$corpus" "$seeds" 2>&1 | grep -E "^Done|ERROR|SUMMARY" || true
  if ls "$corpus"/crash-* "$corpus"/leak-* "$corpus"/timeout-* >/dev/null 2>&1; then
    echo "fuzz_$target found a failing input:"; ls "$corpus"/crash-* "$corpus"/leak-* "$corpus"/timeout-* 2>/dev/null
    exit 1
  fi
  rm -rf "$corpus"
done

echo "all test suites passed"
