/*
 * Resolves a model to its drawing interface through one process-wide lookup pointer, asked only
 * after the cast fails, so the lookup never receives a null model.
 */
#include "workspace/model_drawing.h"

namespace kw::workspace {

namespace {
DrawableModelLookup g_lookup = nullptr;
}  // namespace

IDrawableLinkModel* AsDrawableModel(IWorkspaceLinkModel* model) {
  if (model == nullptr) return nullptr;
  if (auto* drawable = dynamic_cast<IDrawableLinkModel*>(model)) return drawable;
  return g_lookup != nullptr ? g_lookup(model) : nullptr;
}

DrawableModelLookup SetDrawableModelLookup(DrawableModelLookup lookup) {
  DrawableModelLookup previous = g_lookup;
  g_lookup = lookup;
  return previous;
}

}  // namespace kw::workspace
