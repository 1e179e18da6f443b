/*
 * Evaluates one trial with the calibration rod: finds the force platform or structure whose centre
 * of pressure lies nearest a rod tip, takes the rod's weight share off its force, and compares tip
 * position and rod direction with the measurement. The stages pass their results on as rows in the
 * trial's data table. Detection stores the tested platform, from which the later stages build the
 * signal name, and the window stage stores the force, magnitude and centre of pressure copies that
 * the error stage reads. EvaluateQuorvinTrial runs them in that order. Frames and samples count
 * from 1.
 */
#include "calibration/tester_evaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "calibration/rod_definition.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_model.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/row_statistics.h"
#include "pipeline/parameter_numbers.h"

namespace kw::calibration {

namespace {

// The missing value. It is compared with ==, so it has to be tested before any subtraction or
// squaring; afterwards the result looks like an ordinary number.
constexpr float kNo = -999999.0f;

using Vec3 = std::array<double, 3>;

double Length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Scales in place. A vector too short to have a direction is left untouched and gives false, so
// the caller can put its own default there.
bool Normalised(Vec3& v) {
  const double length = Length(v);
  if (length < 1e-15) return false;
  for (double& c : v) c /= length;
  return true;
}

// The row of the trial, or null.
CRow* TrialRow(CDataTable& table, const std::string& file, const std::string& name, SignalType type, bool processed,
               const std::string& folder = std::string()) {
  return table.FindSignal(file, name, type, processed, folder);
}

// A tip landmark of the trial: the processed row, else the model's own (original) one.
CRow* LandmarkRow(CDataTable& table, const std::string& file, const std::string& name) {
  CRow* row = TrialRow(table, file, name, SignalTypes::LANDMARK, true);
  return row != nullptr ? row : TrialRow(table, file, name, SignalTypes::LANDMARK, false);
}

// Finds or creates a PROCESSED row of "QUORVIN"; a new one takes the rates and component count
// of the timing row (or the given component count). created tells which.
CRow* QuorvinRow(CDataTable& table, const std::string& file, const std::string& name, SignalType type,
                 const CRow* timing, int32_t components, bool* created = nullptr) {
  if (created != nullptr) *created = false;
  // A found row comes back as it is, with its old rates, component count, samples and history, so
  // callers reset what they are about to rewrite.
  if (CRow* found = TrialRow(table, file, name, type, true, kQuorvinFolder)) return found;
  auto row = std::make_unique<CRow>(file, name, kQuorvinFolder, type, 1);
  if (timing != nullptr) {
    row->rate = timing->rate;
    row->pointRate = timing->pointRate;
  }
  // A count above 0 wins, then the timing row's, then 1: components 0 with a three-component
  // timing row gives 3.
  row->componentsStored = row->componentsUsed = components > 0 ? components
                                                 : timing != nullptr ? timing->componentsStored
                                                                     : 1;
  CRow* added = row.get();
  // The table owns the row only once it is added. On failure the unique_ptr still holds it and
  // deletes it on return, hence the release after the test.
  if (!table.AddSignal(added)) return nullptr;
  row.release();
  if (created != nullptr) *created = true;
  return added;
}

// A single-frame METRIC of "QUORVIN" holding the values.
// With one component per frame, the values are frames 1, 2, ...
void WriteMetric(CDataTable& table, const std::string& file, const std::string& name, const std::vector<float>& values,
                 int32_t components = 1) {
  CRow* row = QuorvinRow(table, file, name, SignalTypes::METRIC, nullptr, components);
  if (row == nullptr) return;
  // Set again although QuorvinRow has set it for a new row: a found row may carry another count,
  // and the values would then be split into the wrong frames.
  row->componentsStored = row->componentsUsed = components;
  row->samples = values;
  row->history.clear();
}

// A window statistic of the whole source into a METRIC of "QUORVIN".
template <typename Statistic>
void WriteStatistic(CDataTable& table, const std::string& file, const std::string& name, const CRow& source,
                    Statistic statistic) {
  CRow* result = QuorvinRow(table, file, name, SignalTypes::METRIC, nullptr, source.componentsStored);
  if (result == nullptr) return;
  result->samples.clear();
  result->history.clear();
  // The statistics take a list of source rows; this one has a single entry and lives only for the
  // call.
  const CRow* rows[1] = {&source};
  statistic(std::string(), ConstRowList(rows, 1), *result, std::string());
}

// Sample (1-based) of a row, component c; missing outside the samples.
float Sample(const CRow* row, int64_t sample, int32_t c) {
  // The sample number is 64-bit because it can come from frame times samples per frame. The upper
  // test guards the narrowing to 32 bits; the end of the row is left to GetValue.
  if (row == nullptr || sample < 1 || sample > INT32_MAX) return kNo;
  return row->GetValue(static_cast<int32_t>(sample), c);
}

// A count of 0 or less is read as 1, so analog sample numbers then equal frame numbers.
int32_t AnalogPerFrame(const ZIdCapDataFile& trial) {
  return trial.m_AnalogSamplesPerFrame > 0 ? trial.m_AnalogSamplesPerFrame : 1;
}

// Whether the row holds one sample per analog sample of the trial (else one per point frame).
bool HasAnalogLength(const CRow& row, const ZIdCapDataFile& trial) {
  // With 100 frames and 10 analog samples per frame, a row of 1000 values has analog length and a
  // row of 100 does not. With one sample per frame both readings give the same sample number.
  return static_cast<int64_t>(row.GetFrameCount()) == static_cast<int64_t>(trial.m_FrameCount) * AnalogPerFrame(trial);
}

// The first analog sample that belongs to a point frame: at 10 samples per frame, frame 1 starts
// at sample 1 and frame 3 at sample 21.
int64_t FirstAnalogSample(const ZIdCapDataFile& trial, int32_t frame) {
  return static_cast<int64_t>(frame - 1) * AnalogPerFrame(trial) + 1;
}

// The upward laboratory axis of the model (unit; z up when unset).
Vec3 UpwardAxis(const LinkModel_Quorvin& model) {
  Vec3 up{model.labAxialAxis[0], model.labAxialAxis[1], model.labAxialAxis[2]};
  if (!Normalised(up)) up = {0.0, 0.0, 1.0};
  return up;
}

// Two kinds of absence: no row gives the caller's value, a row without samples gives the missing
// value.
float FirstValue(const CRow* row, float absent) {
  if (row == nullptr) return absent;
  return row->samples.empty() ? kNo : row->samples[0];
}

// Sample index of a window time: trunc(t x rate + 1.5).
int64_t WindowSample(double time, double rate) { return static_cast<int64_t>(std::trunc(time * rate + 1.5)); }

}  // namespace

// Gives the text as it is stored, even when it is blank; QuorvinMinimumForce is where blank text
// turns into the default.
std::string QuorvinMinimumForceText() {
  return GetProfileStdStringDefault(kQuorvinSection, kMinimumForceKey, kMinimumForceDefault);
}

double QuorvinMinimumForce() {
  std::string text = QuorvinMinimumForceText();
  // Without this, a setting of blanks would convert to 0 and nearly every sample would count as
  // loaded.
  if (TrimmedBlanks(text).empty()) text = kMinimumForceDefault;
  // not the number rule: the setting's own rule, the C library's conversion ("abc" is 0 N); the
  // minimum force window stores only numbers
  return std::strtod(text.c_str(), nullptr);
}

// Stores the text unchecked. QuorvinMinimumForceRefusal is the separate check for typed input.
bool SetQuorvinMinimumForceText(const std::string& text) {
  return WriteProfileStdString(kQuorvinSection, kMinimumForceKey, text);
}

// An empty result means no objection. Blank input is accepted because QuorvinMinimumForce reads it
// as the default.
std::string QuorvinMinimumForceRefusal(const std::string& typed) {
  if (TrimmedBlanks(typed).empty()) return "";
  return kw::pipeline::NumberFieldsRefusal({{"Minimum Force", typed, kw::pipeline::RealNumber()}});
}

std::string QuorvinTestedForceName(CDataTable& table, const std::string& fileName) {
  // Reads back what DetectQuorvinTestedPlatform stored: platform 2 with structure 0 gives FP2,
  // platform 2 with structure 1 gives FS1_2. Without the row the name is FP1. After a detection
  // without a match both values are -1 and the name is FP-1.
  const CRow* tested = TrialRow(table, fileName, "QV_FPTested", SignalTypes::METRIC, true, kQuorvinFolder);
  int platform = 1, structure = -1;
  if (tested != nullptr) {
    const float p = tested->GetValue(1, 0), s = tested->GetValue(2, 0);
    platform = static_cast<int>(std::trunc(p));
    structure = static_cast<int>(std::trunc(s));
  }
  return structure >= 1 ? FormatStdString("FS%d_%d", structure, platform) : FormatStdString("FP%d", platform);
}

// Takes, for each usable force signal and each rod tip, the mean distance from tip to centre of
// pressure over the frames that have both, and keeps the smallest. False means that the rod, the
// table or the file's entry is absent; a trial without any match still gives true.
bool DetectQuorvinTestedPlatform(LinkModel_Quorvin& model, ZIdCapDataFile& trial) {
  CSegment_Quorvin* rod = model.RodSegment();
  CDataTable* table = trial.m_pDataTable;
  int32_t entry = -1;
  if (rod == nullptr || table == nullptr || !table->FindFileEntry(trial.GetFileName(), entry)) return false;
  const std::string& file = trial.GetFileName();
  double best = 1e9;
  int bestPlatform = -1, bestStructure = -1, bestTip = 0;
  // The order fixes the number stored in QV_RodTipUsed: 0 is the bottom tip, 1 the top.
  const CRow* tips[2] = {LandmarkRow(*table, file, model.bottomLandmarkName),
                         LandmarkRow(*table, file, model.topLandmarkName)};
  const DataTableFileEntry::RowList* forces = table->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::FORCE);
  const int platforms = trial.m_ForceItems.used;
  const int structures = static_cast<int>(trial.m_ForceStructureItems.items.size());
  std::vector<std::pair<int, int>> candidates;  // platform, structure
  // Rows are taken from last to first, which decides between equal means because the first
  // candidate tried keeps its place. Without a list the default iterator is never compared, since
  // the null test comes first.
  for (auto it = forces != nullptr ? forces->rbegin() : DataTableFileEntry::RowList::const_reverse_iterator();
       forces != nullptr && it != forces->rend(); ++it) {
    const CRow& row = **it;
    // The copies of an earlier run bear the same signal names and would otherwise enter as second
    // candidates.
    if (row.processed) continue;
    const std::string& name = row.signalName;
    if (name.rfind("FS", 0) == 0) {
      const size_t underscore = name.find('_');
      if (underscore == std::string::npos) continue;
      // not the number rule: the digits of the names the program gives force signals (FSn_m, FPn)
      const int structure = std::atoi(name.c_str() + 2);
      // FS2_3 is structure 2, platform 3. Where the digits are absent atoi gives 0, which the
      // range test below turns away.
      const int platform = std::atoi(name.c_str() + underscore + 1);
      const CForceStructureItem* item = trial.m_ForceStructureItems.GetStructure(structure);
      if (structure < 1 || platform < 1 || platform > platforms || structure > structures || item == nullptr ||
          !item->useForKinetics)
        continue;
      candidates.push_back({platform, structure});
    } else if (name.rfind("FP", 0) == 0) {
      const int platform = std::atoi(name.c_str() + 2);  // not the number rule: as above
      const CForceItem* item = trial.m_ForceItems.GetPlatform(platform);
      if (platform < 1 || platform > platforms || item == nullptr || !item->useForKinetics) continue;
      // Structure 0 marks a plain platform; the name is built as FPn for anything below 1.
      candidates.push_back({platform, 0});
    }
  }
  for (const auto& [platform, structure] : candidates) {
    const std::string name = structure >= 1 ? FormatStdString("FS%d_%d", structure, platform) : FormatStdString("FP%d", platform);
    // The original row is asked for, so a processed copy from an earlier run does not influence
    // the choice.
    const CRow* cop = TrialRow(*table, file, name, SignalTypes::COFP, false);
    for (int tip = 0; tip < 2; ++tip) {
      if (tips[tip] == nullptr || cop == nullptr) continue;
      double sum = 0.0;
      int64_t count = 0;
      for (int32_t f = 1; f <= trial.m_FrameCount; ++f) {
        // The landmark has one value per point frame, while the centre of pressure may have
        // several; the frame's first analog sample is then its partner.
        const int64_t sample = HasAnalogLength(*cop, trial) ? FirstAnalogSample(trial, f) : f;
        const float tx = tips[tip]->GetValue(f, 0), cx = Sample(cop, sample, 0);
        if (tx == kNo || cx == kNo) continue;
        const double dx = tx - cx, dy = tips[tip]->GetValue(f, 1) - Sample(cop, sample, 1),
                     dz = tips[tip]->GetValue(f, 2) - Sample(cop, sample, 2);
        sum += std::sqrt(dx * dx + dy * dy + dz * dz);
        ++count;
      }
      // No frame has both tip and centre of pressure, so there is no mean to compare and no count
      // to divide by.
      if (count == 0) continue;
      const double mean = sum / static_cast<double>(count);
      // Strictly smaller, so on equal means the earlier candidate stays, and within one candidate
      // the bottom tip.
      if (mean < best) {
        best = mean;
        bestPlatform = platform;
        bestStructure = structure;
        bestTip = tip;
      }
    }
  }
  // Written without a match too: tip 0 here, and -1 for both platform and structure below. This
  // replaces the choice of an earlier run.
  WriteMetric(*table, file, "QV_RodTipUsed", {static_cast<float>(bestTip)});
  // Frame 1 the platform, frame 2 the structure.
  WriteMetric(*table, file, "QV_FPTested", {static_cast<float>(bestPlatform), static_cast<float>(bestStructure)});
  return true;
}

// Detects the tested platform, then builds the force copy less the rod's weight share, the raw and
// corrected magnitudes and the times of first and last load. The platforms' object height is
// changed for the duration of the work.
void ComputeQuorvinForceWindow(LinkModel_Quorvin& model, ZIdCapDataFile& trial) {
  CSegment_Quorvin* rod = model.RodSegment();
  if (rod == nullptr || !DetectQuorvinTestedPlatform(model, trial)) return;
  // No null test is needed: the detection has returned true, which it does only when the trial has
  // a table.
  CDataTable& table = *trial.m_pDataTable;
  const std::string& file = trial.GetFileName();
  const std::string tested = QuorvinTestedForceName(table, file);
  const bool structureTested = tested.rfind("FS", 0) == 0;
  auto* c3d = dynamic_cast<C3DFile*>(&trial);
  // Read before the height is changed, because restoreHeight puts this value back. Each return
  // from here on has to call restoreHeight, or the trial would keep the plate's thickness.
  const double savedHeight = trial.m_ForceItems.originZOffset;
  // Set before the source rows are looked up and kept until the last one is copied. A trial that
  // is not a C3D file goes through without a height change.
  if (c3d != nullptr) c3d->SetObjectHeightOnForcePlatforms(model.labAxialAxisIndex, rod->plateThickness);
  const auto restoreHeight = [&] {
    if (c3d != nullptr) c3d->SetObjectHeightOnForcePlatforms(model.labAxialAxisIndex, static_cast<float>(savedHeight));
  };
  const auto source = [&](SignalType type) {
    CRow* row = TrialRow(table, file, tested, type, true);
    return row != nullptr ? row : TrialRow(table, file, tested, type, false);
  };
  CRow* force = source(SignalTypes::FORCE);
  CRow* cop = source(SignalTypes::COFP);
  CRow* moment = source(SignalTypes::FREEMOMENT);
  // All three signals must exist before anything is deleted or written, and the force needs three
  // components because x, y and z are read below.
  if (force == nullptr || cop == nullptr || moment == nullptr || force->componentsStored < 3) {
    restoreHeight();
    return;
  }
  // Copies of the other kind of tested force are stale.
  const int platforms = trial.m_ForceItems.used;
  const int structures = static_cast<int>(trial.m_ForceStructureItems.items.size());
  std::vector<std::string> stale;
  // A tested FS1_2 clears the copies named FP1, FP2 and so on; a tested FP2 clears those named FS.
  // The tested name is never in the list, so the source rows held above survive.
  if (structureTested) {
    for (int p = 1; p <= platforms; ++p) stale.push_back(FormatStdString("FP%d", p));
  } else {
    for (int s = 1; s <= structures; ++s)
      for (int p = 1; p <= platforms; ++p) stale.push_back(FormatStdString("FS%d_%d", s, p));
  }
  for (const std::string& name : stale) {
    for (SignalType type : {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT}) {
      if (CRow* row = TrialRow(table, file, name, type, true, kQuorvinFolder)) row->DeleteFromTable(table);
    }
  }
  const size_t sampleCount = force->samples.size();
  const int32_t frames = force->GetFrameCount();
  CRow* forceCopy = QuorvinRow(table, file, tested, SignalTypes::FORCE, force, 0);
  CRow* raw = QuorvinRow(table, file, "Force_Mag_" + tested, SignalTypes::DERIVED, force, 1);
  CRow* corrected = QuorvinRow(table, file, "QV_Force_Mag_" + tested, SignalTypes::DERIVED, force, 1);
  if (forceCopy == nullptr || raw == nullptr || corrected == nullptr) {
    restoreHeight();
    return;
  }
  forceCopy->history.clear();
  // Window samples are later overwritten with the corrected force or the missing value; samples
  // before and after the window keep this zero.
  forceCopy->samples.assign(sampleCount, 0.0f);
  raw->history.clear();
  // The raw magnitude covers the whole trial and still contains the rod's weight; the window and
  // the minimum force apply only to the corrected one.
  raw->samples.assign(static_cast<size_t>(std::max(frames, 0)), 0.0f);
  const auto component = [&](int32_t i, int32_t c) { return force->GetValue(i, c); };
  for (int32_t i = 1; i <= frames; ++i) {
    const float x = component(i, 0), y = component(i, 1), z = component(i, 2);
    // A missing component gives a missing magnitude.
    raw->SetValue(i, 0, x == kNo || y == kNo || z == kNo ? kNo : static_cast<float>(std::sqrt(double(x) * x + double(y) * y + double(z) * z)));
  }
  const auto minimum = static_cast<float>(QuorvinMinimumForce());
  // Outside the window the corrected magnitude is missing.
  corrected->history.clear();
  corrected->samples.assign(static_cast<size_t>(std::max(frames, 0)), kNo);
  // The rate: the source's own, else the trial's analog rate, else 1.
  double rate = force->rate;
  // Written as a negated comparison so that a rate that is not a number is replaced as well.
  if (!(rate > 0.0)) rate = trial.GetAnalogRate();
  if (!(rate > 0.0)) rate = 1.0;
  // The window from the stored times; a stored window that is negative, (0, 0) or reversed is
  // the whole trial.
  const CRow* firstRow = TrialRow(table, file, "QV_FirstTimeAboveForceThreshold", SignalTypes::METRIC, true, kQuorvinFolder);
  const CRow* lastRow = TrialRow(table, file, "QV_LastTimeAboveForceThreshold", SignalTypes::METRIC, true, kQuorvinFolder);
  const float t0 = FirstValue(firstRow, kNo), t1 = FirstValue(lastRow, kNo);
  int64_t start = 1, end = frames;
  const bool stored = firstRow != nullptr && lastRow != nullptr && t0 >= 0.0f && t1 >= 0.0f && t1 >= t0 &&
                      !(t0 == 0.0f && t1 == 0.0f);
  if (stored) {
    // The inverse of the time formula in the loop: at 100 samples per second sample 11 is stored
    // as 0.10 s, and 0.10 x 100 + 1.5 = 11.5 is cut to 11. The half absorbs the rounding of the
    // stored time.
    start = WindowSample(t0, rate);
    end = std::min<int64_t>(WindowSample(t1, rate), frames);
  }
  const Vec3 up = UpwardAxis(model);
  const double weight = kHalfGravity * rod->GetMass();
  int32_t count = 0;
  // -1 stands for not found, since 0 is a valid time: it belongs to sample 1.
  float first = -1.0f, last = -1.0f;
  // A stored window that starts after the last frame makes no pass at all, leaving the count at 0
  // and both times at -1.
  for (int64_t i = std::max<int64_t>(start, 1); i <= end; ++i) {
    const auto at = static_cast<int32_t>(i);
    const float x = component(at, 0), y = component(at, 1), z = component(at, 2);
    bool above = false;
    Vec3 g{0.0, 0.0, 0.0};
    if (x != kNo && y != kNo && z != kNo) {
      // The weight share is taken off along the upward axis: with up (0, 0, 1) and a share of 10,
      // a measured z of 110 becomes 100. A rod without mass has share 0 and leaves the force as
      // measured.
      g = {x - weight * up[0], y - weight * up[1], z - weight * up[2]};
      // A corrected force exactly equal to the minimum does not count as above it.
      above = Length(g) > minimum;
    }
    if (above) {
      corrected->SetValue(at, 0, static_cast<float>(Length(g)));
      for (int32_t c = 0; c < 3; ++c) forceCopy->SetValue(at, c, static_cast<float>(g[static_cast<size_t>(c)]));
      ++count;
      // Sample 1 is time 0: at 1000 samples per second sample 501 is 0.5 s.
      const auto t = static_cast<float>(static_cast<double>(i - 1) / rate);
      last = t;
      if (first < 0.0f) first = t;
    } else {
      corrected->SetValue(at, 0, kNo);
      for (int32_t c = 0; c < 3; ++c) forceCopy->SetValue(at, c, kNo);
    }
  }
  // Counts force samples, not point frames, and leaves out any gaps between the first and the last
  // loaded sample.
  WriteMetric(table, file, "QV_FramesAboveForceThreshold", {static_cast<float>(count)});
  WriteMetric(table, file, "QV_FirstTimeAboveForceThreshold", {first});
  WriteMetric(table, file, "QV_LastTimeAboveForceThreshold", {last});
  // Centre of pressure and free moment are copied whole, without the window; the error stage
  // leaves out unloaded frames by the corrected magnitude.
  CRow* copCopy = QuorvinRow(table, file, tested, SignalTypes::COFP, cop, 0);
  if (copCopy != nullptr) {
    copCopy->history.clear();
    copCopy->samples = cop->samples;
  }
  CRow* momentCopy = QuorvinRow(table, file, tested, SignalTypes::FREEMOMENT, moment, 0);
  if (momentCopy != nullptr) {
    momentCopy->history.clear();
    momentCopy->samples = moment->samples;
  }
  restoreHeight();
}

// Works from the rows ComputeQuorvinForceWindow has stored and writes tip differences, orientation
// angles, their statistics and the forces at the extremes.
void ComputeQuorvinErrors(LinkModel_Quorvin& model, ZIdCapDataFile& trial) {
  CSegment_Quorvin* rod = model.RodSegment();
  CDataTable* tablePointer = trial.m_pDataTable;
  if (rod == nullptr || tablePointer == nullptr) return;
  CDataTable& table = *tablePointer;
  const std::string& file = trial.GetFileName();
  const std::string tested = QuorvinTestedForceName(table, file);
  const CRow* top = LandmarkRow(table, file, model.topLandmarkName);
  const CRow* bottom = LandmarkRow(table, file, model.bottomLandmarkName);
  const CRow* cop = TrialRow(table, file, tested, SignalTypes::COFP, true, kQuorvinFolder);
  const CRow* force = TrialRow(table, file, tested, SignalTypes::FORCE, true, kQuorvinFolder);
  if (top == nullptr || bottom == nullptr || cop == nullptr || force == nullptr) return;
  // These two may be absent without stopping the evaluation: their statistics are skipped, and
  // Sample gives the missing value for a null row.
  const CRow* corrected = TrialRow(table, file, "QV_Force_Mag_" + tested, SignalTypes::DERIVED, true, kQuorvinFolder);
  const CRow* raw = TrialRow(table, file, "Force_Mag_" + tested, SignalTypes::DERIVED, true, kQuorvinFolder);
  const auto minimum = static_cast<float>(QuorvinMinimumForce());
  const bool copAtAnalogRate = HasAnalogLength(*cop, trial);
  const auto copSample = [&](int32_t f) { return copAtAnalogRate ? FirstAnalogSample(trial, f) : f; };
  const int32_t topFrames = top->GetFrameCount();
  const int32_t bottomFrames = bottom->GetFrameCount();
  // Tip differences.
  const auto difference = [&](const CRow* tip, int32_t frames, const char* name) -> CRow* {
    CRow* result = QuorvinRow(table, file, name, SignalTypes::DERIVED, top, 3);
    if (result == nullptr) return nullptr;
    result->componentsStored = result->componentsUsed = 3;
    result->samples.assign(static_cast<size_t>(std::max(frames, 0)) * 3, kNo);
    for (int32_t f = 1; f <= frames; ++f) {
      for (int32_t c = 0; c < 3; ++c) {
        const float a = tip->GetValue(f, c), b = Sample(cop, copSample(f), c);
        // Tip minus centre of pressure: a tip at 102 over a centre at 100 gives +2. A missing
        // operand makes that component missing.
        result->SetValue(f, c, a == kNo || b == kNo ? kNo : a - b);
      }
    }
    return result;
  };
  CRow* topDiff = difference(top, topFrames, "QV_TopDiff");
  CRow* bottomDiff = difference(bottom, bottomFrames, "QV_BottomDiff");
  if (topDiff == nullptr || bottomDiff == nullptr) return;
  WriteStatistic(table, file, "QV_TopDiff_MEAN", *topDiff, ComputeWindowMean);
  WriteStatistic(table, file, "QV_BottomDiff_MEAN", *bottomDiff, ComputeWindowMean);
  // The tip in contact: the one whose mean difference is shorter (the top on equal lengths).
  const auto meanLength = [&](const char* name) {
    // The mean is read back from the table because WriteStatistic returns nothing. An absent
    // component becomes the missing value, whose size makes the length huge, so a tip without a
    // mean loses to one that has it.
    const CRow* mean = TrialRow(table, file, name, SignalTypes::METRIC, true, kQuorvinFolder);
    Vec3 v{};
    for (size_t c = 0; c < 3; ++c) {
      const float value = mean != nullptr && c < mean->samples.size() ? mean->samples[c] : kNo;
      v[c] = value;
    }
    return Length(v);
  };
  // Decided anew from the differences; QV_RodTipUsed is not consulted. These means run over the
  // whole trial, not just the loaded frames.
  const bool bottomInContact = meanLength("QV_BottomDiff_MEAN") < meanLength("QV_TopDiff_MEAN");
  const CRow* chosen = bottomInContact ? bottomDiff : topDiff;
  if (corrected != nullptr) WriteStatistic(table, file, "QV_GRF_MIN", *corrected, ComputeWindowMinimum);
  if (raw != nullptr) WriteStatistic(table, file, "GRF_MIN", *raw, ComputeWindowMinimum);
  // The difference of the tip in contact where the force is above the minimum.
  CRow* tipDiff = QuorvinRow(table, file, "QV_TipDiff", SignalTypes::DERIVED, top, 3);
  if (tipDiff == nullptr) return;
  tipDiff->componentsStored = tipDiff->componentsUsed = 3;
  tipDiff->samples.assign(static_cast<size_t>(std::max(bottomFrames, 0)) * 3, kNo);
  for (int32_t f = 1; f <= bottomFrames; ++f) {
    const float magnitude = Sample(corrected, copSample(f), 0);
    // Repeats the window's test with the present setting, which matters when the minimum was
    // raised after the corrected magnitudes were stored.
    const bool above = magnitude != kNo && magnitude > minimum;
    for (int32_t c = 0; c < 3; ++c) tipDiff->SetValue(f, c, above ? chosen->GetValue(f, c) : kNo);
  }
  WriteStatistic(table, file, "QV_TipDiff_MEAN", *tipDiff, ComputeWindowMean);
  WriteStatistic(table, file, "QV_TipDiff_SD", *tipDiff, ComputeWindowStdDev);
  WriteStatistic(table, file, "QV_TipDiff_MAX", *tipDiff, ComputeWindowMaximum);
  WriteStatistic(table, file, "QV_TipDiff_MIN", *tipDiff, ComputeWindowMinimum);
  // Orientation of the rod from the vertical and its angle to the force.
  CRow* orientation = QuorvinRow(table, file, "QV_Orientation_" + tested, SignalTypes::DERIVED, topDiff, 1);
  CRow* orientError = QuorvinRow(table, file, "QV_Orient_Error_" + tested, SignalTypes::DERIVED, topDiff, 1);
  if (orientation == nullptr || orientError == nullptr) return;
  // Found rows may hold the angles of an earlier run; clearing them keeps old values from
  // remaining behind the frames written now.
  for (CRow* row : {orientation, orientError}) {
    row->samples.clear();
    row->history.clear();
    row->componentsStored = row->componentsUsed = 1;
  }
  const Vec3 up = UpwardAxis(model);
  for (int32_t f = 1; f <= bottomFrames; ++f) {
    Vec3 rodVector{}, forceVector{};
    bool rodMissing = false, forceMissing = false;
    for (int32_t c = 0; c < 3; ++c) {
      const float t = top->GetValue(f, c), b = bottom->GetValue(f, c);
      if (t == kNo || b == kNo) rodMissing = true;
      // Points from the tip in contact to the free tip: with the bottom in contact at z 0 and the
      // top at z 900, z is +900. The sign is turned when the top is in contact, so a rod standing
      // on either end points upward.
      rodVector[static_cast<size_t>(c)] = bottomInContact ? double(t) - b : double(b) - t;
      const float value = Sample(force, FirstAnalogSample(trial, f), c);
      if (value == kNo) forceMissing = true;
      forceVector[static_cast<size_t>(c)] = value;
    }
    // The force copy holds 0 outside the window: the all-zero vector has no direction.
    const bool zeroForce = forceVector[0] == 0.0 && forceVector[1] == 0.0 && forceVector[2] == 0.0;
    // The order matters: Normalised changes its vector, and as the last conditions they run only
    // on complete, nonzero data. Past this test both vectors have length 1 and their dot product
    // is the cosine.
    if (rodMissing || forceMissing || zeroForce || !Normalised(rodVector) || !Normalised(forceVector)) {
      orientation->SetValue(f, 0, kNo);
      orientError->SetValue(f, 0, kNo);
      continue;
    }
    // Rounding can take the product of two unit vectors just above 1, where acos gives no number.
    const double c = std::clamp(rodVector[0] * forceVector[0] + rodVector[1] * forceVector[1] + rodVector[2] * forceVector[2], -1.0, 1.0);
    // A cosine close enough to 1 counts as exactly parallel and gives 0; a cosine of 0.5 gives 60
    // degrees.
    orientError->SetValue(f, 0, c > kParallelCosine ? 0.0f : static_cast<float>(std::acos(c) * kDegreesPerRadian));
    // The rod against the upward axis, regardless of the force: an upright rod gives 0, one lying
    // flat gives 90 degrees.
    const double u = std::clamp(up[0] * rodVector[0] + up[1] * rodVector[1] + up[2] * rodVector[2], -1.0, 1.0);
    orientation->SetValue(f, 0, static_cast<float>(std::acos(u) * kDegreesPerRadian));
  }
  WriteStatistic(table, file, "QV_OrientationError_MEAN", *orientError, ComputeWindowMean);
  WriteStatistic(table, file, "QV_OrientationError_SD", *orientError, ComputeWindowStdDev);
  WriteStatistic(table, file, "QV_OrientationError_MAX", *orientError, ComputeWindowMaximum);
  WriteStatistic(table, file, "QV_OrientationError_MIN", *orientError, ComputeWindowMinimum);
  // The forces at the extremes (the earliest frame on equal values).
  std::array<float, 4> minima{1e8f, 1e8f, 1e8f, 1e8f}, maxima{-1e8f, -1e8f, -1e8f, -1e8f};
  // Indices 0 to 2 are the tip difference in x, y and z, index 3 the orientation error. An entry
  // without a single valid frame stays missing and is stored so.
  std::array<float, 4> atMinimum{kNo, kNo, kNo, kNo}, atMaximum{kNo, kNo, kNo, kNo};
  const int32_t tipFrames = tipDiff->GetFrameCount();
  for (int32_t f = 1; f <= tipFrames; ++f) {
    // The force reported at an extreme is the raw magnitude, with the rod's weight still in it.
    const float magnitude = Sample(raw, FirstAnalogSample(trial, f), 0);
    for (int32_t c = 0; c < 4; ++c) {
      const float value = c < 3 ? tipDiff->GetValue(f, c) : orientError->GetValue(f, 0);
      if (value == kNo) continue;
      const auto k = static_cast<size_t>(c);
      // Two separate tests, not an else: the first valid value is both minimum and maximum. For 2,
      // -1, 2 the minimum is taken from frame 2 and the maximum from frame 1.
      if (value < minima[k]) {
        minima[k] = value;
        atMinimum[k] = magnitude;
      }
      if (value > maxima[k]) {
        maxima[k] = value;
        atMaximum[k] = magnitude;
      }
    }
  }
  const char* const names[8] = {"QV_ForceAtMinDiffX", "QV_ForceAtMaxDiffX", "QV_ForceAtMinDiffY", "QV_ForceAtMaxDiffY",
                                "QV_ForceAtMinDiffZ", "QV_ForceAtMaxDiffZ", "QV_ForceAtMinOrient", "QV_ForceAtMaxOrient"};
  for (size_t k = 0; k < 4; ++k) {
    // The names alternate minimum and maximum, so entry k uses 2k and 2k + 1; the orientation
    // error, k = 3, uses 6 and 7.
    WriteMetric(table, file, names[2 * k], {atMinimum[k]});
    WriteMetric(table, file, names[2 * k + 1], {atMaximum[k]});
  }
}

void EvaluateQuorvinTrial(LinkModel_Quorvin& model, ZIdCapDataFile& trial) {
  // Has to come first, as it stores the copies the error stage looks up. Its early returns are not
  // reported, so the second call then works with whatever rows the table holds.
  ComputeQuorvinForceWindow(model, trial);
  ComputeQuorvinErrors(model, trial);
}

}  // namespace kw::calibration
