/*
 * Turns a stored model-based signal definition into the text parameters of a command. One constant
 * table gives each parameter's default, type and meaning, and another splits a rotation sequence
 * word into three axis names. SetParametersFromDefinition runs the declaration pass first, then
 * writes the values, taking the axes from RotationSequenceAxes. Nothing is kept between calls, so
 * the command passed in is the only thing changed.
 */
#include "pipeline/model_signal_command.h"

#include "core/ini_file.h"
#include "data/signal_types.h"
#include "pipeline/command_base.h"
#include "workspace/model_signals.h"

namespace kw::pipeline {
namespace {

struct ParameterDeclaration {
  const char* name;
  const char* defaultValue;
  bool optional;
  int32_t typeCode;
  const char* meaning;
};

// Row order is the order in which missing parameters are added. RESULT_NAME, FUNCTION and SEGMENT
// are the rows that are not optional. Defaults are text even for switches, in the same TRUE and
// FALSE spelling that BoolWord gives.
const ParameterDeclaration kParameters[] = {
    {"RESULT_NAME", "", false, PARAM_TEXT, "The name of the signal made (LINK_MODEL_BASED type)."},
    {"FUNCTION", "", false, PARAM_TEXT, "What is computed: JOINT_ANGLE, JOINT_MOMENT, JOINT_POWER, JOINT_FORCE, ..."},
    {"SEGMENT", "", false, PARAM_TEXT, "The segment whose motion or load is computed (for a joint, the distal one)."},
    {"REFERENCE_SEGMENT", "LAB", true, PARAM_TEXT,
     "The segment it is computed relative to (for a joint, the proximal one); LAB for the laboratory."},
    {"RESOLUTION_COORDINATE_SYSTEM", "LAB", true, PARAM_TEXT,
     "The segment (or LAB) in whose axes a force, moment or velocity is given; angles ignore it."},
    {"USE_CARDAN_SEQUENCE", "FALSE", true, PARAM_SWITCH,
     "TRUE: a force, moment or power in the joint's axes: AXIS1 of the resolution segment, AXIS3 of the segment and "
     "the axis at right angles to both."},
    {"NORMALIZATION", "FALSE", true, PARAM_SWITCH,
     "TRUE: the result is normalised as NORMALIZATION_METHOD says (by default forces, moments and powers per kg "
     "of the model's mass, angles relative to the standing trial)."},
    {"NORMALIZATION_METHOD", "", true, PARAM_TEXT,
     "DEFAULT_NORMALIZATION, NORMALIZE_TO_LOCAL_METRIC or NORMALIZE_TO_GLOBAL_METRIC (divided by "
     "NORMALIZATION_METRIC of the file or of GLOBAL), NORMALIZE_TO_STANDING_POSTURE (an angle relative to the "
     "standing trial's)."},
    {"NORMALIZATION_METRIC", "", true, PARAM_TEXT, "The metric a result is divided by under a metric method."},
    {"NEGATEX", "FALSE", true, PARAM_SWITCH,
     "TRUE: the X component's sign is reversed. For a joint angle X is the rotation about the medio-lateral axis "
     "(flexion/extension); set it to make knee flexion positive."},
    {"NEGATEY", "FALSE", true, PARAM_SWITCH,
     "TRUE: the Y component's sign is reversed. For a joint angle Y is the rotation about the anterior-posterior "
     "axis (ab/adduction); set it on the left side to mirror the right side's signs."},
    {"NEGATEZ", "FALSE", true, PARAM_SWITCH,
     "TRUE: the Z component's sign is reversed. For a joint angle Z is the rotation about the long axis "
     "(internal/external rotation); set it on the left side to mirror the right side's signs."},
    {"AXIS1", "X", true, PARAM_TEXT, "The first axis of the joint angle's rotation sequence."},
    {"AXIS2", "Y", true, PARAM_TEXT, "The second axis of the rotation sequence."},
    {"AXIS3", "Z", true, PARAM_TEXT, "The third axis of the rotation sequence."},
};

struct RotationSequence {
  const char* word;
  const char* axes[3];
};

// The axes are spelled out beside each word because it cannot be cut at fixed positions: MLAXIALAP
// splits into pieces of two, five and two letters.
const RotationSequence kSequences[] = {
    {"XYZ", {"X", "Y", "Z"}},
    {"YZX", {"Y", "Z", "X"}},
    {"ZXY", {"Z", "X", "Y"}},
    {"ZYX", {"Z", "Y", "X"}},
    {"YXZ", {"Y", "X", "Z"}},
    {"XZY", {"X", "Z", "Y"}},
    {"ZYZ", {"Z", "Y", "Z"}},
    {"ZXZ", {"Z", "X", "Z"}},
    {"YXY", {"Y", "X", "Y"}},
    {"YZY", {"Y", "Z", "Y"}},
    {"MLAPAXIAL", {"ML", "AP", "AXIAL"}},
    {"APAXIALML", {"AP", "AXIAL", "ML"}},
    {"AXIALMLAP", {"AXIAL", "ML", "AP"}},
    {"AXIALAPML", {"AXIAL", "AP", "ML"}},
    {"APMLAXIAL", {"AP", "ML", "AXIAL"}},
    {"MLAXIALAP", {"ML", "AXIAL", "AP"}},
};

// Any nonzero flag counts as set, so 1 and -1 both give TRUE.
const char* BoolWord(int32_t flag) {
  return flag != 0 ? "TRUE" : "FALSE";
}

std::string SegmentKey(const std::string& text) {
  return GetSegmentNamesKey("Segment Names", text, text);
}

}  // namespace

// A parameter the command already has keeps its type, value and optional flag; only its
// description is written again. A missing one is added first, so that there is something to
// describe.
void DeclareModelSignalParameters(CCommandBase& command) {
  for (const ParameterDeclaration& p : kParameters) {
    if (command.Find(p.name) == nullptr) command.AddParameter(p.name, p.typeCode, p.defaultValue, p.optional);
    command.DescribeParameter(p.name, p.meaning);
  }
}

// The whole word must match a row: "zyx" gives Z, Y, X, while "ZY" matches none and falls through
// to the default.
std::array<std::string, 3> RotationSequenceAxes(const std::string& word) {
  for (const RotationSequence& sequence : kSequences) {
    if (EqualsNoCase(word, sequence.word)) return {sequence.axes[0], sequence.axes[1], sequence.axes[2]};
  }
  // These equal the AXIS1, AXIS2 and AXIS3 defaults in kParameters; keep the two in step. The
  // caller cannot tell this fallback from a real XYZ.
  return {"X", "Y", "Z"};
}

// Each row of kParameters gets its value here, so a new row needs a line here too, or it stays at
// its default or at what the command held before.
void SetParametersFromDefinition(CCommandBase& command, const LinkModelSignalDefinition& definition,
                                 const std::string& resultName) {
  DeclareModelSignalParameters(command);
  command.SetValue("RESULT_NAME", resultName);
  command.SetValue("NegateX", BoolWord(definition.firstGroup[0]));
  command.SetValue("NegateY", BoolWord(definition.firstGroup[1]));
  command.SetValue("NegateZ", BoolWord(definition.firstGroup[2]));
  command.SetValue("USE_CARDAN_SEQUENCE", BoolWord(definition.value5));
  const std::array<std::string, 3> axes = RotationSequenceAxes(definition.text7);
  command.SetValue("AXIS1", axes[0]);
  command.SetValue("AXIS2", axes[1]);
  command.SetValue("AXIS3", axes[2]);
  command.SetValue("Normalization", BoolWord(definition.value8));
  // The method is named only while normalisation is on. With value8 at 0 the text is empty
  // whatever value9 holds, but the metric below is copied either way.
  command.SetValue("NORMALIZATION_METHOD",
                   definition.value8 != 0 ? ::NormalizationMethodName(definition.value9) : std::string());
  command.SetValue("NORMALIZATION_METRIC", definition.text10);
  // The definition holds the function as a type code, while the parameter takes its name.
  command.SetValue("FUNCTION", SignalTypeName(definition.value0));
  command.SetValueLower("SEGMENT", SegmentKey(definition.text1));
  command.SetValueLower("REFERENCE_SEGMENT", SegmentKey(definition.text2));
  command.SetValueLower("RESOLUTION_COORDINATE_SYSTEM", SegmentKey(definition.text3));
}

}  // namespace kw::pipeline
