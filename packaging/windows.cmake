# The Windows program folder: the program with the Qt and MinGW libraries and the Qt plugins it
# loads, all beside it, so that it runs from wherever the folder is put. Qt looks for its plugins
# in the program's own folder, so no qt.conf is needed.
install(TARGETS ledboard ledboard-send RUNTIME DESTINATION .)

# ledboard_windows_text(SOURCE NAME): installs a text file as NAME with Windows' CR LF line ends,
# which every Windows editor shows as lines.
set(windows_texts ${CMAKE_CURRENT_BINARY_DIR}/windows-texts)
function(ledboard_windows_text source name)
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${windows_texts}/${name} "${text}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    get_filename_component(folder ${name} DIRECTORY)
    install(FILES ${windows_texts}/${name} DESTINATION ./${folder})
endfunction()

# A README for the Windows user; the Markdown README is the developers'.
ledboard_windows_text(${PROJECT_SOURCE_DIR}/tools/windows/README.txt README.txt)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's own run-time libraries, from where the compiler finds them.
set(runtime_paths)
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${runtime}")
    endif()
    install(FILES ${runtime_path} DESTINATION .)
    list(APPEND runtime_paths ${runtime_path})
endforeach()

# Qt's own translations (its dialogs' buttons and the like), from the host's Qt of the same
# version: the program looks for them in "translations" beside it.
set(LEDBOARD_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH
    "Folder of Qt's qtbase_*.qm translations to ship with the Windows program")
file(GLOB qt_translation_files ${LEDBOARD_QT_TRANSLATIONS}/qtbase_*.qm)
if(NOT qt_translation_files)
    message(FATAL_ERROR "No qtbase_*.qm in ${LEDBOARD_QT_TRANSLATIONS} (qt6-translations-l10n)")
endif()
install(FILES ${qt_translation_files} DESTINATION translations)

# The licences of everything the folder holds, and where the source of each library is: the
# program's own; Qt's LGPL-3.0 (which builds on the GPL-3.0 of the program's text), the source
# package and version the kit was built from, and Debian's copyright file of that package, which
# names the code Qt carries within (zlib, libpng, FreeType, HarfBuzz, PCRE2 ...); and the
# notices of the compiler's run-time libraries, from the Debian packages that hold them.
get_filename_component(qt_kit_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
set(LEDBOARD_QT_RECIPE ${qt_kit_prefix}/recipe.txt CACHE FILEPATH
    "The recipe.txt of the Qt kit for Windows (tools/windows/qtkit.sh), naming its source")
if(NOT EXISTS ${LEDBOARD_QT_RECIPE})
    message(FATAL_ERROR "No ${LEDBOARD_QT_RECIPE}: the Qt kit's recipe names the source of its Qt")
endif()
file(STRINGS ${LEDBOARD_QT_RECIPE} qt_recipe)
list(POP_FRONT qt_recipe qt_source)
string(REGEX REPLACE "^qtbase " "" qt_source_version "${qt_source}")
list(JOIN qt_recipe " " qt_configure_options)
configure_file(${PROJECT_SOURCE_DIR}/tools/windows/qt-source.txt.in ${windows_texts}/qt-source.txt
    @ONLY)
ledboard_windows_text(${windows_texts}/qt-source.txt licenses/Qt-source.txt)
ledboard_windows_text(${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt
    licenses/ledboard-GPL-3.0-or-later.txt)
ledboard_windows_text(/usr/share/common-licenses/LGPL-3 licenses/Qt-LGPL-3.0.txt)
# The host's Qt comes from the same source package; its copyright file is that package's.
execute_process(COMMAND dpkg-query "--showformat=\${source:Version}" --show libqt6core6
    OUTPUT_VARIABLE host_qt_source_version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT host_qt_source_version STREQUAL qt_source_version)
    message(WARNING "The Qt kit is qt6-base ${qt_source_version}, this machine's Qt "
        "${host_qt_source_version}: Qt-copyright.txt is the copyright file of the latter")
endif()
ledboard_windows_text(/usr/share/doc/libqt6core6/copyright licenses/Qt-copyright.txt)
# Each run-time library's notice is the copyright file of the Debian package it comes from.
set(runtime_packages)
foreach(runtime ${runtime_paths})
    # dpkg knows each file by its own path, not by one through "..".
    get_filename_component(runtime ${runtime} REALPATH)
    execute_process(COMMAND dpkg-query --search ${runtime} OUTPUT_VARIABLE owner
        RESULT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
    if(NOT found EQUAL 0 OR NOT EXISTS /usr/share/doc/${owner}/copyright)
        message(FATAL_ERROR "No Debian package's copyright file for ${runtime}")
    endif()
    list(APPEND runtime_packages ${owner})
endforeach()
list(REMOVE_DUPLICATES runtime_packages)
foreach(package ${runtime_packages})
    ledboard_windows_text(/usr/share/doc/${package}/copyright licenses/MinGW-${package}.txt)
endforeach()
