# What `cmake --install` puts on a machine besides the filter's own files
# (filter/CMakeLists.txt): the three libraries with their headers and
# pkg-config files, the image utilities as commands, and the addons when they
# were built. DESTDIR works for all of it; `cpack -G DEB` packs the same.
include(GNUInstallDirs)

set(ZT_INCLUDE_SUBDIR ztprinters)
set(zt_headers
    api/named/ZTQ510Api.h api/control/ZTControl.h api/image/ZTImage.h api/print/ZTPrint.h
    api/models/ZTQ510PrintJob.h lib/ztprint/ztprint/src/ZTQ510Option.h lib/ztview/xvp/ZTXvpApi.h
    lib/common/zt_export.h lib/ztbidi/src/ztbidi/ztbidi.h lib/ztbidi/src/ztbidi/ztbidi_types.h
    tintsheet/Tintsheet.h tintsheet/TintsheetTables.h)
list(TRANSFORM zt_headers PREPEND ${PROJECT_SOURCE_DIR}/)
install(FILES ${zt_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${ZT_INCLUDE_SUBDIR})

install(TARGETS ZTQ510Api ztbidi_shared Tintsheet LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# Relocatable: the prefix is found from the file's own place.
file(RELATIVE_PATH ZT_PC_PREFIX "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
foreach(pc "ZTQ510Api|Print API of the ZTQ510: print jobs, print files, printer control"
           "ztbidi|Communication library of the ZT printers (USB and TCP)"
           "Tintsheet|Colour chart library of the ZT printers")
  string(REPLACE "|" ";" pc "${pc}")
  list(GET pc 0 ZT_PC_NAME)
  list(GET pc 1 ZT_PC_DESCRIPTION)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zt.pc.in ${CMAKE_BINARY_DIR}/pkgconfig/${ZT_PC_NAME}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/pkgconfig/${ZT_PC_NAME}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

install(TARGETS chromstrip zttransparency RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(ZT_ADDONS)
  install(TARGETS ztbidi_bindings ztlib_bindings LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZT_INCLUDE_SUBDIR}/node)
endif()

# The loader learns of new libraries in its folders; a staged install
# (DESTDIR, a package) leaves that to the machine it lands on.
install(CODE "
  if(NOT \"\$ENV{DESTDIR}\" AND EXISTS /sbin/ldconfig)
    execute_process(COMMAND /sbin/ldconfig)
  endif()
")

# A Debian package of the same files: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME vantrel-zt)
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_CONTACT "Vantrel ZT host software <support@vantrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vantrel ZT printers: CUPS driver, print API, communication and chart libraries")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "cups")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# Ownership does not survive the package: the spool folder is set up where
# it lands.
configure_file(${PROJECT_SOURCE_DIR}/cmake/postinst.in ${CMAKE_BINARY_DIR}/deb/postinst @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/deb/postinst)
include(CPack)
