/*
 * Binds the Model menu's command ids to handlers of the document and runs the dialogs those
 * handlers ask for. Nearly every command goes through one local helper, which calls the document
 * and then the shared follow-up callback. Update handlers look up the current link model each time
 * they run, so enabling follows a change of model without registering again. The dialog methods
 * build their dialog on the stack, run it modally and return copies of what was entered.
 */
#include "app/model_document_commands.h"

#include <functional>

#include "app/command_router.h"
#include "controls/input_dialogs.h"
#include "app/model_assignment_dialog.h"
#include "app/workspace_model_assignment.h"
#include "modelbuilder/builder_windows.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/workspace_model.h"

namespace kw::app {

void RegisterModelDocumentCommands(CommandTarget& target, CKestrovaDoc& document,
                                   std::function<void()> afterCommand) {
  // The stored command keeps a reference to the document, so the document must live as long as the
  // target can run it. The member pointer and afterCommand are copied into each command and may go
  // out of scope once registration ends.
  auto on = [&](int id, void (CKestrovaDoc::*handler)(), UpdateHandler update = nullptr) {
    target.On(
        id,
        [&document, handler, afterCommand](int) {
          (document.*handler)();
          // The callback runs after the handler has returned, so a refresh sees the command's
          // result. The test is needed because calling an empty std::function throws.
          if (afterCommand) afterCommand();
        },
        std::move(update));
  };
  // Captures nothing, so one copy can be handed to several commands. The null test must stay ahead
  // of Kind().
  auto hybridModel = [](int, CommandUpdate& u) {
    IWorkspaceLinkModel* model = CurrentLinkModel();
    u.enabled = model != nullptr && IsHybridKind(model->Kind());
  };
  auto anyModel = [](int, CommandUpdate& u) { u.enabled = CurrentLinkModel() != nullptr; };

  on(kCmdAppendModelTemplate, &CKestrovaDoc::OnAppendModelTemplate, hybridModel);
  // A template is applied to and saved from the active model: greyed without one.
  on(kCmdApplyModelTemplate, &CKestrovaDoc::OnApplyModelTemplate, anyModel);
  on(kCmdSaveModelTemplate, &CKestrovaDoc::OnSaveModelTemplate, anyModel);
  // Shares its handler with kCmdSaveModelTemplate: the two ids do exactly the same thing.
  on(kCmdSaveTheModel, &CKestrovaDoc::OnSaveModelTemplate, anyModel);
  on(kCmdCloseModel, &CKestrovaDoc::OnCloseModel, anyModel);
  // Commands registered without a third argument pass an empty update handler, so no enabling rule
  // is set for them here.
  on(kCmdAssignModelToMotionFiles, &CKestrovaDoc::OnAssignModelToMotionFiles);
  on(kCmdComputeModelBasedData, &CKestrovaDoc::OnComputeModelBasedData);
  // Only a six-degree-of-freedom model converts, on the Models tab.
  on(kCmdConvertToHybridModel, &CKestrovaDoc::OnConvertToHybridModel, [](int, CommandUpdate& u) {
    // All three conditions must hold: a KSX model that is current in another mode still leaves the
    // command greyed.
    IWorkspaceLinkModel* model = CurrentLinkModel();
    u.enabled = g_ApplicationMode == kModeModelBuilder && model != nullptr && model->Kind() == LinkModelKind::KSX;
  });
  on(kCmdModifySubjectMassAndHeight, &CKestrovaDoc::OnModifySubjectMassAndHeight);
  on(kCmdModifyCalibrationFrameRange, &CKestrovaDoc::OnModifyCalibrationFrameRange);
  // Edit Landmarks shows the model builder's Landmarks tab (the bar's own page, not a modal copy).
  target.On(
      kCmdEditLandmarks,
      [afterCommand](int) {
        // This action is not a document method, so it can't use the helper above and has to run
        // the follow-up callback itself.
        kw::modelbuilder::BuilderWindows().ShowSheet(kw::modelbuilder::BuilderSheet::Landmarks);
        if (afterCommand) afterCommand();
      },
      [](int, CommandUpdate& u) {
        IWorkspaceLinkModel* model = CurrentLinkModel();
        // Hybrid kinds, K2D and KSX enable the command; another kind, or no current model, greys
        // it.
        u.enabled = model != nullptr && (IsHybridKind(model->Kind()) || model->Kind() == LinkModelKind::K2D ||
                                         model->Kind() == LinkModelKind::KSX);
      });
  on(kCmdEditMuscles, &CKestrovaDoc::OnEditMuscles);
  on(kCmdEditLines, &CKestrovaDoc::OnEditLines);
  on(kCmdViewTargetTree, &CKestrovaDoc::OnToggleTargetTree);
  on(kCmdSetDefaultModelsFolder, &CKestrovaDoc::OnSetDefaultModelsFolder);
  on(kCmdShowStaticModelSheet, &CKestrovaDoc::OnShowStaticModelSheet);
  on(kCmdCreateHybridModel, &CKestrovaDoc::OnCreateHybridModel);
  on(kCmdCreateHybridKinarmModel, &CKestrovaDoc::OnCreateHybridKinarmModel);
  on(kCmdModelFromRealTimeStream, &CKestrovaDoc::OnModelFromRealTimeStream);
  on(kCmdCreate6DofModel, &CKestrovaDoc::OnCreate6DofModel);
  on(kCmdCreate2DModel, &CKestrovaDoc::OnCreate2DModel);
  on(kCmdCreateVcmModel, &CKestrovaDoc::OnCreateVcmModel);
  on(kCmdCreateKinArmModel, &CKestrovaDoc::OnCreateKinArmModel);
  on(kCmdCreateJumpModel, &CKestrovaDoc::OnCreateJumpModel);
  on(kCmdCreateBalanceModel, &CKestrovaDoc::OnCreateBalanceModel);
  on(kCmdCreateArmModel, &CKestrovaDoc::OnCreateArmModel);
}

std::optional<std::string> ModelDocumentDialogs::EnterModelName(const std::vector<std::string>& modelNames) {
  CEnterModelName dialog(modelNames, Parent());
  // Any close other than accepting gives nullopt, which lets the caller tell a cancelled dialog
  // from an entered name.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.modelName;
}

std::optional<ModelCalibrationChoice> ModelDocumentDialogs::EnterModelNameAndCalibration(
    const std::vector<std::string>& modelNames) {
  CEnterModelNameAndCalibration dialog(modelNames, Parent());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ModelCalibrationChoice{dialog.modelName, dialog.calibrationFile};
}

std::string ModelDocumentDialogs::InputString(const std::string& prompt, const std::string& initial) {
  CInputStringDlg dialog(Parent());
  dialog.prompt = prompt;
  dialog.value = initial;
  // The result of exec is not consulted: the text held by the dialog is returned however it was
  // closed, so the caller gets no separate sign of a cancel.
  dialog.exec();
  return dialog.value;
}

void ModelDocumentDialogs::ShowModelAssignment() { ShowModelAssignmentFor(""); }

void ModelDocumentDialogs::ShowModelAssignmentFor(const std::string& preselectedModel) {
  if (g_pDocument == nullptr) return;
  // Declared before the dialog that is given it, so it is destroyed after the dialog.
  WorkspaceModelAssignment workspace(*g_pDocument);
  CAssignModelsToMotionFilesDlg dialog(workspace, Parent());
  dialog.SetPreselectedModel(preselectedModel);
  dialog.exec();
}

}  // namespace kw::app
