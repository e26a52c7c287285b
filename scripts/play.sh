#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts the game.
# Every argument is passed to the game (try --help).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD="$ROOT/build/release"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF -DFC_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target frontline -j"$(nproc)"
exec "$BUILD/frontline" "$@"
