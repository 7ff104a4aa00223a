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

# Packages found once at the top, so their imported targets are visible in every folder.
find_package(Threads REQUIRED)
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)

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
    target_compile_options(${name} PRIVATE ${ZM_TEST_OPTIMIZE})
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${ZM_TEST_UNITY} UNITY_BUILD_BATCH_SIZE ${ZM_TEST_UNITY_BATCH})
    if(ZM_TEST_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # gcc takes an included source for a header and warns of the fixtures in its anonymous namespace.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    target_link_libraries(${name} PRIVATE ${A_DEPS} ZMTestSupport GTest::gmock GTest::gtest)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES ENVIRONMENT "ZM_TEST_ROOT=${CMAKE_BINARY_DIR}/TestData")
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
         "// Generated by zm_test_paths: the paths themselves.\n${undefines}${namespace}${definitions}}\n")
    target_sources(${target} PRIVATE ${dir}/TestPaths.cpp)
    # It undefines the macros that the sources after it in a unity unit use.
    set_source_files_properties(${dir}/TestPaths.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${target} PRIVATE ${dir})
    target_compile_options(${target} PRIVATE "SHELL:-include TestPaths.h")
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
