#!/usr/bin/env bash
# Fails when a file under Code/ includes an engine header of a higher layer (Code/README.md
# draws the layers). Includes within one layer are allowed.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of a path below Code/, low to high; empty for a path outside the layers. Sets
# LAYER rather than printing it, so that the loop below runs no subshell per include.
layer_of() {
    case "$1" in
        Platform/Host/*|ScriptConverter/*) LAYER=8 ;;
        Platform/*) LAYER=0 ;;
        # The checks of user variables work on the records; they stay beside the other helpers.
        89.Misc/HelperVars.*) LAYER=2 ;;
        90.Utility/*|89.Misc/*) LAYER=1 ;;
        # The path and stream vocabulary of the loader, and the access it installs, are plain
        # values the utilities use.
        88.Managers/ResourceMgrs/00/NFilepath*|88.Managers/ResourceMgrs/00/StreamLoadTypes.*) LAYER=1 ;;
        88.Managers/ResourceMgrs/00/StreamAccess.*|88.Managers/ResourceMgrs/00/NStream.h) LAYER=1 ;;
        # The tween record the tween component holds; the manager above it steps it
        # through the component's hooks.
        88.Managers/TweenMgr/Tween/TweenInfo.h) LAYER=4 ;;
        # The answer of a command and the state of a playable thing are plain values that the
        # services hand back too.
        88.Managers/CommandMgr/CommandResult.h|81.Components/Playable/PlayState.*) LAYER=2 ;;
        # Service files that still read the objects or ask the directors; they sit with the
        # directors until the objects hand them plain records.
        88.Managers/LogMgr/LogMgr.cpp) LAYER=5 ;;
        88.Managers/BufferMgr/*.cpp) LAYER=5 ;;
        88.Managers/ResourceMgrs/00/LoadedMemory.cpp) LAYER=5 ;;
        88.Managers/ResourceMgrs/FontMgr/TextLayoutServices.cpp) LAYER=5 ;;
        88.Managers/ResourceMgrs/TextureMgr/TextureMgr_create.cpp) LAYER=5 ;;
        88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.cpp|88.Managers/ResourceMgrs/ShaderMgr/Shaders/Video/*.cpp) LAYER=5 ;;
        88.Managers/ResourceMgrs/ShaderMgr/Shaders/Glyph/NShader_GlyphImpl.cpp) LAYER=5 ;;
        88.Managers/ResourceMgrs/ShaderMgr/Shaders/NineCG/*.cpp|88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/*.cpp) LAYER=5 ;;
        # Object files that still find objects by name, ask the camera for its matrix or hold a
        # parser through the directors.
        81.Components/Shader/AlphaMask/NShader_AlphaMask.cpp|81.Components/Shader/MaskStage/MaskLink.cpp) LAYER=5 ;;
        81.Components/Shader/ObjectPictures.cpp|81.Components/Shader/ParserHold.cpp) LAYER=5 ;;
        88.Managers/ResourceMgrs/TextureMgr/Texture_overlay.cpp) LAYER=5 ;;
        # The sprite quad's header takes the sprite's passes and picture as the sprite buffer
        # hands them over.
        88.Managers/BufferMgr/CSpriteBufferImpl.h) LAYER=4 ;;
        # The tile-map pool holds the map component that the map objects share.
        88.Managers/ResourceMgrs/TilemapBufferMgr/*) LAYER=4 ;;
        00.Core/CoreMgr*) LAYER=7 ;;
        00.Core/*) LAYER=2 ;;
        # Plain values kept beside the code that works with them belong to the records.
        80.Obj/00/LineTrackVar.h) LAYER=2 ;;
        88.Managers/VarParserMgr/VNVar*|88.Managers/VarParserMgr/Token.*|88.Managers/VarParserMgr/TokenType.h) LAYER=2 ;;
        88.Managers/VarParserMgr/ListToken.*|88.Managers/VarParserMgr/HashMapToken.*) LAYER=2 ;;
        88.Managers/VarParserMgr/VarNameRules.*) LAYER=2 ;;
        88.Managers/ResourceMgrs/*|88.Managers/BufferMgr/*|88.Managers/TimeMgr/*|88.Managers/LogMgr/*) LAYER=3 ;;
        88.Managers/RenderMgr/GLState/*) LAYER=3 ;;
        80.Obj/*|81.Components/*) LAYER=4 ;;
        88.Managers/*) LAYER=5 ;;
        87.CmdHandlers/*) LAYER=6 ;;
        *) LAYER="" ;;
    esac
}

LAYER_NAMES=(platform utility records services objects directors "command handlers" core programs)

status=0
checked=0
while IFS= read -r match; do
    file=${match%%:*}
    header=${match#*:}
    header=${header#*\"}
    header=${header%%\"*}
    from=${file#Code/}
    layer_of "$from"
    from_layer=$LAYER
    layer_of "$header"
    to_layer=$LAYER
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
