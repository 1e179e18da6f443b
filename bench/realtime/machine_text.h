// The machine beside each figure of the live-stream benchmarks: the widest vector level, the
// caches and the cores this process may run on, and the processor.
#pragma once

#include <sched.h>

#include <fstream>
#include <string>

#include "core/simd_level.h"

namespace bench {

inline std::string MachineText() {
  // The caches of the first core the process may run on, as the system lists them.
  cpu_set_t set;
  CPU_ZERO(&set);
  const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
  int first = 0;
  while (first < CPU_SETSIZE - 1 && cores > 0 && !CPU_ISSET(first, &set)) ++first;
  const auto read = [](const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
  };
  std::string caches;
  for (int index = 0; index < 8; ++index) {
    const std::string folder =
        "/sys/devices/system/cpu/cpu" + std::to_string(first) + "/cache/index" + std::to_string(index) + "/";
    const std::string level = read(folder + "level"), type = read(folder + "type"), size = read(folder + "size");
    if (level.empty()) break;
    if (type == "Instruction") continue;
    caches += "L" + level + (type == "Data" ? "d " : " ") + size + ", ";
  }
  std::string model;
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; model.empty() && std::getline(cpuinfo, line);)
    if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) model = line.substr(line.find(':') + 2);
  return std::string(kw::core::SimdLevelName(kw::core::BestSimdLevel())) + ", " + caches + std::to_string(cores) +
         " cores allowed, " + model;
}

}  // namespace bench
