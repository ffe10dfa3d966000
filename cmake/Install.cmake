# What `cmake --install` lays out under the prefix:
#   lib/tabloria/      the program folder: programs, skin (image/), help and home
#                      pages, printer scripts, add-in and the printer's backend
#   bin/               launchers: tabloria starts the program from its folder (the
#                      skin is read from ./image), tabloria-convert keeps the caller's
#   share/applications the desktop entry, which opens workbooks and converts them
#                      from a file manager; share/icons/hicolor the icon;
#   share/metainfo     what software centres show; share/kio/servicemenus the file
#                      manager's "Convert to PDF" for workbooks
include(GNUInstallDirs)

# The media type of every kind of workbook the program converts (WorkbookKinds.h),
# as the shared MIME database names them: .xls and .xlt share one.
set(TABLORIA_WORKBOOK_TYPE_LIST
    application/vnd.ms-excel
    application/vnd.openxmlformats-officedocument.spreadsheetml.sheet
    application/vnd.ms-excel.sheet.macroEnabled.12
    application/vnd.ms-excel.sheet.binary.macroEnabled.12
    application/vnd.openxmlformats-officedocument.spreadsheetml.template
    application/vnd.ms-excel.template.macroEnabled.12
    application/vnd.oasis.opendocument.spreadsheet
    application/vnd.oasis.opendocument.spreadsheet-template
    application/vnd.oasis.opendocument.spreadsheet-flat-xml
    text/csv)
list(JOIN TABLORIA_WORKBOOK_TYPE_LIST ";" TABLORIA_WORKBOOK_TYPES)
set(TABLORIA_WORKBOOK_TYPES "${TABLORIA_WORKBOOK_TYPES};")
set(TABLORIA_WORKBOOK_MEDIATYPES "")
foreach(type IN LISTS TABLORIA_WORKBOOK_TYPE_LIST)
    string(APPEND TABLORIA_WORKBOOK_MEDIATYPES "    <mediatype>${type}</mediatype>\n")
endforeach()
string(STRIP "${TABLORIA_WORKBOOK_MEDIATYPES}" TABLORIA_WORKBOOK_MEDIATYPES)
set(TABLORIA_APPSTREAM_ID org.example.tabloria)
configure_file(dist/tabloria.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${TABLORIA_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${TABLORIA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(TABLORIA_PROGRAM_FOLDER "lib/tabloria")

install(TARGETS tabloria tabloria-convert Kelvane pellucor
        RUNTIME DESTINATION ${TABLORIA_PROGRAM_FOLDER})
install(TARGETS QuirrelAddonExcel LIBRARY DESTINATION ${TABLORIA_PROGRAM_FOLDER})
install(PROGRAMS setup/PrinterXP.bat setup/PrinterVista.bat DESTINATION ${TABLORIA_PROGRAM_FOLDER})
install(DIRECTORY image DESTINATION ${TABLORIA_PROGRAM_FOLDER})
install(FILES "ui/pages/Tabloria 5.0 Help.html" "ui/pages/Tabloria Home.html"
        DESTINATION ${TABLORIA_PROGRAM_FOLDER})

configure_file(dist/tabloria.in ${CMAKE_BINARY_DIR}/dist/tabloria @ONLY)
configure_file(dist/tabloria-convert.in ${CMAKE_BINARY_DIR}/dist/tabloria-convert @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/tabloria ${CMAKE_BINARY_DIR}/dist/tabloria-convert
        DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry names the program folder by its full path, known only at
# install time (cmake --install --prefix may move it).
install(CODE "
    set(TABLORIA_INSTALLED_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(TABLORIA_INSTALLED_FOLDER \"\${CMAKE_INSTALL_PREFIX}/${TABLORIA_PROGRAM_FOLDER}\")
    set(TABLORIA_WORKBOOK_TYPES \"${TABLORIA_WORKBOOK_TYPES}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/dist/tabloria.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/dist/tabloria.desktop\" @ONLY)
    configure_file(\"${PROJECT_SOURCE_DIR}/dist/tabloria-servicemenu.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/dist/tabloria-convert.desktop\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/dist/tabloria.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/tabloria-convert.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus)
install(FILES res/icon128.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME tabloria.png)
