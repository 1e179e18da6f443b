// The signals the data tree graphs in the Signals and Events tab, kept in the workspace file after
// its last block, so that a workspace opens again with its graphs. Files without them (older
// ones, other programs') read as they did.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RecordIo;

namespace kw::document {

inline constexpr int32_t kTreeGraphsTag = 20130530;
// Panes the data tree shows at most.
inline constexpr int32_t kTreeGraphPanes = 5;

struct TreeGraphSignal {
  int32_t type = 0;
  bool processed = false;
  std::string folder;
  std::string name;
  int32_t component = 0;
  int32_t pane = 0;
  // The time range the pane was zoomed to; equal values: none.
  float zoomStart = 0.0f;
  float zoomEnd = 0.0f;
  bool operator==(const TreeGraphSignal&) const = default;
};

// The signals the data tree graphs in the workspace. The data tree, where there is one, gives its own before a
// write and takes what a read found; without one (a batch run) the list keeps what the last read
// found, so that saving the workspace again keeps its graphs.
struct TreeGraphSignals {
  std::vector<TreeGraphSignal> entries;
  std::function<void(std::vector<TreeGraphSignal>& entries)> collect;
  // After a read: the signals read, and whether they replace the tree's (false: the workspace
  // was added to the open one).
  std::function<void(const std::vector<TreeGraphSignal>& entries, bool replace)> restore;
};
TreeGraphSignals& TreeGraphs();

// Writes the list, or reads it when the next record is its own; a damaged list fails the read.
// A read gives the signals to the data tree unless the file is only being checked.
void SerializeTreeGraphs(RecordIo& io, int32_t fileVersion, bool replace, bool checkOnly);

}  // namespace kw::document
