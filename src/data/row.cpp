/*
 * Builds a row's identity and provides the summaries, copies and checks that work on its samples.
 * The samples are one flat array, frame after frame, and componentsStored is the stride by which
 * GetFrameCount and GetValue divide it, while componentsUsed tells how many of those floats carry
 * the signal. The summaries walk frames from 1 to the frame count and leave out missing and NaN
 * values. Changing componentsStored without rearranging the samples would therefore shift every
 * later read.
 */
#include "data/row.h"

#include <cmath>
#include <cstdio>

#include "data/data_table.h"
#include "data/marker_components.h"
#include "data/text_fold.h"

using kw::data::kMissing;

namespace {

// Both the starting value of the minimum searches and their answer when no frame qualifies.
constexpr float kNoMinimum = 1e8f;

bool IsMissingOrNan(float v) {
  return v == kMissing || std::isnan(v);
}

}  // namespace

KW_IMPLEMENT_SERIAL(CRow, CObject, 1)

bool SameProcessing(const CProcessingStep& a, const CProcessingStep& b) {
  // Equalising runs on a copy lets the defaulted comparison cover the remaining fields, including
  // ones added later.
  if (a.runs == b.runs) return a == b;
  CProcessingStep counted = b;
  counted.runs = a.runs;
  return a == counted;
}

std::string ProcessingHistoryText(const std::vector<CProcessingStep>& history) {
  std::string text;
  for (const CProcessingStep& step : history) text += step.scriptText + "\n";
  return text;
}

CRow::CRow(const std::string& fileName_, const std::string& signalName_, const std::string& folder_,
           SignalType type_, int32_t processed_)
    : processed(processed_ != 0), folder(folder_), type(type_) {
  // Trimming comes first so that leading blanks cannot hide the global prefix. With the prefix,
  // the given file name is ignored and "GLOBAL" takes its place.
  std::string name = kw::data::TrimWhitespace(signalName_);
  if (HasGlobalPrefix(name)) {
    signalName = std::string(WithoutGlobalPrefix(name));
    fileName = "GLOBAL";
  } else {
    signalName = std::move(name);
    fileName = fileName_;
  }
  componentsStored = FloatsStoredForType(type);
  componentsUsed = ComponentsUsedForType(type);
}

int32_t CRow::GetFrameCount() const {
  if (componentsStored <= 0) return 0;
  // The division drops an incomplete last frame: 10 samples at 4 per frame count as 2 frames.
  return static_cast<int32_t>(samples.size() / static_cast<size_t>(componentsStored));
}

float CRow::GetComponentMinimum(int32_t component) const {
  float minimum = kNoMinimum;
  const int32_t frames = GetFrameCount();
  for (int32_t f = 1; f <= frames; ++f) {
    const float v = GetValue(f, component);
    if (!IsMissingOrNan(v) && v < minimum) minimum = v;
  }
  return minimum;
}

float CRow::GetComponentMaximum(int32_t component) const {
  // Starting at the missing value makes a separate test for it unnecessary, since -999999 is not
  // greater than itself.
  float maximum = kMissing;
  const int32_t frames = GetFrameCount();
  for (int32_t f = 1; f <= frames; ++f) {
    const float v = GetValue(f, component);
    if (!std::isnan(v) && v > maximum) maximum = v;
  }
  return maximum;
}

float CRow::GetResultantAtFrame(int32_t frame) const {
  // Frame 0 gives a negative product, which turns into a huge unsigned number and fails the range
  // check below.
  const uint64_t index =
      static_cast<uint64_t>((static_cast<int64_t>(frame) - 1) * static_cast<int64_t>(componentsStored));
  if (index >= samples.size()) return kMissing;
  // Three used components give the vector length, so (3, 4, 12) yields 13. A single one is
  // returned as it is, sign included, and other counts have no resultant.
  if (componentsUsed == 3) {
    if (index + 2 >= samples.size()) return kMissing;
    const float x = samples[index];
    if (x == kMissing) return kMissing;
    const float y = samples[index + 1];
    const float z = samples[index + 2];
    return std::sqrt(x * x + y * y + z * z);
  }
  if (componentsUsed == 1) return samples[index];
  return kMissing;
}

float CRow::GetResultantMinimum() const {
  float minimum = kNoMinimum;
  const int32_t frames = GetFrameCount();
  for (int32_t f = 1; f <= frames; ++f) {
    const float v = GetResultantAtFrame(f);
    if (!IsMissingOrNan(v) && v < minimum) minimum = v;
  }
  return minimum;
}

float CRow::GetResultantMaximum() const {
  float maximum = kMissing;
  const int32_t frames = GetFrameCount();
  for (int32_t f = 1; f <= frames; ++f) {
    const float v = GetResultantAtFrame(f);
    if (!std::isnan(v) && v > maximum) maximum = v;
  }
  return maximum;
}

void CRow::CopyAttributes(const CRow& source) {
  if (&source == this) return;
  componentsStored = source.componentsStored;
  componentsUsed = source.componentsUsed;
  rate = source.rate;
  pointRate = source.pointRate;
  reservedRate = source.reservedRate;
  modelSignalDefinition = source.modelSignalDefinition;
  history = source.history;
  samples = source.samples;
}

// Lowers only the used count; the stored count stays, so the sample layout is unaffected.
void KeepMarkerComponents(CRow& row) {
  if (row.type == SignalTypes::TARGET && row.componentsUsed > ComponentsUsedForType(SignalTypes::TARGET))
    row.componentsUsed = ComponentsUsedForType(SignalTypes::TARGET);
}

bool CRow::HasValidTargetData() const {
  if (type != SignalTypes::TARGET) return true;
  // Also protects the loop below, whose step would be 0 and never advance.
  if (componentsStored <= 0) return false;
  // Starts at the fourth float of frame 1 and moves one frame at a time; a single non-negative
  // value is enough.
  for (size_t i = 3; i < samples.size(); i += static_cast<size_t>(componentsStored)) {
    if (samples[i] >= 0.0f) return true;
  }
  return false;
}

// A row without frames also counts as all missing.
bool CRow::IsComponentZeroAllMissing() const {
  const int32_t frames = GetFrameCount();
  for (int32_t f = 1; f <= frames; ++f) {
    if (GetValue(f, 0) != kMissing) return false;
  }
  return true;
}

std::vector<float> CRow::CopyComponentToArray(int32_t component) const {
  const int32_t frames = GetFrameCount();
  std::vector<float> values(static_cast<size_t>(frames));
  for (int32_t f = 1; f <= frames; ++f) values[static_cast<size_t>(f - 1)] = GetValue(f, component);
  return values;
}

void CRow::SetComponentSeries(const float* values, int32_t component, int32_t count) {
  if (values == nullptr) return;
  for (int32_t i = 0; i < count; ++i) SetValue(i + 1, component, values[i]);
}

std::string CRow::GetComponentName(int32_t component) const {
  if (HasXyzComponents(type)) {
    static const char* const kNames[] = {"X", "Y", "Z", "R"};
    return (component >= 0 && component < 4) ? kNames[component] : "NULL";
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", component);
  return text;
}

void CRow::DeleteFromTable(CDataTable& table) {
  // The identity is copied first: deleting the row frees these texts.
  const std::string name = signalName;
  const std::string file = fileName;
  const std::string folderText = folder;
  // This call may destroy the row, so no member may be touched after it.
  table.DeleteSignal(name, type, file, processed, folderText);
}
