/*
 * Reads signals from a tab-delimited text into the data table and the open motion files, and
 * writes signals of the selected files out as such a text. An import is one Importer, whose Run
 * takes fixed steps: header lines become columns, rates are settled for each file, columns get
 * their table rows, values are placed and rows are brought to their trial's length. Changes to a
 * motion file go through the replaceable operations of SignalTextOps. An export builds its whole
 * text in memory before the file is written.
 */
#include "workspace/signal_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/file_cells.h"
#include "core/file_rows.h"
#include "core/number_form.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/program_messages.h"
#include "core/refusal_line.h"
#include "core/safe_write.h"
#include "core/sample_times.h"
#include "core/strings.h"
#include "core/tab_cells.h"
#include "core/text_lines.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "platform/file_access.h"
#include "platform/files_read.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"

namespace {
using kw::data::kMissing;
constexpr int32_t kMessageInvalid = 24261;
// The file cell Merge_Aurora_Files writes: the signals belong to the active trial.
constexpr const char* kPlaceholderFile = "filename";
constexpr int32_t kMessageImported = 24262;
// The rate scan looks at no more data rows than this, however long the text is.
constexpr size_t kRateScanLines = 100;
// Bounds on what a text file can make the reader allocate.
constexpr double kMaximumSamples = 50.0e6;
constexpr int32_t kMaximumComponent = 99;
constexpr std::streamsize kMaximumFileBytes = std::streamsize(1) << 30;
// Rates the rate scan accepts (Hz).
constexpr double kMaximumRate = 1.0e7;

bool EqualNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b) == 0; }

using namespace SignalTypes;

// ---------------------------------------------------------------------------------------------
// Default file operations: the in-memory part only.

CRow* AddRowToTable(std::unique_ptr<CRow> row) {
  if (g_pDataTable == nullptr) return nullptr;
  CRow* raw = row.get();
  // The table is given the raw pointer while the unique_ptr still owns the row, so a refusal frees
  // it and returns null. Ownership is let go only after the table has accepted the row.
  if (!g_pDataTable->AddSignal(raw)) return nullptr;
  (void)row.release();
  return raw;
}

// Adds a channel to a file that is not a C3D file. The row starts without samples; during an
// import Shape gives it its length.
CRow* DefaultAddAnalogChannel(ZIdCapDataFile& file, const std::string& name) {
  auto row = std::make_unique<CRow>(file.GetFileName(), name, "", ANALOG, 0);
  row->componentsStored = row->componentsUsed = 1;
  row->rate = file.GetAnalogRate();
  row->pointRate = file.GetPointRate();
  CRow* added = AddRowToTable(std::move(row));
  // The label list and the count grow only once the table holds the row, so that the three stay in
  // step.
  if (added != nullptr) {
    file.m_AnalogLabels.push_back(name);
    ++file.m_AnalogUsed;
  }
  return added;
}

CRow* DefaultCreateEmptyTarget(ZIdCapDataFile& file, const std::string& name) {
  auto row = std::make_unique<CRow>(file.GetFileName(), name, "", TARGET, 0);
  row->componentsStored = 5;
  row->componentsUsed = 3;
  row->rate = row->pointRate = file.GetPointRate();
  const size_t frames = static_cast<size_t>(std::max(file.m_FrameCount, 0));
  // A marker takes five values a frame: three coordinates, missing at first, then -1 and 0. With
  // 100 frames the row holds 500 samples.
  row->samples.assign(frames * 5, kMissing);
  for (size_t f = 0; f < frames; ++f) {
    row->samples[f * 5 + 3] = -1.0f;
    row->samples[f * 5 + 4] = 0.0f;
  }
  CRow* added = AddRowToTable(std::move(row));
  if (added != nullptr) {
    file.m_PointLabels.push_back(name);
    ++file.m_PointsUsed;
  }
  return added;
}

CRow* FindOwnRow(ZIdCapDataFile& file, const std::string& name, SignalType type) {
  return g_pDataTable != nullptr ? g_pDataTable->FindSignal(file.GetFileName(), name, type, false, "") : nullptr;
}

// The header bytes of a C3D file, when it holds the first 24.
uint8_t* C3DHeader(C3DFile& c3d) { return c3d.HeaderBytes().size() >= 24 ? c3d.HeaderBytes().data() : nullptr; }

SignalTextFileOps DefaultOps() {
  SignalTextFileOps ops;
  ops.addAnalogChannel = [](ZIdCapDataFile& file, const std::string& name) -> CRow* {
    if (auto* c3d = dynamic_cast<C3DFile*>(&file)) {
      c3d->AddAnalogChannel(name, "", "", 1.0f);
      // The row is looked up after the C3D file has added the channel, so a null result tells the
      // caller that no such row came into the table.
      return FindOwnRow(file, name, ANALOG);
    }
    return DefaultAddAnalogChannel(file, name);
  };
  ops.createEmptyTarget = [](ZIdCapDataFile& file, const std::string& name) -> CRow* {
    if (auto* c3d = dynamic_cast<C3DFile*>(&file)) {
      c3d->CreateEmptyTarget(false, name, "");
      return FindOwnRow(file, name, TARGET);
    }
    return DefaultCreateEmptyTarget(file, name);
  };
  ops.setPointRate = [](ZIdCapDataFile& file, float rate) {
    file.m_PointRate = rate;
    auto* c3d = dynamic_cast<C3DFile*>(&file);
    if (c3d == nullptr) return;
    // A C3D file holds the point rate in its header and in its parameters besides the member, and
    // all are set together so that they agree. The four bytes from offset 20 are the last of the
    // 24 that C3DHeader asks for. A shorter header is passed over and only the parameter is
    // written.
    if (uint8_t* header = C3DHeader(*c3d)) c3d->WriteFloat(header + 20, rate);
    c3d->DeleteParameter("RATE", "POINT");
    c3d->WriteFloatScalar("RATE", "POINT", rate, "Point Rate");
  };
  ops.setAnalogRate = [](ZIdCapDataFile& file, float rate) {
    file.m_AnalogRate = rate;
    if (auto* c3d = dynamic_cast<C3DFile*>(&file)) {
      c3d->DeleteParameter("RATE", "ANALOG");
      c3d->WriteFloatScalar("RATE", "ANALOG", rate, "Analog Rate");
    }
  };
  ops.setSamplesPerFrame = [](ZIdCapDataFile& file, uint16_t spf) {
    file.m_AnalogSamplesPerFrame = spf;
    auto* c3d = dynamic_cast<C3DFile*>(&file);
    if (c3d == nullptr) return;
    if (uint8_t* header = C3DHeader(*c3d)) c3d->WriteWord(header + 18, spf);
    c3d->DeleteParameter("RATIO", "ANALOG");
    c3d->WriteIntScalar("RATIO", "ANALOG", static_cast<int16_t>(spf), "Analog to Point Ratio");
  };
  ops.updateParameterGroups = [](ZIdCapDataFile& file) {
    if (auto* c3d = dynamic_cast<C3DFile*>(&file)) c3d->UpdateParameterGroups();
  };
  return ops;
}

// ---------------------------------------------------------------------------------------------
// Lines and cells

// The next line that is not empty after trimming; false at the end of the text.
bool NextLine(std::istream& in, std::string& line, bool commasToTabs, bool spacesToTabs) {
  while (in) {
    line = ReadTextLine(in, commasToTabs, spacesToTabs);
    if (!line.empty()) return true;
  }
  return false;
}

std::string Cell(const std::string& line, int32_t index) { return GetLineField(line, index, true); }

// The last line of text that holds more than blanks, without its line end (untrimmed).
std::string LastLineOf(const std::string& text) {
  size_t end = text.size();
  // Each pass takes one line from the end and steps back over it when it holds only blanks. For A,
  // tab, B, a line end, two blanks and a line end, the first pass finds the blanks and the second
  // returns A, tab, B.
  for (;;) {
    while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    if (end == 0) return {};
    const size_t start = text.find_last_of("\r\n", end - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    std::string line = text.substr(from, end - from);
    if (line.find_first_not_of(" \t\f\v") != std::string::npos) return line;
    end = from;
  }
}

std::string StripQuotes(std::string text) {
  while (!text.empty() && text.front() == '"') text.erase(text.begin());
  while (!text.empty() && text.back() == '"') text.pop_back();
  return text;
}

// Round half away from zero, for finite values in int32 range.
int64_t RoundHalfAway(double value) { return static_cast<int64_t>(value < 0 ? value - 0.5 : value + 0.5); }

// round(rate / point rate) × count; false when it is not a usable size.
bool RatioSize(double rate, double pointRate, double count, size_t& size) {
  // Written as a negated comparison so that a NaN point rate is refused along with zero and
  // negative ones.
  if (!(pointRate > 0.0) || !std::isfinite(rate)) return false;
  const double ratio = rate / pointRate;
  if (!std::isfinite(ratio) || ratio < 0.0 || ratio > kMaximumSamples) return false;
  // The ratio is rounded before it is multiplied, so each frame gets a whole number of samples. A
  // rate of 1000 at 120 points a second gives 8.33, rounded to 8, and 250 frames then make 2000.
  // The size is checked as a double before the cast, where a value out of range would be
  // undefined.
  const double total = static_cast<double>(RoundHalfAway(ratio)) * count;
  if (!(total >= 0.0) || total > kMaximumSamples) return false;
  size = static_cast<size_t>(total);
  return true;
}

// Cuts at the end or grows with missing values; the samples that stay keep their positions.
void Resize(CRow& row, size_t size) { row.samples.resize(size, kMissing); }

// ---------------------------------------------------------------------------------------------
// Columns

struct Column {
  std::string fileCell;  // as written (quotes removed)
  std::string fileKey;   // the registered name, or "GLOBAL"
  std::string name;
  std::string typeText;
  std::string folder;
  std::string componentText;
  SignalType type = 0;
  int32_t component = -1;
  bool importable = true;
  std::string refusal;  // why the column is not imported
  // Rates are -1 until known. ReadTimeColumnRates sets one on the time column that gives it, and
  // ApplyFileRates hands the analog and derived rates on to the other columns of the same file.
  float pointRate = -1.0f;
  float analogRate = -1.0f;
  float derivedRate = -1.0f;
  ZIdCapDataFile* file = nullptr;  // the open motion file, null for GLOBAL and unknown files
  bool global = false;
  CRow* signal = nullptr;

  bool IsOriginal() const { return EqualNoCase(folder, "ORIGINAL"); }
  // Such a column is a source of rates and not a signal to import: TypeAllows refuses
  // FRAME_NUMBERS, and RebuildTimeBase computes the time rows itself.
  bool IsTimeColumn() const {
    return type == FRAME_NUMBERS && IsOriginal() && file != nullptr &&
           (EqualNoCase(name, "TIME") || EqualNoCase(name, "ANALOGTIME") || EqualNoCase(name, "DERIVEDTIME"));
  }
};

// Components count from 0 and the limits are inclusive. Only upper limits are tested, so an
// unknown component of -1 must be refused before this is asked, as ReconcileImportRates does.
bool TypeAllows(const Column& c) {
  const int32_t k = c.component;
  switch (c.type) {
    case TARGET: return k <= 4;
    case ANALOG: case EMG: return k <= 1;
    case FORCE: case COFP: case FREEMOMENT: return k <= 3 && !c.IsOriginal();
    case LINK_MODEL_BASED: return k <= 9 && !c.IsOriginal();
    case P2D: case DERIVED: case METRIC: case EVENT_LABEL: return k <= kMaximumComponent;
    case ROTATION: return k <= 9;
    case PRESSURE: return k <= 99;
    default: return false;
  }
}

// One import of one text. The text is held by reference and rows_ keeps views into it, so it must
// outlive the object and stay unchanged. Run serves one call, since the members it fills are not
// cleared again.
class Importer {
 public:
  Importer(const std::string& text, CProcessingLog& log, std::string path)
      : text_(text), log_(log), path_(std::move(path)) {}

  bool Run() {
    if (!ReadHeader()) {
      kw::platform::MessageBoxRequest box;
      box.text = std::string(kSignalTextHeaderError) + (path_.empty() ? std::string() : " in " + path_);
      box.style = kw::platform::MB_ICONERROR;
      kw::platform::UserInterface().ShowMessageBox(box);
      return false;
    }
    // A file whose columns name no open trial (nor GLOBAL) adds nothing: refused, nothing changed.
    if (std::none_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.file != nullptr || c.global; })) {
      log_.AddMessageArg(kw::messages::kSignalTextNoTrial,
                         columns_.empty() ? std::string() : columns_.front().fileCell.substr(0, 80));
      return false;
    }
    // The order matters from here on. The cut last row sets where TakeDataRows stops; the rows and
    // their number form are needed to scan the times; and the rates must be settled before
    // FindSignals, because Shape takes rates and sizes from the file.
    LeaveOutCutLastRow();
    TakeDataRows();
    ReadTimeColumnRates();
    ReconcileImportRates();
    // The points and channels a C3D trial gets are added all or none: ones its section has no room
    // for would refuse every later save of the trial.
    std::vector<C3DFile*> trials;
    for (const Column& c : columns_)
      if (auto* trial = dynamic_cast<C3DFile*>(c.file); trial != nullptr && c.importable &&
                                                         (c.type == ANALOG || c.type == TARGET) &&
                                                         std::find(trials.begin(), trials.end(), trial) == trials.end())
        trials.push_back(trial);
    bool none = false;
    const bool whole = AllOrNoneInTrials(trials, [&] {
      FindSignals();
      // Every column left out: nothing is imported, which is no success.
      none = refused_ > 0 &&
             std::none_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.signal != nullptr; });
      if (none) return;
      ReadData();
      FinalSizes();
    });
    if (none) {
      log_.AddString("\tError! " + (path_.empty() ? std::string("The signal text") : path_) +
                         ": none of its columns could be imported.",
                     LOG_ERROR);
      return false;
    }
    // A trial that refused its additions does not undo the others. The import goes on while some
    // column still has a signal, but the result is false in the end, as whole is returned.
    if (!whole && std::none_of(columns_.begin(), columns_.end(), [](const Column& c) { return c.signal != nullptr; }))
      return false;
    // Needs the final samples, so it runs after the data are read and the rows have their lengths.
    RecomputePlatforms();
    RebuildTimeBase();
    if (unreadable_.Any()) Warn(unreadable_.Warning("values"));
    return whole;
  }

 private:
  // not the number rule: the text's lines, no number read from the stream
  std::istringstream Open() const { return std::istringstream(text_); }

  // Reads five lines that are not blank: files, names, types, folders and components. The first
  // four hold one cell a column; the component line holds one more in front, such as ITEM or
  // FRAME. When the counts do not agree the result is false and no column has been made.
  bool ReadHeader() {
    std::istringstream in = Open();  // not the number rule: lines only
    std::string lines[5];
    NextLine(in, lines[0], false, false);
    // Names may hold blanks: a line of tabs is cut at its tabs only, a line without one at its blanks.
    std::string namesWritten;  // the names line before its trimming
    for (int i = 1; i < 5; ++i) {
      // The stream positions before and after the read mark the raw piece of text that held the
      // names line, since the line read has lost its outer tabs. Blank lines passed over are in
      // the piece too, which is why LastLineOf picks the line out of it.
      const std::streamoff from = static_cast<std::streamoff>(in.tellg());
      NextLine(in, lines[i], false, false);
      const std::streamoff at = static_cast<std::streamoff>(in.tellg());
      // tellg gives -1 once the read has reached the end of the text, so the text's size takes its
      // place.
      const std::streamoff to = at < 0 ? static_cast<std::streamoff>(text_.size()) : at;
      if (i == 1 && from >= 0 && to >= from)
        namesWritten = LastLineOf(text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
      if (lines[i].find('\t') == std::string::npos) SpaceRunsToTabs(lines[i]);
    }
    const int32_t n = CountLineFields(true, lines[0]);
    std::vector<std::string> cells[5];
    for (int i = 0; i < 5; ++i) cells[i] = GetLineFields(lines[i], true);
    // A name line of tabs whose first or last name is empty (which the trimming took) keeps the
    // empty name in its place: its cell 0 (the ITEM column's) is empty, then a cell a column.
    bool namesKept = false;
    // With three columns of which the first has no name, the trimmed line has only two cells. The
    // untrimmed line has four, an empty one for the item column and one for each signal; dropping
    // the first leaves three cells in their places. Any other count falls through to the check
    // below and fails.
    if (CountLineFields(true, lines[1]) != n && namesWritten.find('\t') != std::string::npos) {
      std::vector<std::string> written = GetLineFields(namesWritten, true);
      if (n > 0 && written.size() == static_cast<size_t>(n) + 1 && written.front().empty()) {
        written.erase(written.begin());
        cells[1] = std::move(written);
        namesKept = true;
      }
    }
    for (int i = 1; i < 4; ++i) {
      if (!(i == 1 && namesKept) && CountLineFields(true, lines[i]) != n) return false;
    }
    if (CountLineFields(true, lines[4]) != n + 1) return false;
    CWorkspaceFileList* files = g_pWorkspaceFileList;
    // The signal export's layout (its component line begins with ITEM) numbers the components of
    // the types without X, Y and Z from 1; the exchange text (FRAME) and others give the index.
    const auto cell = [&cells](int line, int32_t i) {
      return static_cast<size_t>(i) < cells[line].size() ? cells[line][static_cast<size_t>(i)] : std::string();
    };
    const bool exported = EqualNoCase(cell(4, 0), "ITEM");
    columns_.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      Column& c = columns_[static_cast<size_t>(i)];
      c.fileCell = StripQuotes(cell(0, i));
      c.name = cell(1, i);
      c.typeText = cell(2, i);
      c.folder = cell(3, i);
      // Cell 0 of this line belongs to the item column, so column 0 takes cell 1.
      c.componentText = cell(4, i + 1);
      c.type = SignalTypeFromName(c.typeText);
      c.component = exported ? ExportedComponentIndex(c.componentText, c.type) : ComponentIndexFromLetter(c.componentText);
      c.global = EqualNoCase(c.fileCell, "GLOBAL");
      c.file = (!c.global && files != nullptr) ? files->FindFile(c.fileCell) : nullptr;
      // The merged tracker files name their trial "filename": their columns go to the active trial.
      if (c.file == nullptr && files != nullptr && EqualNoCase(c.fileCell, kPlaceholderFile)) c.file = files->GetActiveFile();
      // Table rows are found under the file's registered name, which the cell need not hold: a
      // placeholder cell stands for the active trial. Rates are grouped by this key as well.
      c.fileKey = c.global ? "GLOBAL" : (c.file != nullptr ? c.file->GetFileName() : c.fileCell);
    }
    dataStart_ = static_cast<std::streamoff>(in.tellg());
    // A header that ends the text leaves no data; the start then lies at the text's end and no row
    // is taken.
    if (dataStart_ < 0) dataStart_ = static_cast<std::streamoff>(text_.size());
    return true;
  }

  // "\tWarning! <file>: <text>".
  void Warn(const std::string& text) {
    log_.AddString("\tWarning! " + (path_.empty() ? std::string() : path_ + ": ") + text, LOG_WARNING);
  }

  // A last row that the end of the file cuts (a row short of its cells, or with its last cell
  // shorter than its column) is left out, said in a warning.
  void LeaveOutCutLastRow() {
    if (!kw::core::EndsWithoutLineEnd(text_) || dataStart_ >= static_cast<std::streamoff>(text_.size())) return;
    const std::string_view text(text_);
    size_t start = text.find_last_of("\r\n");
    start = start == std::string_view::npos ? 0 : start + 1;
    // The unended line is part of the header, so there is no data row to judge.
    if (start < static_cast<size_t>(dataStart_)) return;
    std::string_view last = text.substr(start);
    const size_t first = last.find_first_not_of(" \t\f\v");
    if (first == std::string_view::npos) return;
    last = last.substr(first, last.find_last_not_of(" \t\f\v") + 1 - first);
    std::string copy(last);
    const int32_t fields = CountLineFields(true, copy);
    const kw::core::LastRow row =
        kw::core::CheckLastRow(text, last, static_cast<size_t>(std::max(fields, 0)), columns_.size() + 1,
                               "frame " + Cell(std::string(last), 0));
    if (!row.unended) return;
    Warn(row.warning);
    // TakeDataRows stops at this offset, in front of the cut row. A row that the check keeps is
    // still read, though the warning has been given.
    if (!row.keep) dataEnd_ = start;
  }

  // The data rows (trimmed, blank lines passed over, up to a cut last row) and the form their
  // first 16 share (the separator and decimal mark, by the one rule for files of numbers).
  void TakeDataRows() {
    const std::string_view text(text_);
    const size_t end = std::min(dataEnd_, text.size());
    for (size_t at = std::min(static_cast<size_t>(std::max<std::streamoff>(dataStart_, 0)), end); at < end;) {
      size_t stop = text.find_first_of("\r\n", at);
      if (stop == std::string_view::npos || stop > end) stop = end;
      std::string_view line = text.substr(at, stop - at);
      while (!line.empty() &&
             (line.front() == ' ' || line.front() == '\t' || line.front() == '\f' || line.front() == '\v'))
        line.remove_prefix(1);
      while (!line.empty() &&
             (line.back() == ' ' || line.back() == '\t' || line.back() == '\f' || line.back() == '\v'))
        line.remove_suffix(1);
      // A CR LF pair ends a line at the CR and leaves an empty piece before the LF, which is
      // dropped here like a blank line. An index into rows_ therefore counts data rows and not
      // text lines: row r holds frame r + 1, whatever its item cell says.
      if (!line.empty()) rows_.push_back(line);
      at = stop + 1;
    }
    kw::core::FormProbe probe;
    for (size_t r = 0; r < rows_.size() && probe.Wants(); ++r) probe.Add(kw::core::WholeRow(text, rows_[r]));
    // Rows from which no form can be decided are read with the default number format.
    form_ = probe.Decide(1).value_or(kw::core::NumberFormat{});
  }

  // The cells of data row r: its item, then one a column.
  const std::vector<std::string_view>& RowCells(size_t r) {
    // The result refers to cells_, which the next call fills anew, so a caller must finish with
    // one row before asking for another.
    kw::core::SplitRowFields(text_, rows_[r], form_, cells_);
    return cells_;
  }

  // Rates from the first data lines of the time columns of open motion files.
  void ReadTimeColumnRates() {
    std::vector<std::vector<float>> values(columns_.size());
    std::vector<int> decimals(columns_.size(), 0);
    for (size_t r = 0; r < rows_.size() && r < kRateScanLines; ++r) {
      const std::vector<std::string_view>& cells = RowCells(r);
      for (size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].IsTimeColumn()) continue;
        float time = 0.0f;
        const std::string_view cell = i + 1 < cells.size() ? cells[i + 1] : std::string_view();
        const bool number = kw::core::ReadFormatCell(cell, form_, time) == kw::core::FileCell::number;
        // A missing field counts as time 0, so a column whose first cell is left empty can still
        // give a rate. Other cells that are not numbers become missing values and, standing first
        // or last, give none.
        values[i].push_back(number ? time : kw::core::IsMissingField(cell) ? 0.0f : kMissing);
        if (number) decimals[i] = std::max(decimals[i], kw::core::WrittenDecimals(cell));
      }
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
      Column& c = columns_[i];
      // Only the first and the last scanned time are used. Times from 0.00 to 0.99 in 100 rows
      // span 99 steps, which is 100 a second. A single row has no step and gives no rate.
      if (!c.IsTimeColumn() || values[i].size() < 2 || values[i].front() == kMissing || values[i].back() == kMissing)
        continue;
      // Equal, falling or missing times give no rate.
      const double rate = kw::core::RateOfWrittenTimes(values[i].front(), values[i].back(), values[i].size() - 1, decimals[i]);
      // Refuses a NaN rate as well, because the comparison is negated.
      if (!(rate > 0.0) || rate > kMaximumRate) continue;
      const float given = static_cast<float>(rate);
      if (EqualNoCase(c.name, "TIME")) c.pointRate = given;
      if (EqualNoCase(c.name, "ANALOGTIME")) c.analogRate = given;
      if (EqualNoCase(c.name, "DERIVEDTIME")) c.derivedRate = given;
    }
  }

  // The rates the text gives one file, gathered from its time columns; -1 where it gives none. The
  // file pointer is null for GLOBAL, which has no rates to set.
  struct FileRates {
    std::string key;
    ZIdCapDataFile* file = nullptr;
    float point = -1.0f;
    float analog = -1.0f;
    float derived = -1.0f;
  };

  void ReconcileImportRates() {
    bool any = false;
    // The first pass asks only whether a column has somewhere to go. The second asks whether its
    // signal can be imported and keeps the first reason that applies, so a column without a name
    // is refused for that even if its component is unknown too.
    for (Column& c : columns_) {
      c.importable = c.file != nullptr || c.global;
      if (!c.importable) c.refusal = "it names no open trial";
      any = any || c.importable;
    }
    if (!any) return;
    any = false;
    for (Column& c : columns_) {
      if (c.importable && c.name.empty() && c.type != FRAME_NUMBERS) {
        c.importable = false;
        c.refusal = "it has no name";
      } else if (c.importable && c.component < 0) {
        c.importable = false;
        c.refusal = "its component " + c.componentText + " is not known";
      } else if (c.importable && !TypeAllows(c)) {
        c.importable = false;
        c.refusal = "a signal of type " + c.typeText + " in folder " + c.folder + " with component " + c.componentText +
                    " cannot be imported";
      } else if (c.importable && c.type == EVENT_LABEL) {
        // A trial's events named GLOBAL::... would land in GLOBAL's label, at the trial's times.
        c.refusal = GlobalEventNameRefusal(c.fileKey, c.name);
        c.importable = c.refusal.empty();
      }
      any = any || c.importable;
    }
    if (!any) return;
    std::vector<FileRates> rates;
    for (const Column& c : columns_) {
      if (!c.importable) continue;
      if (std::none_of(rates.begin(), rates.end(), [&](const FileRates& r) { return r.key == c.fileKey; })) {
        rates.push_back({c.fileKey, c.file});
      }
    }
    for (const Column& c : columns_) {
      // FRAME_NUMBERS columns have been marked as not importable by now, yet they carry the rates
      // and must be let through. A file without an importable column has no entry in rates, so its
      // own rates stay as they are. Where several columns give the same rate, the later one wins.
      if (!c.importable && c.type != FRAME_NUMBERS) continue;
      for (FileRates& r : rates) {
        if (r.key != c.fileKey) continue;
        if (c.pointRate > 0) r.point = c.pointRate;
        if (c.analogRate > 0) r.analog = c.analogRate;
        if (c.derivedRate > 0) r.derived = c.derivedRate;
      }
    }
    for (const FileRates& r : rates) {
      if (r.file != nullptr) ApplyFileRates(r);
    }
  }

  void UpdateSamplesPerFrame(ZIdCapDataFile& file) {
    const double ratio = static_cast<double>(file.GetAnalogRate()) / file.GetPointRate();
    // An analog rate of 1000 at 100 points a second gives 10 samples a frame. A point rate of 0
    // makes the ratio infinite or NaN, and one above 65535 does not fit the 16-bit count; in both
    // cases the old count stays.
    if (!std::isfinite(ratio) || ratio < 0.0 || ratio > 65535.0) return;
    ops_.setSamplesPerFrame(file, static_cast<uint16_t>(RoundHalfAway(ratio)));
  }

  void ApplyFileRates(const FileRates& r) {
    ZIdCapDataFile& file = *r.file;
    auto columnsOfFile = [&](auto&& action) {
      for (Column& c : columns_) {
        if (c.file == r.file) action(c);
      }
    };
    if (r.point > 0) {
      // A trial that has markers keeps its point rate. If it runs at 100 and the text's times give
      // 120, the text's ORIGINAL markers are refused while its other columns go on. A trial
      // without markers takes the text's rate, and its samples per frame are then worked out
      // again.
      if (file.m_PointsUsed > 0) {
        if (file.GetPointRate() != r.point) {
          columnsOfFile([](Column& c) {
            if (c.type != TARGET || !c.IsOriginal() || !c.importable) return;
            c.importable = false;
            c.refusal = "its trial has markers at another point rate";
          });
        }
      } else {
        ops_.setPointRate(file, r.point);
        UpdateSamplesPerFrame(file);
      }
    }
    if (r.analog > 0) {
      // Every column of the file gets the rate, because Shape reads it from the column for force
      // signals and for processed analog signals, which may run at a rate other than the file's.
      columnsOfFile([&](Column& c) { c.analogRate = r.analog; });
      if (file.m_AnalogUsed > 0) {
        if (file.GetAnalogRate() != r.analog) {
          columnsOfFile([](Column& c) {
            if (c.type != ANALOG || !c.IsOriginal() || !c.importable) return;
            c.importable = false;
            c.refusal = "its trial has analog channels at another rate";
          });
        }
      } else {
        ops_.setAnalogRate(file, r.analog);
        UpdateSamplesPerFrame(file);
      }
    }
    // Done even when the text gives no derived rate: the columns then hold -1, and FinalSize
    // chooses the rate by the length of the data.
    columnsOfFile([&](Column& c) { c.derivedRate = r.derived; });
  }

  std::string SignalPath(const Column& c) const {
    return log_.FormatSignalPath4(c.typeText, c.folder, c.name, c.componentText);
  }

  // A column left out: the catalogue line, and a warning that names the file, the column (counted
  // as the cells of a row are, the item first) and why, so that the values lost are said.
  // Runs step inside an all-or-none add of points and channels to each trial; the columns of a
  // trial refused lose the signals made for them (an error line says why). False when one is.
  bool AllOrNoneInTrials(std::vector<C3DFile*> trials, const std::function<void()>& step) {
    if (trials.empty()) {
      step();
      return true;
    }
    // Each call takes one trial and runs the rest inside that trial's addition, so step runs at
    // the innermost level. With trials A and B, B's addition encloses A's, which encloses step.
    C3DFile* trial = trials.back();
    trials.pop_back();
    bool inner = true;
    std::string unwritten;
    if (trial->AddItemsTogether([&] { inner = AllOrNoneInTrials(trials, step); }, unwritten)) return inner;
    kw::core::LogRefusal(log_, trial->GetFileName() + " is left without the signals of " +
                                   (path_.empty() ? std::string("the signal text") : path_) + ": " + unwritten + ".");
    // The pointer is compared with what the table finds now and is not followed, as the row may be
    // gone after the refusal. A column whose row is still in the table keeps its signal.
    for (Column& c : columns_)
      if (c.file == trial && c.signal != nullptr && Lookup(c) != c.signal) c.signal = nullptr;
    return false;
  }

  void Refuse(Column& c) {
    c.signal = nullptr;
    log_.AddMessageArgs(kMessageInvalid, c.fileCell, SignalPath(c));
    // The position is worked out from the address, so c must be an element of columns_ and not a
    // copy. The item is counted as column 1, which makes the first signal column 2.
    const size_t column = static_cast<size_t>(&c - columns_.data()) + 2;
    Warn("column " + std::to_string(column) + " (" + c.fileCell + ", " + SignalPath(c) + ") is not imported: " +
         (c.refusal.empty() ? std::string("its signal could not be made") : c.refusal) + "; its values are left out.");
    ++refused_;
  }

  CRow* Lookup(const Column& c) const {
    if (g_pDataTable == nullptr) return nullptr;
    return g_pDataTable->FindSignal(c.fileKey, c.name, c.type, IsProcessedFolderName(c.folder),
                                    NormalizeFolderName(c.folder));
  }

  CRow* Create(const Column& c) {
    const bool original = !IsProcessedFolderName(c.folder);
    // Unprocessed channels and markers are made by the file operations, because the motion file
    // keeps labels and counts for them besides the table row. GLOBAL has no file to hold them, so
    // null is returned and the column is refused.
    if (original && c.type == ANALOG) return c.file != nullptr ? ops_.addAnalogChannel(*c.file, c.name) : nullptr;
    if (original && c.type == TARGET) return c.file != nullptr ? ops_.createEmptyTarget(*c.file, c.name) : nullptr;
    auto row = std::make_unique<CRow>(c.fileKey, c.name, NormalizeFolderName(c.folder), c.type, original ? 0 : 1);
    // Rows other than markers start one component wide; Shape widens them as columns ask for more.
    row->componentsStored = row->componentsUsed = c.type == TARGET ? 5 : 1;
    if (c.type == TARGET) row->componentsUsed = 3;
    return AddRowToTable(std::move(row));
  }

  // Gives the row the width, rates and starting length that the column needs. False means that the
  // size would pass kMaximumSamples or that the rates give no usable ratio, and FindSignals then
  // refuses the column.
  bool Shape(const Column& c, CRow& row) {
    ZIdCapDataFile* file = c.file;
    const double frames = file != nullptr ? std::max(file->m_FrameCount, 0) : 0;
    const double spf = file != nullptr ? file->m_AnalogSamplesPerFrame : 0;
    switch (c.type) {
      case METRIC: case P2D: case DERIVED: case LINK_MODEL_BASED: case EMG: case ROTATION: case PRESSURE: {
        // Columns with components 0, 1 and 2 of a new signal widen its row to 1, 2 and then 3.
        // FindSignals shapes the rows for all columns before ReadData places a value, so the width
        // no longer changes once samples are in place.
        if (c.component >= row.componentsUsed) row.componentsUsed = row.componentsStored = c.component + 1;
        if (row.componentsStored <= 0) row.componentsStored = row.componentsUsed = 1;
        const double stride = row.componentsStored;
        if (c.type == METRIC || c.type == P2D) {
          // A GLOBAL row has no frame count to go by and starts with one frame; Put makes it
          // longer as values arrive.
          const double size = file != nullptr ? frames * stride : row.componentsUsed;
          if (size > kMaximumSamples) return false;
          Resize(row, static_cast<size_t>(size));
        } else if (c.type == DERIVED && file != nullptr) {
          // Starts with a single frame, since a derived signal may run at another rate than the
          // points. Put lengthens it, and FinalSize uses the length reached.
          Resize(row, static_cast<size_t>(stride));
        } else if (c.type == LINK_MODEL_BASED && file != nullptr) {
          if (frames * stride > kMaximumSamples) return false;
          row.rate = row.pointRate = file->GetPointRate();
          Resize(row, static_cast<size_t>(frames * stride));
        }
        return true;
      }
      case ANALOG: {
        row.componentsStored = row.componentsUsed = 1;
        if (file == nullptr) return true;
        // Only a processed channel may have a rate of its own. At 500 against 100 points a second,
        // 200 frames take 5 samples each, 1000 in all; an ORIGINAL channel in a trial with 10
        // samples a frame takes 2000.
        const bool ownRate = row.processed && c.analogRate > 0;
        row.rate = ownRate ? c.analogRate : file->GetAnalogRate();
        row.pointRate = file->GetPointRate();
        size_t size = 0;
        if (ownRate) {
          if (!RatioSize(row.rate, row.pointRate, frames, size)) return false;
        } else {
          if (spf * frames > kMaximumSamples) return false;
          size = static_cast<size_t>(spf * frames);
        }
        Resize(row, size);
        return true;
      }
      case FORCE: case COFP: case FREEMOMENT:
        row.componentsStored = row.componentsUsed = 3;
        if (file != nullptr) {
          row.rate = c.analogRate > 0 ? c.analogRate : file->GetAnalogRate();
          row.pointRate = file->GetPointRate();
        }
        return true;
      case TARGET:
        if (row.componentsStored != 5) {
          row.componentsStored = 5;
          row.componentsUsed = std::max(row.componentsUsed, 3);
        }
        return true;
      default:
        return true;
    }
  }

  void FindSignals() {
    std::set<CRow*> used;
    // The column that gives each signal's component.
    std::map<std::pair<const CRow*, int32_t>, size_t> given;
    for (Column& c : columns_) {
      if (!c.importable) {
        if (c.type != FRAME_NUMBERS) Refuse(c);
        continue;
      }
      CRow* row = Lookup(c);
      if (row != nullptr) {
        // An import replaces the values a signal had. They are cleared when its first column
        // comes, and used keeps the later columns of the signal from clearing it again. Event
        // labels keep their times, and new ones are added to them.
        if (used.count(row) == 0 && c.type != EVENT_LABEL) row->samples.clear();
      } else if (Create(c) != nullptr) {
        // Looked up again, so that the column holds the row the table finds under its address.
        row = Lookup(c);
      }
      if (row == nullptr || !Shape(c, *row)) {
        Refuse(c);
        continue;
      }
      // A column that gives a component an earlier one gives already is left out: the first keeps
      // its values (events of several columns join).
      if (c.type != EVENT_LABEL) {
        const auto [earlier, first] = given.try_emplace({row, c.component}, static_cast<size_t>(&c - columns_.data()));
        if (!first) {
          c.refusal = "column " + std::to_string(earlier->second + 2) + " gives the same component of this signal, and is kept";
          Refuse(c);
          continue;
        }
      }
      c.signal = row;
      used.insert(row);
    }
  }

  // Sets the sample of the frame's component (frames from 1), growing the samples with missing
  // values: a component no column gives stays missing, never 0.
  static void Put(CRow& row, int32_t frame, int32_t component, float value) {
    // Frame 3 of component 1 in a row three wide is sample (3 - 1) * 3 + 1 = 7. The index is
    // worked out as a double, so a large frame number cannot overflow before it is compared with
    // the limit.
    const double index = (static_cast<double>(frame) - 1) * std::max(row.componentsStored, 1) + component;
    if (frame < 1 || component < 0 || index >= kMaximumSamples) return;
    const size_t at = static_cast<size_t>(index);
    if (at >= row.samples.size()) row.samples.resize(at + 1, kMissing);
    row.samples[at] = value;
  }

  void Place(const Column& c, int32_t n, float v) {
    CRow& row = *c.signal;
    const bool missing = v == kMissing;
    switch (c.type) {
      case EVENT_LABEL:
        // The cell is a time in seconds and is moved to the nearest frame: 0.123 at 100 points a
        // second is 12.3 frames, so 0.12 is stored. The row's own number n plays no part. Missing
        // and negative times are passed over, and the bound on t keeps the rounding within its
        // range.
        if (!missing && v >= 0 && c.file != nullptr) {
          const double p = c.file->GetPointRate();
          const double t = static_cast<double>(v) * p;
          if (std::isfinite(t) && t < 2.0e9) InsertEventTime(*c.file, row, static_cast<float>(RoundHalfAway(t) / p));
        }
        return;
      case TARGET:
        Put(row, n, c.component, v);
        // A coordinate also fills the fourth and fifth values of its frame: 0 and 0 for a number,
        // -1 and 0 for a missing one, the same pair that an empty marker starts with.
        if (c.component <= 2) {
          Put(row, n, 3, missing ? -1.0f : 0.0f);
          Put(row, n, 4, 0.0f);
        }
        return;
      case ANALOG:
        // Analog rows have their full length from Shape and are not lengthened here. Values beyond
        // it are dropped.
        if (static_cast<int64_t>(row.samples.size()) >= n) row.samples[static_cast<size_t>(n - 1)] = v;
        return;
      default:
        Put(row, n, c.component, v);
        return;
    }
  }

  // The value of a data cell: its number in the rows' form; an empty cell and NODATA are the
  // export's missing value; nan, inf, a number beyond a float and text are missing and counted.
  float DataValue(std::string_view cell, std::string_view row) {
    float value = 0.0f;
    const kw::core::FileCell kind = kw::core::ReadFormatCell(cell, form_, value);
    if (kind == kw::core::FileCell::number) return value;
    // The line number is worked out for the first cell of its kind only; later ones are just
    // counted. The row must be a view into text_ for its line to be found.
    if (kw::core::IsCountedMissing(kind))
      unreadable_.Count(kind, cell, unreadable_.FirstOf(kind) ? kw::core::LineNumberOf(text_, row) : 0);
    return kMissing;
  }

  void ReadData() {
    size_t longRows = 0, extraValues = 0, firstLong = 0;
    // A row short of the cells of its columns: the values it lacks are missing, said; all of them
    // where blanks alone cut it.
    kw::core::SampleCells shortRows(text_);
    // The bound keeps the frame number n within int32_t.
    for (size_t r = 0; r < rows_.size() && r + 1 < INT32_MAX; ++r) {
      const int32_t n = static_cast<int32_t>(r + 1);
      const std::vector<std::string_view>& cells = RowCells(r);
      // Cells past the columns the header names have no signal: left out, said below.
      if (cells.size() > columns_.size() + 1) {
        if (longRows++ == 0) firstLong = kw::core::LineNumberOf(text_, rows_[r]);
        extraValues += cells.size() - columns_.size() - 1;
      }
      // Cells from placed onwards are read as empty. Take four columns and a row of three cells,
      // the item and two values: when the row is cut at its separators the first two columns get
      // their values and the rest are missing. When it cannot be told which cells are absent,
      // placed falls to 1 and all four are missing.
      size_t placed = cells.size();
      if (cells.size() < columns_.size() + 1 && !kw::core::IsCutLastLine(text_, rows_[r])) {
        const bool unplaced = !shortRows.CutAtSeparators(rows_[r], form_);
        shortRows.CountShort(rows_[r], unplaced, cells.size());
        if (unplaced) placed = std::min<size_t>(placed, 1);
      }
      for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (c.signal == nullptr) continue;
        // Each imported column is logged once, with the first data row; a text without data rows
        // logs none.
        if (n == 1) {
          log_.AddMessageArg(kMessageImported,
                             log_.FormatSignalPath4(SignalTypeName(c.type), c.folder, c.name,
                                                    ComponentName(c.component, c.type)));
        }
        // Cell 0 is the item, so column i reads cell i + 1.
        Place(c, n, DataValue(i + 1 < placed ? cells[i + 1] : std::string_view(), rows_[r]));
      }
    }
    for (const std::string& warning : shortRows.Warnings("values", columns_.size() + 1)) Warn(warning + ".");
    if (longRows > 0)
      Warn(std::to_string(longRows) + (longRows == 1 ? " row holds " : " rows hold ") + std::to_string(extraValues) +
           (extraValues == 1 ? " cell" : " cells") + " past the " + std::to_string(columns_.size()) +
           " columns its header names (" + (longRows == 1 ? "line " : "the first on line ") +
           std::to_string(firstLong) + "): " + (extraValues == 1 ? "it is" : "they are") + " left out.");
  }

  // Cuts the row after its last frame in which a used component holds a value.
  static void CutAfterLastValue(CRow& row) {
    const int32_t stride = std::max(row.componentsStored, 1);
    const int32_t used = std::clamp(row.componentsUsed, 0, stride);
    size_t frames = row.samples.size() / static_cast<size_t>(stride);
    // Goes back from the end and stops at the first frame that holds a value. A one-component row
    // of 1, missing, 3, missing, missing is cut to three samples, and the gap in the middle stays.
    // A row without a value ends up empty.
    while (frames > 0) {
      bool value = false;
      for (int32_t k = 0; k < used && !value; ++k) value = row.samples[(frames - 1) * stride + k] != kMissing;
      if (value) break;
      --frames;
    }
    row.samples.resize(frames * static_cast<size_t>(used));
  }

  static void SetSize(CRow& row, double size) {
    // A size out of range, or NaN, leaves the row as it is.
    if (size >= 0 && size <= kMaximumSamples) Resize(row, static_cast<size_t>(size));
  }

  void FinalSize(const Column& c, CRow& row) {
    if (c.file == nullptr) {
      // GLOBAL has no trial length, so only the trailing missing frames are taken off.
      if (c.global && (c.type == METRIC || c.type == P2D)) CutAfterLastValue(row);
      return;
    }
    const ZIdCapDataFile& file = *c.file;
    const double frames = std::max(file.m_FrameCount, 0);
    const double spf = file.m_AnalogSamplesPerFrame;
    const double stride = row.componentsStored;
    switch (c.type) {
      case TARGET: SetSize(row, frames * 5); return;
      case LINK_MODEL_BASED: SetSize(row, frames * stride); return;
      // Three components at the analog rate: 200 frames with 10 samples each make 6000 values.
      case FORCE: case COFP: case FREEMOMENT: SetSize(row, frames * spf * 3); return;
      case ANALOG: {
        if (!row.processed) {
          SetSize(row, spf * frames);
          return;
        }
        size_t size = 0;
        if (RatioSize(row.rate, row.pointRate, frames, size)) Resize(row, size);
        return;
      }
      case METRIC: case P2D:
        // Cutting to the trial's length comes first, so that values past its end cannot keep the
        // row long. The trailing missing frames go afterwards, and the row may end up shorter than
        // the trial.
        SetSize(row, frames * stride);
        CutAfterLastValue(row);
        return;
      case DERIVED: {
        CutAfterLastValue(row);
        const double used = std::max(row.componentsUsed, 1);
        row.componentsStored = static_cast<int32_t>(used);
        // Without a derived rate in the text, the length decides. In a trial of 200 frames with 10
        // samples each, 1500 rows are more than the frames, so the signal takes the analog rate
        // and is filled up to 2000. With 180 rows it takes the point rate and is filled up to 200.
        const double cutFrames = row.samples.size() / used;
        row.pointRate = file.GetPointRate();
        size_t size = 0;
        if (c.derivedRate > 0) {
          row.rate = c.derivedRate;
          if (RatioSize(c.derivedRate, row.pointRate, frames * used, size)) Resize(row, size);
        } else if (cutFrames > frames) {
          row.rate = file.GetAnalogRate();
          SetSize(row, frames * spf * used);
        } else {
          row.rate = file.GetPointRate();
          SetSize(row, frames * used);
        }
        return;
      }
      default:
        return;
    }
  }

  // The values a signal holds (of a marker, its coordinates alone).
  static size_t ValuesHeld(const CRow& row, SignalType type) {
    const size_t stride = static_cast<size_t>(std::max(row.componentsStored, 1));
    size_t held = 0;
    for (size_t i = 0; i < row.samples.size(); ++i)
      if (row.samples[i] != kMissing && (type != TARGET || i % stride < 3)) ++held;
    return held;
  }

  // Each signal takes its trial's length: rows past it that held values of the signal are left
  // out, said naming the file, the signal and the first line cut.
  void FinalSizes() {
    std::set<CRow*> done;
    for (const Column& c : columns_) {
      // Several columns may share one row, and it must be sized only once: a second pass would
      // start from the row already cut.
      if (c.signal == nullptr || !done.insert(c.signal).second) continue;
      CRow& row = *c.signal;
      const size_t held = c.file != nullptr && c.type != EVENT_LABEL ? ValuesHeld(row, c.type) : 0;
      const size_t stride = c.type == ANALOG                                                     ? 1
                            : c.type == FORCE || c.type == COFP || c.type == FREEMOMENT ? 3
                                                                                                 : static_cast<size_t>(std::max(row.componentsStored, 1));
      FinalSize(c, row);
      // Only lost values are worth a warning. A row that grew, or lost nothing but missing
      // samples, is passed over.
      if (held == 0 || ValuesHeld(row, c.type) >= held) continue;
      // Frame indices match rows_, so a signal cut to 200 frames names the line of rows_[200], the
      // first one left out.
      const size_t firstCut = row.samples.size() / stride;
      const std::string where = c.type != DERIVED && firstCut < rows_.size()
                                    ? "the rows from line " + std::to_string(kw::core::LineNumberOf(text_, rows_[firstCut])) + " on"
                                    : std::string("its last rows");
      Warn(where + " hold values of " + c.typeText + "::" + c.folder + "::" + c.name + " past the " +
           std::to_string(std::max(c.file->m_FrameCount, 0)) + " frames of " + c.file->GetFileName() +
           "; they are left out.");
    }
  }

  // The platforms of a trial that read an analog channel the text gave it are computed again from
  // the samples, and said.
  void RecomputePlatforms() {
    std::vector<std::pair<ZIdCapDataFile*, std::vector<int>>> given;
    for (const Column& c : columns_) {
      if (c.signal == nullptr || c.file == nullptr || c.type != ANALOG || c.signal->processed) continue;
      const int index = c.file->FindAnalogIndex(c.name);
      if (index < 0) continue;
      auto at = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == c.file; });
      if (at == given.end()) at = given.insert(given.end(), {c.file, {}});
      // FindAnalogIndex counts from 0, while the channels are handed on counted from 1.
      at->second.push_back(index + 1);
    }
    for (auto& [file, channels] : given) {
      const std::string said = RecomputePlatformsReading(*file, channels, path_.empty() ? "the signal text" : path_);
      if (!said.empty()) log_.AddString("\tWarning! " + said, LOG_WARNING);
    }
  }

  // Puts the samples into the file's time row, making the row when it is missing and replacing its
  // old samples otherwise. The data table must exist; RebuildTimeBase checks that before it calls
  // this.
  static void FillTimeRow(ZIdCapDataFile& file, const std::string& name, float rate, float pointRate,
                          std::vector<float> samples) {
    CRow* row = g_pDataTable->FindSignal(file.GetFileName(), name, FRAME_NUMBERS, false, "");
    if (row == nullptr) {
      row = AddRowToTable(std::make_unique<CRow>(file.GetFileName(), name, "", FRAME_NUMBERS, 0));
      if (row == nullptr) return;
    }
    row->rate = rate;
    row->pointRate = pointRate;
    row->componentsStored = row->componentsUsed = 1;
    row->samples = std::move(samples);
  }

  void RebuildTimeBase() {
    if (g_pDataTable == nullptr || g_pWorkspaceFileList == nullptr) return;
    std::set<ZIdCapDataFile*> done;
    for (const Column& c : columns_) {
      ZIdCapDataFile* file = g_pWorkspaceFileList->FindFileNoLoad(c.fileCell);
      // Each file is done once. Whether its columns were imported is not asked, so a file whose
      // columns were all left out gets its time rows rebuilt as well.
      if (file == nullptr || !done.insert(file).second) continue;
      const float p = file->GetPointRate();
      const size_t frames = static_cast<size_t>(std::max(file->m_FrameCount, 0));
      const size_t spf = file->m_AnalogSamplesPerFrame;
      // At 100 points a second and 10 samples a frame, the second entries are 0.01 for the time, 2
      // for the frame count and 0.001 for the analog time. The divisions are done as doubles and
      // rounded to float once, so no error adds up along the row.
      std::vector<float> time(frames), counts(frames), analog(frames * spf);
      for (size_t k = 0; k < frames; ++k) {
        time[k] = static_cast<float>(k / static_cast<double>(p));
        counts[k] = static_cast<float>(k + 1);
      }
      for (size_t q = 0; q < analog.size(); ++q) analog[q] = static_cast<float>(q / (static_cast<double>(p) * spf));
      FillTimeRow(*file, g_pDataTable->TimeSignalName, p, p, std::move(time));
      FillTimeRow(*file, "FRAMES", p, p, std::move(counts));
      FillTimeRow(*file, g_pDataTable->AnalogTimeSignalName, file->GetAnalogRate(), p, std::move(analog));
      ops_.updateParameterGroups(*file);
    }
  }

  const std::string& text_;
  CProcessingLog& log_;
  std::string path_;  // the file, as its warnings name it
  // Refers to the shared set, so operations that a caller has replaced there are the ones used.
  SignalTextFileOps& ops_ = kw::workspace::SignalTextOps();
  std::vector<Column> columns_;
  size_t refused_ = 0;  // columns left out with a warning
  std::streamoff dataStart_ = 0;
  size_t dataEnd_ = SIZE_MAX;  // a cut last row is not read
  std::vector<std::string_view> rows_;
  kw::core::NumberFormat form_;
  std::vector<std::string_view> cells_;
  kw::core::FileCellTally unreadable_;
};

// ---------------------------------------------------------------------------------------------
// Writer

struct OutputColumn {
  const CRow* row = nullptr;
  int32_t component = 0;
  // The samples from one text line to the next, and the number of lines the column fills.
  size_t step = 1;
  size_t length = 0;
  float At(size_t r) const {  // r from 1
    const size_t index = (r - 1) * step + static_cast<size_t>(component);
    return index < row->samples.size() ? row->samples[index] : kMissing;
  }
};

std::optional<std::string> AskPath(const char* title) {
  std::optional<std::string> chosen = kw::platform::UserInterface().PromptText(title, kSignalTextFilter, "");
  // A cancelled prompt and an empty answer are treated alike: no path.
  if (!chosen || chosen->empty()) return std::nullopt;
  return chosen;
}
}  // namespace

namespace kw::workspace {
SignalTextFileOps& SignalTextOps() {
  static SignalTextFileOps ops = DefaultOps();
  return ops;
}
// Assigns into the same object, so references handed out earlier stay valid and see the defaults
// again.
void ResetSignalTextOps() { SignalTextOps() = DefaultOps(); }
}  // namespace kw::workspace

bool InsertEventTime(const ZIdCapDataFile& file, CRow& events, float time) {
  const double rate = file.GetPointRate();
  // The negated comparison refuses a NaN time too. A time past the trial's last frame is refused;
  // 200 frames at 100 points a second allow up to 2 seconds.
  if (!(time >= 0.0f) || time > file.m_FrameCount / rate) return false;
  const double halfFrame = 1.0 / (2.0 * rate);
  for (float existing : events.samples) {
    // Times less than half a frame apart are the same event. At 100 points a second that is 0.005
    // s, so 0.123 is refused when 0.12 is there already.
    if (std::fabs(existing - time) < halfFrame) return false;
  }
  events.componentsStored = events.componentsUsed = 1;
  // Inserting at the upper bound keeps the times ascending. The search needs them in that order to
  // begin with.
  events.samples.insert(std::upper_bound(events.samples.begin(), events.samples.end(), time), time);
  return true;
}

// The Importer holds only a reference to its text. The shortened copy made below lives until its
// return expression ends, so Run has to be called within that same expression.
bool ImportTabDelimitedText(const std::string& text, CProcessingLog& log, const std::string& path) {
  // A UTF-8 byte-order mark before the header is no part of it.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) return Importer(text.substr(3), log, path).Run();
  return Importer(text, log, path).Run();
}

bool ImportTabDelimitedSignals(std::string& path, CProcessingLog& log) {
  if (path.empty()) {
    std::optional<std::string> chosen = AskPath("Open");
    if (!chosen) return false;
    // The chosen path goes back to the caller through the parameter. A cancelled prompt returns
    // false without a log line.
    path = *chosen;
  }
  // Only a regular file is read (a FIFO or a device would hold the run), whole: one shortened
  // while it is read is refused.
  auto refuse = [&](const std::string& reason) {
    log.AddString("\tError! " + path + " could not be read: " + reason, LOG_ERROR);
    return false;
  };
  if (const std::string why = kw::platform::WhyFileUnreadable(path); !why.empty()) return refuse("it " + why);
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  if (code) return refuse("its size cannot be read");
  // Checked before the text is allocated, so an oversized file costs no memory.
  if (size > static_cast<uintmax_t>(kMaximumFileBytes)) return refuse("it is larger than a signal text file is read");
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return refuse("it cannot be opened for reading");
  std::string text(static_cast<size_t>(size), '\0');
  // Exactly the size measured above is read. Fewer bytes mean that the file shrank meanwhile and
  // are refused; a file that grew is read up to its earlier size.
  if (size > 0 && !in.read(text.data(), static_cast<std::streamsize>(size)))
    return refuse("it was shortened while it was read (from " + std::to_string(size) + " bytes to " +
                  std::to_string(std::max<std::streamsize>(in.gcount(), 0)) + "); read it again once it is written whole");
  return ImportTabDelimitedText(text, log, path);
}

std::string FormatTabDelimitedSignals(const std::vector<std::string>& names, const std::vector<std::string>& types,
                                      const std::vector<std::string>& folders, std::vector<std::string>* warnings,
                                      const std::string& path, std::vector<std::string>* missing, size_t* written) {
  // The first four lines begin empty and each column adds a tab before its cell, so their first
  // cell is blank above FRAME. Once the outer tabs are trimmed, they have one cell fewer than the
  // component line, which is the count ReadHeader asks for.
  std::string lines[5] = {"", "", "", "", "FRAME"};
  const auto cell = [&](std::string& line, const std::string& text, const std::string& what) {
    kw::core::AppendNameCell(line, text, path, what, warnings);
  };
  std::vector<OutputColumn> columns;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // The three lists are read side by side; entries beyond the shortest are ignored.
  const size_t count = std::min({names.size(), types.size(), folders.size()});
  for (int32_t i = 0; files != nullptr && g_pDataTable != nullptr && i < files->GetSelectedCount(); ++i) {
    ZIdCapDataFile* file = files->FindFile(files->GetSelectedName(i));
    if (file == nullptr) continue;
    const size_t spf = std::max<size_t>(file->m_AnalogSamplesPerFrame, 1);
    for (size_t k = 0; k < count; ++k) {
      const CRow* row = g_pDataTable->FindSignal(file->GetFileName(), names[k], SignalTypeFromName(types[k]),
                                                 IsProcessedFolderName(folders[k]), NormalizeFolderName(folders[k]));
      if (row == nullptr || row->componentsStored <= 0) {
        if (missing != nullptr)
          missing->push_back(file->GetFileName() + (row == nullptr ? " has no signal " : " has no values of the signal ") +
                             types[k] + "::" + folders[k] + "::" + names[k]);
        continue;
      }
      const size_t stride = static_cast<size_t>(row->componentsStored);
      const size_t frames = row->samples.size() / stride;
      const bool analogRate = row->IsLengthConsistent();
      // A marker's residual and cameras have no component cell the reader takes: X, Y and Z only.
      const int32_t used = row->type == SignalTypes::TARGET
                               ? std::min(row->componentsUsed, ComponentsUsedForType(SignalTypes::TARGET))
                               : row->componentsUsed;
      for (int32_t c = 0; c < used; ++c) {
        for (std::string& line : lines) line += '\t';
        cell(lines[0], file->GetFileName(), "file name");
        cell(lines[1], names[k], "signal name of " + types[k]);
        cell(lines[2], types[k], "signal type");
        cell(lines[3], folders[k], "folder name");
        // X, Y and Z, then the component's index (the reader refuses a column without one).
        lines[4] += c < 3 ? std::string(1, static_cast<char>('X' + c)) : std::to_string(c);
        // The text has one line for each point frame. A channel of 2000 samples at 10 a frame is
        // written with a step of 10 and a length of 200, which gives the first sample of every
        // frame. At the point rate each stored frame gets its line.
        OutputColumn column{row, c, analogRate ? spf * stride : stride, analogRate ? frames / spf : frames};
        columns.push_back(column);
      }
    }
  }
  if (written != nullptr) *written = columns.size();
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  size_t longest = 0;
  for (const OutputColumn& column : columns) longest = std::max(longest, column.length);
  for (size_t r = 1; r <= longest; ++r) {
    out += FormatStdString("%d", static_cast<int>(r));
    for (const OutputColumn& column : columns) {
      // A column shorter than the longest is filled with empty cells, and missing values are
      // written the same way; on import an empty cell reads as missing again.
      const float value = r <= column.length ? column.At(r) : kMissing;
      out += value == kMissing ? std::string("\t") : FormatStdString("\t%f", static_cast<double>(value));
    }
    out += "\n";
  }
  return out;
}

bool ExportTabDelimitedSignals(std::string& path, const std::vector<std::string>& names,
                               const std::vector<std::string>& types, const std::vector<std::string>& folders,
                               CProcessingLog* log, const std::string& command) {
  if (path.empty()) {
    std::optional<std::string> chosen = AskPath("Save As");
    if (!chosen) return false;
    path = *chosen;
  }
  std::vector<std::string> warnings, missing;
  size_t columns = 0;
  // The text is complete before the file is touched, so a refusal below leaves an existing file as
  // it was.
  const std::string text = FormatTabDelimitedSignals(names, types, folders, &warnings, path, &missing, &columns);
  // Signals named that no selected trial has: left out, and with none found nothing is written.
  const std::string who = command.empty() ? std::string() : command + ": ";
  // An empty list of names is no error: the header lines alone are then written. Names that match
  // nothing are refused, with one line for each absent signal, or one line about the selection
  // when no file was searched.
  if (!names.empty() && columns == 0) {
    std::vector<std::string> errors;
    for (const std::string& absent : missing) errors.push_back("Error! " + who + absent + "; " + path + " was not written.");
    if (missing.empty())
      errors.push_back("Error! " + who + "no trial is selected to take the signals named from; " + path + " was not written.");
    // Errors go to the log when there is one, and to a single message box otherwise.
    if (log != nullptr) {
      for (const std::string& error : errors) log->AddString("\t" + error, LOG_ERROR);
      return false;
    }
    kw::platform::MessageBoxRequest box;
    for (const std::string& error : errors) box.text += (box.text.empty() ? "" : "\n") + error;
    box.style = kw::platform::MB_ICONERROR;
    kw::platform::UserInterface().ShowMessageBox(box);
    return false;
  }
  if (log != nullptr)
    for (const std::string& absent : missing)
      log->AddString("\tWarning! " + who + absent + "; it is left out of " + path + ".", LOG_WARNING);
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, text);
  // With a log, the warnings about names come before the outcome of the write and do not change
  // the result; only a failed write makes it false.
  if (log != nullptr) {
    for (const std::string& warning : warnings) log->AddString("\t" + warning, LOG_WARNING);
    if (!written) log->AddString("\tError! " + written.Describe(path), LOG_ERROR);
    return static_cast<bool>(written);
  }
  if (!written) {
    kw::platform::MessageBoxRequest box;
    box.text = "Error! " + written.Describe(path);
    box.style = kw::platform::MB_ICONERROR;
    kw::platform::UserInterface().ShowMessageBox(box);
    return false;
  }
  return true;
}
