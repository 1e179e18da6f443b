# Shared environment of the build scripts: a ccache that hits for a fresh checkout built in the same
# place (the unity batches and precompiled headers name absolute paths, so a clone elsewhere misses).
export CCACHE_BASEDIR=/
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Precompiled headers are cached too (their users hash the header they were built from), even
# though CMake writes the header they are made from just before they are compiled.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# A miss takes the compiler's own dependency list instead of running the preprocessor first.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
# The fuzz build's coverage ignorelist is read by the compiler but named by no include.
export CCACHE_EXTRAFILES="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/fuzz/coverage_ignorelist.txt"
jobs="${jobs:-$(nproc)}"
