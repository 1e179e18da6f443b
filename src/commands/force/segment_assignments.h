// The segment force assignments of motion files edited by commands: Assign_Segments_To_Force_And_COP
// adds user assignments of a force item to a segment over frames (or hands a custom force item to
// the link model's automatic assignment); Remove_Segment_Assignment_To_Force_And_COP takes frames
// away from assignments.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CSegmentForceAssignment;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

// What the segment-assignment dialog edits (assign mode, or remove mode without the auto flag).
struct SegmentForceDialogValues {
  bool removeMode = false;
  std::string caption;
  bool autoAssign = false;
  std::vector<std::string> eventSequence;
  std::vector<std::string> excludeEvents;
  std::string segment;
  std::string startFrame;
  std::string endFrame;
  // The frames are stored as typed whole numbers (an entry of the assignment list), not handed to the
  // command as texts that may be expressions or EOF.
  bool wholeFrames = false;
  // Type, folder and name of the force, the centre of pressure and the free moment.
  std::array<std::string, 9> signalTexts;
};

class CCommandAddCustomForceAndCOP : public CCommandBase {
 public:
  CCommandAddCustomForceAndCOP();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  // Both signal names are needed (messages 24114 and 24115).
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
};

class CCommandDeleteSegmentAssignmentToForce : public CCommandBase {
 public:
  CCommandDeleteSegmentAssignmentToForce();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Force"; }
  // The nine signal parameters all given or all empty.
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
};

namespace kw::force {
// The nine signal parameters in dialog order: type, folder and name of force, COP, free moment.
extern const std::array<const char*, 9> kSignalParameters;

// Removes the record's frames from the assignments of its segment that match it: custom
// assignments inside the range are deleted, platform and structure ones get no segment (their
// originals saved), others are trimmed or split. True when an assignment of the segment overlapped.
// The model names the segments in the removal lines (by their display names).
bool RemoveSegmentForceAssignment(ZIdCapDataFile& file, CSegmentForceAssignment record,
                                  const IWorkspaceLinkModel* model, CProcessingLog& log);
}  // namespace kw::force
