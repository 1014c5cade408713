# Installs the build into a staging folder (DESTDIR) and checks what the
# README's install command leaves: the filter and the set-up command in
# CUPS's filter folder, the PPD (cupstestppd passes on it, finding the filter
# it names), and the sticky spool folder owned by lp.
set(stage ${STAGE})
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f ${SERVERBIN}/filter/ztq510filter ${SERVERBIN}/filter/ztq510-add-queue ${PPD_DIR}/ZTQ510.ppd)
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
file(REMOVE_RECURSE ${stage})
