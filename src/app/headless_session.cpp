#include "app/headless_session.h"

#include <string>

#include "app/engine_hooks.h"
#include "app/program_commands.h"
#include "app/startup_rules.h"
#include "commands/model_management/model_management_commands.h"
#include "core/exec_image_version.h"
#include "core/message_boxes.h"
#include "core/text_catalogue.h"
#include "datatree/graph_panes.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/image_decoder.h"
#include "platform/user_interface.h"
#include "plugins/plugin_host.h"
#include "realtime/realtime_engine.h"
#include "reports/graphs/data_tree_panes.h"
#include "reports/items/report_item_classes.h"
#include "reports/page_view.h"
#include "reports/report_export.h"
#include "reports/report_printing.h"
#include "view3d/scene/view_options.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::app {

namespace {

DrawingLoader& Loader() {
  static DrawingLoader loader = nullptr;
  return loader;
}

// Loads the drawing when a command needs it and the session's stand-ins are still installed; true
// when it is there. A drawing that cannot be loaded is said once and not tried again.
bool DrawingLoaded() {
  static bool unavailable = false;
  if (unavailable) return false;
  std::string reason = "this program has no drawing support";
  if (Loader() != nullptr && Loader()(reason)) return true;
  unavailable = true;
  ShowMessageBox("\tError! Report images, PDF files and pictures cannot be drawn in this run: " + reason + ".",
                 nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONERROR);
  return false;
}

// The report's image and PDF writers until the drawing is loaded: each call loads it and hands
// on to the writers it installed.
class LazyImageExporter : public kw::reports::IReportImageExporter {
 public:
  kw::core::SafeWriteResult ExportPageImage(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    kw::reports::IReportImageExporter* loaded = Loaded();
    return loaded != nullptr ? loaded->ExportPageImage(view, path) : NotDrawn();
  }
  kw::core::SafeWriteResult ExportPagePdf(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    kw::reports::IReportImageExporter* loaded = Loaded();
    return loaded != nullptr ? loaded->ExportPagePdf(view, path) : NotDrawn();
  }
  kw::core::SafeWriteResult ExportSelectionImage(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    kw::reports::IReportImageExporter* loaded = Loaded();
    return loaded != nullptr ? loaded->ExportSelectionImage(view, path) : NotDrawn();
  }
  kw::core::SafeWriteResult ExportSelectionPdf(kw::reports::CInteractiveGraphView& view, const std::string& path) override {
    kw::reports::IReportImageExporter* loaded = Loaded();
    return loaded != nullptr ? loaded->ExportSelectionPdf(view, path) : NotDrawn();
  }

 private:
  // No drawing in this run (the reason has been shown).
  static kw::core::SafeWriteResult NotDrawn() {
    kw::core::SafeWriteResult result;
    result.stage = kw::core::SafeWriteStage::write;
    result.reason = "this run cannot draw it";
    return result;
  }
  kw::reports::IReportImageExporter* Loaded() {
    if (!DrawingLoaded()) return nullptr;
    kw::reports::IReportImageExporter* installed = kw::reports::ReportImageExporter();
    return installed != this ? installed : nullptr;
  }
};

LazyImageExporter& ImageExporter() {
  static LazyImageExporter exporter;
  return exporter;
}

// The report's print layer until the drawing is loaded: nothing may ask where to print in a run
// without a window; the rest loads the drawing and hands on to the layer it installed (every
// job a PDF file).
class LazyReportPrinter : public kw::reports::IReportPrinter {
 public:
  bool MayAsk() const override { return false; }
  bool HasPrinter() const override {
    kw::reports::IReportPrinter* loaded = Loaded();
    return loaded != nullptr && loaded->HasPrinter();
  }
  bool PrintPages(kw::reports::CInteractiveGraphView& view, const kw::reports::ReportPrintChoice& choice,
                  std::string& error) override {
    kw::reports::IReportPrinter* loaded = Loaded();
    if (loaded == nullptr) {
      error = "the report cannot be drawn in this run";
      return false;
    }
    return loaded->PrintPages(view, choice, error);
  }

 private:
  kw::reports::IReportPrinter* Loaded() const {
    if (!DrawingLoaded()) return nullptr;
    kw::reports::IReportPrinter* installed = kw::reports::ReportPrinter();
    return installed != this ? installed : nullptr;
  }
};

LazyReportPrinter& ReportPrinting() {
  static LazyReportPrinter printer;
  return printer;
}

}  // namespace

void SetDrawingLoader(DrawingLoader loader) { Loader() = loader; }

HeadlessSession::HeadlessSession(IDocumentDialogs& dialogs, const std::string& programFolder)
    : programFolder_(programFolder), document_(std::make_unique<CKestrovaDoc>()) {
  while (programFolder_.size() > 1 && programFolder_.back() == '/') programFolder_.pop_back();
  document_->SetDialogs(&dialogs);
  InstallCommandServices();
  // The framework's new-document command: an empty, unmodified workspace.
  if (CKestrovaDoc::laboratoryDisplayName.empty()) CKestrovaDoc::laboratoryDisplayName = "Brevant";
  document_->OnNewDocument();
}

// The workspace of a session left to the process's end (not static: a store the compiler keeps).
CKestrovaDoc* g_workspaceLeftToExit = nullptr;

HeadlessSession::~HeadlessSession() {
  RemoveCommandServices();
  if (workspaceToExit_) {
    g_workspaceLeftToExit = document_.release();  // reachable until the process ends
    return;
  }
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
  // Until the drawing is loaded, the decoder and the writers load it the first time they are used.
  kw::platform::SetImageDecoder(
      [](const std::string& bytes, uint64_t maxPixels) -> std::optional<kw::platform::DecodedImage> {
        // The decoder the drawing installed in place of this one; none when it installed none.
        static bool inside = false;
        if (inside || !DrawingLoaded()) return std::nullopt;
        inside = true;
        std::optional<kw::platform::DecodedImage> image = kw::platform::DecodeImage(bytes, maxPixels);
        inside = false;
        return image;
      });
  kw::reports::SetReportImageExporter(&ImageExporter());
  kw::reports::SetReportPrinter(&ReportPrinting());
  viewOptions_ = std::make_unique<CViewOptions>();
  g_pViewOptions = viewOptions_.get();
  // The plug-ins' and meta-commands' commands, then every command class into the catalogue.
  plugins_ = std::make_unique<kw::plugins::CPluginHost>();
  realTime_ = std::make_unique<kw::realtime::CRealTimeEngine>();
  realTime_->SetPluginHost(plugins_.get());
  AddProgramCommandFactories();
  InstallModelAssignmentPrompt();
  if (g_pCommandCatalogue != nullptr && g_pCommandCatalogue->Prototypes.empty())
    RegisterAllCommands(*g_pCommandCatalogue);
  // What the scan skipped and what the catalogue refused (a plug-in's command that has a built-in
  // command's name), once both are done, as the window's results window shows them (a batch run's
  // log); the run goes on without them.
  for (const std::string& line : plugins_->Report())
    ShowMessageBox("\tWarning! " + line, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

void HeadlessSession::RemoveCommandServices() {
  kw::models::SetModelAssignmentPrompt(nullptr);
  realTime_.reset();
  plugins_.reset();
  if (g_pViewOptions == viewOptions_.get()) g_pViewOptions = nullptr;
  viewOptions_.reset();
  kw::reports::SetReportImageExporter(nullptr);
  kw::reports::SetReportPrinter(nullptr);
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
