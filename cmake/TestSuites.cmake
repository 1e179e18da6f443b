# Run by ctest when it starts (from the <target>_suites_include.cmake file kestrova_tests writes):
# lists the GoogleTest suites of the built test binary kw_exe and writes kw_suites_file, one ctest
# test "<kw_folder>/<suite>" per suite that has tests to run, with the properties kw_properties; with
# vector paths in kw_paths, one test "<kw_folder>/<suite>/<path>" per path, run with KESTROVA_SIMD=<path>
# (skipped where the processor lacks the path).
execute_process(COMMAND "${kw_exe}" --gtest_list_tests
                WORKING_DIRECTORY "${kw_dir}"
                TIMEOUT 120
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${kw_exe} failed (${result}):\n${listing}${errors}")
endif()

set(script "")
set(suite "")
set(runnable FALSE)
macro(kw_add_suite)
  if(NOT suite STREQUAL "" AND runnable)
    if(kw_paths STREQUAL "")
      string(APPEND script
             "add_test([==[${kw_folder}/${suite}]==] [==[${kw_exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
             "set_tests_properties([==[${kw_folder}/${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${kw_dir}]==]"
             " SKIP_RETURN_CODE 77 ${kw_properties})\n")
    else()
      foreach(path IN LISTS kw_paths)
        string(APPEND script
               "add_test([==[${kw_folder}/${suite}/${path}]==] [==[${kw_exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
               "set_tests_properties([==[${kw_folder}/${suite}/${path}]==] PROPERTIES WORKING_DIRECTORY"
               " [==[${kw_dir}]==] SKIP_RETURN_CODE 77 ENVIRONMENT KESTROVA_SIMD=${path}"
               " SKIP_REGULAR_EXPRESSION [==[that path is not run]==] ${kw_properties})\n")
      endforeach()
    endif()
  endif()
endmacro()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.( +#.*)?$")
    kw_add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(runnable FALSE)
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      set(runnable TRUE)
    endif()
  endif()
endforeach()
kw_add_suite()
file(WRITE "${kw_suites_file}" "${script}")
