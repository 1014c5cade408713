# Installs the build into a staging folder (DESTDIR) and checks what the
# README's install command leaves: the filter and the set-up command in
# CUPS's filter folder, the PPD (cupstestppd passes on it, finding the filter
# it names), the sticky spool folder owned by lp, the driver data files, the
# libraries with headers and pkg-config files a program builds against, and
# the image utilities. A data file already in the driver folder stays.
cmake_policy(VERSION 3.25)
set(stage ${STAGE})
file(REMOVE_RECURSE ${stage})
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
