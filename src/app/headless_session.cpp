#include "app/headless_session.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "app/engine_hooks.h"
#include "app/kestrova_application.h"
#include "app/startup_rules.h"
#include "commands/model_management/model_management_commands.h"
#include "core/exec_image_version.h"
#include "core/text_catalogue.h"
#include "datatree/graph_panes.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/image_decoder.h"
#include "platform_qt/image_files.h"
#include "plugins/plugin_host.h"
#include "realtime/realtime_engine.h"
#include "reports/graphs/data_tree_panes.h"
#include "reports/items/report_item_classes.h"
#include "reports/page_view.h"
#include "reports/report_export.h"
#include "reports/ui/page_export.h"
#include "view3d/scene/view_options.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::app {

namespace {

// The report's image and PDF writers, over Qt's painter once a GUI application exists.
class HeadlessImageExporter : public kw::reports::IReportImageExporter {
 public:
  bool ExportPageImage(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    EnsureGuiApplication();
    return qt_.ExportPageImage(view, path);
  }
  bool ExportPagePdf(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    EnsureGuiApplication();
    return qt_.ExportPagePdf(view, path);
  }
  bool ExportSelectionImage(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    EnsureGuiApplication();
    return qt_.ExportSelectionImage(view, path);
  }
  bool ExportSelectionPdf(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    EnsureGuiApplication();
    return qt_.ExportSelectionPdf(view, path);
  }

 private:
  kw::reports::ui::QtReportImageExporter qt_;
};

HeadlessImageExporter& ImageExporter() {
  static HeadlessImageExporter exporter;
  return exporter;
}

}  // namespace

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Lives as long as the process: the application keeps these for its whole life.
  static int argc = 1;
  static char name[] = "kestrova";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

HeadlessSession::HeadlessSession(IDocumentDialogs& dialogs, const std::string& programFolder)
    : programFolder_(programFolder), document_(std::make_unique<CKestrovaDoc>()) {
  while (programFolder_.size() > 1 && programFolder_.back() == '/') programFolder_.pop_back();
  document_->SetDialogs(&dialogs);
  InstallCommandServices();
  // The framework's new-document command: an empty, unmodified workspace.
  if (CKestrovaDoc::laboratoryDisplayName.empty()) CKestrovaDoc::laboratoryDisplayName = "Brevant";
  document_->OnNewDocument();
}

HeadlessSession::~HeadlessSession() {
  RemoveCommandServices();
  document_.reset();
}

void HeadlessSession::InstallCommandServices() {
  CreateExecImageVersion();
  CreateTextCatalogue();
  // The messages of the chosen language module, as the window's start-up reads them.
  const std::string locales = programFolder_ + "/" + kLocalesFolder;
  languages_.BuildLanguageList(locales);
  languages_.LoadLanguageModule(locales);
  EnsureModelPathSetting(programFolder_);
  kw::reports::items::LinkAllReportItemClasses();
  kw::reports::InstallDataTreeGraphPanes();
  InstallEngineHooks();
  // The report page model the report commands place their items on, with the picture decoder
  // and the image and PDF writers of the report view.
  reportPages_ = std::make_unique<kw::reports::CInteractiveGraphView>();
  reportPages_->InitializeAsGraphView();
  kw::platform::SetImageDecoder([](const std::string& bytes, uint64_t maxPixels) {
    EnsureGuiApplication();
    return kw::platform::DecodeImageWithQt(bytes, maxPixels);
  });
  kw::reports::SetReportImageExporter(&ImageExporter());
  viewOptions_ = std::make_unique<CViewOptions>();
  g_pViewOptions = viewOptions_.get();
  // The plug-ins' and meta-commands' commands, then every command class into the catalogue.
  plugins_ = std::make_unique<kw::plugins::CPluginHost>();
  for (const std::string& line : plugins_->Report()) std::fprintf(stderr, "Kestrova: %s\n", line.c_str());
  realTime_ = std::make_unique<kw::realtime::CRealTimeEngine>();
  realTime_->SetPluginHost(plugins_.get());
  AddProgramCommandFactories();
  InstallModelAssignmentPrompt();
  if (g_pCommandCatalogue != nullptr && g_pCommandCatalogue->Prototypes.empty())
    RegisterAllCommands(*g_pCommandCatalogue);
}

void HeadlessSession::RemoveCommandServices() {
  kw::models::SetModelAssignmentPrompt(nullptr);
  realTime_.reset();
  plugins_.reset();
  if (g_pViewOptions == viewOptions_.get()) g_pViewOptions = nullptr;
  viewOptions_.reset();
  if (kw::reports::ReportImageExporter() == &ImageExporter()) kw::reports::SetReportImageExporter(nullptr);
  kw::platform::SetImageDecoder(nullptr);
  reportPages_.reset();
  RemoveEngineHooks();
  kw::datatree::SetGraphPanes(nullptr);
  languages_.ExitInstance();
}

int HeadlessSession::OpenFiles(const std::vector<std::string>& paths) {
  return paths.empty() ? 0 : document_->OpenCommandLineFiles(paths);
}

int HeadlessSession::LoadScript(const std::string& path) {
  if (g_pMainPipeline == nullptr) return 0;
  g_pMainPipeline->DeleteCommands();
  g_pMainPipeline->LoadScriptFile(path);
  return static_cast<int>(g_pMainPipeline->Commands.size());
}

void HeadlessSession::RunLoadedScript(const CCommandProperties* extra, CProcessingLog& log) {
  if (g_pMainPipeline == nullptr) return;
  g_pMainPipeline->Run(extra, log, g_pMainPipeline->HaltOnError, false);
}

}  // namespace kw::app
