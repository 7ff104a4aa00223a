#!/usr/bin/env bash
# Streams audio through the plug-in module with the host tool.
#   bash Tools/run.sh [IN] [zeltomix-host process options...]
# Builds the host tool and the modules (showing the build), picks the stereo module for a stereo input when
# the build has one and the mono module otherwise, lists the module's media parameters, and streams IN
# (without IN a short demo signal) into out/ (or ZM_OUT_DIR): NAME-out.wav and the saved host state
# NAME-state.bin. Every option is passed to 'zeltomix-host process'; a --state-out of your own wins.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
    sed -n '2,7s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
    echo "Options: see 'zeltomix-host help process' (printed below once the tool is built)."
}

# The input is the first argument that is neither an option nor an option's value.
input=
passed=()
expect_value=0
for arg in "$@"; do
    if [ "$expect_value" = 1 ]; then
        passed+=("$arg")
        expect_value=0
        continue
    fi
    case $arg in
        -h | --help) want_help=1 ;;
        --state-out | --state-out=*)
            own_state=1
            passed+=("$arg")
            if [ "$arg" = --state-out ]; then expect_value=1; fi
            ;;
        --block | --format | --set | --envelope | --state-in | --clsid)
            passed+=("$arg")
            expect_value=1
            ;;
        -*) passed+=("$arg") ;;
        *)
            if [ -z "$input" ]; then input=$arg; else passed+=("$arg"); fi
            ;;
    esac
done
if [ -n "${want_help:-}" ]; then usage; fi

bash "$root/Tools/setup.sh"

build=${ZM_RUN_BUILD_DIR:-$root/build/release}
out=${ZM_OUT_DIR:-$root/out}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
echo "run: configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DZM_SANITIZE=OFF -DZM_BUILD_BENCHMARKS=OFF "${launcher[@]}"

# The product modules the build defines; without them the platform's own test filter stands in.
targets=$(ninja -C "$build" -t targets all 2>/dev/null || true)
has_target() { grep -q "^$1:" <<<"$targets"; }
mono_target=ZMTestGainFilter
if has_target ZeltoMixDXMono; then mono_target=ZeltoMixDXMono; fi
stereo_target=
if has_target ZeltoMixDXStereo; then stereo_target=ZeltoMixDXStereo; fi
echo "run: building zeltomix-host, $mono_target${stereo_target:+ and $stereo_target}"
cmake --build "$build" -j "$(nproc)" --target zeltomix-host "$mono_target" ${stereo_target:+"$stereo_target"}
host=$build/Tools/zeltomix-host/zeltomix-host
if [ -n "${want_help:-}" ]; then
    "$host" help process
    exit 0
fi

find_module() {
    local path
    path=$(find "$build" -name "$1.so" -print -quit)
    [ -n "$path" ] || { echo "run: $1.so was not built" >&2; exit 1; }
    echo "$path"
}

mkdir -p "$out"
# A registry of its own, so a run never touches the user's registrations.
export ZM_REGISTRY_FILE=${ZM_REGISTRY_FILE:-$out/registry.txt}

if [ -n "$input" ]; then
    [ -r "$input" ] || { echo "run: cannot read '$input'" >&2; exit 1; }
else
    input=$out/demo.wav
    "$host" demo "$input"
fi
channels=$("$host" probe "$input" | awk -F'\t' '$1 == "channels" { print $2 }')
module_target=$mono_target
if [ "$channels" = 2 ] && [ -n "$stereo_target" ]; then module_target=$stereo_target; fi
module=$(find_module "$module_target")
echo "run: $input has $channels channel(s); using $(basename "$module")"

name=$(basename "${input%.*}")
output=$out/$name-out.wav
state=$out/$name-state.bin

echo "run: media parameters of $(basename "$module") (--set takes a label or index; see '$host help process'):"
"$host" info --quiet "$module"
"$host" process "$module" "$input" "$output" --state-out "$state" ${passed[@]+"${passed[@]}"}
echo "run: streamed '$input' through $(basename "$module")"
echo "run: output $output"
if [ -z "${own_state:-}" ]; then echo "run: host state $state ($(stat -c %s "$state") bytes)"; fi
