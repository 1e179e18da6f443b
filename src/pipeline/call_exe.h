// Call_EXE: runs an outside program as a pipeline step, with an optional signal file written
// before and read after it. The program is started without a shell; a pipeline that did not
// come from the user asks before it starts one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

namespace kw::pipeline {

// The tab-delimited signal exchange of the workspace; installed by the workspace layer.
struct SignalExchange {
  // Writes the listed signals of the selected files to file; false on failure.
  std::function<bool(const std::string& file, const std::vector<std::string>& names,
                     const std::vector<std::string>& types, const std::vector<std::string>& folders,
                     CProcessingLog& log)>
      exportSignals;
  // Reads file's signals into the workspace.
  std::function<bool(const std::string& file, CProcessingLog& log)> importSignals;
};
void SetSignalExchange(SignalExchange exchange);

}  // namespace kw::pipeline

class CCommandCallEXE : public CCommandBase {
 public:
  CCommandCallEXE();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
