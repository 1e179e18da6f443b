// File_Rename: renames motion files in the workspace (not on disk) to explicit names, by
// search-and-replace on their paths or by dropping their folders; a renamed calibration file takes
// its model and the model references of its motion files along. The "Rename Files" dialog's
// values and rules live here too, without widgets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class ZIdCapDataFile;

// The values of the "Rename Files" dialog (356).
struct RenameFilesDialogValues {
  std::string existingFileName;  // combo 1809
  std::string newFileName;       // edit 1085
  std::string searchFor;         // edit 1746
  std::string replaceWith;       // edit 1747
  bool removeFilePath = false;              // 1814
  bool useSearchReplace = false;            // 1815
  bool renameCalibrationFiles = true;       // 1812
  std::vector<std::string> existingChoices;  // what the combo offers

  // The enabling rule: the new-name edit only without path removal and search-and-replace, the
  // search and replacement edits only with search-and-replace.
  bool NewNameEnabled() const { return !removeFilePath && !useSearchReplace; }
  bool SearchEnabled() const { return useSearchReplace; }
};

// What the existing-files combo offers: "ALL_FILES", every tag, then the path of every motion file
// of the workspace object list (calibration files included), in that order.
std::vector<std::string> RenameFileChoices();

class CCommandFileRenameFile : public CCommandBase {
 public:
  CCommandFileRenameFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFileRenameFile>(); }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }

  RenameFilesDialogValues DialogValues() const;
  void ApplyDialogValues(const RenameFilesDialogValues& values);
};

namespace kw::files {
// Every occurrence of each non-empty search text replaced in turn (case-sensitive): by the only
// replacement when one is given, by nothing when none is, else by the replacement at its index.
std::string ApplySearchReplace(std::string name, const std::vector<std::string>& search,
                               const std::vector<std::string>& replace);
// While the name holds a '\' (or '/') after its first character, everything up to and including
// the first one is dropped.
std::string RemovePathFromName(std::string name);
// Renames one file of the workspace unless the new name is empty, equals the old one or belongs to
// another file (a warning is logged). A calibration file's model, and the motion files that refer
// to it, follow. True when the file was renamed.
bool RenameFileChecked(ZIdCapDataFile* file, const std::string& newName, CProcessingLog& log);
}  // namespace kw::files
