#include "pipeline/script_lists.h"

#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/file_patterns.h"
#include "pipeline/pipeline.h"
#include "platform/special_folders.h"

namespace fs = std::filesystem;
using kw::pipeline::EqualsNoCase;
using kw::pipeline::StartsWithNoCase;

namespace {

std::string Trim(std::string s) {
  TrimLeftWhitespace(s);
  TrimRightWhitespace(s);
  return s;
}

// The file name without its extension, or the text after "! TEXT_DESCRIPTION=" of the first
// command.
std::string ScriptDisplayName(const std::string& path, const std::string& fileName) {
  std::string name = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  CPipeline pipeline;
  pipeline.LoadScriptFile(path);
  if (!pipeline.Commands.empty()) {
    const std::string text = pipeline.Commands.front()->GetScriptText();
    if (StartsWithNoCase(text, "! TEXT_DESCRIPTION=")) {
      const size_t equals = text.find('=');
      name = text.substr(equals + 1, text.find('\n', equals) - equals - 1);
    }
  }
  return name;
}

// Script files ("*.kss") of a folder, in name order.
std::vector<std::string> ScriptFiles(const std::string& folder) {
  std::vector<std::string> paths, files;
  kw::pipeline::ListMatchingFiles(folder + "*.kss", paths);
  for (const std::string& path : paths) {
    std::error_code error;
    if (!fs::is_directory(fs::status(NativePath(path), error))) files.push_back(path);
  }
  return files;
}

void AddFolderScripts(ScriptList& list, const std::string& folder, const std::string& category) {
  const std::vector<std::string> files = ScriptFiles(folder);
  if (files.empty()) return;
  list.categories.push_back(category);
  for (const std::string& path : files) {
    const std::string fileName = fs::path(path).filename().string();
    list.entries.push_back({ScriptDisplayName(path, fileName), path, category});
  }
}

}  // namespace

std::string ScriptsAndWizardsFolder() {
  std::string folder = GetProfileStdString("Recent Folder", "ScriptsAndWizardsPath");
  if (!folder.empty()) return folder;
  folder = kw::platform::CommonAppDataFolder() + "Scripts/";
  if (!PathFolderExists(folder)) return {};
  WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", folder);
  return folder;
}

bool LoadPopupCommandFile(ScriptList& list, const std::string& fileName) {
  list.entries.clear();
  list.categories = {"DefaultCategory"};
  std::string folder = GetProfileStdString("Recent Folder", "ScriptsAndWizardsPath");
  TrimLeftWhitespace(folder);
  std::ifstream file(NativePath(kw::pipeline::JoinPath(folder, fileName)), std::ios::binary);
  if (!file) return false;
  std::string category = "Default";
  std::string line;
  while (std::getline(file, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '!') continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    const std::string key = Trim(line.substr(0, equals));
    std::string value = line.substr(equals + 1);
    TrimLeftWhitespace(value);
    if (EqualsNoCase(key, "Category")) {
      category = value;
      list.categories.push_back(value);
    } else {
      list.entries.push_back({key, kw::pipeline::JoinPath(folder, value), category});
    }
  }
  FillScriptListBox(list);
  return true;
}

void ScanScriptFolders(ScriptList& list, const std::string& folder) {
  if (!folder.empty()) {
    const std::string base = kw::pipeline::JoinPath(folder, "");
    AddFolderScripts(list, base, "Kestrova Script Folder");
    std::vector<std::string> entries;
    kw::pipeline::ListMatchingFiles(base + "*", entries);
    for (const std::string& entry : entries) {
      std::error_code error;
      if (!fs::is_directory(fs::symlink_status(NativePath(entry), error))) continue;
      AddFolderScripts(list, entry + "/", fs::path(entry).filename().string());
    }
  }
  FillScriptListBox(list);
}

void AddScriptListEntry(ScriptList& list, const ScriptListEntry& entry) { list.entries.push_back(entry); }

void FillScriptListBox(ScriptList& list) {
  // Headings in order of first use, entries under their heading in entry order.
  list.items.clear();
  std::vector<std::string> headings;
  for (const ScriptListEntry& entry : list.entries) {
    bool known = false;
    for (const std::string& heading : headings) known = known || EqualsNoCase(heading, entry.category);
    if (!known) headings.push_back(entry.category);
  }
  for (const std::string& heading : headings) {
    list.items.push_back({true, heading, heading});
    for (const ScriptListEntry& entry : list.entries) {
      if (EqualsNoCase(entry.category, heading)) list.items.push_back({false, "     " + entry.name, heading});
    }
  }
}

std::string GetScriptEntryName(int index, const std::vector<ScriptListEntry>& entries) {
  return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)].name : "";
}

std::string GetScriptEntryCategory(int index, const std::vector<ScriptListEntry>& entries) {
  return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[static_cast<size_t>(index)].category : "";
}

ScriptListEntry GetScriptEntryForListItem(const ScriptList& list, int position) {
  if (position < 0 || static_cast<size_t>(position) >= list.items.size()) return {};
  int within = -1;
  for (int i = 0; i <= position; ++i) within = list.items[static_cast<size_t>(i)].heading ? -1 : within + 1;
  if (within < 0) return {};
  // The heading's own category, so entries before the first "Category" line map correctly too.
  const std::string& category = list.items[static_cast<size_t>(position)].category;
  for (const ScriptListEntry& entry : list.entries) {
    if (EqualsNoCase(entry.category, category) && within-- == 0) return entry;
  }
  return {};
}

bool RunScriptFileWithResults(const ScriptListEntry& entry, bool showResults, bool haltOnError) {
  CPipeline pipeline;
  CProcessingLog log;
  pipeline.HaltOnError = haltOnError;
  pipeline.RunScriptFile(entry.path, log, haltOnError);
  if (showResults) kw::pipeline::PipelineInteraction().ShowResults("Processing Results", log);
  kw::pipeline::RunObserver().Update();
  return true;
}

std::string GetScriptFileText(const std::string& path) {
  CPipeline pipeline;
  pipeline.LoadScriptFile(path);
  return pipeline.GetScriptText();
}
