// Event_TPR_File and Event_TPR_Signal: events where the selected signals match a pattern read from
// a target pattern file, or cut from a pattern signal around a pattern event.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CCommandEventTPRFile : public CCommandBase {
 public:
  CCommandEventTPRFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventTPRFile>(); }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

class CCommandEventTPRSignal : public CCommandBase {
 public:
  CCommandEventTPRSignal();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventTPRSignal>(); }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

// What the two parameter dialogs exchange; the tolerance stays a number.
struct TPRFileDialogValues {
  std::string eventName;
  bool selectX = false, selectY = false, selectZ = false;
  std::string fileName;
  float tolerance = 0.0f;
};
TPRFileDialogValues ReadTPRFileDialogValues(const CCommandEventTPRFile& command);
void ApplyTPRFileDialogValues(CCommandEventTPRFile& command, const TPRFileDialogValues& values);

struct TPRSignalDialogValues {
  std::string eventName;
  bool selectX = false, selectY = false, selectZ = false;
  int32_t radius = 0;
  float tolerance = 0.0f;
  std::string patternFile;
  std::string patternFolder;  // ORIGINAL for FALSE, PROCESSED for TRUE
  std::string patternSignal;
  std::string patternEventName;
  int32_t patternType = 0;
};
TPRSignalDialogValues ReadTPRSignalDialogValues(const CCommandEventTPRSignal& command);
void ApplyTPRSignalDialogValues(CCommandEventTPRSignal& command, const TPRSignalDialogValues& values);
