// The link model's segments in the 3D scene: their geometry at the pose of the current frame (or
// the static pose) in the colour that applies, their trails, coordinate axes, stance plane and
// rotation axes; the default translucent shapes and the axis lines.
#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/target_drawing.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "geometry/draw_primitives.h"
#include "geometry/graphics_model.h"
#include "numerics/rotation.h"
#include "data/motionfile/broken_line_strip.h"
#include "view3d/scene/colour_maps.h"
#include "view3d/scene/matrix4.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/model_drawing.h"

namespace kw::view3d {

using kw::motionfile::BrokenLineStrip;

namespace {

using kw::data::kMissing;

// The pose matrix of a rotation (row-major, rows the segment axes) and a position, times a local
// rotation of the same form.
Mat4 PoseWithLocal(const float rotation[9], const float position[3], const float local[9]) {
  // The zero position makes the second factor a pure rotation: the local part turns a shape but
  // adds no offset to the pose.
  const float zero[3] = {0, 0, 0};
  return Multiply(PoseMatrix(rotation, position), PoseMatrix(local, zero));
}

// Decides whether a segment has a usable pose at a frame. The buffers are tested before anything
// is read from them, and a residual of kMissing marks a frame without a pose. Callers use the
// rotation and position pointers without a test of their own once this has returned true.
bool Posable(ZIdCapDataFile& file, int32_t frame, int32_t index) {
  return file.HasSegmentPoseBuffers() && file.GetSegmentResidual(frame, index) != kMissing &&
         file.GetSegmentRotation(frame, index) != nullptr && file.GetSegmentPosition(frame, index) != nullptr;
}

// Draws a bar between two points by building a frame whose third axis is the bar's direction and
// whose origin is the start point. The end points are used as given, while the radius comes in
// millimetres.
void DrawBar(IDrawSink& sink, const float from[3], const float to[3], float radiusMm) {
  float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The threshold keeps a zero length, from two equal points, from being divided by.
  if (length >= 1e-15f)
    for (float& x : d) x /= length;
  float frame[16];
  // The x axis less its component along d, which leaves a vector at right angles to d. For d = (0,
  // 0, 1) this gives a = (1, 0, 0), and the cross product below gives c = (0, 1, 0).
  float a[3] = {1.0f - d[0] * d[0], -d[0] * d[1], -d[0] * d[2]};
  const float al = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if (al >= 1e-15f)
    for (float& x : a) x /= al;
  const float c[3] = {d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2], d[0] * a[1] - d[1] * a[0]};
  const float columns[4][3] = {{c[0], c[1], c[2]}, {a[0], a[1], a[2]}, {d[0], d[1], d[2]}, {from[0], from[1], from[2]}};
  // The matrix is filled column by column: element col * 4 + r is row r of column col. Only the
  // last column, the translation, gets 1 as its fourth element.
  for (int col = 0; col < 4; ++col) {
    for (int r = 0; r < 3; ++r) frame[col * 4 + r] = columns[col][r];
    frame[col * 4 + 3] = col == 3 ? 1.0f : 0.0f;
  }
  sink.PushMatrix();
  sink.MultMatrix(frame);
  // The factor 0.001 brings the radius to metres, so the callers' 10 becomes 0.01.
  sink.Cylinder(radiusMm * 0.001f, radiusMm * 0.001f, length, 10, 1);
  sink.PopMatrix();
}

// Draws up to three bars, each 2h long and parallel to a local axis, one for each flag set in
// rotationAxes. The caller must have pushed the pose, since all coordinates here are local.
void DrawRotationAxes(IDrawSink& sink, const DrawnSegment& segment, float h) {
  sink.SetLighting(true);
  sink.SetSmoothShading(true);
  // With culling off and two-sided lighting on, a bar's faces are drawn and lit whichever way they
  // point. Only the two-sided lighting is switched back at the end.
  sink.SetBackFaceCulling(false);
  sink.SetTwoSidedLighting(true);
  const bool rta = CompareNoCase(segment.name, "RTA") == 0;
  DrawMaterial m;
  if (rta) {
    SetRgba(m.ambient, 0, 0.3f, 0, 1);
    SetRgba(m.diffuse, 0.1f, 0.5f, 0.1f, 1);
  } else {
    SetRgba(m.ambient, 0, 0, 0.3f, 1);
    SetRgba(m.diffuse, 0.1f, 0, 0.5f, 1);
  }
  SetRgba(m.specular, 0.8f, 1, 0.8f, 1);
  m.shininess = 50;
  SetRgba(m.emission, 0, 0, 0, 1);
  sink.SetMaterial(m);
  // The point on the local z axis where the bars cross: the origin for RTA, otherwise one segment
  // length along +z. With length 0.4 and h 0.5 the third bar runs from z = 0.9 to z = -0.1.
  const float L = rta ? 0.0f : segment.length;
  if (segment.rotationAxes[0]) {
    const float a[3] = {h, 0, L}, b[3] = {-h, 0, L};
    DrawBar(sink, a, b, 10);
  }
  if (segment.rotationAxes[1]) {
    const float a[3] = {0, h, L}, b[3] = {0, -h, L};
    DrawBar(sink, a, b, 10);
  }
  if (segment.rotationAxes[2]) {
    const float a[3] = {0, 0, L + h}, b[3] = {0, 0, L - h};
    DrawBar(sink, a, b, 10);
  }
  sink.SetTwoSidedLighting(false);
}

void DrawStancePlane(IDrawSink& sink, const DrawnSegment& segment) {
  // The name decides here, without regard to case, in addition to the stancePlane flag that the
  // caller tests.
  if (CompareNoCase(segment.name, "Stance Plane") != 0) return;
  sink.SetLighting(false);
  sink.SetBackFaceCulling(false);
  sink.SetColor(0, 0.4f, 0.3f);
  sink.SetLineWidth(1);
  // A square of 3 by 3 units in the local xz plane, centred on the origin of the pose the caller
  // pushed.
  sink.Begin(DrawPrimitive::Quads);
  sink.Vertex(1.5f, 0, 1.5f);
  sink.Vertex(-1.5f, 0, 1.5f);
  sink.Vertex(-1.5f, 0, -1.5f);
  sink.Vertex(1.5f, 0, -1.5f);
  sink.End();
  sink.SetLighting(true);
  sink.SetBackFaceCulling(true);
  sink.SetDepthTest(true);
}

// The vertical index: the first axis whose laboratory vertical component exceeds 0.9; -1 when none.
int32_t VerticalIndex(const float labRotation[9]) {
  // The rows of a rotation have unit length, and so do its columns, so at most one of these three
  // values can exceed 0.9 (0.81 + 0.81 is already more than 1). The absolute value lets an axis
  // that points down count as well. A laboratory tilted by 45 degrees gives about 0.71 twice, and
  // so -1.
  for (int k = 0; k < 3; ++k)
    if (std::fabs(labRotation[k * 3 + 2]) > 0.9f) return k;
  return -1;
}

void DrawSegmentLineAxes(IDrawSink& sink, const float origin[3], const float rotation[9], float length,
                         float proximal, float distal, const float local[9]) {
  sink.SetNormalize(true);
  sink.SetLighting(false);
  const Mat4 pose = PoseWithLocal(rotation, origin, local);
  sink.PushMatrix();
  sink.MultMatrix(pose.data());
  sink.SetLineWidth(2);
  sink.SetColor(1, 1, 0);
  sink.Begin(DrawPrimitive::Lines);
  if (length != kMissing) {
    sink.Vertex(0, 0, 0);
    sink.Vertex(0, 0, -length);
  }
  if (proximal != kMissing) {
    sink.Vertex(-proximal, 0, 0);
    sink.Vertex(proximal, 0, 0);
  }
  if (distal != kMissing) {
    sink.Vertex(-distal, 0, -length);
    sink.Vertex(distal, 0, -length);
  }
  sink.End();
  sink.SetLineWidth(1);
  sink.PopMatrix();
  // Lighting was switched off so that the lines show their plain colour; it has to be on again for
  // the shaded drawing that follows.
  sink.SetLighting(true);
}

void DrawSegmentCylinder(IDrawSink& sink, const float origin[3], const float rotation[9], float length,
                         float proximal, float distal, float depth, const float local[9]) {
  const Mat4 pose = PoseWithLocal(rotation, origin, local);
  sink.PushMatrix();
  sink.MultMatrix(pose.data());
  const float sum = proximal + distal;
  // Flattens or widens the round section along y so that the mean radius becomes the depth. With
  // radii 0.06 and 0.04 and a depth of 0.04, s = 0.08 / 0.1 = 0.8. A depth or radius sum of 0
  // keeps the section round and avoids a division by zero.
  const float s = depth != 0.0f && sum != 0.0f ? 2.0f * depth / sum : 1.0f;
  // The factor -1 turns the cylinder towards -z, the side on which DrawSegmentLineAxes draws the
  // segment's length.
  sink.Scale(1, s, -1);
  // Each pass draws the faces of one orientation, so both walls of a translucent cylinder are seen
  // and are blended one set after the other.
  for (CulledFace face : {CulledFace::Front, CulledFace::Back}) {
    sink.SetBackFaceCulling(true);
    sink.SetCulledFace(face);
    sink.Cylinder(proximal, distal, length, 30, 1);
  }
  sink.SetCulledFace(CulledFace::Back);
  sink.PopMatrix();
}

void DrawSegmentEllipsoid(IDrawSink& sink, const float rotation[9], const float centre[3], float length, float radius,
                          const float local[9]) {
  const Mat4 pose = PoseWithLocal(rotation, centre, local);
  sink.PushMatrix();
  sink.MultMatrix(pose.data());
  // Stretches the sphere along local z until its half axis equals the length: radius 0.1 and
  // length 0.25 give a factor of 2.5. A zero radius would divide by zero and has nothing to
  // stretch.
  if (radius != 0.0f) sink.Scale(1, 1, length / radius);
  // Front faces are culled first, so the far wall is drawn before the near one, the order that
  // blending needs.
  for (CulledFace face : {CulledFace::Front, CulledFace::Back}) {
    sink.SetBackFaceCulling(true);
    sink.SetCulledFace(face);
    sink.Sphere(radius, 20, 20);
  }
  sink.SetCulledFace(CulledFace::Back);
  sink.PopMatrix();
}

// The mapped signal of a geometry, for its colour and its trail.
struct GeometrySignal {
  // Stays null when no signal was found; ValueAt then gives 0.5 for every frame.
  const CRow* row = nullptr;
  // How many samples of the row make up one motion frame; 1 for a row with one value per frame.
  int64_t samplesPerFrame = 1;
  int32_t component = 0;
  ColourValue range;
  float ValueAt(int32_t frame) const {
    if (row == nullptr) return 0.5f;
    // The product is formed in 64 bits and clamped before it is narrowed, so a large frame times a
    // high rate cannot wrap round. Frame 25 at 10 samples per frame reads sample 250.
    const int32_t at = static_cast<int32_t>(std::clamp<int64_t>(frame * samplesPerFrame, INT32_MIN, INT32_MAX));
    // Component 3 selects the resultant; other numbers are brought into 0 to 2 before they are
    // used as a column.
    return component == 3 ? row->GetResultantAtFrame(at) : row->GetValue(at, std::clamp(component, 0, 2));
  }
};

GeometrySignal MappedSignalOf(ZIdCapDataFile& file, const GraphicsModel& g, int32_t frame) {
  GeometrySignal s;
  s.range = MappedSignalValue(file, g.colorSignalName, g.colorSignalType, g.colorSignalProcessed != 0,
                              g.colorSignalFolder, g.colorSignalComponent, frame);
  // Returns with the row still null, while the range keeps what MappedSignalValue reported.
  if (!s.range.found || file.m_pDataTable == nullptr) return s;
  s.row = file.m_pDataTable->FindSignal(file.m_FileName, g.colorSignalName, static_cast<SignalType>(g.colorSignalType),
                                        g.colorSignalProcessed != 0, g.colorSignalFolder);
  s.component = g.colorSignalComponent;
  // A row counts as analog only if its length is exactly samples per frame times frames: 10
  // samples and 500 frames need 5000. A row of another length is read with one value per frame.
  // The product is widened so that long trials do not overflow.
  const int64_t analogFrames = static_cast<int64_t>(file.m_AnalogSamplesPerFrame) * file.m_FrameCount;
  if (s.row != nullptr && file.m_AnalogSamplesPerFrame > 1 && s.row->GetFrameCount() == analogFrames)
    s.samplesPerFrame = file.m_AnalogSamplesPerFrame;
  return s;
}

}  // namespace

// Chooses between the poses of the motion file and the model's static pose. A true result also
// promises a file that is not null, which the callers rely on when they dereference it.
bool Scene::Posed(ZIdCapDataFile* file) const {
  return (sceneMode_ == kSceneAnimation || sceneMode_ == kSceneAxes) && file != nullptr;
}

// Keeps one display list for each geometry, found by its address, and replaces it when the mesh
// serial changes. The caller must record the list in the same draw when compile comes back true,
// because the entry is marked as compiled before that has happened.
uint32_t Scene::GeometryList(IDrawSink& sink, const void* geometry, uint64_t serial, bool& compile) {
  GeometryListEntry& entry = lists_[geometry];
  // An id of 0 means no list is held, so there is nothing to delete. A changed serial means that
  // the recorded list shows an older mesh.
  if (entry.id == 0 || entry.serial != serial) {
    if (entry.id != 0) sink.DeleteLists(entry.id, 1);
    entry.id = sink.NewListIds(1);
    entry.serial = serial;
    entry.compiled = false;
  }
  compile = !entry.compiled;
  // Selection mode does not mark the list as compiled, so the next normal draw still gets compile
  // = true.
  if (!sink.IsSelectionMode() && entry.id != 0) entry.compiled = true;
  return entry.id;
}

void Scene::DrawSegmentGeometry(IDrawSink& sink, IDrawableLinkModel* model, RenderMode mode, bool trail,
                                bool allFrames, int32_t ahead, int32_t behind, bool mainScene, uint32_t colour) {
  // Segment pick names follow directly after the last name of range 1. If that range ends at 40,
  // segment 1 has the name 41 and segment 5 the name 45.
  const int32_t base = pickRanges_[1][1];
  if (model == nullptr) {
    // A range whose first name is above its last is empty, so no pick can fall into it.
    SetPickRange(3, base + 1, base);
    return;
  }
  ZIdCapDataFile* file = drawingFile_ != nullptr ? drawingFile_ : workspace_.ActiveFile();
  // Only the animation needs a file at this point. The axes scene without one goes on unposed and
  // shows the static pose.
  if (sceneMode_ == kSceneAnimation && file == nullptr) return;
  const bool posed = Posed(file);
  if (posed && (currentFrame < 0 || currentFrame > file->m_FrameCount)) return;
  const CViewOptions& options = Options();
  const bool selection = mode == RenderMode::Selection;
  SetPickRange(3, base + 1, selection && options.Get(VIEW_OPTION_SEGMENTS) ? base + model->SegmentCount() : base);
  int32_t count = model->SegmentListSize();
  // The posed loop stays below SegmentCount, so longer entries of the segment list are not looked
  // up among the file's poses.
  if (posed) count = std::min(count, model->SegmentCount());
  for (int32_t i = 1; i < count; ++i) {
    DrawnSegment segment;
    if (!model->GetSegment(i, segment)) continue;
    if (selection && (options.Get(VIEW_OPTION_SEGMENTS) || options.Get(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS)))
      sink.LoadName(static_cast<uint32_t>(base + i));
    DrawOneSegment(sink, *model, i, segment, file, posed, mode, trail, allFrames, ahead, behind, mainScene, colour);
  }
  // Sets the name back to 0, so that whatever is drawn next is not picked as the last segment.
  if (selection) sink.LoadName(0);
}

// Draws one segment in three independent steps: the geometry, the trail, and the axes and planes
// that need a pose at the current frame. The geometry alone can also use the static pose.
void Scene::DrawOneSegment(IDrawSink& sink, IDrawableLinkModel& model, int32_t index, const DrawnSegment& segment,
                           ZIdCapDataFile* file, bool posed, RenderMode mode, bool trail, bool allFrames,
                           int32_t ahead, int32_t behind, bool mainScene, uint32_t colour) {
  const CViewOptions& options = Options();
  // Each of the two options governs its own kind of segment: one those with kinetics, the other
  // those without. A segment also needs a geometry and its own shown flag.
  const bool visible = ((options.Get(VIEW_OPTION_SEGMENTS) && segment.kinetics) ||
                        (options.Get(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS) && !segment.kinetics)) &&
                       segment.geometry != nullptr && segment.shown;
  const float targetSize = sizes.Get(DrawingSizes::kTarget);
  const float localRadius = segment.localTargetRadius > 0.0f ? segment.localTargetRadius : targetSize;
  const bool havePose = posed && Posable(*file, currentFrame, index);
  const float* rotation = havePose ? file->GetSegmentRotation(currentFrame, index) : segment.staticRotation;
  const float* position = havePose ? file->GetSegmentPosition(currentFrame, index) : segment.staticOrigin;
  const int32_t localCount = static_cast<int32_t>(segment.localTargets.size() / 3);
  // A posed scene without a pose at this frame leaves the segment out, instead of letting it jump
  // to the static pose that the pointers above fall back to.
  if (visible && (!posed || havePose)) {
    GraphicsModel& g = *segment.geometry;
    // The pose, scale and long axis are stored in the geometry object itself, so they must be set
    // again before each draw.
    g.SetPoseTranslation(position[0], position[1], position[2]);
    g.SetPoseRotation(rotation);
    if (posed && options.Get(VIEW_OPTION_LOCAL_TARGETS))
      g.DrawPoints(sink, segment.localTargets.data(), localCount, localRadius * 1.1f);
    for (float& s : g.segmentScale) s = segment.length;
    g.longAxis = segment.longitudinalAxis;
    const bool normal = mode == RenderMode::Normal && !sink.IsSelectionMode();
    // The order of the cases is their priority: a selected segment shows as selected even in a
    // synchronized file, and the single colour of such a file goes before signal colours.
    if (IsSegmentSelected(index)) {
      g.SetColorFromValue(sink, false, false, 0, true, 0, 0, 0);
      if (posed) g.DrawPoints(sink, segment.localTargets.data(), localCount, localRadius);
    } else if (drawingSynchronizedFile_) {
      g.DrawInColor(sink, false, false, 0, true, colour);
    } else if (options.Get(VIEW_OPTION_SEGMENT_COLORIZATION) && g.colorBySignal && sceneMode_ == kSceneAnimation &&
               file != nullptr) {
      const GeometrySignal signal = MappedSignalOf(*file, g, currentFrame);
      g.SetColorFromValue(sink, false, false, 0, true, signal.range.minimum, signal.range.maximum, signal.range.value);
    } else {
      if (mainScene) model.MarkSegmentDrawn(index);
      bool compile = false;
      // Only this plain case uses a display list, since the cases above draw with colours that
      // depend on selection, file or frame. In selection, or when no id could be had, list is 0
      // and the geometry is drawn directly.
      const uint32_t list = normal ? GeometryList(sink, &g, g.MeshSerial(), compile) : 0;
      g.SetColorFromValue(sink, normal && list != 0, compile, list, false, -9999999.0f, 9999999.0f, 0.0f);
    }
  }

  // The trail depends neither on the visibility of the geometry nor on a pose at the current
  // frame, so it remains when the segment itself is hidden.
  if (trail && posed) {
    // The frames of the trail by the rule the other trails share (a length near the int limit
    // stops at the trial's end).
    int32_t first = 1, end = 0;
    kw::motionfile::TrailRange(TrailOptions{true, allFrames, ahead, behind}, currentFrame, file->m_FrameCount, first, end);
    // The option that moves the axis triad to the centre of mass also switches the quantity the
    // trail follows, so that triad and trail stay together.
    const char* quantity = options.Get(VIEW_OPTION_SCS_AXES_AT_COM) ? "CGPOS" : "PROXENDPOS";
    const bool coloured = options.Get(VIEW_OPTION_SEGMENT_COLORIZATION) && segment.geometry != nullptr &&
                          segment.geometry->colorBySignal && sceneMode_ == kSceneAnimation;
    GeometrySignal signal;
    // The range is read once, at the current frame, and only the value changes along the trail, so
    // all its points share one colour scale.
    if (coloured) signal = MappedSignalOf(*file, *segment.geometry, currentFrame);
    CRow* slot = nullptr;
    BrokenLineStrip strip(sink, false);
    sink.SetLineWidth(2);
    for (int32_t f = first; f <= end; ++f) {
      float p[3];
      file->GetSegmentSignalVector(quantity, segment.name, f, &slot, p);
      // A missing point breaks the line, so the points on either side of a gap are not joined
      // across it.
      if (p[0] == kMissing) {
        strip.Gap();
        continue;
      }
      strip.Continue();
      if (coloured) {
        const uint32_t c = kw::geometry::ValueColour(segment.geometry->valueColors, signal.range.minimum,
                                                     signal.range.maximum, signal.ValueAt(f));
        // Red is in the lowest byte of the packed colour: 0xFF8040 gives red 64 / 255, green 128 /
        // 255 and blue 1.
        sink.SetColor((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
      } else {
        sink.SetColor(0.4f, 0.4f, 0.4f);
      }
      sink.Vertex(p[0], p[1], p[2]);
    }
    strip.Finish();
  }

  // Everything below is placed by the pose of the current frame and is left out for a static scene
  // or a frame without one.
  if (!posed || !havePose) return;
  const Mat4 pose = PoseMatrix(rotation, position);
  const bool atCom = options.Get(VIEW_OPTION_SCS_AXES_AT_COM);
  if (options.Get(VIEW_OPTION_SCS_AXES)) {
    sink.SetLineWidth(1);
    sink.PushMatrix();
    sink.MultMatrix(pose.data());
    // The shift comes after the pose matrix, so centreOfMass is taken in the segment's own axes.
    if (atCom) sink.Translate(segment.centreOfMass[0], segment.centreOfMass[1], segment.centreOfMass[2]);
    kw::geometry::DrawAxisTriad(sink, 0.15f, 1.0f);
    sink.PopMatrix();
  }
  if (segment.stancePlane) {
    sink.PushMatrix();
    sink.MultMatrix(pose.data());
    DrawStancePlane(sink, segment);
    sink.PopMatrix();
  }
  // The bars are drawn twice: once at the segment's pose, then again level on the floor.
  if (segment.rotationAxes[0] || segment.rotationAxes[1] || segment.rotationAxes[2]) {
    sink.PushMatrix();
    sink.MultMatrix(pose.data());
    if (atCom) sink.Translate(segment.centreOfMass[0], segment.centreOfMass[1], segment.centreOfMass[2]);
    DrawRotationAxes(sink, segment, 0.5f);
    sink.PopMatrix();
    float lab[9];
    model.LaboratoryRotation(lab);
    const int32_t k = VerticalIndex(lab);
    // If no laboratory axis is vertical enough, this copy stays as it is and the second set of
    // bars falls on the first.
    Mat4 levelled = pose;
    if (k >= 0) {
      // Angles of the segment rotation (column by column for the numerics), the two not about the
      // vertical axis set to 0, and the position brought to the floor.
      float columns[9];
      // Transposes from rows to columns: element 1 of the rotation becomes element 3. The loop
      // after AnglesToRotationMatrix turns the result back for PoseMatrix.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) columns[c * 3 + r] = rotation[r * 3 + c];
      float angles[3];
      MatrixToXYZAngles(columns, angles[0], angles[1], angles[2]);
      // With z vertical, k is 2: the x and y angles become 0 and only the turn about z remains.
      for (int a = 0; a < 3; ++a)
        if (a != k) angles[a] = 0.0f;
      float rebuilt[9];
      AnglesToRotationMatrix(rebuilt, Vector3(angles[0], angles[1], angles[2]));
      float rows[9];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rows[r * 3 + c] = rebuilt[c * 3 + r];
      float floor[3] = {position[0], position[1], position[2]};
      // For k = 2 a position of (1.2, 0.8, 0.95) becomes (1.2, 0.8, 0).
      floor[k] = 0.0f;
      levelled = PoseMatrix(rows, floor);
    }
    sink.PushMatrix();
    sink.MultMatrix(levelled.data());
    DrawRotationAxes(sink, segment, 0.5f);
    sink.PopMatrix();
  }
}

// The default shapes of the segments; with the shapes option off, those of the shown segments whose
// geometry draws nothing (its file was not found), so that the segments option always shows them.
void Scene::DrawSegmentShapes(IDrawSink& sink, IDrawableLinkModel* model) {
  const bool allShapes = Options().Get(VIEW_OPTION_SEGMENT_GEOMETRY);
  if ((!allShapes && !Options().Get(VIEW_OPTION_SEGMENTS)) || model == nullptr) return;
  ZIdCapDataFile* file = drawingFile_ != nullptr ? drawingFile_ : workspace_.ActiveFile();
  if ((sceneMode_ == kSceneAnimation || sceneMode_ == kSceneAxes) && file == nullptr) return;
  // The translucent material, set before the first shape.
  bool started = false;
  const auto start = [&] {
    if (started) return;
    started = true;
    sink.SetMaterial(MaterialOf({0.35f, 0.35f, 0.35f, 0.5f}, {0.8f, 0.8f, 0.8f, 0.6f}, {1, 1, 1, 0.6f}, 100));
    sink.SetLighting(true);
    sink.SetBlending(true);
    // Without depth writes a translucent shape does not hide another one drawn after it.
    sink.SetDepthWrite(false);
  };
  if (allShapes) start();
  const bool posed = Posed(file);
  int32_t count = model->SegmentListSize();
  if (posed) count = std::min(count, model->SegmentCount());
  for (int32_t i = 1; i < count; ++i) {
    DrawnSegment s;
    if (!model->GetSegment(i, s) || !s.shown || s.shapeKind == 0 || !s.kinetics) continue;
    if (!allShapes && s.geometry != nullptr && s.geometry->DrawnFaceCount() > 0) continue;
    start();
    // The axis picks a row of the rotation further down, so it must stay within 0 to 2.
    const int32_t axis = std::clamp(s.longitudinalAxis, 0, 2);
    if (posed) {
      if (currentFrame > file->m_FrameCount || !Posable(*file, currentFrame, i)) continue;
      const float* r = file->GetSegmentRotation(currentFrame, i);
      const float* p = file->GetSegmentPosition(currentFrame, i);
      // Kinds 3 and 4 are ellipsoids and the other non-zero kinds cylinders, where kind 2 takes
      // otherRadius at the proximal end.
      if (s.shapeKind == 3 || s.shapeKind == 4) {
        // The centre: the position plus the rotated offset -(length x sign) along the long axis.
        float centre[3];
        // With an unturned segment, long axis 2, sign 1 and length 0.4, the centre lies 0.4 below
        // the position on z. The static branch reads a ready centre from shapeCentre instead.
        for (int c = 0; c < 3; ++c) centre[c] = p[c] - s.length * s.longitudinalSign * r[axis * 3 + c];
        DrawSegmentEllipsoid(sink, r, centre, s.length, s.proximalRadius, s.localRotation);
      } else {
        DrawSegmentCylinder(sink, p, r, s.length, s.shapeKind == 2 ? s.otherRadius : s.proximalRadius, s.distalRadius,
                            s.apDepth, s.localRotation);
      }
    } else if (s.shapeKind == 3 || s.shapeKind == 4) {
      DrawSegmentEllipsoid(sink, s.staticRotation, s.shapeCentre, s.length, s.proximalRadius, s.localRotation);
    } else {
      DrawSegmentCylinder(sink, s.staticOrigin, s.staticRotation, s.length,
                          s.shapeKind == 2 ? s.otherRadius : s.proximalRadius, s.distalRadius, s.apDepth, s.localRotation);
    }
  }
  // If start never ran, blending and depth writes were not changed and need no reset.
  if (!started) return;
  sink.SetDepthWrite(true);
  sink.SetBlending(false);
}

void Scene::DrawSegmentLines(IDrawSink& sink, IDrawableLinkModel* model) {
  if (!Options().Get(VIEW_OPTION_SEGMENT_LINES) || model == nullptr) return;
  ZIdCapDataFile* file = drawingFile_ != nullptr ? drawingFile_ : workspace_.ActiveFile();
  if ((sceneMode_ == kSceneAnimation || sceneMode_ == kSceneAxes) && file == nullptr) return;
  sink.SetMaterial(MaterialOf({0.8f, 0.8f, 0, 1}, {0.8f, 0.8f, 0, 1}, {1, 1, 1, 1}, 100));
  sink.SetBlending(true);
  sink.SetDepthWrite(false);
  sink.SetLineWidth(1);
  const bool posed = Posed(file);
  // The lines follow the segment's axes alone; the identity keeps out the localRotation that the
  // shapes use.
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t count = model->SegmentListSize();
  if (posed) count = std::min(count, model->SegmentCount());
  for (int32_t i = 1; i < count; ++i) {
    DrawnSegment s;
    if (!model->GetSegment(i, s) || !s.shown || !s.kinetics) continue;
    if (posed) {
      if (!Posable(*file, currentFrame, i)) continue;
      // In a posed scene the cross lines have no width, except at the distal end of RPV: a
      // distalRadius of 0.24 gives a half width of 0.12. The static scene uses both full radii.
      const float distal = s.name == "RPV" ? 0.5f * s.distalRadius : 0.0f;
      DrawSegmentLineAxes(sink, file->GetSegmentPosition(currentFrame, i), file->GetSegmentRotation(currentFrame, i),
                          s.length, 0.0f, distal, identity);
    } else {
      DrawSegmentLineAxes(sink, s.staticOrigin, s.staticRotation, s.length, s.proximalRadius, s.distalRadius, identity);
    }
  }
  sink.SetDepthWrite(true);
  sink.SetBlending(false);
}

// Draws the segments at the poses the model itself supplies through LiveSegmentPose, without a
// motion file or a current frame. The loop therefore runs over the whole segment list, with no cap
// at SegmentCount.
void Scene::DrawLiveSegments(IDrawSink& sink, IDrawableLinkModel& model) {
  const CViewOptions& options = Options();
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  sink.SetLighting(true);
  sink.SetDepthTest(true);
  for (int32_t i = 1; i < model.SegmentListSize(); ++i) {
    DrawnSegment s;
    float rotation[9], position[3];
    // The rotation and position are not initialised, so they may be read only after
    // LiveSegmentPose has returned true.
    if (!model.GetSegment(i, s) || !model.LiveSegmentPose(i, rotation, position)) continue;
    const bool visible = (options.Get(VIEW_OPTION_SEGMENTS) && s.kinetics) ||
                         (options.Get(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS) && !s.kinetics);
    if (visible && s.geometry != nullptr) {
      GraphicsModel& g = *s.geometry;
      g.SetPoseTranslation(position[0], position[1], position[2]);
      g.SetPoseRotation(rotation);
      for (float& k : g.segmentScale) k = s.length;
      g.longAxis = s.longitudinalAxis;
      sink.SetMaterial(MaterialOf({0.3f, 0.3f, 0.3f, 1}, {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}, 100));
      g.Draw(sink);
    }
    if (options.Get(VIEW_OPTION_SEGMENT_LINES) && s.kinetics) {
      sink.SetMaterial(MaterialOf({0.8f, 0.8f, 0, 1}, {0.8f, 0.8f, 0, 1}, {1, 1, 1, 1}, 100));
      DrawSegmentLineAxes(sink, position, rotation, s.length, 0.0f, 0.0f, identity);
    }
    // Only cylinders are drawn here; the ellipsoid kinds 3 and 4 are passed over.
    if (options.Get(VIEW_OPTION_SEGMENT_GEOMETRY) && s.kinetics && s.shapeKind != 0 && s.shapeKind != 3 &&
        s.shapeKind != 4) {
      sink.SetBlending(true);
      sink.SetDepthWrite(false);
      sink.SetMaterial(MaterialOf({0.35f, 0.35f, 0.35f, 0.5f}, {0.8f, 0.8f, 0.8f, 0.6f}, {1, 1, 1, 0.6f}, 64));
      DrawSegmentCylinder(sink, position, rotation, s.length, s.shapeKind == 2 ? s.otherRadius : s.proximalRadius,
                          s.distalRadius, s.apDepth, s.localRotation);
      // The state is reset for each segment because the next pass of the loop draws opaque
      // geometry, which needs depth writes on and blending off.
      sink.SetDepthWrite(true);
      sink.SetBlending(false);
    }
  }
}

}  // namespace kw::view3d
