# Installs the build into a staging folder (DESTDIR) and checks what the
# README's install command leaves: the filter and the set-up command in
# CUPS's filter folder, the filter reading the driver folder DRIVER_DIR, the
# PPD (cupstestppd passes on it, finding the filter it names), the sticky
# spool folder owned by lp, the driver data files, the libraries with their
# version links, headers and pkg-config files a program builds against, and
# the image utilities. A data file already in the driver folder stays.
# A build whose ZT_ROOT is set (the test, demo and benchmark trees) must
# refuse both `cmake --install` and `cpack`, saying why, and stage nothing.
cmake_policy(VERSION 3.25)
set(stage ${STAGE})
file(REMOVE_RECURSE ${stage})

file(STRINGS ${BUILD}/CMakeCache.txt root REGEX "^ZT_ROOT:")
string(REGEX REPLACE "^[^=]*=" "" root "${root}")
if(root)
  # Runs the command ARGN, which must fail saying why; `does` tells what the
  # tree did when it did not.
  function(expect_refused does)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # (CMake wraps the message's lines.)
    string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
    string(FIND "${said}" "ZT_ROOT=${root}: its programs look for the driver folder" why)
    if(rc EQUAL 0 OR why EQUAL -1)
      message(FATAL_ERROR "a tree with ZT_ROOT set ${does} (${rc}): ${out}${err}")
    endif()
  endfunction()
  file(MAKE_DIRECTORY ${stage})
  expect_refused(installs ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD})
  expect_refused(packs cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${stage}/packages)
  file(GLOB_RECURSE left LIST_DIRECTORIES true ${stage}/*)
  if(left)
    message(FATAL_ERROR "the refused install or package left: ${left}")
  endif()
  file(REMOVE_RECURSE ${stage})
  return()
endif()

set(measured_file ${stage}${DRIVER_DIR}/ZTQ510R_WCMY.xvl)
file(WRITE ${measured_file} "measured")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f ${SERVERBIN}/filter/ztq510filter ${SERVERBIN}/filter/ztq510-add-queue ${PPD_DIR}/ZTQ510.ppd
          ${PREFIX}/${LIBDIR}/libZTQ510Api.so ${PREFIX}/${LIBDIR}/libztbidi.so ${PREFIX}/${LIBDIR}/libTintsheet.so
          ${PREFIX}/bin/chromstrip ${PREFIX}/bin/zttransparency)
  if(NOT EXISTS ${stage}${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
# Each library as libX.so.1.0.0, its SONAME libX.so.1 and libX.so for the
# linker, both links to the file.
foreach(lib ZTQ510Api ztbidi Tintsheet)
  set(so ${stage}${PREFIX}/${LIBDIR}/lib${lib}.so)
  foreach(link ${so} ${so}.1)
    if(NOT IS_SYMLINK ${link} OR NOT EXISTS ${link})
      message(FATAL_ERROR "not a link to the library: ${link}")
    endif()
  endforeach()
  file(REAL_PATH ${so} real)
  if(NOT real STREQUAL "${stage}${PREFIX}/${LIBDIR}/lib${lib}.so.1.0.0")
    message(FATAL_ERROR "lib${lib}.so leads to ${real}")
  endif()
  execute_process(COMMAND readelf -d ${real} OUTPUT_VARIABLE dyn)
  if(NOT dyn MATCHES "Library soname: \\[lib${lib}\\.so\\.1\\]")
    message(FATAL_ERROR "lib${lib}.so.1.0.0 is not named lib${lib}.so.1: ${dyn}")
  endif()
endforeach()
# The package's own copy of the data files is not part of a plain install.
if(EXISTS ${stage}${PREFIX}/share/vantrel-zt)
  message(FATAL_ERROR "the install put the package's data copy into ${PREFIX}/share/vantrel-zt")
endif()
# The filter reads the driver folder and writes the spool folder where the
# machine has them, not inside some build tree.
file(STRINGS ${stage}${SERVERBIN}/filter/ztq510filter paths REGEX "Library/Printers/Vantrel/ZT|library/caches/")
if(NOT paths)
  message(FATAL_ERROR "the filter names no driver folder")
endif()
foreach(p ${paths})
  string(FIND "${p}" "${DRIVER_DIR}/" at_driver)
  string(FIND "${p}" "${SPOOL_DIR}/" at_spool)
  if(NOT at_driver EQUAL 0 AND NOT at_spool EQUAL 0)
    message(FATAL_ERROR "the filter looks for its folders elsewhere: ${p}")
  endif()
endforeach()
execute_process(COMMAND stat -c "%a %U" ${stage}${SERVERBIN}/filter/ztq510filter ${stage}${PPD_DIR}/ZTQ510.ppd
                        ${stage}${SPOOL_DIR} OUTPUT_VARIABLE modes OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE "\n" ";" modes "${modes}")
if(NOT modes STREQUAL "755 root;644 root;1777 lp")
  message(FATAL_ERROR "installed modes and owners: ${modes}")
endif()
execute_process(COMMAND cupstestppd -R ${stage} ${stage}${PPD_DIR}/ZTQ510.ppd RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cupstestppd: ${out}")
endif()

# Every data file the build made, readable by all; the measured one kept.
file(GLOB made RELATIVE ${BUILD}/filter/driver-data ${BUILD}/filter/driver-data/*)
list(LENGTH made count)
if(count LESS 5)
  message(FATAL_ERROR "the build made ${count} driver data files")
endif()
foreach(f ${made})
  if(NOT EXISTS ${stage}${DRIVER_DIR}/${f})
    message(FATAL_ERROR "driver data not installed: ${f}")
  endif()
endforeach()
file(READ ${measured_file} kept)
if(NOT kept STREQUAL "measured")
  message(FATAL_ERROR "the install replaced a data file already in the driver folder")
endif()

# A program built against the installed headers and libraries alone.
set(src ${stage}/uses.cpp)
file(WRITE ${src} "#include <ZTQ510Api.h>\n#include <ZTQ510PrintJob.h>\n#include <ztbidi.h>\n#include <Tintsheet.h>\n"
                  "int main() { _ZTQ510_OPTION o; DefaultOption(&o); return o.uiCopies == 1 ? 0 : 1; }\n")
set(ENV{PKG_CONFIG_PATH} ${stage}${PREFIX}/${LIBDIR}/pkgconfig)
execute_process(COMMAND pkg-config --cflags --libs ZTQ510Api ztbidi Tintsheet OUTPUT_VARIABLE flags
                RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know the libraries")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND c++ -std=c++17 ${src} ${flags} -o ${stage}/uses RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a program does not build against the installed files: ${err}")
endif()
# (A sanitizer build's libraries bring their runtime in after the program's.)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${stage}${PREFIX}/${LIBDIR}
                        ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ${stage}/uses
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program built against the installed files fails: ${rc}")
endif()
file(REMOVE_RECURSE ${stage})
