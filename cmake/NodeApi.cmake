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
