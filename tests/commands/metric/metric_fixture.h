// Two motion files at 100 Hz with gait events and a marker of hand-checkable values, for the
// metric commands.
#pragma once

#include <string>
#include <vector>

#include "commands/signal_commands_fixture.h"

inline const std::string kFileA = "/data/A.c3d";
inline const std::string kFileB = "/data/B.c3d";

class MetricTest : public SignalCommandTest {
 protected:
  MetricTest() {
    // A: 11 frames, x = frame, y = 10 x frame, z = -frame; RHS at frames 3, 6 and 10, LTO at 4.
    AddFile(kFileA, 11, 100.0f);
    std::vector<std::vector<float>> a, b;
    for (int f = 1; f <= 11; ++f) {
      a.push_back({static_cast<float>(f), 10.0f * static_cast<float>(f), -static_cast<float>(f)});
      b.push_back({2.0f * static_cast<float>(f), 1.0f, 0.0f});
    }
    AddRow(kFileA, "M", SignalTypes::TARGET, a, 100.0f);
    AddEvents(kFileA, "RHS", {0.02f, 0.05f, 0.09f});
    AddEvents(kFileA, "LTO", {0.035f});
    // B: 11 frames, x = 2 x frame; RHS at frames 2 and 7.
    AddFile(kFileB, 11, 100.0f);
    AddRow(kFileB, "M", SignalTypes::TARGET, b, 100.0f);
    AddEvents(kFileB, "RHS", {0.01f, 0.06f});
  }

  // A metric command on marker M with the given extra parameter lines.
  void RunMetric(const std::string& command, const std::string& name, const std::string& extra) {
    RunText(command + "\n/RESULT_METRIC_NAME=" + name + "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n" + extra + ";\n");
  }
  static std::vector<float> Metric(const std::string& file, const std::string& name, int32_t component = 0) {
    return Values(file, name, SignalTypes::METRIC, component);
  }
};
