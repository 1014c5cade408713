# Builds the line maker's and the page's thread tests alone with
# ThreadSanitizer in their own build folder and runs them. SRC: the source
# tree; BIN: the build folder; ROOT: ZT_ROOT of the main build (its driver
# data); GEN: the generator. Sources compile in batches, as in test.sh.
if(NOT EXISTS ${BIN}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SRC} -B ${BIN} -G ${GEN} -DCMAKE_BUILD_TYPE=RelWithDebInfo
                          "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
                          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DZT_TSAN=ON -DZT_BUILD_BENCH=OFF -DZT_ROOT=${ROOT}
                          -DCMAKE_UNITY_BUILD=ON
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${out}")
  endif()
endif()
# Two jobs: it runs beside the other tests.
set(cores 2)
# The line maker's own test and the page test that prints every job on 1, 2,
# 3 and 8 threads and compares the streams.
set(programs tests/ztprint/ImgLib/Make/test_make_nline tests/ztprint/ImgLib/page/test_page_threads)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BIN} --target test_make_nline test_page_threads -j ${cores}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "build failed:\n${out}")
endif()
set(ENV{TSAN_OPTIONS} "halt_on_error=1:second_deadlock_stack=1")
foreach(name IN LISTS programs)
  set(program ${BIN}/${name})
  execute_process(COMMAND ${program} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  # Some kernels randomise mappings beyond what ThreadSanitizer accepts; then
  # the program runs again without that randomisation.
  if(NOT rc EQUAL 0 AND err MATCHES "unexpected memory mapping")
    execute_process(COMMAND setarch -R ${program} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exit ${rc}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endforeach()
