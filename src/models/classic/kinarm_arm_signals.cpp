// The robot-arm model's derived signals: the hand's distance from the shoulder with its
// derivatives, filtered joint angles and motor torques (cut-offs from the file's DERIVED
// parameters, written back), joint velocities and accelerations, zero stimulation channels, and
// the shoulder and elbow torques and powers by the inverse dynamics of the two-joint linkage.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "models/classic/kinarm_arm_model.h"
#include "models/core/model_results.h"
#include "numerics/filter_design.h"

namespace kw::models::kinarm_arm {

// Frames count from 1, and a row's components lie side by side within each sample, so the value
// returned is the first component's. With 10 samples per frame and one component, frame 2 reads
// index 10; a three-component row at one value per frame reads index 3. A frame outside the row
// gives kModelMissing.
float FirstSampleOfFrame(const CRow& row, const ZIdCapDataFile& file, int32_t frame) {
  // Rows at the analog rate (the channels and what is derived from them) hold every sample of a
  // frame; others one value per frame.
  const int64_t components = std::max<int32_t>(row.componentsStored, 1);
  // Both counts are raised to at least 1, so a file with a zero count still gives a usable
  // comparison and step.
  const int64_t samplesPerFrame = std::max<int64_t>(file.m_AnalogSamplesPerFrame, 1);
  const int64_t frames = std::max<int64_t>(file.m_FrameCount, 1);
  // The row's rate is deduced from its length alone: with 100 frames of 10 samples, 1000 samples
  // per component count as analog rate, while 999 would be read as one value per frame.
  const bool analogRate = static_cast<int64_t>(row.samples.size()) / components >= frames * samplesPerFrame;
  const int64_t index = (static_cast<int64_t>(frame) - 1) * (analogRate ? samplesPerFrame : 1) * components;
  // The frame test comes first because a frame below 1 makes the index negative, which must not
  // reach the cast to size_t.
  if (frame < 1 || index >= static_cast<int64_t>(row.samples.size())) return kModelMissing;
  return row.samples[static_cast<size_t>(index)];
}

// Angles are in radians, and index 1 is the shoulder, 2 the elbow. Only the elbow angle enters,
// since the inertia coupling depends on the posture between the links. At rest, with zero
// velocities and accelerations, T1 is -(tau1 + tau2) and T2 is -tau2.
void JointTorques(const RobotDynamics& d, float linkageOffset, double t2, double w1, double w2, double a1, double a2,
                  double tau1, double tau2, double& T1, double& T2) {
  // The shifted angle is a float, so its sine and cosine are taken in single precision; widening
  // it would change the last digits of the torques.
  const float shifted = static_cast<float>(t2) - linkageOffset;
  const double g = d.P2 * std::cos(t2) + d.P4 * std::cos(shifted);
  const double h = d.P2 * std::sin(t2) + d.P4 * std::sin(shifted);
  // The velocity terms share h: with w1 = 1 and w2 = 2, T1 loses h * 2 * (2 + 2) = 8h and T2 gains
  // h.
  T1 = (d.IA + d.IB + 2 * g) * a1 + (d.IB + g) * a2 - h * w2 * (w2 + 2 * w1) - tau1 - tau2;
  T2 = (d.IB + g) * a1 + d.IB * a2 + h * w1 * w1 - tau2;
}

namespace {

constexpr const char* kGroup = "DERIVED";

// The signals of one motion file.
class FileSignals {
 public:
  // For a file that is not a C3DFile, c3d_ is null: ReadCutoff then fails and WriteCutoffFrom does
  // nothing, so no signal is filtered. The table and file are held by reference and must outlive
  // this object.
  FileSignals(CDataTable& table, ZIdCapDataFile& file)
      : table_(table), file_(file), c3d_(dynamic_cast<C3DFile*>(&file)), path_(file.GetFileName()) {
    const float rate = file.GetPointRate();
    rate_ = rate == 0.0f ? 1.0f : rate;
  }
  bool Preferred() const { return table_.UseProcessedTargets != 0; }
  CRow* Find(const char* name, SignalType type, bool processed) {
    return table_.FindSignal(path_, name, type, processed, "");
  }
  // The row of that identity, made and added when absent.
  CRow* FindOrAdd(const char* name, SignalType type, bool processed) {
    // Can return null when the row can be neither added nor found, so callers test the result.
    if (CRow* row = Find(name, type, processed)) return row;
    auto row = std::make_unique<CRow>(path_, name, "", type, processed ? 1 : 0);
    row->componentsStored = 1;
    row->componentsUsed = 1;
    CRow* raw = row.get();
    // A successful add hands the row to the table, hence the release; after a failed one the
    // unique_ptr deletes it and the lookup is tried again.
    if (table_.AddSignal(raw)) {
      row.release();
      return raw;
    }
    return Find(name, type, processed);
  }
  // Takes the first value of the parameter and leaves the output untouched on failure.
  bool ReadCutoff(const char* parameter, float& value) {
    std::vector<float> values;
    if (c3d_ == nullptr || !c3d_->GetParameterFloats(parameter, kGroup, values) || values.empty()) return false;
    value = values[0];
    return true;
  }
  // The parameter rewritten with the cut-off of the signal's first history entry.
  void WriteCutoffFrom(const CRow* row, const char* parameter, const char* description) {
    // Without a history entry there is no cut-off to write, and the stored parameter stays as it
    // was.
    if (c3d_ == nullptr || row == nullptr || row->history.empty()) return;
    c3d_->DeleteParameter(parameter, kGroup);
    c3d_->WriteFloatScalar(parameter, kGroup, row->history.front().cutoffFrequency, description);
  }
  // A step at the source's own sample rate (an analog signal's samples may be several per frame).
  CProcessingStep Step(const char* name, float cutoff, const CRow& source) const {
    CProcessingStep step;
    step.name = name;
    step.samplingRate = source.type == SignalTypes::ANALOG || source.rate > 0.0f ? SampleRate(source) : rate_;
    // A negative cut-off marks a step that has none: the derivative steps pass -1 and keep the
    // step's defaults. Zero still counts as a cut-off.
    if (cutoff >= 0.0f) {
      step.cutoffFrequency = cutoff;
      step.reflectedPoints = 10;
    }
    return step;
  }
  // The row's own rate wins. Otherwise an analog row at a point rate of 100 with 10 samples per
  // frame gives 1000, and other rows give the point rate.
  float SampleRate(const CRow& row) const {
    if (row.rate > 0.0f) return row.rate;
    return row.type == SignalTypes::ANALOG ? rate_ * std::max<float>(1.0f, file_.AnalogSamplesPerFrame()) : rate_;
  }
  void Filter(CRow& result, const CRow& source, float cutoff, CProcessingLog& log) {
    // The filter call takes no cut-off argument, so the step must be in the history before it
    // runs.
    result.history.push_back(Step("Lowpass Filter", cutoff, source));
    result.ButterworthFilter(nullptr, source, kFilterKindButterworth, kFilterModeLowPass, log);
  }
  // A processed copy of the signal, filtered at the parameter's cut-off; a preferred hit is used
  // as it stands. The source the derived signals use.
  const CRow* FilteredSource(const char* name, SignalType type, const char* parameter, const char* description,
                             CProcessingLog& log) {
    // When processed rows are not preferred, this lookup asks for the raw row, so a raw signal is
    // returned unfiltered and no copy is made.
    if (const CRow* hit = Find(name, type, Preferred())) {
      WriteCutoffFrom(hit, parameter, description);
      return hit;
    }
    const CRow* raw = Find(name, type, false);
    float cutoff = 0.0f;
    // Returns null only when the signal is absent; without a cut-off the raw row serves as the
    // source.
    if (raw == nullptr || !ReadCutoff(parameter, cutoff)) return raw;
    CRow* copy = FindOrAdd(name, type, true);
    if (copy == nullptr) return raw;
    // Filter appends its step while WriteCutoffFrom reads the front entry, so an older entry left
    // here would be written back instead of this cut-off.
    copy->history.clear();
    Filter(*copy, *raw, cutoff, log);
    WriteCutoffFrom(copy, parameter, description);
    return copy;
  }
  CDataTable& table_;
  ZIdCapDataFile& file_;
  C3DFile* c3d_;
  std::string path_;
  float rate_ = 1.0f;
};

// One joint's signal names, with the parameter that holds the cut-off for both its angle and its
// measured velocity.
struct Joint {
  const char *angle, *velocity, *acceleration, *parameter, *description;
};

}  // namespace

}  // namespace kw::models::kinarm_arm

using kw::models::kinarm_arm::FileSignals;

// The order matters: each joint's angle is settled before its velocity, and the velocity before
// the acceleration, as each may be derived from the one before. A model with no segment beyond the
// first is left alone.
void LinkModel_KinArm::ComputeRobotArmSignals(CProcessingLog& log, ZIdCapDataFile& file) {
  if (segments.size() < 2) return;
  CDataTable* table = SignalTableFor(&file);
  if (table == nullptr) return;
  // The rows added below are DERIVED or ANALOG, so this deletion does not touch them; they are
  // found again and refilled.
  table->DeleteTypeInFile(file.GetFileName(), SignalTypes::KINETIC_KINEMATIC);
  FileSignals s(*table, file);
  // Hand.
  if (const CRow* hand = s.FilteredSource("HANDXPOS", SignalTypes::TARGET, "HAND_CUTOFF", "Hand Cutoff Frequency", log)) {
    // The source is copied by value, so rows added to the table below cannot disturb the samples
    // being read.
    const CRow handSource = *hand;
    CRow* position = s.FindOrAdd("HANDPOS", SignalTypes::DERIVED, false);
    if (position != nullptr) {
      // A row found from an earlier run may be longer than this trial; clearing it leaves no old
      // tail.
      position->samples.clear();
      const int32_t frames = handSource.GetFrameCount();
      for (int32_t k = 1; k <= frames; ++k) position->SetValue(k, 0, handSource.GetResultantAtFrame(k));
      // The derivatives' histories hold this run's entry only.
      if (CRow* velocity = s.FindOrAdd("HANDVEL", SignalTypes::DERIVED, false)) {
        velocity->history.assign(1, s.Step("First Derivative", -1.0f, *position));
        velocity->FirstDerivative(*position);
      }
      if (CRow* acceleration = s.FindOrAdd("HANDACC", SignalTypes::DERIVED, false)) {
        // Taken from the position, not from HANDVEL, so it does not depend on the velocity row
        // having been made.
        acceleration->history.assign(1, s.Step("Second Derivative", -1.0f, *position));
        acceleration->SecondDerivative(*position);
      }
    }
  }
  // Joints.
  static const kw::models::kinarm_arm::Joint joints[2] = {
      {"SHOANG", "SHOVEL", "SHOACC", "ARM_CUTOFF", "Arm Cutoff Frequency"},
      {"ELBANG", "ELBVEL", "ELBACC", "FOREARM_CUTOFF", "Forearm Cutoff Frequency"}};
  for (const auto& joint : joints) {
    const CRow* angle = nullptr;
    // This runs before the cut-off is read, so an existing processed row decides it: if that row
    // was filtered at 6 and the parameter says 10, the parameter becomes 6 and the raw angle is
    // filtered at 6 again.
    if (const CRow* hit = s.Find(joint.angle, SignalTypes::ANALOG, s.Preferred()))
      s.WriteCutoffFrom(hit, joint.parameter, joint.description);
    angle = s.Find(joint.angle, SignalTypes::ANALOG, false);
    float cutoff = 0.0f;
    const bool hasCutoff = s.ReadCutoff(joint.parameter, cutoff);
    if (angle != nullptr && hasCutoff) {
      CRow* filtered = s.FindOrAdd(joint.angle, SignalTypes::ANALOG, true);
      // Unlike FilteredSource, this refilters the raw angle on each run even when a processed row
      // exists. The second test keeps the filter from clearing and overwriting its own source.
      if (filtered != nullptr && filtered != angle) {
        filtered->history.clear();
        s.Filter(*filtered, *angle, cutoff, log);
        s.WriteCutoffFrom(filtered, joint.parameter, joint.description);
        // From here the derivatives use the filtered angle; without a cut-off they use the raw
        // one.
        angle = filtered;
      }
    }
    const CRow* velocity = nullptr;
    // A measured velocity takes precedence over differentiating the angle.
    if (const CRow* measured = s.Find(joint.velocity, SignalTypes::ANALOG, false)) {
      velocity = s.FilteredSource(joint.velocity, SignalTypes::ANALOG, joint.parameter, joint.description, log);
      if (velocity == nullptr) velocity = measured;
    } else if (angle != nullptr) {
      CRow* derived = s.FindOrAdd(joint.velocity, SignalTypes::DERIVED, false);
      if (derived != nullptr) {
        derived->history.assign(1, s.Step("First Derivative", -1.0f, *angle));
        derived->FirstDerivative(*angle);
        velocity = derived;
      }
    }
    // A measured acceleration is kept and nothing is derived beside it; with no velocity there is
    // no acceleration either.
    if (s.Find(joint.acceleration, SignalTypes::ANALOG, false) == nullptr && velocity != nullptr) {
      const CRow velocitySource = *velocity;
      if (CRow* derived = s.FindOrAdd(joint.acceleration, SignalTypes::DERIVED, false)) {
        derived->history.assign(1, s.Step("First Derivative", -1.0f, velocitySource));
        derived->FirstDerivative(velocitySource);
      }
    }
  }
  // Motor torques.
  s.FilteredSource("SHOTORV", SignalTypes::ANALOG, "MOTOR1_CUTOFF", "Motor1 Cutoff Frequency", log);
  // Both motor calls matter for the processed rows they leave in the table, which
  // ComputeJointTorquesAndPowers looks up by name; the returned pointers are not needed.
  s.FilteredSource("ELBTORV", SignalTypes::ANALOG, "MOTOR2_CUTOFF", "Motor2 Cutoff Frequency", log);
  // Stimulation channels of zeros, one value per analog sample, added together or not at all.
  auto* c3d = dynamic_cast<C3DFile*>(&file);
  std::vector<const char*> missing;
  for (const char* name : {"SHOSTIM", "ELBSTIM"})
    if (c3d != nullptr && s.Find(name, SignalTypes::ANALOG, false) == nullptr) missing.push_back(name);
  // The list stays empty when the file is not a C3DFile, so the dereference below always has an
  // object. Channels that already exist keep their samples.
  if (!missing.empty())
    kw::models::AddToTrialTogether(*c3d, "the stimulation channels", [&] {
        for (const char* name : missing) {
          c3d->AddAnalogChannel(name, "", "", 1.0f);
          CRow* channel = s.FindOrAdd(name, SignalTypes::ANALOG, false);
          if (channel == nullptr) continue;
          const int64_t perFrame = std::max<int64_t>(1, file.AnalogSamplesPerFrame());
          // 100 frames at 10 samples per frame give 1000 zeros; a negative frame count gives none.
          channel->samples.assign(static_cast<size_t>(std::max<int64_t>(0, file.m_FrameCount) * perFrame), 0.0f);
        }
      });
}

// Rebuilds the constants JointTorques uses. A segment the model lacks leaves its entries at zero,
// so its terms drop out of the sums.
void LinkModel_KinArm::ComputeRobotDynamicParameters() {
  auto& d = dynamics;
  d = {};
  auto segmentOf = [&](const char* code) -> const CSegment* {
    const int i = FindSegmentIndexSz(code);
    return i < 0 ? nullptr : dynamic_cast<const CSegment*>(segments[static_cast<size_t>(i)].get());
  };
  // The missing marker must not enter the sums as a number, so it becomes zero.
  auto value = [](float v) { return v == kModelMissing ? 0.0 : static_cast<double>(v); };
  // The order fixes the meaning of every index below: 0 is RAR, 1 is RFA, and 2 to 4 are LK3 to
  // LK5.
  const char* codes[5] = {"RAR", "RFA", "LK3", "LK4", "LK5"};
  double lengths[5]{};
  for (int k = 0; k < 5; ++k) {
    const CSegment* segment = segmentOf(codes[k]);
    if (segment == nullptr) continue;
    lengths[k] = segment->segmentLength;
    d.m[k] = value(segment->mass);
    // not the number rule: the "%f" text the segment writes of its own fraction.
    d.c[k] = std::atof(segment->GetProxCGAxialText().c_str());
    d.I[k] = value(segment->inertiaZZ);
  }
  d.L1 = lengths[0];
  const CSegment* forearm = segmentOf("RFA");
  const CSegment* hand = segmentOf("RHA");
  // Needs both segments; with either absent L2 stays zero.
  if (forearm != nullptr && hand != nullptr) d.L2 = forearm->segmentLength + hand->segmentLength;
  d.L3 = lengths[2];
  d.L4 = lengths[3];
  d.L5 = lengths[4];
  // The total is taken before the fifth entry is zeroed, so M still includes that mass while the
  // fifth entry's own values end as zero.
  d.M = d.m[0] + d.m[1] + d.m[2] + d.m[3] + d.m[4];
  d.m[4] = d.c[4] = d.I[4] = 0.0;
  // The mass of segment 1 acts at the full length L1: with m[1] = 1.2 and L1 = 0.3 it adds 0.108
  // to IA, and with c[1] = 0.15 it makes P2 0.054.
  d.IA = d.I[0] + d.I[3] + d.m[0] * d.c[0] * d.c[0] + d.m[3] * d.c[3] * d.c[3] + d.m[1] * d.L1 * d.L1;
  d.IB = d.I[1] + d.I[2] + d.m[1] * d.c[1] * d.c[1] + d.m[2] * d.c[2] * d.c[2] + d.m[3] * d.L3 * d.L3;
  d.P2 = d.m[1] * d.L1 * d.c[1];
  d.P4 = d.m[3] * d.L3 * d.c[3];
}

// Reads the rows ComputeRobotArmSignals leaves in the table, so that method has to run first for
// derived velocities and accelerations to be found.
void LinkModel_KinArm::ComputeJointTorquesAndPowers(ZIdCapDataFile& file) {
  CDataTable* table = SignalTableFor(&file);
  if (table == nullptr) return;
  FileSignals s(*table, file);
  auto preferred = [&](const char* name) -> const CRow* {
    if (const CRow* row = s.Find(name, SignalTypes::ANALOG, s.Preferred())) return row;
    return s.Find(name, SignalTypes::ANALOG, false);
  };
  // Looks for the unprocessed measured row, even when processed rows are preferred, and then for
  // the derived one.
  auto measuredOrDerived = [&](const char* name) -> const CRow* {
    if (const CRow* row = s.Find(name, SignalTypes::ANALOG, false)) return row;
    return s.Find(name, SignalTypes::DERIVED, false);
  };
  // The order is fixed by the use of v below: angles at 0 and 1, velocities at 2 and 3,
  // accelerations at 4 and 5.
  const CRow* inputs[6] = {preferred("SHOANG"),          preferred("ELBANG"),          measuredOrDerived("SHOVEL"),
                           measuredOrDerived("ELBVEL"),    measuredOrDerived("SHOACC"),  measuredOrDerived("ELBACC")};
  const CRow* motors[2] = {preferred("SHOTORV"), preferred("ELBTORV")};
  const char* names[6] = {"SHOTORQUE", "ELBTORQUE", "SHOPOWER", "ELBPOWER", "SHODIRECTEDPOWER", "ELBDIRECTEDPOWER"};
  CRow* outputs[6]{};
  for (int k = 0; k < 6; ++k) {
    outputs[k] = s.FindOrAdd(names[k], SignalTypes::DERIVED, false);
    if (outputs[k] != nullptr) outputs[k]->samples.clear();
  }
  // Must precede the frame loop, which reads the dynamics; recomputing here picks up changes to
  // the segments.
  ComputeRobotDynamicParameters();
  // An absent row reads as missing in each frame, so one absent input makes all six outputs
  // missing throughout.
  auto sample = [&](const CRow* row, int32_t frame) {
    return row == nullptr ? kModelMissing : kw::models::kinarm_arm::FirstSampleOfFrame(*row, file, frame);
  };
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    double v[6];
    bool missing = false;
    for (int k = 0; k < 6; ++k) {
      v[k] = sample(inputs[k], f);
      // The shoulder angle v[0] is not used in the torque formulas, yet a gap in it still blanks
      // the frame.
      missing = missing || v[k] == kModelMissing;
    }
    double out[6];
    if (missing) {
      for (double& o : out) o = kModelMissing;
    } else {
      double tau[2];
      for (int k = 0; k < 2; ++k) {
        const float t = sample(motors[k], f);
        // A missing motor torque counts as zero and, unlike a missing input, does not blank the
        // frame.
        tau[k] = t == kModelMissing ? 0.0 : t;
      }
      double t1 = 0, t2 = 0;
      kw::models::kinarm_arm::JointTorques(dynamics, linkageOffset, v[1], v[2], v[3], v[4], v[5], tau[0], tau[1], t1,
                                           t2);
      out[0] = t1;
      out[1] = t2;
      out[2] = t1 * v[2];
      out[3] = t2 * v[3];
      // The directed power takes its sign from the torque alone: a torque of 2 at a velocity of -3
      // gives a power of -6 and a directed power of 6.
      out[4] = std::abs(v[2]) * t1;
      out[5] = std::abs(v[3]) * t2;
    }
    for (int k = 0; k < 6; ++k) {
      if (outputs[k] != nullptr) outputs[k]->SetValue(f, 0, static_cast<float>(out[k]));
    }
  }
}
