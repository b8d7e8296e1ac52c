#!/usr/bin/env bash
# Formats every tracked C++ file with the layout in .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

# Failed checks report their source line, and the tests pin the lines of the checks in
# these files: they keep their layout by hand.
keep=(
  Code/88.Managers/ResourceMgrs/00/StreamLoadMgr_io.cpp
  Code/88.Managers/TimeMgr/TimeMgr.cpp
  Code/90.Utility/Math/ColourRGBA.cpp
  Code/90.Utility/Math/Vector2.cpp
  Code/90.Utility/Math/Vector3.cpp
)

git ls-files -- 'Code/*.cpp' 'Code/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  grep -v -x -F -f <(printf '%s\n' "${keep[@]}") |
  tr '\n' '\0' | xargs -0 -r clang-format -i --style=file
