# What `cmake --install` puts where, and the .deb that CPack builds from it.
# Included from the top level after every program's folder, so that each target is known here.
# Only what is named here is installed: the tests, benchmarks and libraries are build output.
if(WIN32)
    # Windows gets a program folder, zipped and put in an installer by tools/windows/build.sh.
    include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
    return()
endif()
include(GNUInstallDirs)

set(LEDBOARD_PROGRAMS ledboard ledboard-send)
if(TARGET ledboard-sim)
    list(APPEND LEDBOARD_PROGRAMS ledboard-sim)
endif()
install(TARGETS ${LEDBOARD_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures the README shows, where its links find them.
set(LEDBOARD_README_PICTURES ${PROJECT_SOURCE_DIR}/docs/main-window.png
    ${PROJECT_SOURCE_DIR}/docs/simulator.png)
install(FILES ${LEDBOARD_README_PICTURES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# What a Debian package carries beside the programs: its copyright file, which names the licence
# every Debian system has, its changelog and a manual page for each program, all compressed the
# way Debian compresses them (gzip -9n: no name or time inside, so a rebuild gives the same bytes).
find_program(GZIP gzip REQUIRED)
find_program(HELP2MAN help2man REQUIRED)
set(documents_folder ${CMAKE_CURRENT_BINARY_DIR}/package-documents)
set(compressed_files)
function(ledboard_gzip source name)
    add_custom_command(OUTPUT ${documents_folder}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${documents_folder}
        COMMAND ${GZIP} -9n -c ${source} > ${documents_folder}/${name}.gz
        DEPENDS ${source}
        VERBATIM)
    set(compressed_files ${compressed_files} ${documents_folder}/${name}.gz PARENT_SCOPE)
endfunction()
# The window program's page is written by hand; the tools' pages are their own --help, read from
# the programs as built, with the project's version, so a page never tells of options the program
# has not got.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ledboard.1.in ${documents_folder}/ledboard.1 @ONLY)
ledboard_gzip(${documents_folder}/ledboard.1 ledboard.1)
set(ledboard-send_summary "send the rows of an LED display board from a script")
set(ledboard-sim_summary "show what an LED display board would show of what ledboard sends")
foreach(tool ledboard-send ledboard-sim)
    if(NOT TARGET ${tool})
        continue()
    endif()
    add_custom_command(OUTPUT ${documents_folder}/${tool}.1
        COMMAND ${CMAKE_COMMAND} -E make_directory ${documents_folder}
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            ${HELP2MAN} --no-info --section=1 --name=${${tool}_summary}
            --version-string=${PROJECT_VERSION}
            --include=${CMAKE_CURRENT_LIST_DIR}/${tool}.h2m
            --output=${documents_folder}/${tool}.1 $<TARGET_FILE:${tool}>
        DEPENDS ${tool} ${CMAKE_CURRENT_LIST_DIR}/${tool}.h2m
        COMMENT "Writing the manual page of ${tool} from its help"
        VERBATIM)
    ledboard_gzip(${documents_folder}/${tool}.1 ${tool}.1)
endforeach()
ledboard_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog changelog)
add_custom_target(ledboard_package_documents ALL DEPENDS ${compressed_files})
foreach(program ${LEDBOARD_PROGRAMS})
    install(FILES ${documents_folder}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${documents_folder}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(UNIX AND NOT APPLE)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/ledboard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/ledboard.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME example.c_seed_630bbde7.ledboard.metainfo.xml)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/ledboard.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # Drawn from the SVG by app/CMakeLists.txt; named ledboard-SIZE.png there.
    foreach(icon ${LEDBOARD_ICON_FILES})
        string(REGEX REPLACE ".*-([0-9]+)\\.png$" "\\1" size "${icon}")
        install(FILES ${icon}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ledboard.png)
    endforeach()
endif()

set(CPACK_PACKAGE_NAME ledboard)
set(CPACK_PACKAGE_VENDOR "ledboard developers")
set(CPACK_PACKAGE_CONTACT "ledboard developers <maintainers@users.noreply.c-seed-630bbde7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "prepare the rows of an LED display board and send them over a serial line")
# Its lines stay short: a package's long description is shown as it is written.
set(CPACK_PACKAGE_DESCRIPTION [[
ledboard edits the ten rows of an LED display board, each a row name and
two values of up to seven digits, keeps them in .led board files, and sends
all ten rows to the board over a serial port, paced byte by byte.
ledboard-send sends a board file or a spreadsheet's table from a script,
again when the file changes or on a schedule.

It keeps its port settings (tarvsetup.txt) and row names (isimler.txt) in
the folder it is started in; started from the desktop menu, that is the
user's home folder.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_LEDBOARD_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packagedprograms.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the packages of the libraries the programs link (Qt 6 Widgets, Gui, Core,
# the C and C++ runtimes) with the lowest versions they need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and message boxes in the user's language; without it they stay English. The
# GTK platform theme brings the desktop's own file dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-gtk-platformtheme")

include(CPack)
