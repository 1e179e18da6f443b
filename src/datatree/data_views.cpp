/*
 * Turns C3D parameters, processing steps and signal rows into plain strings that a dialog or page
 * can show as they are. The step and parameter views are built from their arguments alone, while
 * the signal tables look rows up by file name through the global data table and the selected
 * files. Both table builders fix their columns from the first row found and then append texts,
 * with SampleAt reading each number out of the row's flat sample array. BuildTextLines takes such
 * a finished table and joins it into tab-separated text.
 */
#include "datatree/data_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/text_fold.h"
#include "datatree/data_tree.h"
#include "workspace/file_list.h"

namespace kw::datatree {

namespace {

// Stands for "no value" both in stored samples and for reads past the end of a row. The number is
// exactly representable as a float, so ValueText can test for it with ==.
constexpr float kMissingValue = -999999.0f;

// The format must consume exactly one int; the result is cut at 63 characters.
std::string Printf(const char* format, int value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Even the largest float fits the buffer: sign, 39 digits, point and 6 decimals make 47
// characters.
std::string FloatText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return text;
}

// The stored values of a parameter, by its type.
size_t StoredValueCount(const C3DParameterRecord& record) {
  // The count comes from the array that the type selects, so the loop in ShowParameter can index
  // that same array without a further check. An unknown type counts as 0 and yields no lines.
  switch (record.type) {
    case 1:
      return record.byteValues.size();
    case 2:
      return record.shortValues.size();
    case 4:
      return record.floatValues.size();
    case -1:
      return record.charValues.size();
    default:
      return 0;
  }
}

// "(i, j, ...)" subscripts of value k, the last dimension first; zero dimensions take none.
std::string Subscripts(const std::vector<int>& dimensions, size_t k, size_t firstDimension) {
  // The first dimension varies fastest. With dimensions {3, 2} and k = 4, d = 1 gives 4 / 3 % 2 +
  // 1 = 2 and d = 0 gives 4 % 3 + 1 = 2, so the text is "2, 2". A firstDimension of 1 leaves out
  // the character position within a text.
  std::vector<std::string> parts;
  for (size_t d = dimensions.size(); d-- > firstDimension;) {
    if (dimensions[d] <= 0) continue;
    size_t below = 1;
    // Dimensions of zero or less count as 1 here, which keeps the divisor below from becoming 0.
    for (size_t e = 0; e < d; ++e) below *= static_cast<size_t>(std::max(dimensions[e], 1));
    parts.push_back(Printf("%d", static_cast<int>((k / below) % static_cast<size_t>(dimensions[d]) + 1)));
  }
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

std::string SelectedFileText(const std::string& name, bool longFileNames) {
  return longFileNames ? name : std::filesystem::path(name).filename().string();
}

// Samples lie frame after frame, with componentsStored values per frame, which is why the stride
// is not componentsUsed. With 4 stored, frame 2, component 1 is sample 9. An index past the end
// gives the missing value instead of a read outside the array.
float SampleAt(const CRow& row, int32_t frame, int32_t component) {
  const int32_t stride = std::max(row.componentsStored, 1);
  const size_t index =
      static_cast<size_t>(component) + static_cast<size_t>(frame) * static_cast<size_t>(stride);
  return index < row.samples.size() ? row.samples[index] : kMissingValue;
}

// Missing samples become blank cells in the "Data Values" table.
std::string ValueText(float value) {
  return value == kMissingValue ? std::string() : FloatText(value);
}

// Headers and widths are parallel lists; adding both here keeps their positions matched.
void AddColumn(ValueTable& table, const std::string& header, int32_t width) {
  table.headers.push_back(header);
  table.widths.push_back(width);
}

// Empties the table's columns and opens them with the file names' column.
void StartColumns(ValueTable& table, int32_t fileColumnWidth) {
  table.headers.clear();
  table.widths.clear();
  AddColumn(table, "File", fileColumnWidth);
}

}  // namespace

ParameterView ShowParameter(const C3DParameterSection& section, const std::string& group,
                            const std::string& parameter) {
  ParameterView view;
  // An empty parameter name selects the group view, which leaves dataType, dimensions and lines
  // empty.
  if (parameter.empty()) {
    C3DGroupRecord record;
    section.FindGroup(group, record);
    view.heading = "Group Name :";
    view.locked = record.locked ? "Locked" : "Not Locked";
    view.name = record.name;
    view.description = record.description;
    return view;
  }
  C3DParameterRecord record;
  section.FindParameter(group, parameter, record);
  view.heading = "Parameter Name :";
  view.locked = record.locked ? "Locked" : "Not Locked";
  switch (record.type) {
    case 1:
      view.dataType = "Byte";
      break;
    case 2:
      view.dataType = "Integer";
      break;
    case 4:
      view.dataType = "Float";
      break;
    case -1:
      view.dataType = "Char";
      break;
    default:
      break;
  }
  view.dimensions = "(";
  // Listed last dimension first, in the same order as the subscripts: {3, 2} shows as "(2, 3)". A
  // record without dimensions shows "(0)".
  for (size_t d = record.dimensions.size(); d-- > 0;)
    view.dimensions += Printf("%d", record.dimensions[d]) + (d ? ", " : "");
  if (record.dimensions.empty()) view.dimensions += "0";
  view.dimensions += ")";
  view.name = record.name;
  view.description = record.description;
  const size_t count = StoredValueCount(record);
  const bool character = record.type == -1;
  // For character data the first dimension is the length of one text. 0 means that no length is
  // known, and all characters then go on a single line.
  const size_t textLength = character && !record.dimensions.empty() && record.dimensions[0] > 0
                                ? static_cast<size_t>(record.dimensions[0])
                                : 0;
  std::string text;
  for (size_t k = 0; k < count; ++k) {
    // For characters the subscript of the text's own dimension is skipped. With dimensions {4, 3},
    // the second text ends at k = 7, where 8 % 4 == 0, and its prefix reads "(2)".
    const std::string prefix =
        "Parameter Data (" + Subscripts(record.dimensions, k, character ? 1 : 0) + ") = ";
    switch (record.type) {
      case 1:
        view.lines.push_back(prefix + Printf("%d", record.byteValues[k]));
        break;
      case 2: {
        const int16_t value = record.shortValues[k];
        std::string line = prefix + Printf("%d", value);
        // A negative value is followed by its unsigned 16-bit reading, as the same bits may be
        // meant that way: -1 shows as "-1 (65535)".
        if (value < 0) line += " (" + Printf("%d", static_cast<uint16_t>(value)) + ")";
        view.lines.push_back(line);
        break;
      }
      case 4: {
        char number[64];
        std::snprintf(number, sizeof number, "%.6g", static_cast<double>(record.floatValues[k]));
        view.lines.push_back(prefix + number);
        break;
      }
      case -1:
        text += record.charValues[k];
        // One line after the last character of each text (the whole run without a length).
        if ((textLength > 0 && (k + 1) % textLength == 0) || (textLength == 0 && k + 1 == count)) {
          view.lines.push_back(prefix + text);
          text.clear();
        }
        break;
      default:
        break;
    }
  }
  return view;
}

StepView ShowStep(const CProcessingStep& step) {
  StepView view;
  view.groupShown = true;
  view.caption = step.name;
  const std::string& description = step.scriptText;
  auto row = [&](int32_t labelId, const char* label, std::vector<std::pair<int32_t, std::string>> edits) {
    view.rows.push_back({labelId, label, std::move(edits)});
  };
  // A step with script text shows that text alone; the settings rows are built only when it is
  // empty.
  if (description.empty()) {
    if (step.name == "Interpolate" || step.name == "Replace") {
      row(1011, "Maximum Gap", {{1014, Printf("%d", step.maximumGap)}});
      row(1015, "Num Fit", {{1016, Printf("%d", step.numFitPoints)}});
      row(1018, "Polynomial Order", {{1017, Printf("%d", step.polynomialOrder)}});
      // Replace shares the three rows of Interpolate and adds the frame range, one label with two
      // edits.
      if (step.name == "Replace")
        row(1020, "Range", {{1021, Printf("%d", step.startFrame)}, {1022, Printf("%d", step.endFrame)}});
      return view;
    }
    if (step.name == "Lowpass Filter" || step.name == "Highpass Filter") {
      char cutoff[64];
      // The format pads to six characters, so 6 gives "  6.00"; the trim below leaves "6.00" for
      // the edit.
      std::snprintf(cutoff, sizeof cutoff, "%6.2f", static_cast<double>(step.cutoffFrequency));
      std::string text = cutoff;
      TrimLeftWhitespace(text);
      row(1011, "Cutoff Frequency", {{1014, text}});
      row(1015, "# Samples Reflected", {{1016, Printf("%d", step.reflectedPoints)}});
      return view;
    }
    view.groupShown = false;  // nothing to show: the group goes too
    return view;
  }
  view.description = description;
  return view;
}

const CRow* ProcessingSignal(SignalType type, const std::string& name, bool processed,
                             const std::string& folder) {
  // With no file or several files selected there is no single row to show, so callers must handle
  // null.
  if (g_pWorkspaceFileList == nullptr || g_pDataTable == nullptr ||
      g_pWorkspaceFileList->GetSelectedCount() != 1)
    return nullptr;
  return g_pDataTable->FindSignal(g_pWorkspaceFileList->GetSelectedName(0), name, type, processed, folder);
}

const std::vector<std::string>& GaitStatisticNames() {
  // The position in this list is the component index in the metric's row. The length must stay
  // equal to the 24 tested in IsGaitStatisticsMetric, because the metric listing indexes the list
  // by component without a bounds check.
  static const std::vector<std::string> names = {"HS Avg",
                                                 "HS SD",
                                                 "TO Avg",
                                                 "TO SD",
                                                 "Avg Stance",
                                                 "SD Stance",
                                                 "Min Stance (Avg)",
                                                 "Min Stance (SD)",
                                                 "Time@Min Stance (Avg)",
                                                 "Time@Min Stance (SD)",
                                                 "Max Stance (Avg)",
                                                 "Max Stance (SD)",
                                                 "Time@Max Stance (Avg)",
                                                 "Time@Max Stance (SD)",
                                                 "Avg Swing",
                                                 "SD Swing",
                                                 "Min Swing (Avg)",
                                                 "Min Swing (SD)",
                                                 "Time@Min Swing (Avg)",
                                                 "Time@Min Swing (SD)",
                                                 "Max Swing (Avg)",
                                                 "Swing Max (SD)",
                                                 "Time@Max Swing (Avg)",
                                                 "Time@Max Swing (SD)"};
  return names;
}

// The compute step must be the only one in the history; a metric with any further step gets
// numbered columns instead of the statistic names.
bool IsGaitStatisticsMetric(const CRow& row) {
  return row.componentsUsed == 24 && row.history.size() == 1 &&
         kw::data::EqualsNoCase(row.history[0].name, "Metric_Compute_Gait_Signal_Stats");
}

// A signal at 1200 with a point rate of 120 gives 10. The ratio is rounded to the nearest whole
// number, and the result is never below 1, which the modulo in FillGenericValues relies on.
int32_t SubFrameCount(const CRow& row) {
  if (row.type == SignalTypes::TARGET || row.rate == 0.0f || row.IsPointRateSignal()) return 1;
  const float pointRate = row.GetFilePointRate();
  if (pointRate <= 0.0f) return 1;
  const auto count = static_cast<int32_t>(std::lround(row.rate / pointRate));
  return count > 0 ? count : 1;
}

bool FillGenericValues(const DataValuesRequest& request, ValueTable& table) {
  if (g_pDataTable == nullptr) return false;
  const std::vector<std::string> files = SelectedFileNames();
  // Without a name, every metric of the selected files goes into one table, one line per metric
  // frame. The named branch further down puts one signal in the table instead.
  if (request.name.empty()) {
    if (request.type != SignalTypes::METRIC) return false;
    table.title.clear();
    table.rows.clear();
    bool first = true;
    // An empty folder takes metrics from every folder, ignoring request.processed, and adds a
    // "Folder" column to tell them apart.
    const bool folderColumn = request.folder.empty();
    size_t valueColumns = 0, fixedColumns = 0;
    for (const std::string& file : files) {
      int32_t entry = 0;
      if (!g_pDataTable->FindFileEntry(file, entry)) continue;
      const auto* rows = g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::METRIC);
      if (rows == nullptr) continue;
      for (const auto& row : *rows) {
        if (!request.folder.empty() && (row->folder != request.folder || row->processed != request.processed))
          continue;
        const auto values = static_cast<size_t>(std::max(row->componentsUsed, 0));
        // The first metric that passes the filter sets the columns. Statistic names are used only
        // if that one is a gait metric.
        if (first) {
          first = false;
          const bool gait = IsGaitStatisticsMetric(*row);
          StartColumns(table, request.fileColumnWidth);
          if (folderColumn) AddColumn(table, "Folder", request.fileColumnWidth);
          AddColumn(table, "Metric Name", 128);
          AddColumn(table, "Item #", 42);
          // Counts the columns before the values, 3 or 4 depending on "Folder", and so gives the
          // offset of value 0 in each line.
          fixedColumns = table.headers.size();
          for (size_t v = 0; v < values; ++v)
            AddColumn(table, gait ? GaitStatisticNames()[v] : Printf("%d", static_cast<int>(v)), 80);
          valueColumns = values;
        }
        // A metric with more values than those before it widens the table: after one with 3
        // values, one with 5 adds columns "3" and "4". This must come before the texts below are
        // sized from the headers.
        for (; valueColumns < values; ++valueColumns)
          AddColumn(table, Printf("%d", static_cast<int>(valueColumns)), 80);
        for (int32_t f = 0; f < row->GetFrameCount(); ++f) {
          std::vector<std::string> texts(table.headers.size());
          // File, folder and metric name appear on the first line of a metric only; its further
          // lines show " - ".
          const bool head = f == 0;
          size_t c = 0;
          texts[c++] = head ? row->fileName : " - ";
          if (folderColumn) texts[c++] = head ? FolderNameFromFlag(row->processed, row->folder) : " - ";
          texts[c++] = head ? row->signalName : " - ";
          texts[c++] = Printf("%d", f + 1);
          for (size_t v = 0; v < values; ++v)
            texts[fixedColumns + v] = ValueText(SampleAt(*row, f, static_cast<int32_t>(v)));
          table.rows.push_back(std::move(texts));
        }
      }
    }
    return true;
  }
  table.title = request.name;
  table.rows.clear();
  bool first = true;
  for (const std::string& file : files) {
    const CRow* row =
        g_pDataTable->FindSignal(file, request.name, request.type, request.processed, request.folder);
    if (row == nullptr) continue;
    // From here s is the number of samples that share one table line and k the number of values
    // per sample.
    const int32_t s = SubFrameCount(*row);
    const int32_t k = std::max(row->componentsUsed, 1);
    const bool target = request.type == SignalTypes::TARGET;
    const bool metric = request.type == SignalTypes::METRIC;
    const bool derived = request.type == SignalTypes::DERIVED;
    const bool force = request.type == SignalTypes::FORCE || request.type == SignalTypes::COFP ||
                       request.type == SignalTypes::FREEMOMENT;
    // Component names head the columns when each line holds one sample, except for metrics and
    // derived signals, which get numbers. The three force types keep their names with several
    // samples per line, followed by "SUB n".
    const bool named = (s == 1 && !metric && !derived) || force;
    if (first) {
      first = false;
      const bool gait = IsGaitStatisticsMetric(*row);
      StartColumns(table, request.fileColumnWidth);
      AddColumn(table, metric ? "Item" : "Frame", 42);
      for (int32_t sub = 1; sub <= s; ++sub) {
        const std::string suffix = s >= 2 ? Printf("SUB %d", sub) : std::string();
        for (int32_t c = 0; c < k; ++c) {
          std::string header;
          if (named)
            header = row->GetComponentName(c) + " " + suffix;
          else if (gait && static_cast<size_t>(c) < GaitStatisticNames().size())
            header = GaitStatisticNames()[static_cast<size_t>(c)];
          else if (metric || derived)
            header = s == 1 ? Printf("%d", c) : k >= 2 ? Printf("%d", c) + Printf(" SUB %d", sub) : suffix;
          else
            header = suffix;
          AddColumn(table, header, 80);
        }
        if (target && named) AddColumn(table, "Reliability", 80);
      }
    }
    // The columns come from the first file that holds the signal; values of later files that would
    // fall beyond them are left out by the checks below.
    const size_t columns = table.headers.size();
    // Each file's rows go in at the top, so files show in reverse selection order.
    std::vector<std::vector<std::string>> fileRows;
    const int32_t frames = row->GetFrameCount();
    // j is the sample's place within its line, and a new line opens whenever it returns to 0. With
    // s = 4, frame 6 has j = 2 on the second line.
    for (int32_t f = 0, j = 0; f < frames; ++f) {
      if (j == 0) {
        std::vector<std::string> texts(columns);
        texts[0] = fileRows.empty() ? SelectedFileText(file, request.longFileNames) : " - ";
        texts[1] = Printf("%d", static_cast<int>(fileRows.size()) + 1);
        fileRows.push_back(std::move(texts));
      }
      std::vector<std::string>& texts = fileRows.back();
      for (int32_t c = 0; c < k; ++c) {
        // Two columns precede the values. With k = 3, j = 2 and c = 1 the value goes to column 2 +
        // 6 + 1 = 9, under the second component of "SUB 3".
        const size_t column = 2 + static_cast<size_t>(j * k + c);
        if (column < columns) texts[column] = ValueText(SampleAt(*row, f, c));
      }
      // A target's fourth stored value goes in the "Reliability" column right after its
      // components. SubFrameCount gives 1 for targets, so that column is at 2 + k on each line.
      if (target && 2 + static_cast<size_t>(k) < columns)
        texts[2 + static_cast<size_t>(k)] = ValueText(SampleAt(*row, f, 3));
      j = (j + 1) % s;
    }
    table.rows.insert(table.rows.begin(), fileRows.begin(), fileRows.end());
  }
  return true;
}

// Unlike the "Data Values" table, this one numbers its value columns from 1, shows the file name
// as selected, and prints missing samples as numbers rather than blanks. An empty name returns a
// table with no columns.
ValueTable FillMetricValues(const std::string& name, const std::string& folder, bool processed) {
  ValueTable table;
  table.title = name;
  if (name.empty() || g_pDataTable == nullptr) return table;
  bool first = true;
  for (const std::string& file : SelectedFileNames()) {
    const CRow* row = g_pDataTable->FindSignal(file, name, SignalTypes::METRIC, processed, folder);
    if (row == nullptr) continue;
    const int32_t values = std::max(row->componentsUsed, 0);
    if (first) {
      first = false;
      StartColumns(table, 256);
      AddColumn(table, "Item", 36);
      for (int32_t v = 0; v < values; ++v) AddColumn(table, Printf("%d", v + 1), 72);
    }
    for (int32_t m = 0; m < row->GetFrameCount(); ++m) {
      std::vector<std::string> texts(table.headers.size());
      texts[0] = m == 0 ? file : " - ";
      texts[1] = Printf("%d", m + 1);
      // The second test matters when a later file's metric has more values than the first one
      // found: the extra values have no column and are skipped.
      for (int32_t v = 0; v < values && static_cast<size_t>(2 + v) < texts.size(); ++v)
        texts[static_cast<size_t>(2 + v)] = FloatText(SampleAt(*row, m, v));
      table.rows.push_back(std::move(texts));
    }
  }
  return table;
}

std::vector<std::string> BuildTextLines(const ValueTable& table) {
  std::vector<std::string> lines;
  // Title and headers share one element, so the result has one more element than the table has
  // rows, and an empty table still gives one. Cells, unlike headers, are written in full.
  std::string first = table.title + "\n";
  for (size_t i = 0; i < table.headers.size(); ++i) first += (i ? "\t" : "") + table.headers[i].substr(0, 23);
  lines.push_back(first + "\n");
  for (const auto& row : table.rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i];
    lines.push_back(line + "\n");
  }
  return lines;
}

}  // namespace kw::datatree
