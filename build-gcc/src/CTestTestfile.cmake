# CMake generated Testfile for 
# Source directory: /work/wt/core-persist/src
# Build directory: /work/wt/core-persist/build-gcc/src
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
