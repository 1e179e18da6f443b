// The process's peak resident size (VmHWM of /proc/self/status), for the fresh-process programs
// of the C3D benchmarks to print at their end: wait4's figure for a child started by a large
// process starts from that process's size.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kw::bench {

inline long PeakResidentKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  std::fclose(status);
  return kb;
}

}  // namespace kw::bench
