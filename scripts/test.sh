#!/usr/bin/env bash
# Installs what is missing, checks the include layering (scripts/check-layers.sh),
# then builds and runs the tests three times: every test in a Release build,
# every test again with AddressSanitizer + UndefinedBehaviorSanitizer, and the
# tests that run threads with ThreadSanitizer. Any compiler warning and any
# sanitizer report fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
# The include layering first: it takes a moment and names the include that is wrong.
"$ROOT/scripts/check-layers.sh"
# FC_JOBS caps the parallelism on a shared machine; CI uses every core.
JOBS="${FC_JOBS:-$(nproc)}"

# run_suite BUILD_DIR DISPLAY(xvfb|none) TARGET CMAKE_ARGS...
run_suite() {
  local build="$1" display="$2" target="$3"; shift 3
  cmake -S "$ROOT" -B "$build" -DFC_WERROR=ON "$@" >/dev/null
  cmake --build "$build" -j"$JOBS" --target "$target"
  local runner=()
  if [ "$display" = xvfb ] && command -v xvfb-run >/dev/null; then
    runner=(xvfb-run -a -s "-screen 0 1280x720x24")
  else
    runner=(env -u DISPLAY -u WAYLAND_DISPLAY)
  fi
  (cd "$build" && "${runner[@]}" ctest --output-on-failure -j"$JOBS" --timeout 300 ${CTEST_EXCLUDE:+-E "$CTEST_EXCLUDE"})
}

# The window and screenshot tests run here, on a virtual display. Optimised,
# but at -O1: the tests need release semantics (NDEBUG, no sanitizer), not the
# last few percent of speed, and -O1 compiles a fifth faster.
# The benchmarks are built (not run) so they keep compiling.
run_suite "$ROOT/build/test-release" xvfb all -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$ROOT/.ci/lsan.supp:print_suppressions=0"
# Without a display: the software GL driver is unloaded before the leak check
# and its allocations can no longer be told from ours, so the window tests
# (which skip without a display) are covered by the Release pass above.
# Line tables only (-g1): the reports keep file and line, the build is faster.
# Left to the Release pass: the top-speed tuning table (minutes of physics at
# -O0, checking numbers, not memory) and the runs that play a script twice to
# compare the ends (a determinism check; one run of each script stays here).
CTEST_EXCLUDE='^Modes/TopSpeedOnTheLevel\.|(_determinism|_same_seed)$'
run_suite "$ROOT/build/test-asan" none all -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DFC_SANITIZE=ON -DFC_BUILD_BENCH=OFF

# Only what runs threads (the tests of folders marked uses_threads: the
# service workers, the navigation bake threads, the audio device thread; and
# the game on a few scripts, tests/scripts/CMakeLists.txt), so the pass stays
# small. The replay process tests check determinism, not threads: the passes
# above run them. -O1 keeps the instrumented runs quick; asserts stay on.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/.ci/tsan.supp"
CTEST_EXCLUDE='^ReplayProcessTest\.'
run_suite "$ROOT/build/test-tsan" none threaded_tests -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DFC_TSAN=ON -DFC_BUILD_BENCH=OFF
echo "all tests passed"
