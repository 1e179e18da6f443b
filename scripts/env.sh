# Shared environment of the build scripts: a ccache that hits across clones of the repository.
export CCACHE_BASEDIR=/
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
jobs="${jobs:-$(nproc)}"
