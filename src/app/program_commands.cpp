/*
 * Fills the command catalogue from four registration calls and gives Assign_Model_File a dialog to
 * fall back on.
 */
#include "app/program_commands.h"

#include "app/engine_commands.h"
#include "app/graphical_state_commands.h"
#include "app/mode_commands.h"
#include "app/view_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::app {

void AddProgramCommandFactories() {
  RegisterModeCommandFactories();
  RegisterViewCommandFactories();
  AddEngineCommandFactories();
  RegisterGraphicalStateCommandFactories();
}

void InstallModelAssignmentPrompt() {
  // Assign_Model_File falls back to the assignment dialog of the Model menu.
  kw::models::SetModelAssignmentPrompt([](const std::string& preselected) {
    // The document is looked up when the prompt runs, so installing it needs none; false says that
    // no dialog was asked for.
    if (g_pDocument == nullptr) return false;
    g_pDocument->Dialogs().ShowModelAssignmentFor(preselected);
    return true;
  });
}

}  // namespace kw::app
