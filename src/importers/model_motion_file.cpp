// The motion file of a text import's model. The C3D reader reads the model's parameters from the
// C3D bytes the model writes; the samples go from the model into the rows the reader made, decoded
// as the reader decodes a data section, so that no copy of them is written as C3D bytes and read
// back. A model of other data than points and analog channels goes through the whole C3D bytes.
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_samples.h"
#include "data/c3d/frame_rows.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/sample_memory.h"
#include "data/signal_types.h"
#include "importers/c3d_model.h"
#include "importers/dispatcher.h"

namespace kw::importers {

namespace {

std::unique_ptr<C3DFile> ReadBytes(const std::string& bytes, CDataTable* table, const std::string& name,
                                   std::string& error) {
  auto file = std::make_unique<C3DFile>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), table, name);
  if (!file->ReadSucceeded()) {
    error = file->GetReadError().empty() ? "its data do not make a readable trial" : file->GetReadError();
    return nullptr;
  }
  return file;
}

// The whole C3D bytes, data section included, read back. The model's frames are freed once
// written, so that model, bytes and rows are not all held at once.
std::unique_ptr<C3DFile> ThroughC3DBytes(c3d& model, CDataTable* table, const std::string& name,
                                         std::string& error) {
  std::string bytes;
  if (!model.WriteC3DBytes(bytes, error)) return nullptr;
  model.ReleaseData();
  return ReadBytes(bytes, table, name, error);
}

// Models whose data the reader would decode from the point and analog section alone, in float
// form, with nothing else read from the data (force platforms, events).
bool SamplesMove(const c3d& model, const CDataTable* table) {
  if (table == nullptr || !(model.pointScale < 0.0f)) return false;
  if (!model.rotationData.Empty() || !model.emgData.Empty() || !model.pressureData.Empty()) return false;
  if (model.GetIntParameter("FORCE_PLATFORM", "USED", 0) > 0) return false;
  for (const char* group : {"EVENT", "EVENTS", "EVENT_LABEL"})
    if (model.GetIntParameter(group, "USED", 0) > 0) return false;
  for (const std::string& label : model.eventLabels)
    if (label.find_first_not_of(' ') != std::string::npos) return false;
  return true;
}

// The rows of the file's points and channels, in slot order; false when one is missing.
bool FileRows(C3DFile& file, CDataTable& table, std::vector<CRow*>& points, std::vector<CRow*>& channels) {
  points.clear();
  channels.clear();
  for (int p = 1; p <= file.m_PointsUsed; ++p) {
    if (static_cast<size_t>(p) >= file.m_PointLabels.size()) return false;
    points.push_back(
        table.FindSignal(file.m_FileName, file.m_PointLabels[p], SignalTypes::TARGET, false, ""));
    if (points.back() == nullptr) return false;
  }
  for (int c = 0; c < file.m_AnalogUsed; ++c) {
    channels.push_back(
        table.FindSignal(file.m_FileName, file.GetAnalogLabel(c), SignalTypes::ANALOG, false, ""));
    if (channels.back() == nullptr) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<C3DFile> MotionFileFromModel(c3d& model, CDataTable* table, const std::string& name,
                                             std::string& error, ModelReading reading) {
  if (reading == ModelReading::throughC3DBytes || !SamplesMove(model, table)) {
    return ThroughC3DBytes(model, table, name, error);
  }
  // The parameters as the whole bytes give them, without frames; the frames follow.
  const size_t frames = model.DataFrames();
  FrameData points = std::move(model.pointData);
  FrameData analog = std::move(model.analogData);
  model.pointData.Reset(points.Items(), points.Width());
  model.analogData.Reset(analog.Items(), analog.Width());
  std::string bytes;
  const bool written = model.WriteC3DBytes(bytes, error);
  model.pointData = std::move(points);
  model.analogData = std::move(analog);
  if (!written) return nullptr;
  std::unique_ptr<C3DFile> file = ReadBytes(bytes, table, name, error);
  if (file == nullptr) return nullptr;
  std::string().swap(bytes);
  const size_t spf = static_cast<size_t>(std::max<int>(file->m_AnalogSamplesPerFrame, 1));
  std::vector<CRow*> pointRows, channelRows;
  const bool fits = frames <= static_cast<size_t>(INT32_MAX) &&
                    static_cast<size_t>(file->m_PointsUsed) == model.pointData.Items() &&
                    static_cast<size_t>(file->m_AnalogUsed) == model.analogData.Items() &&
                    (model.pointData.Items() == 0 ||
                     (model.pointData.Width() >= 4 && model.pointData.Frames() >= frames)) &&
                    (model.analogData.Items() == 0 ||
                     (model.analogData.Width() >= spf && model.analogData.Frames() >= frames &&
                      static_cast<size_t>(model.analogSamplesPerFrame) == spf)) &&
                    FileRows(*file, *table, pointRows, channelRows);
  if (!fits) {
    file.reset();
    return ThroughC3DBytes(model, table, name, error);
  }
  file->SetFrameRange(1, static_cast<int>(frames));

  // Points: each frame's X, Y, Z and residual as the reader decodes the record the writer stores,
  // into the frames' own arrays where they hold five values a frame.
  const size_t pointWidth = model.pointData.Width();
  const bool inPlace = pointWidth == 5;
  if (!inPlace) {
    kw::data::PrepareSampleArrays(frames * 5 * sizeof(float) * pointRows.size());
    for (CRow* row : pointRows) row->samples.reserve(frames * 5);
    kw::data::FinishSampleArrays();
  }
  const float scale = file->m_PointScale;
  for (size_t p = 0; p < pointRows.size(); ++p) {
    CRow& row = *pointRows[p];
    const float factor = file->GetLabelUnitsFactor(row.signalName);
    std::vector<float>& values = model.pointData.Values(p);
    std::vector<float> decoded;
    std::vector<float>& out = inPlace ? values : decoded;
    if (!inPlace) decoded.swap(row.samples);
    out.resize(frames * 5);
    uint8_t record[16];
    for (size_t f = 0; f < frames; ++f) {
      std::memcpy(record, values.data() + f * pointWidth, sizeof record);
      ::c3d::DecodePointRecord<::c3d::kIntel, true>(record, scale, factor, &out[f * 5]);
    }
    row.samples = std::move(out);
    std::vector<float>().swap(values);
  }
  // Channels: sample s of frame f is value s of the frame's block; (value - offset) × gain.
  const bool isUnsigned = CompareNoCase(file->m_AnalogFormat, "UNSIGNED") == 0;
  const size_t analogWidth = model.analogData.Width();
  for (size_t c = 0; c < channelRows.size(); ++c) {
    std::vector<float>& values = model.analogData.Values(c);
    const float gain =
        file->m_AnalogGenScale * (c < file->m_AnalogScales.size() ? file->m_AnalogScales[c] : 1.0f);
    const float offset =
        c < file->m_AnalogOffsets.size() ? static_cast<float>(file->m_AnalogOffsets[c]) : 0.0f;
    if (analogWidth == spf && gain == 1.0f && offset == 0.0f) {
      // (v - 0) × 1 is v: only a value that is not a number becomes missing.
      values.resize(frames * spf);
      for (float& v : values)
        if (!std::isfinite(v)) v = ::c3d::kMissing;
    } else {
      size_t out = 0;
      for (size_t f = 0; f < frames; ++f) {
        for (size_t s = 0; s < spf; ++s) {
          uint8_t word[4];
          std::memcpy(word, &values[f * analogWidth + s], sizeof word);
          values[out++] = ::c3d::DecodeAnalogWord<::c3d::kIntel, true>(word, isUnsigned, false, gain, offset);
        }
      }
      values.resize(out);
    }
    channelRows[c]->samples = std::move(values);
  }
  model.ReleaseData();
  // The frame-number rows of the frames read.
  for (const std::string& timeRow :
       {std::string("FRAMES"), table->TimeSignalName, table->AnalogTimeSignalName})
    table->DeleteSignal(timeRow, SignalTypes::FRAME_NUMBERS, file->m_FileName, false, "");
  ::c3d::AddFrameRows(*file, *table);
  return file;
}

}  // namespace kw::importers
