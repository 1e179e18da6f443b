// Plug-in folders made from the test plug-ins built with the tests, a host over them, a
// catalogue filled after it, a workspace of hand-made motion files and helpers to run script text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "plugins/plugin_host.h"
#include "workspace/workspace_fixture.h"

// The motion files of the tests.
inline constexpr const char* kWalk = "/data/walk.c3d";
inline constexpr const char* kRun = "/data/run.c3d";

// The folder the test plug-ins are built into (ends with '/').
std::string TestPluginFolder();

class PluginTest : public ::testing::Test {
 protected:
  PluginTest();
  ~PluginTest() override;

  // The scratch folder `name` (made) holding copies of the built plug-ins named.
  std::string MakeFolder(const std::string& name, const std::vector<std::string>& plugins = {});
  // Writes a file below the scratch folder (folders made); returns its path.
  std::string WriteFile(const std::string& relative, const std::string& text);
  // A host over the two folders, and the catalogue filled after it.
  void StartHost(const std::string& programFolder, const std::string& pluginFolder = "");

  // A motion file of the workspace (selected) with `frames` frames at `rate`.
  ZIdCapDataFile* AddFile(const std::string& path, int32_t frames, float rate, uint16_t analogPerFrame = 1);
  // A row of one component per value (TARGET: x, y, z per frame given, stored as five).
  static CRow* AddSeries(const std::string& file, const std::string& name, SignalType type,
                         const std::vector<float>& values, int32_t components = 1, bool processed = false,
                         const std::string& folder = "");
  static CRow* Find(const std::string& file, const std::string& name, SignalType type, bool processed = true,
                    const std::string& folder = "");

  void RunText(const std::string& text, bool halt = false);
  std::vector<std::string> Lines(int32_t severity) const;
  int ErrorCount() const { return static_cast<int>(Lines(LOG_ERROR).size()); }
  // The report lines of the host that contain the text.
  int ReportLinesWith(const std::string& text) const;

  ScratchFolder scratch;
  kw::platform::ScriptedUserInterface ui;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  WorkspaceFixture workspace;
  std::unique_ptr<kw::plugins::CPluginHost> host;
  std::unique_ptr<CCommandCatalogue> catalogue;
  CPipeline pipeline;
  CProcessingLog log;
};
