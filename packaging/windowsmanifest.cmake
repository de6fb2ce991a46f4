# ledboard_windows_manifest(TARGET): gives a Windows program the application manifest every
# program of the Windows folder carries (tools/windows/program.manifest.in), as its RT_MANIFEST
# resource 1, which Windows reads when the program starts. Elsewhere it does nothing.
function(ledboard_windows_manifest target)
    if(NOT WIN32)
        return()
    endif()
    set(manifest_program ${target})
    set(manifest_version ${PROJECT_VERSION}.0)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc)
    configure_file(${PROJECT_SOURCE_DIR}/tools/windows/program.manifest.in ${manifest} @ONLY)
    # 1 is the resource a program's own manifest has; 24 is RT_MANIFEST.
    file(CONFIGURE OUTPUT ${resource} CONTENT "1 24 \"${manifest}\"\n" @ONLY)
    set_source_files_properties(${resource} PROPERTIES OBJECT_DEPENDS ${manifest})
    target_sources(${target} PRIVATE ${resource})
endfunction()
