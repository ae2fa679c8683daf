#!/usr/bin/env bash
# Installs the Debian packages the game builds and runs with, when any is missing.
# `web` installs what the web build needs instead, `web-test` what its tests in node and
# Chromium need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libbullet-dev librecast-dev libtweeny-dev
  libsqlite3-dev libstb-dev zlib1g-dev fonts-dejavu-core fonts-droid-fallback libglm-dev libimgui-dev
  libtomlplusplus-dev
  libgl1 libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev python3
)
case "${1:-}" in
  "") ;;
  web)
    packages=(
      build-essential emscripten cmake ninja-build pkg-config dpkg-dev xz-utils tcl
      libtweeny-dev libglm-dev libstb-dev libtomlplusplus-dev fonts-dejavu-core libgtest-dev libgmock-dev python3
    )
    ;;
  web-test)
    packages=(chromium fonts-dejavu-core)
    # Debian's npm, unless a node of another origin already brings its own.
    command -v npm >/dev/null || packages+=(npm)
    ;;
  *) echo "deps.sh: unknown group $1" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
