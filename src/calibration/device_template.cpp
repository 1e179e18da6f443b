#include "calibration/device_template.h"

#include "modelbuilder/builder_windows.h"
#include "models/core/model_results.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "pipeline/pipeline.h"
#include "workspace/file_list.h"

namespace kw::calibration {

bool HasTemplateMessages(const CProcessingLog& log) {
  for (const CProcessingLogEntry& entry : log.entries) {
    if (entry.severity < LOG_SEPARATOR || entry.severity > LOG_META_COMMAND_NAME) return true;
  }
  return false;
}

bool LoadDeviceModelFile(LinkModel_Hybrid& model, const std::string& path) {
  model.metricValuesMissing = false;
  // The log is made before the file is read, so a file that cannot be loaded says why.
  CProcessingLog log = kw::models::NewModelLog();
  CPipeline pipeline;
  // A file that is refused leaves the pipeline empty; the steps after it run all the same.
  kw::models::LoadTemplateScript(pipeline, path, log);
  kw::models::RunTemplateCommands(model, pipeline, log);
  if (HasTemplateMessages(log)) kw::models::ModelResults().ShowModal(kw::models::kLoadTemplateResultsTitle, log);
  if (!model.metricValuesMissing) model.BuildModel(log);
  kw::modelbuilder::IBuilderWindows& bar = kw::modelbuilder::BuilderWindows();
  if (!bar.Exists()) return false;
  const IWorkspaceLinkModel* active = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  if (active == &model) bar.ShowPageAndRefresh(kw::modelbuilder::BuilderSheet::Segments);
  if (model.metricValuesMissing) {
    model.metricValuesMissing = false;
    bar.ShowPageAndRefresh(kw::modelbuilder::BuilderSheet::SubjectData);
  }
  return true;
}

}  // namespace kw::calibration
