// Commands that set a pipeline parameter to a '+'-list: files on disk below a folder, the signal
// names of one type and folder in the selected files, and the files of a tag or the selection.
#pragma once

#include "pipeline/command_base.h"

namespace kw::pipeline {

// Limits of the disk walk of Set_Pipeline_Parameter_To_List_Of_Files.
inline constexpr size_t kMaxListedFolders = 20000;
inline constexpr size_t kMaxListedFiles = 100000;

// Matching files of folder, then (with subfolders) those of each subfolder, level by level.
// Symbolic links to folders are not followed. truncated tells that a limit was reached.
std::vector<std::string> FindFilesBreadthFirst(std::string folder, const std::string& mask, bool subfolders,
                                               bool& truncated);

// Sets name to the list in the command's own parameters and brings its cached text in line.
void StorePipelineParameterList(CCommandBase& command, const std::string& name, const std::vector<std::string>& items);

}  // namespace kw::pipeline

// The fields of the "Set pipeline parameter to files on disk" dialog.
struct ParameterToFilesDialogValues {
  std::string fileMask, parameterName, rootFolder;
  bool includeSubfolders = false;
  // Browse: the folder browser at the root folder; the chosen folder (with a trailing separator)
  // becomes the root, a cancelled browse keeps it.
  void BrowseRootFolder();
};

class CCommandCreateGlobalParameterSetToKWOFiles : public CCommandBase {
 public:
  CCommandCreateGlobalParameterSetToKWOFiles();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  // The "Set pipeline parameter to files on disk" dialog (ParameterToFilesDialogValues) through
  // the command-dialog seam, the text editor without one; true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

class CCommandCreateGlobalParameterSetToSignalNames : public CCommandBase {
 public:
  CCommandCreateGlobalParameterSetToSignalNames();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};

class CCommandCreateGlobalParameterSetToTagValue : public CCommandBase {
 public:
  CCommandCreateGlobalParameterSetToTagValue();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Pipeline Control"; }
};
