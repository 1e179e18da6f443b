// A workspace holding a tester trial with its device model (the rod segment and its landmarks) and
// a locator trial with its model (the jigs and their poses), saved in both flavours and opened
// again: equal models, the same poses, and the models still work.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/jig_definition.h"
#include "calibration/jig_segment.h"
#include "calibration/locator_model.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "device_trials.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/link_models.h"
#include "platform/scripted_user_interface.h"
#include "support/model_record_bytes.h"
#include "support/segment_poses.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_history.h"

namespace {

using kw::test::SegmentPoses;

// What the round trip must keep of a device model: its record, and apart from it (so that a
// difference says where it is) its segments with their markers and standing poses, landmarks and
// metrics.
struct ModelSnapshot {
  std::string record;
  std::vector<std::string> segments, markers, landmarks, metrics;
  std::vector<float> standingPoses;
  // The tests compare the members one by one so that a failure names the part that differs;
  // vectors compare element by element, so order and length count, and floats must match exactly.
  bool operator==(const ModelSnapshot&) const = default;
};

// Walks the segments once, in model order, so a changed segment order shows up in the names and in
// the poses. The result holds copies only and stays usable after the workspace that owned the
// model is cleared.
ModelSnapshot Snapshot(LinkModel_Hybrid& model) {
  ModelSnapshot s;
  s.record = recordtest::RawBytes(model);
  for (const auto& segment : model.segments) {
    s.segments.push_back(segment->GetName());
    // Only a rod segment adds names here. LAB adds none, and neither do jigs, so this list stays
    // empty for a locator; its markers are compared through JigMarkers instead.
    if (auto* rod = dynamic_cast<CSegment_Quorvin*>(segment.get()))
      s.markers.insert(s.markers.end(), rod->markerNames.begin(), rod->markerNames.end());
    // Each segment appends its origin and then its rotation to one flat list, so the position of a
    // differing value tells the segment and the component.
    s.standingPoses.insert(s.standingPoses.end(), segment->currentOrigin.begin(), segment->currentOrigin.end());
    s.standingPoses.insert(s.standingPoses.end(), segment->currentRotation.begin(), segment->currentRotation.end());
  }
  // Joining the segment name to the landmark makes a landmark that came back on another segment
  // count as different.
  for (const auto& landmark : model.landmarks) s.landmarks.push_back(landmark->name + "@" + landmark->segmentName);
  for (const CNamedMetric& metric : model.modelMetrics.items) s.metrics.push_back(metric.name + "=" + metric.expression);
  return s;
}

// The test parameter is the workspace file's extension, which selects the flavour. Each run gets
// its own fixture, with its own scratch folder, trials and document.
class DeviceWorkspace : public ::testing::TestWithParam<const char*> {
 protected:
  DeviceWorkspace() {
    kw::core::SetSettingsApplicationPresent(true);
    // This comes before the profile writes below, so that they go to the scratch folder's ini
    // file.
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    WriteProfileStdString("Recent Folder", "ConfigurationPath", folder.File(""));
    WriteProfileStdString(kw::calibration::kTarvelSection, kw::calibration::kTarvelJigIniKey,
                          folder.Write("jigs.ini", devicetrials::JigFileText()));
    WorkspaceHistory().Clear();
    kw::models::InstallLinkModels();
    kw::calibration::InstallCalibration();
    // EXPECT, not ASSERT: a fatal assertion returns from its function, which a constructor does
    // not allow.
    EXPECT_TRUE(devicetrials::WriteRodTrial(kRodPath));
    EXPECT_TRUE(devicetrials::WriteJigTrial(kJigPath));
    // Opening a workspace reads its trials through this hook. The table pointer is dereferenced
    // when a file is read, not here, so the hook can be installed before the document is created.
    kw::workspace::Readers().readC3DFileAs = [](const std::string& path, const std::string& name) -> ZIdCapDataFile* {
      return devicetrials::ReadC3D(*g_pDataTable, path, name);
    };
    document = std::make_unique<CKestrovaDoc>();
  }
  ~DeviceWorkspace() override {
    // The document goes first, while the readers and the settings file it was created with are
    // still in place.
    document.reset();
    kw::workspace::Readers() = WorkspaceReaders();
    kw::core::SetSettingsFilePath("");
  }

  // Looks the model up by name on every call and gives null when it has another type. Call it
  // again after the workspace is cleared or reopened instead of keeping the old pointer.
  LinkModel_Quorvin* Tester() const {
    return dynamic_cast<LinkModel_Quorvin*>(CWorkspaceModelList::FindModelByName(
        kw::calibration::QuorvinDeviceName(kRodPath), g_pWorkspaceFileList->objectList));
  }
  LinkModel_Tarvel* Locator() const {
    return dynamic_cast<LinkModel_Tarvel*>(CWorkspaceModelList::FindModelByName(
        kw::calibration::TarvelModelName(kJigPath), g_pWorkspaceFileList->objectList));
  }
  static ZIdCapDataFile* Trial(const std::string& path) { return g_pWorkspaceFileList->FindFile(path); }
  // Collects the names in segment order and, within a jig, in marker order; LAB is no jig and is
  // passed over.
  static std::vector<std::string> JigMarkers(LinkModel_Tarvel& model) {
    std::vector<std::string> names;
    for (const auto& segment : model.segments)
      if (auto* jig = dynamic_cast<CSegment_Tarvel*>(segment.get()))
        names.insert(names.end(), jig->trackingTargetNames.begin(), jig->trackingTargetNames.end());
    return names;
  }

  ScratchFolder folder;
  // These initialisers call folder.File, so folder must stay declared above them: members are
  // initialised in declaration order.
  const std::string kRodPath = folder.File("rod.c3d"), kJigPath = folder.File("jigs.c3d");
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<CKestrovaDoc> document;
};

TEST_P(DeviceWorkspace, TesterAndLocatorReopenEqual) {
  ZIdCapDataFile* rod = devicetrials::ReadC3D(*g_pDataTable, kRodPath);
  ASSERT_NE(rod, nullptr);
  g_pWorkspaceFileList->AddFileToWorkspace(rod);
  ASSERT_NE(kw::calibration::OpenQuorvinTrial(*rod, kRodPath), nullptr);
  ZIdCapDataFile* jigs = devicetrials::ReadC3D(*g_pDataTable, kJigPath);
  ASSERT_NE(jigs, nullptr);
  g_pWorkspaceFileList->AddFileToWorkspace(jigs);
  ASSERT_NE(kw::calibration::OpenTarvelTrial(*jigs), nullptr);
  ASSERT_NE(Tester(), nullptr);
  ASSERT_NE(Locator(), nullptr);
  ASSERT_TRUE(Tester()->RodSegment() != nullptr && Tester()->RodSegment()->isBuilt);
  const ModelSnapshot tester = Snapshot(*Tester()), locator = Snapshot(*Locator());
  ASSERT_EQ(tester.segments, (std::vector<std::string>{"LAB", "CAL"}));
  ASSERT_EQ(locator.segments, (std::vector<std::string>{"LAB", "Left", "Right"}));
  const std::vector<std::string> jigMarkers = JigMarkers(*Locator());
  // The trial file lists the labels as D1, R3, L2, L4 and so on, so this order can only come from
  // matching targets to jig markers, with D1 and D2 left out.
  ASSERT_EQ(jigMarkers, (std::vector<std::string>{"L1", "L2", "L3", "L4", "R1", "R2", "R3", "R4"}));
  // The counts 2 and 3 equal the numbers of segments asserted above, LAB included.
  const std::vector<float> rodPoses = SegmentPoses(*Trial(kRodPath), 2), jigPoses = SegmentPoses(*Trial(kJigPath), 3);
  ASSERT_FALSE(rodPoses.empty());

  // For the parameter ".kwo" the file is devices.kwo in the scratch folder.
  const std::string path = folder.File(std::string("devices") + GetParam());
  ASSERT_TRUE(document->SaveWorkspaceFile(path)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);
  EXPECT_EQ(JigMarkers(*Locator()), jigMarkers) << "saving leaves the live jigs their markers";
  document->ClearWorkspace();
  ASSERT_TRUE(document->OnOpenDocument(path)) << (ui.boxes.empty() ? "" : ui.boxes.back().text);

  LinkModel_Quorvin* testerBack = Tester();
  LinkModel_Tarvel* locatorBack = Locator();
  ASSERT_NE(testerBack, nullptr);
  ASSERT_NE(locatorBack, nullptr);
  const ModelSnapshot testerAfter = Snapshot(*testerBack), locatorAfter = Snapshot(*locatorBack);
  EXPECT_EQ(testerAfter.segments, tester.segments);
  EXPECT_EQ(testerAfter.markers, tester.markers);
  EXPECT_EQ(testerAfter.landmarks, tester.landmarks);
  EXPECT_EQ(testerAfter.metrics, tester.metrics);
  EXPECT_EQ(testerAfter.standingPoses, tester.standingPoses);
  // FirstDifference gives an empty text for equal records, so a failure prints where they part.
  EXPECT_EQ(hybridtest::FirstDifference(testerAfter.record, tester.record), "");
  EXPECT_EQ(locatorAfter.segments, locator.segments);
  EXPECT_EQ(locatorAfter.landmarks, locator.landmarks);
  EXPECT_EQ(locatorAfter.metrics, locator.metrics);
  EXPECT_EQ(locatorAfter.standingPoses, locator.standingPoses);
  EXPECT_EQ(hybridtest::FirstDifference(locatorAfter.record, locator.record), "");
  ASSERT_NE(Trial(kRodPath), nullptr);
  ASSERT_NE(Trial(kJigPath), nullptr);
  // A trial refers to its model by name, so the link must hold after both were read back.
  EXPECT_EQ(Trial(kRodPath)->GetModelName(), testerBack->GetName());
  EXPECT_EQ(Trial(kJigPath)->GetModelName(), locatorBack->GetName());
  EXPECT_EQ(SegmentPoses(*Trial(kRodPath), 2), rodPoses);
  EXPECT_EQ(SegmentPoses(*Trial(kJigPath), 3), jigPoses);

  // The reopened models work: the tester's trial is evaluated again with its rod, and the
  // locator's trial fits its jigs to the same platforms.
  kw::calibration::RecalcQuorvinDevice(Trial(kRodPath));
  ASSERT_NE(testerBack->rod, nullptr);
  EXPECT_TRUE(testerBack->rod->isBuilt);
  EXPECT_EQ(SegmentPoses(*Trial(kRodPath), 2), rodPoses);
  // Checked before the locator trial is opened again below: the markers were already found while
  // the workspace was opened.
  EXPECT_EQ(JigMarkers(*locatorBack), jigMarkers);
  // The same pointer must come back: the reopened model is reused, not joined by a second one.
  ASSERT_EQ(kw::calibration::OpenTarvelTrial(*Trial(kJigPath)), locatorBack);
  EXPECT_EQ(JigMarkers(*locatorBack), jigMarkers);
  EXPECT_EQ(Snapshot(*locatorBack).standingPoses, locator.standingPoses);

  // Without the jig file the stored jigs get no markers, but they keep their located platforms,
  // through a rebuild too.
  WriteProfileStdString(kw::calibration::kTarvelSection, kw::calibration::kTarvelJigIniKey, "");
  // The jig file setting is emptied before this reopening, which has to run without it. The models
  // found earlier belong to the cleared workspace, so Locator() is asked afresh from here on.
  document->ClearWorkspace();
  ASSERT_TRUE(document->OnOpenDocument(path));
  ASSERT_NE(Locator(), nullptr);
  EXPECT_TRUE(JigMarkers(*Locator()).empty());
  CProcessingLog log;
  Locator()->BuildModel(log);
  // Compared with the poses fitted before the first save, so neither the reopening nor the rebuild
  // without markers may move a jig.
  EXPECT_EQ(Snapshot(*Locator()).standingPoses, locator.standingPoses);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, DeviceWorkspace, ::testing::Values(".kwo", ".kwz"));

}  // namespace
