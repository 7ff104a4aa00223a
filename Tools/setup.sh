#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    clang libclang-rt-14-dev llvm lld
    libgtest-dev libgmock-dev libbenchmark-dev
    libxerces-c-dev libtinyxml2-dev angelscript-dev libantlr3c-dev antlr3
    libpng-dev zlib1g-dev libboost-dev
    libfreetype-dev fonts-dejavu-core libosmesa6-dev libglu1-mesa-dev
    libsndfile1-dev
    xvfb xauth x11-utils xdotool xclip twm xfonts-base
    libxcb1-dev libxcb-shm0-dev libxcb-xtest0-dev libxcb-cursor-dev libxcb-xkb-dev libxkbcommon-dev
    libxkbcommon-x11-dev
    libasound2-dev alsa-utils jackd2 libjack-jackd2-dev
    lsp-plugins-vst dragonfly-reverb-vst dpf-plugins-vst amsynth
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}" >&2
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
