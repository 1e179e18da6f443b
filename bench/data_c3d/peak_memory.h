// The process's peak resident size (VmHWM of /proc/self/status), for the fresh-process programs
// of the C3D benchmarks to print at their end: wait4's figure for a child started by a large
// process starts from that process's size. With it, how much of the anonymous memory the process
// holds then is in large pages (/proc/self/smaps_rollup).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kw::bench {

// The kB figure of the line that starts with `field` in a /proc file, or -1.
inline long ProcKb(const char* path, const char* field) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return -1;
  char line[256];
  long kb = -1;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, file) != nullptr)
    if (std::strncmp(line, field, length) == 0) kb = std::atol(line + length);
  std::fclose(file);
  return kb;
}

inline long PeakResidentKb() { return ProcKb("/proc/self/status", "VmHWM:"); }

// "peak_kb N anon_kb A anon_huge_kb H" on the standard output, as kw::bench::Launcher reads it.
inline void PrintPeakMemory() {
  const long anon = ProcKb("/proc/self/smaps_rollup", "Anonymous:");
  const long huge = ProcKb("/proc/self/smaps_rollup", "AnonHugePages:");
  std::printf("peak_kb %ld anon_kb %ld anon_huge_kb %ld\n", PeakResidentKb(), anon, huge);
}

}  // namespace kw::bench
