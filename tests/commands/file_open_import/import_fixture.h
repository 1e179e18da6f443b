// The analog import commands over trials of our writer: the file commands' workspace with the
// save/export commands registered too, files written beside the trials, and the trial's bytes as a
// save would write them (a refused import leaves them as they were).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/file_management/file_commands_fixture.h"
#include "commands/file_save_export/file_save_export_commands.h"

namespace kw::test {

struct SaveExportFactoriesFirst {
  SaveExportFactoriesFirst() { kw::exporters::AddFileSaveExportCommandFactories(); }
};

class ImportTest : protected SaveExportFactoriesFirst, public FileCommandsTest {
 protected:
  // A trial of our writer opened into the workspace as the only selected file; no analog
  // channels unless asked.
  C3DFile* OpenTrial(const std::string& name, int frames, float rate, std::vector<std::string> channels = {},
                     int samplesPerFrame = 1) {
    TrialSpec spec;
    spec.frames = frames;
    spec.pointRate = rate;
    spec.channels = std::move(channels);
    spec.samplesPerFrame = samplesPerFrame;
    C3DFile* file = Open(Trial(name, spec));
    g_pWorkspaceFileList->SetSelection(file->GetFileName(), false);
    return file;
  }
  // The trial's path with its suffix replaced.
  static std::string Beside(const C3DFile& trial, const std::string& suffix) {
    const std::string& path = trial.GetFileName();
    return path.substr(0, path.rfind('.')) + suffix;
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string SavedBytes(C3DFile& trial) {
    std::string bytes;
    EXPECT_TRUE(trial.SaveC3DToBytes(bytes));
    return bytes;
  }
  static std::vector<std::string> AnalogLabels(const C3DFile& trial) {
    std::vector<std::string> labels;
    for (int32_t i = 0; i < trial.m_AnalogUsed; ++i) labels.push_back(trial.GetAnalogLabel(i));
    return labels;
  }
  static const CRow* Analog(const C3DFile& trial, const std::string& label) {
    return Signal(trial.GetFileName(), label, SignalTypes::ANALOG);
  }
  int CountLogged(const std::string& text) const {
    int n = 0;
    for (const auto& entry : log.entries) n += entry.text == text ? 1 : 0;
    return n;
  }
};

}  // namespace kw::test
