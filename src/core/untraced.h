// KW_UNTRACED keeps a small leaf loop that every lookup runs (folding and comparing names, bytes)
// out of the fuzzers' edge and comparison tracing: its branches say nothing of the input's
// structure, and tracing each character costs more than the loop itself.
#pragma once

#if defined(__clang__)
#define KW_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define KW_UNTRACED
#endif
