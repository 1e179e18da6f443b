// The balance, jumping and arm models: fixed segments of fixed lengths posed in every frame from
// angle signals.
#include "models/classic/chain_models.h"

#include <cmath>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/classic/classic_drawing.h"
#include "models/core/classic_segment.h"
#include "models/core/name_compare.h"
#include "models/core/segment_kinematics.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

KW_IMPLEMENT_DYNCREATE(LinkModel_2dBalance, LinkModelBase)
KW_IMPLEMENT_DYNCREATE(LinkModel_Jump, LinkModelBase)
KW_IMPLEMENT_DYNCREATE(LinkModel_Arm, LinkModelBase)

namespace {

using ChainMatrix = std::array<float, 9>;
using ChainVector = std::array<float, 3>;

struct ChainSegmentRow {
  const char* code;
  float length;
};
// Listed from the ground up: entry k is turned by kChainSignals[k] and stands on entry k - 1, so
// the order of both tables has to match.
constexpr ChainSegmentRow kChainSegments[] = {{"RFT", 0.167f}, {"RSK", 0.436f}, {"RTH", 0.435f}, {"RTK", 0.15f}};
constexpr ChainSegmentRow kArmSegments[] = {{"RAR", 0.127f}, {"RFA", 0.12f}, {"RHA", 0.12f}};
constexpr const char* kChainSignals[] = {"FOOT", "SHANK", "THIGH", "TORSO"};

// The matrices are row-major and turn column vectors: ChainRx of a quarter turn takes (0, 0, 1) to
// (0, -1, 0), so a positive angle tilts z towards -y.
ChainMatrix ChainRx(float x) {
  const float c = std::cos(x), s = std::sin(x);
  return {1, 0, 0, 0, c, -s, 0, s, c};
}
ChainMatrix ChainRy(float x) {
  const float c = std::cos(x), s = std::sin(x);
  return {c, 0, s, 0, 1, 0, -s, 0, c};
}
ChainMatrix ChainRz(float x) {
  const float c = std::cos(x), s = std::sin(x);
  return {c, -s, 0, s, c, 0, 0, 0, 1};
}
ChainMatrix ChainProduct(const ChainMatrix& a, const ChainMatrix& b) {
  ChainMatrix m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) m[static_cast<size_t>(3 * r + c)] += a[static_cast<size_t>(3 * r + k)] * b[static_cast<size_t>(3 * k + c)];
  return m;
}
// For a rotation the transpose is the inverse. The pose code works with matrices that turn segment
// vectors into the laboratory and stores their transposes, which turn laboratory vectors into the
// segment.
ChainMatrix ChainTranspose(const ChainMatrix& a) { return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]}; }
ChainVector ChainApply(const ChainMatrix& a, const ChainVector& v) {
  return {a[0] * v[0] + a[1] * v[1] + a[2] * v[2], a[3] * v[0] + a[4] * v[1] + a[5] * v[2],
          a[6] * v[0] + a[7] * v[1] + a[8] * v[2]};
}
ChainVector ChainAdd(const ChainVector& a, const ChainVector& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// The segments of the table appended to the model, built, each of its length.
void AddChainSegments(LinkModelBase& model, const ChainSegmentRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The mass is read here, so AssumeSubjectMass has to run before the segments are added.
    auto segment = std::make_unique<CSegment>(rows[i].code, static_cast<float>(model.GetSubjectMass()));
    segment->SetSegmentLength(rows[i].length);
    segment->isBuilt = 1;
    model.segments.push_back(std::move(segment));
  }
}

// The index of the segment among 1 onwards (letter case ignored), -1 when it was removed.
int32_t ChainSegmentIndex(const LinkModelBase& model, const char* code) {
  // Slot 0 is left out as the laboratory's, so a found index is at least 1. Emptied slots are
  // skipped.
  for (size_t i = 1; i < model.segments.size(); ++i) {
    if (model.segments[i] && EqualNoCase(model.segments[i]->GetName(), code)) return static_cast<int32_t>(i);
  }
  return -1;
}

void ChainStorePose(ZIdCapDataFile& file, int32_t frame, int32_t segment, const ChainMatrix& orientation,
                    const ChainVector& origin) {
  // A null pointer from the file skips that copy; otherwise nine floats of rotation and three of
  // position are written.
  if (float* r = file.GetSegmentRotation(frame, segment)) std::copy(orientation.begin(), orientation.end(), r);
  if (float* o = file.GetSegmentPosition(frame, segment)) std::copy(origin.begin(), origin.end(), o);
  file.SetSegmentResidual(frame, segment, 0.0f);
}

}  // namespace

// ============================== Balance and jumping chain ==============================

LinkModel_2dBalance::LinkModel_2dBalance() : LinkModelBase() {
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, true);
}

LinkModel_2dBalance::LinkModel_2dBalance(CDataTable* table) : LinkModelBase(table) {
  LinkModel_2dBalance::initializeModel();
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, true);
}

void LinkModel_2dBalance::initializeModel() {
  LinkModelBase::initializeModel();
  // The laboratory segment comes first so that the chain starts at index 1.
  CreateLabSegment();
  AssumeSubjectMass(75.0);  // not the subject's: nothing per kilogram is computed from it
  modelAxes = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  AddChainSegments(*this, kChainSegments, std::size(kChainSegments));
}

float LinkModel_2dBalance::AngleSignal::At(int32_t frame) const {
  if (row == nullptr || frame < 1) return kModelMissing;
  const size_t perSample = row->componentsStored > 0 ? static_cast<size_t>(row->componentsStored) : 1;
  // Frames count from 1 and the first component of a sample is taken: with 4 stored components
  // frame 3 reads index 8, with 1 it reads index 2.
  const size_t index = static_cast<size_t>(frame - 1) * perSample;
  return index < row->samples.size() ? row->samples[index] : kModelMissing;
}

// The result holds a null row when there is no table or no such signal, and At then answers
// kModelMissing. The original signal is tried when processed ones are in use but this one is not
// among them.
LinkModel_2dBalance::AngleSignal LinkModel_2dBalance::FindAngle(const ZIdCapDataFile& file, const char* name) const {
  AngleSignal signal;
  CDataTable* table = SignalTableFor(&file);
  if (table == nullptr) return signal;
  const bool processed = table->UseProcessedTargets != 0;
  signal.row = table->FindSignal(file.GetFileName(), name, SignalTypes::ANALOG, processed, "");
  if (signal.row == nullptr && processed)
    signal.row = table->FindSignal(file.GetFileName(), name, SignalTypes::ANALOG, false, "");
  return signal;
}

void LinkModel_2dBalance::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  AngleSignal angles[4];
  int32_t index[4];
  // A missing signal or a removed segment leaves every frame without poses.
  bool all = true;
  for (size_t k = 0; k < 4; ++k) {
    angles[k] = FindAngle(file, kChainSignals[k]);
    index[k] = ChainSegmentIndex(*this, kChainSegments[k].code);
    all = all && angles[k].row != nullptr && index[k] > 0;
  }
  // The buffers cover the laboratory segment too, whose pose is set in each frame even when the
  // chain cannot be posed.
  file.AllocateSegmentPoseBuffers(static_cast<int32_t>(segments.size()));
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    SetLaboratoryPose(file, f);
    if (!all) continue;
    // All four values are read before a chain pose is stored, so a frame gets the whole chain or
    // none of it.
    float value[4];
    bool posed = true;
    for (size_t k = 0; k < 4; ++k) {
      value[k] = angles[k].At(f);
      // A missing sample leaves the frame without poses.
      posed = posed && value[k] != kModelMissing;
    }
    if (!posed) continue;
    ChainVector origin{0, 0, 0};
    // Each angle is measured from the laboratory, not from the segment below. The origin moves to
    // the upper end of a segment before it is stored: with all angles 0 the stored heights are
    // 0.167, 0.603, 1.038 and 1.188.
    for (size_t k = 0; k < 4; ++k) {
      const ChainMatrix r = ChainRx(value[k]);
      const float length = segments[static_cast<size_t>(index[k])]->segmentLength;
      origin = ChainAdd(origin, ChainApply(r, {0, 0, length}));
      ChainStorePose(file, f, index[k], ChainTranspose(r), origin);
    }
  }
}

// Indexed files, files not loaded and those of other models are passed over. The segment count is
// refreshed even without a workspace list.
void LinkModel_2dBalance::RecomputeAssignedFiles(CProcessingLog& log) {
  if (g_pWorkspaceFileList != nullptr) {
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      if (file == nullptr || file->IsIndexed() || !file->IsLoaded() || file->GetModelName() != modelName) continue;
      ComputePoseForFile(file, log);
    }
  }
  numSegments = static_cast<uint32_t>(segments.size());
}

void LinkModel_2dBalance::ShowHideModelBuilderDialogs(bool show) {
  kw::workspace::Views().ShowModelBuilderDialogs(show);
}

LinkModel_Jump::LinkModel_Jump() : LinkModel_2dBalance() {}

LinkModel_Jump::LinkModel_Jump(CDataTable* table) : LinkModel_2dBalance(table) {}

// ============================== Arm ==============================

namespace {

// Ry(-1.57) Rz(-1.57): the arm hangs along laboratory x at zero angles.
ChainMatrix ArmBase() { return ChainProduct(ChainRy(-1.57f), ChainRz(-1.57f)); }

}  // namespace

LinkModel_Arm::LinkModel_Arm() : LinkModel_2dBalance() {}

// The base constructor runs the balance chain's initializeModel, as a constructor cannot reach an
// override in a derived class, so the arm's own is called here.
LinkModel_Arm::LinkModel_Arm(CDataTable* table) : LinkModel_2dBalance(table) { LinkModel_Arm::initializeModel(); }

void LinkModel_Arm::initializeModel() {
  LinkModelBase::initializeModel();
  CreateLabSegment();
  AssumeSubjectMass(75.0);  // not the subject's: nothing per kilogram is computed from it
  shoulderAngle = 0.0f;
  elbowAngle = 0.0f;
  modelAxes = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  AddChainSegments(*this, kArmSegments, std::size(kArmSegments));
  // Comes last because it needs all three segments and their lengths, and returns without setting
  // a pose if one is missing.
  SetPoseFromJointAngles();
}

void LinkModel_Arm::SetPoseFromJointAngles() {
  const int32_t rar = ChainSegmentIndex(*this, "RAR"), rfa = ChainSegmentIndex(*this, "RFA"),
                rha = ChainSegmentIndex(*this, "RHA");
  if (rar < 0 || rfa < 0 || rha < 0) return;
  const ChainMatrix identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The turn of ArmBase is left out here, so the arm runs down z: the forearm starts at -0.127 and
  // the hand at -0.247.
  const ChainMatrix q1 = ChainProduct(ChainRz(shoulderAngle), identity);
  const ChainMatrix q2 = ChainProduct(ChainRz(shoulderAngle + elbowAngle), identity);
  CSegment_Base& upper = *segments[static_cast<size_t>(rar)];
  CSegment_Base& fore = *segments[static_cast<size_t>(rfa)];
  CSegment_Base& hand = *segments[static_cast<size_t>(rha)];
  upper.currentOrigin = {0, 0, 0};
  upper.currentRotation = ChainTranspose(q1);
  fore.currentOrigin = ChainApply(q1, {0, 0, -upper.segmentLength});
  fore.currentRotation = ChainTranspose(q2);
  hand.currentOrigin = ChainAdd(fore.currentOrigin, ChainApply(q2, {0, 0, -fore.segmentLength}));
  hand.currentRotation = ChainTranspose(q2);
}

// Unlike in the balance chain, each stored origin is the near end of its segment: the upper arm
// starts at the laboratory origin, and the length of one segment places the next.
void LinkModel_Arm::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  const ChainMatrix base = ArmBase();
  const AngleSignal elbow = FindAngle(file, "ELBANG"), shoulder = FindAngle(file, "SHOANG");
  const int32_t rar = ChainSegmentIndex(*this, "RAR"), rfa = ChainSegmentIndex(*this, "RFA"),
                rha = ChainSegmentIndex(*this, "RHA");
  // A missing signal or a removed segment leaves every frame without poses.
  const bool all = elbow.row != nullptr && shoulder.row != nullptr && rar > 0 && rfa > 0 && rha > 0;
  file.AllocateSegmentPoseBuffers(static_cast<int32_t>(segments.size()));
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    SetLaboratoryPose(file, f);
    if (!all) continue;
    const float a = shoulder.At(f), b = elbow.At(f);
    // A missing sample leaves the frame without poses.
    if (a == kModelMissing || b == kModelMissing) continue;
    // The base turn is applied first, and the joint angle then turns the result about laboratory
    // z. The elbow angle is relative to the upper arm, so a shoulder of 0.5 and an elbow of 0.3
    // turn the forearm by 0.8. At zero angles the forearm starts near (0.127, 0, 0) and the hand
    // near (0.247, 0, 0).
    const ChainMatrix q1 = ChainProduct(ChainRz(a), base), q2 = ChainProduct(ChainRz(a + b), base);
    ChainStorePose(file, f, rar, ChainTranspose(q1), {0, 0, 0});
    const ChainVector forearm = ChainApply(q1, {0, 0, -segments[static_cast<size_t>(rar)]->segmentLength});
    ChainStorePose(file, f, rfa, ChainTranspose(q2), forearm);
    const ChainVector handOrigin =
        ChainAdd(forearm, ChainApply(q2, {0, 0, -segments[static_cast<size_t>(rfa)]->segmentLength}));
    // The hand shares the forearm's rotation, as no signal is read for a wrist.
    ChainStorePose(file, f, rha, ChainTranspose(q2), handOrigin);
  }
}
