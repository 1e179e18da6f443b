// The gait temporal-distance table of a report page: speed, stride, cycle time, the chosen
// left/right parameter rows (as a table or with bars) and the double-support and flight times,
// recomputed from the gait events of the chosen motion files at every drawing. The computation
// itself belongs to the event commands, which install it with SetTemporalDistanceComputation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/signal_statistics.h"
#include "reports/report_item.h"

class RecordIo;
class ZIdCapDataFile;

namespace kw::reports::items {

// The gait results the table shows.
struct TemporalDistanceResults {
  SignalStatistics rightStepLength, leftStepLength, strideLength, strideWidth, cycleTime;
  SignalStatistics rightCycleTime, leftCycleTime, rightStepTime, leftStepTime;
  SignalStatistics rightStanceTime, leftStanceTime, rightSwingTime, leftSwingTime;
  SignalStatistics rightTerminalDoubleSupport, rightInitialDoubleSupport, flightTime;
  SignalStatistics leftStepsPerMinute, rightStepsPerMinute, leftStridesPerMinute, rightStridesPerMinute;
  float speed = 0.0f;
  float speedInStatures = 0.0f;
  float computedCycleTime = 0.0f;
};

// What the computation is asked: the files, the four event labels, the checks and the treadmill.
struct TemporalDistanceRequest {
  std::vector<ZIdCapDataFile*> files;
  std::string rightHeelStrike, leftHeelStrike, rightToeOff, leftToeOff;
  bool strictSequence = true;
  std::string treadmillSpeed;
  std::string treadmillDirection;
};

// Pools the results of every file of the request; the default computes nothing (no data).
using TemporalDistanceComputation =
    std::function<void(const TemporalDistanceRequest& request, TemporalDistanceResults& results)>;
// Installs the computation (an empty one restores the default); returns the previous one.
TemporalDistanceComputation SetTemporalDistanceComputation(TemporalDistanceComputation computation);

}  // namespace kw::reports::items

class CTemporalDistanceReportItem : public CReportItem, public CInteractiveGraphViewItem {
  KW_DECLARE_DYNCREATE(CTemporalDistanceReportItem);

 public:
  static constexpr int32_t kParameterRows = 9;
  // The treadmill direction follows the other records. Readers of files written before it look
  // for it only where it stands, so the record after the item is never taken for it; readers that
  // do not know it pass over it with the next record they look for.
  static constexpr int32_t kTreadmillDirectionTag = 20130530;
  CTemporalDistanceReportItem();

  // --- CReportItem ---
  void RefreshData() override {}
  bool SerializeRaw(CRawStream& stream) override;
  void Serialize(CArchive& ar) override;
  void SerializeTemplateRaw(CRawStream& stream) override;
  void SerializeTemplate(CArchive& ar) override;
  void SerializeRecords(RecordIo& io, bool reportTemplate);

  // --- Page item ---
  void AppendListRows(std::vector<ListRow>& rows) override;
  void CloneToPage(std::unique_ptr<CInteractiveGraphViewItem>& out, int32_t targetPage) override;
  void GetFileTags(std::vector<std::string>& tags) override;
  void GetEventNames(std::vector<std::string>& names) override;
  void ReplaceEventName(const std::string& oldName, const std::string& newName) override;
  void ReplaceFileTag(const std::string& oldTag, const std::string& newTag) override;
  void Draw(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoomPercent) override;

  // The results of the chosen files, computed afresh.
  void ComputeResults();
  // The number of rows the flags choose.
  int32_t CountSelectedRows() const;

  std::string title;
  std::string fileSelection;
  std::string rightHeelStrikeLabel, leftHeelStrikeLabel, rightToeOffLabel, leftToeOffLabel;
  int32_t timePrecision = 3;
  int32_t distancePrecision = 3;
  bool optionFlag = true;
  bool strictSequence = true;
  bool tableFormat = false;
  std::string treadmillSpeedText;
  std::string treadmillDirectionText;
  float storedSpeed = 0.0f;
  std::array<std::string, 6> storedTexts;
  std::array<float, 3> storedVector{0.0f, 0.0f, 0.0f};
  std::string plusMinusText;
  std::vector<std::string> parameterLabels;
  std::vector<bool> parameterFlags;
  int32_t selectedParameterCount = 4;
  kw::reports::items::TemporalDistanceResults results;
};
