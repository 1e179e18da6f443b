// The rows of the workspace status table: which files and models are listed, in which order,
// with which texts, colours and marks, and how the table sorts by a column.
#pragma once

#include <string>
#include <vector>

#include "app/results_render.h"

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

enum StatusColumn : int { kStatusFileColumn = 0, kStatusModelColumn = 1, kStatusWorkspaceColumn = 2, kStatusActiveColumn = 3 };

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
  TextColour colour;
  int image = 2;  // 0/1 selected, 2/3 not (current workspace / library)
};

// Rows in insertion order (record order), the first being "GLOBAL".
std::vector<StatusRow> BuildStatusRows(const StatusInput& input, int sortColumn);
// The list view's comparison of two rows for a column: > 0 places a after b.
int CompareStatusRows(const StatusRow& a, const StatusRow& b, int column, bool descending, bool longFilenames);
// The rows in display order for a column.
std::vector<StatusRow> SortStatusRows(std::vector<StatusRow> rows, int column, bool descending, bool longFilenames);

}  // namespace kw::app
