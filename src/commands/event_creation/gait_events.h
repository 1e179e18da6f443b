// Automatic_Gait_Events: the foot contacts of walking trials from the force-platform assignments of
// the foot segments RFT and LFT (events RON, ROFF, LON, LOFF), and with USE_TPR heel strikes and
// toe offs (RHS, RTO, LHS, LTO) by target pattern recognition on the feet's end points, snapped
// onto nearby contact events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commands/event_creation/event_labels.h"
#include "data/row.h"
#include "pipeline/command_base.h"

class CSegmentForceAssignment;
class IRealTimeSignals;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

class CCommandGaitLabeling : public CCommandBase {
 public:
  CCommandGaitLabeling();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandGaitLabeling>(); }
  bool EditParameters() override;
  bool EditParametersDialog() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }

  // The real-time operation's memory of the platforms' segments (kept for it).
  std::vector<int32_t> lastPlatformSegments;
  // The live gait events of the frame (DetectRealTimeGaitEvents).
  void PrepareRealTime() override;

 private:
  // The segments the force sources of the previous frame were assigned to; none before the
  // first frame.
  std::vector<std::string> lastContactSegments_;
  bool seenFrame_ = false;
};

// The eight live gait labels (RON, ROFF, LON, LOFF, RHS, RTO, LHS, LTO) of a frame: contact
// changes of the feet RFT and LFT on the force sources (previous: the last frame's assignments,
// updated), and without a contact heel strikes at the step length's maximum and toe offs where
// the distal end starts moving fast, judged on the five recent poses.
void DetectRealTimeGaitEvents(IRealTimeSignals& engine, std::vector<std::string>& previous, bool& seenFrame);

// The contact events of one file from its assignments; false when the file or its model is not
// found. With settings.usePatternRecognition the pattern step follows.
bool DetectForcePlatformGaitEvents(const CProcessingStep& step, const std::string& fileName,
                                   const std::vector<CSegmentForceAssignment>& assignments,
                                   const EventCommandSettings& settings, CProcessingLog& log);
// Heel strikes and toe offs by pattern recognition on the feet's ProxEndPos and DistEndPos, the
// pattern taken around each foot's first contact, with frameWindow frames on each side.
void DetectPatternGaitEvents(int32_t frameWindow, const CProcessingStep& step, ZIdCapDataFile& file,
                             const IWorkspaceLinkModel& model);
// The merged contact intervals (1-based first and last frames) of the right and the left foot.
struct FootContacts {
  std::vector<std::pair<int32_t, int32_t>> right, left;
};
FootContacts CollectFootContacts(const std::vector<CSegmentForceAssignment>& assignments,
                                 const IWorkspaceLinkModel& model);

// What the gait dialog ("Create Events Using Automatic Gait Labels") exchanges; the real-time
// variant shows only the gravity direction.
struct GaitLabelsDialogValues {
  bool selectX = false, selectY = false, selectZ = false;
  bool usePatternRecognition = false;
  int32_t frameWindow = 0;
  bool realTime = false;
};
GaitLabelsDialogValues ReadGaitLabelsDialogValues(const CCommandBase& command, bool realTime);
// Sets the gravity direction, and USE_TPR and RADIUS on the commands that have them.
void ApplyGaitLabelsDialogValues(CCommandBase& command, const GaitLabelsDialogValues& values);
// Exactly one of SELECT_X, SELECT_Y, SELECT_Z; the texts of the two refusals.
bool CheckGravityDirection(const CCommandProperties& properties, CProcessingLog& log, const std::string& noneText,
                           const std::string& manyText);
