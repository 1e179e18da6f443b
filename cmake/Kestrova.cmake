# Unity builds: each library and test binary compiles its sources in batches of
# KESTROVA_UNITY_BATCH files, one translation unit per batch. A file that cannot share a batch
# sets SKIP_UNITY_BUILD_INCLUSION (see docs/architecture.md for what a file must respect).
option(KESTROVA_UNITY "Compile each library and test binary in unity batches" ON)
set(KESTROVA_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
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

# Precompiled headers: the standard library and GoogleTest headers that the test sources include,
# parsed once for all test binaries instead of once per unity batch. Only outside headers that define
# no macro a source could trip over go in (Qt's would bring its `signals` and `emit` keywords to files
# that never included Qt), never the project's own; a file must still include what it uses, which a
# build with -DKESTROVA_PCH=OFF -DKESTROVA_UNITY=OFF shows. Two are built: one for the Qt tests,
# which compile as position-independent code, one for the rest (a precompiled header must match its
# user's code model and optimisation). A definition a user adds beside it is harmless: the headers in
# it read none of ours.
option(KESTROVA_PCH "Precompile the outside headers of the test binaries" ON)
set(KESTROVA_PCH_HEADERS <gtest/gtest.h> <algorithm> <cmath> <cstdint> <filesystem> <fstream> <functional>
    <map> <memory> <set> <sstream> <string> <utility> <vector>)
function(kestrova_pch target qt)
  if(NOT KESTROVA_PCH)
    return()
  endif()
  set(provider kestrova_test_pch)
  if(qt)
    set(provider kestrova_test_pch_qt)
  endif()
  if(NOT TARGET ${provider})
    set(anchor ${CMAKE_BINARY_DIR}/generated/${provider}.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "// Compiles the test binaries' shared precompiled header.\n")
    endif()
    add_library(${provider} STATIC ${anchor})
    target_link_libraries(${provider} PRIVATE GTest::gtest)
    target_compile_definitions(${provider} PRIVATE KESTROVA_TESTDATA="${KESTROVA_TESTDATA}")
    if(qt)
      target_link_libraries(${provider} PRIVATE Qt6::Core)
    endif()
    kestrova_glue(${provider})
    target_precompile_headers(${provider} PRIVATE ${KESTROVA_PCH_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${provider})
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
  if(ARG_QT AND sources)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    kestrova_glue(${target})
  elseif(KESTROVA_FUZZ AND sources)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${KESTROVA_COVERAGE_IGNORELIST})
  endif()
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
  kestrova_glue(${target})
  kestrova_pch(${target} "${ARG_QT}")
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
# the suites from the built binary when it starts (cmake/TestSuites.cmake). Run one test with
# ctest -R <folder>/<Suite> -V, or the binary with --gtest_filter=<Suite>.<Test>.
function(kestrova_test_suites target folder properties)
  set(kw_folder "${folder}")
  set(kw_dir "${CMAKE_CURRENT_BINARY_DIR}")
  set(kw_suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(kw_script "${CMAKE_SOURCE_DIR}/cmake/TestSuites.cmake")
  set(kw_properties "${properties}")
  string(CONFIGURE [==[
set(kw_exe [=[$<TARGET_FILE:@target@>]=])
set(kw_dir [=[@kw_dir@]=])
set(kw_folder [=[@kw_folder@]=])
set(kw_suites_file [=[@kw_suites_file@]=])
set(kw_properties [=[@kw_properties@]=])
if(NOT EXISTS "${kw_exe}")
  add_test([=[@kw_folder@/NOT_BUILT]=] [=[@kw_folder@/NOT_BUILT]=])
else()
  if(NOT EXISTS "${kw_suites_file}" OR "${kw_exe}" IS_NEWER_THAN "${kw_suites_file}"
     OR [=[@kw_script@]=] IS_NEWER_THAN "${kw_suites_file}")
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
set(KESTROVA_FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzz target runs under ctest")
function(kestrova_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp
                 ${CMAKE_CURRENT_SOURCE_DIR}/support/fuzz_process.cpp)
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${KESTROVA_COVERAGE_IGNORELIST})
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
