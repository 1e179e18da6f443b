/*
 * Holds the logic behind two rod pages, working on page structs and the workspace's tester trials.
 * On the dimensions page, values stay text while they are edited; RodDimensionsRefusal checks the
 * whole set before any is converted for the rod or for a rod file. On the compute page, the chosen
 * trial names and progress flags live in page.state, and RefreshRodComputePage derives selections
 * and button states from them. The steps there run in order: compute both tips, merge them, then
 * modify the rods. Changes to a rod are followed by RecalcQuorvinDevice and then
 * ShowTesterResults.
 */
#include "calibration/rod_dimension_pages.h"

#include <cstdio>
#include <cstdlib>

#include "calibration/marker_assignment.h"
#include "calibration/rod_definition.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/parameter_numbers.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::calibration {
namespace {

// Fit order, X, Y, Z; then mass, length, plate thickness.
const std::array<const char*, kRodFieldCount> kDefaultTexts = {
    "-0.16", "0.0", "0.8", "0.16", "0.0", "0.8", "-0.16", "0.0", "0.2", "0.16", "0.0", "0.2",
    "-0.16", "0.0", "0.4", "1.4",  "1.0", "0.0024"};

// 64 bytes are enough for a finite float: the largest has 39 digits before the point, so sign,
// point and six decimals bring it to 47 characters plus the terminator.
std::string FieldText(float value) {
  char text[64];
  std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
  return text;
}

// Leading blanks skipped, the longest numeric prefix, 0 when there is none.
// A field RodDimensionsRefusal took.
float FieldValue(const std::string& text) { return static_cast<float>(kw::pipeline::PlainNumberOf(text).value_or(0.0)); }

// Null covers a missing file list, no active file and an active file that is no tester trial, so
// callers need a single test.
ZIdCapDataFile* ActiveTesterTrial() {
  ZIdCapDataFile* active = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  return active != nullptr && IsQuorvinTrial(*active) ? active : nullptr;
}

// The workspace's tester trials in list order.
std::vector<ZIdCapDataFile*> TesterTrials() {
  std::vector<ZIdCapDataFile*> trials;
  if (g_pWorkspaceFileList == nullptr) return trials;
  CObjList& list = g_pWorkspaceFileList->objectList;
  for (int32_t i = 0; i < list.GetSize(); ++i) {
    auto* file = dynamic_cast<ZIdCapDataFile*>(list.GetAt(i));
    // List entries of other types fail the cast and are skipped, as are calibration files. The
    // returned pointers are borrowed from the workspace list.
    if (file != nullptr && !IsCalibrationFile(file) && IsQuorvinTrial(*file)) trials.push_back(file);
  }
  return trials;
}

int32_t IndexOfName(const std::vector<std::string>& names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    // An empty name stands for no selection and must give -1, even if a trial in the list had an
    // empty name too.
    if (!name.empty() && CompareNoCase(names[i], name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace

void SetDefaultRodDimensions(RodDimensionsPage& page) {
  for (int i = 0; i < kRodFieldCount; ++i) page.texts[static_cast<size_t>(i)] = kDefaultTexts[static_cast<size_t>(i)];
  page.iniPathText.clear();
  page.changed.fill(false);
}

void LoadRodDimensionsIni(RodDimensionsPage& page, const std::string& path) {
  // The path is shown whether or not the file can be read; an unreadable file shows up as empty
  // size texts.
  page.iniPathText = path;
  CIniFile ini(false);
  std::vector<std::string> messages;
  ini.Read(path, messages);
  // Texts are taken over unchecked, unlike in ParseRodDefinition, which turns a bad number into 0.
  // The user sees what the file says, and RodDimensionsRefusal objects when it is applied or
  // saved.
  page.texts[kRodMassField] = ini.GetString("Rod_Size", "Mass", "");
  page.texts[kRodLengthField] = ini.GetString("Rod_Size", "Length", "");
  page.texts[kRodPlateField] = ini.GetString("Rod_Size", "Plate_Thickness", "");
  const int count = ini.GetKeyCount("Marker_Locations");
  for (int i = 1; i <= count; ++i) {
    const std::string name = TrimmedBlanks(ini.GetString("Marker_Locations", FormatStdString("Marker%d", i), ""));
    const int role = RodRoleOfName(name);
    if (role < 0) continue;
    // A role's three fields are adjacent: Right_Bottom is role 3, so its X, Y and Z go to fields
    // 9, 10 and 11.
    page.texts[static_cast<size_t>(RodMarkerField(role, 0))] = ini.GetString(name, "X", "");
    page.texts[static_cast<size_t>(RodMarkerField(role, 1))] = ini.GetString(name, "Y", "");
    page.texts[static_cast<size_t>(RodMarkerField(role, 2))] = ini.GetString(name, "Z", "");
  }
  page.changed.fill(false);
}

void RefreshRodDimensionsPage(RodDimensionsPage& page) {
  ZIdCapDataFile* trial = ActiveTesterTrial();
  if (trial == nullptr) return;
  CSegment_Quorvin* rod = QuorvinPageRod(trial);
  // While this is set, MarkRodFieldChanged ignores edits, so texts written here do not count as
  // the user's. Nothing may return before it is reset below, or later edits would go unmarked.
  page.filling = true;
  // This branch leaves the change flags alone, whereas the file and default branches clear them.
  // ActivateRodDimensionsPage clears them itself before it refreshes.
  if (rod != nullptr) {
    for (int role = 0; role < kRodRoleCount; ++role) {
      for (int axis = 0; axis < 3; ++axis) {
        page.texts[static_cast<size_t>(RodMarkerField(role, axis))] =
            FieldText(rod->markerPositions[static_cast<size_t>(role)][static_cast<size_t>(axis)]);
      }
    }
    page.texts[kRodMassField] = FieldText(rod->GetMass());  // 0 for a missing mass
    page.texts[kRodLengthField] = FieldText(rod->rodLength);
    page.texts[kRodPlateField] = FieldText(rod->plateThickness);
    page.iniPathText = rod->rodFile;
  } else if (const std::string path = GetProfileStdString(kQuorvinSection, kQuorvinIniKey); !path.empty()) {
    LoadRodDimensionsIni(page, path);
  } else {
    SetDefaultRodDimensions(page);
  }
  page.filling = false;
}

void MarkRodFieldChanged(RodDimensionsPage& page, int field) {
  if (page.filling || field < 0 || field >= kRodFieldCount) return;
  page.changed[static_cast<size_t>(field)] = true;
}

bool ActivateRodDimensionsPage(RodDimensionsPage& page) {
  page.changed.fill(false);
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->GetActiveFile() == nullptr) return false;
  if (!IsQuorvinTrial(*g_pWorkspaceFileList->GetActiveFile())) {
    const std::vector<ZIdCapDataFile*> trials = TesterTrials();
    // With no tester trial open the active file is set to none, and the page is then refused.
    g_pWorkspaceFileList->SetActiveFile(trials.empty() ? nullptr : trials.front());
    if (trials.empty()) return false;
  }
  RefreshRodDimensionsPage(page);
  return true;
}

std::string RodDimensionsRefusal(const RodDimensionsPage& page) {
  const char* const axes[3] = {"X", "Y", "Z"};
  std::vector<kw::pipeline::NumberField> fields;
  for (int field = 0; field < kRodFieldCount; ++field) {
    // The field number gives the label: field 10 is role 10 / 3 = 3 and axis 10 % 3 = 1, hence
    // "Marker Right_Bottom Y".
    std::string name;
    kw::pipeline::NumberRule rule = kw::pipeline::RealNumber().EmptyRefused();
    if (field == kRodMassField) name = "Rod mass";
    else if (field == kRodLengthField) name = "Rod length";
    else if (field == kRodPlateField) name = "Plate thickness";
    else name = std::string("Marker ") + kRodRoleNames[field / 3] + " " + axes[field % 3];
    // Fields 15 to 17 are mass, length and plate thickness, which may not be negative. Marker
    // coordinates may: the left markers of the default rod have x = -0.16.
    if (field >= kRodMassField) rule.AtLeast(0);
    fields.push_back({name, page.texts[static_cast<size_t>(field)], rule});
  }
  return kw::pipeline::NumberFieldsRefusal(fields);
}

bool ApplyRodDimensionsPage(RodDimensionsPage& page) {
  // The whole page is checked before the first write, so one bad field cannot leave the rod half
  // updated. The reason is not reported here; a caller gets it from RodDimensionsRefusal.
  if (!RodDimensionsRefusal(page).empty()) return false;
  ZIdCapDataFile* trial = ActiveTesterTrial();
  CSegment_Quorvin* rod = QuorvinPageRod(trial);
  LinkModel_Quorvin* model = trial != nullptr ? FindQuorvinDevice(*trial) : nullptr;
  if (rod == nullptr || model == nullptr) return false;
  for (int role = 0; role < kRodRoleCount; ++role) {
    for (int axis = 0; axis < 3; ++axis) {
      rod->markerPositions[static_cast<size_t>(role)][static_cast<size_t>(axis)] =
          FieldValue(page.texts[static_cast<size_t>(RodMarkerField(role, axis))]);
    }
  }
  rod->SetPlateThickness(FieldValue(page.texts[kRodPlateField]));
  rod->SetMass(FieldValue(page.texts[kRodMassField]));
  // Stored before the next call, which passes it on with the model.
  rod->rodLength = FieldValue(page.texts[kRodLengthField]);
  rod->SetSegmentLengthMetric(rod->rodLength, model);
  rod->SetIniFile(page.iniPathText);
  // Comes after the last setter so that the recomputation sees the complete new rod.
  RecalcQuorvinDevice(trial);
  ShowTesterResults();
  // The marks are cleared only on success; after a refusal the edited fields remain marked.
  page.changed.fill(false);
  return true;
}

bool ReloadActiveTesterRod() {
  // Starts from the active model, not the active file, so the active trial need not be a tester
  // trial.
  IWorkspaceLinkModel* active = g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
  auto* model = dynamic_cast<LinkModel_Quorvin*>(active);
  CSegment_Quorvin* rod = model != nullptr ? model->RodSegment() : nullptr;
  if (rod == nullptr) return false;
  rod->ReadRodDefinition();
  for (ZIdCapDataFile* trial : TesterTrials()) {
    // The rod is read once, but several trials may use this model. Those whose device is this very
    // object are recomputed; the others are left alone.
    if (FindQuorvinDevice(*trial) == model) RecalcQuorvinDevice(trial);
  }
  ShowTesterResults();
  return true;
}

bool SaveRodDimensionsIni(RodDimensionsPage& page, const std::string& path) {
  if (path.empty() || !RodDimensionsRefusal(page).empty()) return false;
  page.iniPathText = path;
  WriteProfileStdString(kQuorvinSection, kQuorvinIniKey, path);
  page.iniPath = path;
  // Built from the texts alone, so saving does not touch the active trial's rod. The roles list
  // can stay empty because RodDefinitionIni writes the five names itself.
  RodDefinition rod;
  rod.mass = FieldValue(page.texts[kRodMassField]);
  rod.length = FieldValue(page.texts[kRodLengthField]);
  rod.plateThickness = FieldValue(page.texts[kRodPlateField]);
  for (int role = 0; role < kRodRoleCount; ++role) {
    for (int axis = 0; axis < 3; ++axis) {
      rod.positions[static_cast<size_t>(role)][static_cast<size_t>(axis)] =
          FieldValue(page.texts[static_cast<size_t>(RodMarkerField(role, axis))]);
    }
  }
  page.changed.fill(false);
  return WriteRodDefinitionFile(path, rod);
}

void RefreshRodComputePage(RodComputePage& page) {
  page.trialNames.clear();
  for (ZIdCapDataFile* trial : TesterTrials()) page.trialNames.push_back(trial->GetFileName());
  // Selections are found again by name because positions shift as trials open and close: if the
  // chosen trial was at 1 and the one before it is closed, this gives 0. A name no longer in the
  // list gives -1.
  page.topSelection = IndexOfName(page.trialNames, page.state.topTrialName);
  page.bottomSelection = IndexOfName(page.trialNames, page.state.bottomTrialName);
  // Merging needs both tips computed, and modifying needs the merge.
  page.mergeEnabled = page.state.topTipDone && page.state.bottomTipDone;
  page.modifyEnabled = page.state.merged;
}

void SelectRodComputePageTrial(RodComputePage& page, bool top, int32_t selection) {
  // An index outside the list is treated as no selection: -1 with an empty name, which the next
  // refresh again turns into -1.
  const bool valid = selection >= 0 && selection < static_cast<int32_t>(page.trialNames.size());
  (top ? page.topSelection : page.bottomSelection) = valid ? selection : -1;
  (top ? page.state.topTrialName : page.state.bottomTrialName) =
      valid ? page.trialNames[static_cast<size_t>(selection)] : std::string();
}

void ComputeRodComputePageTip(RodComputePage& page, bool top) {
  const int32_t selection = top ? page.topSelection : page.bottomSelection;
  if (selection < 0 || selection >= static_cast<int32_t>(page.trialNames.size())) return;
  // A reference into page.state, so the assignment below also records the choice that later steps
  // use.
  std::string& name = top ? page.state.topTrialName : page.state.bottomTrialName;
  name = page.trialNames[static_cast<size_t>(selection)];
  ZIdCapDataFile* trial = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
  // Accepts the null that a failed lookup gives, so a closed trial and a trial without a rod both
  // stop here, with status and flags unchanged.
  if (QuorvinPageRod(trial) == nullptr) return;
  std::string report;
  const bool ok = ComputeRodTipLandmark(page.state, report, name, top ? kTopTipLandmark : kBottomTipLandmark);
  (top ? page.topStatus : page.bottomStatus) = report;
  // Success raises the flag for this tip alone; a failure leaves both flags as they were. The
  // refresh below then decides whether merging is enabled.
  if (ok) (top ? page.state.topTipDone : page.state.bottomTipDone) = true;
  RefreshRodComputePage(page);
}

void MergeRodComputePageTips(RodComputePage& page) {
  MergeTipLandmarks(page.state);
  // Needed after the merge so that modifyEnabled follows the merged flag.
  RefreshRodComputePage(page);
}

void ModifyRodComputePageDimensions(RodComputePage& page) {
  // Both rods are updated before either trial is recomputed. A failure in the top trial does not
  // skip the bottom one, and each result is kept for its own status text.
  const bool measured[2] = {UpdateRodDimensions(page.state, page.state.topTrialName),
                            UpdateRodDimensions(page.state, page.state.bottomTrialName)};
  for (const std::string* name : {&page.state.topTrialName, &page.state.bottomTrialName}) {
    ZIdCapDataFile* trial = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(*name) : nullptr;
    // If a trial is gone, progress flags and status texts stay as they are and the steps below are
    // skipped.
    if (trial == nullptr) return;
    RecalcQuorvinDevice(trial);
  }
  // Clearing these disables both buttons at the refresh below, so another modification needs new
  // tips and a new merge.
  page.state.topTipDone = page.state.bottomTipDone = page.state.merged = false;
  const char* failed = "Error! The rod could not be measured in this trial: the missing values are kept.";
  page.topStatus = measured[0] ? "Ready ...." : failed;
  page.bottomStatus = measured[1] ? "Ready ...." : failed;
  RefreshRodComputePage(page);
  if (g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetActiveFile() != nullptr) {
    // The active trial may be neither of the two pivot trials, so it is recomputed in its own
    // right before the results are shown.
    RecalcQuorvinDevice(g_pWorkspaceFileList->GetActiveFile());
    ShowTesterResults();
  }
}

}  // namespace kw::calibration
