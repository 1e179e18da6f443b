// File_Open: opens motion files named by paths with '*' wildcards, or chosen by the user when the
// paths match no file; FILE_NAME is then set to the names under which the files were entered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandFileOpen : public CCommandBase {
 public:
  CCommandFileOpen();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFileOpen>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Open/Import"; }
};

namespace kw::files {
// The files on disk the paths name, in order and each once: a path with '*' or '?' in its file
// name lists the matching files of its folder (sorted by name); other paths are taken when the
// file exists. Folders are never listed.
std::vector<std::string> ExpandDiskFilePatterns(const std::vector<std::string>& paths);
// Registers File_Open with the catalogue.
void AddFileOpenImportCommandFactories();
}  // namespace kw::files
