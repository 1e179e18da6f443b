// The instances of an event sequence in one signal, each time-normalised to a number of points:
// what the global mean and the representative-signal search pool across files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/row.h"

class CProcessingLog;

namespace kw::datamanagement {

struct SignalInstance {
  std::string fileName;
  int32_t first = 0;  // frames of the signal, 1-based
  int32_t last = 0;
  std::shared_ptr<const CRow> source;  // the gap-filled copy the instance was cut from
  CRow points;                         // the instance resampled to the points asked for
};

// A copy of the row whose gaps of at most 10 frames are bridged (order 3 through 3 frames).
std::shared_ptr<CRow> GapFilledCopy(const CRow& row, CProcessingLog& log);

// The sequence as searched: empty is BOF, EOF; a single label runs to EOF.
std::vector<std::string> CompletedSequence(std::vector<std::string> sequence);

// Every instance of the sequence in the file's row, resampled to points (>= 2) from the gap-filled
// copy; an instance whose last frame is not after its first is skipped with a warning.
std::vector<SignalInstance> FindSignalInstances(const std::string& fileName, const CRow& row,
                                                const std::shared_ptr<const CRow>& filled,
                                                const std::vector<std::string>& sequence,
                                                const std::vector<std::string>& exclusions, int32_t points,
                                                CProcessingLog& log);

}  // namespace kw::datamanagement
