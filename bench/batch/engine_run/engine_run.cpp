// The batch benchmark's anchor: the same open-and-run as "kestrova trial -s script --batch" in a
// process of the engine alone, as the road test's workspace builds it (a document over the
// settings, the link models, the C3D reader, every engine command in the catalogue), with no Qt at
// all. Prints the run's log; exits 0 after a run, 2 when the trial or the script was not read.
#include <cstdio>
#include <string>
#include <vector>

#include "commands/data_management/data_management_commands.h"
#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_management/event_management_commands.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/file_open_import/file_open.h"
#include "commands/file_save_export/file_save_export_commands.h"
#include "commands/force/force_commands.h"
#include "commands/metric/dft_metric_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "commands/other/other_commands.h"
#include "commands/reports/open_report_template.h"
#include "commands/reports/print_report_command.h"
#include "commands/reports/report_export_commands.h"
#include "commands/signal_filter/signal_filter_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "commands/signal_process/signal_process_commands.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "models/hybrid/link_models.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "plugins/plugin_commands.h"
#include "realtime/realtime_commands.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: engine_run trial.c3d script.kss\n");
    return 2;
  }
  kw::core::SetSettingsPersisted(false);
  CreateTextCatalogue();
  kw::models::InstallLinkModels();
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.readC3DFile = [](const std::string& path) -> ZIdCapDataFile* {
    auto* file = new C3DFile(path, g_pDataTable);
    if (file->m_OpenStatus == 0) return file;
    delete file;
    return nullptr;
  };
  readers.openFileByExtension = [](const std::string& path) {
    if (ZIdCapDataFile* file = kw::workspace::Readers().readC3DFile(path)) g_pWorkspaceFileList->AddFileToWorkspace(file);
  };
  int status = 2;
  {
    CKestrovaDoc document;
    document.OnNewDocument();
    kw::commands::AddSignalMathCommandFactories();
    kw::commands::AddSignalFilterCommandFactories();
    kw::commands::AddSignalProcessCommandFactories();
    kw::commands::AddDftMetricCommandFactories();
    kw::commands::AddMetricCommandFactories();
    kw::commands::AddDataManagementCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::events::AddEventManagementCommandFactories();
    kw::force::AddForceCommandFactories();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    kw::commands::AddOtherCommandFactories();
    kw::exporters::AddFileSaveExportCommandFactories();
    kw::exporters::AddReportExportCommandFactories();
    kw::files::AddFileManagementCommandFactories();
    kw::files::AddFileOpenImportCommandFactories();
    kw::commands::reports::RegisterReportCommandFactories();
    kw::reports::AddOpenReportTemplateFactory();
    kw::plugins::AddPluginCommandFactories();
    kw::realtime::AddRealTimeCommandFactories();
    RegisterAllCommands(*g_pCommandCatalogue);
    if (document.OpenCommandLineFiles({argv[1]}) == 1 && g_pMainPipeline != nullptr) {
      g_pMainPipeline->LoadScriptFile(argv[2]);
      CProcessingLog log;
      g_pMainPipeline->Run(nullptr, log, false, false);
      for (const CProcessingLogEntry& entry : log.entries) std::puts(entry.text.c_str());
      status = g_pMainPipeline->Commands.empty() ? 2 : 0;
    }
  }
  kw::workspace::Readers() = WorkspaceReaders();
  return status;
}
