#!/usr/bin/env bash
# Installs every Debian package Tovik builds, tests and runs with; with
# --fuzz also what the fuzz targets need (clang, its libFuzzer and sanitizer
# run-times, and llvm-symbolizer for readable reports).
# Idempotent: packages already present are left alone (--no-upgrade keeps an
# installed package from being upgraded in the middle of a run).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libpython3.11-dev python3.11
  libexpat1-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libogg-dev libvorbis-dev libtheora-dev
  libbox2d-dev libois-dev libopenal-dev
  libx11-dev libxext-dev libxtst-dev
  libpixman-1-dev libyuv-dev
  libosmesa6-dev
  xvfb xauth
  vorbis-tools
  python3-pygame
)

if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES+=(clang libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends --no-upgrade "${missing[@]}"
