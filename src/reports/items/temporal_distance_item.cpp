/*
 * Holds, stores and draws the temporal and distance report item. Draw gathers the matching motion
 * files and event labels into a request, hands it to a replaceable computation and lays out the
 * statistics that come back. Results are therefore rebuilt on every draw and are neither cloned
 * nor stored. The parameter rows are known by position alone: the label table, the flags, the
 * stored records and the table inside Draw share one order. All four serialize methods go through
 * SerializeRecords, which both reads and writes.
 */
#include "reports/items/temporal_distance_item.h"

#include <algorithm>
#include <cmath>

#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "numerics/missing_value.h"
#include "reports/record_rows.h"
#include "reports/report_text.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/report_section.h"
#include "workspace/object_list.h"

using kw::reports::RecordRows;
using kw::reports::ReportSurface;
using kw::reports::items::TemporalDistanceResults;

KW_IMPLEMENT_SERIAL(CTemporalDistanceReportItem, CInteractiveGraphViewItem, 1)

namespace kw::reports::items {
namespace {
// A function-local static is built on first use, so a computation can be installed during static
// initialisation in any order.
TemporalDistanceComputation& Computation() {
  static TemporalDistanceComputation computation;
  return computation;
}
}  // namespace

// Returns the one that was installed, so that a caller can put it back afterwards.
TemporalDistanceComputation SetTemporalDistanceComputation(TemporalDistanceComputation computation) {
  TemporalDistanceComputation previous = std::move(Computation());
  Computation() = std::move(computation);
  return previous;
}

namespace {
// With no computation installed the results stay as the caller left them; ComputeResults has just
// reset them.
void Compute(const TemporalDistanceRequest& request, TemporalDistanceResults& results) {
  if (Computation()) Computation()(request, results);
}
}  // namespace
}  // namespace kw::reports::items

namespace {
constexpr const char* kSection = "Temporal Distance";
constexpr int32_t kBaseTag = 20010614;

// reported is the row's flag in a new item; key looks up the custom text and text is the fallback.
struct RowLabel {
  const char* key;
  const char* text;
  bool reported;
};
// The position is the row's identity in parameterFlags, in stored reports and in the parameters
// table of Draw. Reordering here would make stored flags switch on other rows.
constexpr RowLabel kRowLabels[CTemporalDistanceReportItem::kParameterRows] = {
    {"Step Length Prompt", "Left Step Length / Right Step Length", true},
    {"Step Time Prompt", "Left Step Time / Right Step Time", true},
    {"Left Side Time Prompt", "Left Stance Time / Left Swing Time", false},
    {"Right Side Time Prompt", "Right Stance Time / Right Swing Time", false},
    {"Stance Time Prompt", "Left Stance Time / Right Stance Time", true},
    {"Swing Time Prompt", "Left Swing Time / Right Swing Time", true},
    {"Cycle Time Prompt", "Left Cycle Time / Right Cycle Time", false},
    {"Steps per Minute Prompt", "Left Steps per Minute / Right Steps per Minute", false},
    {"Strides per Minute Prompt", "Left Strides per Minute / Right Strides per Minute", false}};

// Looks the text up at each call, so Draw follows the custom text file as it is at that moment.
std::string Label(const char* key, const char* fallback) {
  return g_pCustomTextIni != nullptr ? g_pCustomTextIni->GetString(kSection, key, fallback) : fallback;
}

// A precision that can enter a format.
std::string PrecisionText(int32_t precision) { return std::to_string(std::clamp(precision, 0, 9)); }

// The cast alone would cut towards zero. Here 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }
}  // namespace

// Labels and flags are appended together, one of each per row. Four rows start switched on: step
// length, step time, stance time and swing time.
CTemporalDistanceReportItem::CTemporalDistanceReportItem() {
  kind = 3;
  for (const RowLabel& row : kRowLabels) {
    parameterLabels.push_back(Label(row.key, row.text));
    parameterFlags.push_back(row.reported);
  }
  selectedParameterCount = CountSelectedRows();
}

// Stops at the shorter of the flag list and the row table, so a flag list of another length is
// never read past its end.
int32_t CTemporalDistanceReportItem::CountSelectedRows() const {
  int32_t n = 0;
  for (size_t i = 0; i < parameterFlags.size() && i < static_cast<size_t>(kParameterRows); ++i) n += parameterFlags[i];
  return n;
}

void CTemporalDistanceReportItem::ComputeResults() {
  // Cleared first, so nothing from an earlier file selection survives when no computation runs.
  results = TemporalDistanceResults{};
  kw::reports::items::TemporalDistanceRequest request;
  if (g_pObjList != nullptr) {
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      auto* file = dynamic_cast<ZIdCapDataFile*>(g_pObjList->GetAt(i));
      // Calibration files are left out even when the file set would include them. An empty file
      // list is still passed on to the computation.
      if (file != nullptr && !IsCalibrationFile(file) && file->IsInFileSet(fileSelection)) request.files.push_back(file);
    }
  }
  request.rightHeelStrike = rightHeelStrikeLabel;
  request.leftHeelStrike = leftHeelStrikeLabel;
  request.rightToeOff = rightToeOffLabel;
  request.leftToeOff = leftToeOffLabel;
  request.strictSequence = strictSequence;
  request.treadmillSpeed = treadmillSpeedText;
  request.treadmillDirection = treadmillDirectionText;
  kw::reports::items::Compute(request, results);
}

// ============================== List, copies and names ==============================

void CTemporalDistanceReportItem::AppendListRows(std::vector<ListRow>& rows) {
  // Replaces whatever the caller had in rows; this item takes exactly one list row.
  rows.clear();
  ListRow entry;
  kw::reports::FillListRowPlace(entry, *this);
  entry.texts[5] = "TEMPORAL_DISTANCE";
  entry.texts[9] = fileSelection;
  rows.push_back(std::move(entry));
}

// Copies member by member, so a new setting must be added here or clones lose it. The rectangle
// and the results are not carried over; results come with the next draw, and kind and
// parameterLabels come from the constructor.
void CTemporalDistanceReportItem::CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) {
  auto copy = std::make_unique<CTemporalDistanceReportItem>();
  copy->page = targetPage;
  copy->row = row;
  copy->column = column;
  copy->columnSpan = columnSpan;
  copy->rowSpan = rowSpan;
  copy->title = title;
  copy->timePrecision = timePrecision;
  copy->distancePrecision = distancePrecision;
  copy->fileSelection = fileSelection;
  copy->rightHeelStrikeLabel = rightHeelStrikeLabel;
  copy->leftHeelStrikeLabel = leftHeelStrikeLabel;
  copy->rightToeOffLabel = rightToeOffLabel;
  copy->leftToeOffLabel = leftToeOffLabel;
  copy->optionFlag = optionFlag;
  copy->strictSequence = strictSequence;
  copy->tableFormat = tableFormat;
  copy->parameterFlags = parameterFlags;
  copy->selectedParameterCount = selectedParameterCount;
  copy->treadmillSpeedText = treadmillSpeedText;
  copy->treadmillDirectionText = treadmillDirectionText;
  copy->storedSpeed = storedSpeed;
  copy->storedTexts = storedTexts;
  copy->storedVector = storedVector;
  out = std::move(copy);
}

void CTemporalDistanceReportItem::GetFileTags(std::vector<std::string>& tags) {
  tags.clear();
  // "ALL_FILES" is no tag of its own, so the list stays empty for it.
  if (fileSelection != "ALL_FILES") tags.push_back(fileSelection);
}

void CTemporalDistanceReportItem::GetEventNames(std::vector<std::string>& names) {
  // Gives four entries in a fixed order, unset labels included as empty texts; CollectChoices
  // drops the empty ones.
  names = {rightHeelStrikeLabel, leftHeelStrikeLabel, rightToeOffLabel, leftToeOffLabel};
}

// Whole-text, case-sensitive comparison. Each label is tested on its own, so one event used for
// two labels is renamed in both.
void CTemporalDistanceReportItem::ReplaceEventName(const std::string& oldName, const std::string& newName) {
  for (std::string* label : {&rightHeelStrikeLabel, &leftHeelStrikeLabel, &rightToeOffLabel, &leftToeOffLabel}) {
    if (*label == oldName) *label = newName;
  }
}

void CTemporalDistanceReportItem::ReplaceFileTag(const std::string& oldTag, const std::string& newTag) {
  // An empty new tag means all files, the form in which AddTagPair queues "ALL_FILES".
  if (kw::reports::FileTagMatches(fileSelection, oldTag)) fileSelection = newTag.empty() ? "ALL_FILES" : newTag;
}

// ============================== Records ==============================

bool CTemporalDistanceReportItem::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, false);
  return true;
}
void CTemporalDistanceReportItem::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, false);
}
void CTemporalDistanceReportItem::SerializeTemplateRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io, true);
}
void CTemporalDistanceReportItem::SerializeTemplate(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io, true);
}

// The sequence of calls is the stored layout, for writing and reading alike; moving one breaks
// existing reports. The template form differs in the tags of optionFlag and the parameter flags,
// and in the page shift on loading.
void CTemporalDistanceReportItem::SerializeRecords(RecordIo& io, bool reportTemplate) {
  KWSerializeObject& versioned = *this;
  if (!io.SerializeVersion(versioned)) {
    io.Fail();
    return;
  }
  RecordRows rows(io, versioned.m_FileVersion);
  const int32_t flagTag = reportTemplate ? 20020425 : 20020322;
  rows.Rect(kBaseTag, rect).Text(kBaseTag, title);
  rows.Int(20031107, timePrecision, 2).Int(20031007, distancePrecision, 3);
  rows.Int(kBaseTag, page);
  // Only a loaded template is shifted to its place in the current report. It has to follow the
  // read of page; a template being written keeps the page as it is.
  if (!rows.Storing() && reportTemplate) page = OffsetReportPage(page);
  rows.Int(kBaseTag, column, 0).Int(kBaseTag, row, 0).Int(20030319, columnSpan, 0).Int(20030319, rowSpan, 0);
  rows.Text(kBaseTag, fileSelection).Text(kBaseTag, rightHeelStrikeLabel).Text(kBaseTag, leftHeelStrikeLabel);
  rows.Text(kBaseTag, rightToeOffLabel).Text(kBaseTag, leftToeOffLabel);
  rows.Flag(reportTemplate ? 20020425 : 20020328, optionFlag, true).Flag(20020614, strictSequence, true);
  rows.Flag(20040504, tableFormat, false);
  int32_t count = static_cast<int32_t>(parameterFlags.size());
  // Nine flags are all a table has.
  if (!rows.Count(flagTag, count, 0, 10)) return;
  // Refuses before any flag is read, so a count of 10 against nine rows cannot grow the flag list.
  if (!rows.Storing() && count > kParameterRows) {
    io.Refuse("the temporal and distance table holds " + std::to_string(count) + " parameter rows, past the " +
              std::to_string(kParameterRows) + " it has");
    return;
  }
  // On loading, each flag is preset with the one before it, and the first with true, before
  // FlagInt gets it. When storing, the item's own flag is passed instead.
  bool previous = true;
  for (int32_t i = 0; i < count && !rows.Failed(); ++i) {
    // Grows the list only when the stored count exceeds it. With a smaller count, the flags past
    // it keep the values they had.
    if (static_cast<size_t>(i) >= parameterFlags.size()) parameterFlags.resize(static_cast<size_t>(i) + 1, false);
    bool flag = rows.Storing() ? static_cast<bool>(parameterFlags[static_cast<size_t>(i)]) : previous;
    rows.FlagInt(flagTag, flag);
    parameterFlags[static_cast<size_t>(i)] = flag;
    previous = flag;
  }
  // A stored count of 0 leaves the previous selection count in place.
  if (!rows.Storing() && count > 0) {
    int32_t set = 0;
    for (int32_t i = 0; i < count; ++i) set += parameterFlags[static_cast<size_t>(i)];
    selectedParameterCount = set;
  }
  rows.Float(20060518, storedSpeed).Text(20060518, storedTexts[0]).Text(20060518, storedTexts[1]);
  rows.Text(20060518, storedTexts[2]).Text(20120130, treadmillSpeedText);
  // A speed text that reads as a single-precision number replaces the speed just loaded; an empty
  // or unreadable text leaves storedSpeed alone. This must come after both records are read.
  if (!rows.Storing() && !treadmillSpeedText.empty()) {
    double speed = 0.0;
    if (kw::core::ReadNumberIn(treadmillSpeedText, kw::core::NumberPrecision::kSingle, speed) ==
        kw::core::NumberReading::kFits)
      storedSpeed = static_cast<float>(speed);
  }
  for (float& v : storedVector) rows.Float(20060518, v);
  rows.Text(20060518, storedTexts[3]).Text(20060518, storedTexts[4]).Text(20060518, storedTexts[5]);
  // Writing ends here with the direction record; what follows is for loading only.
  if (rows.Storing()) {
    io.WriteString(kTreadmillDirectionTag, treadmillDirectionText);
    return;
  }
  int32_t tag = 0;
  int16_t type = 0;
  // The record is optional, so version, tag and type are checked on the peeked head before
  // anything is consumed. If another record follows, it stays unread for its own reader and the
  // direction text is unchanged.
  if (versioned.m_FileVersion >= kTreadmillDirectionTag && !io.Failed() && io.PeekRecordHead(tag, type) &&
      tag == kTreadmillDirectionTag && type == kw::kRecordString)
    io.ReadString(versioned.m_FileVersion, kTreadmillDirectionTag, treadmillDirectionText);
}

// ============================== Drawing ==============================

void CTemporalDistanceReportItem::Draw(ReportSurface& surface, bool /*layoutEditing*/, int32_t /*zoomPercent*/) {
  using namespace kw::reports;
  SurfaceStateGuard guard(surface);
  // The second form is the plus-minus sign in UTF-8, two bytes; a setting above 0 gives plain
  // ASCII instead.
  plusMinusText = GetProfileIntStd("GUI_Properties", "UseCompatibleAscii", 0) > 0 ? "+-" : "\xC2\xB1";
  const std::string& P = plusMinusText;
  ComputeResults();
  // Precisions become text because the formats below are assembled from pieces: a time precision
  // of 2 makes "%5.2f m/s".
  const std::string T = PrecisionText(timePrecision);
  const std::string D = PrecisionText(distancePrecision);
  // The rows drawn follow the flags themselves.
  const int32_t N = CountSelectedRows();
  const int32_t left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
  // Heights grow upwards here, so top is the larger value and lower lines have smaller y.
  const int32_t H = top - bottom;
  const int32_t W = right - left;
  // The item's height in layout units. With 4 rows that is 24 for the bar form and 22 for the
  // table form.
  const double k = tableFormat ? 2.5 * N + 12 : 3.0 * N + 12;
  const int32_t a = RoundHalfAway(tableFormat ? H / k : static_cast<float>(H / k));
  const int32_t b = RoundHalfAway(static_cast<float>(W / 27.0));
  // The unit is the smaller of the height and width shares, cut down to a multiple of 12. A height
  // of 2880 with k = 24 gives a = 120, a width of 5400 gives b = 200, so u is 120. A share below
  // 12 gives a unit of 0.
  const int32_t u = 12 * (std::min(a, b) / 12);
  const TemporalDistanceResults& R = results;
  const double e = R.flightTime.count > 0 ? 11 : 10;
  const int32_t y0 = bottom + static_cast<int32_t>((tableFormat ? 2.5 * N + e : 3.0 * N + e) * u);
  auto rowY = [&](double r) { return static_cast<int32_t>(y0 - r * u); };
  const int32_t xLeft = left + u, xRight = right - u, xCentre = left + W / 2, xThird = left + W / 3;
  const int32_t xTableLeft = static_cast<int32_t>(left + 0.3 * W), xTableRight = right - 9 * u;
  auto font = [&](double scale, int32_t weight) {
    ReportFont f;
    f.height = static_cast<int32_t>(scale * u);
    f.weight = weight;
    f.pitchAndFamily = 4;
    f.faceName = "Arial";
    return f;
  };
  // Every y passed in is the bottom edge of its text, whatever the font height.
  auto text = [&](uint32_t align, int32_t x, int32_t y, const std::string& s) {
    surface.SetTextAlign(align | kTaBottom);
    surface.TextOut(x, y, s);
  };
  // Arguments must match the assembled format in number and type, hence the c_str() calls and the
  // casts to double.
  auto fmt = [](const std::string& format, auto... args) { return FormatStdString(format.c_str(), args...); };
  // For texts whose key is also the default wording.
  auto L = [](const char* key) { return Label(key, key); };
  // Title.
  SelectFontOrReport(surface, font(1.4, 400));
  surface.SetTextColor(0);
  // A fifteenth of the height below the top edge, independent of u, so the title does not move
  // with the row count.
  text(kTaCenter, left + W / 2, top + (bottom - top) / 15, title);
  const ReportFont section = font(0.9, 700);
  const ReportFont group = font(0.8, 700);
  SelectFontOrReport(surface, section);
  surface.SetBackgroundTransparent(true);
  // Speed, stride and cycle time.
  text(kTaLeft, xLeft, rowY(1), L("Speed"));
  text(kTaLeft, xThird, rowY(1), fmt("%5." + T + "f m/s", static_cast<double>(R.speed)));
  text(kTaRight, xRight, rowY(1), fmt("%5." + T + "f Statures/s", static_cast<double>(R.speedInStatures)));
  const std::string stride = "%s(%d) %5." + D + "f%s%4." + D + "fm";
  text(kTaLeft, xLeft, rowY(2), L("Stride"));
  text(kTaLeft, xThird, rowY(2),
       fmt(stride, Label("Width", "Wid").c_str(), R.strideWidth.count, R.strideWidth.mean, P.c_str(),
           R.strideWidth.standardDeviation));
  text(kTaRight, xRight, rowY(2),
       fmt(stride, Label("Length", "Len").c_str(), R.strideLength.count, R.strideLength.mean, P.c_str(),
           R.strideLength.standardDeviation));
  text(kTaLeft, xLeft, rowY(3), L("Cycle Time"));
  // The computed time appears only when it differs from the measured mean. The comparison is
  // exact, so both can show even when they print the same digits.
  if (static_cast<double>(R.computedCycleTime) != R.cycleTime.mean) {
    text(kTaLeft, xThird, rowY(3),
         fmt("%s: %5." + T + "f s", L("Computed").c_str(), static_cast<double>(R.computedCycleTime)));
  }
  text(kTaRight, xRight, rowY(3),
       fmt("%s (%d) %5." + T + "f%s%4." + T + "f s", L("Actual").c_str(), R.cycleTime.count, R.cycleTime.mean,
           P.c_str(), R.cycleTime.standardDeviation));
  // Header and parameter rows.
  double r = 4;
  SelectFontOrReport(surface, group);
  if (N > 0) {
    const std::string header = fmt("%s%s%s (Count)", L("Measure").c_str(), P.c_str(), L("StdDev").c_str());
    if (tableFormat) {
      text(kTaLeft, xTableLeft, rowY(5), header);
      text(kTaLeft, xTableRight, rowY(5), header);
      r = 6.5;
    } else {
      text(kTaLeft, xLeft, rowY(5), header);
      text(kTaRight, xRight, rowY(5), header);
      r = 7;
    }
  }
  const std::string leftLabel = L("Left");
  const std::string rightLabel = L("Right");
  struct ParameterRow {
    const char* groupKey;
    const char* groupText;
    std::string leftEntry, rightEntry;
    const SignalStatistics* l;
    const SignalStatistics* rt;
  };
  // Same order as kRowLabels. Rows 2 and 3 set stance against swing of one leg; the others set
  // left against right. The pointers lead into results, so they hold only while results is not
  // reassigned.
  const ParameterRow parameters[kParameterRows] = {
      {"Step Length", "Step Length", leftLabel, rightLabel, &R.leftStepLength, &R.rightStepLength},
      {"Step Time", "Step Time", leftLabel, rightLabel, &R.leftStepTime, &R.rightStepTime},
      {"Stance Swing Time", "Stance/Swing Time", L("Left Stance"), L("Left Swing"), &R.leftStanceTime,
       &R.leftSwingTime},
      {"Stance Swing Time", "Stance/Swing Time", L("Right Stance"), L("Right Swing"), &R.rightStanceTime,
       &R.rightSwingTime},
      {"Stance Time", "Stance Time", leftLabel, rightLabel, &R.leftStanceTime, &R.rightStanceTime},
      {"Swing Time", "Swing Time", leftLabel, rightLabel, &R.leftSwingTime, &R.rightSwingTime},
      {"Cycle Time", "Cycle Time", leftLabel, rightLabel, &R.leftCycleTime, &R.rightCycleTime},
      {"Steps Per Minute", "Steps Per Minute", leftLabel, rightLabel, &R.leftStepsPerMinute, &R.rightStepsPerMinute},
      {"Strides Per Minute", "Strides Per Minute", leftLabel, rightLabel, &R.leftStridesPerMinute,
       &R.rightStridesPerMinute}};
  const ReportBrush white = ReportBrush::Solid(Rgb(255, 255, 255));
  const ReportBrush grey = ReportBrush::Solid(Rgb(192, 192, 192));
  for (int32_t i = 0; i < kParameterRows; ++i) {
    if (static_cast<size_t>(i) >= parameterFlags.size() || !parameterFlags[static_cast<size_t>(i)]) continue;
    const ParameterRow& p = parameters[i];
    // Only step length is a distance and takes that precision. The two per-minute rows, 7 and 8,
    // carry no unit.
    const std::string& prec = i == 0 ? D : T;
    const std::string unit = i == 0 ? "m" : (i >= 7 ? "" : "s");
    const std::string ending = unit.empty() ? "f (%d)" : "f " + unit + " (%d)";
    const std::string wideEnding = unit.empty() ? "f (%d)" : "f " + unit + "  (%d)";
    // Each variant takes the same five arguments in the same order: label, mean, sign, deviation,
    // count. Row 0 of the bar form with precision 3 becomes "%s : %6.3f%s%4.3f m (%d)".
    std::string leftFormat, rightFormat;
    if (tableFormat) {
      leftFormat = "%s : %5." + prec + "f%s%4." + prec + wideEnding;
      rightFormat = "%s %5." + prec + "f%s%4." + prec + ending;
    } else if (i == 0) {
      leftFormat = rightFormat = "%s : %6." + prec + "f%s%4." + prec + ending;
    } else if (i == 1) {
      leftFormat = "%s : %5." + prec + "f%s%4." + prec + wideEnding;
      rightFormat = "%s %5." + prec + "f%s%4." + prec + ending;
    } else if (i == 2 || i == 3) {
      leftFormat = rightFormat = "%s %5." + prec + "f%s%4." + prec + ending;
    } else {
      leftFormat = rightFormat = "%s : %5." + prec + "f%s%4." + prec + ending;
    }
    const std::string leftText = fmt(leftFormat, p.leftEntry.c_str(), p.l->mean, P.c_str(), p.l->standardDeviation, p.l->count);
    const std::string rightText =
        fmt(rightFormat, p.rightEntry.c_str(), p.rt->mean, P.c_str(), p.rt->standardDeviation, p.rt->count);
    const std::string groupLabel = Label(p.groupKey, p.groupText);
    // Table rows have no bar and advance 1.5 units.
    if (tableFormat) {
      text(kTaLeft, xLeft, rowY(r), groupLabel);
      text(kTaLeft, xTableLeft, rowY(r), leftText);
      text(kTaLeft, xTableRight, rowY(r), rightText);
      r += 1.5;
      continue;
    }
    const double lm = p.l->mean, rm = p.rt->mean;
    // A bar shows the two sides' shares: both need cycles and a positive sum.
    if (p.l->count > 0 && p.rt->count > 0 && lm + rm > 0) {
      const int32_t bandTop = rowY(r);
      // The bar is 0.4 units high, which leaves 0.1 below it for the small centre mark.
      const int32_t bandBottom = static_cast<int32_t>(y0 - (r + 0.5 - 0.1) * u);
      // The left share of the full width: means of 3 and 1 between x = 100 and 1100 split at 850.
      // The positive sum tested above keeps the division valid.
      const int32_t split = static_cast<int32_t>(lm / (lm + rm) * (xRight - xLeft) + xLeft);
      surface.SetBrush(white);
      surface.Rectangle({xLeft, bandTop, split, bandBottom});
      surface.SetBrush(grey);
      surface.Rectangle({split, bandTop, xRight, bandBottom});
      // Links the bar to the group name centred under it, 0.2 units wide.
      surface.Rectangle({static_cast<int32_t>(xCentre - 0.1 * u), bandBottom, static_cast<int32_t>(xCentre + 0.1 * u),
                         static_cast<int32_t>(y0 - (r + 0.5) * u)});
      // A row with a bar takes 2.5 units in all, one without takes 1, so the rows after it move
      // up.
      r += 1.5;
    }
    text(kTaLeft, xLeft, rowY(r), leftText);
    text(kTaCenter, xCentre, rowY(r), groupLabel);
    text(kTaRight, xRight, rowY(r), rightText);
    r += 1;
  }
  // Double support and flight.
  SelectFontOrReport(surface, section);
  const std::string value = "%5." + T + "f%s%4." + T + "f s";
  const SignalStatistics& initial = R.rightInitialDoubleSupport;
  const SignalStatistics& terminal = R.rightTerminalDoubleSupport;
  r += 2;
  // The total line adds the right side's initial and terminal phases; the two lines below show
  // them separately.
  text(kTaLeft, xLeft, rowY(r), fmt("%s (%d)", L("Double Limb Support Time").c_str(), initial.count + terminal.count));
  text(kTaRight, xRight, rowY(r),
       fmt(value, kw::numerics::SumOrMissing(terminal.mean, initial.mean), P.c_str(),
           kw::numerics::SumOrMissing(terminal.standardDeviation, initial.standardDeviation)));
  // Moves r on before drawing, so the order of the calls is the order down the page.
  auto statisticRow = [&](const char* key, const SignalStatistics& s) {
    r += 1;
    text(kTaLeft, xLeft, rowY(r), fmt("%s (%d)", L(key).c_str(), s.count));
    text(kTaRight, xRight, rowY(r), fmt(value, s.mean, P.c_str(), s.standardDeviation));
  };
  statisticRow("Right Initial Double Limb Support Time", initial);
  statisticRow("Right Terminal Double Limb Support Time", terminal);
  // Same condition as the one that set e, so the extra line is drawn only when y0 has allowed for
  // it.
  if (R.flightTime.count > 0) statisticRow("Flight Time", R.flightTime);
}
