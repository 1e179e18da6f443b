// The document's recalc pipeline (g_pRecalcPipeline, followed at every call) as the model-based
// signal maintenance sees it.
#pragma once

#include <memory>

#include "workspace/model_signals.h"

namespace kw::document {

class RecalcPipelineAdapter : public IRecalcPipeline {
 public:
  RecalcPipelineAdapter();
  ~RecalcPipelineAdapter() override;
  RecalcPipelineAdapter(const RecalcPipelineAdapter&) = delete;
  RecalcPipelineAdapter& operator=(const RecalcPipelineAdapter&) = delete;

  int32_t GetCommandCount() const override;
  // The view is valid until the next GetCommandAt.
  IRecalcCommand* GetCommandAt(int32_t index) override;
  void DeleteCommandAt(int32_t index) override;
  // Nothing when the catalogue has no Compute_Model_Based_Data command.
  void AppendModelCommand(const LinkModelSignalDefinition& definition,
                          const std::string& signalName) override;

 private:
  class CommandView;
  std::unique_ptr<CommandView> view_;
};

// Installs an adapter as the workspace's recalc pipeline for its lifetime.
class RecalcPipelineInstallation {
 public:
  RecalcPipelineInstallation();
  ~RecalcPipelineInstallation();
  RecalcPipelineInstallation(const RecalcPipelineInstallation&) = delete;
  RecalcPipelineInstallation& operator=(const RecalcPipelineInstallation&) = delete;

 private:
  RecalcPipelineAdapter adapter_;
  IRecalcPipeline* previous_ = nullptr;
};

}  // namespace kw::document
