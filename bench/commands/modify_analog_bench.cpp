// Modify_Analog_Parameters writing a 100 MB trial back over itself (temporary file, then rename).
// Goal: at least 100 MB a second, written through to disk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "commands/file_management/c3d_edit_commands.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "core/processing_log.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace {

// Generates a float C3D trial in a temporary folder, opens it through a workspace document and
// times a command that sets the analog scale and updates the file on disk. The writer fills a
// table of its own, so the timed part works on the trial as read back from disk. The document has
// to exist while the command runs and is destroyed before the folder is removed. At 800 bytes a
// frame, 125000 frames make 100,000,000 bytes of samples.
constexpr int kFrames = 125000;
constexpr int kSamplesPerFrame = 10;
constexpr int kMarkers = 10;
constexpr int kChannels = 16;

// 10 markers and 16 channels at 10 samples per frame, float data: 800 bytes a frame.
bool WriteLargeTrial(const std::string& path) {
  // Declared before the file that is given its address, so it is destroyed after it.
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, 10);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(100.0f);
  file->SetAnalogToPointRatio(kSamplesPerFrame);
  file->SetFrameRange(1, kFrames);
  // A negative point scale is how C3D marks samples stored as floats instead of integers.
  file->SetPointScale(-0.1f);
  for (int m = 0; m < kMarkers; ++m) {
    const std::string name = FormatStdString("M%02d", m);
    file->CreateEmptyTarget(false, name, "");
    CRow* row = table.FindSignal(file->m_FileName, name, SignalTypes::TARGET, false, "");
    if (row == nullptr) return false;
    for (size_t f = 0; f < static_cast<size_t>(kFrames); ++f) {
      // Five floats a frame, so frame 2 starts at index 10. The index is not checked: the row must
      // already hold kFrames * 5 values.
      float* s = &row->samples[f * 5];
      s[0] = 0.001f * static_cast<float>(m);
      s[1] = 0.001f * static_cast<float>(f % 1000);
      s[2] = 1.0f;
      s[3] = 0.5f;
      s[4] = 3.0f;
    }
  }
  for (int c = 0; c < kChannels; ++c) {
    const std::string name = FormatStdString("CH%02d", c);
    file->AddAnalogChannel(name, name, "V", 0.01f);
    CRow* row = table.FindSignal(file->m_FileName, name, SignalTypes::ANALOG, false, "");
    if (row == nullptr) return false;
    for (size_t i = 0; i < row->samples.size(); ++i) row->samples[i] = 0.01f * static_cast<float>(i % 255);
  }
  file->UpdateParameterGroups();
  return file->SaveC3D(path);
}

void BM_ModifyAnalogParametersUpdatingA100MBFile(benchmark::State& state) {
  CreateTextCatalogue();
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / FormatStdString("kestrova-bench-%d", static_cast<int>(::getpid()));
  fs::create_directories(folder);
  kw::core::SetSettingsApplicationPresent(true);
  kw::core::SetSettingsFilePath((folder / "settings.ini").string());
  const std::string path = (folder / "large.c3d").string();
  if (!WriteLargeTrial(path)) {
    state.SkipWithError("the trial could not be written");
    return;
  }
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  auto document = std::make_unique<CKestrovaDoc>();
  auto* file = new C3DFile(path, g_pDataTable);
  g_pWorkspaceFileList->AddFileToWorkspace(file);
  g_pWorkspaceFileList->SetSelection(path, false);
  CCommandModifyAnalogParameters command;
  CProcessingLog log;
  bool doubled = false;
  for (auto _ : state) {
    // The first pass sets 0.02 where the trial was written with 0.01, then the two alternate, so
    // each pass asks for a scale other than the one before.
    doubled = !doubled;
    command.SetValue("ANALOG_SCALE", doubled ? "0.02" : "0.01");
    command.SetValue("UPDATE_C3D_FILE", "TRUE");
    log.entries.clear();
    if (!command.Execute(log, false)) {
      state.SkipWithError("the command failed");
      // Leaves the loop but not the function, so the cleanup below still runs.
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
  document.reset();
  kw::core::SetSettingsFilePath("");
  std::error_code error;
  fs::remove_all(folder, error);
}
// Measured by the wall clock, because CPU time would leave out the waits for the disk.
BENCHMARK(BM_ModifyAnalogParametersUpdatingA100MBFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
