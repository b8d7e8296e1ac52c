#!/usr/bin/env bash
# Runs clang-tidy's bugprone-* and performance-* checks over the engine's sources, with the
# compile commands of a build tree (configured here when it has none). Extra arguments go
# to run-clang-tidy, e.g. a file pattern: ./scripts/lint.sh 'Code/88.Managers/ParserMgr/'
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/lint}
JOBS=${JOBS:-4}

if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi

root=$(pwd)
if [ $# -eq 0 ]; then
  set -- "^$root/(Code|tests|bench|fuzz)/"
fi
run-clang-tidy -p "$BUILD_DIR" -j "$JOBS" -quiet \
  -checks='-*,bugprone-*,performance-*' \
  -header-filter="^$root/(Code|tests)/" \
  "$@"
