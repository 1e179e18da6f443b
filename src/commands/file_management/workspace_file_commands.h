// The File menu from scripts: File_New clears the workspace, File_Save and File_Save_As write the
// workspace file, File_Close closes motion files by name, pattern, tag or ALL_FILES.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandFileNew : public CCommandBase {
 public:
  CCommandFileNew();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFileNew>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

// Saves the workspace to the document's own path; an untitled workspace is refused.
class CCommandFileSave : public CCommandBase {
 public:
  CCommandFileSave();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFileSave>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Save/Export"; }
};

// Writes the workspace to FILE_NAME; the document keeps its own path and title.
class CCommandFileSaveAs : public CCommandBase {
 public:
  CCommandFileSaveAs();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandFileSaveAs>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Save/Export"; }
};

class CCommandCloseFile : public CCommandBase {
 public:
  CCommandCloseFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandCloseFile>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};
