/*
 * Converts between the view's list of synchronised files and rows of text cells, and keeps the two
 * in step while the user edits. FillSyncRows goes from list to rows, SyncListFromRows goes back by
 * parsing the cells, and both match files by name without regard to case. SynchronizedFilesRows
 * refers to the caller's list and owns the rows, so an edit changes one side and then derives or
 * patches the other. Row numbers refer to the last fill, so the rows must be filled before a row
 * is checked or modified.
 */
#include "view3d/scene/synchronized_files.h"

#include <optional>


#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "view3d/scene/animation_export.h"
#include "workspace/file_list.h"

namespace kw::view3d {

namespace {

std::string OffsetText(float value) { return FormatStdString("%.6g", static_cast<double>(value)); }

}  // namespace

// Returns the first match, so with duplicate names the later entries are not reached.
int32_t FindSynchronizedFile(const std::vector<SynchronizedFile>& list, const std::string& fileName) {
  for (size_t i = 0; i < list.size(); ++i)
    if (CompareNoCase(list[i].name, fileName) == 0) return static_cast<int32_t>(i);
  return -1;
}

// The list is both input and output: each file looks up its old entry, and the entries that were
// found become the new list.
std::vector<SyncRow> FillSyncRows(const std::vector<SyncFileName>& files, std::vector<SynchronizedFile>& list) {
  std::vector<SyncRow> rows;
  std::vector<SynchronizedFile> kept;
  for (const SyncFileName& file : files) {
    SyncRow row;
    row.fileName = file.fileName;
    row.shortName = file.shortName;
    const int32_t k = FindSynchronizedFile(list, file.fileName);
    if (k < 0) {
      row.cells = {OffsetText(0), OffsetText(0), OffsetText(0), "1", "(0,0,0)"};
    } else {
      const SynchronizedFile& entry = list[static_cast<size_t>(k)];
      row.checked = true;
      row.cells = {OffsetText(entry.offset[0]), OffsetText(entry.offset[1]), OffsetText(entry.offset[2]),
                   std::to_string(entry.startFrame), SyncColourText(entry.colour)};
      kept.push_back(entry);
    }
    rows.push_back(std::move(row));
  }
  // Replaced only after the loop, because every lookup, and the reference entry, reads the old
  // list.
  list = std::move(kept);
  return rows;
}

// For "(255,128,0)" the parts are "255", "128" and "0", giving 255 + 128 * 256 = 33023, or
// 0x0080FF.
bool ReadSyncColour(const std::string& cell, uint32_t& colour) {
  // R from after the first character to the first comma, G from after it to the next comma, B
  // after the last comma without the last character; a missing comma reads as the text's end, and
  // without one G and B are 0.
  const size_t first = cell.find(',');
  const size_t firstEnd = first == std::string::npos ? cell.size() : first;
  const std::string r = cell.size() > 1 ? cell.substr(1, firstEnd > 0 ? firstEnd - 1 : 0) : std::string();
  std::string g, b;
  if (first != std::string::npos) {
    const size_t second = cell.find(',', first + 1);
    g = cell.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    b = cell.substr(cell.rfind(',') + 1);
    if (!b.empty()) b.pop_back();
  }
  uint32_t read = 0;
  int shift = 0;
  for (const std::string& text : {r, g, b}) {
    // A blank part adds nothing, but the shift still advances, so "(,5,)" puts 5 in the green
    // byte.
    if (!TrimmedBlanks(text).empty()) {
      const std::optional<int32_t> component = kw::core::TypedWholeNumber(text, 0);
      if (!component || *component > 255) return false;
      read |= static_cast<uint32_t>(*component) << shift;
    }
    shift += 8;
  }
  // Assigned only once all three parts have passed. ModifySynchronizedValue hands in the entry's
  // own colour and relies on a refused text leaving it as it was.
  colour = read;
  return true;
}

uint32_t ParseSyncColour(const std::string& cell) {
  uint32_t colour = 0;
  return ReadSyncColour(cell, colour) ? colour : 0;
}

// The inverse of ReadSyncColour: red is the lowest byte, and bits above the third byte are
// dropped.
std::string SyncColourText(uint32_t colour) {
  return FormatStdString("(%d,%d,%d)", static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>((colour >> 16) & 0xFF));
}

// A cell that does not read as a number gives 0 for that value, and the entry is still kept.
std::vector<SynchronizedFile> SyncListFromRows(const std::vector<SyncRow>& rows, bool coloursByRow) {
  std::vector<SynchronizedFile> list;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SyncRow& row = rows[i];
    if (!row.checked) continue;
    SynchronizedFile entry;
    entry.name = row.fileName;
    // The cells hold what the program wrote or what ModifySynchronizedValue took: read by its rules.
    for (int c = 0; c < 3; ++c)
      entry.offset[c] = static_cast<float>(
          kw::core::TypedNumber(row.cells[static_cast<size_t>(c)], kw::core::NumberPrecision::kSingle).value_or(0.0));
    entry.startFrame = kw::core::TypedWholeNumber(row.cells[kSyncStartFrame]).value_or(0);
    // The two defaults count differently. With rows 0 and 2 checked, the second entry gets default
    // colour 2 here, but default colour 1 below, where list.size() counts the entries stored so
    // far.
    if (coloursByRow) {
      entry.colour = SynchronizedDefaultColour(i);
    } else {
      const uint32_t colour = ParseSyncColour(row.cells[kSyncColour]);
      entry.colour = colour != 0 ? colour : SynchronizedDefaultColour(list.size());
    }
    list.push_back(std::move(entry));
  }
  return list;
}

std::string SyncModifyPrompt(int32_t item) {
  switch (item) {
    case 1: return "Enter the new X Offset:";
    case 2: return "Enter the new Y Offset:";
    case 3: return "Enter the new Z Offset:";
    case 4:
      return "Enter the new start frame.\n\nNOTE: The start frame entered with be offset from the frame of the "
             "currently active file)";
    case 5: return "Enter the new Color using (red, green, blue) values 0-255 eg; (0, 255, 0)";
    default: return {};
  }
}

// Each value is stored only after its text has been read, so a false return leaves the entry
// unchanged. Items count from 1, so item 1 is offset[0].
bool ModifySynchronizedValue(std::vector<SynchronizedFile>& list, int32_t index, int32_t item, const std::string& text) {
  if (index < 0 || static_cast<size_t>(index) >= list.size() || item < 1 || item > 5) return false;
  SynchronizedFile& entry = list[static_cast<size_t>(index)];
  // An offset is a plain decimal number a float holds, a start frame a whole number: any other text
  // changes nothing.
  if (item <= 3) {
    const std::optional<double> number = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle);
    if (!number) return false;
    entry.offset[item - 1] = static_cast<float>(*number);
  } else if (item == 4) {
    const std::optional<int32_t> number = kw::core::TypedWholeNumber(text);
    if (!number) return false;
    entry.startFrame = *number;
  } else if (!ReadSyncColour(text, entry.colour)) {
    return false;
  }
  return true;
}

std::vector<SyncFileName> WorkspaceMotionFileNames() {
  std::vector<SyncFileName> files;
  if (g_pWorkspaceFileList == nullptr) return files;
  const auto& names = g_pWorkspaceFileList->sortedNames;
  const auto& loaded = g_pWorkspaceFileList->sortedFiles;
  // Names and files run in parallel, and the shorter one ends the loop. Empty slots are skipped,
  // so a row's index can differ from the workspace index.
  for (size_t b = 0; b < names.size() && b < loaded.size(); ++b)
    if (ZIdCapDataFile* file = loaded[b]) files.push_back({file->GetFileName(), file->GetShortFileName()});
  return files;
}

// The list is held by reference and must outlive this object. No rows are filled here, so they
// stay empty until FillList or SetFileStartFrame runs.
SynchronizedFilesRows::SynchronizedFilesRows(std::vector<SynchronizedFile>& list,
                                             std::function<std::vector<SyncFileName>()> files)
    : list_(list), files_(std::move(files)) {
  // Tests the member, since the parameter has already been moved from.
  if (!files_) files_ = WorkspaceMotionFileNames;
}

void SynchronizedFilesRows::FillList() {
  rows_ = FillSyncRows(files_(), list_);
  RowsChanged();
}

// With the list emptied first, the refill finds no entries and every row comes out unchecked with
// the default cells.
void SynchronizedFilesRows::ClearSynchronizedFiles() {
  list_.clear();
  FillList();
}

// Works before the first FillList by filling the rows itself. The list is then rebuilt with
// colours by row index, which replaces the colours of all checked files, and the last fill writes
// those colours into the cells.
void SynchronizedFilesRows::SetFileStartFrame(const std::string& fileName, int32_t startFrame) {
  if (rows_.empty()) rows_ = FillSyncRows(files_(), list_);
  for (SyncRow& row : rows_) {
    if (CompareNoCase(row.fileName, fileName) != 0) continue;
    row.cells[kSyncStartFrame] = std::to_string(startFrame);
    row.checked = true;
  }
  list_ = SyncListFromRows(rows_, true);
  FillList();
}

// Unchecking drops the list entry but leaves the cells, so checking the row again before the next
// fill restores its offsets and start frame from their text.
void SynchronizedFilesRows::CheckRow(int32_t row, bool checked) {
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
  rows_[static_cast<size_t>(row)].checked = checked;
  list_ = SyncListFromRows(rows_, false);
}

bool SynchronizedFilesRows::RowSynchronized(int32_t row) const {
  return row >= 0 && static_cast<size_t>(row) < rows_.size() &&
         FindSynchronizedFile(list_, rows_[static_cast<size_t>(row)].fileName) >= 0;
}

// The entry is found by name because the list skips unchecked rows: with rows 0 and 2 checked, row
// 2 is entry 1.
bool SynchronizedFilesRows::ModifyRowValue(int32_t row, int32_t item, const std::string& text) {
  if (!RowSynchronized(row) || item < 1 || item > 5) return false;
  if (!ModifySynchronizedValue(list_, FindSynchronizedFile(list_, rows_[static_cast<size_t>(row)].fileName), item, text))
    return false;
  // The cell keeps the text as typed, which SyncListFromRows later reads by the same number rules.
  rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(item - 1)] = text;
  RowsChanged();
  return true;
}

}  // namespace kw::view3d
