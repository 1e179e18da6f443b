# CMake generated Testfile for 
# Source directory: /work/wt/core-persist
# Build directory: /work/wt/core-persist/build-gcc
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("src")
subdirs("tests")
subdirs("bench")
