// Copy_Folder, Rename_Folder and Delete_Folder: one folder of one signal type in every selected
// file, through the folder operations of the signal table; and the values of their folder dialog.
#pragma once

#include <memory>
#include <string>

#include "data/signal_types.h"
#include "pipeline/command_base.h"

// The fields of the "Enter Folder Parameters" dialog.
struct FolderDialogValues {
  SignalType type = -1;
  std::string sourceFolder;
  std::string destinationFolder;
  bool overwrite = false;
  bool offerOriginal = false;  // ORIGINAL folders are offered as sources
  bool showOverwrite = false;  // the "Overwrite Destination Data" box is shown
};

class CCommandCopyFolder : public CCommandBase {
 public:
  CCommandCopyFolder();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal/Data Management"; }
};

class CCommandRenameFolder : public CCommandBase {
 public:
  CCommandRenameFolder();
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal/Data Management"; }
};

class CCommandDeleteFolder : public CCommandBase {
 public:
  CCommandDeleteFolder();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal/Data Management"; }
};

namespace kw::datamanagement {

// The folder as the data tree shows it (ORIGINAL, PROCESSED or the user folder), for a folder
// parameter that may also read TRUE, FALSE or an empty text.
std::string DisplayFolderName(const std::string& folder);
// True, after logging message 21025, when no file is selected.
bool NoActiveFiles(CProcessingLog& log);

}  // namespace kw::datamanagement
