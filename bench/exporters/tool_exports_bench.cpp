// The exports for other tools: an HTR file of 8 segments over 10,000 frames written into memory,
// and the Polygon C3D save of the sample26 walk (float points, the quantity and segment type
// groups, the SUBJECTS, EVENT and EVENT_CONTEXT groups, the marker set) written to disk.
// Goals: the HTR file under 50 ms; the Polygon save under 50 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "exporters/htr_file.h"
#include "exporters/polygon_export.h"
#include "exporters/tool_parameters.h"

namespace {

using namespace kw::exporters;

HtrExport EightSegments(int frames) {
  HtrExport htr;
  htr.frameRate = 100.0f;
  htr.frameCount = frames;
  const char* names[8][2] = {{"RPV", "LAB"}, {"RTH", "RPV"}, {"RSK", "RTH"}, {"RFT", "RSK"},
                             {"LTH", "RPV"}, {"LSK", "LTH"}, {"LFT", "LSK"}, {"RTA", "RPV"}};
  for (int s = 0; s < 8; ++s) {
    SkeletonSegmentRecord record;
    record.name = names[s][0];
    record.parentName = names[s][1];
    htr.records.push_back(record);
    HtrSegmentData data;
    data.calibrationOrigin = {0.1f * s, 0.0f, 1.0f - 0.1f * s};
    data.length = 0.4f;
    for (int f = 0; f < frames; ++f) {
      const float a = 0.01f * static_cast<float>(f + s), c = std::cos(a), n = std::sin(a);
      SegmentPose pose;
      pose.rotation = {c, n, 0, -n, c, 0, 0, 0, 1};
      pose.origin = {0.001f * f, 0.1f * s, 1.0f};
      pose.residual = 0.0f;
      data.frames.push_back(pose);
    }
    htr.segments.push_back(std::move(data));
  }
  return htr;
}

void BM_HtrEightSegments(benchmark::State& state) {
  // The writer only fills the records' base translations, the same each time.
  HtrExport htr = EightSegments(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = WriteHtrFile(htr);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_HtrEightSegments)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PolygonSaveOfTheWalk(benchmark::State& state) {
  const std::string walk = std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/sample26/Walking_Hybrid_2.c3d";
  if (!std::filesystem::exists(walk)) {
    state.SkipWithError("no sample26 walk");
    return;
  }
  CDataTable table;
  g_pDataTable = &table;
  C3DFile file(walk, &table);
  const ScratchFolder scratch;  // the C3D file and its marker set, removed at the end
  const std::string out = scratch.File("kestrova_polygon_bench.c3d");
  std::vector<PolygonEventEntry> entries;
  for (int i = 0; i < 12; ++i) entries.push_back({0.1f * i, "Foot Strike", i % 2 ? "Left" : "Right", "Walker", "", 1});
  for (auto _ : state) {
    C3DExportOptions options;
    options.processorType = 2;
    options.keepProcessorType = false;
    options.floatPoints = true;
    options.omitEmptyTargets = true;
    options.pointTypeGroups = {{"ANGLE", {"RKneeAngles", "LKneeAngles"}}, {"SEGMENT", {"PEL", "RFE", "RTI"}}};
    for (auto& write : PolygonSubjectWrites(file, out.substr(0, out.size() - 4), "kestrova_polygon_bench"))
      options.parameterWrites.push_back(std::move(write));
    std::string refusal;
    PolygonEventGroupWrites(entries, options.finalParameterWrites, refusal);
    PolygonQuantityLists lists;
    lists.angles = {"RKneeAngles", "LKneeAngles"};
    kw::core::SafeWriteBytes(out.substr(0, out.size() - 4) + ".mkr",
                             WritePolygonMarkerSet(lists, {{"", "PEL", "RPV"}, {"", "RFE", "RTH"}}));
    benchmark::DoNotOptimize(file.ExportC3D(options, out));
  }
  g_pDataTable = nullptr;
}
BENCHMARK(BM_PolygonSaveOfTheWalk)->Unit(benchmark::kMillisecond);

}  // namespace
