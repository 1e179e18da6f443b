// The landmark commands beyond Add_Landmark: VIRTUAL_TARGET, Modify_Landmark, the landmarks made
// from a signal at an event (in the laboratory or relative to three markers), the marker-offset
// landmarks, the affine-scaled landmark of a landmark database and the digitised landmark.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/model_building/model_command_support.h"
#include "pipeline/command_base.h"

class LinkModel_Hybrid;

namespace kw::models {

KW_MODEL_COMMAND(CCommandModelVirtualTarget, "Model Building");
KW_MODEL_COMMAND(CCommandModifyLandmark, "Model Building");
KW_MODEL_COMMAND(CCommandAddLandmarkFromEvent, "Model Building");
KW_MODEL_COMMAND(CCommandAddLandmarkWrtMarkersFromEvent, "Model Building");
KW_MODEL_COMMAND(CCommandAddLandmarksForMarkerOffset, "Model Building");
KW_MODEL_COMMAND(CCommandAddOptotrackLandmark, "Model Building");

// What the affine-scaling dialog edits: its eighteen texts and two flags.
struct AffineLandmarkForm {
  std::string calibrationFile;
  std::string segmentName;
  std::string landmarkName;
  std::array<std::string, 3> landmarkLocation;
  std::array<std::array<std::string, 3>, 4> markers;
  bool scaleML = false;
  bool scaleAxial = false;
  bool operator==(const AffineLandmarkForm&) const = default;
};

class CCommandAddQelvoDatabaseLandmark : public CCommandBase {
 public:
  CCommandAddQelvoDatabaseLandmark();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandAddQelvoDatabaseLandmark>();
  }
  std::string GetCategory() const override { return "Model Building"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  // The affine-scaling dialog when one is installed (SetAffineLandmarkDialog), else the text editor.
  bool EditParameters() override;

  AffineLandmarkForm ReadForm() const;
  // Writes the form back (empty coordinate fields left out) and rebuilds the script text.
  void ApplyForm(const AffineLandmarkForm& form);
};

// The dialog of Add_Landmark_Using_Affine_Scaling: edits the form; false on Cancel. The program
// installs the Qt dialog; without one the command's editor is the text editor.
using AffineLandmarkDialog = std::function<bool(AffineLandmarkForm& form)>;
AffineLandmarkDialog SetAffineLandmarkDialog(AffineLandmarkDialog dialog);

// The affine-scaling fit shared by the landmark database's two commands: the ratios of the
// subject's marker distances (2-3 medio-lateral, 1-2 axial) to the reference's, the scale factors
// they give along x, y, z (both: ML, axial, ML; one: that ratio in all three; none: 1), and the
// rigid fit of the scaled reference onto the subject: scaled ~ rotation * subject + translation
// (rotation column by column). False, with the reason, for coincident markers or no fit.
struct AffineScaling {
  std::array<float, 3> factor{1.0f, 1.0f, 1.0f};
  std::array<float, 9> rotation{};
  std::array<float, 3> translation{};
};
bool FitAffineScaling(const std::vector<std::array<float, 3>>& reference, const std::vector<std::array<float, 3>>& subject,
                      bool scaleML, bool scaleAxial, AffineScaling& fit, std::string& reason);

// The kind landmark-database entries are read as (kw::platform::ScopedReadKind):
// Save_Landmark_To_Qelvo_Database writes one back.
inline constexpr const char* kLandmarkDatabaseKind = "landmark database entry";
// Runs a landmark-database entry (a script holding Add_Landmark_Using_Affine_Scaling commands only);
// an entry naming any other command is refused before anything runs.
bool RunLandmarkDatabaseEntry(const std::string& path, CProcessingLog& log);
// The same over the entry's text (path names it in messages).
bool RunLandmarkDatabaseEntryText(const std::string& path, const std::string& text, CProcessingLog& log);

// The model a '*' pattern names the way the event-landmark commands match: runs of '*' are one,
// every literal piece must occur in the model's name (letter case kept, any order), the last
// matching model of the workspace wins. Empty when none matches; noModels is set when the
// workspace holds no model at all.
std::string MatchModelByPieces(const std::string& pattern, bool& noModels);

void AddLandmarkCommandFactories();

}  // namespace kw::models
