# Run by ctest when it starts (from the <target>_suites_include.cmake file kestrova_tests writes):
# lists the GoogleTest suites of the built test binary kw_exe and writes kw_suites_file, one ctest
# test "<kw_folder>/<suite>" per suite that has tests to run, with the properties kw_properties; with
# vector paths in kw_paths, one test "<kw_folder>/<suite>/<path>" per path, run with KESTROVA_SIMD=<path>
# (skipped where the processor lacks the path). A suite kw_parts_file (tests/suite_parts.txt) gives
# parts runs as that many tests "<kw_folder>/<suite>/part<k>", its tests dealt out among them in turn.
execute_process(COMMAND "${kw_exe}" --gtest_list_tests
                WORKING_DIRECTORY "${kw_dir}"
                TIMEOUT 120
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${kw_exe} failed (${result}):\n${listing}${errors}")
endif()

# The parts: "<folder>/<Suite> <parts>" a line, "#" a comment.
if(NOT "${kw_parts_file}" STREQUAL "" AND EXISTS "${kw_parts_file}")
  file(STRINGS "${kw_parts_file}" part_lines REGEX "^[^#]")
  foreach(part_line IN LISTS part_lines)
    if(part_line MATCHES "^([^ ]+) +([0-9]+) *$")
      set("kw_parts_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    else()
      message(FATAL_ERROR "${kw_parts_file}: \"${part_line}\" is no \"<folder>/<Suite> <parts>\" line")
    endif()
  endforeach()
endif()

set(script "")
set(suite "")
set(runnable FALSE)
set(tests "")
macro(kw_add_suite)
  if(NOT suite STREQUAL "" AND runnable)
    set(name "${kw_folder}/${suite}")
    set(parts 0)
    if(DEFINED "kw_parts_${name}")
      set(parts "${kw_parts_${name}}")
    endif()
    list(LENGTH tests count)
    if(parts GREATER count)
      set(parts ${count})
    endif()
    if(kw_paths STREQUAL "" AND parts GREATER 1)
      # Each part its tests by name: the k-th takes the k-th test, then every parts-th after it.
      foreach(part RANGE 1 ${parts})
        set(filter "")
        set(index 0)
        foreach(test IN LISTS tests)
          math(EXPR turn "${index} % ${parts} + 1")
          if(turn EQUAL part)
            if(NOT filter STREQUAL "")
              string(APPEND filter ":")
            endif()
            string(APPEND filter "${suite}.${test}")
          endif()
          math(EXPR index "${index} + 1")
        endforeach()
        string(APPEND script
               "add_test([==[${name}/part${part}]==] [==[${kw_exe}]==] [==[--gtest_filter=${filter}]==])\n"
               "set_tests_properties([==[${name}/part${part}]==] PROPERTIES WORKING_DIRECTORY [==[${kw_dir}]==]"
               " SKIP_RETURN_CODE 77 ${kw_properties})\n")
      endforeach()
    elseif(kw_paths STREQUAL "")
      string(APPEND script
             "add_test([==[${name}]==] [==[${kw_exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
             "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${kw_dir}]==]"
             " SKIP_RETURN_CODE 77 ${kw_properties})\n")
    else()
      foreach(path IN LISTS kw_paths)
        string(APPEND script
               "add_test([==[${name}/${path}]==] [==[${kw_exe}]==] [==[--gtest_filter=${suite}.*]==])\n"
               "set_tests_properties([==[${name}/${path}]==] PROPERTIES WORKING_DIRECTORY"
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
    set(tests "")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      set(runnable TRUE)
      list(APPEND tests "${test}")
    endif()
  endif()
endforeach()
kw_add_suite()
file(WRITE "${kw_suites_file}" "${script}")
