#!/usr/bin/env bash
# Installs the packages, builds with AddressSanitizer and UndefinedBehaviorSanitizer (the
# build links each layer on its own, so a call up a layer fails it) and runs every test in
# parallel.
#
# --tsan instead builds the test programs of the threaded areas (the log writer, the stream
# loader with the scripts that wait for it, the worker queue, the converter's workers) with
# ThreadSanitizer in build/tsan and runs them: any data race or lock-order inversion fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

MODE=asan
case "${1:-}" in
  "") ;;
  --tsan) MODE=tsan ;;
  *) echo "usage: $0 [--tsan]" >&2; exit 2 ;;
esac

./scripts/install-deps.sh

JOBS=${JOBS:-$(nproc)}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

# Warnings are errors here, as in CI; TDL_WERROR=OFF lets a work in progress through.
WERROR=${TDL_WERROR:-ON}

# ccache, when present, is used by the build with this tree as its base folder (see
# CMakeLists.txt); the debug information and the precompiled header hold the build folder's
# path, so the cache serves a build folder what was compiled there before.

# clang builds this tree with the sanitizers in under half GCC's time; either compiler builds
# it warning-free. CC and CXX pick another; a build folder made by another compiler is
# configured afresh.
if [[ -z "${CXX:-}" ]] && command -v clang++ >/dev/null; then
  export CC=clang CXX=clang++
fi
COMPILERS=()
[[ -n "${CC:-}" ]] && COMPILERS+=(-DCMAKE_C_COMPILER="$CC")
[[ -n "${CXX:-}" ]] && COMPILERS+=(-DCMAKE_CXX_COMPILER="$CXX")

if [ "$MODE" = tsan ]; then
  BUILD_DIR=${BUILD_DIR:-build/tsan}
  THREADED=(tests_88.Managers tests_87.CmdHandlers tests_90.Utility tests_ScriptConverter)
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTDL_TSAN=ON -DTDL_BUILD_BENCH=OFF \
    -DTDL_WERROR="$WERROR" "${COMPILERS[@]}"
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${THREADED[@]}"
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp}
  ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure --timeout 600 \
    -R "^($(IFS='|'; echo "${THREADED[*]}"))\\."
  exit 0
fi

BUILD_DIR=${BUILD_DIR:-build/asan}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTDL_SANITIZE=ON -DTDL_BUILD_BENCH=ON \
  -DTDL_WERROR="$WERROR" "${COMPILERS[@]}"
cmake --build "$BUILD_DIR" -j "$JOBS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure --timeout 300
