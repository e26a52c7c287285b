#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the game.
# Every argument is passed to the game (try --help).
# The build is quiet: its output goes to build/release/build.log and is shown
# only when the build fails, so the game's own output comes first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD="$ROOT/build/release"
LOG="$BUILD/build.log"
mkdir -p "$BUILD"
if [ ! -x "$BUILD/frontline" ]; then
  echo "play.sh: building the game (the first time takes a few minutes; log: $LOG)" >&2
fi
if ! { cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF -DFC_BUILD_BENCH=OFF &&
       cmake --build "$BUILD" --target frontline -j"$(nproc)"; } >"$LOG" 2>&1; then
  cat "$LOG" >&2
  echo "play.sh: the build failed (log: $LOG)" >&2
  exit 1
fi
exec "$BUILD/frontline" "$@"
