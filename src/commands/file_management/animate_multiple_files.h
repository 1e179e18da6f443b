// Set_Animate_Multiple_Files: the first file becomes the active file with its play range set to
// an instance of an event sequence; the others are synchronised with it, each starting at the
// same sequence's first frame in that file.
#pragma once

#include "pipeline/command_base.h"

class CCommandSetAnimateMultipleFiles : public CCommandBase {
 public:
  CCommandSetAnimateMultipleFiles();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandSetAnimateMultipleFiles>();
  }
  std::string GetCategory() const override { return "Other"; }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
