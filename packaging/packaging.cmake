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

if(UNIX AND NOT APPLE)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/ledboard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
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

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the packages of the libraries the programs link (Qt 6 Widgets, Gui, Core,
# SerialPort, the C and C++ runtimes) with the lowest versions they need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and message boxes in the user's language; without it they stay English. The
# GTK platform theme brings the desktop's own file dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-gtk-platformtheme")

include(CPack)
