# The test, fuzz and ThreadSanitizer trees compile each target's sources in
# batches, several to one compiler run (their scripts turn CMAKE_UNITY_BUILD
# on): the headers, the standard library's and nlohmann-json's above all, are
# read once per batch instead of once per source, and those trees build in
# about a third less time. The trees a user builds compile each source alone.
#
# Some sources compile alone in a batched tree too:
# - two sources of one target that each define a file-local helper of the
#   same name (valid C++ alone; a batch is one translation unit);
# - a source whose object a program takes alone from a static library while
#   the shared library gives it the rest (a batch would bring its neighbours'
#   definitions into the process a second time).
if(NOT CMAKE_UNITY_BUILD)
  return()
endif()

# zt_compile_alone(TARGET SOURCE...): SOURCEs (from the project's top) of
# TARGET stay out of its batches.
function(zt_compile_alone target)
  if(NOT TARGET ${target})
    return()
  endif()
  list(TRANSFORM ARGN PREPEND "${PROJECT_SOURCE_DIR}/")
  set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

zt_compile_alone(ztapicontrol api/control/ZTStatus.cpp api/control/log/LogData.cpp
                 api/control/log/LogWrite.cpp)
zt_compile_alone(ztusb lib/ztbidi/usb/VTUSBDeviceController.cpp)
zt_compile_alone(xvimg lib/ztprint/ImgLib/Bin/Errdiff_Variable.cpp lib/ztprint/ImgLib/Bin/XVBinarization.cpp
                 lib/ztprint/ImgLib/Cal/XVW400.cpp lib/ztprint/ImgLib/Set/XVMakePreview.cpp
                 lib/ztprint/ImgLib/Bin/XVDither.cpp lib/ztprint/ImgLib/Lut/XVImproveColor.cpp
                 lib/ztprint/ImgLib/Set/XVSendHeader.cpp lib/ztprint/ImgLib/Make/XVMakeThreads.cpp)
zt_compile_alone(ztpde pde/panels/ZTInkSetting.cpp pde/panels/ZTMachineSetting.cpp pde/panels/ZTMainSetting.cpp)
zt_compile_alone(TintsheetObjects tintsheet/Tintsheets.cpp)
zt_compile_alone(ztfuzzseeds tools/ztfuzzseeds/ExportSeeds.cpp)
zt_compile_alone(ztsim tools/ztsim/sim/PrinterCommands.cpp tools/ztsim/sim/RawPort.cpp tools/ztsim/sim/Simulator.cpp)
zt_compile_alone(zttransparency_core utilities/ZTTransparency/PngImage.cpp)
zt_compile_alone(bench_white bench/white/bench_colour_match.cpp)
zt_compile_alone(ztbidi_commands_test tests/ztbidi/commands/test_maintenance_commands.cpp)
zt_compile_alone(ztbidi_job_commands_test tests/ztbidi/commands/test_status_job.cpp)
zt_compile_alone(ztbidi_link_format_test tests/ztbidi/test_job_client.cpp)
zt_compile_alone(ztbidi_network_test tests/ztbidi/test_network_bounds.cpp)
zt_compile_alone(test_halftoning tests/ztprint/ImgLib/Bin/test_errdiff_fst.cpp)
zt_compile_alone(test_ztview tests/ztview/test_xvp_api.cpp tests/ztview/test_caller_files.cpp)
# Each class of the communication addon names its method table kMethods.
file(GLOB zt_addon_classes RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/addons/ztbidi_bindings/src/classes/*.cpp)
zt_compile_alone(ztbidi_bindings_objects ${zt_addon_classes})
