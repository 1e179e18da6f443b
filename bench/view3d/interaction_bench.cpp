// The 3D view's interaction costs on the walking trial of sample 26 with the lower-body hybrid
// model and its force platforms (run under xvfb-run): a selection pass (it runs on mouse moves;
// target under 5 ms), recording 1280 x 1024 AVI frames (target 30 a second or more) and one GIF
// of such a frame (target under 100 ms).
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <filesystem>
#include <memory>

#include "core/scratch_folder.h"
#include "platform_qt/image_files.h"
#include "view3d/offscreen_scene.h"
#include "view3d/scene/avi_writer.h"
#include "walking_scene.h"

namespace {

void BM_SelectionPassOnTheWalkingTrial(benchmark::State& state) {
  bench_view3d::HybridWalkingScene walk;
  if (!walk.error.empty()) return state.SkipWithError(walk.error.c_str());
  walk.options.Set(VIEW_OPTION_SEGMENTS, true);
  kw::view3d::OffscreenScene renderer;
  if (!renderer.IsValid()) return state.SkipWithError("no OpenGL context (run under xvfb-run)");
  int32_t frame = 1;
  int64_t hits = 0;
  for (auto _ : state) {
    walk.scene->currentFrame = frame;
    uint32_t name = 0;
    hits += renderer.Pick(*walk.scene, 640, 512, 1280, 1024, name) > 0;
    frame = frame >= walk.walking->m_FrameCount ? 1 : frame + 1;
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SelectionPassOnTheWalkingTrial)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_RecordAviFrames1280x1024(benchmark::State& state) {
  bench_view3d::HybridWalkingScene walk;
  if (!walk.error.empty()) return state.SkipWithError(walk.error.c_str());
  kw::view3d::OffscreenScene renderer;
  if (!renderer.IsValid()) return state.SkipWithError("no OpenGL context (run under xvfb-run)");
  ScratchFolder folder;
  const kw::view3d::AviTiming timing = kw::view3d::AviTimingFor(walk.walking->GetPointRate(), 1);
  auto writer = std::make_unique<kw::view3d::AviWriter>(folder.File("walk.avi"), timing);
  std::vector<uint8_t> pixels;
  int32_t frame = 1;
  for (auto _ : state) {
    walk.scene->currentFrame = frame;
    renderer.RenderBgrRows(*walk.scene, 1280, 1024, pixels);
    // A file that reached its size limit is completed and a new one begun.
    if (writer->AddFrame(pixels.data(), 1280, 1024) != kw::view3d::AviWriter::AddResult::added)
      writer = std::make_unique<kw::view3d::AviWriter>(folder.File("walk.avi"), timing);
    frame = frame >= walk.walking->m_FrameCount ? 1 : frame + 1;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordAviFrames1280x1024)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_GifOfA1280x1024Frame(benchmark::State& state) {
  bench_view3d::HybridWalkingScene walk;
  if (!walk.error.empty()) return state.SkipWithError(walk.error.c_str());
  kw::view3d::OffscreenScene renderer;
  if (!renderer.IsValid()) return state.SkipWithError("no OpenGL context (run under xvfb-run)");
  walk.scene->currentFrame = 300;
  const QImage image = renderer.RenderImage(*walk.scene, 1280, 1024).convertToFormat(QImage::Format_RGB32);
  ScratchFolder folder;
  const std::string path = folder.File("frame.gif");
  for (auto _ : state) {
    if (!kw::platform::SaveGifFile(image, path)) return state.SkipWithError("the GIF was not written");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_GifOfA1280x1024Frame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
