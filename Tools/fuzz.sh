#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan (-DZM_FUZZ=ON) and runs each one briefly on its
# committed corpus, several at once; a crash, a leak, a timeout or a sanitizer report fails the run and
# leaves the input that caused it in the build folder's artifacts/.
#   Tools/fuzz.sh [seconds per target]    (default 5; ZM_FUZZ_BUILD_DIR and ZM_JOBS override the folder
#                                          and the number of builds and runs at once)
# The folder is by default the sanitizer build of Tools/test.sh, configured the same way, so the two share
# every object. For long runs, a folder of its own with ZM_FUZZ_COVERAGE=full adds comparison tracing.
# New inputs a run finds go to a scratch folder; to keep one, copy it into the target's corpus by hand.
# A target with a <corpus>.dict file beside its corpus runs with that libFuzzer dictionary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/Tools/setup.sh"
build=${ZM_FUZZ_BUILD_DIR:-$root/build/sanitize}
seconds=${1:-5}
jobs=${ZM_JOBS:-$(nproc)}
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

coverage=()
[ -n "${ZM_FUZZ_COVERAGE:-}" ] && coverage=(-DZM_FUZZ_COVERAGE="$ZM_FUZZ_COVERAGE")
bash "$root/Tools/configure.sh" "$build" "$(command -v clang)" "$(command -v clang++)" -DZM_SANITIZE=ON -DZM_FUZZ=ON \
    "${coverage[@]}"
cmake --build "$build" -j "$jobs" --target ZMFuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/Tools/lsan.supp:print_suppressions=0}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zm-fuzz-corpus-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"

run() {
    local binary=$1 corpus=$2 name dict=()
    name=$(basename "$binary")
    mkdir -p "$scratch/$name"
    # A target's dictionary of tokens, if it has one, lies beside its corpus as <corpus>.dict.
    [ -f "$corpus.dict" ] && dict=(-dict="$corpus.dict")
    if "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=1024 "${dict[@]}" \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$scratch/$name" "$corpus" \
        >"$scratch/$name.log" 2>&1; then
        echo "fuzz: $name $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$') runs"
    else
        echo "fuzz: $name FAILED" >&2
        tail -n 60 "$scratch/$name.log" >&2
        return 1
    fi
}

pids=()
failed=0
while read -r binary corpus; do
    [ -n "$binary" ] || continue
    run "$binary" "$corpus" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done <"$build/fuzzers.txt"
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" = 0 ] || { echo "fuzz: a target failed (inputs in $build/artifacts)" >&2; exit 1; }
echo "fuzz: every target ran ${seconds}s without a report"
