// One signal of the workspace (CRow): identity, frame-major float samples, rates, deferred-load
// fields, the link-model signal definition and the processing history (CProcessingStep).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "data/link_model_signal_definition.h"
#include "data/signal_types.h"

class CArchive;
class CRawStream;
class CDataTable;
class CProcessingLog;
class IMotionFileInfo;

// One entry of a row's processing history: the command that ran and the settings that the row
// operations read from the last entry.
struct CProcessingStep {
  std::string name = "Process";
  int32_t maximumGap = 10;          // MAXIMUM_GAP
  int32_t numFitPoints = 3;         // NUM_FIT
  int32_t polynomialOrder = 3;      // POLYNOMIAL_ORDER
  float cutoffFrequency = 6.0f;     // FREQUENCY_CUTOFF (Hz)
  int32_t reflectedPoints = 6;      // NUM_REFLECTED
  int32_t bidirectionalPasses = 1;  // NUM_BIDIRECTIONAL_PASSES
  int32_t totalBufferSize = 6;      // TOTAL_BUFFER_SIZE
  float samplingRate = 0.0f;        // Hz at which the row was processed
  int32_t startFrame = 0;           // START_FRAME
  int32_t endFrame = 0;             // END_FRAME
  std::string scriptText;           // the command's pipeline-script text
  // The passes the entry stands for: a live row's command is entered once and counts each
  // frame's pass here (the workspace file does not store it; a step read back counts 1).
  int64_t runs = 1;

  bool operator==(const CProcessingStep&) const = default;
};

// Whether two steps did the same processing: every field but the count of runs.
bool SameProcessing(const CProcessingStep& a, const CProcessingStep& b);

// The lines that the processing-history page shows: each step's script text followed by "\n".
std::string ProcessingHistoryText(const std::vector<CProcessingStep>& history);

// Created by class name ("CRow", schema 1). Its own serialisation stores the file version header
// operation and the samples; the rest of a row is written by the signal table.
class CRow : public KWObject, public KWSerializeObject {
  KW_DECLARE_DYNCREATE(CRow);

 public:
  CRow() = default;
  // processed: non-zero means true. A name starting with "GLOBAL::" (any case) makes a GLOBAL row.
  CRow(const std::string& fileName, const std::string& signalName, const std::string& folder, SignalType type,
       int32_t processed);
  ~CRow() override = default;
  CRow(const CRow&) = default;
  CRow& operator=(const CRow&) = default;

  // The samples: an int32 count, then the floats. Reading a count of 0 leaves the samples as
  // they are; a count beyond the bytes left fails (end of file) before anything is allocated.
  void Serialize(CArchive& ar) override;
  bool SerializeRaw(CRawStream& stream) override;

  // --- Samples and summaries ---
  // Frame is 1-based; −999999 outside the samples.
  float GetValue(int32_t frame, int32_t component) const {
    const int64_t index = (static_cast<int64_t>(frame) - 1) * componentsStored + component;
    if (index < 0 || index >= static_cast<int64_t>(samples.size())) return kw::data::kMissing;
    return samples[static_cast<size_t>(index)];
  }
  // Ignored for frame < 1 or a negative element index; grows the samples with 0.0.
  void SetValue(int32_t frame, int32_t component, float value) {
    if (frame <= 0) return;
    const int64_t index = (static_cast<int64_t>(frame) - 1) * componentsStored + component;
    if (index < 0) return;
    const size_t position = static_cast<size_t>(index);
    if (position >= samples.size()) samples.resize(position + 1, 0.0f);
    samples[position] = value;
  }
  int32_t GetFrameCount() const;
  float GetComponentMinimum(int32_t component) const;  // 1e8 when no frame qualifies
  float GetComponentMaximum(int32_t component) const;  // −999999 when no frame qualifies
  float GetResultantAtFrame(int32_t frame) const;
  float GetResultantMinimum() const;
  float GetResultantMaximum() const;
  // Copies counts, rates, model definition, history and samples; identity, file version and
  // the deferred and workspace fields stay.
  void CopyAttributes(const CRow& source);
  bool HasValidTargetData() const;
  bool IsComponentZeroAllMissing() const;
  // Component c of frames 1 to the frame count (−999999 outside the samples).
  std::vector<float> CopyComponentToArray(int32_t component) const;
  // Writes values[i] into frame i + 1 of the component, growing like SetValue.
  void SetComponentSeries(const float* values, int32_t component, int32_t count);
  std::string GetComponentName(int32_t component) const;
  // Deletes this row's identity from the table (the row is destroyed when the table holds it).
  void DeleteFromTable(CDataTable& table);

  // --- Arithmetic ---
  void AddConstantToComponent(float constant, int32_t component);
  void ScaleComponent(float factor, int32_t component);
  int32_t AddNoiseToComponent(float amplitude, int32_t component);
  void SubtractSignal(const CRow& other);
  bool CanCombineWith(const CRow& other) const;
  static void GetCombinedShape(CRow& result, const CRow& second, CRow& first, int32_t& frames,
                               bool& firstByComponent, bool& secondByComponent, bool& firstByFrame,
                               bool& secondByFrame);

  // --- Rates, times and frames (the owning file is looked up in the workspace file list) ---
  bool IsPointRateSignal() const;
  bool IsLengthConsistent() const;
  bool IsEmgRateSignal() const;
  bool IsRotationRateSignal() const;
  bool IsPressureRateSignal() const;
  float GetFilePointRate() const;
  float GetFileAnalogRate() const;
  uint16_t GetFileAnalogRatio() const;
  int32_t TimeToFrame(float time) const;
  int32_t TimeToBracketingFrames(float time, int32_t& lowerFrame, int32_t& upperFrame, float& fraction) const;
  float FrameToTime(int32_t frame) const;
  int32_t TimeToPointFrame(float time) const;
  // The open motion file of this row, or null.
  IMotionFileInfo* FindOwningFile() const;

  // --- Deferred data ---
  // Reads the deferred signal data record from the workspace file (once); false when the file
  // cannot be opened, is not an archive-flavour workspace, or the record cannot be read, in which
  // case the row is unchanged and stays not loaded. The table's file version is kept. Nothing is
  // read from a library workspace the workspace refuses (no longer the file its index described),
  // and a record that could not be read is not tried again (what its reading said is said once).
  bool LoadDeferredData(CDataTable& table);

  // --- Filtering (row_filter.cpp) ---
  int ButterworthFilter(const double* coefficients, const CRow& source, int32_t kind, int32_t mode,
                        CProcessingLog& log);
  int FftFilter(const CRow& source, int32_t mode, CProcessingLog& log);
  void RemoveSlope(CProcessingLog& log, const CRow& source, const float* p1, const float* p2,
                   int32_t horizontal, int32_t vertical);
  void MovingAverage(const CRow& source, int32_t window);
  void MovingRms(const CRow& source, int32_t window);
  void MovingMedian(const CRow& source, int32_t window);

  // --- Gaps, replacement and resampling (row_gaps.cpp) ---
  bool InterpolateGaps(const CRow& source, CProcessingLog& log);
  bool FindNextGap(int32_t firstFrame, int32_t fitPoints, int32_t lastFrame, int32_t& gapFirst,
                   int32_t& gapLast) const;
  bool ReplaceByPolynomialFit(int32_t firstFrame, int32_t lastFrame, CProcessingLog& log);
  bool ReplaceFrames(CRow& result, CProcessingLog& log) const;
  bool SetDataToNewValues(CRow& result, bool pointFrames, const std::vector<float>& values,
                          const std::vector<float>& high, const std::vector<float>& low,
                          const std::vector<int32_t>& components, CProcessingLog& log) const;
  static bool ReplaceByThresholds(const std::vector<float>& values, CRow& row, int32_t firstFrame,
                                  int32_t lastFrame, const std::vector<float>& high,
                                  const std::vector<float>& low, const std::vector<int32_t>& components,
                                  CProcessingLog& log);
  static bool CheckRangeForGaps(CProcessingLog& log, const CRow& row, int32_t component, float& startTime,
                                float& endTime);
  bool ResampleFrom(const CRow& source, int32_t frames, int32_t firstFrame, int32_t lastFrame);

  // --- Derivatives and rectification (row_derivatives.cpp) ---
  bool FirstDerivative(const CRow& source);
  bool SecondDerivative(const CRow& source);
  bool Rectify(const CRow& source);

  // --- Identity (the table keeps rows sorted by processed, name, folder) ---
  bool processed = false;
  std::string fileName;    // full path of the owning motion file, or "GLOBAL"
  std::string signalName;  // trimmed, case kept
  std::string folder;      // empty for ORIGINAL and PROCESSED, else the user folder
  SignalType type = 0;
  // (The file version of the format the row was read with is KWSerializeObject::m_FileVersion.)

  // --- Data ---
  std::vector<float> samples;  // frame-major
  int32_t componentsStored = 0;
  int32_t componentsUsed = 0;
  float rate = 0.0f;       // Hz; 0 means the owning file's point rate
  float pointRate = 0.0f;  // the file's point rate when the row was made
  float reservedRate = 0.0f;

  // --- Deferred load ---
  bool deferred = false;
  bool deferredLoaded = false;
  bool deferredRefused = false;  // its record could not be read: not tried again
  int32_t savedOffset = 0;
  int32_t deferredOffset = 0;
  std::string workspacePath;

  LinkModelSignalDefinition modelSignalDefinition;
  std::vector<CProcessingStep> history;
};

namespace kw::data {
// Seeds the generator of CRow::AddNoiseToComponent (integers 0 … 32767).
void SeedRowNoise(uint32_t seed);
}  // namespace kw::data
