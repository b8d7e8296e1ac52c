#!/usr/bin/env bash
# Installs every Debian package the engine builds, tests and benchmarks with.
# Safe to run again: packages already present are skipped by apt.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config ninja-build ccache clang lld libclang-rt-14-dev
  # engine libraries
  libsdl2-dev libgles-dev libegl-dev libglm-dev libopenal-dev libsndfile1-dev
  libstb-dev libwebp-dev libtinygltf-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfreetype-dev fonts-dejavu-core fonts-ipafont-gothic
  liblua5.3-dev libpugixml-dev libfmt-dev nlohmann-json3-dev libpcre2-dev
  libhowardhinnant-date-dev tzdata libsodium-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick ffmpeg sox lame flac vorbis-tools
  mesa-utils openal-info glslang-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${#missing[@]} packages"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
