// LinkModel_K2D: the planar classic model. Its segments, model file and workspace records are the
// six-degree-of-freedom model's; a segment's joint centres lie one radius medial of its lateral end
// targets along the laboratory's medio-lateral axis, two lateral end targets and two tracking
// targets build it, and each frame's fit adds a point one unit medial of the first target so that
// the segment turns in the plane normal to its medio-lateral axis.
#pragma once

#include "models/classic/ksx_model.h"

class LinkModel_K2D : public LinkModel_KSX {
 public:
  KW_DECLARE_DYNCREATE(LinkModel_K2D);

  LinkModel_K2D();
  explicit LinkModel_K2D(CDataTable* table);

  LinkModelKind Kind() const override { return LinkModelKind::K2D; }

  // The six-degree-of-freedom model's build, pose and recomputation run with the steps below and,
  // through IsPlanar, its planar per-frame fit and model-file rules.
  // One segment: 0 built (or its calibration refused with a message of its own), 101 to 105 refused.
  int BuildSegment(CSegment& segment) override;
  // The static frame from the lateral end targets; false (with a message) when refused.
  bool CalibratePlanarSegment(CSegment& segment);
  // Joints where a kinetic segment's proximal end meets another's distal end (built or not).
  void FindJoints() override;

 protected:
  bool IsPlanar() const override { return true; }
};
