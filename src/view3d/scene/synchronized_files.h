// The rows of the synchronised-files window without widgets: filling them from the open motion
// files and the view's list, the list rebuilt from the checked rows, the colour cells, and one
// value changed from the row's menu.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "view3d/scene/scene.h"
#include "workspace/animation_view.h"

namespace kw::view3d {

// The columns after the file's name: the three offsets, the start frame and the colour.
enum SyncColumn : int32_t { kSyncXOffset = 0, kSyncYOffset, kSyncZOffset, kSyncStartFrame, kSyncColour, kSyncColumns };

struct SyncRow {
  std::string fileName;   // full path
  std::string shortName;  // shown
  bool checked = false;
  std::array<std::string, kSyncColumns> cells;
};

// One open motion file: full and short name.
struct SyncFileName {
  std::string fileName, shortName;
};

// The index of the list entry with that file name (case ignored), -1 for none.
int32_t FindSynchronizedFile(const std::vector<SynchronizedFile>& list, const std::string& fileName);

// A row per file in the given order: a synchronised file checked with its values, the others
// "0", "0", "0", "1", "(0,0,0)". The list keeps only the open files' entries, in row order.
std::vector<SyncRow> FillSyncRows(const std::vector<SyncFileName>& files, std::vector<SynchronizedFile>& list);

// The list from the checked rows in row order. The colour of a row is its cell's, or the default
// colour of the entry's place when the cell holds (0,0,0); with coloursByRow every colour is the
// default colour of the row's index.
std::vector<SynchronizedFile> SyncListFromRows(const std::vector<SyncRow>& rows, bool coloursByRow);

// A colour cell "(r,g,b)" as 0x00BBGGRR: each component a whole number from 0 to 255 by the number
// rule ("1e1" is 10), an empty one 0; false for any other component ("300", "12abc", "0x10").
bool ReadSyncColour(const std::string& cell, uint32_t& colour);
// ReadSyncColour's colour, 0 for a cell it refuses (0 when all three are 0).
uint32_t ParseSyncColour(const std::string& cell);
std::string SyncColourText(uint32_t colour);

// The prompt of the row menu's item (1 to 5: X, Y, Z offset, start frame, colour).
std::string SyncModifyPrompt(int32_t item);
// Stores the entered text as the value of entry `index` (offsets as float, the start frame as
// integer, the colour parsed and kept as entered, also black). False for an item or index out of range.
bool ModifySynchronizedValue(std::vector<SynchronizedFile>& list, int32_t index, int32_t item, const std::string& text);

// The synchronised-files window without its widgets: the rows over the view's list, changed as
// the window's clicks and the multiple-files command change them. The window shows the rows
// after each change (RowsChanged).
class SynchronizedFilesRows : public kw::workspace::ISyncFilesPanel {
 public:
  // list: the view's synchronised files; files: the open motion files in the workspace's sorted
  // order (the workspace file list when empty).
  explicit SynchronizedFilesRows(std::vector<SynchronizedFile>& list, std::function<std::vector<SyncFileName>()> files = {});

  // Refills the rows from the open files and the list (entries of closed files go).
  void RefreshList() override { FillList(); }
  void ClearSynchronizedFiles() override;
  void SetFileStartFrame(const std::string& fileName, int32_t startFrame) override;

  void FillList();
  // A row checked or unchecked: the list from the checked rows.
  void CheckRow(int32_t row, bool checked);
  // The row menu's item (1 to 5) set to the entered text; false when the row's file is not
  // synchronised.
  bool ModifyRowValue(int32_t row, int32_t item, const std::string& text);
  bool RowSynchronized(int32_t row) const;

  const std::vector<SyncRow>& Rows() const { return rows_; }
  std::vector<SynchronizedFile>& List() { return list_; }

 protected:
  virtual void RowsChanged() {}

 private:
  std::vector<SynchronizedFile>& list_;
  std::function<std::vector<SyncFileName>()> files_;
  std::vector<SyncRow> rows_;
};

// The open motion files of the workspace file list in its sorted order.
std::vector<SyncFileName> WorkspaceMotionFileNames();

}  // namespace kw::view3d
