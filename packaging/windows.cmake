# The Windows program folder: the program with the Qt and MinGW libraries and the Qt plugins it
# loads, all beside it, so that it runs from wherever the folder is put. Qt looks for its plugins
# in the program's own folder, so no qt.conf is needed.
install(TARGETS ledboard ledboard-send RUNTIME DESTINATION .)
install(FILES README.md DESTINATION . RENAME README.txt)
# The pictures the README shows, where its links find them.
install(FILES docs/main-window.png docs/simulator.png DESTINATION docs)
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
    DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's own run-time libraries, from where the compiler finds them.
foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
        OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not find ${runtime}")
    endif()
    install(FILES ${runtime_path} DESTINATION .)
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
