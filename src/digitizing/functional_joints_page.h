// The rules of the "Functional Joints" page: the model's functional-joint trials, each joint's
// trial and frame range (marked from the 3D view's current frame), and the computation of the
// joint landmarks by Add_Functional_Joint_Landmark with each joint's stored settings.
// Associate_Functional_Joints_With_Files computes joints with ComputeFunctionalJointLandmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CProcessingLog;
class LinkModel_Hybrid;
struct CFunctionalJoint;

namespace kw::digitizing {

// The list texts of the functional-joint trials (as for the pointer trials).
std::vector<std::string> JointTrialRows(const LinkModel_Hybrid& model, bool longNames);

// One row of the joint list: the name and the range in the file viewed.
struct JointRow {
  std::string name;
  std::string start;
  std::string end;
};
// The joints with their range in the file: frames above 0 as numbers, else "Unassigned"; a joint
// of no file shows "Unassigned" twice, a joint of another file empty cells.
std::vector<JointRow> JointRows(const LinkModel_Hybrid& model, const std::string& file);

// Adds the files as functional-joint trials (marked, assigned the model, listed once: names
// compared without regard to case); the number added to the list.
int32_t AddJointTrials(LinkModel_Hybrid& model, const std::vector<std::string>& names);

// The joint's first (start) or last frame in the file: a joint of another file moves to this one
// with the other end unset; the file gets the EVENT_LABEL "<joint>_1" (start) or "<joint>_2"
// (end) at the frame. False when the joint or the open file is missing.
bool SetJointRangeEnd(LinkModel_Hybrid& model, size_t joint, const std::string& file, int32_t frame, bool start);
// The joints lose their file and range.
void UnassignJoints(LinkModel_Hybrid& model, const std::vector<size_t>& joints);

// Runs Add_Functional_Joint_Landmark for the joint with all its settings; true when it made the
// landmark (message 24058 then ends its lines). False, nothing logged, when the joint's trial is
// not open; false with an "Error!" line when the command is not in the catalogue.
bool ComputeFunctionalJointLandmark(const CFunctionalJoint& joint, CProcessingLog& log, LinkModel_Hybrid& model);
// The joints of the indexes computed in order; with at least one made the model is rebuilt and its
// trials recomputed. The warnings of the page when none was selected or made. True when one was
// made.
bool ComputeJoints(LinkModel_Hybrid& model, const std::vector<size_t>& joints, bool all, CProcessingLog& log);

}  // namespace kw::digitizing
