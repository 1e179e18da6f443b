/*
 * Builds, fills and sorts the rows of a table that lists motion files together with link models.
 * BuildStatusRows turns the input into rows numbered in record order, ComputeDataColumns adds the
 * evaluated texts, and SortStatusRows orders them through CompareStatusRows. Data columns are
 * compared by their shown texts, so they have to be computed before a sort by one of them. Tag
 * bits run parallel to the tag list, which is why InsertStatusTag returns the position that
 * InsertStatusTagBit needs.
 */
#include "app/workspace_status_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/number_text.h"
#include "core/paths.h"
#include "core/strings.h"
#include "pipeline/pipeline.h"
#include "pipeline/script_lists.h"

using kw::controls::TextColour;

namespace kw::app {

namespace {

struct Candidate {
  // Points into the caller's StatusInput, so a candidate must not outlive the build.
  const StatusInput::File* file = nullptr;
  std::string modelName;  // the file's assigned model name, "" for a model-only candidate
  std::string linkModel;  // the link model's name, "" when none
  bool hasModel = false;
  std::string libraryPath;
  bool fileFromLibrary = false;
  bool modelFromLibrary = false;
};

// True when a must come after b.
bool CandidateAfter(const Candidate& a, const Candidate& b) {
  // An empty library path, the workspace's own, sorts ahead of the libraries. Inside one path,
  // candidates without a model come first, then models without a file, whose modelName is empty,
  // then files by model name and path.
  int c = CompareNoCase(a.libraryPath, b.libraryPath);
  if (c != 0) return c > 0;
  if (a.hasModel != b.hasModel) return a.hasModel;
  c = a.modelName.compare(b.modelName);
  if (c != 0) return c > 0;
  const bool aFile = a.file != nullptr, bFile = b.file != nullptr;
  if (aFile != bFile) return aFile;
  if (aFile) return a.file->fullPath > b.file->fullPath;
  return false;
}

const TextColour kGlobalShade{255, 255, 128};
const TextColour kFileShades[2] = {{255, 255, 255}, {246, 246, 246}};
const TextColour kModelGroupShades[2][2] = {{{255, 238, 229}, {246, 229, 216}},
                                            {{229, 238, 255}, {216, 229, 238}}};
const TextColour kModelShades[2] = {{238, 255, 238}, {229, 238, 229}};
const TextColour kLibraryShades[2] = {{246, 234, 255}, {229, 219, 246}};

bool IsGroupColumn(int column) {
  return column == kStatusModelColumn || column == kStatusWorkspaceColumn;
}

}  // namespace

std::vector<StatusRow> BuildStatusRows(const StatusInput& in, int sortColumn) {
  std::vector<Candidate> candidates;
  for (const StatusInput::File& file : in.files) {
    Candidate c;
    c.file = &file;
    c.modelName = file.modelName;
    c.hasModel = file.modelFound;
    c.linkModel = file.modelFound ? file.modelName : std::string();
    c.libraryPath = file.libraryPath;
    c.fileFromLibrary = !file.libraryPath.empty();
    c.modelFromLibrary = file.modelFound && file.modelFromLibrary;
    candidates.push_back(c);
  }
  for (const StatusInput::Model& model : in.models) {
    // The name alone decides here, whatever its case: a file that names the model keeps it off the
    // list even when modelFound is false.
    bool assigned = std::any_of(in.files.begin(), in.files.end(), [&](const StatusInput::File& f) {
      return CompareNoCase(f.modelName, model.name) == 0;
    });
    if (assigned) continue;
    Candidate c;
    c.linkModel = model.name;
    c.hasModel = true;
    c.libraryPath = model.libraryPath;
    c.modelFromLibrary = !model.libraryPath.empty();
    candidates.push_back(c);
  }
  // Swaps neighbours until a full round finds none to swap. CandidateAfter is false for equals, so
  // the loop ends and ties keep their input order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t i = 0; i + 1 < candidates.size(); ++i)
      if (CandidateAfter(candidates[i], candidates[i + 1])) {
        std::swap(candidates[i], candidates[i + 1]);
        swapped = true;
      }
  }

  std::vector<StatusRow> rows;
  StatusRow global;
  global.fileFullPath = global.fileText = "GLOBAL";
  global.workspaceText = in.workspacePath;
  global.colour = kGlobalShade;
  global.tagBits.assign(in.tags.size(), false);
  rows.push_back(global);

  for (int pass = 0; pass < 2; ++pass) {
    const bool library = pass == 1;
    int rowCounter = 0, groupCounter = 0;
    std::string previousModel;
    // Starts as the open workspace's path, which the GLOBAL row already shows, so the workspace's
    // own rows leave this text empty when the sort is by a group column.
    std::string lastWorkspace = in.workspacePath;
    for (const Candidate& c : candidates) {
      // A file and a model from different sides satisfy both tests: an own file with a library
      // model gets one row in pass 0 and another in pass 1.
      const bool fromThisPass = library
                                    ? ((c.file && c.fileFromLibrary) || (c.hasModel && c.modelFromLibrary))
                                    : ((c.file && !c.fileFromLibrary) || (c.hasModel && !c.modelFromLibrary));
      if (!fromThisPass) continue;
      StatusRow row;
      row.record = static_cast<int>(rows.size());
      row.hasFile = c.file != nullptr;
      row.fromLibrary = library;
      row.libraryPath = c.libraryPath;
      row.modelName = c.linkModel;
      std::string modelText = c.linkModel;
      if (!in.longFilenames)
        for (const std::string& calibration : in.calibrationPaths)
          if (calibration == c.linkModel) modelText = NameWithoutFolder(calibration);
      row.modelText = modelText;
      std::string workspace = c.libraryPath.empty() ? in.workspacePath : c.libraryPath;
      if (!in.longFilenames && !c.libraryPath.empty() && !in.libraryFolder.empty() &&
          workspace.rfind(in.libraryFolder, 0) == 0)
        workspace = workspace.substr(in.libraryFolder.size());
      if (c.file) {
        row.fileFullPath = c.file->fullPath;
        row.fileText = in.longFilenames ? c.file->fullPath : c.file->shortName;
        row.selected = c.file->selected;
        for (const std::string& tag : in.tags)
          row.tagBits.push_back(std::find(c.file->tags.begin(), c.file->tags.end(), tag) !=
                                c.file->tags.end());
      } else {
        row.tagBits.assign(in.tags.size(), false);
      }
      // previousModel starts empty, so leading rows without a model open no group. Both counters
      // rise before they are used: the first row of a pass has shade 1, and the first model group
      // takes the shades at index 1.
      const bool firstOfGroup = CompareNoCase(c.linkModel, previousModel) != 0;
      if (firstOfGroup) ++groupCounter;
      previousModel = c.linkModel;
      ++rowCounter;
      if (!IsGroupColumn(sortColumn)) {
        row.workspaceText = workspace;
      } else if (CompareNoCase(workspace, lastWorkspace) != 0) {
        row.workspaceText = workspace;
        lastWorkspace = workspace;
      }
      const int shade = rowCounter % 2;
      if (library) {
        row.kind = StatusRowKind::kLibrary;
        row.colour = kLibraryShades[shade];
      } else if (c.file && c.hasModel) {
        row.kind = StatusRowKind::kFileWithModel;
        row.colour = kModelGroupShades[groupCounter % 2][shade];
      } else if (c.file) {
        row.kind = StatusRowKind::kFile;
        row.colour = kFileShades[shade];
      } else {
        row.kind = StatusRowKind::kModel;
        row.colour = kModelShades[shade];
      }
      // Only the shown text is blanked. modelName stays, because GroupKey and ComputeDataColumns
      // read it on each row.
      if (!firstOfGroup && IsGroupColumn(sortColumn)) row.modelText.clear();
      row.image = (row.selected ? 0 : 2) + (library ? 1 : 0);
      rows.push_back(row);
    }
  }
  return rows;
}

namespace {
// The leading letter is compared first and so fixes the block: own files without a model, models
// alone, own files with a model, then library files. An own file "walk1" with the model "Knee"
// gives "cKneewalk1".
std::string GroupKey(const StatusRow& row) {
  std::string group;
  if (!row.hasFile)
    group = "b";
  else if (row.fromLibrary)
    group = "z";
  else
    group = row.modelName.empty() ? "a" : "c";
  return group + row.libraryPath + row.modelName + row.fileText;
}
}  // namespace

std::string StatusDataText(const StatusDataValue& value) {
  if (value.isText) return value.text;
  // An exact match becomes an empty text, which DataNumber turns back into the same number for
  // sorting.
  if (value.number == kStatusMissingValue) return {};
  char text[64];
  // Six significant digits: 12.34567 becomes "12.3457". Sorting reads this text back, so values
  // that look alike tie.
  std::snprintf(text, sizeof text, "%.6g", value.number);
  return text;
}

void ComputeDataColumns(std::vector<StatusRow>& rows, const std::vector<std::string>& expressions,
                        const StatusDataEvaluator& evaluate) {
  for (StatusRow& row : rows) {
    // Sized before the skip below, so GLOBAL, and all rows when there is no evaluator, still hold
    // one empty text for each column.
    row.dataTexts.assign(expressions.size(), std::string());
    row.dataTextBits.assign(expressions.size(), false);
    if (row.record == 0 || !evaluate) continue;
    const std::string file = row.hasFile ? row.fileFullPath : std::string();
    for (size_t i = 0; i < expressions.size(); ++i) {
      const StatusDataValue value = evaluate(file, row.modelName, expressions[i]);
      row.dataTexts[i] = StatusDataText(value);
      row.dataTextBits[i] = value.isText;
    }
  }
}

namespace {
// A shown data text read back whole as a number; an empty text, or one that is no number (a text
// result "12abc" beside numbers), is the missing value.
double DataNumber(const std::string& text) {
  return kw::core::TypedNumber(text, kw::core::NumberPrecision::kDouble).value_or(kStatusMissingValue);
}
}  // namespace

int CompareStatusRows(const StatusRow& a, const StatusRow& b, int column, bool descending, bool,
                      int dataColumns) {
  // Returns before the sign is turned at the end, which keeps GLOBAL first in descending order
  // too.
  if (a.record == 0 || b.record == 0) return a.record == b.record ? 0 : (a.record == 0 ? -1 : 1);
  const StatusColumnLayout layout{dataColumns};
  int result = 0;
  if (column == kStatusFileColumn) {
    result = CompareNoCase(a.hasFile ? a.fileText : "", b.hasFile ? b.fileText : "");
  } else if (IsGroupColumn(column)) {
    result = CompareNoCase(GroupKey(a), GroupKey(b));
  } else if (column == kStatusActiveColumn) {
    // Ascending puts selected rows first. This branch applies the direction itself and returns, so
    // the final negation must not be applied to it as well.
    if (a.selected == b.selected) return 0;
    return descending ? (a.selected ? 1 : -1) : (a.selected ? -1 : 1);
  } else if (layout.IsData(column)) {
    // With two data columns, table columns 4 and 5 become 0 and 1, and the tags begin at column 6.
    const size_t data = static_cast<size_t>(column - 4);
    auto text = [&](const StatusRow& r) {
      return data < r.dataTexts.size() ? r.dataTexts[data] : std::string();
    };
    if (data < a.dataTextBits.size() && a.dataTextBits[data]) {
      result = CompareNoCase(text(a), text(b));
    } else {
      const double x = DataNumber(text(a)), y = DataNumber(text(b));
      result = x > y ? 1 : (x < y ? -1 : 0);
    }
  } else {
    const size_t tag = static_cast<size_t>(column - layout.FirstTag());
    auto key = [&](const StatusRow& r) {
      // A set tag sorts ahead of a clear one in ascending order. A tag index beyond the row's bits
      // gives an empty key instead of an out-of-range read.
      return tag < r.tagBits.size() ? std::string(r.tagBits[tag] ? "a" : "b") : std::string();
    };
    result = CompareNoCase(key(a), key(b));
  }
  return descending ? -result : result;
}

std::vector<StatusRow> SortStatusRows(std::vector<StatusRow> rows, int column, bool descending,
                                      bool longFilenames, int dataColumns) {
  // Stable, so rows that compare equal keep the order in which they came in.
  std::stable_sort(rows.begin(), rows.end(), [&](const StatusRow& a, const StatusRow& b) {
    return CompareStatusRows(a, b, column, descending, longFilenames, dataColumns) < 0;
  });
  return rows;
}

std::vector<StatusScript> StatusScripts(const std::string& folder) {
  std::vector<StatusScript> scripts;
  for (const std::string& path : ScriptFilesInFolder(kw::pipeline::JoinPath(folder, ""))) {
    const std::string fileName = NameWithoutFolder(path);
    // Cuts the four characters of the extension, so "walk.kss" is listed as "walk"; the full name
    // is kept for StatusScriptPath.
    scripts.push_back({fileName.substr(0, fileName.size() - 4), fileName});
  }
  return scripts;
}

std::string StatusScriptPath(const std::string& folder, const std::string& fileName) {
  return kw::pipeline::JoinPath(folder, fileName);
}

int InsertStatusTag(std::vector<std::string>& tags, const std::string& tag) {
  if (tag.empty() || std::find(tags.begin(), tags.end(), tag) != tags.end()) return -1;
  // The duplicate test above heeds case, the search for the place does not. Adding "jump" to
  // "Gait", "Run" returns 1; "gait" would still go in, right after "Gait".
  auto at =
      std::find_if(tags.begin(), tags.end(), [&](const std::string& t) { return CompareNoCase(t, tag) > 0; });
  const auto position = at - tags.begin();  // before the insertion, which may move the tags
  tags.insert(at, tag);
  return static_cast<int>(position);
}

// Takes InsertStatusTag's result as it is: -1 changes nothing. A position equal to the number of
// bits appends, and one beyond it leaves the row alone.
void InsertStatusTagBit(std::vector<StatusRow>& rows, int position) {
  for (StatusRow& row : rows)
    if (position >= 0 && static_cast<size_t>(position) <= row.tagBits.size())
      row.tagBits.insert(row.tagBits.begin() + position, false);
}

}  // namespace kw::app
