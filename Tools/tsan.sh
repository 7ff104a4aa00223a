#!/usr/bin/env bash
# By hand, not in CI: builds the threaded layers' tests with ThreadSanitizer, runs every test once and the
# threaded suites many times. Every report of every run is printed (halt_on_error=0); the script fails at
# the end, naming the runs that reported or failed.
#   Tools/tsan.sh [repeat]        (default 20; ZM_BUILD_DIR, ZM_JOBS override the build dir and job count)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZM_BUILD_DIR:-$root/build/tsan}
jobs=${ZM_JOBS:-4}
repeat=${1:-20}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi

# Test binary (relative to the build dir) and the gtest filter of its threaded suites.
suites=(
    "Tests/Common/Pellit/Core/CoreTests OwnershipTest.*:*Thread*"
    "Tests/Common/Pellit/Containers/ContainersTests -"
    "Tests/Common/Pellit/CoreUtilities/CoreUtilitiesTests -"
    "Tests/Common/Pellit/System/SystemTests *"
    "Tests/Common/Pellit/Serialization/ZMSerializationTests -"
    "Tests/Common/Pellit/DataModel/Objects/ZMDataModelObjectsTests *"
    "Tests/Platform/Kernel/PlatformKernelTests *"
    "Tests/Platform/User/PlatformUserTests *"
    "Tests/Platform/Paint/PlatformPaintTests *"
    "Tests/Platform/GDI/PlatformGDITests -"
    "Tests/Platform/COM/PlatformCOMTests -"
    "Tests/Platform/Registry/PlatformRegistryTests -"
    "Tests/Platform/DirectShow/PlatformDirectShowTests -"
    "Tests/Common/Pellit/Audio/Plugin/ZMPluginTests *Thread*:*Threads*:*Worker*:StaticSettingsTest.*"
    "Tests/Common/Pellit/DataModel/Capture/ZMDataModelCaptureTests *"
    "Tests/Common/Pellit/AppEngine/Model/ZMAppEngineModelTests *"
    "Tests/Common/Pellit/GUI/GUITests *Invoker*"
    "Tests/Common/Pellit/AppEngine/UI/ZMAppEngineUITests *Thread*:*Timer*"
    "Tests/Common/Pellit/Audio/PluginGUI/ZMPluginGUITests *Thread*:*StateLoad*"
    "Tests/Common/PellitExt/DXPlugin/ZMDXPluginTests *Thread*:*Swaps*"
    "Tests/PluginsFilters/ZMPluginsFiltersTests -"
    "Tests/PluginsFilters/Stereo/ZMPluginsFiltersStereoTests *AnotherThread*"
    "Tests/Common/Pellit/Audio/VSTHost/ZMVSTHostTests *AnotherThread*"
    "Tests/Common/Pellit/Audio/VST3Host/ZMVST3HostTests VST3Processor.*:*AnotherThread*"
    "Tests/Common/Pellit/Audio/PluginHost/UI/ZMPluginHostUITests ParameterListener.*:*AudioThread*:*EditorThread*:*X11TestView*"
    # The live display's event and presenter threads, on a private X server.
    "Tests/Platform/Display/PlatformDisplayTests -"
    # Hosted plug-ins' editors and learning on a live display while the filter streams.
    "Tests/PluginsFilters/Stereo/Live/ProductLiveEditorsTests -"
    # The host tool as a process: play's reader and device threads, the live editor's streaming thread.
    "Tests/Tools/HostToolTests HostToolPlayTest.*"
    "Tests/Tools/Live/EditorLiveTests PlayLiveTest.*"
)

targets=()
for s in "${suites[@]}"; do targets+=("$(basename "${s%% *}")"); done

# The tests build at the code's own optimisation: with gcc's ThreadSanitizer and tests at -O0, a skin model
# test calls a virtual base's deleting destructor through a bad slot, which no other build or level shows.
cmake -S "$root" -B "$build" -G Ninja -DZM_TSAN=ON -DZM_SANITIZE=OFF -DZM_BUILD_BENCHMARKS=OFF -DZM_TEST_OPTIMIZE=-O2 \
    "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

options=${TSAN_OPTIONS:-halt_on_error=0:second_deadlock_stack=1}
# The software OpenGL renderer draws on the calling thread: its own worker threads hand work over through
# means the sanitizer cannot see (the library is not instrumented), and none of our code runs on them.
export LP_NUM_THREADS=0
export ZM_TEST_ROOT=$build/TestData
cd "$build"
failed=()
# Every process of a run (the tests start the host tool and test clients as processes of their own) writes
# its reports to a file of the run's folder, printed after it: a child's standard error is the test's.
logs=$build/tsan-reports
run() {
    echo "== $*"
    rm -rf "$logs" && mkdir -p "$logs"
    local ok=1
    TSAN_OPTIONS="$options:log_path=$logs/report" "$@" || ok=0
    for report in "$logs"/report.*; do
        [[ -e $report ]] || continue
        cat "$report"
        ok=0
    done
    ((ok)) || failed+=("$*")
}
for s in "${suites[@]}"; do
    binary=${s%% *}
    filter=${s#* }
    run "./$binary" --gtest_brief=1
    if [[ $filter != "-" ]]; then
        run "./$binary" --gtest_brief=1 --gtest_filter="$filter" --gtest_repeat="$repeat"
    fi
done
if ((${#failed[@]} > 0)); then
    echo "tsan: reports or failures in:"
    printf '  %s\n' "${failed[@]}"
    exit 1
fi
echo "tsan: no reports"
