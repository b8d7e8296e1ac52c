#!/usr/bin/env bash
# Installs the packages, builds a release build and runs the script converter on a copy of
# the bundled example project. Nothing in the repository is changed.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTDL_BUILD_TESTS=OFF -DTDL_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target tdl-convert

"$BUILD_DIR/tdl-convert" </dev/null
