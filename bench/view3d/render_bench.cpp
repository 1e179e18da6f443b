// Frames per second of the 3D view drawing the walking trial of sample 26 (73 markers, two force
// platforms with their vectors) at 1280 x 1024 pixels with the software rasteriser (run under
// xvfb-run): with a seven-segment model of meshes, and with the road test's lower-body hybrid
// model (calibrated on the standing trial, its segments drawn as shapes at their poses and its
// landmarks), bare and with a mesh file on each of its segments. Target: 60 frames per second or
// more.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "geometry/graphics_model.h"
#include "platform/scripted_user_interface.h"
#include "road/road_fixture.h"
#include "road/road_model.h"
#include "walking_scene.h"
#include "view3d/offscreen_scene.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/view_options.h"
#include "workspace/model_drawing.h"

namespace {

const std::string kWalking = std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/sample26/Walking_Hybrid_2.c3d";

// A cylinder mesh of the segment's length along -z.
std::unique_ptr<GraphicsModel> Limb(int sides, int rings) {
  auto g = std::make_unique<GraphicsModel>();
  g->partCount = 1;
  g->faces.resize(1);
  g->faceNormals.resize(1);
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(sides);
      g->vertices.insert(g->vertices.end(), {0.05f * std::cos(a), 0.05f * std::sin(a), -static_cast<float>(r) / static_cast<float>(rings)});
      g->normals.insert(g->normals.end(), {std::cos(a), std::sin(a), 0});
    }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      // The corners of one wall patch: a and b on ring r, c and d below them on ring r + 1. The
      // modulo closes the ring without a duplicate seam vertex: with 32 sides, r = 0 and s = 31
      // give a = 31, b = 0, c = 63, d = 32.
      const int a = r * sides + s, b = r * sides + (s + 1) % sides, c = a + sides, d = b + sides;
      g->faces[0].push_back(GeometryFace{3, {a, b, d, 0}});
      g->faceNormals[0].push_back(FaceNormals{a, b, d});
      g->faces[0].push_back(GeometryFace{3, {a, d, c, 0}});
      g->faceNormals[0].push_back(FaceNormals{a, d, c});
    }
  // Three floats make one vertex, so the count is a third of the array's size. One number serves
  // both counts because the first loop adds a position and a normal together.
  g->vertexCount = g->normalCount = static_cast<int32_t>(g->vertices.size() / 3);
  g->ambient = {0.2f, 0.15f, 0.1f, 1};
  g->diffuse = {0.8f, 0.7f, 0.6f, 1};
  g->specular = {0.3f, 0.3f, 0.3f, 1};
  g->emission = {0, 0, 0, 1};
  g->shininess = {30};
  g->ValidateMesh();
  return g;
}

class LowerBody : public IDrawableLinkModel {
 public:
  LowerBody() {
    for (int i = 0; i < 7; ++i) limbs.push_back(Limb(32, 80));  // 5120 triangles each
  }
  // Index 0 counts as a segment, so the seven limbs make eight.
  int32_t SegmentCount() const override { return 8; }
  // Index 0 succeeds but leaves s as the caller passed it, and an index outside 0 to 7 returns
  // false. For 1 to 7 the geometry is a borrowed pointer into limbs (index 1 is limbs[0]), so this
  // object must outlive whatever keeps s.
  bool GetSegment(int32_t index, DrawnSegment& s) const override {
    if (index < 1 || index > 7) return index == 0;
    s.name = "Segment" + std::to_string(index);
    s.geometry = limbs[static_cast<size_t>(index - 1)].get();
    s.length = 0.4f;
    return true;
  }
  std::vector<std::unique_ptr<GraphicsModel>> limbs;
};

// The workspace owns the model but only borrows the file, which stays null until the benchmark
// sets it.
class TrialWorkspace : public kw::view3d::ISceneWorkspace {
 public:
  ZIdCapDataFile* ActiveFile() override { return file; }
  IDrawableLinkModel* ActiveModel() override { return &model; }
  bool SceneReady() const override { return true; }
  ZIdCapDataFile* file = nullptr;
  LowerBody model;
};

void BM_RenderWalkingTrial(benchmark::State& state) {
  if (!std::filesystem::exists(kWalking)) return state.SkipWithError("the walking trial of sample 26 is absent");
  // The library may call this function several times while it settles the iteration count; being
  // static, the object is built once and outlives each call.
  static kw::platform::ScriptedUserInterface ui;
  ScratchFolder settings;
  kw::core::SetSettingsFilePath(settings.File("settings.ini"));
  CreateTextCatalogue();
  // Declared before the file that is given its address, so the table is destroyed after it. The
  // scene, workspace and renderer further down go before both.
  CDataTable table;
  C3DFile file(kWalking, &table);
  TrialWorkspace workspace;
  workspace.file = &file;
  // The model's pose: each segment standing on a marker's position at every frame.
  file.AllocateSegmentPoseBuffers(8);
  // Frame 0 is filled too. Samples are asked for from frame 1 on, so std::max gives frame 0 the
  // position of frame 1.
  for (int32_t f = 0; f <= file.m_FrameCount; ++f)
    for (int32_t s = 1; s < 8; ++s) {
      const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      std::copy(identity, identity + 9, file.GetSegmentRotation(f, s));
      float* p = file.GetSegmentPosition(f, s);
      // Segments 1 to 7 follow targets 9, 18, up to 63, which spreads them over the trial's
      // markers.
      for (int c = 0; c < 3; ++c) p[c] = file.GetTargetSample(s * 9, std::max(f, 1), c, false);
      // Only the x coordinate decides: if it is -999999 the residual gets that same value,
      // otherwise 0.
      file.SetSegmentResidual(f, s, p[0] == -999999.0f ? -999999.0f : 0.0f);
    }
  CView3dState view;
  kw::view3d::Scene scene(view, workspace);
  kw::view3d::OffscreenScene renderer;
  if (!renderer.IsValid()) return state.SkipWithError("no OpenGL context (run under xvfb-run)");
  int32_t frame = 1;
  for (auto _ : state) {
    scene.currentFrame = frame;
    renderer.Render(scene, 1280, 1024);
    // OpenGL may queue commands and return early. Waiting here puts the drawing of each frame
    // inside its own timed iteration.
    glFinish();
    // Frames run from 1 to m_FrameCount and then start again, so any number of iterations can be
    // timed.
    frame = frame >= file.m_FrameCount ? 1 : frame + 1;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["markers"] = file.m_PointsUsed;
  kw::core::SetSettingsFilePath("");
}

// Wall-clock time sets the run length and the fps rate. The default is the main thread's CPU time,
// which would leave out work done on other threads.
BENCHMARK(BM_RenderWalkingTrial)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Draws the walking trial's frames in turn at 1280 x 1024; with KESTROVA_SCREENSHOTS set, frame
// 300 is saved as the picture named.
void RenderTheWalk(benchmark::State& state, bench_view3d::HybridWalkingScene& walk, const char* picture) {
  kw::view3d::Scene& scene = *walk.scene;
  kw::view3d::OffscreenScene renderer;
  if (!renderer.IsValid()) return state.SkipWithError("no OpenGL context (run under xvfb-run)");
  int32_t frame = 1;
  for (auto _ : state) {
    scene.currentFrame = frame;
    renderer.Render(scene, 1280, 1024);
    glFinish();
    frame = frame >= walk.walking->m_FrameCount ? 1 : frame + 1;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Entry 0 is left out of the count, as it is in the loop that attaches the meshes.
  state.counters["segments"] = static_cast<double>(walk.model->segments.size() - 1);
  // This comes after the timed loop, so rendering and saving the picture do not affect the fps
  // figure.
  if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS")) {
    scene.currentFrame = 300;
    renderer.RenderImage(scene, 1280, 1024).save(QString(folder) + "/" + picture);
  }
}

void BM_RenderWalkingTrialWithTheHybridModel(benchmark::State& state) {
  bench_view3d::HybridWalkingScene walk;
  if (!walk.error.empty()) return state.SkipWithError(walk.error.c_str());
  RenderTheWalk(state, walk, "walking_model.png");
}

BENCHMARK(BM_RenderWalkingTrialWithTheHybridModel)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same cylinder as a Wavefront file with its material (radius 0.12 of the segment length).
void WriteLimbFiles(const std::string& obj, const std::string& mtl, int sides, int rings) {
  // The name must match the newmtl line below. No mtllib line links the two files; the caller
  // names the material file on the segment itself.
  std::string text = "usemtl bone\n";
  char line[96];
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const double a = 6.283185307 * s / sides;
      std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\n", 0.12 * std::cos(a), 0.12 * std::sin(a), -double(r) / rings);
      text += line;
    }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      // Wavefront indices start at 1, hence the + 1 after the wrap: with 32 sides, r = 0 and s =
      // 31 give a = 32, b = 1, c = 64, d = 33.
      const int a = r * sides + s + 1, b = r * sides + (s + 1) % sides + 1, c = a + sides, d = b + sides;
      std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, d, a, d, c);
      text += line;
    }
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before a segment loads them.
  std::ofstream(obj, std::ios::binary) << text;
  std::ofstream(mtl, std::ios::binary) << "newmtl bone\nKa 0.2 0.15 0.1\nKd 0.9 0.8 0.7\nKs 0.3 0.3 0.3\nNs 30\n";
}

// The hybrid model's own segments each holding a mesh file from the model folder (5120 triangles).
void BM_RenderWalkingTrialWithMeshesOnTheHybridSegments(benchmark::State& state) {
  bench_view3d::HybridWalkingScene walk;
  if (!walk.error.empty()) return state.SkipWithError(walk.error.c_str());
  // The files must exist before the loop below, which reloads each segment's mesh from them by
  // bare file name.
  WriteLimbFiles(walk.w.scratch.Path("bench_limb.obj"), walk.w.scratch.Path("bench_limb.mtl"), 32, 80);
  size_t triangles = 0;
  for (size_t i = 1; i < walk.model->segments.size(); ++i) {
    CSegment_Base& segment = *walk.model->segments[i];
    segment.graphicsFile = "bench_limb.obj";
    segment.materialFile = "bench_limb.mtl";
    segment.graphicsNeedsReload = true;
    segment.ReloadGraphicsModel();
    // Stopping here keeps a failed load from being timed as a scene with fewer meshes.
    if (segment.graphicsModel == nullptr) return state.SkipWithError("a segment's mesh did not load");
    triangles += segment.graphicsModel->DrawnFaceCount();
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  RenderTheWalk(state, walk, "walking_model_meshes.png");
}

BENCHMARK(BM_RenderWalkingTrialWithMeshesOnTheHybridSegments)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace

// A main of its own, since the Qt application object has to exist before the benchmarks use Qt's
// GUI classes. Qt takes its own options out of argv first, and the benchmark library then parses
// what is left.
int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
