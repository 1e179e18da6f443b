// Inverse kinematics: the forward kinematics of an IK link (a tree of segments posed from one
// vector of degree-of-freedom values), the start values and objectives its solvers minimise, the
// checks of the links, the frame-range dialog's values, the seam through which solved frames reach
// the OpenSim writer, and the solve of a motion file (LinkModelBase::ComputeInverseKinematics).
//
// Value vectors hold one double per degree of freedom of a link: element k - 1 is the coordinate
// whose number is k; translations in metres, rotations in radians about the segment's IK axes in
// the order Rot1, Rot2, Rot3. A member whose parent is LAB (or no member of its link) is placed
// relative to the laboratory; every other member relative to its parent: R = R(parent) Q,
// origin = origin(parent) + R(parent) t, a local point l lying at R l + origin.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/processing_log.h"

class CIKLink;
class CSegment_Base;
class LinkModelBase;
class ZIdCapDataFile;

namespace kw::models {

// The model whose inverse kinematics runs (the objectives and the pose write-back read it).
LinkModelBase* IKModelInProgress();
void SetIKModelInProgress(LinkModelBase* model);

// The IMU joint series of a segment (kImuJointSegments, letter case ignored), or -1.
int ImuSeriesOfSegment(const std::string& segmentName);

// ===================== Segment pose =====================

// Rotation (pose form: rows are the segment's axes in the laboratory) and origin of member
// `member` of link `link` for the values. Values past count count as 0; a parent chain that comes
// back to a member it passed ends there. Outputs untouched (false) without such a link, member or
// segment.
bool ComputeIKSegmentPose(const LinkModelBase& model, int32_t link, int32_t member, const double* values,
                          int32_t count, float rotation[9], float origin[3]);
// The segment's rotation for three angles (degrees) about its IK axes: A = R3 R2 R1 in pose form.
void IKRotationFromAxes(const std::array<float, 9>& axes, const float anglesDegrees[3], float rotation[9]);
// The shank origin's translation in the thigh frame for a knee angle (degrees): (0, tx, ty) of the
// knee coupling curves, scaled by |length / -0.396|.
std::array<float, 3> KneeTranslationFromAngle(float kneeAngleDegrees, float length);
// Stores every member's pose at the frame in the file's pose buffers (residual 0); false without
// a model in progress or such a link.
bool ComputeIKLinkPoses(int32_t link, int32_t frame, ZIdCapDataFile& file, const double* values, int32_t count);

// ===================== Start values and objectives =====================

// Start values from the segments' six-degree-of-freedom poses at the frame (refilling the local
// marker positions from the calibration unless the model fits its calibration file or exports).
void SetIKStartFromPose(ZIdCapDataFile& file, int32_t link, int32_t frame, double* values, int32_t count);
// Start values from the file's IMU joint-rotation series (rotation 1 of the joints) and, for the
// root, its six-degree-of-freedom pose.
void SetIKStartFromJointTables(int32_t link, int32_t frame, ZIdCapDataFile& file, double* values, int32_t count);
// Three angles per frame for RTA, RAR, RFA and RHA, and the root's three translations and rotations.
struct UpperBodyAngleTables {
  std::array<std::vector<std::array<float, 3>>, 4> joints;  // RTA, RAR, RFA, RHA (radians)
  std::vector<std::array<float, 6>> root;                  // X, Y, Z, Rot1, Rot2, Rot3
};
void SetIKStartFromUpperBodyTables(const UpperBodyAngleTables& tables, int32_t link, double* values, int32_t count,
                                   int32_t frame);
// The marker objective of link selectedIKLink of the model in progress: with residuals, writes
// 1000 w (R l + origin - m) for every visible marker (three values each, members and markers in
// order) and returns 0; without, the mean over the members of each member's mean residual length.
// -999999 without a model in progress.
double IKMarkerObjective(int count, const double* values, double* residuals);
// The Bayesian objective of the reduced vector (the degrees of freedom from the fourth on) at the
// prior's current frame: the marker coordinates weighted by the prior's matrix of its percent,
// plus the joint variables' deviations from their expected values; the third argument is unused.
double IKPriorObjective(int count, const double* values, double* unused);

// ===================== Link checks =====================

bool ValidateIKLink(CProcessingLog* log, const LinkModelBase* model, const CIKLink* link);
bool ValidateIKLinks(CProcessingLog* log, const LinkModelBase* model);
// The link check with the segment's parent set to the proposal; the model is left as it was.
bool ValidateIKParentChange(CProcessingLog* log, const std::string& segment, const std::string& parent,
                            LinkModelBase* model, const CIKLink* link);

// ===================== Solving =====================

// Rebuilds the poses from the file's stored INVERSE_KINEMATICS signals; false when one is missing.
// The log (when given) names the frames of each link without a stored pose, as the solve did.
bool ApplyStoredInverseKinematics(ZIdCapDataFile& file, LinkModelBase& model, CProcessingLog* log = nullptr);
// Solves one frame of link selectedIKLink of the model in progress in place by least squares over
// the markers measured last (the solve's plan, else the segments' IK lists): the mean weighted
// marker distance (mm), or -999999 with every value -999999 when no marker is visible.
double SolveLeastSquaresPose(int32_t count, double* values);
// Minimises the objective from values in place with the inverse kinematics' quasi-Newton
// settings (tolerance 0.001 of the objective, a gradient step small enough for the marker
// objective's kinks); the number of iterations whose line search found no admissible step (0 when
// every such stall came within the tolerance of 0, at the minimum).
int32_t MinimiseIKQuasiNewton(double (*objective)(int, const double*, double*), int32_t count, double* values,
                              double mixingWeight = 0.6180339887);
// The name of the signal of degree of freedom `number` of the link ("RTH_Rot3"); empty when no
// member carries the number.
std::string IKSignalName(const LinkModelBase& model, const CIKLink& link, int32_t number);

// The frame-range dialog (template 427) of the OpenSim export and of the IK range.
enum class OpenSimVersion : int32_t { kUpTo19 = 0, k20To22 = 1, k23AndNewer = 2 };
struct IKFrameRangeValues {
  std::string fileName;
  bool openSimForm = false;
  int32_t startFrame = 0;
  int32_t endFrame = 0;
  int32_t lastFrame = 1;
  float lumbarTilt = 0.0f;
  bool subtalarZero = true;
  float filterCutoff = 6.0f;
  OpenSimVersion version = OpenSimVersion::k23AndNewer;
  // The texts as the dialog shows them (edits keep what the user typed).
  std::string startText, endText, lumbarTiltText = "0", filterCutoffText = "6";
  // Takes the edits on OK: frames as whole numbers ("1e1" is frame 10; an empty edit is 0, Cancel),
  // the OpenSim numbers as numbers; a text that is none is refused naming its field and the text,
  // else the refusal of Refusal; empty when accepted.
  std::string Accept();
  // Why the frames cannot be solved (1 <= start <= end <= last frame), empty when they can; a 0
  // in either frame stands for Cancel and is no refusal.
  std::string Refusal() const;
  bool Cancelled() const { return startFrame == 0 || endFrame == 0; }
};

// One solved frame of an OpenSim export: the link's values and the feet's ground reactions (zero
// for a foot without an assigned platform), already in the laboratory calibration segment's axes.
struct OpenSimFrame {
  int32_t frame = 0;
  std::vector<double> values;
  std::array<double, 3> rightForce{}, leftForce{}, rightTorque{}, leftTorque{}, rightCop{}, leftCop{};
};
// The settings of the export and the model values its scale set needs.
struct OpenSimExportSettings {
  OpenSimVersion version = OpenSimVersion::k23AndNewer;
  float lumbarTilt = 0.0f;
  bool subtalarZero = true;
  float pointRate = 0.0f;
  std::string workspacePath;  // the saved workspace (its folder receives the files); empty when unsaved
  std::string trialName;
  // Pelvis, right and left femur, right and left tibia; each 1 when its segment is missing.
  std::array<float, 5> scaleFactors{1, 1, 1, 1, 1};
};
// Writes the OpenSim files of one link's solved frames; the program's exporter is installed at
// start-up. Every method reports failures into the log ("Error!" lines) and returns false.
class IOpenSimMotionExport {
 public:
  virtual ~IOpenSimMotionExport() = default;
  virtual bool Export(const OpenSimExportSettings& settings, int32_t startFrame, int32_t endFrame,
                      const std::vector<OpenSimFrame>& frames, CProcessingLog& log) = 0;
};
// The installed exporter; the default writes nothing and logs an "Error!" line.
IOpenSimMotionExport& OpenSimMotionExport();
IOpenSimMotionExport* SetOpenSimMotionExport(IOpenSimMotionExport* exporter);
// Pelvis = |origin(RTH) - origin(LTH)| / 0.167, femurs = thigh length / 0.396, tibias = shank
// length / 0.43; a factor whose segments are missing stays 1.
std::array<float, 5> ComputeOpenSimScaleFactors(const LinkModelBase& model);

// The Bayesian prior (the matrices of the joint variables and of the marker coordinates at each
// percent 0 to 100 of a range) as read from its text file, in file order.
struct BayesianPriorText {
  int32_t variableCount = 0;    // N
  int32_t coordinateCount = 0;  // M
  std::vector<std::string> coordinateNames;
  std::vector<std::string> variableNames;
  std::vector<std::vector<double>> variableMatrices;    // 101 of N x N
  std::vector<std::vector<double>> coordinateMatrices;  // 101 of M x M
};
// The prior file's text read whole: a header "word word N word M" (a count joined to its word
// after "=" is read too), M coordinate names, N variable names and 101 blocks, each its number,
// four words, N x N numbers, four words and M x M numbers. Nothing (and the reason) when the text
// ends early, a block's number is not its place, a number is not finite, or the counts are more
// than the text could hold.
bool ParseBayesianPrior(const std::string& text, BayesianPriorText& prior, std::string& refusal);
// The prior in the order of the link's members (marker coordinates) and parameters.
struct CBayesianIKPrior {
  int32_t variableCount = 0;
  int32_t residualCoordinateCount = 0;  // the link's model-order coordinates
  std::vector<std::vector<double>> ikInverseCovariance;      // 101 of N x N, file order
  std::vector<std::vector<double>> targetInverseCovariance;  // 101 of K x K, model order
  // Per percent, the non-zero entries of the target matrix (the objective sums only these).
  struct Weight {
    int32_t row = 0, column = 0;
    double value = 0.0;
  };
  std::vector<std::vector<Weight>> targetWeights;
  std::vector<std::string> residualCoordinateNames;
  std::vector<std::string> ikVariableNames;
  std::vector<int32_t> ikVariableParameterIndex;  // per variable; -1 when it is not solved
  std::vector<float> ikVariableScale;             // 57.3 for a rotation, 1000 for a translation
  std::vector<std::vector<float>> expectedValues;  // per percent 0..100, per variable
  int32_t currentFrame = 0, firstFrame = 0, lastFrame = 0;
};
// Maps the text onto link `link` of the model: the variables onto its degrees of freedom 4 and
// above, the coordinates onto the model order. Nothing (and the reason) when the file holds fewer
// coordinates than the link's markers give.
bool MapBayesianPrior(const BayesianPriorText& text, const LinkModelBase& model, int32_t link, CBayesianIKPrior& prior,
                      std::string& refusal);
// The prior file's header line and blocks as the Covariance_Matrix command writes them.
std::string BayesianPriorHeader(int32_t variables, int32_t coordinates);
// The percent of frame j in the range s..e (its fraction cut off), clamped to 0..100; 0 for an
// empty range.
int32_t BayesianPercent(int32_t j, int32_t s, int32_t e);

}  // namespace kw::models
