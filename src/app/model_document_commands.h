// The Model menu's document commands in the main window, and the program's dialogs they ask.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/command_router.h"
#include "dialogs/document_dialogs.h"

class CKestrovaDoc;

namespace kw::app {

// Model > Create and the model management commands.
inline constexpr int kCmdAppendModelTemplate = 32994;
inline constexpr int kCmdApplyModelTemplate = 32814;
inline constexpr int kCmdSaveModelTemplate = 32844;
inline constexpr int kCmdSaveTheModel = 32835;
inline constexpr int kCmdCloseModel = 33028;
inline constexpr int kCmdAssignModelToMotionFiles = 32838;
inline constexpr int kCmdComputeModelBasedData = 32954;
inline constexpr int kCmdConvertToHybridModel = 32965;
inline constexpr int kCmdModifySubjectMassAndHeight = 32895;
inline constexpr int kCmdModifyCalibrationFrameRange = 32896;
inline constexpr int kCmdEditLandmarks = 32938;
inline constexpr int kCmdEditMuscles = 32939;
inline constexpr int kCmdEditLines = 33242;
inline constexpr int kCmdViewTargetTree = 32836;
inline constexpr int kCmdSetDefaultModelsFolder = 32866;
inline constexpr int kCmdShowStaticModelSheet = 33045;
inline constexpr int kCmdCreateHybridModel = 32961;
inline constexpr int kCmdCreateHybridKinarmModel = 32982;
inline constexpr int kCmdModelFromRealTimeStream = 33041;
inline constexpr int kCmdCreate6DofModel = 32875;
inline constexpr int kCmdCreate2DModel = 32951;
inline constexpr int kCmdCreateVcmModel = 32878;
inline constexpr int kCmdCreateKinArmModel = 32879;
inline constexpr int kCmdCreateJumpModel = 32931;
inline constexpr int kCmdCreateBalanceModel = 33253;
inline constexpr int kCmdCreateArmModel = 32937;

// Registers the commands on the document's target. afterCommand runs after each one (the
// adapter refreshes the file bar, status bar and menu state); it may be empty.
void RegisterModelDocumentCommands(CommandTarget& target, CKestrovaDoc& document,
                                   std::function<void()> afterCommand);

// The name dialogs (235, 237) and the text prompt (315) of the model commands, on top of the
// dialogs library's document dialogs.
class ModelDocumentDialogs : public QtDocumentDialogs {
 public:
  using QtDocumentDialogs::QtDocumentDialogs;
  std::optional<std::string> EnterModelName(const std::vector<std::string>& modelNames) override;
  std::optional<ModelCalibrationChoice> EnterModelNameAndCalibration(
      const std::vector<std::string>& modelNames) override;
  std::string InputString(const std::string& prompt, const std::string& initial) override;
  // "Assign Models to Motion Data" over the open workspace.
  void ShowModelAssignment() override;
  void ShowModelAssignmentFor(const std::string& preselectedModel) override;
};

}  // namespace kw::app
