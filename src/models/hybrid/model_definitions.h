// The definition operations of a hybrid model: what the model commands (HYBRID_SEGMENT,
// Add_Landmark, Set_Model_Metric, Set_Model_Pose_Algorithm, VIRTUAL_TARGET, IK_DEGREES_OF_FREEDOM,
// HYBRID_DIGITIZING_POINT, HYBRID_DIGITIZING_WAND, HYBRID_FUNCTIONAL_JOINT) do to a model once they have read their parameters, and the reverse:
// the definition of an existing part of a model, from which a command writes its script text.
// The commands only map parameters to and from these records.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/number_text.h"
#include "models/hybrid/hybrid_segment.h"
#include "pipeline/number_rule.h"

class CLandmarkItem;
class CProcessingLog;
class LinkModel_Hybrid;
struct CDigitizingPoint;
struct CDigitizingWandConfig;
struct CFunctionalJoint;

namespace kw::models {

// True when a name can be stored in model texts and templates: no ";", "!", double quote or line
// end. Every definition operation refuses other names with an "Error!" line.
bool IsStorableName(const std::string& name);
// True when a name can also stand in a '+' list of a statement: IsStorableName, and no "+", "/",
// "=" or single quote either (the digitizing and functional-joint statements).
bool IsStorableListName(const std::string& name);

// One segment as HYBRID_SEGMENT defines it. Optional values left empty keep the kind's defaults.
struct HybridSegmentDefinition {
  std::string type;  // "Kestrova", "Helen_Hayes", "Coda", "KINARM", "LOKOMAT", "QUORVIN" (letter case ignored)
  std::string name;
  std::vector<SegmentProperty> referenceObjects;  // name, kind, value (internal false)
  bool useCalibrationTargetsForTracking = true;
  std::vector<std::string> trackingTypes;
  std::vector<std::string> trackingNames;
  bool useOptimalTracking = true;
  bool kinematicOnly = false;
  bool staticModel = false;
  std::array<float, 3> graphicsRotation{0.0f, 0.0f, 0.0f};
  std::array<float, 3> graphicsScale{1.0f, 1.0f, 1.0f};
  std::array<float, 3> graphicsTranslation{0.0f, 0.0f, 0.0f};
  float graphicsUnitScale = 1.0f;
  std::string mass;      // expression; empty: the kind's default mass
  std::string geometry;  // "CONE", "CYLINDER", "SPHERE", "ELLIPSOID", "CUSTOM_SEGMENT"; empty: the kind's
  std::string cgAxial, cgML, cgAP;  // proximal-to-centre-of-mass expressions; empty: not set
  std::string ixx, iyy, izz;        // moment expressions; empty: "0.0"
  std::string apDirection;          // "+X", "-X", "+Y", "-Y", "+Z", "-Z"; other text: the kind's axis
  std::string axialDirection;
  std::string objFile, colFile;
  float depth = 0.0f;
  // What a description from a segment sets (so a command writes only those parameters).
  bool hasInertialDefinition = false;  // mass, geometry, centre of mass and moments
  bool hasAxes = false;                // apDirection and axialDirection
  bool hasGraphics = false;            // graphics placement, depth and static model
  bool operator==(const HybridSegmentDefinition&) const = default;
};

// The body segments and landmarks of a model by name, for many definitions in a row (a template
// being loaded): each lookup answers as FindBodySegment and FindLandmark do. What was added at the
// end of either list since the last lookup is taken in then; a removal from it is seen by the
// list growing shorter, or told with SegmentRemoved.
class ModelNameIndex {
 public:
  explicit ModelNameIndex(const LinkModel_Hybrid& model) : model_(model) {}
  ModelNameIndex(const ModelNameIndex&) = delete;
  ModelNameIndex& operator=(const ModelNameIndex&) = delete;
  // The index in segments of the first body segment (index 1 on) of that name, or -1.
  int32_t BodySegment(const std::string& name);
  // The index in landmarks of the first landmark of that name, or -1.
  int32_t Landmark(const std::string& name);
  void SegmentRemoved();

 private:
  const LinkModel_Hybrid& model_;
  size_t segmentsTaken_ = 0;
  std::unordered_map<std::string, int32_t> segments_;
  size_t landmarksTaken_ = 0;
  std::unordered_map<std::string, int32_t> landmarks_;
};
// The index of the template being loaded into the model, or null (no template is).
ModelNameIndex* TemplateNameIndex(const LinkModel_Hybrid& model);

// Creates the segment, or replaces the body segment of that name (it moves to the end of the
// segment list). The model is left unchanged, with an "Error!" line, for a kind that cannot be
// made or a name that cannot be stored.
bool DefineHybridSegment(LinkModel_Hybrid& model, const HybridSegmentDefinition& definition, CProcessingLog& log);
// The definition that rebuilds the segment (FLOAT property values become "::SEGMENT_PROPERTY"
// pipeline-parameter references, defined by the template's global values).
HybridSegmentDefinition DescribeHybridSegment(const LinkModel_Hybrid& model, const CSegment_Hybrid_Base& segment);

// Adds the landmark or updates the one of that name in place (its list position kept). Only the
// fields a landmark definition holds are taken: user-generated, name, use-targets, segment (its
// key in the segment-name file when exactly one key names it), targets, use-percentage, the three
// offset expressions (trimmed), calibration-only and the reference location.
bool DefineLandmark(LinkModel_Hybrid& model, const CLandmarkItem& definition, CProcessingLog& log);

// A number the model is given as text (a metric, a segment's mass or distance): read as a number,
// else evaluated as an expression over the model's metrics. kFits with the value when it is a
// number the model's fields (single precision) hold; kUnfit for one they cannot hold (nan, inf,
// 1e400, 1e39); kNotANumber when it gives no number (an expression over metrics not set yet).
kw::core::NumberReading ModelNumberOf(const LinkModel_Hybrid& model, const std::string& text, double& value);
// Why text, a number or an expression over the model's metrics, is no number the rule takes for a
// field of the model: empty, with the value, when it is one; empty with deferred set when it is an
// expression over metrics that have no value yet (evaluated when they have one); else the words
// that follow `NAME holds "TEXT", ` ("which is not one number (decimals are written with a point)",
// "which names no metric of the model", "which is below 0"). The number rule of command parameters
// (pipeline/parameter_numbers.h), with the model's metrics as the expression's names.
// bareNameDeferred: a single name that is no metric yet is deferred too (a metric the segments make
// later), not refused.
std::string ModelNumberRefusal(const LinkModel_Hybrid& model, const kw::pipeline::NumberRule& rule,
                               const std::string& text, double& value, bool& deferred, bool bareNameDeferred = false);
// Why a value cannot be the model's metric of that name, "" when it can (an empty value leaves it
// to be entered): the words after `holds "TEXT", ` as ModelNumberRefusal gives them. The subject
// mass (metric Mass) must give a number above 0 and the height (metric Height) one of 0 or more; no
// metric takes a text that is no number or expression, a bare name that is no metric, or a number
// the model cannot hold.
std::string MetricValueRefusal(const LinkModel_Hybrid& model, const std::string& name, const std::string& value);
// The same as "<the metric> is given as "TEXT", <why>" ("the subject mass (metric Mass) is given
// as "70,5", which is not one number (decimals are written with a point)").
std::string MetricValueProblem(const LinkModel_Hybrid& model, const std::string& name, const std::string& value);
// Why a segment's number given as text cannot be taken, "" when it can or is empty:
// "<parameter> holds "<text>", <why>: it cannot be the <what> of segment <segment>" when the text is
// no number the model can hold (an expression: gives one it cannot hold or names no metric; one
// over metrics not set yet is taken), or is below 0 where it must be 0 or more.
std::string SegmentNumberProblem(const LinkModel_Hybrid& model, const std::string& segment, const std::string& what,
                                 const std::string& parameter, const std::string& text, bool expression,
                                 bool zeroOrMore);
// Sets a model metric (added when missing, then evaluated). An empty value asks for the subject
// page after a template load.
bool SetModelMetric(LinkModel_Hybrid& model, std::string name, std::string value, CProcessingLog& log);

// The pose algorithm as Set_Model_Pose_Algorithm states it.
struct PoseAlgorithmDefinition {
  std::string algorithm = "6DOF";  // "6DOF", "Inverse Kinematics", "Global_Optimization_Newton", "Bayesian"
  std::string optimizer;           // "QUASI_NEWTON", "SIMULATED_ANNEALING"; other: Levenberg-Marquardt
  bool fitCalibrationFile = false;
  bool startWithSimulatedAnnealing = false;
  float fTolerance = 1e-12f;
  float xTolerance = 1e-12f;
  float gTolerance = 1e-12f;
  // The Bayesian pose's prior file (Covariance_Matrix writes it); empty keeps the model's.
  std::string priorFile;
  bool operator==(const PoseAlgorithmDefinition&) const = default;
};
void ApplyPoseAlgorithm(LinkModel_Hybrid& model, const PoseAlgorithmDefinition& definition);
// The definition that restores the model's pose settings (a Bayesian model says "Bayesian").
PoseAlgorithmDefinition DescribePoseAlgorithm(const LinkModel_Hybrid& model);

// A calibration-only landmark on the laboratory at an offset (laboratory axes) from one target.
bool DefineVirtualTarget(LinkModel_Hybrid& model, const std::string& name, const std::string& referenceTarget,
                         const std::array<float, 3>& offset, CProcessingLog& log);

// The inverse-kinematics constraints of one segment as IK_DEGREES_OF_FREEDOM states them.
struct IKSegmentDefinition {
  std::string segmentName;
  std::string parentName;
  std::string linkName;                     // empty: "DEFAULT"
  std::array<bool, 6> free{true, true, true, true, true, true};  // X, Y, Z, Rot1, Rot2, Rot3
  std::array<float, 9> rotationAxes{1, 0, 0, 0, 1, 0, 0, 0, 1};
  float weightFactor = 1.0f;
  float filterFrequency = 6.0f;
  bool operator==(const IKSegmentDefinition&) const = default;
};
// False when the model has no such segment.
bool DefineIKDegreesOfFreedom(LinkModel_Hybrid& model, const IKSegmentDefinition& definition, CProcessingLog& log);
IKSegmentDefinition DescribeIKDegreesOfFreedom(const LinkModel_Hybrid& model, const CSegment_Base& segment);

// The wand's markers are checked as list names; false (model unchanged) on a refusal.
bool DefineDigitizingWand(LinkModel_Hybrid& model, const CDigitizingWandConfig& wand, CProcessingLog& log);

// The digitizing point of the definition's name is found (letter case ignored) or appended, and
// its targets, calibration-only flag and sound prompt are set; its event association stays. False,
// with an "Error!" line and the model unchanged, for a name a statement cannot hold.
bool DefineDigitizingPoint(LinkModel_Hybrid& model, const CDigitizingPoint& definition, CProcessingLog& log);

// The functional joint of the definition's name is found or appended (a new joint also gets a
// landmark of its name unless the model has one), and its sides and search settings are set from
// the definition; its motion file and frame range stay. False, with an "Error!" line and the model
// unchanged, for a name a statement cannot hold.
bool DefineFunctionalJoint(LinkModel_Hybrid& model, const CFunctionalJoint& definition, CProcessingLog& log);

}  // namespace kw::models
