// Rod dimensions from two pivot trials of the built-in rod: one upside down circling about its
// top tip, one upright circling about its bottom tip. The tips found by the centre search, merged
// into both device models, give the rod's markers and length again.
#include <gtest/gtest.h>

#include <filesystem>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/rod_definition.h"
#include "calibration/rod_dimension_pages.h"
#include "calibration/rod_dimensions.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "calibration/tester_trials.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/row.h"
#include "digitizing/joint_centre_search.h"
#include "models/core/landmark_item.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/link_models.h"
#include "platform/scripted_user_interface.h"
#include "workspace/open_close.h"

namespace {

using kw::calibration::RodPoint;
// This is also the divisor that turns a frame number into a fraction of the trial in PivotToLab,
// so a change alters the sampling of the motion as well as the trial length that the time windows
// further down are chosen against.
constexpr int32_t kPivotFrames = 200;
constexpr double kPivotPi = 3.14159265358979323846;
const std::string kTopTrial = "/trials/top_pivot.c3d";
const std::string kBottomTrial = "/trials/bottom_pivot.c3d";

// The rod circling about a tip held at the pivot: azimuth turning twice, tilt and spin varying.
RodPoint PivotToLab(const RodPoint& local, int32_t f, bool upsideDown) {
  const double s = static_cast<double>(f) / kPivotFrames;
  // Over one trial phi covers 4 pi, which is two circles, while theta stays between 0.20 and 0.50
  // rad and psi within 0.3 rad of zero. The varying tilt matters: turning about a single fixed
  // axis would leave the centre undetermined along that axis.
  const double phi = 4.0 * kPivotPi * s, theta = 0.35 + 0.15 * std::sin(6.0 * kPivotPi * s), psi = 0.3 * std::sin(2.0 * kPivotPi * s);
  double p[3] = {local[0], local[1], local[2]};
  // Negating y and z together is a half turn and not a mirror image, so the markers keep their
  // handedness. A marker at local z 0.8 lands at 1.0 - 0.8 = 0.2, and the tip at z 1.0 lands at 0.
  // The 1.0 has to match the built-in rod's length.
  if (upsideDown) p[1] = -p[1], p[2] = 1.0 - p[2];  // flipped about x, the top tip at the origin
  // Works in place, so both new coordinates are computed from the old x and y before either is
  // stored.
  const auto rz = [](double a, double v[3]) {
    const double x = std::cos(a) * v[0] - std::sin(a) * v[1], y = std::sin(a) * v[0] + std::cos(a) * v[1];
    v[0] = x, v[1] = y;
  };
  // Spin, tilt and azimuth are applied in this order, each about an axis through the origin. The
  // tip lies at the origin, so no rotation moves it and the shift at the end puts it on the pivot
  // in every frame.
  rz(psi, p);
  const double y = std::cos(theta) * p[1] - std::sin(theta) * p[2], z = std::sin(theta) * p[1] + std::cos(theta) * p[2];
  p[1] = y, p[2] = z;
  rz(phi, p);
  // The two trials pivot at different lab points, yet the tips must come out at fixed places in
  // the rod's own frame. The upright height of 0.0024 equals the built-in rod's plate thickness.
  const double pivot[3] = {upsideDown ? -0.3 : 0.4, 0.5, upsideDown ? 1.1 : 0.0024};
  return {static_cast<float>(p[0] + pivot[0]), static_cast<float>(p[1] + pivot[1]), static_cast<float>(p[2] + pivot[2])};
}

// Builds a trial in the global data table, with the built-in rod's markers moved by PivotToLab.
// The numbers in the labels do not follow the order of the roles, so taking the labels in sequence
// would put markers in the wrong roles.
std::unique_ptr<ZIdCapDataFile> PivotTrial(const std::string& name, bool upsideDown, bool withMiddle = true) {
  static const std::array<std::pair<const char*, int>, 5> labels = {{{"R1", kw::calibration::kRightTop},
                                                                       {"R2", kw::calibration::kLeftBottom},
                                                                       {"R3", kw::calibration::kLeftMiddle},
                                                                       {"R4", kw::calibration::kRightBottom},
                                                                       {"R5", kw::calibration::kLeftTop}}};
  hybridtest::Trial spec;
  spec.path = name;
  spec.frames = kPivotFrames;
  for (const auto& [label, role] : labels) {
    if (withMiddle || role != kw::calibration::kLeftMiddle) spec.labels.push_back(label);
  }
  const kw::calibration::RodDefinition rod = kw::calibration::BuiltInRod();
  return hybridtest::MakeTrial(*g_pDataTable, spec, [&](const std::string& label, int32_t f) -> RodPoint {
    for (const auto& [n, role] : labels) {
      // Left_Middle unseen in every seventh frame: those frames never enter its mean.
      if (label == n && role == kw::calibration::kLeftMiddle && f % 7 == 0) return {NAN, NAN, NAN};
      if (label == n) return PivotToLab(rod.positions[static_cast<size_t>(role)], f, upsideDown);
    }
    return {NAN, NAN, NAN};
  });
}

// Shared set-up for the tests: a scratch settings file, the installed link models and calibration,
// a workspace, and a seeded random source for the centre search. Several of these are reached
// through globals, so the constructor and destructor must stay in step.
class RodDimensionsTest : public ::testing::Test {
 protected:
  // The fixed seed makes each test's centre search draw the same random numbers on every run,
  // which the 1e-3 tolerances below rely on for a repeatable result.
  RodDimensionsTest() : random(57) {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    CreateTextCatalogue();
    kw::models::InstallLinkModels();
    kw::calibration::InstallCalibration();
    g_pWorkspaceModelList = &workspace.models;
    // Stands in for reading a file from disk. The motion is chosen by whether the name contains
    // "top", so a trial read again by name gets the same movement that Open gave it; a new trial
    // name has to follow this convention.
    kw::workspace::Readers().readC3DFileAs = [](const std::string&, const std::string& name) {
      return PivotTrial(name, name.find("top") != std::string::npos).release();
    };
    previous = kw::digitizing::SetSearchRandom(&random);
  }
  // The search's random source and the model list point at members of this fixture, so both
  // globals are put back here, before those members are destroyed. The reader hook is reset as
  // well, so it does not carry over into another test.
  ~RodDimensionsTest() override {
    kw::digitizing::SetSearchRandom(previous);
    kw::workspace::Readers() = WorkspaceReaders();
    g_pWorkspaceModelList = nullptr;
    kw::core::SetSettingsFilePath("");
  }

  // The trial must be in the workspace before the device is opened on it. The result can be null,
  // which is why the tests assert on it before use.
  LinkModel_Quorvin* Open(const std::string& path, bool upsideDown, bool withMiddle = true) {
    ZIdCapDataFile* trial = PivotTrial(path, upsideDown, withMiddle).release();
    workspace.files.AddFileToWorkspace(trial);
    return kw::calibration::OpenQuorvinTrial(*trial, path);
  }
  // Reuses the metric if the table already has it, so repeated calls replace the samples and do
  // not add a second row. An empty vector leaves a metric that exists but has no sample, which is
  // a different case from no metric at all.
  static void SetMetric(const std::string& file, const std::string& name, std::vector<float> values) {
    CRow* row = g_pDataTable->FindSignal(file, name, SignalTypes::METRIC, true, kw::calibration::kQuorvinFolder);
    if (row == nullptr) {
      row = new CRow(file, name, kw::calibration::kQuorvinFolder, SignalTypes::METRIC, 1);
      row->componentsStored = row->componentsUsed = 1;
      g_pDataTable->AddSignal(row);
    }
    row->samples = std::move(values);
  }
  // Landmark offsets are kept as expression texts. This works for plain numbers, as the tip search
  // writes them; std::stof throws on a text that does not begin with a number.
  static std::array<float, 3> Offsets(const CLandmarkItem& landmark) {
    std::array<float, 3> v{};
    for (int i = 0; i < 3; ++i) v[static_cast<size_t>(i)] = std::stof(landmark.offsetExpressions[static_cast<size_t>(i)]);
    return v;
  }

  ScratchFolder folder;
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
  kw::digitizing::SeededRandomSource random;
  // Holds the source that was in place before the constructor swapped in the seeded one, for the
  // destructor to restore.
  kw::digitizing::IRandomSource* previous = nullptr;
};

// Walks the page through its required order: select both trials, compute each tip, merge, then
// modify. The enabled flags are checked between the steps because they are what keeps a user to
// that order.
TEST_F(RodDimensionsTest, TwoPivotTrialsGiveTheRodBack) {
  LinkModel_Quorvin* top = Open(kTopTrial, true);
  workspace.files.AddFileToWorkspace(PivotTrial("/trials/plain.c3d", false).release());  // not a tester trial
  LinkModel_Quorvin* bottom = Open(kBottomTrial, false);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  kw::calibration::RodComputePage page;
  page.state.bottomTrialName = "/trials/gone.c3d";
  kw::calibration::RefreshRodComputePage(page);
  // Three files are in the workspace, but the plain one has no tester device and is left out of
  // the list.
  ASSERT_EQ(page.trialNames.size(), 2u);
  EXPECT_EQ(page.bottomSelection, -1);  // a stored name no longer there: no selection
  EXPECT_FALSE(page.mergeEnabled);
  kw::calibration::ComputeRodComputePageTip(page, false);  // nothing selected: nothing happens
  EXPECT_EQ(page.bottomStatus, "Static");
  // Trials are matched by name and not by position, so the test does not depend on the order of
  // the list. The second argument chooses the side: true for the top trial, false for the bottom
  // one.
  for (size_t i = 0; i < page.trialNames.size(); ++i) {
    kw::calibration::SelectRodComputePageTrial(page, page.trialNames[i] == kTopTrial, static_cast<int32_t>(i));
  }

  kw::calibration::ComputeRodComputePageTip(page, true);
  EXPECT_NE(page.topStatus.find("\nFinished ...."), std::string::npos) << page.topStatus;
  EXPECT_EQ(page.state.markerSignals.size(), 5u);
  EXPECT_TRUE(page.state.topTipDone);
  // Merging needs both tips, and only the top one has been computed at this point.
  EXPECT_FALSE(page.mergeEnabled);
  kw::calibration::ComputeRodComputePageTip(page, false);
  EXPECT_TRUE(page.mergeEnabled);
  EXPECT_FALSE(page.modifyEnabled);
  const CLandmarkItem* topTip = top->FindLandmark("TOPXXX");
  const CLandmarkItem* bottomTip = bottom->FindLandmark("BOTTOMXXX");
  ASSERT_NE(topTip, nullptr);
  ASSERT_NE(bottomTip, nullptr);
  // Both models give the rod segment the same name. That is what lets a tip found in one model be
  // copied to the other and still refer to a valid segment.
  EXPECT_EQ(bottomTip->segmentName, top->RodSegment()->GetName());
  const std::array<float, 3> t = Offsets(*topTip), b = Offsets(*bottomTip);
  for (int i = 0; i < 3; ++i) {
    // Offsets are in the rod's own frame, so the top tip is expected at (0, 0, 1) although that
    // trial held the rod upside down in the lab.
    EXPECT_NEAR(t[static_cast<size_t>(i)], i == 2 ? 1.0f : 0.0f, 1e-3f) << i;
    EXPECT_NEAR(b[static_cast<size_t>(i)], 0.0f, 1e-3f) << i;
  }
  // A second run, with the name in another letter case, reuses the landmark and renames it.
  const size_t landmarks = bottom->landmarks.size();
  std::string report;
  ASSERT_TRUE(kw::calibration::ComputeRodTipLandmark(page.state, report, kBottomTrial, "bottomxxx"));
  EXPECT_EQ(bottom->landmarks.size(), landmarks);
  // The lookup ignores letter case, so the old spelling still finds the landmark, and its name
  // shows that the new spelling was stored.
  EXPECT_EQ(bottom->FindLandmark("BOTTOMXXX")->name, "bottomxxx");

  kw::calibration::MergeRodComputePageTips(page);
  EXPECT_TRUE(page.modifyEnabled);
  ASSERT_NE(bottom->FindLandmark("TOPXXX"), nullptr);
  ASSERT_NE(top->FindLandmark("BOTTOMXXX"), nullptr);
  // Compared as text: the merge carries the expressions over unchanged and does not compute and
  // print them again.
  EXPECT_EQ(bottom->FindLandmark("TOPXXX")->offsetExpressions, topTip->offsetExpressions);
  kw::calibration::MergeRodComputePageTips(page);  // merging twice adds nothing
  // The one extra landmark is the copied top tip; the bottom tip was already counted.
  EXPECT_EQ(bottom->landmarks.size(), landmarks + 1);

  kw::calibration::ModifyRodComputePageDimensions(page);
  EXPECT_EQ(page.topStatus, "Ready ....");
  EXPECT_EQ(page.bottomStatus, "Ready ....");
  // The update also resets the page, so another change of dimensions has to start again with the
  // tips and a new merge.
  EXPECT_FALSE(page.mergeEnabled || page.modifyEnabled || page.state.merged);
  const kw::calibration::RodDefinition builtIn = kw::calibration::BuiltInRod();
  for (LinkModel_Quorvin* model : {top, bottom}) {
    CSegment_Quorvin* rod = model->RodSegment();
    ASSERT_NE(rod, nullptr);
    EXPECT_NE(model->FindBodySegment("TempSeg"), nullptr);
    EXPECT_NE(model->FindLandmark("EXTRA_LATERAL"), nullptr);
    // The length agrees with the distance between the merged tips, from (0, 0, 0) to (0, 0, 1).
    // Each model is checked since each one is updated from its own trial.
    EXPECT_NEAR(rod->rodLength, 1.0f, 1e-3f) << model->GetName();
    for (int role = 0; role < kw::calibration::kRodRoleCount; ++role) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rod->markerPositions[static_cast<size_t>(role)][static_cast<size_t>(i)],
                    builtIn.positions[static_cast<size_t>(role)][static_cast<size_t>(i)], 1e-3f)
            << model->GetName() << " role " << role << " axis " << i;
      }
    }
  }
}

// The steps build on one another: the same state, model and landmark are carried from one refusal
// to the next, so their order cannot be changed freely.
TEST_F(RodDimensionsTest, RefusalsAndFailedSearches) {
  kw::calibration::RodDimensionsState state;
  std::string report;
  // No such trial; then a trial with three rod markers only.
  EXPECT_FALSE(kw::calibration::ComputeRodTipLandmark(state, report, "/trials/none.c3d", "TOPXXX"));
  ASSERT_NE(Open(kBottomTrial, false), nullptr);
  LinkModel_Quorvin* model = kw::calibration::FindQuorvinDevice(*g_pWorkspaceFileList->FindFile(kBottomTrial));
  ASSERT_NE(model, nullptr);
  // Two of the five markers are taken away in different ways, one by an empty name and one by a
  // name that has no signal. Both must drop out, leaving three.
  model->RodSegment()->markerNames[kw::calibration::kLeftMiddle] = "";
  model->RodSegment()->markerNames[kw::calibration::kRightTop] = "Nothing";
  EXPECT_FALSE(kw::calibration::ComputeRodTipLandmark(state, report, kBottomTrial, "BOTTOMXXX"));
  EXPECT_EQ(report, "");
  // The signals found are recorded in the state even though the call is refused.
  EXPECT_EQ(state.markerSignals.size(), 3u);
  // Four markers are enough.
  model->RodSegment()->markerNames[kw::calibration::kRightTop] = "R1";
  EXPECT_TRUE(kw::calibration::ComputeRodTipLandmark(state, report, kBottomTrial, "BOTTOMXXX")) << report;
  // A window of two frames leaves the search nothing to combine: stars, landmark unchanged.
  const std::string before = model->FindLandmark("BOTTOMXXX")->offsetExpressions[0];
  // The window cases further down correspond to 100 frames a second, so 0.01 s is frame 0.01 * 100
  // + 1 = 2, and the window covers frames 1 and 2.
  SetMetric(kBottomTrial, "QV_LastTimeAboveForceThreshold", {0.01f});
  report.clear();
  EXPECT_FALSE(kw::calibration::ComputeRodTipLandmark(state, report, kBottomTrial, "BOTTOMXXX"));
  // The size is tested first because size() - 15 would wrap round on a shorter report and compare
  // would then throw.
  EXPECT_TRUE(report.size() >= 15 && report.compare(report.size() - 15, 15, "\n**************") == 0) << report;
  EXPECT_EQ(model->FindLandmark("BOTTOMXXX")->offsetExpressions[0], before);
  // Without the other tip the update and the merge's missing model change nothing.
  const auto positions = model->RodSegment()->markerPositions;
  EXPECT_FALSE(kw::calibration::UpdateRodDimensions(state, kBottomTrial));
  EXPECT_EQ(model->RodSegment()->markerPositions, positions);
  // A window past the trial's last frame measures nothing: no missing value is written.
  CLandmarkItem topTip = *model->FindLandmark("BOTTOMXXX");
  // A copy of the bottom tip, renamed and raised to z 1.0, supplies the missing top tip. With both
  // tips present, the time window is the one thing left that can stop the update.
  topTip.name = "TOPXXX";
  topTip.offsetExpressions[2] = "1.0";
  model->landmarks.push_back(std::make_unique<CLandmarkItem>(topTip));
  // Times of 5 s and 6 s fall near frames 501 and 601, far beyond the 200 frames of the trial.
  SetMetric(kBottomTrial, "QV_FirstTimeAboveForceThreshold", {5.0f});
  SetMetric(kBottomTrial, "QV_LastTimeAboveForceThreshold", {6.0f});
  const float length = model->RodSegment()->rodLength;
  EXPECT_FALSE(kw::calibration::UpdateRodDimensions(state, kBottomTrial));
  EXPECT_EQ(model->RodSegment()->markerPositions, positions);
  EXPECT_EQ(model->RodSegment()->rodLength, length);
  state.topTrialName = "/trials/none.c3d";
  state.bottomTrialName = kBottomTrial;
  kw::calibration::MergeTipLandmarks(state);
  EXPECT_FALSE(state.merged);
}

TEST_F(RodDimensionsTest, ForceWindowFrames) {
  ZIdCapDataFile* trial = PivotTrial(kBottomTrial, false).release();
  workspace.files.AddFileToWorkspace(trial);
  using Window = std::array<int32_t, 2>;
  // The fallback of 77 differs from the trial's 200 frames, which shows that the last frame comes
  // from the argument when there is no metric.
  EXPECT_EQ(kw::calibration::QuorvinTrialFrameWindow(*trial, 77, true), (Window{1, 77}));  // no metrics
  struct Case {
    float first, last;
    bool clamp;
    Window frames;
  };
  // The expected frames fit time * 100 + 1.5 cut towards zero: 0.123 s gives 13.8 and so 13, and
  // 0.5 s gives 51.5 and so 51. Before the start, -0.2 s gives -18.5 and so -18, which clamping
  // raises to 1.
  const Case cases[] = {{0.0f, 1.99f, true, {1, 200}},   {0.5f, 1.0f, true, {51, 101}},
                        {-0.2f, 0.3f, true, {1, 31}},    {-0.2f, 0.3f, false, {-18, 31}},
                        {0.123f, 0.5f, true, {13, 51}}};
  for (const Case& c : cases) {
    SetMetric(kBottomTrial, "QV_FirstTimeAboveForceThreshold", {c.first});
    SetMetric(kBottomTrial, "QV_LastTimeAboveForceThreshold", {c.last});
    EXPECT_EQ(kw::calibration::QuorvinTrialFrameWindow(*trial, 77, c.clamp), c.frames) << c.first << " " << c.last;
  }
  SetMetric(kBottomTrial, "QV_FirstTimeAboveForceThreshold", {});  // no sample: the missing time
  // The first frame alone is compared, as the last-time metric still holds 0.5 from the final
  // case.
  EXPECT_EQ(kw::calibration::QuorvinTrialFrameWindow(*trial, 77, true)[0], 1);
}

}  // namespace

namespace {

TEST_F(RodDimensionsTest, DimensionsPage) {
  using kw::calibration::RodMarkerField;
  kw::calibration::RodDimensionsPage page;
  EXPECT_FALSE(kw::calibration::ActivateRodDimensionsPage(page));  // no active file
  kw::calibration::SetDefaultRodDimensions(page);
  // The defaults are short texts such as "0.16", whereas values taken from a rod are printed with
  // six decimals, as the checks after activation show.
  EXPECT_EQ(page.texts[RodMarkerField(kw::calibration::kRightTop, 0)], "0.16");
  EXPECT_EQ(page.texts[kw::calibration::kRodPlateField], "0.0024");

  // A rod file: a name no role has is ignored, a role listed twice takes the later values, a
  // missing key gives an empty text, a role not listed keeps its text.
  const std::string file = folder.Write("rod.ini",
                                        "[Rod_Size]\nMass=2.5\nLength=1.2\n[Marker_Locations]\nMarker1= left_top \n"
                                        "Marker2=Other\nMarker3=Left_Top\n[Left_Top]\nX=-0.1\nY=0.01\nZ=0.9\n");
  kw::calibration::LoadRodDimensionsIni(page, file);
  EXPECT_EQ(page.texts[kw::calibration::kRodMassField], "2.5");
  EXPECT_EQ(page.texts[kw::calibration::kRodPlateField], "");
  EXPECT_EQ(page.texts[RodMarkerField(kw::calibration::kLeftTop, 2)], "0.9");
  EXPECT_EQ(page.texts[RodMarkerField(kw::calibration::kRightTop, 2)], "0.8");
  EXPECT_EQ(page.iniPathText, file);

  // An active file that is not a tester trial gives way to the first tester trial.
  ZIdCapDataFile* plain = PivotTrial("/trials/plain.c3d", false).release();
  workspace.files.AddFileToWorkspace(plain);
  workspace.files.SetActiveFile(plain);
  // No tester trial exists in the workspace yet, so activation fails and also leaves no file
  // active.
  EXPECT_FALSE(kw::calibration::ActivateRodDimensionsPage(page));
  EXPECT_EQ(workspace.files.GetActiveFile(), nullptr);
  LinkModel_Quorvin* model = Open(kBottomTrial, false);
  ASSERT_NE(model, nullptr);
  workspace.files.SetActiveFile(plain);
  page.changed[3] = true;
  ASSERT_TRUE(kw::calibration::ActivateRodDimensionsPage(page));
  EXPECT_EQ(workspace.files.GetActiveFile()->GetFileName(), kBottomTrial);
  // Activation refills the fields from the rod, so earlier edit marks are dropped, and the mass of
  // 2.5 loaded from the rod file gives way to the rod's own 1.4.
  EXPECT_EQ(page.changed[3], false);
  EXPECT_EQ(page.texts[RodMarkerField(kw::calibration::kLeftMiddle, 2)], "0.400000");
  EXPECT_EQ(page.texts[kw::calibration::kRodMassField], "1.400000");

  // Edits reach the rod through Update only; a field that is no plain decimal number is named and
  // nothing changes.
  kw::calibration::MarkRodFieldChanged(page, kw::calibration::kRodLengthField);
  EXPECT_TRUE(page.changed[kw::calibration::kRodLengthField]);
  const float length = model->RodSegment()->rodLength;
  const struct {
    int field;
    const char* text;
    const char* refusal;
  } refused[] = {
      {kw::calibration::kRodLengthField, " 1.25m", "Error! Rod length holds \"1.25m\", which is not a number;"},
      {kw::calibration::kRodMassField, "1,4", "Error! Rod mass holds \"1,4\", which is not a number (decimals"},
      {kw::calibration::kRodPlateField, "-0.01", "Error! Plate thickness holds \"-0.01\", which is below 0;"},
      {RodMarkerField(kw::calibration::kLeftMiddle, 2), "nan",
       "Error! Marker Left_Middle Z holds \"nan\", which is not a number within a float's range;"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.text);
    // Each case spoils one field in a copy, so the page stays valid for the successful update
    // after the loop.
    kw::calibration::RodDimensionsPage odd = page;
    odd.texts[static_cast<size_t>(r.field)] = r.text;
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix. The message quotes the text without its leading blank.
    EXPECT_EQ(kw::calibration::RodDimensionsRefusal(odd).rfind(r.refusal, 0), 0u)
        << kw::calibration::RodDimensionsRefusal(odd);
    EXPECT_FALSE(kw::calibration::ApplyRodDimensionsPage(odd));
    EXPECT_FALSE(kw::calibration::SaveRodDimensionsIni(odd, folder.File("odd.ini")));
    EXPECT_FLOAT_EQ(model->RodSegment()->rodLength, length);
  }
  // The values are checked before the file is opened for writing, so a refused save leaves no file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(folder.File("odd.ini")));
  page.texts[kw::calibration::kRodLengthField] = " 1.25";
  ASSERT_TRUE(kw::calibration::ApplyRodDimensionsPage(page));
  EXPECT_FALSE(page.changed[kw::calibration::kRodLengthField]);
  EXPECT_FLOAT_EQ(model->RodSegment()->rodLength, 1.25f);
  // A new length does not rescale the marker positions.
  EXPECT_FLOAT_EQ(model->RodSegment()->markerPositions[kw::calibration::kLeftMiddle][2], 0.4f);

  // Saved and read back as a rod file; the setting names it.
  const std::string saved = folder.File("saved.ini");
  ASSERT_TRUE(kw::calibration::SaveRodDimensionsIni(page, saved));
  EXPECT_EQ(kw::calibration::CurrentRodFilePath(), saved);
  bool complete = false;
  const kw::calibration::RodDefinition rod = kw::calibration::ReadRodDefinitionFile(saved, complete);
  EXPECT_TRUE(complete);
  EXPECT_FLOAT_EQ(rod.length, 1.25f);
  EXPECT_FLOAT_EQ(rod.mass, 1.4f);
  EXPECT_FLOAT_EQ(rod.positions[kw::calibration::kRightTop][0], 0.16f);
  // Saving does not create missing folders; it reports failure instead.
  EXPECT_FALSE(kw::calibration::SaveRodDimensionsIni(page, folder.File("missing/dir/rod.ini")));
}

}  // namespace
