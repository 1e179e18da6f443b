// The batch files of the static-strength tool: one posture of a lift (the origin or destination
// event) as its command lines, each ending " #" and "\r\n".
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "core/text_names.h"
#include "exporters/tool_text.h"

namespace kw::exporters {

inline constexpr int kBatchJointSlots = 15;

// The 15 whole-degree angles of the JOI line from the joint-angle signals: read(name) gives the
// angle at the event or -999999; each slot keeps its default when its signal gives none, and the
// slots of two signals take the second when the rule on an earlier slot holds.
std::array<float, kBatchJointSlots> BatchJointSlots(const std::function<float(const std::string&)>& read);
// The order in which the signals are read.
extern const char* const kBatchJointSignals[20];
// The clamp of a joint angle read at an event (exact names): LAR_V, LFA_V, RAR_V, RFA_V and RTK_R to
// -90..90, RTK_B to -40..40; others unchanged.
float ClampBatchJointAngle(const std::string& name, float value);

struct BatchPosture {
  std::string motionFile;
  std::string analyst;
  std::string comments;
  bool metric = true;
  bool male = false;
  // The subject's body mass (kilograms) and height (centimetres); 0 or less: not known, and the
  // file says so and takes 50 kg or 136 cm in its place.
  float mass = 0.0f;
  float height = 0.0f;
  std::array<float, kBatchJointSlots> joints{};
  float load = 0.0f;  // kilograms
};

inline constexpr float kBatchDefaultMass = 50.0f;
inline constexpr float kBatchDefaultHeight = 136.0f;

// The motion file, analyst and comments are each one field of the DES line between double quotes:
// a quote or a line end in one cannot be written (blanks at its ends are kept by the quotes).
inline constexpr kw::core::TextNameForm k3dssppFieldForm{"a quoted field of a 3DSSPP batch file", "\"", false, false};

// The batch file's lines; the motion file, analyst and comments as they are (each checked with
// k3dssppFieldForm by the writer's caller). A mass or height not known is named in a comment line before the
// anthropometry line, which takes its default.
std::string Write3dssppBatchText(const BatchPosture& posture);

// The destination's batch file with a comment line naming the origin's contents after its first
// comment, so that a pair of two exports (a save cut short between the two renames) is told apart
// by CheckBatchPair.
std::string StampBatchDestination(std::string destination, std::string_view origin);
PairCheck CheckBatchPair(std::string_view origin, std::string_view destination);

}  // namespace kw::exporters
