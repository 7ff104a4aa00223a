# The command-line tools users run, installed in bin/ beside lib/zeltomix: a relative RPATH finds the
# platform layer's libraries the install puts beside the modules, so the installed tree can move. The
# Release configuration (no sanitizer) installs them stripped.

# zm_install_tool(TARGET)
function(zm_install_tool tool)
    set_target_properties(${tool} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/zeltomix")
    install(TARGETS ${tool} RUNTIME DESTINATION bin)
    if(NOT ZM_SANITIZE AND NOT ZM_TSAN AND CMAKE_STRIP)
        install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${tool}\"
                                      COMMAND_ERROR_IS_FATAL ANY)")
    endif()
endfunction()

foreach(tool zeltomix-host zeltomix-skin)
    if(TARGET ${tool})
        zm_install_tool(${tool})
    endif()
endforeach()
