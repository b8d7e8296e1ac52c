#!/usr/bin/env bash
# Fails when a file under Code/ includes an engine header of a higher layer (Code/README.md
# draws the layers). Includes within one layer are allowed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of a path below Code/, low to high; empty for a path outside the layers.
layer_of() {
    case "$1" in
        Platform/Host/*|ScriptConverter/*) echo 7 ;;
        Platform/*) echo 0 ;;
        # The checks of user variables work on the records; they stay beside the other helpers.
        89.Misc/HelperVars.*) echo 2 ;;
        90.Utility/*|89.Misc/*) echo 1 ;;
        # The path and stream vocabulary of the loader, and the access it installs, are plain
        # values the utilities use.
        88.Managers/ResourceMgrs/00/NFilepath*|88.Managers/ResourceMgrs/00/StreamLoadTypes.*) echo 1 ;;
        88.Managers/ResourceMgrs/00/StreamAccess.*|88.Managers/ResourceMgrs/00/NStream.h) echo 1 ;;
        # The scoped log clock logs through the log sink, as the other utilities do.
        88.Managers/LogMgr/LogClock.*) echo 1 ;;
        # The decoded sound and its player are what sound objects hold; the pool above them
        # installs the hooks they load through.
        88.Managers/ResourceMgrs/AudioMgr/AudioData.*|88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.*) echo 3 ;;
        # The picture image objects hold; the texture pool above it hands it out through
        # the component hooks.
        88.Managers/ResourceMgrs/TextureMgr/Texture.h) echo 3 ;;
        # The tween record the tween component holds; the manager above it steps it
        # through the component's hooks.
        88.Managers/TweenMgr/Tween/TweenInfo.h) echo 3 ;;
        # The font and its glyphs are what text objects draw with; the font pool above them
        # hands fonts out through the font hooks.
        88.Managers/ResourceMgrs/FontMgr/Font.*|88.Managers/ResourceMgrs/FontMgr/Glyph.h) echo 3 ;;
        88.Managers/ResourceMgrs/FontMgr/GlyphAtlas.*|88.Managers/ResourceMgrs/FontMgr/GlyphTexture.*) echo 3 ;;
        88.Managers/ResourceMgrs/FontMgr/FontHooks.*) echo 3 ;;
        00.Core/CoreMgr*) echo 6 ;;
        00.Core/*) echo 2 ;;
        # Plain values kept beside the code that works with them belong to the records.
        80.Obj/00/LineTrackVar.h) echo 2 ;;
        88.Managers/VarParserMgr/VNVar*|88.Managers/VarParserMgr/Token.*|88.Managers/VarParserMgr/TokenType.h) echo 2 ;;
        88.Managers/VarParserMgr/ListToken.*|88.Managers/VarParserMgr/HashMapToken.*) echo 2 ;;
        80.Obj/*|81.Components/*) echo 3 ;;
        88.Managers/*) echo 4 ;;
        87.CmdHandlers/*) echo 5 ;;
        *) echo "" ;;
    esac
}

LAYER_NAMES=(platform utility records objects managers "command handlers" core programs)

status=0
checked=0
while IFS= read -r match; do
    file=${match%%:*}
    header=${match#*:}
    header=${header#*\"}
    header=${header%%\"*}
    from=${file#Code/}
    from_layer=$(layer_of "$from")
    to_layer=$(layer_of "$header")
    [[ -z $from_layer || -z $to_layer ]] && continue
    checked=$((checked + 1))
    if (( to_layer > from_layer )); then
        echo "layer violation: $from -> $header (${LAYER_NAMES[$from_layer]} includes ${LAYER_NAMES[$to_layer]})"
        status=1
    fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' Code --include='*.h' --include='*.cpp' | sort)

if (( status == 0 )); then
    echo "layers: $checked engine includes checked, none runs up a layer"
fi
exit $status
