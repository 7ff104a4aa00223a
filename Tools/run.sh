#!/usr/bin/env bash
# Streams audio through the plug-in module with the host tool.
#   bash Tools/run.sh [IN] [zeltomix-host process options...]
# Builds the host tool, the modules and their data folders in the Release configuration Tools/test.sh
# builds (showing the build), picks the stereo module for a stereo input when the build has one and the
# mono module otherwise, lists the module's media parameters, and streams IN (without IN a short demo
# signal) into out/ (or ZM_OUT_DIR): NAME-out.wav (the extension --type names) and the saved host state
# NAME-state.bin. Every option, before or after IN, is passed to 'zeltomix-host process'; a --state-out of
# your own wins. ZM_JOBS sets the build's job count.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

usage() {
    sed -n '2,9s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
    echo "Options: see 'zeltomix-host help process' (printed below once the tool is built)."
}

for arg in "$@"; do
    case $arg in
        -h | --help) want_help=1 ;;
    esac
done
if [ -n "${want_help:-}" ]; then usage; fi

bash "$root/Tools/setup.sh"

build=${ZM_RUN_BUILD_DIR:-$root/build/release}
out=${ZM_OUT_DIR:-$root/out}
jobs=${ZM_JOBS:-$(nproc)}
echo "run: configuring $build"
# As Tools/test.sh configures its Release build, so that the two share the folder's objects and the cache.
bash "$root/Tools/configure.sh" "$build" "$(command -v cc)" "$(command -v c++)" -DZM_SANITIZE=OFF \
    -DZM_BUILD_BENCHMARKS=ON

# The product modules the build defines; without them the platform's own test filter stands in.
targets=$(ninja -C "$build" -t targets all 2>/dev/null || true)
has_target() { grep -q "^$1:" <<<"$targets"; }
mono_target=ZMTestGainFilter
if has_target ZeltoMixDXMono; then mono_target=ZeltoMixDXMono; fi
stereo_target=
if has_target ZeltoMixDXStereo; then stereo_target=ZeltoMixDXStereo; fi
build_targets=(zeltomix-host "$mono_target")
if [ -n "$stereo_target" ]; then build_targets+=("$stereo_target"); fi
# The data folders beside the modules: the skins the editor shows, the presets, the about box.
for t in "${build_targets[@]:1}"; do
    if has_target "${t}_data"; then build_targets+=("${t}_data"); fi
done
echo "run: building ${build_targets[*]}"
cmake --build "$build" -j "$jobs" --target "${build_targets[@]}"
host=$build/Tools/zeltomix-host/zeltomix-host
if [ -n "${want_help:-}" ]; then
    "$host" help process
    exit 0
fi

# The options that take a value, as the tool's help lists them ("  --set LABEL=VALUE"): the input is the
# first argument that is neither an option nor an option's value.
value_options=" $("$host" help process | sed -n 's/^  \(--[a-z-]*\) [A-Z].*/\1/p' | tr '\n' ' ') "
input=
type=
passed=()
expect_value=
for arg in "$@"; do
    if [ -n "$expect_value" ]; then
        passed+=("$arg")
        if [ "$expect_value" = --type ]; then type=$arg; fi
        expect_value=
        continue
    fi
    case $arg in
        --state-out | --state-out=*) own_state=1 ;;
    esac
    case $arg in
        --type=*) type=${arg#--type=} ;;
    esac
    case $arg in
        --*=*) passed+=("$arg") ;;
        -*)
            passed+=("$arg")
            if [[ $value_options == *" $arg "* ]]; then expect_value=$arg; fi
            ;;
        *)
            if [ -z "$input" ]; then input=$arg; else passed+=("$arg"); fi
            ;;
    esac
done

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
output=$out/$name-out.${type:-wav}
state=$out/$name-state.bin

echo "run: media parameters of $(basename "$module") (--set takes a label or index; see '$host help process'):"
"$host" info --quiet "$module"
"$host" process "$module" "$input" "$output" --state-out "$state" ${passed[@]+"${passed[@]}"}
echo "run: streamed '$input' through $(basename "$module")"
echo "run: output $output"
if [ -z "${own_state:-}" ]; then echo "run: host state $state ($(stat -c %s "$state") bytes)"; fi
