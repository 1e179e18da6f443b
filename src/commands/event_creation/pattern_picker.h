// The pattern picker of the two target-pattern signal dialogs: file, type, signal, folder and
// event of the pattern, the lists each choice refills, and the pattern the choices name (the
// signal's frames around the event's first occurrence, radius frames to either side).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/signal_types.h"

class CDataTable;
class CRow;

namespace kw::events {

inline constexpr const char* kRotateThroughActiveFiles = "Rotate Through Active Files";
inline constexpr const char* kTargetPatternFilter = "Target Pattern Signal (*.tps)|*.tps|All Files (*.*)|*.*||";

// The nine types a pattern may have, in the order the type box lists them (it sorts them).
std::vector<std::string> PatternTypeNames();

class PatternPicker {
 public:
  // searchDialog: the pattern search dialog, whose file box starts with "Rotate Through Active
  // Files" and which selects the handed-in folder, signal and event.
  PatternPicker(const CDataTable* table, bool searchDialog) : table_(table), search_(searchDialog) {}

  // The values handed in (PATTERN_TYPE as a type id).
  std::string patternFile, patternFolder, patternSignal, patternEvent;
  int32_t patternType = 0;
  int32_t radius = 0;

  struct Box {
    std::vector<std::string> items;
    int32_t selected = -1;
    std::string text;  // what the box shows when nothing is selected (the file box's typed text)
    std::string Selected() const { return selected >= 0 ? items[static_cast<size_t>(selected)] : std::string(); }
    void Select(const std::string& item);
    void Add(const std::string& item);
  };
  Box file, type, signal, folder, event;

  // The opening fill from the values handed in.
  void Open(const std::vector<std::string>& motionFiles);
  void FileChanged(int32_t index);
  void TypeChanged(int32_t index);
  void SignalChanged(int32_t index);

  // The pattern the picker names: the signal row and frames first..last; false when a box has no
  // selection or the signal, the event (with an occurrence) or the motion file is missing.
  bool PatternRange(const CRow*& row, int32_t& first, int32_t& last) const;
  // The ".tps" bytes of that pattern (empty when there is none).
  std::string PatternBytes() const;

  // The values handed back on OK (the search dialog keeps a typed file or the rotate choice).
  std::string ChosenFile() const;

 private:
  bool PassesFile(const std::string& owner) const;
  // Every row of the type in the files the picker passes.
  void ForEachRowOfType(SignalType kind, const std::function<void(const CRow&)>& visit) const;
  void FillFolders();
  void FillSignals();
  void FillEvents();

  const CDataTable* table_;
  bool search_;
};

}  // namespace kw::events
