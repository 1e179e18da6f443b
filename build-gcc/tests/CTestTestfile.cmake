# CMake generated Testfile for 
# Source directory: /work/wt/core-persist/tests
# Build directory: /work/wt/core-persist/build-gcc/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt/core-persist/build-gcc/tests/platform_tests[1]_include.cmake")
include("/work/wt/core-persist/build-gcc/tests/core_tests[1]_include.cmake")
