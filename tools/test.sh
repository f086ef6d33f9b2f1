#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Builds and runs the whole test suite: an optimised build, then a build with AddressSanitizer and
# UndefinedBehaviorSanitizer that stops at the first error, then the threaded editor test with
# ThreadSanitizer. The editor tests need an X server: every run gets its own Xvfb through xvfb-run
# (-noreset: the server must not restart between test processes). Every ctest run fails when it
# finds no tests, and every build turns the tests on itself, whatever an earlier configure of the
# same folder (tools/demo.sh configures build/release without them) left in its cache. Every build
# treats a warning in our code as an error (TREVAK_WERROR).
# Usage: tools/test.sh (no options)
set -euo pipefail
case "${1:-}" in
  "") ;;
  -h | --help) echo "usage: tools/test.sh   (build and run every test suite)"; exit 0 ;;
  *) echo "test.sh: takes no arguments, not $1 (see --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh test
jobs=$(nproc)
with_x() { xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"; }

run_suite() {  # name, extra cmake arguments...
  local dir=build/$1; shift
  echo "== $dir"
  cmake -S . -B "$dir" -DTREVAK_TESTS=ON -DTREVAK_TOOLS=ON -DTREVAK_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && with_x ctest --output-on-failure --no-tests=error -j"$jobs" --timeout 600)
}

run_suite release -DCMAKE_BUILD_TYPE=Release
# intercept_tls_get_addr=0: GCC 12's leak checker, under this glibc, misreads the dynamic TLS of the
# libraries a test host loads with the plug-in (a block at a stale address) and at exit crashes or
# not depending on where the allocator put things, also when every check passed and whether or not
# the plug-in is unloaded. Without the interception it still scans the heap, the stacks and static
# TLS; a pointer held only in dynamic TLS would show as a leak, not hide one.
# -O1 with line tables only: the sanitizer build compiles in about 60 % of the time of -O2 -g and
# its reports still name file and line.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:intercept_tls_get_addr=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVAK_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"

# Bounded fuzzing of the two places where outside text enters: project state and parameter text.
# A fuzzer that does not start, stops early, exits non-zero or leaves a failing input fails the
# command; its own output is shown then.
run_fuzzer() {  # target, seed folder
  local work; work=$(mktemp -d)
  mkdir "$work/corpus"
  local status=0
  "build/fuzz/tests/fuzz/fuzz_$1" -max_total_time=30 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" "$2" >"$work/log" 2>&1 || status=$?
  grep -E "^Done|ERROR|SUMMARY" "$work/log" || true
  local found; found=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \))
  if [ "$status" != 0 ] || [ -n "$found" ] || ! grep -q "^Done [0-9]* runs" "$work/log"; then
    echo "fuzz_$1 failed (exit status $status)${found:+; failing input: $found}; its files: $work"
    tail -n 30 "$work/log"
    exit 1
  fi
  rm -rf "$work"
}
echo "== build/fuzz"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVAK_FUZZ=ON \
  -DTREVAK_TESTS=OFF -DTREVAK_WERROR=ON >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzz_state fuzz_param_text
run_fuzzer state tests/fuzz/corpus/state
run_fuzzer param_text tests/fuzz/corpus/t2v

# The editor (main thread) and processing (audio thread) at once, under ThreadSanitizer.
echo "== build/tsan"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVAK_TSAN=ON -DTREVAK_TESTS=ON \
  -DTREVAK_WERROR=ON >/dev/null
cmake --build build/tsan -j"$jobs" --target editor_thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/editor_threads/tsan.supp \
  with_x build/tsan/tests/editor_threads/editor_thread_tests

# The Debian package installed into a fresh bookworm root (debootstrap, about 7 minutes): only on
# request, TREVAK_FRESH_ROOT=1, not on every run.
if [ "${TREVAK_FRESH_ROOT:-0}" = 1 ]; then
  bash tests/lv2/deb_fresh_root.sh
fi

echo "all test suites passed"
