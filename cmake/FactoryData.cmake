# The data folder of each module ("<module> data" beside it, as the module's data paths expect): the factory
# skins and the about skin from Data/<variant> and Data/Common, the images drawn by zeltomix-art, the DejaVu
# faces the skins load, and the licence texts. The install rules put each module and its folder side by
# side in lib/zeltomix, with the platform layer's libraries.

set(ZM_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of the DejaVu TrueType faces")
set(ZM_DEJAVU_FACES DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansCondensed.ttf DejaVuSansCondensed-Bold.ttf)

# zm_module_data(MODULE VARIANT): lays "MODULE data" beside the module's file and adds the target MODULE_data.
function(zm_module_data module variant)
    get_target_property(folder ${module} BINARY_DIR)
    set(data "${folder}/${module} data")
    set(stamp "${folder}/${module}-data.stamp")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Data/${variant}/* ${CMAKE_SOURCE_DIR}/Data/Common/*)
    set(fonts "")
    foreach(face IN LISTS ZM_DEJAVU_FACES)
        list(APPEND fonts "${ZM_DEJAVU_DIR}/${face}")
    endforeach()
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${data}/Skins" "${data}/About" "${data}/Legal" "${data}/Model"
                "${data}/GenericEditor"
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/Data/Common "${data}"
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/Data/${variant} "${data}"
        COMMAND zeltomix-art ${ZM_DEJAVU_DIR} "${data}/Skins/Images"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${data}/Skins/Fonts"
        COMMAND ${CMAKE_COMMAND} -E copy ${fonts} "${data}/Skins/Fonts"
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${sources} ${fonts} zeltomix-art
        COMMENT "Laying out ${module} data"
        VERBATIM)
    add_custom_target(${module}_data ALL DEPENDS ${stamp})
    set_target_properties(${module} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${module} LIBRARY DESTINATION lib/zeltomix)
    install(DIRECTORY "${data}" DESTINATION lib/zeltomix)
endfunction()

# The platform layer's shared libraries go beside the modules, which find them there.
function(zm_install_platform)
    get_target_property(libraries ZMPlatform INTERFACE_LINK_LIBRARIES)
    # OpenGL is not part of ZMPlatform: the modules link it themselves.
    list(APPEND libraries ZMPlatformOpenGL)
    foreach(library IN LISTS libraries)
        if(TARGET ${library})
            get_target_property(kind ${library} TYPE)
            if(kind STREQUAL "SHARED_LIBRARY")
                set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
                install(TARGETS ${library} LIBRARY DESTINATION lib/zeltomix)
            endif()
        endif()
    endforeach()
endfunction()

if(TARGET ZMPlatform)
    zm_install_platform()
endif()
if(TARGET ZeltoMixDXMono)
    zm_module_data(ZeltoMixDXMono Mono)
endif()
if(TARGET ZeltoMixDXStereo)
    zm_module_data(ZeltoMixDXStereo Stereo)
endif()
