#!/usr/bin/env bash
# Builds and tests what ships and what CI checks, warnings as errors, each in its own build folder:
#   1. the Release configuration that Tools/run.sh ships (build/release, its options plus the tests);
#   2. everything with AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize);
#   3. the libFuzzer targets with clang, each run briefly on its corpus (Tools/fuzz.sh, build/fuzz).
# ZM_JOBS sets the job count; ZM_BUILD_DIR the sanitizer build folder; ZM_TEST_FUZZ=0 leaves out step 3.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/Tools/setup.sh"

release=${ZM_RUN_BUILD_DIR:-$root/build/release}
sanitize=${ZM_BUILD_DIR:-$root/build/sanitize}
jobs=${ZM_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Paths relative to the clone, so another clone of the same sources hits the same cache entries.
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi

build_and_test() {
    local build=$1
    shift
    cmake -S "$root" -B "$build" -G Ninja -DZM_WERROR=ON "$@" "${launcher[@]}" >/dev/null
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
}

echo "test: Release ($release)"
build_and_test "$release" -DZM_SANITIZE=OFF -DZM_BUILD_BENCHMARKS=OFF

echo "test: ASan and UBSan ($sanitize)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/Tools/lsan.supp:print_suppressions=0}
build_and_test "$sanitize" -DZM_SANITIZE=ON

if [ "${ZM_TEST_FUZZ:-1}" != 0 ]; then
    echo "test: fuzz targets"
    bash "$root/Tools/fuzz.sh"
fi
