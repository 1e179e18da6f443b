// The rules of the legacy pointer post-processing page: one model (named after its standing
// trial) and one pointer trial, the pointer described by the pointer definition file and the
// landmarks to digitise by the landmarks INI file. The page state lives here, not in the model;
// the Qt page (modelbuilder/ui) shows it and calls these operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "digitizing/pointer_files.h"

class CProcessingLog;
class LinkModel_Hybrid;
class ZIdCapDataFile;

namespace kw::digitizing {

// The message a box shows when nothing was done, or nothing.
using PointerProblem = std::optional<std::string>;

// The trial written beside a trial file: its folder and name with the suffix before the file's
// own extension, ".c3d". Nothing for an empty suffix or an output equal to the input.
std::optional<std::string> SuffixedTrialPath(const std::string& path, const std::string& suffix);

class PointerPostProcessing {
 public:
  PointerPostProcessing();

  // The page's refresh: trial and model names checked against the workspace (the current
  // selection, the active file's calibration trial), the pointer set up when asked for, the
  // landmarks re-read when asked for, and a spring pointer's signals.
  void Refresh();
  // Reads the landmarks INI file and the pointer definition, as each showing of the page does.
  void Activate();

  LinkModel_Hybrid* Model() const;
  ZIdCapDataFile* Trial() const;
  // The pointer events of the trial, one line each.
  int32_t EventCount() const;

  // The event line a landmark's event selects (-1 for none), and its frame (-1 for none).
  int32_t EventOfLandmark(size_t landmark) const;
  // The landmark takes the event; the landmark that held it takes the landmark's old event.
  void AssociateEvent(size_t landmark, int32_t eventIndex);

  PointerProblem CreatePointerEvents(CProcessingLog& log);
  PointerProblem AddEvent(int32_t frame, CProcessingLog& log);
  // The landmarks of every definition with an event, from the tip averaged about the event.
  PointerProblem CreateLandmarksFromEvents(bool updatePose, CProcessingLog& log);
  // The standing trial written again with the created landmarks as markers.
  PointerProblem CreateStandingTrial(const std::string& suffix);
  // Every movement trial assigned to the model written again with the landmarks as markers.
  PointerProblem UpdateMovementTrials();
  // The model's files assigned after movement trials were opened.
  PointerProblem AssignMovementTrials(const std::vector<std::string>& names);
  // What the template save needs (the model and at least one created landmark).
  PointerProblem CanSaveTemplate() const;
  // A new model was made from a standing trial: it replaces the page's model.
  void AdoptModel(const std::string& modelName);

  std::string pointerTrial;
  std::string modelName;
  std::vector<CDigitizingPointerLandmark> landmarks;
  std::vector<std::string> created;
  std::string suffix;
  PointerDefinition definition;
  int32_t window = 5;
  bool reloadLandmarks = true;
  bool setUpPointer = false;
  bool computeSignals = true;
  // A rigid-body pointer file validated without geometry (the page says so once).
  bool geometryMissing = false;

 private:
  void ComputeSignals();
  // Writes the created landmarks into the file as markers and saves it at the path.
  bool WriteLandmarksAsMarkers(ZIdCapDataFile& file, const std::string& path) const;
};

}  // namespace kw::digitizing
