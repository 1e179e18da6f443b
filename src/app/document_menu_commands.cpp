/*
 * Registers numbered menu commands on a command target and carries them out through catalogue
 * commands, document methods or the orientation dialog. The catalogue and OpenSim handlers fill a
 * local log, show it in the main frame and then call the refresh callback. The orientation dialog
 * takes another path: it reads the laboratory axes through an adapter, which turns an accepted
 * orientation into a catalogue command run on the same log. The handlers keep a reference to the
 * document, so it must outlive the target they are registered on.
 */
#include "app/document_menu_commands.h"

#include <QApplication>

#include "app/command_router.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/menu_command_runs.h"
#include "core/processing_log.h"
#include "core/scoped_value.h"
#include "dialogs/orientation_dialog.h"
#include "force/laboratory_axes.h"
#include "pipeline/command_catalogue.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"

namespace kw::app {

std::string AxisWord(const kw::force::AxisVector& axis) {
  // The words must stay in the button order of ButtonAxis, since the loop index selects both. An
  // axis equal to ButtonAxis(3), for example, returns kWords[3], "-Y".
  static const char* const kWords[] = {"X", "-X", "Y", "-Y", "Z", "-Z"};
  for (int button = 0; button < 6; ++button)
    if (kw::force::ButtonAxis(button) == axis) return kWords[button];
  return {};
}

kw::force::AxisVector LaboratoryAxesFromMenu::AnteriorPosterior() const {
  return kw::force::LaboratoryAxes().anteriorPosterior;
}

kw::force::AxisVector LaboratoryAxesFromMenu::Vertical() const { return kw::force::LaboratoryAxes().vertical; }

void LaboratoryAxesFromMenu::ApplyOrientation(const kw::force::LaboratoryOrientation& orientation) {
  const CCommandBase* prototype =
      g_pCommandCatalogue ? g_pCommandCatalogue->FindPrototype("Set_Laboratory_Coordinate_System") : nullptr;
  // A missing catalogue and a missing prototype both end here, with an error in the log and no
  // command run.
  if (prototype == nullptr) {
    log_.AddString("\tError! The command Set_Laboratory_Coordinate_System is not in the command catalogue.", LOG_ERROR);
    return;
  }
  std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
  command->SetValue("AP_DIRECTION", AxisWord(orientation.anteriorPosterior));
  command->SetValue("AXIAL_DIRECTION", AxisWord(orientation.axial));
  command->SetValue("MAKE_DEFAULT", "FALSE");
  // The script text is refreshed only after all three values are set, and before the run.
  command->RefreshScriptText();
  command->Run(log_, true, nullptr);
}

void RegisterDocumentMenuCommands(CommandTarget& t, CKestrovaDoc& doc, std::function<CMainFrame*()> frame,
                                  std::function<void()> afterCommand) {
  auto showLog = [frame](const CProcessingLog& log, bool onlyErrors = false) {
    // The frame is asked for at each run, not at registration; while it is null the log is not
    // shown.
    if (CMainFrame* main = frame()) ShowMenuRunLog(*main, log, onlyErrors);
  };
  // File > Rename: File_Rename's editor, then the run; Cancel runs nothing.
  t.On(33007, [showLog, afterCommand](int) {
    CProcessingLog log;
    RunCatalogueCommandFromMenu("File_Rename", log);
    showLog(log);
    afterCommand();
  });
  // File > Export > Export C3D File for Vicon Polygon: Export_Polygon_C3DFile's editor, then the run.
  t.On(32983, [showLog, afterCommand](int) {
    CProcessingLog log;
    RunCatalogueCommandFromMenu("Export_Polygon_C3DFile", log);
    showLog(log);
    afterCommand();
  });
  // File > Export > Export OpenSim Motion File, with and without clean-up: the results window
  // shows what the export wrote, replaced or refused.
  const auto openSimExport = [&doc, showLog, afterCommand](bool cleanUp) {
    return [&doc, showLog, afterCommand, cleanUp](int) {
      CProcessingLog log;
      log.minimumSeverity = 1;
      if (cleanUp)
        doc.OnExportOpenSimMotion(&log);
      else
        doc.OnExportOpenSimMotionNoCleanUp(&log);
      showLog(log);
      afterCommand();
    };
  };
  t.On(33087, openSimExport(true));
  t.On(33232, openSimExport(false));
  // File > Export > Export KWO with Embedded Segment Graphics: Save As with the meshes inside.
  t.On(32986, [&doc, afterCommand](int) {
    {
      const kw::core::ScopedValue embedded(g_bEmbedSegmentGraphics, true);
      doc.OnFileSaveAs();
    }
    // The inner block has ended, so the scoped embedding flag covers the save but not this
    // refresh.
    afterCommand();
  }, [](int, CommandUpdate& u) { u.enabled = !g_bReadOnlyWorkspace; });
  // Settings > Modify Lab Coordinate System: the orientation dialog, then the views redrawn.
  t.On(32826, [showLog](int) {
    CProcessingLog log;
    log.minimumSeverity = 1;
    // The adapter keeps a reference to the log, so the log is declared first and outlives it.
    LaboratoryAxesFromMenu axes(log);
    COrientationDLG dialog(axes, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return;
    showLog(log, true);
    kw::document::Frame().UpdateAllViews();
  });
  // File > View Workspace History.
  t.On(33054, [&doc](int) { doc.OnViewWorkspaceHistory(); });
  // KWO Library.
  auto library = [&t, &doc, afterCommand](int id, void (CKestrovaDoc::*handler)()) {
    // The member pointer and callback are copied into the stored handler; the target reference is
    // used only while registering.
    t.On(id, [&doc, handler, afterCommand](int) {
      (doc.*handler)();
      afterCommand();
    });
  };
  library(32996, &CKestrovaDoc::OnCatalogKwoFiles);
  library(33239, &CKestrovaDoc::OnCreateKwzLibrary);
  library(32999, &CKestrovaDoc::OnBrowseKwoLibrary);
  library(32998, &CKestrovaDoc::OnSetKwoLibraryPath);
  library(33002, &CKestrovaDoc::OnUnloadKwoLibrary);
}

}  // namespace kw::app
