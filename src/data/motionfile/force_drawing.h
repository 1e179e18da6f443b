// What the 3D view draws of a motion file's forces: platforms with their ground-reaction
// vectors, the butterfly diagram, applied and virtual-platform forces, calibration-tester forces
// and force structures. The primitives go to an IForceDrawSink.
#pragma once

#include <cstdint>

#include "force/force_draw_sink.h"

class ZIdCapDataFile;

// The view options these operations read.
struct ForceViewOptions {
  bool groundReactionVectors = true;  // VIEW_GRF
  bool structureVectors = true;       // VIEW_FORCE_STRUCTURE_VECTOR
};

void DrawForcePlatforms(ZIdCapDataFile& file, IForceDrawSink& sink, const ForceViewOptions& view,
                        int32_t frame, float scale, float arrowSize1, float arrowSize2, int flag);
void DrawForceButterfly(ZIdCapDataFile& file, IForceDrawSink& sink, float scale);
void DrawCustomForces(ZIdCapDataFile& file, IForceDrawSink& sink, int32_t frame, float scale,
                      float arrowSize1, float arrowSize2);
void DrawQuorvinDeviceForces(ZIdCapDataFile& file, IForceDrawSink& sink, int32_t frame, float scale,
                             float arrowSize1, float arrowSize2);
void DrawForceStructures(ZIdCapDataFile& file, IForceDrawSink& sink, const ForceViewOptions& view,
                         int32_t frame, float scale, float arrowSize1, float arrowSize2, int flag);
