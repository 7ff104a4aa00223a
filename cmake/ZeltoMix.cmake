# Common flags and the three helpers every folder uses: zm_library, zm_test, zm_benchmark.

# Line tables only (-g1): stack traces, sanitizer reports and profiles keep their functions, files and lines,
# and the builds stay within a CI machine's disk (full debug information made the sanitizer build eleven
# gigabytes and Release three).
add_compile_options(-O2 -g1 -Wall -Wextra -ffp-contract=off)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(ZM_SANITIZE)
    # CI builds this configuration with clang, whose "undefined" set holds float-cast-overflow (a float too
    # large for its integer type); gcc's leaves it out, so it is named for gcc.
    set(checks address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        string(APPEND checks ",float-cast-overflow")
    endif()
    add_compile_options(-fsanitize=${checks} -fno-omit-frame-pointer -fno-sanitize-recover=${checks})
    add_link_options(-fsanitize=${checks})
endif()

# ThreadSanitizer, for the by-hand sweep of the threaded code (Tools/tsan.sh); it cannot share a build with ASan.
option(ZM_TSAN "Build with ThreadSanitizer" OFF)
if(ZM_TSAN)
    if(ZM_SANITIZE)
        message(FATAL_ERROR "ZM_TSAN and ZM_SANITIZE cannot be used together")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

if(ZM_WERROR)
    add_compile_options(-Werror)
endif()

# With ZM_FUZZ every object records the edges it runs, which guides libFuzzer; the fuzz targets' own sources
# get libFuzzer's full set (cmake/Fuzz.cmake). Edges alone cost the tests that share the build little;
# "full" adds comparison and indirect-call tracing everywhere, for long runs by hand in a build of their own.
set(ZM_FUZZ_COVERAGE "edges" CACHE STRING "Coverage of the libraries under ZM_FUZZ: edges or full")
if(ZM_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ZM_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    if(ZM_FUZZ_COVERAGE STREQUAL "full")
        add_compile_options(-fsanitize=fuzzer-no-link)
    elseif(ZM_FUZZ_COVERAGE STREQUAL "edges")
        add_compile_options(-fsanitize-coverage=inline-8bit-counters,pc-table)
    else()
        message(FATAL_ERROR "ZM_FUZZ_COVERAGE is edges or full, not '${ZM_FUZZ_COVERAGE}'")
    endif()
endif()

# lld links the programs and shared libraries in a third of the CPU time of the default linker, most of all
# the large test programs of the sanitizer build; without it the default linker links.
option(ZM_LLD "Link with lld where the compiler can" ON)
if(ZM_LLD)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld ZM_HAVE_LLD)
    if(ZM_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# Packages found once at the top, so their imported targets are visible in every folder.
find_package(Threads REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)

# Precompiled headers: much of a unit's compile is the parsing of the standard library (and of GoogleTest in
# the tests), so each set of flags gets one precompiled header of the outside headers most sources include,
# built once by a target of its own and reused by every target of that set (a header precompiled with other
# flags would be refused). No header of the project goes in: their macros and layers differ from unit to
# unit. ZM_PCH=OFF compiles each source on its own, which shows a source that includes too little.
option(ZM_PCH "Compile the sources over precompiled standard headers" ON)
set(ZM_PCH_HEADERS <algorithm> <array> <atomic> <bit> <cctype> <climits> <cmath> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <exception> <functional> <limits> <list> <memory> <new> <ostream> <stdexcept> <string>
    <string_view> <system_error> <tuple> <type_traits> <typeinfo> <unordered_map> <utility> <vector>)
set(ZM_TEST_PCH_HEADERS ${ZM_PCH_HEADERS} <filesystem> <fstream> <thread> <gtest/gtest.h>)
# Above the platform layer a third of the units also include these, the hash map of the runtime's objects the
# longest of them to parse.
set(ZM_LIBRARY_PCH_HEADERS ${ZM_PCH_HEADERS} <deque> <map> <mutex> <optional> <set> <sstream>
    <boost/unordered_map.hpp>)

# zm_pch_owner(NAME EXECUTABLE|OBJECT HEADERS...): the target that compiles one precompiled header; the
# reusing targets must have its flags, so it is made as they are (an executable's units are position
# independent for an executable, a library's for a shared library).
function(zm_pch_owner name kind)
    set(dir ${CMAKE_BINARY_DIR}/Precompiled)
    if(kind STREQUAL "EXECUTABLE")
        file(CONFIGURE OUTPUT ${dir}/${name}.cpp CONTENT "int main() { return 0; }\n")
        add_executable(${name} ${dir}/${name}.cpp)
    else()
        file(CONFIGURE OUTPUT ${dir}/${name}.cpp CONTENT "// The unit that carries the precompiled header.\n")
        add_library(${name} OBJECT ${dir}/${name}.cpp)
    endif()
    foreach(header IN LISTS ARGN)
        target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    # clang stamps its precompiled header with the time it was written, which makes every unit over it miss
    # the compiler cache after a rebuild of the header (gcc's depends only on its inputs).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
endfunction()

# gcc 12 drops the diagnostic pragmas of the headers it precompiles, with which the standard library silences
# its optimised out-of-bounds warnings inside std::string: with gcc only the test programs' unoptimised sources
# use a precompiled header, and the optimised units it ships are compiled as written.
set(ZM_PCH_OPTIMIZED OFF)
if(ZM_PCH AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(ZM_PCH_OPTIMIZED ON)
endif()
if(ZM_PCH_OPTIMIZED)
    zm_pch_owner(ZMPrecompiledLibrary OBJECT ${ZM_LIBRARY_PCH_HEADERS})
    # The platform layer's shared libraries export everything (Source/Platform/CMakeLists.txt).
    zm_pch_owner(ZMPrecompiledPlatform OBJECT ${ZM_PCH_HEADERS})
    set_target_properties(ZMPrecompiledPlatform PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
endif()

# zm_precompiled(TARGET LIBRARY|PLATFORM|TEST|FUZZ): compiles TARGET over the precompiled header of its kind
# (zm_library, zm_test and zm_fuzzer call it; a library made otherwise calls it itself).
function(zm_precompiled target kind)
    if(NOT ZM_PCH OR (NOT kind STREQUAL "TEST" AND NOT ZM_PCH_OPTIMIZED))
        return()
    endif()
    # The headers are C++ ones: a C source of the target is compiled without them.
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.c$")
            set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    if(kind STREQUAL "LIBRARY")
        target_precompile_headers(${target} REUSE_FROM ZMPrecompiledLibrary)
    elseif(kind STREQUAL "PLATFORM")
        target_precompile_headers(${target} REUSE_FROM ZMPrecompiledPlatform)
    elseif(kind STREQUAL "TEST")
        target_precompile_headers(${target} REUSE_FROM ZMPrecompiledTest)
    elseif(kind STREQUAL "FUZZ")
        target_precompile_headers(${target} REUSE_FROM ZMPrecompiledFuzzer)
    else()
        message(FATAL_ERROR "zm_precompiled: ${kind} is LIBRARY, PLATFORM, TEST or FUZZ")
    endif()
endfunction()

# zm_library(NAME [SHARED] [SOURCES ...] [DEPS ...] [PRIVATE_DEPS ...])
# Without SOURCES, every *.cpp of the calling folder (not its sub-folders) is built.
function(zm_library name)
    cmake_parse_arguments(A "SHARED" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    endif()
    if(A_SHARED)
        add_library(${name} SHARED ${A_SOURCES})
    elseif(A_SOURCES)
        add_library(${name} STATIC ${A_SOURCES})
    else()
        add_library(${name} INTERFACE)
    endif()
    get_target_property(kind ${name} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/Source)
        target_link_libraries(${name} INTERFACE ${A_DEPS})
    else()
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/Source)
        target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
        zm_precompiled(${name} LIBRARY)
    endif()
endfunction()

# The test programs' own sources are compiled unoptimised: they are most of the build and nearly none of the
# test time, which is spent in the libraries under test (optimised as they ship). Floating point is the same
# at every level (SSE2, no contraction), so an equality test's inlined product code computes what it ships.
set(ZM_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation of the test programs' own sources")

# The test programs' sources are compiled a few to a unit (CMake's unity build): their compile is mostly the
# parsing of the same GoogleTest and product headers, once per unit instead of once per source.
option(ZM_TEST_UNITY "Compile the test programs' sources several to a unit" ON)
set(ZM_TEST_UNITY_BATCH 8 CACHE STRING "The test sources compiled together in one unit")

# zm_test_options(TARGET): the flags of every test program's own sources.
function(zm_test_options name)
    target_compile_options(${name} PRIVATE ${ZM_TEST_OPTIMIZE})
    if(ZM_TEST_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # gcc takes an included source for a header and warns of the fixtures in its anonymous namespace.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

if(ZM_PCH AND ZM_BUILD_TESTS)
    find_package(GTest REQUIRED)
    zm_pch_owner(ZMPrecompiledTest EXECUTABLE ${ZM_TEST_PCH_HEADERS})
    zm_test_options(ZMPrecompiledTest)
    target_link_libraries(ZMPrecompiledTest PRIVATE GTest::gtest)
endif()

# zm_test(NAME [SOURCES ...] DEPS ...): one GoogleTest binary; every test case becomes a CTest test.
# The main comes from Tests/Support: it points HOME and the XDG folders at a temporary folder.
function(zm_test name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT A_SOURCES)
        return()
    endif()
    add_executable(${name} ${A_SOURCES})
    zm_test_options(${name})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZM_TEST_UNITY} UNITY_BUILD_BATCH_SIZE ${ZM_TEST_UNITY_BATCH})
    target_link_libraries(${name} PRIVATE ${A_DEPS} ZMTestSupport GTest::gmock GTest::gtest)
    zm_precompiled(${name} TEST)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES ENVIRONMENT "ZM_TEST_ROOT=${CMAKE_BINARY_DIR}/TestData")
endfunction()

# zm_test_costs(TEST SECONDS ...), once in a folder: the long tests of the folder's test programs, each with
# about the seconds it takes under the sanitizers. ctest starts the costliest tests first; a build folder
# without the cost data of an earlier run would start them in their order, and one started last would keep the
# run waiting for it. A name that no test program lists any more is passed over.
function(zm_test_costs)
    set(text "")
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs test cost)
        string(APPEND text "set_tests_properties([==[${test}]==] PROPERTIES COST ${cost})\n")
    endwhile()
    # Read by ctest after the test programs' lists of their tests, which are read when the tests run.
    set(file ${CMAKE_CURRENT_BINARY_DIR}/TestCosts.cmake)
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# zm_test_paths(TARGET NAME path ...): the build outputs and source folders a test, benchmark or fuzz binary
# reads, each a `const char*` macro NAME in every source of the target. Only one generated source holds the
# paths; the others are given a generated header (-include) that declares them, so that no other compile of
# the target, nor its compiler-cache entry, depends on where the clone is (a path in a compile definition
# made every source of the target miss the cache in each clone).
function(zm_test_paths target)
    if(NOT TARGET ${target})
        return()
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.paths)
    set(declarations "")
    set(macros "")
    set(undefines "")
    set(definitions "")
    set(pairs ${ARGN})
    while(pairs)
        list(POP_FRONT pairs name path)
        string(APPEND declarations "extern const char* const ${name};\n")
        string(APPEND macros "#define ${name} ::ZMTestPaths::${name}\n")
        string(APPEND undefines "#undef ${name}\n")
        string(APPEND definitions "const char* const ${name} = \"${path}\";\n")
    endwhile()
    set(namespace "namespace ZMTestPaths {\n")
    file(GENERATE OUTPUT ${dir}/TestPaths.h CONTENT
         "#pragma once\n// Generated by zm_test_paths: the files ${target} reads.\n${namespace}${declarations}}\n${macros}")
    file(GENERATE OUTPUT ${dir}/TestPaths.cpp CONTENT
         "// Generated by zm_test_paths: the paths themselves.\n#include \"TestPaths.h\"\n${undefines}${namespace}${definitions}}\n")
    target_sources(${target} PRIVATE ${dir}/TestPaths.cpp)
    # It undefines the macros that the sources after it in a unity unit use.
    set_source_files_properties(${dir}/TestPaths.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${target} PRIVATE ${dir})
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(precompiled ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(unity AND precompiled)
        # gcc uses a precompiled header only when it is the first one included: the unity units include the
        # paths' header after it, and the sources kept out of them on the command line (without the
        # precompiled header's gain).
        set_target_properties(${target} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE "#include \"TestPaths.h\"")
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            get_source_file_property(apart ${source} SKIP_UNITY_BUILD_INCLUSION)
            if(apart AND NOT source STREQUAL "${dir}/TestPaths.cpp")
                set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -include TestPaths.h)
            endif()
        endforeach()
    else()
        target_compile_options(${target} PRIVATE "SHELL:-include TestPaths.h")
    endif()
endfunction()

# zm_benchmark(NAME [SOURCES ...] DEPS ...): a Google Benchmark program, built by default, run by hand.
function(zm_benchmark name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT A_SOURCES)
        file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT A_SOURCES)
        return()
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
