// The event fixture with the File Save/Export commands registered, the public sample trials and
// small readers of what an export wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/event_fixture.h"
#include "commands/file_save_export/file_save_export_commands.h"
#include "data/c3d/c3d_file.h"

class ExportTest : public EventTest {
 protected:
  ExportTest() : EventTest(kw::exporters::AddFileSaveExportCommandFactories) {}

  static std::string Sample(const std::string& relative) { return std::string(KESTROVA_TESTDATA) + "/c3d/" + relative; }

  // A public trial opened into the workspace and selected; null when the file is absent.
  C3DFile* OpenTrial(const std::string& relative) {
    const std::string path = Sample(relative);
    if (!std::filesystem::exists(path)) return nullptr;
    auto* file = new C3DFile(path, g_pDataTable);
    workspace.files->AddFileToWorkspace(file);
    workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The lines of a text, without their "\n".
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The tab-separated fields of a line (empty fields kept).
  static std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) return fields;
      start = tab + 1;
    }
  }
};
