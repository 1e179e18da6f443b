// The calibration tester's three-page report of mode 8: the page items (summary with the rod
// sketch, the signal graphs' and residual graphs' page frames), the tester graph that shows and
// edits the trial's force window, and the rebuild that replaces the report's items for a trial.
// Pages read the active trial and the active tester model at every draw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "reports/graphs/graph2d.h"
#include "reports/report_item.h"
#include "reports/report_surface.h"

class CDataTable;
class CRow;
class LinkModel_Quorvin;
class ZIdCapDataFile;

namespace kw::calibration {

inline constexpr int32_t kQuorvinReportMode = 8;
inline constexpr float kQuorvinMissing = -999999.0f;

// What a page draw reads: the active trial and tester model, the organisation and today's date.
struct QuorvinReportContext {
  ZIdCapDataFile* trial = nullptr;
  LinkModel_Quorvin* model = nullptr;
  std::string organisation;
  int32_t year = 0, month = 0, day = 0;
};
// From the workspace's active file and link model, the organisation provider and the local date.
QuorvinReportContext CurrentQuorvinReportContext();
// The application's organisation name (empty until the program installs a provider).
void SetQuorvinOrganisationProvider(std::function<std::string()> provider);

// "January" .. "December"; "" outside 1..12.
std::string QuorvinMonthName(int32_t month);
// Value 0 of the trial's QV_First/LastTimeAboveForceThreshold; 0 when missing or negative.
void QuorvinForceWindow(CDataTable& table, const std::string& file, float& low, float& high);

// --- Page drawing (s is the zoom factor) ---
void DrawQuorvinSummaryHeader(kw::reports::ReportSurface& surface, float s, const QuorvinReportContext& context);
void DrawQuorvinSketch(kw::reports::ReportSurface& surface, float s);
void DrawQuorvinStatistics(kw::reports::ReportSurface& surface, float s, const QuorvinReportContext& context);
void DrawQuorvinStatisticRow(kw::reports::ReportSurface& surface, const std::string& label, const std::string& kind,
                             int32_t y, float s, double minimum, double maximum, double mean, double sd,
                             double forceAtMin, double forceAtMax);
void DrawQuorvinGraphPageHeader(kw::reports::ReportSurface& surface, float s);
void DrawQuorvinFooter(kw::reports::ReportSurface& surface, float s);
void DrawQuorvinPage1(kw::reports::ReportSurface& surface, int32_t zoomPercent, const QuorvinReportContext& context);
void DrawQuorvinGraphPage(kw::reports::ReportSurface& surface, int32_t zoomPercent);

// The page items: fixed drawings at cell (0, 0) of pages 1 to 3, left out of the page grid. They
// keep nothing of their own: the report is rebuilt from the trial's signals. Each page has its
// runtime class; one created by name is the item base's default in the tester's mode.
class CQuorvinPageReportItem : public CInteractiveGraphViewItem {
 public:
  CQuorvinPageReportItem();
  void Serialize(CArchive&) override {}
  bool SerializeRaw(CRawStream&) override { return false; }
  bool CountsInPageGrid() const override { return false; }
};

// Page 1: the test summary.
class CQuorvinPage1ReportItem : public CQuorvinPageReportItem {
  KW_DECLARE_DYNCREATE(CQuorvinPage1ReportItem);

 public:
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
};

// Pages 2 and 3: the frames of the signal and residual graphs.
class CQuorvinPage2ReportItem : public CQuorvinPageReportItem {
  KW_DECLARE_DYNCREATE(CQuorvinPage2ReportItem);

 public:
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
};

class CQuorvinPage3ReportItem : public CQuorvinPageReportItem {
  KW_DECLARE_DYNCREATE(CQuorvinPage3ReportItem);

 public:
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;
};

// A graph of the tester's result signals whose highlighted range is the active trial's force window.
class CQuorvinGraph2D : public Graph2D {
  KW_DECLARE_DYNCREATE(CQuorvinGraph2D);

 public:
  // The default graph in the tester's mode (the runtime class's creation).
  CQuorvinGraph2D();
  CQuorvinGraph2D(const std::string& file, const std::string& xName, const std::string& yName, SignalType yType,
                  int32_t yProcessed, const std::string& yFolder, int32_t yComponent, int32_t lastFrame);
  void Serialize(CArchive&) override {}
  bool SerializeRaw(CRawStream&) override { return false; }
  bool ReservedQuery1(int32_t, int32_t, int32_t) override { return true; }
  // Takes the range from the active trial first; draws nothing without one.
  void DrawItem(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent,
                int32_t currentFrame) override;
  void SetSelectedRange(float a, float b) override;
  void ClearSelectedRange() override;
};

// The graphs of pages 2 and 3 of the trial, appended to the workspace object list.
void BuildQuorvinSignalsPage(ZIdCapDataFile& trial);
void BuildQuorvinResidualsPage(ZIdCapDataFile& trial, LinkModel_Quorvin* activeModel);
// Removes every mode-8 item of the object list; for a trial appends page 1, the graphs of page 2,
// page 2, the graphs of page 3 and page 3. Nothing without an object list.
void RebuildQuorvinReport(ZIdCapDataFile* trial, LinkModel_Quorvin* activeModel);
// The rebuild after an evaluation: only in the tester mode, with the active model when it is a
// tester model (else the trial's own), then the report view repainted.
void RebuildQuorvinReportInTesterMode(ZIdCapDataFile* trial, LinkModel_Quorvin* trialModel);

}  // namespace kw::calibration
