/*
 * Draws the three-page tester report and rebuilds its items in the global object list. Page 1 is
 * painted from a context gathered at each draw; pages 2 and 3 paint only a header and footer, and
 * their graphs are separate items carrying the page number. Positions are in layout units with y
 * negative down the page, scaled by zoom / 100. Figures are read from processed signals of the
 * trial, so the evaluation has to run before a rebuild for its graphs to appear. The force window
 * lives in two of those signals, which the graphs both read and rewrite.
 */
#include "calibration/tester_report.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "calibration/rod_definition.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::calibration {

using kw::reports::ReportFont;
using kw::reports::ReportPen;
using kw::reports::ReportSurface;
using kw::reports::Rgb;
using kw::reports::Truncate;

namespace {

constexpr const char* kFooterText = "Kestrova calibration tester report: rod and force platform accuracy";
constexpr const char* kGraphPageTitle = "Quorvin Report : Selected Output Signals";
// Both signs are spelled as UTF-8 byte escapes, so the strings stay the same whatever encoding the
// source is read in.
constexpr const char* kPlusMinus = "\xC2\xB1";
constexpr const char* kDegree = "\xC2\xB0";

// A function-local static is built on first use, so it can be reached even while other static
// objects are being set up. It is empty until a provider is installed, and calling an empty
// std::function throws, so test it first.
std::function<std::string()>& OrganisationProvider() {
  static std::function<std::string()> provider;
  return provider;
}

// Layout units to device units: at 50% zoom s is 0.5 and 300 becomes 150. Points are scaled one by
// one from layout units, so two shapes that share a corner in the layout also share it on the
// surface.
int32_t S(double value, float s) { return Truncate(value * static_cast<double>(s)); }

ReportFont MakeFont(float s, int32_t height, bool symbol) {
  ReportFont font;
  // A negative height asks for the height of the characters rather than of the whole cell, as in
  // the Windows font convention.
  font.height = -S(height, s);
  font.width = 0;
  font.weight = S(400, s);
  font.charSet = symbol ? 2 : 0;
  font.pitchAndFamily = 0x10;  // roman family
  font.faceName = symbol ? "Symbol" : "Times New Roman";
  return font;
}
ReportFont BodyFont(float s) { return MakeFont(s, 180, false); }
ReportFont HeadingFont(float s) { return MakeFont(s, 300, false); }
// The Symbol face draws the letter D as a capital delta, which is why the texts set in this font
// read "D".
ReportFont SymbolFont(float s) { return MakeFont(s, 180, true); }

ReportPen GreyPen(float s) { return {kw::reports::kPenSolid, S(10, s), Rgb(200, 200, 200)}; }
ReportPen BluePen(float s, int32_t width) { return {kw::reports::kPenSolid, S(width, s), Rgb(0, 0, 100)}; }
ReportPen RedPen(float s) { return {kw::reports::kPenSolid, S(30, s), Rgb(255, 0, 0)}; }
// Drawing steps end with this pen, so that whatever is drawn next does not inherit a grey, blue or
// red one.
void StockBlackPen(ReportSurface& surface) { surface.SetPen({kw::reports::kPenSolid, 0, Rgb(0, 0, 0)}); }

void Text(ReportSurface& surface, float s, int32_t x, int32_t y, const std::string& text) {
  surface.TextOut(S(x, s), S(y, s), text);
}
// Only the first point moves the pen and the others draw, so a closed outline has to repeat its
// first point at the end.
void Line(ReportSurface& surface, float s, std::initializer_list<std::pair<int32_t, int32_t>> points) {
  bool first = true;
  for (const auto& [x, y] : points) {
    if (first) surface.MoveTo(S(x, s), S(y, s));
    else surface.LineTo(S(x, s), S(y, s));
    first = false;
  }
}
// A line from the current point to the arc's start, then the arc (angles in degrees,
// counter-clockwise positive, y up).
void AngleArc(ReportSurface& surface, float s, int32_t cx, int32_t cy, int32_t radius, double start, double sweep) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  // Sixteen chords take seventeen points, hence the <= in the loop. A sweep of -35 degrees
  // advances by -2.1875 degrees per step.
  constexpr int kSteps = 16;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = (start + sweep * i / kSteps) * kDeg;
    surface.LineTo(S(cx + radius * std::cos(a), s), S(cy + radius * std::sin(a), s));
  }
}

CRow* Result(CDataTable& table, const std::string& file, const std::string& name, SignalType type) {
  return table.FindSignal(file, name, type, true, kQuorvinFolder);
}
CRow* Metric(CDataTable& table, const std::string& file, const std::string& name) {
  return Result(table, file, name, SignalTypes::METRIC);
}
// A null row and an index past the samples both give the missing marker rather than 0, since 0 is
// a valid result.
double ValueAt(const CRow* row, size_t index) {
  return row != nullptr && index < row->samples.size() ? row->samples[index] : kQuorvinMissing;
}
// Finds or creates the window row and sets its value 0.
void SetWindowValue(CDataTable& table, const std::string& file, const std::string& name, float value) {
  CRow* row = Metric(table, file, name);
  if (row == nullptr) {
    auto made = std::make_unique<CRow>(file, name, kQuorvinFolder, SignalTypes::METRIC, 1);
    made->componentsStored = made->componentsUsed = 1;
    // Ownership passes to the table only when it accepts the row: release() follows success, and
    // after a refusal the unique_ptr deletes the row.
    if (!table.AddSignal(made.get())) return;
    row = made.release();
  }
  // A row that was found rather than made here may hold no samples yet.
  if (row->samples.empty()) row->samples.resize(1);
  row->samples[0] = value;
}

// A null trial gives null even when the global table exists. Callers rely on this: several test
// only the table and then dereference the trial.
CDataTable* TableOf(ZIdCapDataFile* trial) {
  if (trial == nullptr) return nullptr;
  return trial->m_pDataTable != nullptr ? trial->m_pDataTable : g_pDataTable;
}

// Adds one tester graph of the plotted row to the object list.
void AddQuorvinGraph(ZIdCapDataFile& trial, const CRow& plotted, int32_t component, int32_t pageNumber,
                     int32_t rowNumber, const std::string& title) {
  CDataTable* table = TableOf(&trial);
  if (table == nullptr || g_pObjList == nullptr) return;
  const std::string& file = trial.GetFileName();
  std::string xName = "TIME";
  const CRow* time = table->FindSignal(file, "TIME", SignalTypes::FRAME_NUMBERS, false, "");
  const int32_t frames = plotted.GetFrameCount();
  // A signal with more samples than TIME was recorded at the analog rate and needs the analog time
  // axis. With 100 samples in TIME, a row of 1000 is plotted against ANALOGTIME and a row of 100
  // against TIME. Without a TIME row the name stays TIME.
  if (time != nullptr && time->GetFrameCount() < frames) xName = "ANALOGTIME";
  auto graph = std::make_unique<CQuorvinGraph2D>(file, xName, plotted.signalName, plotted.type, plotted.processed ? 1 : 0,
                                                 plotted.folder, component, frames);
  graph->SetXAxisScale(1, 0.0f, 0.0f);
  graph->SetYAxisScale(1, 0.0f, 0.0f);
  float low = 0.0f, high = 0.0f;
  QuorvinForceWindow(*table, file, low, high);
  graph->rangeStart = low;
  graph->rangeEnd = high;
  graph->page = pageNumber;
  graph->column = 0;
  graph->row = rowNumber;
  graph->SetTitle(title);
  g_pObjList->Add(std::move(graph));
}

}  // namespace

void SetQuorvinOrganisationProvider(std::function<std::string()> provider) {
  OrganisationProvider() = std::move(provider);
}

QuorvinReportContext CurrentQuorvinReportContext() {
  QuorvinReportContext context;
  if (g_pWorkspaceFileList != nullptr) context.trial = g_pWorkspaceFileList->GetActiveFile();
  context.model = dynamic_cast<LinkModel_Quorvin*>(motionfile::ActiveLinkModel());
  // The provider is asked again for each context, so a changed organisation name shows at the next
  // draw.
  if (OrganisationProvider()) context.organisation = OrganisationProvider()();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the conversion fails, the date fields keep the context's defaults. tm_year counts from 1900
  // and tm_mon from 0, hence the two offsets.
  if (localtime_r(&now, &local) != nullptr) {
    context.year = local.tm_year + 1900;
    context.month = local.tm_mon + 1;
    context.day = local.tm_mday;
  }
  return context;
}

std::string QuorvinMonthName(int32_t month) {
  static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  // Month 0, the value left when a trial has no collection date, also gives "" here instead of
  // reading before the array.
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

void QuorvinForceWindow(CDataTable& table, const std::string& file, float& low, float& high) {
  const auto value = [&](const char* name) {
    const CRow* row = Metric(table, file, name);
    const float v = row != nullptr && !row->samples.empty() ? row->samples[0] : 0.0f;
    // A missing or empty row and a negative value all come out as 0, so a trial without a stored
    // window yields the range 0 to 0.
    return v < 0.0f ? 0.0f : v;
  };
  low = value("QV_FirstTimeAboveForceThreshold");
  high = value("QV_LastTimeAboveForceThreshold");
}

// ------------------------------ Page 1 ------------------------------

void DrawQuorvinSummaryHeader(ReportSurface& surface, float s, const QuorvinReportContext& context) {
  surface.SetFont(BodyFont(s));
  surface.SetPen(GreyPen(s));
  surface.Rectangle(CRect{S(150, s), S(-100, s), S(11250, s), S(-2000, s)});
  surface.SetFont(HeadingFont(s));
  // The metrics belong to the font that is current, so the heading font must be selected before
  // they are read.
  const kw::reports::TextMetrics metrics = surface.Metrics();
  // The line pitch is measured from the font at this zoom and is already in device units; only the
  // 300 margin below goes through S.
  const int32_t h = metrics.height + metrics.externalLeading;
  const int32_t w = metrics.averageCharWidth;
  const std::string lines[4] = {"Laboratory Calibration Test Report", context.organisation,
                                GetProfileStdString("RegInfo", "LabAddress1"),
                                GetProfileStdString("RegInfo", "LabAddress2")};
  for (int i = 0; i < 4; ++i) {
    const int32_t n = static_cast<int32_t>(lines[i].size());
    surface.TextOut(Truncate(s * (5000 - (n * w) / 2)), -i * h - S(300, s), lines[i]);
  }
  ZIdCapDataFile* trial = context.trial;
  CDataTable* table = TableOf(trial);
  if (trial != nullptr && table != nullptr) {
    const std::string& file = trial->GetFileName();
    // Both separators are accepted, and a name without either is shown whole.
    const size_t slash = file.find_last_of("/\\");
    Text(surface, s, 250, -2100, slash == std::string::npos ? file : file.substr(slash + 1));
    int year = 0, month = 0, day = 0;
    // Only a C3D trial can supply a date. For other kinds the three zeros stay, and the text below
    // reports that there is none.
    if (auto* c3d = dynamic_cast<C3DFile*>(trial)) c3d->GetCollectionDate(year, month, day);
    // A month without a name is shown by its number.
    const std::string monthText = QuorvinMonthName(month).empty() ? std::to_string(month) : QuorvinMonthName(month);
    Text(surface, s, 6200, -2100,
         year > 0 && month > 0 && day > 0
             ? FormatStdString("Collection Date:  %d - %s - %d", day, monthText.c_str(), year)
             : std::string("Collection Date:  No Date in C3D File"));
    surface.SetFont(BodyFont(s));
    Text(surface, s, 6200, -2500,
         FormatStdString("Report created:  %d - %s - %d", context.day, QuorvinMonthName(context.month).c_str(),
                         context.year));
    // The force is printed without decimals, so a setting of 20.4 N reads 20 here while the stored
    // setting is unchanged.
    Text(surface, s, 720, -2800,
         FormatStdString("Quorvin Minimum Force Setting (N):  %.0f  on %s", QuorvinMinimumForce(),
                         QuorvinTestedForceName(*table, file).c_str()));
    // This is a separate setting from the tester's own minimum force above; 20 N is shown when no
    // number can be read for it.
    const double general = GetProfileNumberStd("ForcePlatform", "FPMin").value_or(20.0);
    Text(surface, s, 720, -3100, FormatStdString("Kestrova Minimum Force Setting (N):  %.0f", general));
    const CRow* above = Metric(*table, file, "QV_FramesAboveForceThreshold");
    const int32_t count = above != nullptr ? Truncate(above->GetValue(1, 0)) : 0;
    const int32_t perFrame = trial->AnalogSamplesPerFrame();
    // The signal counts analog samples, so it is divided by the samples per frame: 1234 samples at
    // 10 per frame print as 123 frames, the remainder being dropped. The test keeps a trial with
    // no analog samples from dividing by zero.
    if (perFrame >= 1) {
      Text(surface, s, 720, -2500,
           FormatStdString("Number of Frames:  %d of %d recorded", count / perFrame, trial->PointFrames()));
    }
  }
  StockBlackPen(surface);
}

// A fixed illustration in layout units: it reads nothing from the trial and looks the same for
// each one.
void DrawQuorvinSketch(ReportSurface& surface, float s) {
  surface.SetFont(BodyFont(s));
  surface.SetPen(BluePen(s, 20));
  Line(surface, s, {{3000, -6000}, {6000, -6000}, {7000, -4268}, {4000, -4268}, {3000, -6000}});
  surface.SetPen(BluePen(s, 50));
  Line(surface, s, {{5000, -5000}, {5200, -2500}});
  surface.SetPen(RedPen(s));
  Line(surface, s, {{4900, -5000}, {4800, -2500}});
  Line(surface, s, {{4750, -2700}, {4800, -2500}, {4900, -2700}});
  surface.SetPen(BluePen(s, 20));
  Line(surface, s, {{5000, -5000}, {6000, -5000}});
  Line(surface, s, {{5200, -5050}, {5000, -5000}, {5200, -4950}});
  Line(surface, s, {{4900, -5000}, {3900, -5000}});
  Line(surface, s, {{4700, -5050}, {4900, -5000}, {4700, -4950}});
  Text(surface, s, 4900, -5150, "CoP");
  surface.MoveTo(S(5650, s), S(-3700, s));
  AngleArc(surface, s, 4950, -4400, 1000, -45, -35);
  surface.MoveTo(S(4850, s), S(-3450, s));
  AngleArc(surface, s, 4950, -4400, 1000, -95, -35);
  Line(surface, s, {{4650, -3400}, {4850, -3400}, {4650, -3500}});
  Line(surface, s, {{5300, -3420}, {5120, -3420}, {5300, -3520}});
  Text(surface, s, 5550, -3250, "Force Orientation");
  surface.SetFont(SymbolFont(s));
  Text(surface, s, 5400, -3250, "D");
  Text(surface, s, 4750, -5150, "D");
  surface.SetFont(BodyFont(s));
  StockBlackPen(surface);
}

// Draws one result as a bar from x 5000 (minimum) to 10000 (maximum), with a box for the mean plus
// and minus one standard deviation and a stroke at the mean. The kind "format" turns the row into
// the legend, with words in place of numbers. The label is set in the Symbol font, the kind in the
// body font.
void DrawQuorvinStatisticRow(ReportSurface& surface, const std::string& label, const std::string& kind, int32_t y,
                             float s, double minimum, double maximum, double mean, double sd, double forceAtMin,
                             double forceAtMax) {
  // Only the minimum is compared with the marker, so a caller that lacks any of the figures must
  // pass the marker as the minimum. The exact comparison works because the marker is handed
  // through unscaled.
  const bool missing = minimum == kQuorvinMissing;
  const bool legend = kind == "format";
  // The caller's font is put back on leaving; the pen is not, and stays grey.
  const ReportFont previous = surface.Font();
  surface.SetPen(GreyPen(s));
  surface.SetFont(BodyFont(s));
  Line(surface, s, {{5000, y}, {10000, y}});
  Line(surface, s, {{5000, y + 50}, {5000, y - 50}});
  Line(surface, s, {{10000, y + 50}, {10000, y - 50}});
  const bool placeholder = missing || legend;
  Text(surface, s, 4600, y - 100,
       placeholder ? std::string("Min (at xxx N)") : FormatStdString("%.1f (at %3.0f N)", minimum, forceAtMin));
  Text(surface, s, 9650, y - 100,
       placeholder ? std::string("Max (at xxx N)") : FormatStdString("%.1f (at %3.0f N)", maximum, forceAtMax));
  if (placeholder) Text(surface, s, 6800, y - 100, std::string("Mean ") + kPlusMinus + " 1 Std. Dev.");
  // No box for a missing row or an empty range.
  if (!missing && maximum > minimum) {
    // Maps a value linearly onto the bar. For the legend's -1 to 1 with mean 0 and deviation 0.2,
    // the centre is 5000 + 5000 * 1 / 2 = 7500 and the half width 5000 * 0.2 / 2 = 500, so the box
    // runs from 7000 to 8000 before scaling.
    const int32_t c = Truncate((5000 + 5000 * (mean - minimum) / (maximum - minimum)) * s);
    const int32_t d = Truncate(5000 * sd / (maximum - minimum) * s);
    surface.Rectangle(CRect{c - d, S(y + 50, s), c + d, S(y - 50, s)});
    surface.MoveTo(c, S(y + 50, s));
    surface.LineTo(c, S(y - 50, s));
  }
  std::string lowerKind = kind;
  // The parameter is unsigned char because kind can hold the UTF-8 bytes of the degree sign, and
  // tolower is undefined for negative values other than EOF.
  std::transform(lowerKind.begin(), lowerKind.end(), lowerKind.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (lowerKind != "format") {
    // A mean above 1000 loses its decimal, so 1234.56 prints as 1235; the deviation keeps one
    // decimal in either case.
    Text(surface, s, 920, y + 100,
         missing         ? FormatStdString("%s DATA_NOT_FOUND", kind.c_str())
         : mean > 1000.0 ? FormatStdString("%s%.0f  %s  %.1f", kind.c_str(), mean, kPlusMinus, sd)
                         : FormatStdString("%s%.1f  %s  %.1f", kind.c_str(), mean, kPlusMinus, sd));
  }
  surface.SetFont(SymbolFont(s));
  Text(surface, s, 720, y + 100, label);
  surface.SetFont(previous);
}

void DrawQuorvinStatistics(ReportSurface& surface, float s, const QuorvinReportContext& context) {
  surface.SetFont(HeadingFont(s));
  Text(surface, s, 250, -6600, "Report Format");
  surface.SetFont(BodyFont(s));
  // These numbers only place the legend's box and are never printed. The minimum just has to
  // differ from the missing marker and lie below the maximum.
  DrawQuorvinStatisticRow(surface, " ", "format", -7200, s, -1, 1, 0, 0.2, 0, 0);
  surface.SetFont(BodyFont(s));
  Text(surface, s, 720, -7700,
       "The mean, standard deviation, and range (minimum and maximum) of the report variables are provided on the "
       "graph and with");
  Text(surface, s, 720, -8000,
       "numerical values. The applied force at the time of the minimum and maximum value is indicated alongside "
       "the value.");
  CDataTable* table = TableOf(context.trial);
  const auto find = [&](const char* name) -> const CRow* {
    // The table is null whenever the trial is, so the trial is dereferenced only when it exists.
    return table != nullptr ? Metric(*table, context.trial->GetFileName(), name) : nullptr;
  };
  surface.SetFont(HeadingFont(s));
  Text(surface, s, 250, -9000, "Summary of Differences");
  surface.SetFont(BodyFont(s));
  {
    const CRow* rows[6] = {find("QV_OrientationError_MIN"), find("QV_OrientationError_MAX"),
                           find("QV_OrientationError_MEAN"), find("QV_OrientationError_SD"),
                           find("QV_ForceAtMinOrient"),     find("QV_ForceAtMaxOrient")};
    // The marker in the first place stays unless all six rows are found, so one absent signal
    // turns the whole row into DATA_NOT_FOUND instead of mixing real figures with zeros.
    double v[6] = {kQuorvinMissing, kQuorvinMissing, 0, 0, 0, 0};
    if (std::all_of(std::begin(rows), std::end(rows), [](const CRow* r) { return r != nullptr; })) {
      for (int i = 0; i < 6; ++i) v[i] = ValueAt(rows[i], 0);
    }
    DrawQuorvinStatisticRow(surface, "D", std::string("Force Orientation Error (") + kDegree + ") = ", -9700, s,
                            v[0], v[1], v[2], v[3], v[4], v[5]);
  }
  surface.SetFont(SymbolFont(s));
  Text(surface, s, 720, -10300, "D");
  surface.SetFont(BodyFont(s));
  Text(surface, s, 900, -10300,
       "Force Orientation is the angle between the orientation of the axial component of the applied force and the "
       "orientation");
  Text(surface, s, 720, -10600, " of the long axis of the device, as determined from the target data.");
  static const char* const kKinds[3] = {"CoP x (mm) = ", "CoP y (mm) = ", "CoP z (mm) = "};
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (size_t k = 0; k < 3; ++k) {
    const CRow* mean = find("QV_TipDiff_MEAN");
    const CRow* sd = find("QV_TipDiff_SD");
    const CRow* mn = find("QV_TipDiff_MIN");
    const CRow* mx = find("QV_TipDiff_MAX");
    // The statistics hold the three axes as components 0 to 2 of one signal, but the forces at the
    // extremes are one signal per axis, named by a suffix: for k = 1 this is QV_ForceAtMinDiffY,
    // read at index 0.
    const CRow* fMin = find((std::string("QV_ForceAtMinDiff") + kAxes[k]).c_str());
    const CRow* fMax = find((std::string("QV_ForceAtMaxDiff") + kAxes[k]).c_str());
    // The rows sit 500 units apart, at -11500, -12000 and -12500.
    const int32_t y = -11500 - 500 * static_cast<int32_t>(k);
    // Metres to millimetres, so 0.0023 becomes 2.3. The missing marker is passed on unscaled,
    // because the row recognises it by exact equality.
    const auto scaled = [&](const CRow* row) {
      const double v = ValueAt(row, k);
      return v == kQuorvinMissing ? v : 1000.0 * v;
    };
    if (mean != nullptr && sd != nullptr && mn != nullptr && mx != nullptr && fMin != nullptr && fMax != nullptr) {
      DrawQuorvinStatisticRow(surface, "D", kKinds[k], y, s, scaled(mn), scaled(mx), scaled(mean), scaled(sd),
                              ValueAt(fMin, 0), ValueAt(fMax, 0));
    } else {
      DrawQuorvinStatisticRow(surface, "D", kKinds[k], y, s, kQuorvinMissing, kQuorvinMissing, 0, 0, 0, 0);
    }
  }
  surface.SetFont(SymbolFont(s));
  Text(surface, s, 720, -13300, "D");
  surface.SetFont(BodyFont(s));
  Text(surface, s, 900, -13300,
       "CoP x,y,z are the components of the displacement vector between the Center of Pressure location measured by "
       "the force platform");
  CSegment_Quorvin* rod = context.model != nullptr ? context.model->RodSegment() : nullptr;
  // The plate thickness comes from the rod, so this line is printed only when the model has one.
  // It is held in metres and shown in millimetres.
  if (rod != nullptr) {
    Text(surface, s, 720, -13600,
         FormatStdString("and the endpoint of the calibration testing device (adjusted for a vertical height of "
                         "%.1f mm above the force platform.)",
                         1000.0 * rod->plateThickness));
  }
  DrawQuorvinFooter(surface, s);
  StockBlackPen(surface);
}

// Shared by all three pages. It selects its own font, so it does not matter which one the caller
// left behind.
void DrawQuorvinFooter(ReportSurface& surface, float s) {
  surface.SetFont(BodyFont(s));
  Text(surface, s, 720, -14700, kFooterText);
}

void DrawQuorvinGraphPageHeader(ReportSurface& surface, float s) {
  surface.SetFont(BodyFont(s));
  surface.SetPen(GreyPen(s));
  surface.Rectangle(CRect{S(150, s), S(-100, s), S(11250, s), S(-500, s)});
  surface.SetFont(HeadingFont(s));
  Text(surface, s, 500, -150, kGraphPageTitle);
  StockBlackPen(surface);
}

void DrawQuorvinPage1(ReportSurface& surface, int32_t zoomPercent, const QuorvinReportContext& context) {
  const float s = static_cast<float>(zoomPercent) / 100.0f;
  kw::reports::SurfaceStateGuard guard(surface);
  // The positions used by the drawing steps mean the top left corner of a text, so the alignment
  // has to be set before they run.
  surface.SetTextAlign(kw::reports::kTaLeft | kw::reports::kTaTop);
  DrawQuorvinSummaryHeader(surface, s, context);
  DrawQuorvinSketch(surface, s);
  DrawQuorvinStatistics(surface, s, context);
}

void DrawQuorvinGraphPage(ReportSurface& surface, int32_t zoomPercent) {
  const float s = static_cast<float>(zoomPercent) / 100.0f;
  kw::reports::SurfaceStateGuard guard(surface);
  surface.SetTextAlign(kw::reports::kTaLeft | kw::reports::kTaTop);
  DrawQuorvinGraphPageHeader(surface, s);
  DrawQuorvinFooter(surface, s);
}

// ------------------------------ Items ------------------------------

KW_IMPLEMENT_SERIAL(CQuorvinPage1ReportItem, CInteractiveGraphViewItem, 1)
KW_IMPLEMENT_SERIAL(CQuorvinPage2ReportItem, CInteractiveGraphViewItem, 1)
KW_IMPLEMENT_SERIAL(CQuorvinPage3ReportItem, CInteractiveGraphViewItem, 1)
KW_IMPLEMENT_SERIAL(CQuorvinGraph2D, Graph2D, 1)

CQuorvinPageReportItem::CQuorvinPageReportItem() { kind = kQuorvinReportMode; }

void CQuorvinPage1ReportItem::Draw(ReportSurface& surface, bool, int32_t zoomPercent) {
  // The context is taken at draw time, so page 1 shows the file that is active now, even if the
  // report was built for another trial.
  DrawQuorvinPage1(surface, zoomPercent, CurrentQuorvinReportContext());
}
void CQuorvinPage2ReportItem::Draw(ReportSurface& surface, bool, int32_t zoomPercent) {
  DrawQuorvinGraphPage(surface, zoomPercent);
}
void CQuorvinPage3ReportItem::Draw(ReportSurface& surface, bool, int32_t zoomPercent) {
  DrawQuorvinGraphPage(surface, zoomPercent);
}

// Sets only the tag by which RebuildQuorvinReport recognises report items; the grid and range
// settings come from the other constructor.
CQuorvinGraph2D::CQuorvinGraph2D() { kind = kQuorvinReportMode; }

CQuorvinGraph2D::CQuorvinGraph2D(const std::string& file, const std::string& xName, const std::string& yName,
                                 SignalType yType, int32_t yProcessed, const std::string& yFolder,
                                 int32_t yComponent, int32_t lastFrame)
    : Graph2D(file, xName, SignalTypes::FRAME_NUMBERS, 0, "", 0, file, yName, yType, yProcessed, yFolder, yComponent,
              1, lastFrame, 90.0) {
  kind = kQuorvinReportMode;
  plotPercent = 100.0;
  showGrid = true;
  xGridLines = 10;
  yGridLines = 5;
  xTics = 21;
  yTics = 11;
  rangeHighlighted = true;
}

void CQuorvinGraph2D::SetSelectedRange(float a, float b) {
  // The ends are clamped first and ordered second, so a range dragged from right to left works
  // too: (40, 10) becomes 10 to 40, and (-5, 30) becomes 0 to 30.
  a = std::max(a, 0.0f);
  b = std::max(b, 0.0f);
  if (a > b) std::swap(a, b);
  ZIdCapDataFile* trial = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  CDataTable* table = TableOf(trial);
  if (table == nullptr) return;
  // The window goes to the active trial's signals, not only to this graph. The other graphs pick
  // it up from there when they are next drawn.
  SetWindowValue(*table, trial->GetFileName(), "QV_FirstTimeAboveForceThreshold", a);
  SetWindowValue(*table, trial->GetFileName(), "QV_LastTimeAboveForceThreshold", b);
  rangeHighlighted = true;
  rangeStart = a;
  rangeEnd = b;
}

void CQuorvinGraph2D::ClearSelectedRange() {
  ZIdCapDataFile* trial = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  CDataTable* table = TableOf(trial);
  if (table == nullptr) return;
  // The rows are set to 0 rather than removed, so code that reads the window still finds them and
  // gets 0 to 0.
  SetWindowValue(*table, trial->GetFileName(), "QV_FirstTimeAboveForceThreshold", 0.0f);
  SetWindowValue(*table, trial->GetFileName(), "QV_LastTimeAboveForceThreshold", 0.0f);
  rangeHighlighted = false;
  rangeStart = rangeEnd = 1.0f;
}

void CQuorvinGraph2D::DrawItem(ReportSurface& surface, bool layoutEditing, int32_t zoomPercent,
                               int32_t currentFrame) {
  ZIdCapDataFile* trial = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  CDataTable* table = TableOf(trial);
  if (table == nullptr) return;
  const CRow* first = Metric(*table, trial->GetFileName(), "QV_FirstTimeAboveForceThreshold");
  const CRow* last = Metric(*table, trial->GetFileName(), "QV_LastTimeAboveForceThreshold");
  // The window is read back from the table before each draw, which keeps all graphs of the report
  // on the same range after one of them has changed it. It is highlighted only if both ends are
  // stored.
  rangeHighlighted = first != nullptr && last != nullptr;
  if (first != nullptr) rangeStart = static_cast<float>(ValueAt(first, 0));
  if (last != nullptr) rangeEnd = static_cast<float>(ValueAt(last, 0));
  Graph2D::DrawItem(surface, layoutEditing, zoomPercent, currentFrame);
}

// ------------------------------ Building ------------------------------

void BuildQuorvinSignalsPage(ZIdCapDataFile& trial) {
  CDataTable* table = TableOf(&trial);
  if (table == nullptr) return;
  const std::string& file = trial.GetFileName();
  // The force and orientation signals carry the tested platform's name as a suffix, for example
  // Force_Mag_FP1, so the name must be known before they can be looked up.
  const std::string label = QuorvinTestedForceName(*table, file);
  const CRow* force = Result(*table, file, "Force_Mag_" + label, SignalTypes::DERIVED);
  const CRow* tip = Result(*table, file, "QV_TipDiff", SignalTypes::DERIVED);
  const CRow* orientation = Result(*table, file, "QV_Orientation_" + label, SignalTypes::DERIVED);
  const CRow* error = Result(*table, file, "QV_Orient_Error_" + label, SignalTypes::DERIVED);
  // Each graph has a fixed row on page 2: the force 0, the tip differences 1 to 3, the orientation
  // 4 and its error 5. A missing signal leaves its row empty and does not move the others.
  if (force != nullptr) AddQuorvinGraph(trial, *force, 0, 2, 0, "Ground Reaction Force Magnitude (N)");
  if (tip != nullptr) {
    static const char* const kTitles[3] = {"CoP Error (Center of Pressure - Tip Location) X (mm)",
                                           "CoP Error (Center of Pressure - Tip Location) Y (mm)",
                                           "CoP Error (Center of Pressure - Tip Location) Z (mm)"};
    for (int32_t k = 0; k < 3; ++k) AddQuorvinGraph(trial, *tip, k, 2, k + 1, kTitles[k]);
  }
  if (orientation != nullptr)
    AddQuorvinGraph(trial, *orientation, 0, 2, 4, "Quorvin Rod Orientation wrt Vertical (degrees)");
  if (error != nullptr) AddQuorvinGraph(trial, *error, 0, 2, 5, "Quorvin Rod Orientation Error (degrees)");
}

void BuildQuorvinResidualsPage(ZIdCapDataFile& trial, LinkModel_Quorvin* activeModel) {
  CDataTable* table = TableOf(&trial);
  if (table == nullptr) return;
  const std::string& file = trial.GetFileName();
  if (const CRow* residual = table->FindSignal(file, "SegResidual", SignalTypes::KINETIC_KINEMATIC, true, "CAL"))
    AddQuorvinGraph(trial, *residual, 0, 3, 0, "Quorvin Segment Residual");
  CSegment_Quorvin* rod = activeModel != nullptr ? activeModel->RodSegment() : nullptr;
  // The marker names come from the rod, so without one the page holds at most the segment
  // residual.
  if (rod == nullptr) return;
  static const std::pair<int, const char*> kRows[5] = {{kLeftTop, "Marker Top Left (%s) Residual"},
                                                       {kRightTop, "Marker Top Right (%s) Residual"},
                                                       {kLeftMiddle, "Marker Middle Left (%s) Residual"},
                                                       {kLeftBottom, "Marker Bottom Left (%s) Residual"},
                                                       {kRightBottom, "Marker Bottom Right (%s) Residual"}};
  for (int32_t i = 0; i < 5; ++i) {
    const std::string& name = rod->markerNames[static_cast<size_t>(kRows[i].first)];
    // An unnamed marker is skipped, but the row still follows from i, so the markers after it keep
    // their places.
    if (name.empty()) continue;
    // The graph plots component 3 of the target signal, the residual that follows its x, y and z.
    // The title in kRows is a format string and must keep exactly one %s for the marker name.
    if (const CRow* target = table->FindSignal(file, name, SignalTypes::TARGET, false, ""))
      AddQuorvinGraph(trial, *target, 3, 3, i + 1, FormatStdString(kRows[i].second, name.c_str()));
  }
}

void RebuildQuorvinReport(ZIdCapDataFile* trial, LinkModel_Quorvin* activeModel) {
  if (g_pObjList == nullptr) return;
  // Goes from the end to the front because a removal shifts the later items down by one; counting
  // upwards would skip the item after each one removed.
  for (int32_t i = g_pObjList->GetSize() - 1; i >= 0; --i) {
    auto* item = dynamic_cast<CInteractiveGraphViewItem*>(g_pObjList->GetAt(i));
    if (item != nullptr && item->kind == kQuorvinReportMode) g_pObjList->RemoveAt(i);
  }
  // A null trial therefore clears the report: the old items are already gone and no new ones are
  // added.
  if (trial == nullptr) return;
  const auto addPage = [](std::unique_ptr<CQuorvinPageReportItem> item, int32_t pageNumber) {
    item->page = pageNumber;
    g_pObjList->Add(std::move(item));
  };
  addPage(std::make_unique<CQuorvinPage1ReportItem>(), 1);
  // Has to run after the evaluation, since graphs are created only for signals that exist at this
  // moment; signals added later need another rebuild.
  BuildQuorvinSignalsPage(*trial);
  addPage(std::make_unique<CQuorvinPage2ReportItem>(), 2);
  BuildQuorvinResidualsPage(*trial, activeModel);
  addPage(std::make_unique<CQuorvinPage3ReportItem>(), 3);
}

void RebuildQuorvinReportInTesterMode(ZIdCapDataFile* trial, LinkModel_Quorvin* trialModel) {
  if (g_ApplicationMode != kQuorvinReportMode) return;
  auto* active = dynamic_cast<LinkModel_Quorvin*>(motionfile::ActiveLinkModel());
  // The active model wins over the one passed in, which serves only when there is no active model
  // or it is of another kind.
  RebuildQuorvinReport(trial, active != nullptr ? active : trialModel);
  // The items were replaced, so the layout has to be worked out again; this is also needed when
  // the rebuild only removed some.
  kw::document::Frame().Recompute2dLayout();
}

}  // namespace kw::calibration
