#!/usr/bin/env bash
# Installs the packages, builds the script converter and the player, and runs the converter
# on a scratch copy of the example project, started from a folder one level below the
# project as the converter expects. Shows the console output and what the conversion
# changed. Then plays the copy with tdl-player: in a window when there is a display; without
# one, headless at a fixed time step, reading automatically, with screenshots of the title,
# a dialogue line and the choice and a WAV file of its sound, whose paths it prints. Nothing
# in the repository is changed (but for docs/demo.png with --readme-picture): the copy lives
# in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

readme_picture=false
if [ "${1:-}" = "--readme-picture" ]; then readme_picture=true; fi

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
# The key that signs the saves (and any per-user folder) lives with the copy, not in the home.
export XDG_DATA_HOME="$scratch/data-home"
cp -r examples "$project"
mkdir "$project/tools"

# The fonts come from their Debian packages (fonts-dejavu-core, fonts-ipafont-gothic).
mkdir -p "$project/Data/Fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$project/Data/Fonts/DejaVuSans.ttf"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "$project/Data/Fonts/ipag.ttf"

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
play_status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== tdl-player, in a window: the keys are in README.md (Play); close the window to end"
    "$player" "$project" >"$scratch/player.out" 2>&1 || play_status=$?
    echo "== exit code: $play_status"
else
    # Nobody clicks here: the copy reads on by itself, as the A key would switch it to, and a
    # little faster than a reader's default. At a fixed time step the sound plays on the game's
    # clock, so a line waits for its voice the same number of frames on any machine: at 40 ms a
    # frame the title shows at frame 90, Mara greets the reader at 480, and the choice, which
    # waits for its click, shows from about 780 on. Nobody listens either: the sound goes
    # into a WAV file beside the screenshots.
    sed -i '1i textReadAuto true\nsystemvar vn_sysAutoSpeed = 20\nsystemvar vn_sysAutoWait = 1200' \
        "$project/Data/Scripts/main.txt"
    shots=("$scratch/1-title.png" "$scratch/2-dialogue.png" "$scratch/3-choice.png")
    mix="$scratch/sound.wav"
    echo "== tdl-player, headless (no display), 1000 frames at 40 ms"
    "$player" "$project" --headless --fixed-time-step 40 --frames 1000 --audio-out "$mix" \
        --screenshot-at 90 "${shots[0]}" --screenshot-at 480 "${shots[1]}" --screenshot-at 1000 "${shots[2]}" \
        >"$scratch/player.out" 2>&1 || play_status=$?
    echo "== exit code: $play_status"
    for shot in "${shots[@]}"; do
        if [ -f "$shot" ]; then echo "== screenshot: $shot"; fi
    done
    if [ -f "$mix" ]; then echo "== sound: $mix"; fi
    if $readme_picture && [ -f "${shots[1]}" ]; then
        mkdir -p docs
        convert "${shots[1]}" -resize 50% -strip -colors 64 -define png:exclude-chunks=date,time PNG8:docs/demo.png
        echo "== README picture: docs/demo.png"
    fi
fi

if [ "$play_status" -ne 0 ]; then tail -n 20 "$scratch/player.out"; fi

echo
echo "== the converted project stays in $project (its log: $project/debug.txt; the player's output: $scratch/player.out)"
if [ "$status" -ne 0 ]; then exit "$status"; fi
exit "$play_status"
