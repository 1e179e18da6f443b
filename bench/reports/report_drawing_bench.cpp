// A report page of six graphs with one 10,000-sample curve each, drawn into the page image of the
// report view (QPainter, 1000 units per inch at 96 pixels per inch) and onto the recording surface.
// Goals: the page image under 100 ms, the recording under 20 ms, each SVG under 50 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>
#include <memory>

#include "data/data_table.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/page_svg.h"
#include "reports/page_view.h"
#include "reports/recording_surface.h"
#include "reports/ui/qt_report_surface.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_list.h"

namespace {

constexpr int kSamples = 10000;
constexpr float kRate = 1000.0f;

QGuiApplication& Application() {
  static int argc = 1;
  static char name[] = "reports_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

CRow* AddRow(const std::string& name, SignalType type, std::vector<float> values) {
  auto* row = new CRow("walk", name, "", type, 0);
  row->componentsStored = row->componentsUsed = 1;
  row->samples = std::move(values);
  row->rate = kRate;
  g_pDataTable->AddSignal(row);
  return row;
}

// A report page of six graphs, each with one curve against time.
struct SixGraphPage {
  SixGraphPage() {
    g_ApplicationMode = kModeReport;
    g_pObjList = &objects;
    g_pDataTable = new CDataTable;  // the object list deletes it with itself
    std::vector<float> time(kSamples);
    for (int i = 0; i < kSamples; ++i) time[i] = static_cast<float>(i) / kRate;
    AddRow("TIME", SignalTypes::FRAME_NUMBERS, time);
    for (int g = 0; g < 6; ++g) {
      std::vector<float> values(kSamples);
      for (int i = 0; i < kSamples; ++i) values[i] = std::sin(0.003f * static_cast<float>(i) * (g + 1)) * 100.0f;
      const std::string name = "SIGNAL" + std::to_string(g);
      AddRow(name, SignalTypes::DERIVED, values);
      auto graph = std::make_unique<Graph2D>();
      graph->kind = kModeReport;
      graph->page = 1;
      graph->column = g % 3;
      graph->row = g / 3;
      std::string x = "TIME";
      std::string y = name;
      graph->AddTrace("walk", x, SignalTypes::FRAME_NUMBERS, 0, "", 0, "walk", y, SignalTypes::DERIVED, 0, "", 0, 1,
                      kSamples, true);
      graph->traces[0].lineColor = static_cast<int32_t>(kw::reports::Rgb(40 * g, 0, 255 - 40 * g));
      objects.Add(std::move(graph));
    }
    view.InitializeAsGraphView();
    view.RecalcPageLayout();
  }
  ~SixGraphPage() {
    objects.DeleteAll();
    g_pObjList = nullptr;
  }
  CObjList objects;
  kw::reports::CInteractiveGraphView view;
};

void BM_PageImage(benchmark::State& state) {
  Application();
  SixGraphPage page;
  const double dpi = 96.0;
  QImage image(static_cast<int>(page.view.pageWidth * dpi / 1000), static_cast<int>(page.view.pageHeight * dpi / 1000),
               QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    kw::reports::ui::QtReportSurface surface(painter, 1000, dpi, dpi);
    page.view.OnDraw(surface);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PageImage)->Unit(benchmark::kMillisecond);

void BM_RecordingSurface(benchmark::State& state) {
  SixGraphPage page;
  kw::reports::RecordingSurface surface;
  for (auto _ : state) {
    surface.ops.clear();
    page.view.OnDraw(surface);
    benchmark::DoNotOptimize(surface.ops.data());
  }
  // The curve points the page drew (6 x 10,000 unless some curve went missing).
  size_t points = 0;
  for (const kw::reports::SurfaceOp& op : surface.ops) {
    if (op.kind == kw::reports::SurfaceOp::Kind::kPolyline) points += op.points.size();
  }
  state.counters["curve_points"] = static_cast<double>(points);
}
BENCHMARK(BM_RecordingSurface)->Unit(benchmark::kMillisecond);

// The page SVG document of the six graphs written to a file (goal: at most 15 ms).
void BM_PageSvg(benchmark::State& state) {
  SixGraphPage page;
  const std::string path = "/tmp/kestrova_bench_page_" + std::to_string(getpid()) + ".svg";
  size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::string> texts = kw::reports::BuildPageSvg(page.view, false);
    if (!kw::reports::WriteSvgTexts(path, texts)) state.SkipWithError("the SVG file could not be written");
    bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
  }
  std::remove(path.c_str());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageSvg)->Unit(benchmark::kMillisecond);

// The same document built in memory only (the rest of BM_PageSvg is the safe write's sync).
void BM_PageSvgText(benchmark::State& state) {
  SixGraphPage page;
  for (auto _ : state) {
    const std::vector<std::string> texts = kw::reports::BuildPageSvg(page.view, false);
    benchmark::DoNotOptimize(texts.data());
  }
}
BENCHMARK(BM_PageSvgText)->Unit(benchmark::kMillisecond);

}  // namespace
