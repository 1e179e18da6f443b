/*
 * Turns a recorded pair of pressure insoles into signals of a motion trial and carries the results
 * into the laboratory frame. BuildInsoleSignals shifts the recording by the trigger, resamples
 * each sensor to the point rate and sums the sensors of a side into a force and a centre of
 * pressure, still in insole coordinates. TransformInsoleSignalsToLab then changes those rows in
 * place, using two rigid fits from a shoe calibration trial and the foot poses of the motion
 * trial. It needs the row pointers filled in by the build and must run after it.
 */
#include "commands/file_open_import/insole_import.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "numerics/rigid_body_fit.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::insole {

namespace {

using importers::InsolePressures;
using importers::kInsoleMissing;

constexpr char kPedarFolder[] = "PEDAR";
constexpr char kDerivedFolder[] = "DERIVED";

// The row of a new signal; added to the table, or null when the table kept a row of its identity.
CRow* AddRow(CDataTable& table, std::unique_ptr<CRow> row) {
  // The table takes the raw pointer, so ownership is released only after it has accepted the row.
  // If it refuses, the unique_ptr destroys the new row and the caller gets null.
  if (!table.AddSignal(row.get())) return nullptr;
  return row.release();
}

std::unique_ptr<CRow> NewRow(const std::string& file, const std::string& name, const char* folder, SignalType type,
                             int32_t components, int32_t frames) {
  auto row = std::make_unique<CRow>(file, name, folder, type, 1);
  row->componentsStored = row->componentsUsed = components;
  // All samples start at 0, and callers rely on it: components they never write, such as the first
  // two of a raw signal or the whole free moment, stay 0.
  row->samples.assign(static_cast<size_t>(frames) * static_cast<size_t>(components), 0.0f);
  return row;
}

void AddOutlineSignal(CDataTable& table, const std::string& file, const char* name,
                      const importers::SoleDefinition& definition, int32_t sensors) {
  auto row = NewRow(file, name, kPedarFolder, SignalTypes::DERIVED, 8, sensors);
  // Each sensor takes one frame of 8 components. Sensors that the recording has but the definition
  // lacks keep an outline of zeros, so the signal still has a frame for every recorded sensor.
  for (int32_t s = 0; s < sensors && static_cast<size_t>(s) < definition.sensors.size(); ++s)
    for (int32_t j = 0; j < 8; ++j)
      row->samples[static_cast<size_t>(s) * 8 + static_cast<size_t>(j)] =
          static_cast<float>(definition.sensors[static_cast<size_t>(s)].values[static_cast<size_t>(j)]);
  AddRow(table, std::move(row));
}

// Every sensor's raw signal, and the side's pressures replaced by the point-rate series.
void AddRawSignals(CDataTable& table, const std::string& file, const char* prefix, InsolePressures& pressures,
                   int32_t rate, float pointRate, int32_t offset, int32_t frames) {
  InsolePressures series;
  series.sensors = pressures.sensors;
  series.frames = frames;
  series.values.assign(static_cast<size_t>(frames) * static_cast<size_t>(pressures.sensors), kInsoleMissing);
  for (int32_t s = 0; s < pressures.sensors; ++s) {
    // Values are laid out frame by frame with the sensors side by side. Starting at s and stepping
    // by the sensor count walks down one sensor's column: with 99 sensors, sensor index 2 sits at
    // 2, 101, 200 and so on.
    float* out = series.values.data() + s;
    ResampleInsoleSeries(pressures, s, rate, pointRate, offset, frames, out, static_cast<size_t>(pressures.sensors));
    auto row = NewRow(file, FormatStdString("%s%d", prefix, s + 1), kPedarFolder, SignalTypes::DERIVED, 3, frames);
    row->rate = row->pointRate = pointRate;
    // The pressure goes into the third component, which is the one the insole display reads.
    for (int32_t f = 0; f < frames; ++f)
      row->samples[static_cast<size_t>(f) * 3 + 2] = out[static_cast<size_t>(f) * static_cast<size_t>(pressures.sensors)];
    AddRow(table, std::move(row));
  }
  // The original series may be replaced only after the loop, because every sensor is resampled
  // from it. Afterwards frames and values are those of the point-rate series, and the force
  // calculation works on them.
  pressures = std::move(series);
}

void ConvertPressuresToForces(InsolePressures& pressures, const importers::SoleDefinition& definition) {
  for (int32_t f = 0; f < pressures.frames; ++f)
    for (int32_t s = 0; s < pressures.sensors; ++s) {
      float& v = pressures.values[static_cast<size_t>(f) * static_cast<size_t>(pressures.sensors) + static_cast<size_t>(s)];
      // A sensor without a listed area gets 0 and so adds nothing to the force. With an area of
      // 100, a pressure of 200 becomes 100 × 200 × 0.001 = 20.
      const double area = static_cast<size_t>(s) < definition.areas.size() ? definition.areas[static_cast<size_t>(s)] : 0;
      // The missing marker must not be scaled: the later steps recognise it by exact comparison,
      // and a scaled marker would be summed as a huge negative force.
      if (v != kInsoleMissing) v = static_cast<float>(area * v * 0.001);
    }
}

// PEDAR_Force_<side>, PEDAR_COP_<side> and PEDAR_Freemoment_<side> over the side's frames.
void AddForceSignals(CDataTable& table, const std::string& file, const char* side, const InsolePressures& pressures,
                     const importers::SoleDefinition& definition, bool mirrored, CRow*& forceRow, CRow*& copRow) {
  const int32_t frames = pressures.frames;
  auto force = NewRow(file, std::string("PEDAR_Force_") + side, kDerivedFolder, SignalTypes::FORCE, 3, frames);
  auto cop = NewRow(file, std::string("PEDAR_COP_") + side, kDerivedFolder, SignalTypes::COFP, 3, frames);
  auto moment = NewRow(file, std::string("PEDAR_Freemoment_") + side, kDerivedFolder, SignalTypes::FREEMOMENT, 3, frames);
  for (int32_t f = 0; f < frames; ++f) {
    InsoleResultant resultant;
    // The loop stops at the first missing sensor, since one missing value makes the whole frame's
    // resultant missing.
    for (int32_t s = 0; s < pressures.sensors && !resultant.Missing(); ++s) {
      const importers::InsoleSensorOutline outline =
          static_cast<size_t>(s) < definition.sensors.size() ? definition.sensors[static_cast<size_t>(s)]
                                                              : importers::InsoleSensorOutline();
      // The left insole uses the same outline convention as the right one, so its x is negated.
      // The fit in TransformInsoleSignalsToLab negates x for the left side too, and the two must
      // stay in step.
      const double x = mirrored ? -static_cast<double>(outline.CentreX()) : outline.CentreX();
      resultant.AddPointForce(pressures.At(s, f), x, outline.CentreY());
    }
    const std::array<float, 3> at = resultant.Force(), point = resultant.CentreOfPressure();
    std::copy(at.begin(), at.end(), force->samples.begin() + 3 * f);
    std::copy(point.begin(), point.end(), cop->samples.begin() + 3 * f);
  }
  // Either row can come back null when the table already holds a signal of that identity. The
  // transform later tests for this and leaves that side alone.
  forceRow = AddRow(table, std::move(force));
  copRow = AddRow(table, std::move(cop));
  AddRow(table, std::move(moment));
}

void WriteSignalCount(C3DFile& trial, const char* name, int32_t count) {
  const int16_t value = static_cast<int16_t>(count);
  trial.WriteIntListParameter(name, "PEDAR", 1, &value, "");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Resultant

void InsoleResultant::AddPointForce(float force, double x, double y) {
  // Once a missing value has been added, the resultant stays missing, whatever is added after it.
  if (missing_) return;
  if (force == kInsoleMissing) {
    missing_ = true;
    return;
  }
  if (force == 0.0f) return;
  // Forces of 10 at x = 20 and 30 at x = 40 give a force of 40 and a moment sum of 1400.
  // CentreOfPressure divides them to 35 and then by 1000, giving 0.035.
  force_ += force;
  x_ += force * x;
  y_ += force * y;
}

std::array<float, 3> InsoleResultant::Force() const {
  if (missing_) return {kInsoleMissing, kInsoleMissing, kInsoleMissing};
  return {0.0f, 0.0f, static_cast<float>(force_)};
}

std::array<float, 3> InsoleResultant::CentreOfPressure() const {
  // Without any force there is no point of application, and the division below would be by zero,
  // so the centre is missing while the force itself is a valid 0.
  if (missing_ || force_ == 0.0) return {kInsoleMissing, kInsoleMissing, kInsoleMissing};
  return {static_cast<float>(x_ / force_ / 1000.0), static_cast<float>(y_ / force_ / 1000.0), 0.0f};
}

// ---------------------------------------------------------------------------------------------
// Trigger and resampling

bool InsoleTriggerOffset(const C3DFile& trial, CDataTable& table, int32_t leftSamples, int32_t rate, int32_t& offset,
                         bool& refused, CProcessingLog& log) {
  offset = 0;
  refused = false;
  const std::string& file = trial.m_FileName;
  const CRow* trigger = table.FindSignal(file, "RCATrigger", SignalTypes::ANALOG, false, "");
  // A missing trigger is not a refusal: offset stays 0, refused stays false and the caller goes on
  // with unshifted data.
  if (trigger == nullptr) {
    log.AddEntry("\tWarning! " + file + " has no ANALOG signal RCATrigger: the insole data are not shifted.",
                 LOG_WARNING);
    return false;
  }
  int64_t index = -1;
  const int32_t samples = trigger->GetFrameCount();
  for (int32_t m = 0; m + 1 < samples; ++m) {
    // GetValue counts frames from 1, while index is the zero-based sample just after the drop. For
    // 5, 5, 0 the change of -5 is found at m = 1, so index becomes 2. The loop runs on to the end,
    // so the last drop wins. A fall spread over two samples, such as 5, 2.5, 0, is not counted.
    if (trigger->GetValue(m + 2, 0) - trigger->GetValue(m + 1, 0) < -4.5f) index = m + 1;
  }
  if (index < 0) {
    log.AddEntry("\tWarning! RCATrigger of " + file + " holds no drop: the insole data are not shifted.", LOG_WARNING);
    return false;
  }
  // Checked here because the next step divides by this number. Unlike a missing trigger, this sets
  // refused and ends the import.
  if (trial.m_AnalogSamplesPerFrame < 1) {
    log.AddEntry("\tError! " + file + " has no analog samples per point frame: its RCATrigger cannot be read.",
                 LOG_ERROR);
    refused = true;
    return false;
  }
  const int64_t triggerFrame = index / trial.m_AnalogSamplesPerFrame;
  const double pointRate = trial.GetPointRate();
  // Take 500 left samples at rate 50, a point rate of 100 and trigger frame 200. The trigger lies
  // at insole sample 200 × 50 / 100 = 100, so 500 - 100 + 1 = 401 samples remain, which is 802
  // point frames. The result says how many point frames later the insole series starts.
  const double samplesOffset =
      std::trunc(static_cast<double>(leftSamples) - static_cast<double>(triggerFrame) * rate / pointRate + 1.0);
  // The clamp keeps the rounded value inside the range of int32_t, outside which the cast would be
  // undefined.
  offset = static_cast<int32_t>(std::clamp(std::round(samplesOffset * pointRate / rate), -2.0e9, 2.0e9));
  return true;
}

void ResampleInsoleSeries(const InsolePressures& pressures, int32_t sensor, int32_t rate, float pointRate,
                          int32_t offset, int32_t frames, float* out, size_t stride) {
  const int32_t n = pressures.frames;
  // Insole samples per point frame: rate 50 against a point rate of 100 gives 0.5, so 500 samples
  // cover a length of 1000 point frames.
  const double step = static_cast<double>(rate) / static_cast<double>(pointRate);
  const int64_t length = static_cast<int64_t>(std::llround(static_cast<double>(n) / step));
  for (int32_t d = 1; d <= frames; ++d) {
    float& value = out[static_cast<size_t>(d - 1) * stride];
    // Each output frame starts out missing, so every continue below leaves a missing value and not
    // an old one.
    value = kInsoleMissing;
    // With an offset of 802, frame 803 takes the first point of the series and all earlier frames
    // stay missing. With an offset of -10, frame 1 starts at the eleventh point and the first ten
    // are dropped.
    const int64_t j = static_cast<int64_t>(d) - offset;  // the frame of the series, from 1
    if (j < 1 || j > length) continue;
    // With a step of 0.5, j = 4 falls at 1.5, halfway between samples 1 and 2 (counted from 0),
    // and takes their mean.
    const double at = static_cast<double>(j - 1) * step;
    const int64_t k = static_cast<int64_t>(at);
    if (k >= n) continue;
    const float a = pressures.At(sensor, static_cast<int32_t>(k));
    const double fraction = at - static_cast<double>(k);
    // A point exactly on a sample needs no neighbour, and a point past the last sample holds that
    // sample's value, as there is nothing to interpolate towards.
    if (fraction == 0.0 || k + 1 >= n) {
      value = a;
      continue;
    }
    const float b = pressures.At(sensor, static_cast<int32_t>(k + 1));
    // Interpolating with the missing marker would give a large false value, so one missing
    // neighbour makes the result missing.
    if (a == kInsoleMissing || b == kInsoleMissing) continue;
    value = static_cast<float>(a + fraction * (static_cast<double>(b) - a));
  }
}

// Checks the frame count, the sample rate and the trigger before it writes anything, so a refusal
// adds no parameters or signals. It uses up data: the pressures in the recording are replaced by
// point-rate series, and where both sides have the same number of sensors, then by forces.
bool BuildInsoleSignals(C3DFile& trial, InsoleImportData& data, CDataTable& table, InsoleSignalRows& rows,
                        CProcessingLog& log) {
  // Cleared first, so that the caller never sees rows of an earlier build after a refusal.
  rows = InsoleSignalRows();
  const std::string file = trial.m_FileName;
  const int32_t frames = trial.m_FrameCount;
  if (frames < 1) {
    log.AddEntry("\tError! " + file + " has no point frames to take the insole data.", LOG_ERROR);
    return false;
  }
  importers::InsoleRecording& recording = data.recording;
  if (recording.rate < 1) {
    log.AddEntry("\tError! The insole data of " + data.dataFiles + " have no sample rate.", LOG_ERROR);
    return false;
  }
  int32_t offset = 0;
  bool refused = false;
  // The return value is not needed, since an unshifted import is allowed; only refused stops it.
  // This must run before AddRawSignals, which replaces recording.left and with it the frame count
  // used here. The one offset, derived from the left side, serves both sides.
  InsoleTriggerOffset(trial, table, recording.left.frames, recording.rate, offset, refused, log);
  if (refused) return false;

  // The insole display takes its sensor counts from these two parameters and its outlines from the
  // two signals that follow.
  WriteSignalCount(trial, "R_Signal_Count", recording.right.sensors);
  WriteSignalCount(trial, "L_Signal_Count", recording.left.sensors);
  AddOutlineSignal(table, file, "RH_Coords", data.right, recording.right.sensors);
  AddOutlineSignal(table, file, "LH_Coords", data.left, recording.left.sensors);
  const float pointRate = trial.GetPointRate();
  AddRawSignals(table, file, "Left_Raw_", recording.left, recording.rate, pointRate, offset, frames);
  AddRawSignals(table, file, "Right_Raw_", recording.right, recording.rate, pointRate, offset, frames);
  if (recording.left.sensors == recording.right.sensors) {
    ConvertPressuresToForces(recording.left, data.left);
    ConvertPressuresToForces(recording.right, data.right);
  }
  // Comes after the resampling and conversion, because it sums whatever the recordings hold at
  // this point. The left side is passed as mirrored.
  AddForceSignals(table, file, "Left", recording.left, data.left, true, rows.forceLeft, rows.copLeft);
  AddForceSignals(table, file, "Right", recording.right, data.right, false, rows.forceRight, rows.copRight);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The laboratory frame

std::vector<int32_t> BuildSensorMirrorTable() {
  std::vector<int32_t> mirror;
  mirror.reserve(99);
  int32_t first = 0;
  // These are the sensor rows of an insole, 99 sensors in all, and each row is reversed in itself.
  // The first row gives 4, 3, 2, 1, 0 and the second 11 down to 5, so sensor number 6 (index 5)
  // maps to index 11. Applying the table twice gives the sensor back.
  for (int32_t length : {5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6, 4}) {
    for (int32_t k = 0; k < length; ++k) mirror.push_back(first + length - 1 - k);
    first += length;
  }
  return mirror;
}

namespace {

using Matrix = std::array<double, 9>;  // row-major
using Vector = std::array<double, 3>;

Matrix FromRowMajor(const float* m) {
  Matrix r{};
  for (size_t i = 0; i < 9; ++i) r[i] = m[i];
  return r;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      for (size_t k = 0; k < 3; ++k) r[3 * i + j] += a[3 * i + k] * b[3 * k + j];
  return r;
}

Matrix Transposed(const Matrix& a) {
  Matrix r{};
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j) r[3 * i + j] = a[3 * j + i];
  return r;
}

Vector Apply(const Matrix& a, const Vector& v) {
  Vector r{};
  for (size_t i = 0; i < 3; ++i) r[i] = a[3 * i] * v[0] + a[3 * i + 1] * v[1] + a[3 * i + 2] * v[2];
  return r;
}

// The rigid fit of the pairs: R (row-major) and t with each measured point ≈ t + Rᵀ × its model
// point; false for a degenerate set.
bool FitPairs(const std::vector<std::array<float, 3>>& measured, const std::vector<std::array<float, 3>>& model,
              size_t pairs, Matrix& rotation, Vector& translation) {
  std::vector<float> m, q;
  // The pairs are matched by position, so both lists need at least that many points and the same
  // order.
  for (size_t i = 0; i < pairs; ++i) {
    m.insert(m.end(), measured[i].begin(), measured[i].end());
    q.insert(q.end(), model[i].begin(), model[i].end());
  }
  float r[9], t[3];
  // FitRigidBody reports a failed fit through this return value; rotation and translation are then
  // left untouched.
  if (FitRigidBody(static_cast<int>(pairs), m.data(), q.data(), r, t) == -999999.0f) return false;
  rotation = FromRowMajor(r);
  translation = {t[0], t[1], t[2]};
  return true;
}

// The mean of the frames whose X is present; false when there is none.
bool MeanPosition(const CRow& row, std::array<float, 3>& mean) {
  double sum[3] = {0.0, 0.0, 0.0};
  int64_t count = 0;
  const int32_t frames = row.GetFrameCount();
  for (int32_t f = 1; f <= frames; ++f) {
    // X alone decides whether a frame counts. A marker seen in 3 of 100 frames is averaged over
    // those 3.
    if (row.GetValue(f, 0) == kInsoleMissing) continue;
    for (int32_t c = 0; c < 3; ++c) sum[c] += row.GetValue(f, c);
    ++count;
  }
  if (count == 0) return false;
  for (size_t c = 0; c < 3; ++c) mean[c] = static_cast<float>(sum[c] / static_cast<double>(count));
  return true;
}

}  // namespace

bool TransformInsoleSignalsToLab(const InsoleImportData& data, const InsoleSignalRows& rows,
                                 const std::string& shoeCalibrationFile, const std::string& motionFile,
                                 const std::vector<int32_t>& targetNumbers, CWorkspaceFileList& files,
                                 IWorkspaceLinkModel* model, CDataTable& table, CProcessingLog& log) {
  // A line of the transform's own texts; one without "Error!" is followed by one that has it.
  // Each Error! line names the shoe calibration trial it is about.
  const std::string calibration =
      shoeCalibrationFile.empty() ? std::string() : " The shoe calibration trial is " + shoeCalibrationFile + ".";
  auto fail = [&](const std::string& text) {
    // Callers can pass a plain line or a full error line. A plain line gets an error entry after
    // it, so the log holds an error whichever kind was passed. The lambda returns false, so that a
    // caller can log and leave in one statement.
    if (text.find("Error!") == std::string::npos) {
      log.AddEntry(text, LOG_PLAIN);
      log.AddEntry("\tError! The insole forces were not carried into the laboratory frame." + calibration, LOG_ERROR);
    } else {
      log.AddEntry(text.find(shoeCalibrationFile) == std::string::npos ? text + calibration : text, LOG_PLAIN);
    }
    return false;
  };
  const importers::InsoleRecording& recording = data.recording;
  // A definition that was never read has no sensor positions to fit. The left one may be unread
  // only when both feet share one definition.
  if (data.right.read == 0) return fail("Insole .DEF file wasn't loaded - no location data");
  if (data.left.read == 0 && !data.sharedDefinition) return fail("Sensor coordinates loaded for only one foot");

  // The chosen sensors: the mirrors of the numbers given, else of the defaults.
  const std::vector<int32_t> mirror = BuildSensorMirrorTable();
  std::vector<int32_t> chosen;
  // Up to 8 given numbers are used; an empty or longer list falls back to the defaults. Given
  // numbers count from 1 and go through the mirror table, so 6 becomes index 11. The defaults are
  // already zero-based indices and are used as they stand.
  if (!targetNumbers.empty() && targetNumbers.size() <= 8) {
    for (int32_t n : targetNumbers) {
      if (n < 1 || n > 99) return fail(FormatStdString("\tError! Insole target number %d lies outside 1 to 99.", n));
      chosen.push_back(mirror[static_cast<size_t>(n - 1)]);
    }
  } else {
    chosen = {10, 6, 31, 28, 38, 34, 88, 82};
  }

  ZIdCapDataFile* shoe = files.FindFile(shoeCalibrationFile);
  if (shoe == nullptr) {
    // The catalogue's line, then which file and why.
    std::string line = GetMessageText(25029);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
    line += shoeCalibrationFile.empty() ? " No shoe calibration file is given (SHOE_CAL_FILE)."
                                        : " " + shoeCalibrationFile + " is not an open trial.";
    log.AddEntry(line, LOG_ERROR);
    log.AddEntry("", LOG_PLAIN);
    return false;
  }
  // The shoe trial's markers, once each, in the order of its signal-table entry.
  std::vector<std::string> collected;
  for (const CRow* row : FileRows(&table, shoe->GetFileName(), SignalTypes::TARGET))
    if (!row->processed) collected.push_back(row->signalName);

  for (const bool right : {true, false}) {
    const char* tag = right ? "_R" : "_L";
    const char* segmentName = right ? "RFT" : "LFT";
    const InsolePressures& pressures = right ? recording.right : recording.left;
    const importers::SoleDefinition& definition = right ? data.right : data.left;
    std::vector<std::string> names;
    // Names come from the trial's own markers when it has any, chosen by the side's tag. Otherwise
    // they are built from the numbers: 6 on the right gives INSOLE_R:INSOLE_06, followed by
    // SHOE_R:SHOE_R_H1 to H3.
    if (!collected.empty() || targetNumbers.empty()) {
      for (const std::string& name : collected)
        if (name.find(tag) != std::string::npos) names.push_back(name);
    } else {
      for (int32_t n : targetNumbers) names.push_back(FormatStdString("INSOLE%s:INSOLE_%02d", tag, n));
      for (int h = 1; h <= 3; ++h) names.push_back(FormatStdString("SHOE%s:SHOE%s_H%d", tag, tag, h));
    }
    std::string used;
    for (const std::string& name : names) used += (used.empty() ? "" : ", ") + name;
    log.AddEntry(FormatStdString("\tThe %s insole is placed by the shoe calibration targets %s.",
                                 right ? "right" : "left", used.empty() ? "(none)" : used.c_str()),
                 LOG_INFORMATION);
    std::vector<std::array<float, 3>> measured;
    for (const std::string& name : names) {
      // Each marker is averaged over the calibration trial. measured keeps the order of names, and
      // the lookup of the tracking targets below depends on that.
      const CRow* row = table.FindSignal(shoe->GetFileName(), name, SignalTypes::TARGET, false, "");
      if (row == nullptr) return fail(FormatStdString("Couldn't access data for target %s", name.c_str()));
      std::array<float, 3> mean{};
      if (!MeanPosition(*row, mean))
        return fail(FormatStdString("\tError! Target %s of the shoe calibration trial is missing in every frame.",
                                    name.c_str()));
      measured.push_back(mean);
    }
    // The insole fit: the chosen sensors' centres against the side's first targets.
    const size_t pairs = std::min(chosen.size(), measured.size());
    // Fewer than three points do not fix a rotation in space.
    if (pairs < 3)
      return fail(FormatStdString("\tError! The %s insole needs 3 or more shoe calibration targets; %zu were found.",
                                  right ? "right" : "left", pairs));
    std::vector<std::array<float, 3>> insolePoints;
    for (size_t i = 0; i < pairs; ++i) {
      const int32_t sensor = chosen[i];
      // Tests against both the recording and the definition, because the index is used on
      // definition.sensors next. The message adds 1 to give the sensor's number.
      if (sensor >= pressures.sensors || static_cast<size_t>(sensor) >= definition.sensors.size())
        return fail(FormatStdString("\tError! Sensor %d lies beyond the %d sensors of the %s insole.", sensor + 1,
                                    pressures.sensors, right ? "right" : "left"));
      const importers::InsoleSensorOutline& outline = definition.sensors[static_cast<size_t>(sensor)];
      // The factor matches the division by 1000 in CentreOfPressure. The fit and the centres it is
      // applied to must share one unit and, for the left side, one sign of x.
      const float x = static_cast<float>(outline.CentreX()) * 0.001f;
      insolePoints.push_back({right ? x : -x, static_cast<float>(outline.CentreY()) * 0.001f, 0.0f});
    }
    Matrix r1{}, r2{};
    Vector t1{}, t2{};
    if (!FitPairs(measured, insolePoints, pairs, r1, t1))
      return fail(FormatStdString("\tError! The shoe calibration targets of the %s insole give no fit.",
                                  right ? "right" : "left"));

    ZIdCapDataFile* trial = files.FindFile(motionFile);
    if (trial == nullptr) {
      log.AddMessageArg(24056, motionFile);
      log.AddEntry("", LOG_PLAIN);
      return false;
    }
    if (model == nullptr) {
      log.AddMessage(24104);
      log.AddEntry("", LOG_PLAIN);
      return false;
    }
    const int32_t segment = model->FindSegmentIndex(segmentName);
    std::vector<std::string> trackingNames;
    std::vector<std::array<float, 3>> trackingLocal;
    if (segment < 0 || !model->SegmentTrackingTargetLocations(segmentName, trackingNames, trackingLocal)) {
      log.AddMessageArg(24116, segmentName);
      log.AddEntry("", LOG_PLAIN);
      return false;
    }
    if (trackingNames.empty()) {
      log.AddMessageArg(23012, segmentName);
      log.AddEntry("", LOG_PLAIN);
      return false;
    }
    std::vector<std::array<float, 3>> trackingMeasured;
    for (const std::string& target : trackingNames) {
      // Case is ignored when a model target is matched with a marker name. The position found in
      // names is also the marker's place in measured.
      const auto found = std::find_if(names.begin(), names.end(),
                                      [&](const std::string& name) { return CompareNoCase(name, target) == 0; });
      if (found == names.end())
        return fail(FormatStdString("\tError! Tracking target %s of %s is not among the shoe calibration targets of "
                                    "the %s insole.",
                                    target.c_str(), segmentName, right ? "right" : "left"));
      trackingMeasured.push_back(measured[static_cast<size_t>(found - names.begin())]);
    }
    // The second fit ties the same calibration pose to the segment: the first one places the
    // insole among the markers, this one places the segment's tracking targets there.
    if (!FitPairs(trackingMeasured, trackingLocal, trackingNames.size(), r2, t2))
      return fail(FormatStdString("\tError! The tracking targets of %s give no fit in the shoe calibration trial.",
                                  segmentName));
    // M takes an insole vector into the segment's frame; M × c + e places an insole point there.
    const Matrix m = Multiply(r2, Transposed(r1));
    const Vector e = Apply(r2, {t1[0] - t2[0], t1[1] - t2[1], t1[2] - t2[2]});

    CRow* force = right ? rows.forceRight : rows.forceLeft;
    CRow* cop = right ? rows.copRight : rows.copLeft;
    // Null means that the table kept a row from an earlier import. Transforming that row again
    // would apply the motion twice, so this side is skipped without counting as a failure.
    if (force == nullptr || cop == nullptr) {
      log.AddEntry(FormatStdString("\tWarning! The %s insole's force signals of an earlier import were kept; they are "
                                   "not transformed again.",
                                   right ? "right" : "left"),
                   LOG_WARNING);
      continue;
    }
    if (!trial->HasSegmentPoseBuffers() || trial->m_PoseFrames < 1)
      return fail(FormatStdString("\tError! %s holds no poses of segment %s.", motionFile.c_str(), segmentName));
    const int32_t frames = std::min(force->GetFrameCount(), trial->m_PoseFrames);
    for (int32_t f = 1; f <= frames; ++f) {
      const float* pose = trial->GetSegmentRotation(f, segment);
      const float* origin = trial->GetSegmentPosition(f, segment);
      // A frame is usable only with a rotation, a position and a residual that is not missing.
      const bool posed = pose != nullptr && origin != nullptr && trial->GetSegmentResidual(f, segment) != kInsoleMissing;
      // The stored rotation is used as one from the laboratory into the segment, so its transpose
      // leads back.
      const Matrix b = posed ? Transposed(FromRowMajor(pose)) : Matrix{};
      float* fv = force->samples.data() + 3 * static_cast<size_t>(f - 1);
      float* cv = cop->samples.data() + 3 * static_cast<size_t>(f - 1);
      if (!posed) {
        // Without a pose the insole values have no place in the laboratory, and leaving them would
        // mix two frames in one signal.
        std::fill(fv, fv + 3, kInsoleMissing);
        std::fill(cv, cv + 3, kInsoleMissing);
        continue;
      }
      // Testing the first component is enough, because the resultant sets all three to missing
      // together. A force is a direction, so it is only rotated.
      if (fv[0] != kInsoleMissing) {
        const Vector v = Apply(b, Apply(m, {fv[0], fv[1], fv[2]}));
        for (size_t c = 0; c < 3; ++c) fv[c] = static_cast<float>(v[c]);
      }
      // A centre of pressure is a point, so it also takes the insole's shift within the segment
      // (e) and the segment's origin. It can be missing while the force is 0, hence a test of its
      // own.
      if (cv[0] != kInsoleMissing) {
        const Vector inSegment = Apply(m, {cv[0], cv[1], cv[2]});
        const Vector v = Apply(b, {inSegment[0] + e[0], inSegment[1] + e[1], inSegment[2] + e[2]});
        for (size_t c = 0; c < 3; ++c) cv[c] = static_cast<float>(v[c] + origin[c]);
      }
    }
  }
  return true;
}

}  // namespace kw::insole
