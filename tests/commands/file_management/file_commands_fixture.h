// A workspace document with the file, tag and C3D editing commands registered over the pipeline
// fixture (catalogue, scripted interaction and user interface, log helpers), and small C3D trials
// written by our own writer into the scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_management/file_management_commands.h"
#include "commands/file_open_import/file_open.h"
#include "commands/reports/open_report_template.h"
#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/pipeline_fixture.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/object_list.h"

namespace kw::test {

// What a synthetic trial holds.
struct TrialSpec {
  int frames = 20;
  float pointRate = 100.0f;
  int samplesPerFrame = 4;
  std::vector<std::string> markers = {"RFT1", "RFT2", "LFT1"};
  std::vector<std::string> channels = {"FX1", "FY1", "FZ1"};
  float analogScale = 0.5f;
  bool floatData = true;
};

// Writes a trial with our writer: marker m at frame f (0-based) is (m + f / 10, 2 m, 100 + f) mm,
// residual 0.5, cameras 3; channel c at sample i holds (c + 1) * (i % 17) units.
inline bool WriteTrial(const std::string& path, const TrialSpec& spec) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, 10);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(spec.pointRate);
  file->SetAnalogToPointRatio(spec.samplesPerFrame);
  file->SetFrameRange(1, spec.frames);
  file->SetPointScale(spec.floatData ? -0.1f : 0.1f);
  for (size_t m = 0; m < spec.markers.size(); ++m) {
    file->CreateEmptyTarget(false, spec.markers[m], "");
    CRow* row = table.FindSignal(file->m_FileName, spec.markers[m], SignalTypes::TARGET, false, "");
    if (row == nullptr) return false;
    for (int f = 0; f < spec.frames; ++f) {
      float* s = &row->samples[static_cast<size_t>(f) * 5];
      s[0] = 0.001f * (static_cast<float>(m) + static_cast<float>(f) / 10.0f);
      s[1] = 0.001f * 2.0f * static_cast<float>(m);
      s[2] = 0.001f * (100.0f + static_cast<float>(f));
      s[3] = 0.5f;
      s[4] = 3.0f;
    }
  }
  for (size_t c = 0; c < spec.channels.size(); ++c) {
    file->AddAnalogChannel(spec.channels[c], spec.channels[c] + " description", "N", spec.analogScale);
    CRow* row = table.FindSignal(file->m_FileName, spec.channels[c], SignalTypes::ANALOG, false, "");
    if (row == nullptr) return false;
    for (size_t i = 0; i < row->samples.size(); ++i)
      row->samples[i] = static_cast<float>(c + 1) * static_cast<float>(i % 17) * spec.analogScale;
  }
  file->UpdateParameterGroups();
  return file->SaveC3D(path);
}

// Registers the commands and creates the document before the pipeline fixture's catalogue (which
// must be the latest one made, as the script reader uses it).
struct FileCommandsFirst {
  FileCommandsFirst() {
    kw::files::AddFileManagementCommandFactories();
    kw::files::AddFileOpenImportCommandFactories();
    kw::reports::AddOpenReportTemplateFactory();
    kw::core::SetSettingsApplicationPresent(true);
    kw::core::SetSettingsFilePath(settingsFolder.File("settings.ini"));
    WriteProfileStdString("Recent Folder", "ConfigurationPath", settingsFolder.path() + "/");
    document = std::make_unique<CKestrovaDoc>();
  }
  ScratchFolder settingsFolder;
  std::unique_ptr<CKestrovaDoc> document;
};

class FileCommandsTest : protected FileCommandsFirst, public PipelineTest {
 protected:
  FileCommandsTest() { WriteProfileStdString("Recent Folder", "ConfigurationPath", settingsFolder.path() + "/"); }
  ~FileCommandsTest() override {
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
    document.reset();
  }

  // Runs script text over a fresh log.
  void Run(const std::string& text) {
    log.entries.clear();
    RunText(text);
  }
  // A trial written into the scratch folder; its path.
  std::string Trial(const std::string& name, const TrialSpec& spec = {}) {
    const std::string path = scratch.File(name);
    EXPECT_TRUE(WriteTrial(path, spec)) << path;
    return path;
  }
  // Opens a C3D file into the workspace under its path and selects every file.
  C3DFile* Open(const std::string& path) {
    auto* file = new C3DFile(path, g_pDataTable);
    EXPECT_EQ(file->m_OpenStatus, 0) << path;
    g_pWorkspaceFileList->AddFileToWorkspace(file);
    g_pWorkspaceFileList->SetSelection("ALL_FILES", false);
    return file;
  }
  static CRow* Signal(const std::string& file, const std::string& name, SignalType type = SignalTypes::TARGET) {
    return g_pDataTable->FindSignal(file, name, type, false, "");
  }
  // The names of the file's unprocessed signals of a type, in table order.
  static std::vector<std::string> Names(const std::string& file, SignalType type) {
    std::vector<std::string> names;
    for (CRow* row : FileRows(g_pDataTable, file, type)) {
      if (!row->processed) names.push_back(row->signalName);
    }
    return names;
  }
  bool LoggedContaining(const std::string& part) const {
    for (const auto& entry : log.entries) {
      if (entry.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  kw::workspace::ScriptedClashDialog clashes;
};

}  // namespace kw::test
