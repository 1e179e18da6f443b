// Import_Analog_Signals_From_Amti_Ascii_File reading a 100 MB AMTI text file (seven comma-separated
// columns) into an open trial, again and again, refilling the same channels.
// Goal: at least 50 MB of text a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "commands/file_open_import/analog_import_commands.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace {

// 230000 frames of 10 samples make 2.3 million lines of roughly 46 bytes, a little over 100 MB.
constexpr int kFrames = 230000;
constexpr int kSamplesPerFrame = 10;

// A trial without markers or channels: 230 000 frames at 100 Hz.
bool WriteEmptyTrial(const std::string& path) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, 10);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(100.0f);
  file->SetFrameRange(1, kFrames);
  // In a C3D file a negative point scale marks the points as stored in floating point.
  file->SetPointScale(-0.1f);
  // Brings the parameter groups up to date with the rate, range and scale set above before they
  // are saved.
  file->UpdateParameterGroups();
  return file->SaveC3D(path);
}

// One line per analog sample as the force-plate software writes them: time, then six channels.
bool WriteAmtiText(const std::string& path) {
  // Binary mode keeps each line end a single byte on every platform.
  std::ofstream out(path, std::ios::binary);
  char line[128];
  for (int i = 0; i < kFrames * kSamplesPerFrame; ++i) {
    const double t = i * 0.001;
    // The remainders make the values vary in a fixed pattern, so each run writes the same text.
    // The longest line is 48 bytes, well within the buffer.
    const int n = std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f\n", t, -0.491 + (i % 97) * 0.01,
                                0.651 - (i % 13) * 0.1, 1.079, 0.098 * (i % 7), -(i % 5) * 0.102, 0.255);
    out.write(line, n);
  }
  return static_cast<bool>(out);
}

void BM_AmtiImportOfA100MBTextFile(benchmark::State& state) {
  CreateTextCatalogue();
  namespace fs = std::filesystem;
  // The process id keeps two runs at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / FormatStdString("kestrova-bench-%d", static_cast<int>(::getpid()));
  fs::create_directories(folder);
  kw::core::SetSettingsApplicationPresent(true);
  // Points the settings at the temporary folder before the document is built, so the run does not
  // work on the user's own file.
  kw::core::SetSettingsFilePath((folder / "settings.ini").string());
  const std::string path = (folder / "plate.c3d").string();
  const std::string text = (folder / "plate_a.txt").string();
  if (!WriteEmptyTrial(path) || !WriteAmtiText(text)) {
    state.SkipWithError("the trial or its text could not be written");
    return;
  }
  const auto bytes = static_cast<int64_t>(fs::file_size(text));
  auto document = std::make_unique<CKestrovaDoc>();
  auto* file = new C3DFile(path, g_pDataTable);
  g_pWorkspaceFileList->AddFileToWorkspace(file);
  g_pWorkspaceFileList->SetSelection(path, false);
  CCommandImportSignalsFromAmtiAsciiFile command;
  // Matches the 0.001 s step of the text and the trial's 100 Hz times 10 samples.
  command.SetValue("FREQUENCY", "1000");
  CProcessingLog log;
  for (auto _ : state) {
    log.entries.clear();
    // Seven channels, the time column included. A pass that added channels instead of refilling
    // them would reach 14 and stop the benchmark.
    if (!command.Execute(log, false) || file->m_AnalogUsed != 7) {
      state.SkipWithError("the import failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
  // The document goes first, while the settings path and the folder still exist. The error code
  // keeps a failed removal from throwing.
  document.reset();
  kw::core::SetSettingsFilePath("");
  std::error_code error;
  fs::remove_all(folder, error);
}
// Rates are taken from wall-clock time, so waiting on the file counts too.
BENCHMARK(BM_AmtiImportOfA100MBTextFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
