#!/usr/bin/env bash
# Installs the packages, builds the script converter and runs it on a scratch copy of the
# example project, started from a folder one level below the project as the converter
# expects. Shows the console output and what the conversion changed. Then plays the copy
# with tdl-player: in a window when there is a display, else headless for a few seconds,
# and prints where the last frame was saved. Nothing in the repository is changed: the copy
# lives in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTDL_BUILD_TESTS=OFF -DTDL_BUILD_BENCH=OFF >/dev/null
echo "== building tdl-convert and tdl-player (log: $BUILD_DIR/build.log)"
if ! cmake --build "$BUILD_DIR" -j "$(nproc)" --target tdl-convert tdl-player >"$BUILD_DIR/build.log" 2>&1; then
    cat "$BUILD_DIR/build.log"
    exit 1
fi
converter="$(pwd)/$BUILD_DIR/tdl-convert"
player="$(pwd)/$BUILD_DIR/tdl-player"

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

# The example names no first script and no window size; the player needs both. Headless,
# 1500 frames at the update rate of 500 a second take about 3 seconds.
sed -i 's|<Settings |<Settings InitialScript="main.txt" Width="640" Height="360" |' "$project/Config/settings.xml"
shot="$scratch/last-frame.png"
echo
play_status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== tdl-player, in a window: close it to end"
    "$player" "$project" --screenshot "$shot" || play_status=$?
else
    echo "== tdl-player, headless (no display) for about 3 seconds"
    "$player" "$project" --headless --frames 1500 --screenshot "$shot" || play_status=$?
fi
echo "== exit code: $play_status"
if [ -f "$shot" ]; then echo "== the last frame: $shot"; fi

echo
echo "== the converted project stays in $project (its log: $project/debug.txt)"
if [ "$status" -ne 0 ]; then exit "$status"; fi
exit "$play_status"
