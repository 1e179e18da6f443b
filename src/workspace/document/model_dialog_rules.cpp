/*
 * Backs two dialogs: it formats the texts their edits open with, then checks and applies what was
 * typed. Each Apply function reports through its returned string, where an empty one means success
 * and any other is the message to show. Typed texts become numbers before they reach the model.
 * The calibration path also reads the workspace's shared file list and, given a calibration file,
 * goes on to rebuild the model and recompute its files.
 */
#include "workspace/document/model_dialog_rules.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/number_text.h"
#include "core/processing_log.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace kw::document {

// Always three decimals, so 72.5 becomes "72.500".
std::string SubjectValueText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%0.3f", value);
  return buffer;
}

std::string ApplySubjectMassTexts(IWorkspaceLinkModel& model, const std::string& massText,
                                  const std::string& heightText) {
  // Both are kept in single precision; a number past its range is refused as any other bad one.
  const auto positive = [](const std::string& text, double& value) {
    // Both tests are needed: "0" and "-5" can be read as numbers but still fail the check above 0.
    return kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, value) == kw::core::NumberReading::kFits &&
           value > 0.0;
  };
  if (massText.empty()) return "Program requires total body bass to continue";
  double mass = 0.0, height = 0.0;
  if (!positive(massText, mass)) return "The total body mass \"" + massText + "\" is not a number of kilograms above 0.";
  if (heightText.empty()) return "Program requires the height (meters) to continue";
  if (!positive(heightText, height)) return "The height \"" + heightText + "\" is not a number of metres above 0.";
  // Stored only after both texts passed, so a good mass with a bad height changes neither value.
  model.SetSubjectMass(mass);
  model.SetSubjectHeight(height);
  return {};
}

// A bar that does not exist, an empty selection and a name the list cannot find all fall through
// to the current model, which may itself be null.
IWorkspaceLinkModel* ModelBarOrCurrentModel() {
  if (g_pWorkspaceModelList == nullptr) return nullptr;
  IModeFrame& frame = Frame();
  if (frame.Exists(FrameWindow::ModelBar)) {
    const std::string named = frame.SelectedModelName();
    if (IWorkspaceLinkModel* model = named.empty() ? nullptr : g_pWorkspaceModelList->FindWorkspaceModel(named))
      return model;
  }
  return g_pWorkspaceModelList->currentModel;
}

// Pads to five characters on the left: 12 gives three spaces and "12", while a longer number is
// kept whole.
std::string FrameNumberText(int frame) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%5d", frame);
  return buffer;
}

std::string ApplyCalibrationInterval(IWorkspaceLinkModel& model, const std::string& startText,
                                     const std::string& endText) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  ZIdCapDataFile* calibration =
      files != nullptr && files->GetActiveFile() != nullptr ? files->activeCalibrationFile : nullptr;
  // A frame is a whole number of 1 or more: a decimal comma, a word or a hexadecimal number sets neither frame.
  const auto frame = [](const std::string& text, int& value) {
    const std::optional<int32_t> number = kw::core::TypedWholeNumber(text, 1);
    if (number) value = *number;
    return number.has_value();
  };
  if (startText.empty()) return "Program requires a start frame to continue";
  int start = 0, end = 0;
  if (!frame(startText, start)) return "The start frame \"" + startText + "\" is not a frame number of 1 or more.";
  // A bad end frame is refused before the start is stored, but an empty one is not. With start
  // "10", end "abc" stores nothing, whereas an empty end stores 10 and then asks for the end
  // frame.
  if (!endText.empty() && !frame(endText, end))
    return "The end frame \"" + endText + "\" is not a frame number of 1 or more.";
  model.SetCalibrationStartFrame(start);
  if (endText.empty()) return "Program requires a end frame to continue";
  model.SetCalibrationEndFrame(end);
  // Without a calibration file the two frames are still stored and the call succeeds, with no
  // rebuild.
  if (calibration != nullptr) {
    IWorkspaceViews& views = kw::workspace::Views();
    views.ShowWaitCursor(true);
    // The order matters: the calibration uses the frames just stored, the build follows it, and
    // the files are recomputed last, from the rebuilt model.
    model.CalibrateFromStaticTrial(*calibration);
    CProcessingLog log;
    model.BuildModel(log);
    model.RecomputeAssignedFiles(log);
    views.ShowWaitCursor(false);
  }
  return {};
}

}  // namespace kw::document
