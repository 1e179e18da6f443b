// The procedural shapes of the two force-platform devices, drawn from fixed dimensions and the
// marker positions their segments hand in (no file is read): GrModelQuorvin, the calibration rod
// (a pointed cylinder from z = 0 to z = 1 with its markers on struts), and GrModelTarvel, the
// locator jig (its corner markers on posts above the platform plane, joined by a closed outline).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/motionfile/draw_sink.h"
#include "geometry/graphics_model.h"

// What both device shapes share: the marker list, the material, the connector and the
// placeholder drawing.
class DeviceGraphicsModel : public GraphicsModel {
 public:
  // Ignores the names: the device is drawn from its dimensions.
  bool LoadGeometryFile(std::string geometryFile, std::string materialFile) override;
  // Spheres of 0.1 m where the device would be, for a view that draws without the device colour.
  void Draw(IDrawSink& sink) override;

  // A cylinder of radius 0.005 from a to b in the current frame.
  static void DrawConnector(IDrawSink& sink, const std::array<float, 3>& a, const std::array<float, 3>& b);
  // The devices' green material.
  static DrawMaterial DeviceMaterial();

  // In the segment frame: the rod's markers, the jig's corners in outline order.
  std::vector<std::array<float, 3>> markerPoints;

 protected:
  explicit DeviceGraphicsModel(int32_t type);
  void PushPose(IDrawSink& sink) const;
};

class GrModelQuorvin : public DeviceGraphicsModel {
 public:
  KW_DECLARE_DYNCREATE(GrModelQuorvin);
  GrModelQuorvin();
  // Draws the rod (the arguments do not apply: the device has its own colour).
  void SetColorFromValue(IDrawSink& sink, bool useList, bool compileNow, uint32_t listId, bool useValueColor,
                         float minimum, float maximum, float value) override;
};

class GrModelTarvel : public DeviceGraphicsModel {
 public:
  KW_DECLARE_DYNCREATE(GrModelTarvel);
  GrModelTarvel();
  // Draws the jig.
  void SetColorFromValue(IDrawSink& sink, bool useList, bool compileNow, uint32_t listId, bool useValueColor,
                         float minimum, float maximum, float value) override;
};
