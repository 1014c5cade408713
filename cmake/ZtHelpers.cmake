# Adds every direct child folder of DIR that has a CMakeLists.txt, so each
# component owns its own folder and build file. Folders in the global
# ZT_SKIPPED_DIRS (relative to the project) are left out.
function(zt_add_subdirs dir)
  if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
    return()
  endif()
  get_property(skipped GLOBAL PROPERTY ZT_SKIPPED_DIRS)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(rel IN_LIST skipped)
    return()
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child})
      zt_add_subdirs(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Registers a static library as part of libZTQ510Api.
function(zt_api_component target)
  set_property(GLOBAL APPEND PROPERTY ZT_API_COMPONENTS ${target})
endfunction()

# A static library made of every source below its folder.
function(zt_component target)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.c)
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# One GoogleTest program: zt_gtest(NAME SOURCES a.cpp b.cpp LIBS x y [LABELS slow] [LOCK name]).
# Tests of programs that share a LOCK never run at the same time.
function(zt_gtest name)
  cmake_parse_arguments(T "" "LOCK" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE ZT_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                                             ZT_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  set(props LABELS "${T_LABELS}")
  if(T_LOCK)
    list(APPEND props RESOURCE_LOCK ${T_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
