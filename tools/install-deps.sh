#!/usr/bin/env bash
# Installs what building, running and testing the game needs on Debian 12 (run as root).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev
  nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libzip-dev
  librsvg2-bin fonts-sil-andika python3
  sox libsox-fmt-all vorbis-tools  # the voice checks decode the committed clips
  libvorbis-dev  # the mixer streams music from its files
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev  # clang: the fuzz targets (tools/fuzz)
  clang-format  # tools/check-format
  desktop-file-utils appstream dpkg-dev file  # packaging checks: the install test, cpack
  xvfb x11-utils  # a virtual display for the window tests
  # tools/check-generated re-runs the generators: the art tools read the fonts' outlines, the
  # Debian voices speak again, the emoji import reads its npm package.
  python3-fonttools festival festvox-us-slt-hts festvox-ru espeak-ng)
# Node from Debian unless one is there already (another build of it brings its own npm).
command -v node >/dev/null && command -v npm >/dev/null || pkgs+=(nodejs npm)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
# The emoji import's package (tools/emoji/package-lock.json pins it; node_modules is not committed).
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ ! -d "$here/emoji/node_modules/@iconify-json/fluent-emoji" ]; then
  npm ci --prefix "$here/emoji" --no-audit --no-fund --loglevel=error
fi
