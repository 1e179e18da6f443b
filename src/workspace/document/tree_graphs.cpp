/*
 * Keeps the list of signals graphed from the data tree and moves it to and from the workspace
 * file. One shared TreeGraphSignals holds the entries and two optional callbacks: collect
 * refreshes the entries before a write, and restore passes on what a read found. Reading looks at
 * the next record's head first, so a file without the list is left untouched.
 */
#include "workspace/document/tree_graphs.h"

#include "core/record_io.h"
#include "data/signal_types.h"

namespace kw::document {

namespace {
// Eight records a signal, each at least a tag, a type code and four bytes.
constexpr uint64_t kSignalBytes = 8 * (4 + 2 + 4);

// The component must lie within the floats stored for the type: with three floats, 0 to 2 pass.
// Panes run from 0 to 4.
bool Usable(const TreeGraphSignal& signal) {
  return !SignalTypeName(signal.type).empty() && !signal.name.empty() && signal.component >= 0 &&
         signal.component < FloatsStoredForType(signal.type) && signal.pane >= 0 && signal.pane < kTreeGraphPanes;
}
}  // namespace

TreeGraphSignals& TreeGraphs() {
  static TreeGraphSignals graphed;
  return graphed;
}

void SerializeTreeGraphs(RecordIo& io, int32_t fileVersion, bool replace, bool checkOnly) {
  TreeGraphSignals& graphed = TreeGraphs();
  constexpr int32_t tag = kTreeGraphsTag;
  if (io.IsStoring()) {
    // Must come before the count is written, because collect may change the number of entries.
    if (graphed.collect) graphed.collect(graphed.entries);
    io.WriteInt(tag, static_cast<int32_t>(graphed.entries.size()));
    for (const TreeGraphSignal& signal : graphed.entries) {
      io.WriteInt(tag, signal.type);
      io.WriteBool(tag, signal.processed);
      io.WriteString(tag, signal.folder);
      io.WriteString(tag, signal.name);
      io.WriteInt(tag, signal.component);
      io.WriteInt(tag, signal.pane);
      io.WriteFloat(tag, signal.zoomStart);
      io.WriteFloat(tag, signal.zoomEnd);
    }
    return;
  }
  // Files without the list end before it; a record cut short where it would begin is damage.
  if (fileVersion < tag || io.BytesLeft() == 0) return;
  int32_t headTag = 0;
  int16_t headType = 0;
  if (!io.PeekRecordHead(headTag, headType)) {
    io.Fail();
    return;
  }
  // Another tag means the list is absent; the head was only peeked at, so the record is still
  // there to be read.
  if (headTag != tag) return;
  int32_t count = 0;
  if (!io.ReadBoundedCount(fileVersion, tag, kSignalBytes, count, "signals graphed from the data tree")) return;
  // Filled locally, so a read that fails halfway leaves the shared list as it was.
  std::vector<TreeGraphSignal> entries;
  for (int32_t i = 0; i < count; ++i) {
    TreeGraphSignal signal;
    const bool read = io.ReadInt(fileVersion, tag, signal.type) && io.ReadBool(fileVersion, tag, signal.processed) &&
                      io.ReadString(fileVersion, tag, signal.folder) && io.ReadString(fileVersion, tag, signal.name) &&
                      io.ReadInt(fileVersion, tag, signal.component) && io.ReadInt(fileVersion, tag, signal.pane) &&
                      io.ReadFloat(fileVersion, tag, signal.zoomStart) && io.ReadFloat(fileVersion, tag, signal.zoomEnd);
    if (!read || io.Failed()) {
      io.Fail();
      return;
    }
    // A signal the tree could not graph is left out.
    if (Usable(signal)) entries.push_back(std::move(signal));
  }
  // A check still parses every signal, so damage is found, but neither the shared list nor the
  // tree changes.
  if (checkOnly) return;
  if (replace) {
    // Copied rather than moved, because restore below needs the entries. When adding, it gets just
    // the signals read now, not the combined list.
    graphed.entries = entries;
  } else {
    graphed.entries.insert(graphed.entries.end(), entries.begin(), entries.end());
  }
  if (graphed.restore) graphed.restore(entries, replace);
}

}  // namespace kw::document
