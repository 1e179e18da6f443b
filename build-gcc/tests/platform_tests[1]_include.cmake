if(EXISTS "/work/wt/core-persist/build-gcc/tests/platform_tests")
  if(NOT EXISTS "/work/wt/core-persist/build-gcc/tests/platform_tests[1]_tests.cmake" OR
     NOT "/work/wt/core-persist/build-gcc/tests/platform_tests[1]_tests.cmake" IS_NEWER_THAN "/work/wt/core-persist/build-gcc/tests/platform_tests" OR
     NOT "/work/wt/core-persist/build-gcc/tests/platform_tests[1]_tests.cmake" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    include("/usr/share/cmake-3.25/Modules/GoogleTestAddTests.cmake")
    gtest_discover_tests_impl(
      TEST_EXECUTABLE [==[/work/wt/core-persist/build-gcc/tests/platform_tests]==]
      TEST_EXECUTOR [==[]==]
      TEST_WORKING_DIR [==[/work/wt/core-persist/build-gcc/tests]==]
      TEST_EXTRA_ARGS [==[]==]
      TEST_PROPERTIES [==[ENVIRONMENT;KESTROVA_TEST=1]==]
      TEST_PREFIX [==[]==]
      TEST_SUFFIX [==[]==]
      TEST_FILTER [==[]==]
      NO_PRETTY_TYPES [==[FALSE]==]
      NO_PRETTY_VALUES [==[FALSE]==]
      TEST_LIST [==[platform_tests_TESTS]==]
      CTEST_FILE [==[/work/wt/core-persist/build-gcc/tests/platform_tests[1]_tests.cmake]==]
      TEST_DISCOVERY_TIMEOUT [==[5]==]
      TEST_XML_OUTPUT_DIR [==[]==]
    )
  endif()
  include("/work/wt/core-persist/build-gcc/tests/platform_tests[1]_tests.cmake")
else()
  add_test(platform_tests_NOT_BUILT platform_tests_NOT_BUILT)
endif()
