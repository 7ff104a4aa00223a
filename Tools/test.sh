#!/usr/bin/env bash
# Builds and tests what ships and what CI checks, warnings as errors, with both compilers:
#   1. the Release configuration that Tools/run.sh ships, with gcc (build/release, its options plus the tests
#      and the benchmark programs);
#   2. everything but the benchmark programs with AddressSanitizer and UndefinedBehaviorSanitizer, with clang
#      (build/sanitize), the libFuzzer targets included, built beside step 1 and tested after it;
#   3. each libFuzzer target run briefly on its corpus (Tools/fuzz.sh, over the build of step 2).
# ZM_JOBS sets the job count; ZM_BUILD_DIR the sanitizer build folder; ZM_TEST_FUZZ=0 leaves out step 3.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/Tools/setup.sh"

release=${ZM_RUN_BUILD_DIR:-$root/build/release}
sanitize=${ZM_BUILD_DIR:-$root/build/sanitize}
jobs=${ZM_JOBS:-$(nproc)}
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

echo "test: configuring Release with gcc ($release) and ASan and UBSan with clang ($sanitize)"
# Debian's cc and c++ are gcc; named as a plain configure names them, since ccache keys on the compiler's name.
# The benchmark programs build once, in Release: nothing runs them under the sanitizers.
bash "$root/Tools/configure.sh" "$release" "$(command -v cc)" "$(command -v c++)" -DZM_SANITIZE=OFF \
    -DZM_BUILD_BENCHMARKS=ON
# The options Tools/fuzz.sh configures with, so the fuzz targets build over the same objects.
bash "$root/Tools/configure.sh" "$sanitize" "$(command -v clang)" "$(command -v clang++)" -DZM_SANITIZE=ON -DZM_FUZZ=ON \
    -DZM_BUILD_BENCHMARKS=OFF

# The sanitizer build runs beside the Release build and its tests at the lowest priority, in a process group
# of its own (ended with the script): it takes the cores they leave idle (the Release build's last long
# compiles and links, the tests' waits on other processes and the display) and leaves them their pace. Only
# one configuration's tests run at a time, so the live, JACK and Xvfb tests never meet across the two.
mkdir -p "$sanitize"
sanitize_log=$sanitize/test-build.log
set -m
nice -n 19 cmake --build "$sanitize" -j "$jobs" >"$sanitize_log" 2>&1 &
sanitize_build=$!
set +m
trap 'kill -- -$sanitize_build 2>/dev/null || true' EXIT

echo "test: Release with gcc ($release)"
cmake --build "$release" -j "$jobs"
ctest --test-dir "$release" -j "$jobs" --output-on-failure --no-tests=error

echo "test: ASan and UBSan with clang ($sanitize)"
status=0
wait "$sanitize_build" || status=$?
trap - EXIT
cat "$sanitize_log"
if [ "$status" != 0 ]; then
    echo "test: the sanitizer build failed" >&2
    exit "$status"
fi
# intercept_tls_get_addr=0 for the tools the tests run too: see Tests/Support/TestMain.cpp.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/Tools/lsan.supp:print_suppressions=0}
ctest --test-dir "$sanitize" -j "$jobs" --output-on-failure --no-tests=error

if [ "${ZM_TEST_FUZZ:-1}" != 0 ]; then
    echo "test: fuzz targets"
    ZM_FUZZ_BUILD_DIR=$sanitize bash "$root/Tools/fuzz.sh"
fi
