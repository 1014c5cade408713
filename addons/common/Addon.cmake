# What every Node-API addon of the project needs: the Node-API headers from
# the npm packages at the root (setup.sh installs them) and the embedding of
# a carried library.
include_guard(GLOBAL)

find_program(ZT_NODE node REQUIRED)
foreach(pkg node-api-headers node-addon-api)
  execute_process(COMMAND ${ZT_NODE} -p "require('${pkg}').include_dir"
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE dir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm package ${pkg} is missing: run ./setup.sh")
  endif()
  list(APPEND ZT_NODE_API_INCLUDE_DIRS ${dir})
endforeach()
set(ZT_NODE_API_INCLUDE_DIRS ${ZT_NODE_API_INCLUDE_DIRS} CACHE INTERNAL "")

# zt_embed_library(TARGET SYMBOL LIBRARY_TARGET): TARGET carries the file of
# LIBRARY_TARGET as the bytes from SYMBOL_begin to SYMBOL_end, and is
# relinked when that library changes.
function(zt_embed_library target symbol library)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded)
  set(copy ${dir}/${symbol}.bin)
  # The compiler cache cannot see the bytes that .incbin reads, so their
  # checksum goes into the source it compiles.
  set(sum ${dir}/${symbol}_sum.h)
  file(WRITE ${dir}/sum.cmake
       "file(SHA256 \"${copy}\" h)\n"
       "file(WRITE \"${sum}\" \"#define ZT_EMBEDDED_SUM \\\"\${h}\\\"\\n\")\n")
  add_custom_command(OUTPUT ${copy} ${sum}
                     COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${library}> ${copy}
                     COMMAND ${CMAKE_COMMAND} -P ${dir}/sum.cmake
                     DEPENDS ${library} $<TARGET_FILE:${library}>
                     COMMENT "Embedding ${library} in ${target}")
  # A C file whose top-level assembly pulls the bytes in with .incbin.
  set(src ${dir}/${symbol}.c)
  file(WRITE ${src}.in
       "/* Generated: the bytes of ${library}. */\n"
       "#include \"${sum}\"\n"
       "__asm__(\"/* \" ZT_EMBEDDED_SUM \" */\\n\"\n"
       "        \".section .rodata\\n\"\n"
       "        \".balign 16\\n\"\n"
       "        \".globl ${symbol}_begin\\n.hidden ${symbol}_begin\\n${symbol}_begin:\\n\"\n"
       "        \".incbin \\\"${copy}\\\"\\n\"\n"
       "        \".globl ${symbol}_end\\n.hidden ${symbol}_end\\n${symbol}_end:\\n\"\n"
       "        \".previous\\n\");\n")
  configure_file(${src}.in ${src} COPYONLY)
  set_source_files_properties(${src} PROPERTIES OBJECT_DEPENDS "${copy};${sum}")
  set_source_files_properties(${copy} ${sum} PROPERTIES HEADER_FILE_ONLY TRUE GENERATED TRUE)
  target_sources(${target} PRIVATE ${src} ${copy} ${sum})
endfunction()
