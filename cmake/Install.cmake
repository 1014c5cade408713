# What `cmake --install` puts on a machine besides the filter's own files
# (filter/CMakeLists.txt): the three libraries with their headers and
# pkg-config files, the driver folder's data files, the image utilities as
# commands, and the addons when they were built. DESTDIR works for all of it.
# `cpack -G DEB` packs the same as two packages: the driver (component
# "driver") and the drop window's program (component "transparency"), so that
# a print server without a desktop installs no GTK.
include(GNUInstallDirs)

set(ZT_INCLUDE_SUBDIR ztprinters)
set(zt_headers
    api/named/ZTQ510Api.h api/control/ZTControl.h api/image/ZTImage.h api/print/ZTPrint.h
    api/models/ZTQ510PrintJob.h lib/ztprint/ztprint/src/ZTQ510Option.h lib/ztview/xvp/ZTXvpApi.h
    lib/common/zt_export.h lib/ztbidi/src/ztbidi/ztbidi.h lib/ztbidi/src/ztbidi/ztbidi_types.h
    tintsheet/Tintsheet.h tintsheet/TintsheetTables.h)
list(TRANSFORM zt_headers PREPEND ${PROJECT_SOURCE_DIR}/)
install(FILES ${zt_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${ZT_INCLUDE_SUBDIR})

# libX.so.1.0.0 with its links libX.so.1 (the SONAME) and libX.so.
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

install(TARGETS chromstrip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zttransparency RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT transparency)

if(ZT_ADDONS)
  install(TARGETS ztbidi_bindings ztlib_bindings LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/${ZT_INCLUDE_SUBDIR}/node)
endif()

# The driver folder's data files (made by the build in filter/driver-data).
# Measured files copied over them must survive every later install, so the
# folder only ever gains the files it lacks.
set(zt_data ${PROJECT_BINARY_DIR}/filter/driver-data)
# cmake --install: straight into the driver folder. A component of its own
# that no package holds. (file(INSTALL) puts DESTDIR before its folder.)
install(CODE "
  set(to \"\$ENV{DESTDIR}${ZT_DRIVER_DIR}\")
  file(GLOB files RELATIVE \"${zt_data}\" \"${zt_data}/*\")
  foreach(f \${files})
    if(EXISTS \"\${to}/\${f}\" OR IS_SYMLINK \"\${to}/\${f}\")
      message(STATUS \"Kept: \${to}/\${f}\")
    else()
      file(INSTALL \"${zt_data}/\${f}\" DESTINATION \"${ZT_DRIVER_DIR}\"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
           DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
" COMPONENT driverfolder)
# The package: the files go where the package owns them, and its maintainer
# scripts copy those the driver folder lacks (cmake/postinst.in) and take
# back only those still as shipped (cmake/prerm.in). Not part of a plain
# install.
set(ZT_SHIPPED_DATA_DIR ${CMAKE_INSTALL_DATADIR}/vantrel-zt/driver-data)
install(DIRECTORY ${zt_data}/ DESTINATION ${ZT_SHIPPED_DATA_DIR} COMPONENT driver EXCLUDE_FROM_ALL
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The loader learns of new libraries in its folders; a staged install
# (DESTDIR, a package) leaves that to the machine it lands on.
install(CODE "
  if(NOT \"\$ENV{DESTDIR}\" AND EXISTS /sbin/ldconfig)
    execute_process(COMMAND /sbin/ldconfig)
  endif()
")

# The Debian packages: cpack -G DEB in the build folder.
set(CPACK_PACKAGE_NAME vantrel-zt)
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_CONTACT "Vantrel ZT host software <support@vantrel.invalid>")
# (Each package's description: this line, then its component's.)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vantrel ZT printers: host software")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL driver transparency)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)

set(CPACK_DEBIAN_DRIVER_PACKAGE_NAME vantrel-zt)
set(CPACK_COMPONENT_DRIVER_DESCRIPTION "CUPS driver, print API, communication and chart libraries")
set(CPACK_DEBIAN_DRIVER_PACKAGE_DEPENDS cups)
set(CPACK_DEBIAN_TRANSPARENCY_PACKAGE_NAME vantrel-zt-transparency)
set(CPACK_COMPONENT_TRANSPARENCY_DESCRIPTION "zttransparency: white made transparent in pictures, with its drop window")
set(CPACK_DEBIAN_TRANSPARENCY_PACKAGE_SECTION graphics)

# The driver package's maintainer scripts: the spool folder's owner and mode
# (ownership does not survive the package), the driver folder's data files,
# the loader's cache after install and after removal.
set(ZT_SHIPPED_DATA ${CPACK_PACKAGING_INSTALL_PREFIX}/${ZT_SHIPPED_DATA_DIR})
set(zt_scripts)
foreach(script postinst prerm postrm)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${script}.in ${CMAKE_BINARY_DIR}/deb/${script} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  list(APPEND zt_scripts ${CMAKE_BINARY_DIR}/deb/${script})
endforeach()
set(CPACK_DEBIAN_DRIVER_PACKAGE_CONTROL_EXTRA ${zt_scripts})

# A tree with ZT_ROOT set packs nothing, for the reason its install gives.
if(ZT_ROOT)
  file(WRITE ${CMAKE_BINARY_DIR}/deb/refuse.cmake "message(FATAL_ERROR [==[${ZT_TREE_REFUSAL}]==])\n")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/deb/refuse.cmake)
endif()
include(CPack)
