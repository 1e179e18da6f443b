# CMake generated Testfile for 
# Source directory: /work/wt/core-persist/bench
# Build directory: /work/wt/core-persist/build-gcc/bench
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
