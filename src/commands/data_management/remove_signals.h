// Remove_Signals and Remove_PIG_Signals: signals deleted from the selected C3D files, GLOBAL and,
// with INCLUDE_MODELS, the entries of the models assigned to those files; the C3D groups of the
// entries follow.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandRemoveSignals : public CCommandBase {
 public:
  CCommandRemoveSignals();
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal/Data Management"; }
};

class CCommandRemovePigSignals : public CCommandBase {
 public:
  CCommandRemovePigSignals();
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal/Data Management"; }
};

namespace kw::datamanagement {

// The signal-table entries of the selection: GLOBAL when selected, each selected C3D file and,
// with includeModels, the name of its assigned model; once each ignoring case, in selection order.
std::vector<std::string> SelectionEntries(bool includeModels);

}  // namespace kw::datamanagement
