// What motion files need of layers above them: the active link model, the expression evaluator and
// the event-sequence search. Each is installed by its own layer; until then the motion file sees
// no model, no expression results and no sequences.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The parts of a link model that motion files read.
class IMotionLinkModel {
 public:
  virtual ~IMotionLinkModel() = default;
  // 0-based index of the segment whose trimmed name equals the name ignoring case; -1 when none.
  virtual int32_t FindSegmentIndex(const std::string& segmentName) const = 0;
  // The tracking-target names of a segment; false when there is no such segment.
  virtual bool GetSegmentTrackingTargets(const std::string& segmentName,
                                         std::vector<std::string>& targets) const = 0;
  // The segment names of each inverse-kinematics link, in link order.
  virtual std::vector<std::vector<std::string>> GetInverseKinematicsLinks() const = 0;
  // The segment value by which the LSK offsets are scaled; false when there is no such segment.
  virtual bool GetSegmentLskScale(const std::string& segmentName, float& value) const = 0;
};

// Evaluates an expression text for a motion file (by path) with no named values. True when the
// result is numeric with exactly one component holding exactly one number, given in value.
using MotionExpressionEvaluator =
    std::function<bool(const std::string& text, const std::string& filePath, double& value)>;

// Searches the next instance of an event sequence in a motion file (mode 0): on true start and end
// are the instance's first and last event times.
using EventSequenceSearch = std::function<bool(
    int32_t mode, float& start, const std::vector<std::string>& names, const std::string& filePath,
    const std::vector<std::string>& exclusions, float& end, float endOfFileTime)>;

namespace kw::motionfile {
// The active link model (not owned; null when none).
IMotionLinkModel* ActiveLinkModel();
IMotionLinkModel* SetActiveLinkModel(IMotionLinkModel* model);

// Installing an empty function removes the hook.
void SetExpressionEvaluator(MotionExpressionEvaluator evaluator);
const MotionExpressionEvaluator& ExpressionEvaluator();
void SetEventSequenceSearch(EventSequenceSearch search);
const EventSequenceSearch& EventSequenceSearcher();

// The "ForcePlatform" "FPMin" threshold that every new motion file copies (20.0 until set).
float DefaultMinimumForce();
void SetDefaultMinimumForce(float newtons);
}  // namespace kw::motionfile
