#!/usr/bin/env bash
# Installs what is missing, builds and runs every test twice: a Release build,
# then a build with AddressSanitizer + UndefinedBehaviorSanitizer, where any
# sanitizer report fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
JOBS="$(nproc)"

run_suite() {
  local build="$1"; shift
  cmake -S "$ROOT" -B "$build" "$@" >/dev/null
  cmake --build "$build" -j"$JOBS"
  (cd "$build" && ctest --output-on-failure -j"$JOBS" --timeout 300)
}

run_suite "$ROOT/build/test-release" -DCMAKE_BUILD_TYPE=Release

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Software GL drivers leak by design; only our own leaks count.
export LSAN_OPTIONS="suppressions=$ROOT/.ci/lsan.supp:print_suppressions=0"
run_suite "$ROOT/build/test-asan" -DCMAKE_BUILD_TYPE=Debug -DFC_SANITIZE=ON -DFC_BUILD_BENCH=OFF
echo "all tests passed"
