/*
 * Keeps one process-wide link model pointer, force threshold and pair of callbacks, which setters
 * replace and getters hand to the motion files.
 */
#include "data/motionfile/motion_file_services.h"

#include <utility>

namespace kw::motionfile {
namespace {
IMotionLinkModel* g_activeModel = nullptr;
float g_defaultMinimumForce = 20.0f;

// Built on the first call, so a layer may install its evaluator during static initialisation,
// whatever the order of the source files.
MotionExpressionEvaluator& EvaluatorSlot() {
  static MotionExpressionEvaluator slot;
  return slot;
}
EventSequenceSearch& SearchSlot() {
  static EventSequenceSearch slot;
  return slot;
}
}  // namespace

IMotionLinkModel* ActiveLinkModel() {
  return g_activeModel;
}
IMotionLinkModel* SetActiveLinkModel(IMotionLinkModel* model) {
  // Hands back the model that was active before, so a caller can reinstate it afterwards.
  return std::exchange(g_activeModel, model);
}

void SetExpressionEvaluator(MotionExpressionEvaluator evaluator) {
  EvaluatorSlot() = std::move(evaluator);
}
const MotionExpressionEvaluator& ExpressionEvaluator() {
  return EvaluatorSlot();
}
void SetEventSequenceSearch(EventSequenceSearch search) {
  SearchSlot() = std::move(search);
}
const EventSequenceSearch& EventSequenceSearcher() {
  return SearchSlot();
}

float DefaultMinimumForce() {
  return g_defaultMinimumForce;
}
void SetDefaultMinimumForce(float newtons) {
  g_defaultMinimumForce = newtons;
}
}  // namespace kw::motionfile
