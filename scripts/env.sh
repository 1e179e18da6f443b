# Shared environment of the build scripts: a ccache that hits across clones of the repository.
export CCACHE_BASEDIR=/
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Precompiled headers are cached too (their users hash the header they were built from).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# A miss takes the compiler's own dependency list instead of running the preprocessor first.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
jobs="${jobs:-$(nproc)}"
