// Marker, centre-of-mass and axis drawing of a motion file through the view's draw sink.
#include "data/motionfile/target_drawing.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "numerics/geometry.h"

namespace {
using kw::data::kMissing;

// Works on its own copy, so the caller's label keeps its blanks for the signal lookups.
std::string Trimmed(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  return text;
}

// Moves the current position `gap` model units along the screen's x axis: a label drawn facing
// the viewer from there starts beside a sphere of radius `gap` at the position, instead of
// inside it, where the depth test hides its first letter.
void StepBesideSphere(IDrawSink& sink, float gap) {
  // The matrix is column by column, so its first row sits at 0, 4 and 8. Dividing by the row's
  // length keeps the step at `gap` model units: with a scale of 2 the row is (2, 0, 0), the step
  // is (gap, 0, 0), and it grows on screen exactly as the sphere does.
  float m[16];
  sink.GetModelview(m);
  // The model-space direction that the modelview turns onto the screen's x axis: its first row.
  const float x = m[0], y = m[4], z = m[8];
  const float length = std::sqrt(x * x + y * y + z * z);
  // Written as a negated comparison so that a NaN length also returns, along with a zero one,
  // before the division.
  if (!(length > 0.0f)) return;
  sink.Translate(gap * x / length, gap * y / length, gap * z / length);
}

float SampleOrMissing(const CRow& row, int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(row.samples.size())) return kMissing;
  return row.samples[static_cast<size_t>(index)];
}

struct PointSample {
  float x, y, z, residual;
};

// Reads x, y, z and the residual as four consecutive samples. A frame outside the row gives
// missing values, and Drawable then rejects it through the residual.
PointSample ReadPoint(const CRow& row, int32_t frame) {
  const int64_t base = (static_cast<int64_t>(frame) - 1) * row.componentsStored;
  return {SampleOrMissing(row, base), SampleOrMissing(row, base + 1), SampleOrMissing(row, base + 2),
          SampleOrMissing(row, base + 3)};
}

// A residual of 0 is drawable; negative, missing and NaN residuals are not.
bool Drawable(float residual) {
  return residual != kMissing && residual >= 0.0f;
}
}  // namespace

namespace kw::motionfile {

DrawMaterial DefaultPointMaterial() {
  return DrawMaterial{};
}

DrawMaterial GapFilledPointMaterial() {
  DrawMaterial m;
  SetRgba(m.diffuse, 0.6f, 0.0f, 0.0f, 1.0f);
  return m;
}

DrawMaterial TrackedPointMaterial() {
  DrawMaterial m;
  SetRgba(m.diffuse, 0.0f, 1.0f, 0.0f, 1.0f);
  return m;
}

DrawMaterial HighlightPointMaterial() {
  DrawMaterial m;
  SetRgba(m.ambient, 0.3f, 0.1f, 0.1f, 0.5f);
  SetRgba(m.diffuse, 1.0f, 0.2f, 0.2f, 0.5f);
  SetRgba(m.specular, 1.0f, 0.2f, 0.2f, 0.5f);
  return m;
}

DrawMaterial CenterOfMassMaterial() {
  DrawMaterial m;
  SetRgba(m.ambient, 0.0f, 0.3f, 0.3f, 1.0f);
  SetRgba(m.diffuse, 0.0f, 0.6f, 0.6f, 1.0f);
  SetRgba(m.specular, 0.0f, 0.8f, 0.8f, 1.0f);
  return m;
}

// Runs from dark green at 0 to pale yellow at 10 and stays there. Residual 5 gives g = 0.5 and h =
// 0.5 / 2.5 + 0.6 = 0.8, so the diffuse colour is (0.5, 0.8, 0.32). At 10 the formula reaches 1
// for both, which matches the starting values without a jump.
DrawMaterial ResidualPointMaterial(float residual) {
  float g = 1.0f;
  float h = 1.0f;
  if (residual < 10.0f) {
    g = residual * 10.0f / 100.0f;
    h = g / 2.5f + 0.6f;
  }
  DrawMaterial m;
  SetRgba(m.ambient, g / 2.0f, h / 2.0f, h / 5.0f, 1.0f);
  SetRgba(m.specular, g / 2.0f, h / 2.0f, h / 5.0f, 1.0f);
  SetRgba(m.diffuse, g, h, h / 2.5f, 1.0f);
  return m;
}

void TrailColour(float residual, bool colourByResidual, float rgb[3]) {
  // Tested before the colouring option, so frames with residual 0 are red even in an otherwise
  // grey trail.
  if (residual == 0.0f) {
    rgb[0] = 1.0f, rgb[1] = 0.0f, rgb[2] = 0.0f;
  } else if (colourByResidual) {
    // Residual 5 gives r = 0.5, g = 0.5 / 1.5 + 0.3 = 0.63 and blue 0.13.
    if (residual < 10.0f) {
      const float r = residual * 10.0f / 100.0f;
      const float g = r / 1.5f + 0.3f;
      rgb[0] = r, rgb[1] = g, rgb[2] = g / 5.0f;
    } else {
      rgb[0] = 1.0f, rgb[1] = 1.0f, rgb[2] = 0.2f;
    }
  } else {
    rgb[0] = rgb[1] = rgb[2] = 0.4f;
  }
}

float PointRadius(int32_t displayMode, float size) {
  switch (displayMode) {
    case 1:
      return size * 0.5f;
    case 2:
      return size * 2.0f;
    case 3:
      return 0.0f;
    default:
      return size;
  }
}

// The pieces meet at their borders, so the axes do not jump while zooming: 0.15 / 0.3 and 3 / 6
// are both 0.5, and 3 / 200 is 0.015.
float LabelledAxisLength(float zoom) {
  // Zero, negative and NaN zoom values are replaced, which avoids a division by zero below; the
  // length is then 0.15 / 0.02 = 7.5.
  if (!(zoom > 0.0f)) zoom = 0.02f;
  if (zoom < 0.3f) return 0.15f / zoom;
  if (zoom < 6.0f) return 0.5f;  // 0.3 itself included
  if (zoom < 200.0f) return 3.0f / zoom;
  return 0.015f;
}

void TrailRange(const TrailOptions& trail, int32_t frame, int32_t frames, int32_t& first, int32_t& last) {
  if (trail.wholeTrial) {
    first = 1;
    last = frames;
    return;
  }
  // The sums are done in 64 bits so that a very large window cannot overflow. In a trial of 100
  // frames, frame 5 with 10 before starts at 1, and frame 95 with 10 after ends at 100. If first
  // ends up greater than last, the drawing loops simply run zero times.
  first = static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(frame) - trail.framesBefore, 1, INT32_MAX));
  last = static_cast<int32_t>(std::min<int64_t>(frames, static_cast<int64_t>(frame) + trail.framesAfter));
}

}  // namespace kw::motionfile

using namespace kw::motionfile;

namespace {
// True when the point's label is a tracking target of an inverse-kinematics segment whose residual
// at the frame is exactly 0.
bool IsTrackedByInverseKinematics(const ZIdCapDataFile& file, const std::string& label, int32_t frame) {
  const IMotionLinkModel* model = ActiveLinkModel();
  if (model == nullptr) return false;
  std::string name = label;
  TrimTrailingBlanks(name);
  for (const std::vector<std::string>& link : model->GetInverseKinematicsLinks()) {
    for (const std::string& segment : link) {
      const int32_t index = model->FindSegmentIndex(segment);
      // The index is tested first, so the residual is not asked for with a negative index. The
      // comparison is exact: a tiny non-zero residual does not count as tracked.
      if (index < 0 || file.GetSegmentResidual(frame, index) != 0.0f) continue;
      std::vector<std::string> targets;
      if (!model->GetSegmentTrackingTargets(segment, targets)) continue;
      for (const std::string& target : targets) {
        if (target == name) return true;
      }
    }
  }
  return false;
}

// Draws one line strip per unbroken run of drawable frames, so a gap in the data is not bridged by
// a line. Lighting goes off when a strip opens and on again when it closes.
void DrawPointTrail(IDrawSink& sink, const CRow& row, int32_t first, int32_t last, bool colourByResidual) {
  bool open = false;
  for (int32_t f = first; f <= last; ++f) {
    const PointSample p = ReadPoint(row, f);
    if (!Drawable(p.residual)) {
      if (open) {
        sink.End();
        sink.SetLighting(true);
        open = false;
      }
      continue;
    }
    if (!open) {
      sink.SetLighting(false);
      sink.SetLineWidth(2.0f);
      sink.Begin(DrawPrimitive::LineStrip);
      open = true;
    }
    float rgb[3];
    TrailColour(p.residual, colourByResidual, rgb);
    // The colour is set before each vertex, so it can change along the strip with the residual.
    sink.SetColor(rgb[0], rgb[1], rgb[2]);
    sink.Vertex(p.x, p.y, p.z);
  }
  // Closes a run that reaches the last frame; without it the strip would stay open and lighting
  // off.
  if (open) {
    sink.End();
    sink.SetLighting(true);
  }
}

// A line strip through the centre of mass at each frame of the range, split at missing frames.
template <typename VertexOf>
void DrawCenterOfMassStrip(IDrawSink& sink, ZIdCapDataFile& file, int32_t first, int32_t last,
                           VertexOf vertexOf) {
  // Shared by all frames, so once the row is found the loop does not search again. Colour and line
  // width are left to the caller.
  CRow* slot = nullptr;
  bool open = false;
  for (int32_t f = first; f <= last; ++f) {
    float m[3];
    file.GetModelCenterOfMass(f, &slot, m);
    if (m[0] == kMissing) {
      if (open) {
        sink.End();
        sink.SetLighting(true);
        open = false;
      }
      continue;
    }
    if (!open) {
      sink.SetLighting(false);
      sink.Begin(DrawPrimitive::LineStrip);
      open = true;
    }
    // The callback may change the vertex in place. It runs after the missing test, so an altered
    // coordinate cannot hide a gap, and m is refilled for the next frame.
    vertexOf(m);
    sink.Vertex(m[0], m[1], m[2]);
  }
  if (open) {
    sink.End();
    sink.SetLighting(true);
  }
}
}  // namespace

// Goes through the points by number, and for each finds its row, reads the frame, picks a material
// and draws sphere, label and trail. Points without a row or without a drawable sample at this
// frame are skipped completely, including their trail.
void ZIdCapDataFile::DrawTargets(IDrawSink& sink, IView3dState& view, RenderMode mode, int32_t frame,
                                 bool labels1, bool labels2, float size, const TrailOptions& trail,
                                 bool colourByResidual) {
  if (m_pDataTable == nullptr || frame < 1 || frame > m_FrameCount) return;
  sink.SetLighting(true);
  sink.SetBackFaceCulling(true);
  sink.SetMaterial(DefaultPointMaterial());
  const bool useProcessed = m_pDataTable->UseProcessedTargets != 0;
  const int32_t points = m_PointsUsed;
  for (int32_t i = 1; i <= points; ++i) {
    const std::string label = GetTargetName(i);
    CRow* row = nullptr;
    if (!label.empty()) {
      // The processed row is preferred when the table asks for it; the raw row is the fallback, so
      // an unprocessed point still appears.
      if (useProcessed) row = m_pDataTable->FindSignal(m_FileName, label, SignalTypes::TARGET, true, "");
      if (row == nullptr) row = m_pDataTable->FindSignal(m_FileName, label, SignalTypes::TARGET, false, "");
    }
    if (row == nullptr) continue;
    // The modes are indexed by the point number itself, not by number minus one. Points past the
    // end of the list get mode 0, the normal size.
    const int32_t displayMode =
        static_cast<size_t>(i) < m_PointDisplayModes.size() ? m_PointDisplayModes[static_cast<size_t>(i)] : 0;
    const PointSample p = ReadPoint(*row, frame);
    if (!Drawable(p.residual)) continue;

    DrawMaterial material = DefaultPointMaterial();
    // Residual 0 marks a gap-filled point only in a raw row; a processed row with residual 0 keeps
    // the default or residual material. The tracking material is applied last and so overrides
    // both.
    if (p.residual == 0.0f && !row->processed) {
      material = GapFilledPointMaterial();
    } else if (colourByResidual) {
      material = ResidualPointMaterial(p.residual);
    }
    if (IsTrackedByInverseKinematics(*this, label, frame)) material = TrackedPointMaterial();
    sink.SetMaterial(material);

    sink.PushMatrix();
    sink.Translate(p.x, p.y, p.z);
    // The name is the point number, so it stays right when other points are skipped. The trail
    // below is drawn before another name is loaded.
    if (mode == RenderMode::Selection) sink.LoadName(static_cast<uint32_t>(i));
    const bool highlighted = view.IsTargetHighlighted(i);
    if (highlighted) {
      sink.SetMaterial(HighlightPointMaterial());
      sink.SetLighting(true);
      sink.Sphere(size * 1.5f, 10, 10);
    }
    const float radius = PointRadius(displayMode, size);
    if (radius > 0.0f) sink.Sphere(radius, 10, 10);
    // A highlighted point is labelled even with both label options off, but a hidden one (mode 3)
    // never is, though its highlight sphere is still drawn.
    if ((labels1 || labels2 || highlighted) && displayMode != 3) {
      std::string text = label;
      if (highlighted) {
        FormatString(text, " %s : %f , %f , %f", Trimmed(label).c_str(), static_cast<double>(p.x),
                     static_cast<double>(p.y), static_cast<double>(p.z));
        sink.Sphere(size * 1.5f, 10, 10);
      }
      // Clears the larger sphere by 20 percent. For size 0.01 in normal mode the step is 0.012,
      // and when highlighted 0.015 * 1.2 = 0.018.
      StepBesideSphere(sink, std::max(radius, highlighted ? size * 1.5f : 0.0f) * 1.2f);
      sink.DrawString(Trimmed(text), size * 0.01f, true, true);
      sink.SetColor(1.0f, 1.0f, 1.0f);
      sink.SetLighting(true);
    }
    // Popped before the trail, whose vertices are already in file coordinates and would otherwise
    // be shifted by the point's position.
    sink.PopMatrix();

    if (trail.show && displayMode != 3) {
      int32_t first = 0;
      int32_t last = 0;
      TrailRange(trail, frame, m_FrameCount, first, last);
      DrawPointTrail(sink, *row, first, last, colourByResidual);
    }
  }
  if (mode == RenderMode::Selection) {
    if (points > 0) {
      // Reports first name, last name and the next free one: 40 points give 1, 40 and 41. The
      // range covers skipped points too.
      view.SetPointNameRange(1, static_cast<uint32_t>(points), static_cast<uint32_t>(points) + 1);
    } else {
      view.SetPointNameRange(0, 0, 0);
    }
    sink.LoadName(0);
  }
}

// The sphere needs a value at this frame, but the trail does not: it is still drawn when the
// current frame is missing.
void ZIdCapDataFile::DrawCenterOfMass(IDrawSink& sink, int32_t frame, float size, bool label,
                                      const TrailOptions& trail) {
  if (m_pDataTable == nullptr) return;
  sink.SetLineWidth(1.0f);
  sink.SetLighting(true);
  sink.SetMaterial(CenterOfMassMaterial());
  CRow* slot = nullptr;
  float m[3];
  GetModelCenterOfMass(frame, &slot, m);
  if (m[0] != kMissing) {
    sink.PushMatrix();
    sink.Translate(m[0], m[1], m[2]);
    sink.Sphere(size * 2.0f, 10, 10);
    if (label) {
      // The sphere has twice the given size, and the label starts 20 percent beyond its surface.
      StepBesideSphere(sink, size * 2.0f * 1.2f);
      sink.DrawString("Center of Mass", size * 0.01f, true, true);
      sink.SetLighting(true);
    }
    sink.PopMatrix();
  }
  if (!trail.show) return;
  int32_t first = 0;
  int32_t last = 0;
  TrailRange(trail, frame, m_FrameCount, first, last);
  sink.SetColor(0.2f, 0.5f, 0.5f);
  sink.SetLineWidth(2.0f);
  DrawCenterOfMassStrip(sink, *this, first, last, [](float*) {});
}

namespace {
// Looks for a component within 1e-6 of +1, first x, then y; every other vector is taken as z.
int VerticalAxis(const float vertical[3]) {
  if (std::fabs(1.0f - vertical[0]) < 1e-6f) return 0;
  if (std::fabs(1.0f - vertical[1]) < 1e-6f) return 1;
  return 2;
}

// Raises the floor to the hit of the vertical line through a point on a quadrilateral, when the hit
// lies inside it and above the floor.
void RaiseFloor(const float corners[4][3], const float point[3], const float up[3], int axis, float& floor) {
  const Vector3 c[4] = {Vector3(corners[0][0], corners[0][1], corners[0][2]),
                        Vector3(corners[1][0], corners[1][1], corners[1][2]),
                        Vector3(corners[2][0], corners[2][1], corners[2][2]),
                        Vector3(corners[3][0], corners[3][1], corners[3][2])};
  const Vector3 u = c[1] - c[0];
  const Vector3 v = c[2] - c[0];
  // The cross product of two edges from the first corner, not scaled to unit length. Corners
  // (0,0,0), (1,0,0) and (1,1,0) give u = (1,0,0), v = (1,1,0) and the normal (0,0,1).
  Vector3 normal(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  Vector3 direction(up[0], up[1], up[2]);
  const Vector3 p(point[0], point[1], point[2]);
  Vector3 hit;
  if (IntersectLinePlane(&c[0], &c[1], p, direction, c[0], normal, hit, &c[2], &c[3]) == 0) return;
  const float height = axis == 0 ? hit.x : (axis == 1 ? hit.y : hit.z);
  // Only ever raises the floor, so with several surfaces under the point the highest wins,
  // whatever their order.
  if (height > floor) floor = height;
}
}  // namespace

// Draws a small ring beneath the centre of mass, on the highest platform or structure surface that
// its vertical line meets, and optionally a flattened trail.
void ZIdCapDataFile::DrawCenterOfMassProjection(IDrawSink& sink, const IView3dState& view, int32_t frame,
                                                const float vertical[3], const TrailOptions& trail) {
  sink.SetLineWidth(2.0f);
  sink.SetLighting(false);
  // With the depth test off, the ring and trail are not hidden by the surface they lie on. It is
  // switched on again at the end.
  sink.SetDepthTest(false);
  CRow* slot = nullptr;
  float m[3];
  GetModelCenterOfMass(frame, &slot, m);
  const int axis = VerticalAxis(vertical);
  float up[3] = {0.0f, 0.0f, 0.0f};
  up[axis] = 1.0f;
  if (m[0] != kMissing) {
    // Starting at 0 means the ring is drawn at height 0 when no surface is hit, and never below
    // it.
    float floor = 0.0f;
    for (const CForceItem& platform : m_ForceItems.items) RaiseFloor(platform.corners, m, up, axis, floor);
    for (const CForceStructureItem& structure : m_ForceStructureItems.items) {
      for (const CStructureSurface& surface : structure.surfaces)
        RaiseFloor(surface.corners, m, up, axis, floor);
    }
    float centre[3] = {m[0], m[1], m[2]};
    centre[axis] = floor;
    sink.PushMatrix();
    sink.Translate(centre[0], centre[1], centre[2]);
    // A background whose red is exactly 1 gets a dark ring, any other a bright yellow one.
    if (view.BackgroundRed() == 1.0f) {
      sink.SetColor(0.3f, 0.3f, 0.0f);
    } else {
      sink.SetColor(1.0f, 1.0f, 0.0f);
    }
    // The two horizontal axes, found by stepping round x, y, z: for a vertical y (1) they are z
    // (2) and x (0).
    const int h1 = (axis + 1) % 3;
    const int h2 = (axis + 2) % 3;
    sink.Begin(DrawPrimitive::LineStrip);
    // Nine vertices make a closed octagon of radius 0.01. The modulo makes the last angle exactly
    // 0 again, so the end meets the start without rounding error.
    for (int k = 0; k <= 8; ++k) {
      const double angle = (k % 8) * 3.14159265358979323846 / 4.0;
      float v[3] = {0.0f, 0.0f, 0.0f};
      v[h1] = static_cast<float>(std::cos(angle) * 0.01);
      v[h2] = static_cast<float>(std::sin(angle) * 0.01);
      sink.Vertex(v[0], v[1], v[2]);
    }
    sink.End();
    sink.PopMatrix();
  }
  if (trail.show) {
    int32_t first = 0;
    int32_t last = 0;
    TrailRange(trail, frame, m_FrameCount, first, last);
    sink.SetColor(1.0f, 1.0f, 0.0f);
    sink.SetLineWidth(1.0f);
    // The trail is flattened to height 0 in every frame; the surface heights found for the ring
    // are not used.
    DrawCenterOfMassStrip(sink, *this, first, last, [axis](float* point) { point[axis] = 0.0f; });
  }
  sink.SetDepthTest(true);
}

// Leaves lighting to the caller; DrawLabelledAxes turns it off first.
void DrawAxisLines(IDrawSink& sink, float length) {
  sink.Begin(DrawPrimitive::Lines);
  sink.SetColor(1.0f, 0.0f, 0.0f);
  sink.Vertex(0, 0, 0);
  sink.Vertex(length, 0, 0);
  sink.SetColor(0.0f, 1.0f, 0.0f);
  sink.Vertex(0, 0, 0);
  sink.Vertex(0, length, 0);
  sink.SetColor(0.0f, 0.0f, 1.0f);
  sink.Vertex(0, 0, 0);
  sink.Vertex(0, 0, length);
  sink.End();
}

void DrawLabelledAxes(IDrawSink& sink, float zoom) {
  const float length = LabelledAxisLength(zoom);
  sink.SetLighting(false);
  sink.SetDepthTest(true);
  sink.SetLineWidth(2.0f);
  DrawAxisLines(sink, length);
  // Each letter sits at the tip of its axis, with X lifted and Z pushed out by 2 percent of the
  // length. Offsets and text size follow the length, so the triad keeps its proportions at every
  // zoom.
  const struct {
    const char* letter;
    float x, y, z;
  } letters[] = {{"X", length, 0, 0.02f * length}, {"Y", 0, length, 0}, {"Z", 0, 0, 1.02f * length}};
  for (const auto& item : letters) {
    sink.PushMatrix();
    sink.Translate(item.x, item.y, item.z);
    sink.DrawString(item.letter, length / 360.0f, true, true);
    sink.PopMatrix();
  }
  // Sets fixed values instead of restoring the earlier ones, so a caller with another line width
  // or with lighting off must set them again.
  sink.SetLineWidth(1.0f);
  sink.SetLighting(true);
  sink.SetDepthTest(true);
}
