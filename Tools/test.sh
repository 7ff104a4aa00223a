#!/usr/bin/env bash
# Builds and tests what ships and what CI checks, warnings as errors, with both compilers:
#   1. the Release configuration that Tools/run.sh ships, with gcc (build/release, its options plus the tests);
#   2. everything with AddressSanitizer and UndefinedBehaviorSanitizer, with clang (build/sanitize), the
#      libFuzzer targets included;
#   3. each libFuzzer target run briefly on its corpus (Tools/fuzz.sh, over the build of step 2).
# ZM_JOBS sets the job count; ZM_BUILD_DIR the sanitizer build folder; ZM_TEST_FUZZ=0 leaves out step 3.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/Tools/setup.sh"

release=${ZM_RUN_BUILD_DIR:-$root/build/release}
sanitize=${ZM_BUILD_DIR:-$root/build/sanitize}
jobs=${ZM_JOBS:-$(nproc)}
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi

# build_and_test BUILD C-COMPILER C++-COMPILER [cmake options...]
build_and_test() {
    local build=$1
    bash "$root/Tools/configure.sh" "$@"
    cmake --build "$build" -j "$jobs"
    ctest --test-dir "$build" -j "$jobs" --output-on-failure --no-tests=error
}

echo "test: Release with gcc ($release)"
# Debian's cc and c++ are gcc; named as a plain configure names them, since ccache keys on the compiler's name.
build_and_test "$release" "$(command -v cc)" "$(command -v c++)" -DZM_SANITIZE=OFF -DZM_BUILD_BENCHMARKS=OFF

echo "test: ASan and UBSan with clang ($sanitize)"
# intercept_tls_get_addr=0 for the tools the tests run too: see Tests/Support/TestMain.cpp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/Tools/lsan.supp:print_suppressions=0}
# The options Tools/fuzz.sh configures with, so the fuzz targets build over the same objects.
build_and_test "$sanitize" "$(command -v clang)" "$(command -v clang++)" -DZM_SANITIZE=ON -DZM_FUZZ=ON

if [ "${ZM_TEST_FUZZ:-1}" != 0 ]; then
    echo "test: fuzz targets"
    ZM_FUZZ_BUILD_DIR=$sanitize bash "$root/Tools/fuzz.sh"
fi
