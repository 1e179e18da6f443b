// The public sample26 trials: a standing and a walking trial with two force plates.
#pragma once

#include <filesystem>
#include <string>

namespace sample26 {

inline std::filesystem::path SampleFolder() {
  return std::filesystem::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26";
}
inline std::string Standing() { return (SampleFolder() / "Standing_Hybrid_2.c3d").string(); }
inline std::string Walking() { return (SampleFolder() / "Walking_Hybrid_2.c3d").string(); }

}  // namespace sample26
