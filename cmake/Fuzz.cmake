# zm_fuzzer(NAME [SOURCES ...] DEPS ...): one libFuzzer target; its corpus is corpus/NAME next to its sources.
# Every target is listed in fuzzers.txt of the build folder (binary, then corpus), which Tools/fuzz.sh runs.
add_custom_target(ZMFuzzers)
if(ZM_PCH_OPTIMIZED)
    # The fuzz targets' own sources are compiled with libFuzzer's instrumentation.
    zm_pch_owner(ZMPrecompiledFuzzer EXECUTABLE ${ZM_PCH_HEADERS})
    target_compile_options(ZMPrecompiledFuzzer PRIVATE -fsanitize=fuzzer-no-link)
endif()

function(zm_fuzzer name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT A_SOURCES)
        set(A_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    # The tests' support doubles serve the fuzz targets too.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/Fuzz ${CMAKE_SOURCE_DIR}/Tests)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    zm_precompiled(${name} FUZZ)
    add_dependencies(ZMFuzzers ${name})
    set_property(GLOBAL APPEND PROPERTY ZM_FUZZER_LINES
                 "$<TARGET_FILE:${name}> ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
endfunction()

function(zm_fuzz_manifest)
    get_property(lines GLOBAL PROPERTY ZM_FUZZER_LINES)
    list(JOIN lines "\n" text)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
endfunction()
