#!/usr/bin/env bash
# Formats every tracked C++ file with the layout in .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z -- 'Code/*.cpp' 'Code/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -0 -r clang-format -i --style=file
