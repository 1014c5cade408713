# The Node-API addons need node and the npm packages of the Node-API headers
# (./setup.sh installs them). Without them the rest of the system builds, and
# the addons and their tests are left out (the addons' plain C++ cores stay:
# the fuzzers' replays use them).
set(ZT_ADDONS OFF)
find_program(ZT_NODE node)
if(NOT ZT_NODE)
  set(zt_addons_missing "node")
else()
  set(zt_addons_missing)
  foreach(pkg node-api-headers node-addon-api)
    execute_process(COMMAND ${ZT_NODE} -p "require('${pkg}').include_dir" WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      list(APPEND zt_addons_missing "npm package ${pkg}")
    endif()
  endforeach()
endif()
if(zt_addons_missing)
  list(JOIN zt_addons_missing ", " zt_addons_missing)
  message(STATUS "Node-API addons skipped: ${zt_addons_missing} missing (./setup.sh installs them)")
  set_property(GLOBAL APPEND PROPERTY ZT_SKIPPED_DIRS addons/ztlib_bindings tests/addons)
else()
  set(ZT_ADDONS ON)
endif()

# The node tests of one folder (*.test.js, with `node --test`), with ENV set
# for them: zt_node_test(NAME ENV a=1 b=2 TIMEOUT 900 [LABELS x]). In the
# sanitizer build the modules need the sanitizer runtimes loaded first; node
# itself leaks on purpose at exit, so leak checking is off there.
set(zt_node_sanitizer_env)
if(ZT_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # One shared runtime holds clang's address and undefined-behaviour checks.
  set(zt_preload ${ZT_SANITIZER_RUNTIME_DIR}/libclang_rt.asan-x86_64.so)
elseif(ZT_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE zt_asan
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so OUTPUT_VARIABLE zt_ubsan
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(zt_preload ${zt_asan}:${zt_ubsan})
endif()
if(ZT_SANITIZE)
  set(zt_node_sanitizer_env LD_PRELOAD=${zt_preload} ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1)
endif()
function(zt_node_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "ENV;LABELS" ${ARGN})
  set(env ${T_ENV} ${zt_node_sanitizer_env})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.test.js)
  add_test(NAME ${name} COMMAND ${ZT_NODE} --test ${tests})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}")
endfunction()
