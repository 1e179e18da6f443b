/*
 * Keeps one global kinetics pointer and falls back to a shared do-nothing object whenever that
 * pointer is null.
 */
#include "models/core/model_kinetics.h"

namespace kw::models {
namespace {
IModelKinetics* g_kinetics = nullptr;
}  // namespace

IModelKinetics& ModelKinetics() {
  static IModelKinetics none;
  return g_kinetics != nullptr ? *g_kinetics : none;
}

IModelKinetics* SetModelKinetics(IModelKinetics* kinetics) {
  IModelKinetics* previous = g_kinetics;
  g_kinetics = kinetics;
  return previous;
}
}  // namespace kw::models
