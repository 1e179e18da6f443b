# Unity builds: each library and test binary compiles its sources in batches of
# KESTROVA_UNITY_BATCH files, one translation unit per batch. A file that cannot share a batch
# sets SKIP_UNITY_BUILD_INCLUSION (see docs/architecture.md for what a file must respect).
option(KESTROVA_UNITY "Compile each library and test binary in unity batches" ON)
# 16 files a batch: a sixth less compile time for a whole build than 8 (the headers a batch shares are
# read once), for more to compile again when one file changes.
set(KESTROVA_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
function(kestrova_unity target)
  if(KESTROVA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KESTROVA_UNITY_BATCH})
  endif()
endfunction()

# In the test build (Debug) the engine libraries, which the tests and fuzzers exercise, are
# optimised (-O1) and carry the fuzzers' coverage instrumentation. Test sources and the Qt
# libraries are glue around them: unoptimised and uninstrumented they compile in half the time.
function(kestrova_glue target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
endfunction()
# Engine libraries that are glue too: the commands, which parse their parameters and hand the work
# to the layers below, and the libraries that format and move results (reports, exports, the data
# tree, plug-ins, the model builder, stored documents). The readers, kernels and models, where the
# tests and fuzzers spend their time, stay optimised.
set(KESTROVA_LIGHT_FOLDERS "^(commands/|reports|exporters$|datatree$|plugins$|modelbuilder$|workspace/document$)")

# Precompiled headers: the standard library headers (and GoogleTest's, for the test binaries),
# parsed once per kind of target instead of once per unity batch. Only outside headers that define no
# macro a source could trip over go in (Qt's would bring its `signals` and `emit` keywords to files
# that never included Qt), never the project's own; a file must still include what it uses, which a
# build with -DKESTROVA_PCH=OFF -DKESTROVA_UNITY=OFF shows. A precompiled header must match the code
# model, optimisation and instrumentation of the files that use it, so each kind of target has its
# own, compiled by a library of its own with the same flags (kestrova_flags); a definition a user
# adds beside it is harmless, as the headers in it read none of ours (a file given compile options
# of its own sets SKIP_PRECOMPILE_HEADERS). Clang only: g++ takes a precompiled header only with
# the very flags it was made with.
option(KESTROVA_PCH "Precompile the outside headers each kind of target shares" ON)
set(KESTROVA_PCH_HEADERS <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional>
    <map> <memory> <set> <sstream> <string> <utility> <vector>)
# The Qt libraries and Qt tests add the Widgets headers most of their files include (a fifth less
# compile time for those targets). Those targets compile without Qt's signals and slots keywords
# (kestrova_flags), since engine headers use those words as names; Qt code writes Q_SIGNALS.
set(KESTROVA_PCH_QT_HEADERS <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox>
    <QElapsedTimer> <QFileDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QHeaderView> <QImage> <QKeyEvent>
    <QLabel> <QLineEdit> <QListWidget> <QMainWindow> <QMenu> <QPainter> <QPlainTextEdit> <QPointer>
    <QPushButton> <QRadioButton> <QScrollBar> <QSlider> <QSpinBox> <QStatusBar> <QTabWidget> <QTableWidget>
    <QTimer> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)

# kestrova_flags(<target> <kind>): the compile flags of a kind of target. Kinds: engine (optimised,
# with the fuzzers' coverage), light (an unoptimised engine library, with coverage), qt (a Qt
# library), test and test_qt (test binaries), fuzz (a fuzz target).
function(kestrova_flags target kind)
  if(kind MATCHES "^(light|qt|test|test_qt)$")
    kestrova_glue(${target})
  endif()
  if(kind MATCHES "qt$")
    target_compile_definitions(${target} PRIVATE QT_NO_SIGNALS_SLOTS_KEYWORDS)
  endif()
  if(KESTROVA_FUZZ AND kind MATCHES "^(engine|light)$")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${KESTROVA_COVERAGE_IGNORELIST})
  elseif(kind STREQUAL "fuzz")
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer ${KESTROVA_COVERAGE_IGNORELIST})
  endif()
endfunction()

function(kestrova_pch target kind)
  if(NOT KESTROVA_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(provider kestrova_pch_${kind})
  if(NOT TARGET ${provider})
    set(anchor ${CMAKE_BINARY_DIR}/generated/${provider}.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "// Compiles the precompiled header of one kind of target.\n")
    endif()
    add_library(${provider} STATIC ${anchor})
    kestrova_flags(${provider} ${kind})
    set(headers ${KESTROVA_PCH_HEADERS})
    if(kind MATCHES "^test")
      target_link_libraries(${provider} PRIVATE GTest::gtest)
      target_compile_definitions(${provider} PRIVATE KESTROVA_TESTDATA="${KESTROVA_TESTDATA}")
      list(PREPEND headers <gtest/gtest.h>)
    endif()
    if(kind MATCHES "qt$")
      target_link_libraries(${provider} PRIVATE Qt6::Widgets)
      list(APPEND headers ${KESTROVA_PCH_QT_HEADERS})
    endif()
    target_precompile_headers(${provider} PRIVATE ${headers})
    # No file times inside: the header CMake writes at each configure would make every new build
    # folder's precompiled header, and so every user of it, a ccache miss.
    target_compile_options(${provider} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${provider})
endfunction()

# kestrova_kind(<target> <kind>): a target's flags and the precompiled header of its kind.
function(kestrova_kind target kind)
  kestrova_flags(${target} ${kind})
  kestrova_pch(${target} ${kind})
endfunction()

# kestrova_library(<folder> [DEPS libs...] [QT])
# Builds src/<folder>/*.cpp into the library kestrova_<folder>. Headers are included as "<folder>/x.h".
function(kestrova_library folder)
  cmake_parse_arguments(ARG "QT" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  string(REPLACE "/" "_" target "kestrova_${folder}")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    kestrova_unity(${target})
    # The engine's libraries, in the order declared (the batch program takes every one whole).
    if(NOT ARG_QT)
      set_property(GLOBAL APPEND PROPERTY KESTROVA_ENGINE_TARGETS ${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  if(sources)
    if(ARG_QT)
      set_target_properties(${target} PROPERTIES AUTOMOC ON)
      set(kind qt)
    elseif(folder MATCHES "${KESTROVA_LIGHT_FOLDERS}")
      set(kind light)
    else()
      set(kind engine)
    endif()
    kestrova_kind(${target} ${kind})
  endif()
endfunction()

# kestrova_on_demand_library(<target> <definition> <pkg-config prefix> <name>): the target compiles
# with the headers of the pkg-config module found as <prefix> (pkg_check_modules) without linking
# it, and with <definition> set to the file name (the SONAME of lib<name>.so) that the system
# loader maps when the code first needs the library; the variable <definition> holds that name
# too, for the tests.
function(kestrova_on_demand_library target definition prefix name)
  find_library(${definition}_PATH NAMES ${name} HINTS ${${prefix}_LIBRARY_DIRS} REQUIRED)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${${definition}_PATH} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed OR NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "the SONAME of ${${definition}_PATH} could not be read with ${CMAKE_OBJDUMP}")
  endif()
  set(${definition} "${CMAKE_MATCH_1}" CACHE INTERNAL "The file name by which ${name} is mapped")
  target_compile_definitions(${target} PRIVATE ${definition}="${${definition}}")
  target_include_directories(${target} PRIVATE ${${prefix}_INCLUDE_DIRS})
  target_compile_options(${target} PRIVATE ${${prefix}_CFLAGS_OTHER})
endfunction()

# kestrova_tests(<folder> [DEPS libs...] [QT] [DISPLAY])
# Builds tests/<folder>/*.cpp into one GoogleTest binary, <folder>_tests.
# QT: Qt tests run with the offscreen platform. DISPLAY: tests need an X server (xvfb).
function(kestrova_tests folder)
  cmake_parse_arguments(ARG "QT;DISPLAY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" target "${folder}_tests")
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE KESTROVA_TESTDATA="${KESTROVA_TESTDATA}")
  kestrova_unity(${target})
  if(ARG_QT)
    kestrova_kind(${target} test_qt)
  else()
    kestrova_kind(${target} test)
  endif()
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kestrova_testsupport_qt GTest::gtest)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} kestrova_testsupport_main GTest::gtest)
  endif()
  # Qt tests may draw through the software GL driver (llvmpipe). LP_NUM_THREADS=0 makes it
  # rasterise on the calling thread: its worker threads, starting and ending while LeakSanitizer
  # stops the process at exit, made the leak check crash now and then.
  if(ARG_DISPLAY)
    kestrova_test_suites(${target} ${folder}
                         "ENVIRONMENT \"QT_QPA_PLATFORM=xcb;LP_NUM_THREADS=0\" LABELS \"display;qt\"")
  elseif(ARG_QT)
    kestrova_test_suites(${target} ${folder}
                         "ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;LP_NUM_THREADS=0\" LABELS qt")
  else()
    kestrova_test_suites(${target} ${folder} "")
  endif()
endfunction()

# kestrova_test_suites(<target> <folder> <test properties>): each GoogleTest suite of the binary
# becomes one ctest test, "<folder>/<Suite>", that runs the suite's tests in one process (a
# process for every test cost ten times the tests' own time under the sanitizers). ctest lists
# the suites from the built binary when it starts (cmake/TestSuites.cmake); the suites of
# tests/suite_parts.txt run as parts ("<folder>/<Suite>/part<k>"). Run one test with
# ctest -R <folder>/<Suite> -V, or the binary with --gtest_filter=<Suite>.<Test>.
function(kestrova_test_suites target folder properties)
  # Further arguments: vector paths; each suite is then one test per path, KESTROVA_SIMD set to it.
  set(kw_paths "${ARGN}")
  set(kw_folder "${folder}")
  set(kw_dir "${CMAKE_CURRENT_BINARY_DIR}")
  set(kw_suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(kw_script "${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake")
  set(kw_parts_file "${CMAKE_SOURCE_DIR}/tests/suite_parts.txt")
  set(kw_properties "${properties}")
  string(CONFIGURE [==[
set(kw_exe [=[$<TARGET_FILE:@target@>]=])
set(kw_dir [=[@kw_dir@]=])
set(kw_folder [=[@kw_folder@]=])
set(kw_suites_file [=[@kw_suites_file@]=])
set(kw_properties [=[@kw_properties@]=])
set(kw_paths [=[@kw_paths@]=])
set(kw_parts_file [=[@kw_parts_file@]=])
if(NOT EXISTS "${kw_exe}")
  add_test([=[@kw_folder@/NOT_BUILT]=] [=[@kw_folder@/NOT_BUILT]=])
else()
  if(NOT EXISTS "${kw_suites_file}" OR "${kw_exe}" IS_NEWER_THAN "${kw_suites_file}"
     OR [=[@kw_script@]=] IS_NEWER_THAN "${kw_suites_file}" OR "${kw_parts_file}" IS_NEWER_THAN "${kw_suites_file}")
    include([=[@kw_script@]=])
  endif()
  include("${kw_suites_file}")
endif()
]==] content @ONLY)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# kestrova_bench(<folder> [DEPS libs...]): bench/<folder>/*.cpp into <folder>_bench (Google Benchmark).
function(kestrova_bench folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${folder}_bench ${sources})
  # Benchmarks build their data with the tests' helpers (tests/) and write into a ScratchFolder.
  target_include_directories(${folder}_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${folder}_bench PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# kestrova_fuzz(<name> [DEPS libs...]): fuzz/<name>.cpp into fuzz_<name> (libFuzzer), with a ctest
# test that runs it for KESTROVA_FUZZ_SECONDS from the seeds in fuzz/corpus/<name>. The default
# suite fuzzes briefly; give a longer time for a fuzzing run of its own.
set(KESTROVA_FUZZ_SECONDS 2 CACHE STRING "Seconds each fuzz target runs under ctest")
function(kestrova_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/support/fuzz_process.cpp)
  kestrova_kind(fuzz_${name} fuzz)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${work} ${seeds})
  add_test(NAME fuzz.${name}
           COMMAND fuzz_${name} -max_total_time=${KESTROVA_FUZZ_SECONDS} -rss_limit_mb=2048
                   -max_len=65536 -print_final_stats=0 ${work} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
endfunction()
