/*
 * Draws the two device shapes straight into a draw sink from fixed sizes and the marker list. The
 * shape itself comes out of SetColorFromValue, which sets the render state and then places every
 * piece under its own push of the pose matrix; Draw gives only red placeholder spheres. Pieces
 * that join two points go through DrawConnector, which works in whatever frame the caller has
 * pushed. The render state set here is not put back afterwards.
 */
#include "geometry/device_models.h"

#include <algorithm>
#include <cmath>

KW_IMPLEMENT_SERIAL(GrModelQuorvin, GraphicsModel, 1)
KW_IMPLEMENT_SERIAL(GrModelTarvel, GraphicsModel, 1)

namespace {
constexpr float kRodRadius = 0.0127f;
// Two tips and the shaft add up to the rod's full length: 2 * 0.04285 + 0.9143 = 1.
constexpr float kRodTipLength = 0.04285f;
constexpr float kRodShaftLength = 0.9143f;
constexpr float kMarkerRadius = 0.012f;
constexpr float kConnectorRadius = 0.005f;
// One connector radius below zero, so that the top of the outline's cylinders just reaches z = 0.
constexpr float kOutlineHeight = -0.005f;
constexpr float kPlaceholderRadius = 0.1f;
constexpr float kPlaceholderOffset = 2.0f;
}  // namespace

DeviceGraphicsModel::DeviceGraphicsModel(int32_t type) { graphicsType = type; }

// Cannot fail: it only puts the scale and the pose back to neutral, so a pose set before loading
// is lost.
bool DeviceGraphicsModel::LoadGeometryFile(std::string /*geometryFile*/, std::string /*materialFile*/) {
  segmentScale[0] = segmentScale[1] = segmentScale[2] = 1.0f;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::copy(identity, identity + 16, poseMatrix);
  return true;
}

DrawMaterial DeviceGraphicsModel::DeviceMaterial() {
  DrawMaterial material;
  SetRgba(material.ambient, 0.0f, 0.3f, 0.0f, 1.0f);
  SetRgba(material.diffuse, 0.1f, 0.5f, 0.1f, 1.0f);
  SetRgba(material.specular, 0.8f, 1.0f, 0.8f, 1.0f);
  material.shininess = 50.0f;
  SetRgba(material.emission, 0.0f, 0.0f, 0.0f, 1.0f);
  return material;
}

// Leaves the matrix pushed; each caller must end its piece with PopMatrix.
void DeviceGraphicsModel::PushPose(IDrawSink& sink) const {
  sink.PushMatrix();
  sink.MultMatrix(poseMatrix);
}

// Builds a right-handed frame whose y axis u runs from a to b, then turns the sink's z axis, along
// which the cylinder is drawn, onto that y axis. For a = (0, 0, 0) and b = (0, 0, 2), u is (0, 0,
// 1), w is (1, 0, 0), x is (0, 1, 0) and the length is 2.
void DeviceGraphicsModel::DrawConnector(IDrawSink& sink, const std::array<float, 3>& a, const std::array<float, 3>& b) {
  double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  // Coinciding points leave u at zero instead of dividing by zero; the cylinder then has length 0.
  if (length >= 1e-15)
    for (double& c : u) c /= length;
  // The part of the x axis across u.
  double w[3] = {1.0 - u[0] * u[0], -u[0] * u[1], -u[0] * u[2]};
  const double wl = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  // A connector exactly along x has no part of x across it, so z is taken as the third axis;
  // without it the frame would collapse. A strut to a marker at (0.05, 0, 0.3) comes this way.
  if (wl == 0.0) {
    w[2] = 1.0;
  } else if (wl >= 1e-15) {
    for (double& c : w) c /= wl;
  }
  const double x[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  // Written column by column: x, u, w and then the start point a as the translation.
  const float m[16] = {float(x[0]), float(x[1]), float(x[2]), 0, float(u[0]), float(u[1]), float(u[2]), 0,
                       float(w[0]), float(w[1]), float(w[2]), 0, a[0],        a[1],        a[2],        1};
  sink.PushMatrix();
  sink.MultMatrix(m);
  sink.Rotate(-90.0f, 1.0f, 0.0f, 0.0f);
  sink.Cylinder(kConnectorRadius, kConnectorRadius, static_cast<float>(length), 10, 1);
  sink.PopMatrix();
}

void DeviceGraphicsModel::Draw(IDrawSink& sink) {
  sink.SetLighting(true);
  sink.SetSmoothShading(true);
  DrawMaterial material;
  SetRgba(material.ambient, 0.3f, 0.0f, 0.0f, 1.0f);
  SetRgba(material.diffuse, 1.0f, 0.0f, 0.0f, 1.0f);
  SetRgba(material.specular, 1.0f, 0.0f, 1.0f, 1.0f);
  material.shininess = 100.0f;
  sink.SetMaterial(material);
  const auto sphereAt = [&sink](float x, float y, float z) {
    sink.PushMatrix();
    sink.Translate(x, y, z);
    sink.Sphere(kPlaceholderRadius, 25, 25);
    sink.PopMatrix();
  };
  sphereAt(0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < markerPoints.size(); ++i) sphereAt(0.0f, kPlaceholderOffset, 0.0f);
  sphereAt(0.0f, 0.0f, kPlaceholderOffset);
}

GrModelQuorvin::GrModelQuorvin() : DeviceGraphicsModel(kGraphicsQuorvin) {}

void GrModelQuorvin::SetColorFromValue(IDrawSink& sink, bool, bool, uint32_t, bool, float, float, float) {
  sink.SetLighting(true);
  sink.SetSmoothShading(true);
  sink.SetBackFaceCulling(true);
  sink.SetBlending(true);
  sink.SetDepthWrite(true);
  sink.SetCulledFace(CulledFace::Back);
  sink.SetMaterial(DeviceMaterial());
  PushPose(sink);
  // The three pieces share one pushed pose and the translations add up: the first cone opens from
  // radius 0 at z = 0, the shaft starts at 0.04285 and the closing cone at 0.95715.
  sink.Cylinder(0.0f, kRodRadius, kRodTipLength, 25, 25);
  sink.Translate(0.0f, 0.0f, kRodTipLength);
  sink.Cylinder(kRodRadius, kRodRadius, kRodShaftLength, 25, 25);
  sink.Translate(0.0f, 0.0f, kRodShaftLength);
  sink.Cylinder(kRodRadius, 0.0f, kRodTipLength, 25, 25);
  sink.PopMatrix();
  for (const std::array<float, 3>& p : markerPoints) {
    PushPose(sink);
    // The strut starts on the rod's axis at the marker's own height, so it stands square to the
    // rod.
    DrawConnector(sink, {0.0f, 0.0f, p[2]}, p);
    sink.PopMatrix();
    PushPose(sink);
    sink.Translate(p[0], p[1], p[2]);
    sink.Sphere(kMarkerRadius, 25, 25);
    sink.PopMatrix();
  }
}

GrModelTarvel::GrModelTarvel() : DeviceGraphicsModel(kGraphicsTarvel) {}

void GrModelTarvel::SetColorFromValue(IDrawSink& sink, bool, bool, uint32_t, bool, float, float, float) {
  sink.SetLighting(true);
  sink.SetSmoothShading(true);
  sink.SetMaterial(DeviceMaterial());
  for (const std::array<float, 3>& p : markerPoints) {
    PushPose(sink);
    sink.Translate(p[0], p[1], p[2]);
    sink.Sphere(kMarkerRadius, 9, 9);
    sink.PopMatrix();
    PushPose(sink);
    DrawConnector(sink, {p[0], p[1], 0.0f}, p);
    sink.PopMatrix();
  }
  for (size_t i = 0; i < markerPoints.size(); ++i) {
    const std::array<float, 3>& a = markerPoints[i];
    // The remainder joins the last corner back to the first: with four corners, i = 3 gives corner
    // 0. An empty list never gets here, so the division is never by zero.
    const std::array<float, 3>& b = markerPoints[(i + 1) % markerPoints.size()];
    PushPose(sink);
    DrawConnector(sink, {a[0], a[1], kOutlineHeight}, {b[0], b[1], kOutlineHeight});
    sink.PopMatrix();
  }
}
