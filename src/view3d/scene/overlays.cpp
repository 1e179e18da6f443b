// Centre-of-pressure markers, muscles, and the golf club and ball paths of the 3D scene.
#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/motionfile/broken_line_strip.h"
#include "data/signal_types.h"
#include "view3d/scene/colour_maps.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/model_drawing.h"

namespace kw::view3d {

using kw::motionfile::BrokenLineStrip;

namespace {

using kw::data::kMissing;

// The circle table: 13 points at 30-degree steps, (sin a, cos a).
void DrawCircle(IDrawSink& sink, float radius) {
  sink.Begin(DrawPrimitive::LineStrip);
  // The thirteenth point, at 360 degrees, repeats the first and closes the circle, since a line
  // strip does not join its ends.
  for (int k = 0; k <= 12; ++k) {
    const double a = k * 30.0 * 3.14159265358979323846 / 180.0;
    sink.Vertex(static_cast<float>(radius * std::sin(a)), static_cast<float>(radius * std::cos(a)), 0.0f);
  }
  sink.End();
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The frames of an event's times at a rate: each t gives round(t x rate) + 1 (halves away from
// zero); no event signal gives the single frame 1.
std::vector<int32_t> EventFrames(ZIdCapDataFile& file, const char* name, float rate) {
  const CRow* row = file.m_pDataTable != nullptr
                        ? file.m_pDataTable->FindSignal(file.m_FileName, name, SignalTypes::EVENT_LABEL, false, "")
                        : nullptr;
  if (row == nullptr) return {1};
  // A stride of at least 1 keeps the loop below advancing when no component count is stored.
  const size_t stride = row->componentsStored > 0 ? static_cast<size_t>(row->componentsStored) : 1;
  std::vector<int32_t> frames;
  // Only the first component of each sample is read as a time: with three stored, indices 0, 3, 6
  // and so on.
  for (size_t i = 0; i < row->samples.size(); i += stride) {
    const float t = row->samples[i];
    if (t == kMissing || !std::isfinite(t)) continue;
    // Frames count from 1, so time 0 is frame 1. At rate 100, t = 0.125 gives 12.5, rounded to 13,
    // hence frame 14.
    const double f = std::round(static_cast<double>(t) * rate) + 1.0;
    // The bounds keep the conversion to int32_t defined; times outside them are dropped. A signal
    // without a usable time therefore gives an empty list, unlike an absent signal.
    if (f > -2e9 && f < 2e9) frames.push_back(static_cast<int32_t>(f));
  }
  return frames;
}

}  // namespace

// Draws the markers in three passes, each with its own colour: red for the file's force items,
// cyan for the virtual platform, blue for custom force signals. A missing first component skips
// the marker, so absent data leaves no circle at a bogus position.
void Scene::DrawCopMarkers(IDrawSink& sink, int32_t frame) {
  // A file set for drawing takes precedence over the workspace's active file.
  ZIdCapDataFile* file = drawingFile_ != nullptr ? drawingFile_ : workspace_.ActiveFile();
  if (file == nullptr) return;
  const float radius = Options().copMarkerRadius / 1000.0f;
  sink.SetLighting(false);
  sink.SetDepthTest(true);
  sink.SetLineWidth(2);
  // Push and pop keep one marker's translation from adding to the next. With the flag set, the
  // camera's transposed orientation is multiplied in after the translation, which turns the circle
  // about its own centre; without it the circle stays in the x-y plane of the current matrix.
  auto circleAt = [&](const float p[3], bool level) {
    sink.PushMatrix();
    sink.Translate(p[0], p[1], p[2]);
    if (level) sink.MultMatrix(camera.TransposedOrientation().data());
    DrawCircle(sink, radius);
    sink.PopMatrix();
  };
  sink.SetColor(1, 0, 0);
  for (int n = 1; n <= file->m_ForceItems.used; ++n) {
    CRow* forceRow = nullptr;
    CRow* copRow = nullptr;
    // Component 2 is the vertical force; without a sample there the platform is skipped before its
    // centre of pressure is read.
    const float fz = file->GetForceSample(frame, 0, n, 2, 0, 1, forceRow);
    if (fz == kMissing) continue;
    float cop[3];
    for (int c = 0; c < 3; ++c) cop[c] = file->GetCopSample(frame, 0, n, c, 0, 1, copRow);
    if (cop[0] == kMissing) continue;
    circleAt(cop, true);
  }
  sink.SetColor(0, 1, 1);
  if (file->m_HasVirtualForcePlatform) {
    float cop[3];
    for (int c = 0; c < 3; ++c) cop[c] = file->GetNamedCopSample("VFP", frame, c);
    if (cop[0] != kMissing) circleAt(cop, true);
  }
  sink.SetColor(0, 0, 1);
  CDataTable* table = file->m_pDataTable;
  int32_t entry = 0;
  // The order of the tests matters: the table must exist before it is searched, and entry is used
  // as an index only after the search has succeeded.
  if (Options().Get(VIEW_OPTION_CUSTOM_FORCES) && table != nullptr && table->FindFileEntry(file->m_FileName, entry)) {
    const DataTableFileEntry::RowList* rows = table->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::KINETIC_KINEMATIC);
    if (rows != nullptr) {
      for (const auto& row : *rows) {
        if (!StartsWith(row->signalName, "FORCE")) continue;
        // The text after the five letters of FORCE carries over, so FORCE1 pairs with COP1, looked
        // up with the force signal's own folder. A force without such a partner is skipped.
        const CRow* cop = table->FindSignal(file->m_FileName, "COP" + row->signalName.substr(5),
                                            SignalTypes::KINETIC_KINEMATIC, true, row->folder);
        if (cop == nullptr) continue;
        // The product is formed in 64 bits so that a long recording at a high analog rate cannot
        // overflow.
        const int64_t analog = static_cast<int64_t>(file->m_AnalogSamplesPerFrame) * file->m_FrameCount;
        // A signal as long as the analog data is indexed by analog sample, at the first one of the
        // frame: with 10 samples per frame, frame 3 reads index 21. Other lengths are indexed by
        // the frame itself.
        const int32_t index = file->m_AnalogSamplesPerFrame > 1 && cop->GetFrameCount() == analog
                                  ? (frame - 1) * file->m_AnalogSamplesPerFrame + 1
                                  : frame;
        float p[3];
        for (int c = 0; c < 3; ++c) p[c] = cop->GetValue(index, c);
        if (p[0] != kMissing) circleAt(p, false);
      }
    }
  }
  // Width and lighting are set back for whatever is drawn next; the colour stays at the last one
  // set.
  sink.SetLineWidth(1);
  sink.SetLighting(true);
}

void Scene::DrawMuscles(IDrawSink& sink, IDrawableLinkModel* model) {
  ZIdCapDataFile* file = drawingFile_ != nullptr ? drawingFile_ : workspace_.ActiveFile();
  if (model == nullptr || file == nullptr || !Options().Get(VIEW_OPTION_MUSCLES)) return;
  const bool lines = Options().Get(VIEW_OPTION_MUSCLES_AS_LINES);
  // Picking range 6 follows the last range drawn before.
  const bool selection = sink.IsSelectionMode();
  // Muscle names start after the highest last name of ranges 1 to 5, so they cannot collide with
  // those. If the ranges end at 12 and 20 and the rest lower, the first muscle gets 21. Starting
  // from 0 keeps name 0 out of the muscle range.
  int32_t base = 0;
  for (int32_t range = 1; range <= 5; ++range) {
    int32_t first = 0, last = -1;
    GetPickRange(range, first, last);
    base = std::max(base, last);
  }
  const int32_t count = model->MuscleCount();
  // Outside selection mode last is one below first, which marks the range as empty.
  SetPickRange(6, base + 1, selection ? base + count : base);
  for (int32_t m = 0; m < count; ++m) {
    float minimum = 0, maximum = 0, value = 0;
    ColourMappingRecord mapping;
    // The signal is looked up only for a mapping that is switched on, and only in the animation
    // mode. Otherwise minimum, maximum and value all reach DrawMuscle as 0.
    if (Options().Get(VIEW_OPTION_SEGMENT_COLORIZATION) && model->GetMuscleColourMapping(m, mapping) &&
        mapping.mappingOn && sceneMode_ == kSceneAnimation) {
      const ColourValue v = MappedSignalValue(*file, mapping.signalName, mapping.signalType, mapping.processed,
                                              mapping.folder, mapping.component, currentFrame);
      minimum = v.minimum, maximum = v.maximum, value = v.value;
    }
    // Muscle m gets the range's first name plus m, so subtracting that first name gives the muscle
    // index back.
    if (selection) sink.LoadName(static_cast<uint32_t>(base + 1 + m));
    model->DrawMuscle(sink, *this, *file, m, currentFrame, minimum, maximum, value, lines);
  }
  // The last loaded name stays in force, so without this reset later drawing would be picked as
  // the last muscle.
  if (selection && count > 0) sink.LoadName(0);
}

// Draws the paths of the club's base and tip over all frames, whatever the current frame is. It
// needs a Club_Head segment flagged as a golf club; the swing events then divide the path into
// coloured phases.
void Scene::DrawGolfClub(IDrawSink& sink, IDrawableLinkModel* model) {
  ZIdCapDataFile* file = workspace_.ActiveFile();
  if (model == nullptr || file == nullptr || file->m_pDataTable == nullptr) return;
  DrawnSegment club;
  const int32_t index = model->FindSegment("Club_Head");
  if (index < 0 || !model->GetSegment(index, club) || !club.golfClub) return;
  CRow* base = file->m_pDataTable->FindSignal(file->m_FileName, "GolfClubBase", SignalTypes::LANDMARK, false, "");
  CRow* tip = file->m_pDataTable->FindSignal(file->m_FileName, "GolfClubTip", SignalTypes::LANDMARK, false, "");
  // Event times turn into frames at the base signal's own rate, or at the file's point rate when
  // that signal is absent or has no positive rate.
  const float rate = base != nullptr && base->rate > 0.0f ? base->rate : file->GetPointRate();
  const std::vector<int32_t> start = EventFrames(*file, "StartBackswing", rate);
  const std::vector<int32_t> top = EventFrames(*file, "MaxBackswing", rate);
  const std::vector<int32_t> impact = EventFrames(*file, "Impact", rate);
  const bool haveStart = file->m_pDataTable->FindSignal(file->m_FileName, "StartBackswing", SignalTypes::EVENT_LABEL, false, "") != nullptr;
  for (CRow* row : {base, tip}) {
    if (row == nullptr) continue;
    const bool isTip = row == tip;
    size_t s = 0;
    BrokenLineStrip strip(sink, true);
    // Colour and width live outside the frame loop because a vertex at impact reuses those of the
    // vertex before it.
    float colour[3] = {0.4f, 0.4f, 0.4f};
    float width = 2;
    for (int32_t f = 1; f <= file->m_FrameCount; ++f) {
      const float x = row->GetValue(f, 0);
      if (x == kMissing) {
        strip.Gap();
        continue;
      }
      strip.Continue();
      auto set = [&](float r, float g, float b, float w) {
        colour[0] = r, colour[1] = g, colour[2] = b;
        width = w;
      };
      // The tests run in time order and the first match wins. For the tip, with start 10, top 50
      // and impact 80, frames 1 to 9 are grey, 10 to 49 red and 50 to 79 yellow. Frame 80 ends the
      // swing, and later frames are compared with the next set of events.
      if (haveStart && s < start.size() && f < start[s]) {
        set(0.4f, 0.4f, 0.4f, 2);
      } else if (s < top.size() && f < top[s]) {
        set(1, 0, 0, 5);
      } else if (s < impact.size() && f < impact[s]) {
        set(1, 1, 0, 5);
      } else if (isTip && s < impact.size() && f == impact[s]) {
        ++s;  // the previous colour and width stay for this vertex
      } else {
        set(0.4f, 0.4f, 0.4f, 2);
      }
      sink.SetLineWidth(width);
      sink.SetColor(colour[0], colour[1], colour[2]);
      sink.Vertex(x, row->GetValue(f, 1), row->GetValue(f, 2));
    }
    strip.Finish();
  }
}

// Draws the ball's whole path in white from the proximal end of the Ball segment, provided the
// model has that segment and flags it as a golf ball.
void Scene::DrawGolfBall(IDrawSink& sink, IDrawableLinkModel* model) {
  ZIdCapDataFile* file = workspace_.ActiveFile();
  if (model == nullptr || file == nullptr) return;
  DrawnSegment ball;
  const int32_t index = model->FindSegment("Ball");
  if (index < 0 || !model->GetSegment(index, ball) || !ball.golfBall) return;
  CRow* slot = nullptr;
  BrokenLineStrip strip(sink, true);
  sink.SetLineWidth(5);
  for (int32_t f = 1; f <= file->m_FrameCount; ++f) {
    float p[3];
    file->GetProxEndPos("Ball", f, &slot, p);
    // A missing position interrupts the strip, so the path is not drawn straight across the gap.
    if (p[0] == kMissing) {
      strip.Gap();
      continue;
    }
    if (strip.Continue()) sink.SetColor(1, 1, 1);
    sink.Vertex(p[0], p[1], p[2]);
  }
  strip.Finish();
}

}  // namespace kw::view3d
