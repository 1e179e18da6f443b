/*
 * Gives a test its own scratch folder, settings file, empty workspace and data table, and takes
 * them through the life of a plug-in. A test first fills folders with MakeFolder and WriteFile,
 * then calls StartHost, which reads them and fills the catalogue, and then RunText, which loads a
 * script into the pipeline and runs it. Results are read back from the global data table, the log
 * and the host's report. The log is shared by the runs of one test.
 */
#include "plugin_fixture.h"

#include <filesystem>
#include <fstream>

#include "core/settings.h"
#include "core/text_catalogue.h"
#include "plugins/plugin_commands.h"
#include "kestrova_test_paths.h"

namespace fs = std::filesystem;

std::string TestPluginFolder() { return KESTROVA_TEST_PLUGIN_FOLDER; }

PluginTest::PluginTest() {
  CreateTextCatalogue();
  kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
  kw::plugins::AddPluginCommandFactories();
  workspace.ResetWorkspace();
  g_pDataTable = new CDataTable;  // the object list deletes it
}

// Commands go first, then the catalogue, then the host, the reverse of the order in which
// StartHost and RunText made them.
PluginTest::~PluginTest() {
  pipeline.DeleteCommands();
  catalogue.reset();
  host.reset();
  kw::core::SetSettingsFilePath("");
}

std::string PluginTest::MakeFolder(const std::string& name, const std::vector<std::string>& plugins) {
  const fs::path folder = fs::path(scratch.path()) / name;
  fs::create_directories(folder);
  for (const std::string& plugin : plugins) {
    // Overwriting lets a test call MakeFolder again for a folder it has already filled.
    fs::copy_file(TestPluginFolder() + plugin + ".so", folder / (plugin + ".so"), fs::copy_options::overwrite_existing);
  }
  return folder.string() + "/";
}

std::string PluginTest::WriteFile(const std::string& relative, const std::string& text) {
  const fs::path path = fs::path(scratch.path()) / relative;
  fs::create_directories(path.parent_path());
  // The unnamed stream closes at the end of this statement, so the file is complete on return;
  // binary mode keeps line ends as given.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

void PluginTest::StartHost(const std::string& programFolder, const std::string& pluginFolder) {
  // The old host must be gone before the new one is built, because a second host does not become
  // the process-wide one while the first lives. Assigning over it would build the new one first.
  catalogue.reset();
  host.reset();
  host = std::make_unique<kw::plugins::CPluginHost>(programFolder, pluginFolder);
  catalogue = std::make_unique<CCommandCatalogue>();
  RegisterAllCommands(*catalogue);
}

ZIdCapDataFile* PluginTest::AddFile(const std::string& path, int32_t frames, float rate, uint16_t analogPerFrame) {
  ZIdCapDataFile* file = workspace.Add(path);
  file->m_FrameCount = frames;
  file->m_PointRate = rate;
  file->m_AnalogSamplesPerFrame = analogPerFrame;
  workspace.files->SetSelection("ALL_FILES", false);
  return file;
}

CRow* PluginTest::AddSeries(const std::string& file, const std::string& name, SignalType type,
                            const std::vector<float>& values, int32_t components, bool processed,
                            const std::string& folder) {
  auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
  row->componentsUsed = components;
  row->componentsStored = type == SignalTypes::TARGET ? 5 : components;
  // The number of values must be a multiple of components, or the last copy runs past the end. A
  // TARGET frame {x, y, z} is stored as {x, y, z, 0, 0}.
  for (size_t i = 0; i < values.size(); i += static_cast<size_t>(components)) {
    row->samples.insert(row->samples.end(), values.begin() + static_cast<std::ptrdiff_t>(i),
                        values.begin() + static_cast<std::ptrdiff_t>(i + static_cast<size_t>(components)));
    if (type == SignalTypes::TARGET) row->samples.insert(row->samples.end(), {0.0f, 0.0f});
  }
  EXPECT_TRUE(g_pDataTable->AddSignal(row));
  return row;
}

CRow* PluginTest::Find(const std::string& file, const std::string& name, SignalType type, bool processed,
                       const std::string& folder) {
  return g_pDataTable->FindSignal(file, name, type, processed, folder);
}

void PluginTest::RunText(const std::string& text, bool halt) {
  pipeline.DeleteCommands();
  pipeline.LoadScriptText(text);
  // The log is not cleared and the commands stay in the pipeline, so errors add up over runs and a
  // test can look at the commands afterwards.
  pipeline.Run(nullptr, log, halt, false);
}

std::vector<std::string> PluginTest::Lines(int32_t severity) const {
  std::vector<std::string> lines;
  for (const auto& entry : log.entries) {
    if (entry.severity == severity) lines.push_back(entry.text);
  }
  return lines;
}

// Counts lines, not occurrences, and needs a started host.
int PluginTest::ReportLinesWith(const std::string& text) const {
  int count = 0;
  for (const std::string& line : host->Report()) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}
