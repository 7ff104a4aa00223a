#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each one briefly on its seeds.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZM_FUZZ_BUILD_DIR:-$root/build/fuzz}
seconds=${ZM_FUZZ_SECONDS:-20}
jobs=${ZM_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$build" -G Ninja -DZM_FUZZ=ON -DZM_BUILD_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
targets=(ZMSlotRecordFuzz ZMVST3SlotRecordFuzz)
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
    binary=$(find "$build" -type f -name "$target" | head -n 1)
    corpus="$work/$target"
    mkdir -p "$corpus"
    seeds="$root/Tests/Fuzz/$target"
    if [ -d "$seeds" ]; then cp "$seeds"/* "$corpus"/; fi
    # Plug-ins and settings never reach the real home folder.
    HOME="$work/home" "$binary" -max_total_time="$seconds" -rss_limit_mb=2048 "$corpus" >"$work/$target.log" 2>&1 ||
        { tail -n 40 "$work/$target.log"; exit 1; }
    echo "fuzz: $target ran ${seconds}s: $(grep -o 'Done [0-9]* runs' "$work/$target.log")"
done
