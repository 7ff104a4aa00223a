#!/usr/bin/env bash
# Configures one build folder the way Tools/test.sh and Tools/fuzz.sh do:
#   Tools/configure.sh BUILD C-COMPILER C++-COMPILER [cmake options...]
# Ninja, warnings as errors, ccache when it is installed (paths relative to the clone, so another clone of the
# same sources hits the same entries; clang's precompiled headers hold the build folder's path, so the units over
# them hit only in the same folder). A folder configured before with another compiler starts afresh: cmake
# would otherwise drop the other options of the configure that changes it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1 cc=$2 cxx=$3
shift 3
launcher=()
if command -v ccache >/dev/null 2>&1; then
    # The launcher carries the clone's root, so a plain `cmake --build` of the folder hits the cache too.
    # The sloppiness lets units over a precompiled header hit: the header is written just before them and
    # defines the macros of the headers it holds (which ccache cannot see).
    sloppiness=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ccache_run="env;CCACHE_BASEDIR=$root;CCACHE_NOHASHDIR=1;CCACHE_SLOPPINESS=$sloppiness;ccache"
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache_run" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache_run")
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=$sloppiness
fi
fresh=()
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$cxx\$" "$build/CMakeCache.txt"; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DZM_WERROR=ON \
    "$@" "${launcher[@]}" >/dev/null
