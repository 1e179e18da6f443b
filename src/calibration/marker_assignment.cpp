/*
 * Moves the rod's marker names, the tested platform, the minimum force and the test date between a
 * tester trial and plain page data. Filling and applying both begin with QuorvinPageRod and
 * TableOf, so a trial without a tester rod or a data table is turned away before the page or the
 * trial changes. Applying writes to the data table and the rod, then recomputes the device and
 * redraws the views, in that order, so that the views show results of the new assignment. The test
 * date takes a separate path: it goes into the C3D parameters and the file is saved, with no
 * recomputation.
 */
#include "calibration/marker_assignment.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "calibration/rod_definition.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "models/core/model_results.h"
#include "workspace/c3d_export.h"
#include "workspace/document/mode_frame.h"
#include "workspace/open_close.h"

namespace kw::calibration {

// Indexed by QuorvinMarkerList, as is kListRoles below. Reordering the enum means reordering both
// arrays, or names would be assigned to the wrong role and the duplicate message would name the
// wrong lists.
const char* const kQuorvinMarkerListNames[kQuorvinMarkerListCount] = {"TopRight", "TopLeft", "MiddleLeft",
                                                                       "BottomRight", "BottomLeft"};

namespace {

// The rod role each list assigns.
constexpr int kListRoles[kQuorvinMarkerListCount] = {kRightTop, kLeftTop, kLeftMiddle, kRightBottom, kLeftBottom};

std::string TrimRight(std::string text) { return TrimRightWhitespace(text); }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  // Besides ruling out a match, this keeps text[i] in range in the loop, which runs over the
  // prefix's length.
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // The casts matter for accented characters: tolower is undefined for a negative char.
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

// A trial's own table wins over the global one. Both can be null, so callers test the result.
CDataTable* TableOf(ZIdCapDataFile& trial) { return trial.m_pDataTable != nullptr ? trial.m_pDataTable : g_pDataTable; }

void ReportDateError(const std::string& text) {
  CProcessingLog log;
  log.AddEntry("Error! " + text, LOG_ERROR);
  kw::models::ModelResults().Append(log);
  ShowMessageBox("Error! " + text, kw::platform::WindowHandle{}, 0, kw::platform::MB_OK);
}

}  // namespace

void ShowTesterResults() {
  kw::workspace::RefreshSignalWindows();
  kw::document::Frame().UpdateAllViews();
}

CSegment_Quorvin* QuorvinPageRod(ZIdCapDataFile* trial) {
  if (trial == nullptr || !IsQuorvinTrial(*trial)) return nullptr;
  LinkModel_Quorvin* model = FindQuorvinDevice(*trial);
  return model != nullptr ? model->RodSegment() : nullptr;
}

bool FillQuorvinMarkerPage(ZIdCapDataFile* trial, QuorvinMarkerPage& page) {
  CSegment_Quorvin* rod = QuorvinPageRod(trial);
  CDataTable* table = trial != nullptr ? TableOf(*trial) : nullptr;
  if (rod == nullptr || table == nullptr) return false;
  // The page is reset only after the checks, so a false return leaves the caller's page as it was.
  page = QuorvinMarkerPage();
  // Point labels are numbered from 1 and entry 0 is not a point: with 6 entries, i runs from 1 to
  // 5.
  const int32_t points = static_cast<int32_t>(trial->m_PointLabels.size()) - 1;
  for (int32_t i = 1; i <= points; ++i) page.markerNames.push_back(TrimRight(trial->GetTargetName(i)));
  // Lists and roles are ordered differently. List 0 (TopRight) maps to kRightTop, which is 1, so
  // assigned[0] comes from markerNames[1].
  for (int k = 0; k < kQuorvinMarkerListCount; ++k) page.assigned[k] = rod->markerNames[static_cast<size_t>(kListRoles[k])];
  // With "Auto Detect" at position 0, platform n sits at position n, which is also the number
  // ApplyQuorvinMarkerPage stores in QV_FPTested.
  page.platformNames.push_back("Auto Detect");
  for (int32_t n = 1; n <= trial->m_ForceItems.used; ++n) page.platformNames.push_back(FormatStdString("FP%d", n));
  const std::string tested = QuorvinTestedForceName(*table, trial->GetFileName());
  for (size_t i = 0; i < page.platformNames.size(); ++i) {
    // The entry must begin with the tested label, and the first such entry wins. With twelve
    // platforms and the label "FP1", both "FP1" and "FP10" qualify, and the break keeps position
    // 1.
    if (StartsWithNoCase(page.platformNames[i], tested)) {
      page.testedPosition = static_cast<int32_t>(i);
      break;
    }
  }
  page.minimumForce = FormatStdString("%.2f", QuorvinMinimumForce());
  // A trial of another file type fails the cast and keeps the date 0, 0, 0.
  if (auto* c3d = dynamic_cast<C3DFile*>(trial)) {
    int y = 0, m = 0, d = 0;
    c3d->GetCollectionDate(y, m, d);
    page.year = y;
    page.month = m;
    page.day = d;
  }
  return true;
}

bool ApplyQuorvinMarkerPage(ZIdCapDataFile* trial, int32_t testedPosition,
                            const std::array<std::string, kQuorvinMarkerListCount>& chosen,
                            const std::string& minimumForce) {
  CSegment_Quorvin* rod = QuorvinPageRod(trial);
  CDataTable* table = trial != nullptr ? TableOf(*trial) : nullptr;
  if (rod == nullptr || table == nullptr) return false;
  // The minimum force as the minimum force window takes it, before anything changes.
  if (const std::string refused = QuorvinMinimumForceRefusal(minimumForce); !refused.empty()) {
    ShowMessageBox(refused, kw::platform::WindowHandle{}, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return false;
  }
  const std::string& file = trial->GetFileName();
  CRow* tested = table->FindSignal(file, "QV_FPTested", SignalTypes::METRIC, true, kQuorvinFolder);
  if (tested == nullptr) {
    auto row = std::make_unique<CRow>(file, "QV_FPTested", kQuorvinFolder, SignalTypes::METRIC, 1);
    row->componentsStored = row->componentsUsed = 1;
    // The row is released from the unique_ptr only once the table has taken it; if AddSignal
    // refuses, the row is freed here and tested stays null.
    if (table->AddSignal(row.get())) tested = row.release();
  }
  // No selection (-1) is stored as 0, the position of "Auto Detect". The assignment replaces
  // earlier samples with this single value.
  if (tested != nullptr) tested->samples = {static_cast<float>(testedPosition < 0 ? 0 : testedPosition)};
  std::array<std::string, kQuorvinMarkerListCount> names;
  for (int k = 0; k < kQuorvinMarkerListCount; ++k) names[k] = TrimRight(chosen[k]);
  // Pairs in the order TopRight, TopLeft, BottomRight, BottomLeft, MiddleLeft.
  constexpr int kOrder[kQuorvinMarkerListCount] = {kListTopRight, kListTopLeft, kListBottomRight, kListBottomLeft,
                                                   kListMiddleLeft};
  // Each pair is compared once and the first match ends the search, so kOrder decides what is
  // reported. If TopRight, BottomLeft and MiddleLeft share a name, the message names TopRight and
  // BottomLeft.
  for (int a = 0; a < kQuorvinMarkerListCount; ++a) {
    for (int b = a + 1; b < kQuorvinMarkerListCount; ++b) {
      if (CompareNoCase(names[kOrder[a]], names[kOrder[b]]) == 0) {
        ShowQuorvinErrorMessage(kw::platform::WindowHandle{}, kQuorvinMarkerListNames[kOrder[a]],
                                kQuorvinMarkerListNames[kOrder[b]]);
        return false;
      }
    }
  }
  // Reached only when no pair matched, so the rod gets the five names together or none of them.
  for (int k = 0; k < kQuorvinMarkerListCount; ++k) rod->markerNames[static_cast<size_t>(kListRoles[k])] = names[k];
  SetQuorvinMinimumForceText(minimumForce);
  RecalcQuorvinDevice(trial);
  ShowTesterResults();
  return true;
}

bool UpdateQuorvinTestDate(ZIdCapDataFile* trial, const std::string& year, const std::string& month,
                           const std::string& day) {
  if (year.empty() || month.empty() || day.empty()) return true;
  auto* c3d = dynamic_cast<C3DFile*>(trial);
  if (c3d == nullptr) return true;
  // Each field is read whole by the number rule ("2e3" is 2000); one that is no whole number
  // ("2012abc", "5,5", "1.5") names no date.
  const int32_t y = kw::core::TypedWholeNumber(year).value_or(-1), m = kw::core::TypedWholeNumber(month).value_or(0),
                d = kw::core::TypedWholeNumber(day).value_or(0);
  // A field that could not be read became -1 (year) or 0 (month, day), which falls outside its
  // range here. The year's fallback differs because a typed year 0 is accepted.
  if (y < 0 || y > 65535 || m < 1 || m > 12 || d < 1 || d > 31) {
    ReportDateError(FormatStdString("The test date %s - %s - %s is not a valid date.", year.c_str(), month.c_str(),
                                    day.c_str()));
    return false;
  }
  // The date is written whole, or the trial is left as it was and not saved.
  std::string unwritten;
  // The range check above guarantees that the uint16_t cast keeps the year unchanged. On failure,
  // unwritten carries the reason into the message.
  if (!c3d->EditTogether(
          [&] {
            c3d->SetCollectionDate(static_cast<int>(static_cast<uint16_t>(y)), static_cast<int>(m), static_cast<int>(d));
          },
          unwritten)) {
    ReportDateError("The test date could not be written in " + c3d->GetFileName() + ": " + unwritten + ".");
    return false;
  }
  c3d->UpdateParameterGroups();
  if (!c3d->SaveC3D(c3d->GetFileName())) {
    ReportDateError("The test date could not be saved in " + c3d->GetFileName() + ".");
    return false;
  }
  // Warnings do not alter the outcome: a save that succeeded with warnings still returns true.
  ReportC3DSaveWarnings(*c3d, nullptr);
  return true;
}

}  // namespace kw::calibration
