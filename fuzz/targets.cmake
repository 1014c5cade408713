# The fuzz targets (every fuzz/fuzz_*.cpp) and the libraries each links, for
# the fuzz build and for the test build's replay of the committed corpora.
file(GLOB zt_fuzz_sources RELATIVE ${PROJECT_SOURCE_DIR}/fuzz CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/fuzz_*.cpp)
set(zt_fuzz_targets)
foreach(f ${zt_fuzz_sources})
  get_filename_component(name ${f} NAME_WE)
  list(APPEND zt_fuzz_targets ${name})
endforeach()

# Each target's libraries; a target not listed links the whole pipeline.
set(libs_fuzz_ztq2_job ztbidi)
set(libs_fuzz_command_replies ztbidi)
set(libs_fuzz_status_records ztbidi)
set(libs_fuzz_job_replies ztbidi)
set(libs_fuzz_snmp_answer ztbidi)
set(libs_fuzz_usb_device ztbidi)
set(libs_fuzz_print_file_copy ztq)
set(libs_fuzz_trial_command_file ztbidi)
set(libs_fuzz_job_client ztbidi)
set(libs_fuzz_device_uri ztbidi ztq)
set(libs_fuzz_option_records ztsiblings xvimg ztoption ztq ztplatform)

function(zt_fuzz_libs name out)
  if(DEFINED libs_${name})
    set(${out} ${libs_${name}} PARENT_SCOPE)
  else()
    set(${out} xvimg ztoption ztq ztplatform PARENT_SCOPE)
  endif()
endfunction()
