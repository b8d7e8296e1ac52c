#!/usr/bin/env bash
# Fails when a file under Code/ includes an engine header of a higher layer (Code/README.md
# draws the layers). Includes within one layer are allowed. The includes listed in
# scripts/layer-exceptions.txt are known debts: they pass; a listed include that is gone is
# reported, to be taken off the list, so that the list only ever shrinks.
set -euo pipefail
cd "$(dirname "$0")/.."

EXCEPTIONS=scripts/layer-exceptions.txt

# The layer of a path below Code/, low to high; empty for a path outside the layers.
layer_of() {
    case "$1" in
        Platform/Host/*|ScriptConverter/*) echo 7 ;;
        Platform/*) echo 0 ;;
        90.Utility/*|89.Misc/*) echo 1 ;;
        00.Core/CoreMgr*) echo 6 ;;
        00.Core/*) echo 2 ;;
        # Plain values kept beside the code that works with them belong to the records.
        80.Obj/00/LineTrackVar.h) echo 2 ;;
        88.Managers/VarParserMgr/VNVar*|88.Managers/VarParserMgr/Token.*|88.Managers/VarParserMgr/TokenType.h) echo 2 ;;
        88.Managers/VarParserMgr/ListToken.*|88.Managers/VarParserMgr/HashMapToken.*) echo 2 ;;
        88.Managers/VarParserMgr/VarNameRules.*) echo 2 ;;
        88.Managers/ResourceMgrs/00/NFilepath*|88.Managers/ResourceMgrs/00/StreamLoadTypes.h) echo 2 ;;
        80.Obj/*|81.Components/*) echo 3 ;;
        88.Managers/*) echo 4 ;;
        87.CmdHandlers/*) echo 5 ;;
        *) echo "" ;;
    esac
}

# Whether the first argument equals one of the others.
contains() {
    local needle=$1 item
    shift
    for item; do [[ $item == "$needle" ]] && return 0; done
    return 1
}

LAYER_NAMES=(platform utility records objects managers "command handlers" core programs)

found=()
while IFS= read -r match; do
    file=${match%%:*}
    header=${match#*:}
    header=${header#*\"}
    header=${header%%\"*}
    from=${file#Code/}
    from_layer=$(layer_of "$from")
    to_layer=$(layer_of "$header")
    [[ -z $from_layer || -z $to_layer ]] && continue
    if (( to_layer > from_layer )); then
        found+=("$from -> $header")
    fi
done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' Code --include='*.h' --include='*.cpp' | sort)

known=()
if [[ -f $EXCEPTIONS ]]; then
    while IFS= read -r line; do
        [[ -z $line || $line == \#* ]] && continue
        known+=("$line")
    done < "$EXCEPTIONS"
fi

status=0
for include in "${found[@]}"; do
    if ! contains "$include" "${known[@]}"; then
        from=${include%% -> *}
        to=${include#* -> }
        echo "layer violation: $include (${LAYER_NAMES[$(layer_of "$from")]} includes ${LAYER_NAMES[$(layer_of "$to")]})"
        status=1
    fi
done
for entry in "${known[@]}"; do
    if ! contains "$entry" "${found[@]}"; then
        echo "$EXCEPTIONS: '$entry' no longer happens; take it off the list"
    fi
done
if (( status == 0 )); then
    echo "layers: ${#found[@]} known upward includes, no new ones"
fi
exit $status
