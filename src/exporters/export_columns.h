// The columns of the signal export: one CExportColumn per selected file, selection, event range
// and component, optionally preceded by mean and standard-deviation columns across files and
// ranges. Each column keeps its raw range samples, the samples at the point rate and the samples
// time-normalised to a fixed number of points until ChooseExportValues picks what is written.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "data/signal_types.h"

class CCommandProperties;
class CProcessingLog;
class CRow;
class ZIdCapDataFile;

namespace kw::exporters {

struct CExportColumn {
  // State 0 and the selection's type, folder and name; precision and normalisation points read
  // from the selection's texts (6 and 101 unless a number above 0 is given); no values.
  void SetFromSelection(const CSignalOutputSpec& selection);

  int32_t state = 0;  // 2 once the XML writer wrote the column
  SignalType type = -1;
  int32_t component = -1;
  int32_t normalizationPoints = 101;
  int32_t precision = 6;
  std::string fileLabel;  // the motion file's name, or "Mean" / "Std Dev"
  std::string folder;     // the selection's folder text as held
  std::string name;
  std::vector<float> values;  // -999999 marks a missing sample in every list
  std::vector<float> normalizedValues;
  std::vector<float> pointRateValues;
};

// The command's switches the columns depend on.
struct ExportColumnOptions {
  bool meanAndStdDev = false;  // EXPORT_MEAN_AND_STD_DEV
  bool normalize = false;      // NORMALIZE_DATA
  bool usePointRate = false;   // USE_POINT_RATE
  bool exportEmpty = false;    // EXPORT_EMPTY_SIGNALS
};

// The signal a selection names in one file: a row of the signal table, or, for a segment pose
// (ORIGIN, ROTATION or QUATERNION of the segment the folder names) that the table lacks, a row
// built for this export alone and released with this object.
struct ExportSignal {
  const CRow* row = nullptr;
  std::unique_ptr<CRow> temporary;
  explicit operator bool() const { return row != nullptr; }
};
ExportSignal FindExportSignal(const std::string& fileName, const CSignalOutputSpec& selection);

// The event labels an event sequence names (BOF, EOF and empty entries aside) that none of the
// files has, each once, in the sequence's order: a range the sequence bounds exists in no file.
std::vector<std::string> EventsNoFileHas(const std::vector<std::string>& sequence, const std::vector<std::string>& files);

// True when some column holds a value to write (a sample, a normalised or a point-rate value).
bool AnyColumnHasValues(const std::vector<CExportColumn>& columns);

// Ranges of 1-based frames (both ends included): one per instance of the selection's event
// sequence in the file, or the whole signal without a sequence or a file. False when the signal
// has no frames.
bool ComputeExportRanges(std::vector<int32_t>& starts, std::vector<int32_t>& ends, ZIdCapDataFile* file,
                         const CRow& row, const CSignalOutputSpec& selection);

// Replaces columns with those of one file and selection (nothing for a null row).
void BuildExportColumns(const CSignalOutputSpec& selection, const std::string& fileName,
                        const ExportColumnOptions& options, const CRow* row, std::vector<CExportColumn>& columns);
// Appends the columns of every selected file, selection by selection.
void BuildAllExportColumns(std::vector<CExportColumn>& columns, const std::vector<CSignalOutputSpec>& selections,
                           const ExportColumnOptions& options);
// Appends, per selection (not METRIC, EVENT_LABEL or P2D), its mean columns, one per component,
// then its standard-deviation columns, over the normalised ranges of every selected file.
void BuildMeanAndStdDevColumns(std::vector<CExportColumn>& columns, const std::vector<CSignalOutputSpec>& selections,
                               const ExportColumnOptions& options);
// The mean and standard deviation, sample by sample, of the columns' normalised values; both are
// copies of the first column labelled "Mean" and "Std Dev" (empty when the lists differ).
void ComputeMeanAndStdDevColumns(const std::vector<CExportColumn>& columns, CExportColumn& mean,
                                 CExportColumn& standardDeviation);

// w, x, y, z of a row-major rotation matrix.
std::array<float, 4> RotationMatrixToQuaternion(const float r[9]);

// Per column the values written: raw for events and metrics, normalised for summaries and with
// NORMALIZE_DATA, at the point rate with USE_POINT_RATE; columns left without values are dropped
// unless EXPORT_EMPTY_SIGNALS.
void ChooseExportValues(std::vector<CExportColumn>& columns, const ExportColumnOptions& options);

}  // namespace kw::exporters
