// The inverse-kinematics solve of a motion file: per IK link one signal per degree of freedom, the
// frame ranges (OpenSim dialog, event sequences, the whole file, the IMU range), the start frame
// search, the per-frame minimisers (quasi-Newton, simulated annealing, least squares, the IMU
// series), the Bayesian variant, the filter pass, the pose write-back and the OpenSim frames; and
// the rebuild of the poses from stored signals.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/frame_targets.h"
#include "models/core/ik_link_plan.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "numerics/annealing.h"
#include "numerics/filter_design.h"
#include "numerics/levenberg_marquardt.h"
#include "numerics/optimiser.h"
#include "numerics/rotation.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "platform/files_read.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/open_close.h"

namespace kw::models {

namespace {

// Compared with == throughout. That works because -999999 has an exact float value, so it survives
// being stored in a row and read back.
constexpr float kSolveMissing = -999999.0f;
constexpr const char* kIKSignalFolder = "INVERSE_KINEMATICS";
// The order is that of ikDegreesOfFreedom. The labels become part of the signal names, by which
// ApplyStoredInverseKinematics finds a stored solve again, so changing one cuts off signals stored
// before.
constexpr const char* kCoordinateLabels[6] = {"X", "Y", "Z", "Rot1", "Rot2", "Rot3"};
constexpr double kSolvePi = 3.141592653589793;
// A prior file larger than this is refused before it is read.
constexpr std::streamoff kLargestPriorFile = std::streamoff(1) << 30;

// The OpenSim export's frame range dialog for a file as it opens: the whole file.
IKFrameRangeValues OpenSimFrameRangeQuestion(const ZIdCapDataFile& file) {
  const int32_t frames = std::max(file.m_FrameCount, 0);
  IKFrameRangeValues values;
  values.fileName = file.GetFileName();
  values.openSimForm = true;
  values.startFrame = 1;
  values.endFrame = frames;
  values.lastFrame = frames;
  // The texts repeat the numbers because Accept reads the frames back from the texts.
  values.startText = std::to_string(values.startFrame);
  values.endText = std::to_string(values.endFrame);
  return values;
}

CDataTable* SolveTableOf(const LinkModelBase& model, const ZIdCapDataFile& file) { return model.SignalTableFor(&file); }

// The least-squares residuals of the plan for the values; the rows past the markers are 0.
int PlanResiduals(void* context, int m, int n, const double* x, double* residuals) {
  // The callback gets the plan through the context pointer, and each call re-poses it, so the
  // plan's pose afterwards belongs to whichever values were tried last.
  IKLinkPlan& plan = *static_cast<IKLinkPlan*>(context);
  plan.Pose(x, n);
  const int written = plan.Residuals(residuals, false);
  // The array is reused between frames. Without the zeros, old numbers in the extra rows would
  // count as residuals.
  std::fill(residuals + written, residuals + m, 0.0);
  return 0;
}

// The work arrays of the least-squares solves, kept between frames.
struct LeastSquaresBuffers {
  LevenbergMarquardtWorkspace workspace;
  std::vector<double> residuals;
};

// x is the start on entry and the solution on return. The plan must already hold the frame's
// measured markers. The return value is the mean residual length of the visible markers.
double SolvePlanLeastSquares(IKLinkPlan& plan, const LinkModelBase& model, int32_t n, double* x,
                             LeastSquaresBuffers& buffers) {
  const int32_t visible = plan.VisibleMarkers();
  if (visible == 0 || n < 1) {
    // The values themselves carry the failure: SolveFrame stores them, the rows read as missing,
    // and the next solved frame turns them back into 0 before it starts.
    std::fill(x, x + std::max(n, 0), -999999.0);
    return -999999.0;
  }
  // Fewer residuals than values leave the system underdetermined: zero rows make it square.
  const int m = std::max(3 * visible, n);
  buffers.residuals.resize(static_cast<size_t>(m));
  LevenbergMarquardtSettings settings;
  settings.ftol = model.fTolerance;
  settings.xtol = model.xTolerance;
  settings.gtol = model.gTolerance;
  settings.epsfcn = 1e-8;
  settings.factor = 1.0;
  LevenbergMarquardtMinimize(m, n, x, buffers.residuals.data(), PlanResiduals, &plan, settings, buffers.workspace);
  // The minimiser's last evaluation need not have been at the solution it returns, so the plan is
  // posed again before its distance is read.
  plan.Pose(x, n);
  return plan.MeanMarkerDistance();
}

void MinimiseAnnealing(ObjectiveFunction::Function function, int32_t n, double* x, const std::vector<double>& lower,
                       const std::vector<double>& upper) {
  // The minimiser holds a pointer to this object, so the object is declared first and outlives it.
  ObjectiveFunction objective(n);
  objective.objective = function;
  objective.evaluationLimit = 1000000;
  CSimAnneal minimiser(&objective);
  minimiser.temperature = 75.0;
  minimiser.tolerance = 0.001;
  // Bounds are needed for each value: pi either way, or the 10 that SolveFrame sets for
  // translations relative to the laboratory.
  for (int32_t i = 0; i < n; ++i) {
    minimiser.x[i] = x[i];
    minimiser.lowerBounds[i] = lower[static_cast<size_t>(i)];
    minimiser.upperBounds[i] = upper[static_cast<size_t>(i)];
  }
  minimiser.Run();
  for (int32_t i = 0; i < n; ++i) x[i] = minimiser.x[i];
}

// Rotates v by the pose-form rotation p (rows: the axes): the components along the axes.
std::array<double, 3> IntoAxes(const float* p, const std::array<double, 3>& v) {
  std::array<double, 3> out{};
  // Each component is the dot product of v with one row. With a first row of (0, 1, 0), the vector
  // (1, 2, 3) gives 2 as its first component.
  for (size_t r = 0; r < 3; ++r) out[r] = p[3 * r] * v[0] + p[3 * r + 1] * v[1] + p[3 * r + 2] * v[2];
  return out;
}

// The segment's tracking markers present in the frame's targets; the names of the others are added
// to missing when it is given.
int32_t PresentTrackingMarkers(const CSegment_Base& segment, const std::vector<TargetDataV2>& targets,
                               std::vector<std::string>* missing) {
  int32_t present = 0;
  for (int t = 0; t < segment.GetTrackingTargetCount(); ++t) {
    float p[3];
    FindTargetPosition(targets, segment.GetTrackingTargetName(t), p);
    // One missing component is enough to make the marker absent. The usability test of a frame
    // counts through this same function, so the log's reasons agree with what the solve accepted.
    if (p[0] != kSolveMissing && p[1] != kSolveMissing && p[2] != kSolveMissing) {
      ++present;
    } else if (missing != nullptr) {
      missing->push_back(segment.GetTrackingTargetName(t));
    }
  }
  return present;
}

// Per segment of a link (in the link's order), the flags of the tracking markers a frame lacks.
using MissingMarkers = std::vector<std::vector<uint8_t>>;

// The tracking markers the frame's targets lack, per segment of the link: of each segment with
// fewer than the solve needs (of each that lacks any when all is set); empty when there is none.
MissingMarkers MarkersLacking(const LinkModelBase& model, const CIKLink& link, const std::vector<TargetDataV2>& targets,
                              bool all) {
  MissingMarkers lacking;
  // With relaxed targets no frame is turned away for its markers, so there is nothing to explain
  // unless all is set.
  if (model.ikRelaxedTargets && !all) return lacking;
  for (size_t s = 0; s < link.segmentNames.size(); ++s) {
    const CSegment_Base* segment = model.FindSegment(link.segmentNames[s]);
    if (segment == nullptr) continue;
    std::vector<std::string> missing;
    const int32_t present = PresentTrackingMarkers(*segment, targets, &missing);
    // Example: a segment with four tracking markers that needs three and has lost one is not short
    // for the solve, but it is listed when all is set.
    if (missing.empty() || (!all && present >= segment->ikMinTrackingMarkers)) continue;
    // The list is sized at the first finding, so an empty list means that no segment is short. It
    // has a place for each name of the link, unknown segments included, so index s fits
    // segmentNames.
    lacking.resize(link.segmentNames.size());
    std::vector<uint8_t>& flags = lacking[s];
    flags.assign(static_cast<size_t>(std::max(segment->GetTrackingTargetCount(), 0)), 0);
    for (size_t t = 0; t < flags.size(); ++t)
      flags[t] = std::find(missing.begin(), missing.end(), segment->GetTrackingTargetName(static_cast<int>(t))) !=
                         missing.end()
                     ? 1
                     : 0;
  }
  return lacking;
}

// The reason of each frame whose markers are lacking (missing[j] not empty): every run of such
// frames is named by the markers its segments lack somewhere in it, after the lead text; with
// needs, each segment also says how many of its markers the solve needs.
void NameMarkerRuns(const LinkModelBase& model, const CIKLink& link, const std::vector<MissingMarkers>& missing,
                    const std::string& lead, bool needs, std::vector<std::string>& reasons) {
  // Both vectors are indexed by frame number, and element 0 is unused.
  const size_t end = std::min(missing.size(), reasons.size());
  for (size_t j = 1; j < end; ++j) {
    if (missing[j].empty()) continue;
    size_t last = j;
    MissingMarkers run = missing[j];
    while (last + 1 < end && !missing[last + 1].empty()) {
      ++last;
      for (size_t s = 0; s < missing[last].size(); ++s) {
        // A segment that was not short in the run's first frame has no flags yet, so the list must
        // grow before the flags are merged in.
        if (run[s].size() < missing[last][s].size()) run[s].resize(missing[last][s].size(), 0);
        // The flags add up over the run. If one marker is absent in frame 5 and another in frame
        // 7, both are named for frames 5 to 7.
        for (size_t t = 0; t < missing[last][s].size(); ++t) run[s][t] |= missing[last][s][t];
      }
    }
    std::string text;
    for (size_t s = 0; s < run.size(); ++s) {
      const CSegment_Base* segment = model.FindSegment(link.segmentNames[s]);
      if (segment == nullptr || run[s].empty()) continue;
      std::vector<std::string> names;
      for (size_t t = 0; t < run[s].size(); ++t)
        if (run[s][t] != 0) names.push_back(segment->GetTrackingTargetName(static_cast<int>(t)));
      std::string markers;
      // Three names come out as "A, B and C", two as "A and B".
      for (size_t i = 0; i < names.size(); ++i) markers += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
      text += (text.empty() ? "" : "; ") + ("segment " + segment->GetName() + " lacks " + markers);
      if (needs)
        text += FormatStdString(" (it needs %d of its %d)", segment->ikMinTrackingMarkers, segment->GetTrackingTargetCount());
    }
    // All frames of the run get the identical text, which lets LogFramesWithoutPose join them into
    // one range.
    for (size_t k = j; k <= last; ++k) reasons[k] = lead + text;
    j = last;
  }
}

// One warning a reason for the frames of the link without a pose (reasons[j] is frame j's, empty
// where it has one; frame 0 is none), the frames as ranges, the reasons in the order they first come.
template <typename Line>
void LogFramesWithoutPose(const std::string& link, const std::vector<std::string>& reasons, Line line) {
  // The lines point at strings in reasons, and the map's keys are views of them, so reasons must
  // stay unchanged until the lines are written.
  std::vector<std::pair<const std::string*, std::string>> lines;  // a reason and its frames
  std::unordered_map<std::string_view, size_t> lineOf;
  for (size_t j = 1; j < reasons.size(); ++j) {
    if (reasons[j].empty()) continue;
    size_t last = j;
    while (last + 1 < reasons.size() && reasons[last + 1] == reasons[j]) ++last;
    // A reason seen before yields its existing line. The same reason in frames 1 to 4 and in frame
    // 9 gives one line with "1-4, 9".
    const auto [at, added] = lineOf.try_emplace(reasons[j], lines.size());
    if (added) lines.push_back({&reasons[j], std::string()});
    std::string& frames = lines[at->second].second;
    frames += (frames.empty() ? "" : ", ") + (last > j ? std::to_string(j) + "-" + std::to_string(last) : std::to_string(j));
    j = last;
  }
  for (const auto& [why, frames] : lines)
    line(FormatStdString("\tWarning! Inverse Kinematics for Link %s: frames %s have no pose (%s).", link.c_str(),
                         frames.c_str(), why->c_str()));
}

// The OpenSim writer the program has not installed: every export is refused.
class UninstalledOpenSimExport : public IOpenSimMotionExport {
 public:
  // This refusing writer gives OpenSimMotionExport something to return when none is set, so
  // callers need no null test.
  bool Export(const OpenSimExportSettings&, int32_t, int32_t, const std::vector<OpenSimFrame>&,
              CProcessingLog& log) override {
    log.AddString("\tError! No OpenSim writer is available: the OpenSim files were not written.", LOG_ERROR);
    return false;
  }
};

// Not owned: whoever sets an exporter must keep it alive until it is replaced.
IOpenSimMotionExport* g_openSimExport = nullptr;

// The solve of one motion file by one model.
class IKFileSolve {
 public:
  IKFileSolve(LinkModelBase& model, ZIdCapDataFile& file, CProcessingLog& log)
      : model_(model), file_(file), log_(log), table_(SolveTableOf(model, file)) {
    // Without a table or an entry for the file, entry_ stays -1 and GatherTargets delivers no
    // markers.
    if (table_ != nullptr && table_->FindFileEntry(file.GetFileName(), entry_)) {
      processed_ = table_->UseProcessedTargets != 0;
    } else {
      entry_ = -1;
    }
    targets_.reserve(1024);
    openSim_ = model.poseMethod == 2 && model.exportOpenSimMotion;
    // The OpenSim export takes precedence: while it runs, the Bayesian setting is ignored.
    bayesian_ = model.useBayesianPose && !openSim_;
  }

  void Run();

 private:
  struct Range {
    int32_t first = 0;
    int32_t last = 0;
  };

  // The heading with the file name is written before the first message, so a file with nothing to
  // report leaves no trace in the log.
  void Line(const std::string& text, int32_t severity) {
    if (!fileLogged_) {
      log_.AddMessageArg(24000, file_.GetFileName());
      fileLogged_ = true;
    }
    log_.AddString(text, severity);
  }
  bool SolveLink(int32_t linkIndex);
  bool FrameRanges(const CIKLink& link, std::vector<Range>& ranges);
  void GatherTargets(int32_t frame) {
    targets_.clear();
    if (entry_ >= 0) file_.GetTargetsAtNextFrame(targets_, entry_, frame, processed_);
  }
  bool PreparePrior(int32_t linkIndex, const Range& range);
  void SolveFrame(const CIKLink& link, int32_t linkIndex, int32_t s, int32_t e, int32_t j);
  void Filter(int32_t s, int32_t e);
  void WritePoses(int32_t s, int32_t e);
  void FillOpenSimFrame(int32_t j, OpenSimFrame& frame);
  void ExportOpenSim(int32_t s, int32_t e);
  std::array<double, 3> AssignedSample(int32_t frame, int32_t segment, int quantity);
  // Counts frames, not failures: a frame whose search stalled five times adds 1.
  void CountStepFailures(int32_t failures) {
    if (failures > 0) ++framesWithoutStep_;
  }
  // One missing row is enough for WritePoses to pass over the frame; all are set so that the
  // stored signals agree.
  void SetRowsMissing(int32_t j) {
    for (CRow* row : rows_) row->SetValue(j, 0, kSolveMissing);
  }
  // The link's members are missing in every frame that no range of it solved: their
  // six-degree-of-freedom start poses do not stand in for inverse kinematics.
  void MarkUnsolvedFramesMissing(const CIKLink& link, bool solved);

  LinkModelBase& model_;
  ZIdCapDataFile& file_;
  CProcessingLog& log_;
  CDataTable* table_;
  int32_t entry_ = -1;
  bool processed_ = true;
  bool openSim_ = false;
  bool bayesian_ = false;
  bool fileLogged_ = false;
  bool stop_ = false;  // a dialog was refused: the file's computation ends

  std::vector<TargetDataV2> targets_;
  IKLinkPlan plan_;
  LeastSquaresBuffers buffers_;
  std::vector<CRow*> rows_;  // the link's rows, degree of freedom k at k - 1
  std::vector<uint8_t> written_;  // per frame of the file: the link's poses were written
  // Per frame of the file, why the link has no pose there (a FrameGap) while it is not written;
  // for kMarkersMissing the markers of the segments short there.
  enum FrameGap : uint8_t { kOutsideRanges, kBeforeStart, kMarkersMissing, kNotSolved };
  // The stored value is the index into the texts of MarkUnsolvedFramesMissing, so the enum and
  // that table must keep the same order.
  std::vector<uint8_t> gap_;
  std::vector<MissingMarkers> missing_;
  // The values carry over from frame to frame: each solution is the start of the next frame. Of
  // the minimisers here, annealing alone reads the bounds.
  std::vector<double> values_, lower_, upper_;
  int32_t n_ = 0;
  // OpenSim: the frames written.
  std::vector<OpenSimFrame> openSimFrames_;
  int32_t rightFoot_ = -1, leftFoot_ = -1, pelvis_ = -1, laboratory_ = -1;
  int32_t solvedFirst_ = 0, solvedLast_ = 0;
  int32_t framesWithoutStep_ = 0;  // frames of the range whose quasi-Newton search stalled
};

// The links are solved one after another in list order, and each gets fresh per-frame records. The
// solved range is gathered over all links.
void IKFileSolve::Run() {
  rightFoot_ = model_.FindSegmentIndex("RFT");
  leftFoot_ = model_.FindSegmentIndex("LFT");
  pelvis_ = model_.FindSegmentIndex("RPV");
  laboratory_ = model_.FindSegmentIndex("ksx_lab");
  for (size_t i = 0; i < model_.ikLinks.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    // One element more than there are frames, so that frame j, counted from 1, has element j.
    written_.assign(static_cast<size_t>(std::max(file_.m_FrameCount, 0)) + 1, 0);
    gap_.assign(written_.size(), kOutsideRanges);
    missing_.assign(written_.size(), MissingMarkers());
    bool solved = false;
    // After a stop the remaining links are not solved, but their frames are still marked missing
    // below.
    if (!stop_) {
      try {
        // If this throws, solved stays false. The frames written before the exception stay, and
        // the rest are marked missing without a second explanation.
        solved = SolveLink(index);
      } catch (const std::exception& error) {
        // The minimisers' index checks: the link keeps what it has (-999999 where unsolved).
        Line(FormatStdString("\tError! Cannot Process Inverse Kinematics for Link %s - %s",
                             model_.ikLinks[i]->name.c_str(), error.what()),
             LOG_ERROR);
      }
    }
    MarkUnsolvedFramesMissing(*model_.ikLinks[i], solved);
  }
  // The range is the frames solved: from the first frame written to the last.
  file_.m_InverseKinematicsFirst = solvedFirst_;
  file_.m_InverseKinematicsSecond = solvedLast_;
}

void IKFileSolve::MarkUnsolvedFramesMissing(const CIKLink& link, bool solved) {
  // SolveLink turns away such a link by the same test. Nothing was to replace its poses, so they
  // are left alone.
  if (link.segmentNames.empty() || link.dofCount < 1) return;
  for (const std::string& name : link.segmentNames) {
    const int32_t segment = model_.FindSegmentIndex(name);
    if (segment < 0) continue;
    for (int32_t j = 1; j < static_cast<int32_t>(written_.size()); ++j)
      if (written_[static_cast<size_t>(j)] == 0) file_.SetSegmentResidual(j, segment, kSolveMissing);
  }
  // Which frames of a solved link have no pose and why, one line a reason, the frames as ranges (a
  // solve that was refused has said why already).
  if (!solved) return;
  // Indexed by FrameGap, in the enum's order.
  static const char* const kWhy[] = {
      "outside the frames the link is solved in",
      "before the first frame in which every segment of the link has its tracking markers",
      "a segment of the link has too few of its tracking markers there",
      "the solver found no pose there"};
  std::vector<std::string> reasons(written_.size());
  for (size_t j = 1; j < written_.size(); ++j) {
    if (written_[j] != 0) continue;
    reasons[j] = kWhy[gap_[j]];
    // A frame that failed for another reason must not keep a marker list, else NameMarkerRuns
    // would replace its text with one about markers.
    if (gap_[j] != kMarkersMissing) missing_[j].clear();
  }
  NameMarkerRuns(model_, link, missing_, "too few tracking markers there: ", true, reasons);
  LogFramesWithoutPose(link.name, reasons, [this](const std::string& text) { Line(text, LOG_WARNING); });
}

// The steps depend on each other: the rows take the results, the plan poses the link, and for each
// range the start is found, the frames solved, the signals filtered and the poses written from
// them. False means that the link was refused; its frames are then marked missing by Run.
bool IKFileSolve::SolveLink(int32_t linkIndex) {
  // The objectives and Filter learn from this member which link is being solved.
  model_.selectedIKLink = linkIndex;
  const CIKLink& link = *model_.ikLinks[static_cast<size_t>(linkIndex)];
  if (link.segmentNames.empty() || link.dofCount < 1) return false;
  // That solve holds the root's three translations fixed and searches the other n_ - 3 values, so
  // at least one must be left.
  if (bayesian_ && link.dofCount <= 3) {
    Line(FormatStdString("\tError! Cannot Process Inverse Kinematics for Link %s - the Bayesian pose needs more than "
                         "three degrees of freedom",
                         link.name.c_str()),
         LOG_ERROR);
    return false;
  }
  // One row per degree of freedom.
  rows_.clear();
  n_ = link.dofCount;
  const int32_t frames = std::max(file_.m_FrameCount, 0);
  for (int32_t k = 1; k <= n_; ++k) {
    std::string name = IKSignalName(model_, link, k);
    // A number that no segment uses still gets a row, since degree of freedom k is looked up at k
    // - 1 and a gap would shift the rest.
    if (name.empty()) name = FormatStdString("%s_%d", link.name.c_str(), k);
    auto row = std::make_unique<CRow>(file_.GetFileName(), name, kIKSignalFolder, SignalTypes::DERIVED, 1);
    row->componentsStored = row->componentsUsed = 1;
    row->rate = row->pointRate = file_.GetPointRate();
    // Frames start out missing, so those outside the solved ranges read as missing with no further
    // work.
    row->samples.assign(static_cast<size_t>(frames), kSolveMissing);
    CRow* kept = row.get();
    if (table_ == nullptr || !table_->AddSignal(kept)) {
      Line(FormatStdString("\tError! Cannot Process Inverse Kinematics for Link %s - its signal %s could not be stored",
                           link.name.c_str(), name.c_str()),
           LOG_ERROR);
      return false;
    }
    // The table has the row from here on. Releasing after AddSignal succeeded means that a row it
    // refused is still freed by the unique_ptr.
    row.release();
    rows_.push_back(kept);
    file_.m_InverseKinematicsRows.push_back(kept);
  }
  values_.assign(static_cast<size_t>(n_), 0.0);
  // Half a turn either way suits the rotations; SolveFrame sets other bounds for translations
  // relative to the laboratory.
  lower_.assign(static_cast<size_t>(n_), -kSolvePi);
  upper_.assign(static_cast<size_t>(n_), kSolvePi);
  if (!plan_.Build(model_, linkIndex)) return false;
  std::vector<Range> ranges;
  if (!FrameRanges(link, ranges)) return false;
  // From here the objectives evaluate plan_ rather than building a plan per call. The scope ends
  // with this function, on an exception too.
  ScopedActiveIKLinkPlan active(&plan_);
  for (const Range& range : ranges) {
    openSimFrames_.clear();
    // 0 means that no start was found, which is unambiguous because frames count from 1.
    int32_t s = 0;
    for (int32_t k = std::max(range.first, 1); k <= range.last; ++k) {
      GatherTargets(k);
      if (model_.IsFrameUsableForIKLink(linkIndex, targets_)) {
        s = k;
        break;
      }
    }
    // For a range from 10 whose first usable frame is 14, frames 10 to 13 get this reason. With no
    // usable frame the whole range does.
    for (int32_t k = std::max(range.first, 1); k <= (s == 0 ? range.last : s - 1) && k < static_cast<int32_t>(gap_.size()); ++k)
      gap_[static_cast<size_t>(k)] = kBeforeStart;
    if (s == 0) {
      Line(FormatStdString("\tError! Cannot Process Inverse Kinematics for Link %s - One Frame Without a Missing Segment "
                           "is Needed to Start",
                           link.name.c_str()),
           LOG_INFORMATION);
      // A range without a start is skipped and the following ranges are still tried.
      continue;
    }
    if (s > range.first)
      Line(FormatStdString("\tInverse Kinematics for Link %s starting at frame: %d", link.name.c_str(), s),
           LOG_INFORMATION);
    // The range is cut to the file's length, since the rows hold one sample per frame.
    const int32_t e = std::min(range.last, frames);
    if (bayesian_ && !PreparePrior(linkIndex, Range{s, e})) {
      stop_ = true;
      return false;
    }
    framesWithoutStep_ = 0;
    for (int32_t j = s; j <= e; ++j) SolveFrame(link, linkIndex, s, e, j);
    if (framesWithoutStep_ > 0)
      Line(FormatStdString("\tWarning! Could not find admissible step size! Link %s, frames %d to %d: in %d of them",
                           link.name.c_str(), s, e, framesWithoutStep_),
           LOG_WARNING);
    // The model's cutoff or that of any segment of the link starts the pass; within it, each
    // segment goes by its own cutoff.
    bool filter = model_.ikFilterFrequency > 0.0f;
    for (const std::string& name : link.segmentNames) {
      const CSegment_Base* segment = model_.FindSegment(name);
      if (segment != nullptr && segment->ikFilterFrequency > 0.0f) filter = true;
    }
    if (filter && !model_.poseFromIMU) Filter(s, e);
    // The poses are made from the rows after filtering, so they match the stored signals. This
    // call also collects the frames that the export below takes.
    WritePoses(s, e);
    if (openSim_) ExportOpenSim(s, e);
  }
  return true;
}

// Returns inclusive frame ranges in the order in which they are to be solved. An empty list with
// true is no error: the link then has no frame to solve. False ends the solve of this link.
bool IKFileSolve::FrameRanges(const CIKLink& link, std::vector<Range>& ranges) {
  const int32_t frames = std::max(file_.m_FrameCount, 0);
  ranges.clear();
  if (openSim_) {
    // The range chosen before the export computed, else asked now.
    const auto chosen = model_.openSimChosenRanges.find(file_.GetFileName());
    const bool preset = chosen != model_.openSimChosenRanges.end();
    // With ranges chosen beforehand no dialog appears here. Without them this asks once per link,
    // as the answer is not stored.
    IKFrameRangeValues values = preset ? chosen->second : OpenSimFrameRangeQuestion(file_);
    if (!preset && (!kw::pipeline::RunCommandDialog(values) || values.Cancelled())) {
      Line(FormatStdString("\tError! No frame range was chosen for the OpenSim export of link %s: nothing was written.",
                           link.name.c_str()),
           LOG_ERROR);
      stop_ = true;
      return false;
    }
    const std::string refusal = values.Refusal();
    if (!refusal.empty()) {
      Line("\tError! " + refusal + ": nothing was written.", LOG_ERROR);
      stop_ = true;
      return false;
    }
    // These settings are kept on the model because ExportOpenSim reads them there, after the
    // frames have been solved.
    model_.openSimFrameDialogValues.lumbarTilt = values.lumbarTilt;
    model_.openSimFrameDialogValues.subtalarZero = values.subtalarZero;
    model_.openSimFrameDialogValues.version = values.version;
    ranges.push_back({values.startFrame, values.endFrame});
  } else if (model_.ikUseAllFrames == 0 && !model_.ikEventSequence.empty()) {
    // Both times are passed in and updated by each search, so a search goes on from the sequence
    // found last.
    float start = -1.0f, end = -1.0f;
    for (int guard = 0; guard < 100000; ++guard) {
      const float previous = start;
      if (!file_.FindEventSequenceTimes(start, end, model_.ikEventSequence, model_.ikExcludedEvents, -1.0f)) break;
      // A start that does not move forward would find the same sequence again without end. Written
      // as a negation, the test also stops on a start that is not a number.
      if (!(start > previous)) break;
      // not the number rule: the times as the "%f" texts the program writes of them.
      const float startTime = std::strtof(FormatStdString("%f", start).c_str(), nullptr);
      const float endTime = std::strtof(FormatStdString("%f", end).c_str(), nullptr);
      // The clamp keeps an event before the first or after the last frame within the file.
      const int32_t first = std::clamp(file_.TimeToFrame(startTime, false), 1, std::max(frames, 1));
      const int32_t last = std::clamp(file_.TimeToFrame(endTime, false), 1, std::max(frames, 1));
      if (first <= last) ranges.push_back({first, last});
    }
  } else {
    ranges.push_back({1, frames});
  }
  if (model_.poseFromIMU) {
    // IMU data replaces whatever range was chosen above: joint angles exist just for the frames
    // the file names, cut to its length.
    ranges.clear();
    const int32_t first = std::max(file_.m_ImuRotations.firstFrame, 1);
    const int32_t last = std::min(file_.m_ImuRotations.lastFrame, frames);
    if (first <= last) ranges.push_back({first, last});
  }
  return true;
}

// Returns false, with the reason logged, when no usable prior can be had; SolveLink then stops the
// whole file. The model's prior is replaced at the very end, so a refused file leaves the earlier
// one as it was.
bool IKFileSolve::PreparePrior(int32_t linkIndex, const Range& range) {
  const CIKLink& link = *model_.ikLinks[static_cast<size_t>(linkIndex)];
  // The file set on the model wins; the user is asked when it names none.
  std::string path = model_.bayesianPriorFile;
  if (path.empty()) {
    const std::vector<std::string> chosen =
        kw::pipeline::PipelineInteraction().ChooseOpenFiles("Bayesian Prior File", "Text Files (*.txt)", true, "");
    if (!chosen.empty()) path = chosen.front();
  }
  if (path.empty()) {
    Line(FormatStdString("\tError! No Bayesian prior file was chosen: the inverse kinematics of link %s stops.",
                         link.name.c_str()),
         LOG_ERROR);
    return false;
  }
  const auto refuse = [&](const std::string& reason) {
    Line(FormatStdString("\tError! The Bayesian prior file %s cannot be used: %s.", path.c_str(), reason.c_str()),
         LOG_ERROR);
    return false;
  };
  // The prior is spread over percents of the range, and a single frame has no span to take a
  // percent of.
  if (range.last <= range.first) return refuse("the range to solve holds a single frame");
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return refuse("it cannot be opened");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg returns -1 on failure, which the first half of the test refuses too.
  if (size < 0 || size > kLargestPriorFile) return refuse("it is too large");
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  // The stream fails when fewer bytes arrive than the size promised, so a short read does not
  // reach the parser.
  if (!in) return refuse("it cannot be read");
  BayesianPriorText parsed;
  std::string refusal;
  if (!ParseBayesianPrior(text, parsed, refusal)) return refuse(refusal);
  auto prior = std::make_unique<CBayesianIKPrior>();
  if (!MapBayesianPrior(parsed, model_, linkIndex, *prior, refusal)) return refuse(refusal);
  // The expected values: the solved file's mean curves, per percent.
  prior->expectedValues.assign(101, std::vector<float>(static_cast<size_t>(prior->variableCount), 0.0f));
  // Both ends are included, 101 curves of values, to match the blocks of the file.
  for (int32_t p = 0; p <= 100; ++p) {
    for (int32_t u = 0; u < prior->variableCount; ++u)
      prior->expectedValues[static_cast<size_t>(p)][static_cast<size_t>(u)] =
          file_.FitInverseKinematicsPolynomial(prior->ikVariableNames[static_cast<size_t>(u)], p);
  }
  // These bounds turn currentFrame into a percent. They are the frames really solved, starting at
  // the first usable one, not the range asked for.
  prior->firstFrame = range.first;
  prior->lastFrame = range.last;
  prior->currentFrame = range.first;
  model_.bayesianPrior = std::move(prior);
  return true;
}

// Solves one frame and stores its values in the rows; no pose is written yet. Frames must come in
// ascending order from s, because s sets up the start values and local markers and each later
// frame starts from the one before.
void IKFileSolve::SolveFrame(const CIKLink& link, int32_t linkIndex, int32_t s, int32_t e, int32_t j) {
  kw::workspace::Views().SetStatusText(FormatStdString("Computing pose: File= %s Link= %s  Start= %d  End= %d    Frame= %d ",
                                                       file_.GetShortFileName().c_str(), link.name.c_str(), s, e, j));
  // The prior objective derives its percent from this, so it must be set before the minimiser
  // runs.
  if (bayesian_) model_.bayesianPrior->currentFrame = j;
  GatherTargets(j);
  const bool usable = model_.IsFrameUsableForIKLink(linkIndex, targets_);
  if (j >= 0 && static_cast<size_t>(j) < gap_.size())
    gap_[static_cast<size_t>(j)] = usable || model_.poseFromIMU ? kNotSolved : kMarkersMissing;
  double* x = values_.data();
  // The joint series give the angles directly, so neither markers nor a minimiser take part.
  if (model_.poseFromIMU) {
    SetIKStartFromJointTables(linkIndex, j, file_, x, n_);
  } else if (!usable) {
    if (j >= 0 && static_cast<size_t>(j) < missing_.size())
      missing_[static_cast<size_t>(j)] = MarkersLacking(model_, link, targets_, false);
    // The rows are set missing but values_ is left alone, so the next usable frame starts from the
    // last solution.
    SetRowsMissing(j);
    return;
  } else {
    plan_.MeasureMarkers(targets_);
    // SetIKStartFromPose may refill the segments' local lists, so the plan reloads them, and then
    // the frame is measured again against the reloaded markers.
    if (j == s) {
      SetIKStartFromPose(file_, linkIndex, j, x, n_);
      plan_.LoadLocalMarkers();
      plan_.MeasureMarkers(targets_);
    }
    for (const IKMemberPlan& member : plan_.Members()) {
      if (member.segment == nullptr) continue;
      for (size_t c = 0; c < 3; ++c) {
        // The plan's indexes count from 0, with -1 for a degree the member lacks, unlike
        // ikDegreesOfFreedom, which counts from 1.
        const int32_t k = member.dof[c];
        if (k >= 0 && member.parentIsLab) {
          lower_[static_cast<size_t>(k)] = -10.0;
          upper_[static_cast<size_t>(k)] = 10.0;
        }
      }
    }
    if (bayesian_) {
      // The root's translation is held at its six-degree-of-freedom position.
      for (const IKMemberPlan& member : plan_.Members()) {
        if (member.segment == nullptr || !member.parentIsLab) continue;
        if (const float* origin = file_.GetSegmentPosition(j, member.segmentIndex))
          for (size_t c = 0; c < 3; ++c) model_.bayesianRootPosition[c] = origin[c];
      }
      // This discards the start angles from the poses: the Bayesian solve begins its first frame
      // at 0 in all values but the root's translation.
      if (j == s) std::fill(values_.begin() + 3, values_.end(), 0.0);
      for (double& v : values_)
        if (v == -999999.0) v = 0.0;
      // The search sees the vector without its first three entries; IKPriorObjective puts the held
      // translations back in front.
      CountStepFailures(MinimiseIKQuasiNewton(IKPriorObjective, n_ - 3, x + 3));
      // The held translations become part of the solution here, so the rows and the poses made
      // from them include the root's position.
      for (size_t c = 0; c < 3; ++c) values_[c] = model_.bayesianRootPosition[c];
    } else if (j != s) {
      // A frame that could not be solved leaves -999999 behind, which would be a hopeless start.
      for (double& v : values_)
        if (v == -999999.0) v = 0.0;
      // The choice of optimiser counts from the second frame on. The first frame is solved by
      // annealing or quasi-Newton whatever it says.
      if (model_.ikOptimizer == 1) {
        CountStepFailures(MinimiseIKQuasiNewton(IKMarkerObjective, n_, x));
      } else {
        // The returned distance is not needed: a failure shows as -999999 in the values.
        SolvePlanLeastSquares(plan_, model_, n_, x, buffers_);
      }
    } else if (model_.startWithSimulatedAnnealing) {
      MinimiseAnnealing(IKMarkerObjective, n_, x, lower_, upper_);
    } else {
      CountStepFailures(MinimiseIKQuasiNewton(IKMarkerObjective, n_, x));
    }
  }
  // Storing rounds to float. WritePoses reads these rounded numbers back, so the poses are those
  // that a rebuild from the stored signals gives.
  for (int32_t k = 1; k <= n_; ++k) rows_[static_cast<size_t>(k - 1)]->SetValue(j, 0, static_cast<float>(values_[static_cast<size_t>(k - 1)]));
}

void IKFileSolve::Filter(int32_t s, int32_t e) {
  const CIKLink& link = *model_.ikLinks[static_cast<size_t>(model_.selectedIKLink)];
  // The limit is 13 frames: frames 1 to 13 give a difference of 12 and are filtered, frames 1 to
  // 12 are not.
  if (e - s < 12) {
    Line("\tWarning! Inverse Kinematics data will not be filtered - Less the 13 frames of data used", LOG_WARNING);
    return;
  }
  for (const std::string& name : link.segmentNames) {
    const CSegment_Base* segment = model_.FindSegment(name);
    if (segment == nullptr || !(segment->ikFilterFrequency > 0.0f)) continue;
    for (const int32_t k : segment->ikDegreesOfFreedom) {
      // A number outside 1 to n_ has no row; below 1 the segment lacks that degree.
      if (k < 1 || k > n_) continue;
      CRow& row = *rows_[static_cast<size_t>(k - 1)];
      // The gaps are noted beforehand, because the filtered copy overwrites them.
      std::vector<int32_t> unsolved;
      for (int32_t j = s; j <= e; ++j)
        if (row.GetValue(j, 0) == kSolveMissing) unsolved.push_back(j);
      // The filter writes into a row of its own, so the signal it reads does not change under it.
      // The cutoff and rate reach it as a step in that row's history.
      CRow temporary(file_.GetFileName(), "TEMP", "", SignalTypes::DERIVED, 0);
      CProcessingStep step;
      step.cutoffFrequency = segment->ikFilterFrequency;
      step.samplingRate = file_.GetPointRate();
      temporary.history.push_back(step);
      temporary.ButterworthFilter(nullptr, row, kFilterKindButterworth, kFilterModeLowPass, log_);
      // The frames of the current range alone are replaced; other ranges of the same row keep
      // their samples.
      for (int32_t j = s; j <= e; ++j) row.SetValue(j, 0, temporary.GetValue(j, 0));
      // The filter bridges no gap: a frame that was not solved stays missing.
      for (const int32_t j : unsolved) row.SetValue(j, 0, kSolveMissing);
    }
  }
}

void IKFileSolve::WritePoses(int32_t s, int32_t e) {
  for (int32_t j = s; j <= e; ++j) {
    bool complete = true;
    // One missing value voids the frame, since a pose made from the others would treat -999999 as
    // an angle or a length.
    for (int32_t k = 0; k < n_ && complete; ++k) {
      const float v = rows_[static_cast<size_t>(k)]->GetValue(j, 0);
      // values_ now holds the stored numbers rather than the solver's, and FillOpenSimFrame takes
      // them from there.
      values_[static_cast<size_t>(k)] = v;
      complete = v != kSolveMissing;
    }
    if (!complete) continue;
    plan_.Pose(values_.data(), n_);
    // This must follow Pose, as the frame reads its pelvis pose from the plan.
    if (openSim_) {
      OpenSimFrame frame;
      FillOpenSimFrame(j, frame);
      openSimFrames_.push_back(std::move(frame));
    }
    WritePlanPoses(plan_, j, file_);
    written_[static_cast<size_t>(j)] = 1;
    // 0 stands for none yet, so it is tested before the minimum, which would otherwise stay 0.
    solvedFirst_ = solvedFirst_ == 0 ? j : std::min(solvedFirst_, j);
    solvedLast_ = std::max(solvedLast_, j);
  }
}

// Quantity 0 is the force, 1 the centre of pressure and any other the free moment. A component
// without a usable sample is 0.
std::array<double, 3> IKFileSolve::AssignedSample(int32_t frame, int32_t segment, int quantity) {
  std::array<double, 3> sum{};
  if (segment < 0) return sum;
  for (const CSegmentForceAssignment& a : file_.m_SegmentForceAssignments) {
    // The assignment's first and last frames both belong to it.
    if (a.segmentIndex != segment || frame < a.firstFrame || frame > a.lastFrame) continue;
    for (int c = 0; c < 3; ++c) {
      CRow* cache = nullptr;
      float v = kSolveMissing;
      // Named signals supply force and centre of pressure here; for the free moment v stays
      // missing and the result is 0.
      if (a.UsesNamedSignals()) {
        if (quantity == 0) v = file_.GetNamedForceSample(a.forceName, frame, c);
        if (quantity == 1) v = file_.GetNamedCopSample(a.copName, frame, c);
      } else if (quantity == 0) {
        v = file_.GetForceSample(frame, a.structureNumber, a.platformNumber, c, 0, 1, cache);
      } else if (quantity == 1) {
        v = file_.GetCopSample(frame, a.structureNumber, a.platformNumber, c, 0, 1, cache);
      } else {
        v = file_.GetFreeMomentSample(frame, a.structureNumber, a.platformNumber, c, 0, 1, cache);
      }
      if (v != kSolveMissing && std::isfinite(v)) sum[static_cast<size_t>(c)] = v;
    }
    // The first assignment that covers the segment and frame decides. Despite the variable's name
    // nothing is added up over several.
    break;
  }
  return sum;
}

void IKFileSolve::FillOpenSimFrame(int32_t j, OpenSimFrame& frame) {
  frame.frame = j;
  // A copy, because the root's entries are rewritten below and values_ must still fit the pose of
  // the plan.
  frame.values.assign(values_.begin(), values_.end());
  frame.rightForce = AssignedSample(j, rightFoot_, 0);
  frame.leftForce = AssignedSample(j, leftFoot_, 0);
  frame.rightTorque = AssignedSample(j, rightFoot_, 2);
  frame.leftTorque = AssignedSample(j, leftFoot_, 2);
  const auto& members = plan_.Members();
  // A segment's solved pose (pose form) and origin; its six-degree-of-freedom one outside the link.
  const auto solvedPose = [&](int32_t segment, float rotation[9], std::array<double, 3>& origin) {
    for (size_t m = 0; m < members.size(); ++m) {
      if (members[m].segmentIndex != segment || members[m].segment == nullptr) continue;
      for (size_t r = 0; r < 3; ++r) {
        origin[r] = plan_.Origin(m)[r];
        // The indexes are swapped because the plan keeps column form and the files pose form, each
        // the transpose of the other: rotation[1] is the plan's entry 3.
        for (size_t c = 0; c < 3; ++c) rotation[3 * r + c] = static_cast<float>(plan_.Rotation(m)[3 * c + r]);
      }
      return true;
    }
    const float* p = file_.GetSegmentRotation(j, segment);
    const float* o = file_.GetSegmentPosition(j, segment);
    if (segment < 0 || p == nullptr || o == nullptr || file_.GetSegmentResidual(j, segment) == kSolveMissing) return false;
    std::copy(p, p + 9, rotation);
    origin = {o[0], o[1], o[2]};
    return true;
  };
  // The centre of pressure is the platform's at the frame, as the force and free moment are: the
  // ground reactions act where they were measured, whatever pose the solution gives the foot.
  frame.rightCop = AssignedSample(j, rightFoot_, 1);
  frame.leftCop = AssignedSample(j, leftFoot_, 1);
  // Into the laboratory's axes (medio-lateral, anterior-posterior, vertical), which the files
  // take as OpenSim's (z, x, y): the laboratory calibration segment's where the model has one
  // posed, else the laboratory orientation the workspace sets for the model
  // (Set_Laboratory_Coordinate_System), never a fixed forward axis.
  float axes[9];
  for (size_t c = 0; c < 3; ++c) {
    axes[c] = model_.labMLAxis[c];
    axes[3 + c] = model_.labAPAxis[c];
    axes[6 + c] = model_.labAxialAxis[c];
  }
  // The pointer may refer to the local axes array or to the file's buffer; both have the axes as
  // rows, so the code below need not tell them apart.
  const float* lab = laboratory_ >= 0 && file_.GetSegmentResidual(j, laboratory_) != kSolveMissing
                         ? file_.GetSegmentRotation(j, laboratory_)
                         : axes;
  if (frame.values.size() >= 3) {
    // The first three values are taken as the root's translation, so the link's numbering has to
    // begin with it.
    const std::array<double, 3> p = IntoAxes(lab, {frame.values[0], frame.values[1], frame.values[2]});
    std::copy(p.begin(), p.end(), frame.values.begin());
  }
  for (std::array<double, 3>* v : {&frame.rightForce, &frame.leftForce, &frame.rightTorque, &frame.leftTorque,
                                   &frame.rightCop, &frame.leftCop})
    *v = IntoAxes(lab, *v);
  float pelvis[9];
  std::array<double, 3> origin{};
  // Without a pelvis pose, or with fewer than six values, the root's angles stay as solved,
  // relative to the original axes.
  if (frame.values.size() >= 6 && solvedPose(pelvis_, pelvis, origin)) {
    float relative[9];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        relative[3 * r + c] = pelvis[3 * r] * lab[3 * c] + pelvis[3 * r + 1] * lab[3 * c + 1] + pelvis[3 * r + 2] * lab[3 * c + 2];
    float a = 0.0f, b = 0.0f, c = 0.0f;
    MatrixToXYZAngles(relative, a, b, c);
    // The angles come back in degrees while the link's values are radians.
    frame.values[3] = a * kSolvePi / 180.0;
    frame.values[4] = b * kSolvePi / 180.0;
    frame.values[5] = c * kSolvePi / 180.0;
  }
}

void IKFileSolve::ExportOpenSim(int32_t s, int32_t e) {
  OpenSimExportSettings settings;
  settings.version = model_.openSimFrameDialogValues.version;
  settings.lumbarTilt = model_.openSimFrameDialogValues.lumbarTilt;
  settings.subtalarZero = model_.openSimFrameDialogValues.subtalarZero;
  settings.pointRate = file_.GetPointRate();
  settings.workspacePath = g_pDocument != nullptr ? g_pDocument->SavedWorkspacePath() : std::string();
  settings.trialName = file_.GetShortFileName();
  settings.scaleFactors = ComputeOpenSimScaleFactors(model_);
  // The range goes along with the frames because the list may have gaps: frames without a complete
  // solution were not collected, and each entry carries its own number.
  OpenSimMotionExport().Export(settings, s, e, openSimFrames_, log_);
}

}  // namespace

// ------------------------------------------------------------------------------------------------

IOpenSimMotionExport& OpenSimMotionExport() {
  static UninstalledOpenSimExport uninstalled;
  // The reference is valid for any caller, since the fallback is a static object.
  return g_openSimExport != nullptr ? *g_openSimExport : uninstalled;
}

// Returning the previous exporter lets a caller put it back later. Passing null brings back the
// refusing one.
IOpenSimMotionExport* SetOpenSimMotionExport(IOpenSimMotionExport* exporter) {
  IOpenSimMotionExport* previous = g_openSimExport;
  g_openSimExport = exporter;
  return previous;
}

// The factors are, in order, the distance between the thigh origins, the right and left thigh
// lengths, and the right and left shank lengths, each over its reference. A segment the model
// lacks leaves its factor at 1. Example: a thigh 0.4356 long gives 0.4356 / 0.396 = 1.1.
std::array<float, 5> ComputeOpenSimScaleFactors(const LinkModelBase& model) {
  std::array<float, 5> factors{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  const CSegment_Base* rth = model.FindSegment("RTH");
  const CSegment_Base* lth = model.FindSegment("LTH");
  const CSegment_Base* rsk = model.FindSegment("RSK");
  const CSegment_Base* lsk = model.FindSegment("LSK");
  // The distance needs both thighs; the length factors below each need their own segment alone.
  if (rth != nullptr && lth != nullptr) {
    float sum = 0.0f;
    for (size_t c = 0; c < 3; ++c) {
      const float d = rth->currentOrigin[c] - lth->currentOrigin[c];
      sum += d * d;
    }
    factors[0] = std::sqrt(sum) / 0.167f;
  }
  if (rth != nullptr) factors[1] = rth->segmentLength / 0.396f;
  if (lth != nullptr) factors[2] = lth->segmentLength / 0.396f;
  if (rsk != nullptr) factors[3] = rsk->segmentLength / 0.43f;
  if (lsk != nullptr) factors[4] = lsk->segmentLength / 0.43f;
  return factors;
}

// Example: if degree Rot1 of segment RTH has number 7, number 7 gives "RTH_Rot1". When several
// segments share a number, the first in the link's order names it. An empty result means that no
// segment has it.
std::string IKSignalName(const LinkModelBase& model, const CIKLink& link, int32_t number) {
  if (number < 1) return {};
  for (const std::string& name : link.segmentNames) {
    const CSegment_Base* segment = model.FindSegment(name);
    if (segment == nullptr) continue;
    for (size_t c = 0; c < 6; ++c)
      if (segment->ikDegreesOfFreedom[c] == number) return segment->GetName() + "_" + kCoordinateLabels[c];
  }
  return {};
}

// A cancelled dialog gives no refusal text, so callers have to test Cancelled themselves.
std::string IKFrameRangeValues::Refusal() const {
  if (Cancelled()) return {};
  // With a last frame of 100, frames 20 to 120 are refused, and so are frames 30 to 20.
  if (startFrame < 1 || startFrame > endFrame || endFrame > lastFrame)
    return FormatStdString("The frames %d to %d are not a range of frames 1 to %d", startFrame, endFrame, lastFrame);
  return {};
}

// Returns the reason why the typed texts cannot be taken, or an empty string. Fields are stored as
// they are read, so after a refusal some may already hold new numbers.
std::string IKFrameRangeValues::Accept() {
  const auto frame = [](const std::string& text, const char* field, int32_t& value) -> std::string {
    if (TrimmedBlanks(text).empty()) {
      // An emptied frame field becomes 0, which counts as cancelling rather than as a typing
      // error.
      value = 0;
      return {};
    }
    const std::optional<int32_t> typed = kw::core::TypedWholeNumber(text);
    if (!typed) return FormatStdString("The %s \"%s\" is no whole number", field, text.c_str());
    value = *typed;
    return {};
  };
  const auto number = [](const std::string& text, const char* field, float& value) -> std::string {
    const std::optional<double> typed = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle);
    if (!typed) return FormatStdString("The %s \"%s\" is no number", field, text.c_str());
    value = static_cast<float>(*typed);
    return {};
  };
  // Both fields are read while the list is built, so the end frame is stored even when the start
  // frame is refused; the first refusal is the one reported.
  for (const std::string& refused :
       {frame(startText, "start frame", startFrame), frame(endText, "end frame", endFrame)})
    if (!refused.empty()) return refused;
  if (openSimForm) {
    for (const std::string& refused : {number(lumbarTiltText, "lumbar tilt", lumbarTilt),
                                       number(filterCutoffText, "filter cutoff", filterCutoff)})
      if (!refused.empty()) return refused;
  }
  return Refusal();
}

// Minimises in place: values is the start on entry and the result on return. The return value is
// the number of failed steps that matter, and 0 when the search stalled close enough to 0.
int32_t MinimiseIKQuasiNewton(double (*function)(int, const double*, double*), int32_t count, double* values,
                              double mixingWeight) {
  if (count < 1 || values == nullptr) return 0;
  ObjectiveFunction objective(count);
  objective.objective = function;
  objective.evaluationLimit = 1000000;
  // The marker objective sums distances, which kink where a marker is met: central differences
  // 0.001 wide smooth the kink over 0.06 degrees and leave the solve that far off.
  objective.gradientStep = 1e-6;
  QuasiNewton minimiser(&objective);
  minimiser.tolerance = 0.001;
  minimiser.mixingWeight = mixingWeight;
  for (int32_t i = 0; i < count; ++i) minimiser.x[i] = values[i];
  minimiser.Minimize();
  // The result is copied back even when steps failed, so the caller gets the best the search
  // reached as its point x.
  for (int32_t i = 0; i < count; ++i) values[i] = minimiser.x[i];
  // The objectives are distances and quadratic forms: a search that stalls within the tolerance of
  // 0 stands at the minimum.
  return minimiser.stepFailures > 0 && minimiser.largestStallValue > minimiser.tolerance ? minimiser.stepFailures : 0;
}

// Works inside a solve and outside one. An active plan is used with the markers it holds;
// otherwise a plan is built for the selected link from the segments' lists. count should be the
// link's number of degrees of freedom.
double SolveLeastSquaresPose(int32_t count, double* values) {
  LinkModelBase* model = IKModelInProgress();
  if (model == nullptr || values == nullptr) return -999999.0;
  IKLinkPlan scratch;
  IKLinkPlan* plan = ActiveIKLinkPlan();
  if (plan == nullptr) {
    if (!scratch.Build(*model, model->selectedIKLink)) return -999999.0;
    scratch.LoadMeasuredMarkers();
    plan = &scratch;
  }
  // Kept between calls to spare the allocation, so calls must not overlap.
  static LeastSquaresBuffers buffers;
  return SolvePlanLeastSquares(*plan, *model, count, values, buffers);
}

// Rebuilds the poses from stored signals without solving. It returns false at the first signal it
// cannot find or plan it cannot build; links handled before that keep the poses already written,
// and the file's solved range is not updated.
bool ApplyStoredInverseKinematics(ZIdCapDataFile& file, LinkModelBase& model, CProcessingLog* log) {
  SetIKModelInProgress(&model);
  file.m_InverseKinematicsRows.clear();
  CDataTable* table = SolveTableOf(model, file);
  const int32_t frames = std::max(file.m_FrameCount, 0);
  int32_t first = 0, last = 0;
  IKLinkPlan plan;
  std::vector<double> values;
  // What the log says of the frames without a stored pose: why the trial's markers leave the link
  // without one there, as the solve said, else that the stored solve holds none.
  int32_t entry = -1;
  if (table == nullptr || !table->FindFileEntry(file.GetFileName(), entry)) entry = -1;
  const bool processed = table != nullptr && table->UseProcessedTargets != 0;
  std::vector<TargetDataV2> targets;
  bool fileNamed = false;
  const auto line = [&](const std::string& text) {
    // Without a log nothing is said, and the marker search further down is skipped too.
    if (log == nullptr) return;
    if (!fileNamed) log->AddMessageArg(24000, file.GetFileName());
    fileNamed = true;
    log->AddString(text, LOG_WARNING);
  };
  std::vector<std::string> reasons;
  std::vector<MissingMarkers> missing;
  for (size_t i = 0; i < model.ikLinks.size(); ++i) {
    const CIKLink& link = *model.ikLinks[i];
    if (link.segmentNames.empty() || link.dofCount < 1) continue;
    std::vector<CRow*> rows;
    for (int32_t k = 1; k <= link.dofCount; ++k) {
      const std::string name = IKSignalName(model, link, k);
      CRow* row = nullptr;
      if (table != nullptr && !name.empty()) {
        // The solve's own folder is searched first, then the name without that folder.
        row = table->FindSignal(file.GetFileName(), name, SignalTypes::DERIVED, true, kIKSignalFolder);
        if (row == nullptr) row = table->FindSignal(file.GetFileName(), name, SignalTypes::DERIVED, false, "");
      }
      if (row == nullptr) return false;
      rows.push_back(row);
      file.m_InverseKinematicsRows.push_back(row);
    }
    if (!plan.Build(model, static_cast<int32_t>(i))) return false;
    values.assign(rows.size(), 0.0);
    reasons.assign(static_cast<size_t>(frames) + 1, std::string());
    missing.assign(reasons.size(), MissingMarkers());
    for (int32_t j = 1; j <= frames; ++j) {
      bool complete = true;
      for (size_t k = 0; k < rows.size() && complete; ++k) {
        const float v = rows[k]->GetValue(j, 0);
        values[k] = v;
        complete = v != kSolveMissing;
      }
      if (!complete) {
        // Whatever pose the frame had before is overwritten, so it does not pass for a solved one.
        MarkPlanPosesMissing(plan, j, file);
        if (log != nullptr) {
          targets.clear();
          if (entry >= 0) file.GetTargetsAtFrame(targets, entry, j, processed);
          // All absent markers are asked for, even where a segment has enough, since the stored
          // solve may have been made under other settings.
          missing[static_cast<size_t>(j)] = MarkersLacking(model, link, targets, true);
          // This general reason stands unless NameMarkerRuns finds absent markers for the frame
          // and replaces it.
          reasons[static_cast<size_t>(j)] = "the stored solve holds none there";
        }
        continue;
      }
      plan.Pose(values.data(), static_cast<int32_t>(values.size()));
      WritePlanPoses(plan, j, file);
      // Segment 0 is the laboratory; residual 0 marks it as present in the frame, as the link's
      // own segments are.
      file.SetSegmentResidual(j, 0, 0.0f);
      first = first == 0 ? j : std::min(first, j);
      last = std::max(last, j);
    }
    NameMarkerRuns(model, link, missing, "the stored solve holds none there, where ", false,
                   reasons);
    LogFramesWithoutPose(link.name, reasons, line);
  }
  file.m_InverseKinematicsFirst = first;
  file.m_InverseKinematicsSecond = last;
  return true;
}

}  // namespace kw::models

bool LinkModelBase::IsFrameUsableForIKLink(int32_t link, const std::vector<TargetDataV2>& targets) const {
  if (link < 0 || static_cast<size_t>(link) >= ikLinks.size()) return false;
  // Relaxed targets accept any frame of an existing link, even one without a single marker.
  if (ikRelaxedTargets) return true;
  for (const std::string& name : ikLinks[static_cast<size_t>(link)]->segmentNames) {
    const CSegment_Base* segment = FindSegment(name);
    if (segment == nullptr) continue;
    // One short segment makes the frame unusable: with a minimum of 3, two present markers fail
    // it.
    if (kw::models::PresentTrackingMarkers(*segment, targets, nullptr) < segment->ikMinTrackingMarkers) return false;
  }
  return true;
}

bool LinkModelBase::IsFrameUsableForIKLink(int32_t link, ZIdCapDataFile* file, int32_t entry, int32_t frame,
                                           bool processed) const {
  std::vector<TargetDataV2> targets;
  targets.reserve(1024);
  // A null file or negative entry leaves the list empty, so any segment that needs a marker fails
  // the frame, unless targets are relaxed.
  if (file != nullptr && entry >= 0) file->GetTargetsAtFrame(targets, entry, frame, processed);
  return IsFrameUsableForIKLink(link, targets);
}

void LinkModelBase::ComputeInverseKinematics(ZIdCapDataFile* file, CProcessingLog* log) {
  if (file == nullptr || !isCalibrated) return;
  // The start-value functions and objectives take no model argument and fetch it from here, so it
  // must be set before the solve.
  kw::models::SetIKModelInProgress(this);
  if (ikLinks.empty()) return;
  // The previous solve's signals go first.
  file->ClearInverseKinematicsSignals();
  file->m_InverseKinematicsFirst = 0;
  file->m_InverseKinematicsSecond = 0;
  // Stands in when the caller gives no log. It is declared before the solve, which keeps a
  // reference to it.
  CProcessingLog discarded;
  kw::models::IKFileSolve solve(*this, *file, log != nullptr ? *log : discarded);
  solve.Run();
}

// All or nothing: a refusal or a cancel for one file drops the ranges already chosen for the
// others. Null files are passed over, and an empty list counts as chosen.
IWorkspaceLinkModel::FrameRangeChoice LinkModelBase::ChooseOpenSimFrameRanges(const std::vector<ZIdCapDataFile*>& files,
                                                                              CProcessingLog& log) {
  openSimChosenRanges.clear();
  for (ZIdCapDataFile* file : files) {
    if (file == nullptr) continue;
    kw::models::IKFrameRangeValues values = kw::models::OpenSimFrameRangeQuestion(*file);
    // Tested before the dialog is run, so that having no dialog is reported as an error and not
    // taken for a cancel by the user.
    if (!kw::pipeline::HasCommandDialog<kw::models::IKFrameRangeValues>()) {
      log.AddString(FormatStdString("\tError! No frame range was chosen for the OpenSim export of %s: nothing was written.",
                                    file->GetFileName().c_str()),
                    LOG_ERROR);
      openSimChosenRanges.clear();
      return FrameRangeChoice::kRefused;
    }
    // Cancel (or a 0 in a frame, which stands for it) ends the export before it changed anything.
    if (!kw::pipeline::RunCommandDialog(values) || values.Cancelled()) {
      openSimChosenRanges.clear();
      return FrameRangeChoice::kCancelled;
    }
    const std::string refusal = values.Refusal();
    if (!refusal.empty()) {
      log.AddString("\tError! " + refusal + ": nothing was written.", LOG_ERROR);
      openSimChosenRanges.clear();
      return FrameRangeChoice::kRefused;
    }
    // Stored under the file's name, the key by which FrameRanges looks the choice up.
    openSimChosenRanges[file->GetFileName()] = values;
  }
  return FrameRangeChoice::kChosen;
}

