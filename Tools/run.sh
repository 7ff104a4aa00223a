#!/usr/bin/env bash
# Streams audio through the plug-in module with the host tool.
#   bash Tools/run.sh [IN.wav] [zeltomix-host process options...]
# Without IN.wav a short demo signal is made. The output WAV and the saved host state are written to
# out/ (or ZM_OUT_DIR) next to a copy of the input.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/Tools/setup.sh"

build=${ZM_RUN_BUILD_DIR:-$root/build/release}
out=${ZM_OUT_DIR:-$root/out}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$build" -G Ninja -DZM_SANITIZE=OFF -DZM_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null

# The product module once it is built; until then the platform's own test filter stands in.
targets=$(ninja -C "$build" -t targets all 2>/dev/null || true)
if grep -q '^ZeltoMixDXMono:' <<<"$targets"; then
    module_target=ZeltoMixDXMono
else
    module_target=ZMTestGainFilter
fi
echo "run: building zeltomix-host and $module_target"
cmake --build "$build" -j "$(nproc)" --target zeltomix-host "$module_target" >/dev/null
host=$build/Tools/zeltomix-host/zeltomix-host
module=$(find "$build" -name "$module_target.so" -print -quit)
[ -n "$module" ] || { echo "run: $module_target.so was not built" >&2; exit 1; }

mkdir -p "$out"
# A registry of its own, so a run never touches the user's registrations.
export ZM_REGISTRY_FILE=${ZM_REGISTRY_FILE:-$out/registry.txt}

if [ $# -ge 1 ] && [ "${1#--}" = "$1" ]; then
    input=$1
    shift
    [ -r "$input" ] || { echo "run: cannot read '$input'" >&2; exit 1; }
else
    input=$out/demo.wav
    "$host" demo "$input"
fi
name=$(basename "${input%.*}")
output=$out/$name-out.wav
state=$out/$name-state.bin

"$host" register "$module"
echo "run: media parameters of $(basename "$module"):"
"$host" info "$module" | head -n 12
"$host" process "$module" "$input" "$output" --state-out "$state" "$@"
echo "run: streamed '$input' through $(basename "$module")"
echo "run: output $output"
echo "run: host state $state ($(stat -c %s "$state") bytes)"
