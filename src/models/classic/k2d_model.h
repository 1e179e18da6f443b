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

  void BuildModel(CProcessingLog& log) override;
  // 0 built (or its calibration refused with a message of its own), 101 to 105 refused.
  int BuildPlanarSegment(CSegment& segment);
  // The static frame from the lateral end targets; false (with a message) when refused.
  bool CalibratePlanarSegment(CSegment& segment);
  // Joints where a kinetic segment's proximal end meets another's distal end (built or not).
  void FindPlanarJoints();

  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& log) override;
  float CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets, float originOut[3],
                         float rotationOut[9]) override;

 protected:
  bool IsPlanar() const override { return true; }
};
