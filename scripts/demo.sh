#!/usr/bin/env bash
# Installs the packages, builds the script converter and runs it on a scratch copy of the
# example project, started from a folder one level below the project as the converter
# expects. Shows the console output and what the conversion changed. Nothing in the
# repository is changed: the copy lives in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTDL_BUILD_TESTS=OFF -DTDL_BUILD_BENCH=OFF >/dev/null
echo "== building tdl-convert (log: $BUILD_DIR/build.log)"
if ! cmake --build "$BUILD_DIR" -j "$(nproc)" --target tdl-convert >"$BUILD_DIR/build.log" 2>&1; then
    cat "$BUILD_DIR/build.log"
    exit 1
fi
converter="$(pwd)/$BUILD_DIR/tdl-convert"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tdl-demo.XXXXXX")
project="$scratch/project"
cp -r examples "$project"
mkdir "$project/tools"

echo
echo "== tdl-convert, started in $project/tools"
# The converter waits for a key before it ends; the end of its input counts as one.
status=0
(cd "$project/tools" && "$converter" </dev/null) || status=$?
echo "== exit code: $status"

for folder in Scripts Plugins; do
    echo
    echo "== what changed in Data/$folder/ (the unconverted folder is kept as Data/_source_$folder/)"
    if [ -d "$project/Data/_source_$folder" ]; then
        (cd "$project/Data" && diff -ru "_source_$folder" "$folder") || true
    fi
done

echo
echo "== the converted project stays in $project"
exit "$status"
