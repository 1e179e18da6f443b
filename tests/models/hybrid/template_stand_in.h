// A stand-in of a model template command: it declares its text parameters and, when it runs,
// does its action on the model the template is being loaded into, as the model commands do.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/processing_log.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "pipeline/command_base.h"

namespace hybridtest {

class TemplateStandIn : public CCommandBase {
 public:
  using Action = std::function<bool(const CCommandProperties&, LinkModel_Hybrid&, CProcessingLog&)>;
  TemplateStandIn(std::string name, std::vector<std::string> parameters, Action action)
      : parameters_(std::move(parameters)), action_(std::move(action)) {
    SetNames({name});
    for (const std::string& parameter : parameters_) AddParameter(parameter, PARAM_TEXT, "", false);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<TemplateStandIn>(ScriptName(), parameters_, action_);
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool) override {
    LinkModel_Hybrid* model = kw::models::TemplateLoadTarget();
    return model != nullptr && action_(*this, *model, log);
  }

 private:
  std::vector<std::string> parameters_;
  Action action_;
};

}  // namespace hybridtest
