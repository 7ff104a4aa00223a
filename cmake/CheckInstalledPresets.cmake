# Installs the build into a fresh prefix and fails unless every module lies in lib/zeltomix with its data
# folder beside it, and that folder's Presets/Factory holds one preset file per name of the module's factory
# presets list, each naming itself as its file does. Run by the FactoryPresetsInstalled test:
#   cmake -DZM_BINARY_DIR=<build> -DZM_PREFIX=<scratch folder> -DZM_MODULES=<module file name;...>
#         -DZM_DATA_FOLDERS=<data folder name;...> -DZM_LISTS=<presets list;...> -P cmake/CheckInstalledPresets.cmake

cmake_policy(VERSION 3.25)

foreach(variable ZM_BINARY_DIR ZM_PREFIX ZM_MODULES ZM_DATA_FOLDERS ZM_LISTS)
    if(NOT ${variable})
        message(FATAL_ERROR "CheckInstalledPresets: ${variable} is not set")
    endif()
endforeach()

file(REMOVE_RECURSE ${ZM_PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${ZM_BINARY_DIR} --prefix ${ZM_PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "CheckInstalledPresets: the install failed: ${errors}")
endif()

set(failures 0)
foreach(file data list IN ZIP_LISTS ZM_MODULES ZM_DATA_FOLDERS ZM_LISTS)
    set(folder "${ZM_PREFIX}/lib/zeltomix")
    if(NOT EXISTS "${folder}/${file}")
        message(SEND_ERROR "CheckInstalledPresets: ${file} is not installed in lib/zeltomix")
        math(EXPR failures "${failures} + 1")
    endif()
    set(presets "${folder}/${data}/Presets/Factory")
    file(STRINGS ${list} lines)
    set(count 0)
    foreach(line IN LISTS lines)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        string(REGEX REPLACE " *\\|.*$" "" name "${line}")
        math(EXPR count "${count} + 1")
        if(NOT EXISTS "${presets}/${name}.preset")
            message(SEND_ERROR "CheckInstalledPresets: \"${name}.preset\" is not installed in \"${presets}\"")
            math(EXPR failures "${failures} + 1")
            continue()
        endif()
        # A host shows the state's own name of the preset, so it must be the listed one.
        file(READ "${presets}/${name}.preset" head LIMIT 1024)
        string(FIND "${head}" "progName=\"${name}\"" at)
        if(at EQUAL -1)
            message(SEND_ERROR "CheckInstalledPresets: \"${name}.preset\" does not name itself \"${name}\"")
            math(EXPR failures "${failures} + 1")
        endif()
    endforeach()
    if(count EQUAL 0)
        message(SEND_ERROR "CheckInstalledPresets: ${list} names no preset")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
file(REMOVE_RECURSE ${ZM_PREFIX})
if(failures GREATER 0)
    message(FATAL_ERROR "CheckInstalledPresets: ${failures} failures")
endif()
