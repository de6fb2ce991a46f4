# ledboard_windows_resources(TARGET DESCRIPTION): gives a Windows program the resources every
# program of the Windows folder carries: its application manifest (tools/windows/program.manifest.in)
# as RT_MANIFEST resource 1, which Windows reads when the program starts; the program's icon, drawn
# from packaging/ledboard.svg, which Explorer, the Start menu and the list of installed programs
# show; and its version information (Properties → Details): the project's version, DESCRIPTION,
# the product's name and the copyright. Elsewhere it does nothing.
if(WIN32)
    find_program(RSVG_CONVERT rsvg-convert REQUIRED)
    find_program(ICOTOOL icotool REQUIRED)
endif()
function(ledboard_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(manifest_program ${target})
    set(manifest_version ${PROJECT_VERSION}.0)
    set(manifest ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/tools/windows/program.manifest.in ${manifest} @ONLY)

    # The sizes Windows picks from for its lists, tiles and shortcuts; the largest stays PNG
    # inside the icon, as Windows reads it since Vista, which keeps the program small.
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/ledboard.ico)
    set(icon_source ${PROJECT_SOURCE_DIR}/packaging/ledboard.svg)
    set(icon_folder ${CMAKE_CURRENT_BINARY_DIR}/windows-icon)
    set(draw_commands)
    set(pictures)
    foreach(size 16 24 32 48 64 256)
        set(picture ${icon_folder}/ledboard-${size}.png)
        list(APPEND draw_commands COMMAND ${RSVG_CONVERT} --width=${size} --height=${size}
            --format=png --output=${picture} ${icon_source})
        if(size EQUAL 256)
            list(APPEND pictures --raw=${picture})
        else()
            list(APPEND pictures ${picture})
        endif()
    endforeach()
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder}
        ${draw_commands}
        COMMAND ${ICOTOOL} --create --output=${icon} ${pictures}
        DEPENDS ${icon_source}
        COMMENT "Drawing the Windows icon of ${target}"
        VERBATIM)

    set(version_numbers
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    set(resource ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
    # 1 is the resource a program's own manifest has (24 is RT_MANIFEST); the icon with the lowest
    # number is the one Windows shows for the program.
    file(CONFIGURE OUTPUT ${resource} CONTENT [[
1 24 "@manifest@"
1 ICON "@icon@"
1 VERSIONINFO
FILEVERSION @version_numbers@
PRODUCTVERSION @version_numbers@
FILEOS 0x40004
FILETYPE 0x1
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904B0"
        BEGIN
            VALUE "CompanyName", "ledboard developers"
            VALUE "FileDescription", "@description@"
            VALUE "FileVersion", "@PROJECT_VERSION@"
            VALUE "InternalName", "@target@"
            VALUE "LegalCopyright", "Copyright (C) 2026 ledboard developers. GPL-3.0-or-later."
            VALUE "OriginalFilename", "@target@.exe"
            VALUE "ProductName", "ledboard"
            VALUE "ProductVersion", "@PROJECT_VERSION@"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
]] @ONLY)
    set_source_files_properties(${resource} PROPERTIES OBJECT_DEPENDS "${manifest};${icon}")
    target_sources(${target} PRIVATE ${resource} ${icon})
endfunction()
