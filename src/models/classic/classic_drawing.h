// The classic models' drawing in the 3D view's building view (see classic_drawing.cpp).
#pragma once

#include "models/core/model_drawing.h"

class LinkModelBase;

namespace kw::models::classic {

class ClassicModelDrawing : public LinkModelDrawing {
 public:
  // laboratoryTriad: the laboratory's own triad is drawn first.
  ClassicModelDrawing(LinkModelBase& model, bool laboratoryTriad);
  void Draw(IDrawSink& sink, IView3dState& view, const ModelDrawRequest& request) override;

 private:
  LinkModelBase& model_;
  bool laboratoryTriad_;
};

}  // namespace kw::models::classic
