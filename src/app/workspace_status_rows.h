// The rows of the workspace status table: which files and models are listed, in which order,
// with which texts, colours and marks, and how the table sorts by a column.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/results_render.h"

namespace kw::app {

struct StatusInput {
  struct File {
    std::string fullPath;
    std::string shortName;
    std::string modelName;    // the model assigned to the file ("" for none)
    bool modelFound = false;  // a link model of that name exists
    std::string libraryPath;  // the library workspace it came from, "" for the workspace's own
    bool modelFromLibrary = false;
    bool selected = false;
    std::vector<std::string> tags;
  };
  struct Model {
    std::string name;
    std::string libraryPath;
  };
  std::vector<File> files;    // in the order of the sorted name list
  std::vector<Model> models;  // the workspace's link models
  std::vector<std::string> calibrationPaths;
  std::vector<std::string> tags;  // the workspace's tag list
  std::string workspacePath;      // the open workspace's path name
  std::string libraryFolder;      // removed from library paths without long names
  bool longFilenames = false;
};

enum StatusColumn : int {
  kStatusFileColumn = 0,
  kStatusModelColumn = 1,
  kStatusWorkspaceColumn = 2,
  kStatusActiveColumn = 3
};

// The table's columns after the four fixed ones: n data columns from index 4, then the tags.
struct StatusColumnLayout {
  int dataColumns = 0;
  int FirstData() const { return dataColumns > 0 ? 4 : -1; }
  int FirstTag() const { return 4 + dataColumns; }
  bool IsData(int column) const { return column >= 4 && column < FirstTag(); }
  bool IsTag(int column) const { return column >= FirstTag(); }
};
// Width of a data or tag column for its title.
inline int StatusTitleWidth(const std::string& title) {
  return 10 * static_cast<int>(title.size()) + 14;
}
// Width of a tag column added with "Add New File Tag".
inline int StatusNewTagWidth(const std::string& tag) {
  return 8 * static_cast<int>(tag.size()) + 12;
}

// Missing value of a data-column expression: shown empty, sorted as this number.
inline constexpr double kStatusMissingValue = -999999.0;

// The result of one data-column expression for one row.
struct StatusDataValue {
  bool isText = false;
  std::string text;
  double number = kStatusMissingValue;
};
// Evaluates an expression for a motion file ("" for none) and a model name ("" for none).
using StatusDataEvaluator = std::function<StatusDataValue(
    const std::string& fileFullPath, const std::string& modelName, const std::string& expression)>;

enum class StatusRowKind { kGlobal, kFile, kFileWithModel, kModel, kLibrary };

struct StatusRow {
  StatusRowKind kind = StatusRowKind::kGlobal;
  int record = 0;
  bool hasFile = false;
  bool fromLibrary = false;  // taken by the library pass
  std::string fileFullPath;  // "GLOBAL" for the first row
  std::string fileText;
  std::string modelName;
  std::string modelText;
  std::string workspaceText;
  std::string libraryPath;
  bool selected = false;
  std::vector<bool> tagBits;
  std::vector<std::string> dataTexts;  // one per data column, as shown
  std::vector<bool> dataTextBits;      // set where the expression gave text
  kw::controls::TextColour colour;
  int image = 2;  // 0/1 selected, 2/3 not (current workspace / library)
};

// Rows in insertion order (record order), the first being "GLOBAL".
std::vector<StatusRow> BuildStatusRows(const StatusInput& input, int sortColumn);
// The shown text of a data-column result: text unchanged, numbers "%.6g", empty when missing.
std::string StatusDataText(const StatusDataValue& value);
// Fills the data texts and bits of every row but the first ("GLOBAL" has none) by evaluating
// each expression with the row's motion file and model.
void ComputeDataColumns(std::vector<StatusRow>& rows, const std::vector<std::string>& expressions,
                        const StatusDataEvaluator& evaluate);
// The list view's comparison of two rows for a column: > 0 places a after b. dataColumns is the
// number of data columns (the tags follow them).
int CompareStatusRows(const StatusRow& a, const StatusRow& b, int column, bool descending, bool longFilenames,
                      int dataColumns = 0);
// The rows in display order for a column.
std::vector<StatusRow> SortStatusRows(std::vector<StatusRow> rows, int column, bool descending,
                                      bool longFilenames, int dataColumns = 0);

// The hidden controls' rules. A script of the scripts folder: its listed name (the file name
// without its extension) and the file name as found on disk (the extension's case as written).
struct StatusScript {
  std::string name;
  std::string fileName;
};
// The "*.kss" files (case ignored) directly in a scripts folder ("" for the current folder).
std::vector<StatusScript> StatusScripts(const std::string& folder);
// The path of a script file: folder, a separator unless it ends in one, the file name; the bare
// file name (the current folder) when the folder is empty.
std::string StatusScriptPath(const std::string& folder, const std::string& fileName);
// Inserts a new tag into the tag list before the first tag that sorts after it (case ignored);
// returns its position, or -1 for an empty tag or one already listed (nothing changes then).
int InsertStatusTag(std::vector<std::string>& tags, const std::string& tag);
// Inserts a cleared tag bit at position into every row that has tag bits.
void InsertStatusTagBit(std::vector<StatusRow>& rows, int position);

}  // namespace kw::app
