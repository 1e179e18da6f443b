/*
 * Keeps the model's list of functional-joint trials and each joint's trial and frame range, and
 * starts the computation of the joint landmarks. The state lives in the model's
 * functionalJointFiles and functionalJoints; joints are addressed by index and trials by file
 * name, looked up with OpenTrial. Marking a range end also writes an event label into the global
 * signal table. ComputeJoints hands each chosen joint to ComputeFunctionalJointLandmark, which
 * fills a fresh catalogue command from the joint's settings, and rebuilds the model once after the
 * last joint.
 */
#include "digitizing/functional_joints_page.h"

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "digitizing/digitize_landmarks.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "pipeline/command_catalogue.h"
#include "workspace/file_list.h"

namespace kw::digitizing {

namespace {

// Frames count from 1, so 0 and the -1 of an unset end both read as Unassigned.
std::string FrameCell(int32_t frame) { return frame > 0 ? FormatStdString("%d", frame) : std::string("Unassigned"); }

// Per marker "LANDMARK" when the model has a landmark of that name, else "TARGET".
std::vector<std::string> MarkerTypes(const LinkModel_Hybrid& model, const std::vector<std::string>& names) {
  std::vector<std::string> types;
  for (const std::string& name : names) types.push_back(model.FindLandmark(name) != nullptr ? "LANDMARK" : "TARGET");
  return types;
}

}  // namespace

std::vector<std::string> JointTrialRows(const LinkModel_Hybrid& model, bool longNames) {
  std::vector<std::string> rows;
  for (const std::string& name : model.functionalJointFiles) {
    // With long names no trial is looked up; a trial that is not open also shows its stored name.
    const ZIdCapDataFile* trial = longNames ? nullptr : OpenTrial(name);
    rows.push_back(trial != nullptr ? trial->GetShortFileName() : name);
  }
  return rows;
}

std::vector<JointRow> JointRows(const LinkModel_Hybrid& model, const std::string& file) {
  std::vector<JointRow> rows;
  for (const CFunctionalJoint& joint : model.functionalJoints) {
    JointRow row{joint.name, "", ""};
    // The test for an empty file keeps a joint without a file from matching when nothing is
    // viewed.
    if (!file.empty() && EqualNoCase(joint.motionFile, file)) {
      row.start = FrameCell(joint.firstFrame);
      row.end = FrameCell(joint.lastFrame);
    } else if (joint.motionFile.empty()) {
      row.start = row.end = "Unassigned";
    }
    rows.push_back(row);
  }
  return rows;
}

int32_t AddJointTrials(LinkModel_Hybrid& model, const std::vector<std::string>& names) {
  int32_t added = 0;
  for (const std::string& name : names) {
    ZIdCapDataFile* trial = OpenTrial(name);
    if (trial == nullptr) continue;
    trial->m_FunctionalJointTrial = true;
    bool listed = false;
    // The list is read again for each name, so a name given twice in one call, even in another
    // case, is added once: a.c3d and A.C3D together give 1.
    for (const std::string& existing : model.functionalJointFiles) listed = listed || EqualNoCase(existing, name);
    if (!listed) {
      model.functionalJointFiles.push_back(name);
      ++added;
    }
    // A trial that already uses this model is not assigned again.
    if (trial->GetModelName() != model.GetName()) {
      model.AssignToMotionFile(*trial);
      trial->SetCalibrationFileName(model.GetName());
    }
  }
  return added;
}

bool SetJointRangeEnd(LinkModel_Hybrid& model, size_t index, const std::string& file, int32_t frame, bool start) {
  ZIdCapDataFile* trial = OpenTrial(file);
  if (index >= model.functionalJoints.size() || trial == nullptr || g_pDataTable == nullptr) return false;
  CFunctionalJoint& joint = model.functionalJoints[index];
  // The other end belonged to the old trial. A joint with frames 10 to 50 there that gets start 20
  // here ends up with first 20 and last -1.
  if (!EqualNoCase(joint.motionFile, file)) {
    (start ? joint.lastFrame : joint.firstFrame) = -1;
    joint.motionFile = file;
  }
  (start ? joint.firstFrame : joint.lastFrame) = frame;
  const std::string name = joint.name + (start ? "_1" : "_2");
  CRow* row = g_pDataTable->FindSignal(trial->GetFileName(), name, SignalTypes::EVENT_LABEL, false, "");
  if (row != nullptr) {
    // Moving an end reuses its label; the old time is cleared so that one sample remains.
    row->samples.clear();
  } else {
    auto created = std::make_unique<CRow>(trial->GetFileName(), name, "", SignalTypes::EVENT_LABEL, 0);
    created->componentsStored = created->componentsUsed = 1;
    // The table owns the row once it has taken it, so release comes after success; on failure
    // created still deletes the row.
    if (!g_pDataTable->AddSignal(created.get())) return false;
    row = created.release();
  }
  // Frame 1 is time 0: frame 101 at 100 points per second is marked at 1.0 s.
  row->SetValue(1, 0, static_cast<float>(frame - 1) / trial->GetPointRate());
  return true;
}

void UnassignJoints(LinkModel_Hybrid& model, const std::vector<size_t>& joints) {
  for (size_t index : joints) {
    if (index >= model.functionalJoints.size()) continue;
    CFunctionalJoint& joint = model.functionalJoints[index];
    // FrameCell shows -1 as Unassigned, and the computation then leaves the command's default
    // range in place.
    joint.firstFrame = joint.lastFrame = -1;
    joint.motionFile.clear();
  }
}

bool ComputeFunctionalJointLandmark(const CFunctionalJoint& joint, CProcessingLog& log, LinkModel_Hybrid& model) {
  if (OpenTrial(joint.motionFile) == nullptr) return false;
  const CCommandBase* prototype =
      g_pCommandCatalogue != nullptr ? g_pCommandCatalogue->FindPrototype("Add_Functional_Joint_Landmark") : nullptr;
  if (prototype == nullptr) {
    log.AddString("\tError! The command Add_Functional_Joint_Landmark is not available: " + joint.name + " not computed.",
                  LOG_ERROR);
    return false;
  }
  // The settings go into a new instance, so the catalogue's prototype is not changed by one
  // joint's values.
  std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
  command->SetIntListValue("APPROXIMATE_NUMBER_OF_COMBINATIONS_USED", {joint.approximateCombinations});
  command->SetDoubleListValue("SECOND_LANDMARK_DISTANCE", {joint.axisDistance});
  command->SetDoubleListValue("MINIMUM_HELICAL_ROTATION_ACCEPTED", {joint.minimumHelicalAngle});
  // The joint's own search settings, so that a recorded trial is searched as the joint says.
  command->SetDoubleListValue("SEARCH_RADIUS", {joint.searchRadius});
  command->SetDoubleListValue("RATE_OF_VOLUME_REDUCTION", {joint.rateOfVolumeReduction});
  command->SetIntListValue("NUMBER_OF_ITERATIONS_REDUCING_RADIUS", {joint.iterations});
  command->SetIntListValue("MINIMUM_NUMBER_OF_VALUES_IN_RADIUS", {joint.minimumValuesInRadius});
  command->SetValue("CREATE_100_REPRESENTATIVE_LANDMARKS", joint.createRepresentativeLandmarks ? "TRUE" : "FALSE");
  command->SetValue("LANDMARK_NAME", joint.name);
  command->SetValue("LINK_MODEL_NAME", model.GetName());
  if (joint.useTrackingSegment) {
    command->SetValue("TRACKING_SEGMENT_NAME", joint.trackingSegmentName);
  } else {
    // The three lists run in parallel, one entry per marker, so all are built from the same name
    // list.
    command->SetListValue("TRACKING_NAMES", joint.trackingMarkerNames);
    command->SetListValue("TRACKING_TYPES", MarkerTypes(model, joint.trackingMarkerNames));
    command->SetListValue("TRACKING_FOLDERS", std::vector<std::string>(joint.trackingMarkerNames.size(), "ORIGINAL"));
  }
  if (joint.useOtherSegment) {
    command->SetValue("OTHER_SEGMENT_NAME", joint.otherSegmentName);
    command->SetValue("SIGNAL_TYPES", "");
  } else {
    command->SetListValue("SIGNAL_NAMES", joint.otherMarkerNames);
    command->SetListValue("SIGNAL_TYPES", MarkerTypes(model, joint.otherMarkerNames));
    command->SetListValue("SIGNAL_FOLDER", std::vector<std::string>(joint.otherMarkerNames.size(), "ORIGINAL"));
  }
  command->SetValue("MOTION_FILE", joint.motionFile);
  command->SetValue("COMPUTE_SECOND_LANDMARK_ON_AXIS", joint.computeAxis ? "TRUE" : "FALSE");
  // An unset end leaves the command's default: the trial's first or last frame.
  if (joint.firstFrame > 0) command->SetIntListValue("EVENT_START", {joint.firstFrame});
  if (joint.lastFrame > 0) command->SetIntListValue("EVENT_STOP", {joint.lastFrame});
  log.AddString(FormatStdString("\nCreate Functional Joint :\t%s\nUsing Motion File :\t%s", joint.name.c_str(),
                                joint.motionFile.c_str()),
                LOG_INFORMATION);
  const bool made = command->ExecuteWithinMemory(log, false);
  if (made) log.AddMessage(24058);
  return made;
}

bool ComputeJoints(LinkModel_Hybrid& model, const std::vector<size_t>& joints, bool all, CProcessingLog& log) {
  std::vector<size_t> chosen = joints;
  if (all) {
    chosen.clear();
    for (size_t i = 0; i < model.functionalJoints.size(); ++i) chosen.push_back(i);
  }
  bool made = false;
  for (size_t index : chosen) {
    if (index >= model.functionalJoints.size()) continue;
    // A copy: the command may change the model's lists.
    const CFunctionalJoint joint = model.functionalJoints[index];
    // The call stands before ||, so that one success does not stop the later joints from being
    // computed.
    made = ComputeFunctionalJointLandmark(joint, log, model) || made;
  }
  // An index list that holds only out-of-range values is not empty and so ends in the second
  // warning.
  if (!all && chosen.empty()) {
    log.AddString("\tWarning! No landmarks were selected", LOG_WARNING);
  } else if (!made) {
    log.AddString(all ? "************ Warning ************     No Joints Were Created" : "\tWarning! No Joints Were Created",
                  LOG_WARNING);
  } else {
    // Done once after the loop; the trials come last so that they are recomputed with the rebuilt
    // model.
    model.BuildModel(log);
    model.RecomputeAssignedFiles(log);
  }
  return made;
}

}  // namespace kw::digitizing
