// The conventional gait model's drawing in the 3D view's building view (see vcm_drawing.cpp).
#pragma once

#include "models/core/model_drawing.h"

class LinkModel_VCM;

namespace kw::models::vcm {

class VcmDrawing : public LinkModelDrawing {
 public:
  explicit VcmDrawing(LinkModel_VCM& model);
  void Draw(IDrawSink& sink, IView3dState& view, const ModelDrawRequest& request) override;

 private:
  LinkModel_VCM& model_;
};

}  // namespace kw::models::vcm
