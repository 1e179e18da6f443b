/*
 * Resolves reference texts such as TARGET::ORIGINAL::LHEE::X, MODEL::METRIC::MASS or
 * PARAMETER::POINT::RATE through a CWorkspaceReferenceResolver and compares the values with small
 * hand-written signals. The fixture fills a data table for a walking trial and a static trial,
 * then installs a workspace and a model source as the program-wide services. Each of these keeps
 * the pointer it replaced and puts it back when destroyed, so tests in one process don't see each
 * other's data. The later tests add their own rows, force assignments or parameter files to that
 * setup before resolving.
 */
#include "expression/workspace_references.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "data/workspace_services.h"
#include "expression/expression.h"
#include "expression/named_metrics.h"

namespace {

constexpr const char* kTrial = "C:\\trials\\walk01.c3d";
// Serves both as the static trial's file name and as the model's name, so one string ties the
// trial, the model and the static signals together.
constexpr const char* kStatic = "C:\\trials\\static.c3d";

// A workspace of motion files held by name.
class OneFileWorkspace : public IWorkspaceServices {
 public:
  OneFileWorkspace() { previous_ = kw::data::SetWorkspace(this); }
  ~OneFileWorkspace() override { kw::data::SetWorkspace(previous_); }
  // The pointers are not owned. A test that adds a file of its own must erase the entry before
  // that file goes out of scope, because the fixture outlives the test body.
  std::vector<std::pair<std::string, ZIdCapDataFile*>> files;  // sorted by name

  bool FindSortedName(const std::string& name, int32_t& index) const override {
    for (size_t i = 0; i < files.size(); ++i) {
      if (CompareNoCase(files[i].first, name) == 0) {
        index = static_cast<int32_t>(i);
        return true;
      }
    }
    // An unknown name also gives index 0, which is a valid position, so the returned bool has to
    // be checked before the index is used.
    index = 0;
    return false;
  }
  IMotionFileInfo* GetRegisteredFileAt(int32_t index) const override {
    return files[static_cast<size_t>(index)].second;
  }
  // Reads an unread library file in through load, as the workspace does.
  IMotionFileInfo* FindFile(const std::string& name) override {
    IMotionFileInfo* file = kw::data::FindOpenMotionFile(name);
    auto* motion = dynamic_cast<ZIdCapDataFile*>(file);
    // The cast gives null for a missing file, which then skips the load and is returned as it is.
    // The load function has to set m_DataLoaded, or the next lookup would run it again.
    if (motion && motion->m_FromWorkspaceLibrary && !motion->m_DataLoaded && load) load(*file);
    return file;
  }
  std::function<void(IMotionFileInfo&)> load;
  IMotionFileInfo* FindCalibrationFileByPath(const std::string& path) override { return FindFile(path); }
  void LoadIndexedMotionFile(IMotionFileInfo&) override {}
  int32_t GetSelectedCount() const override { return 0; }
  std::string GetSelectedName(int32_t) const override { return {}; }
  void SetModifiedFlag(bool) override {}
  WorkspaceClashState& ClashState() override { return clash_; }
  bool FindClash(std::string&) override { return true; }
  std::optional<std::string> AskClashAction(const std::string&) override { return {}; }

 private:
  IWorkspaceServices* previous_ = nullptr;
  WorkspaceClashState clash_;
};

class FakeModel : public IExpressionLinkModel {
 public:
  std::string Name() const override { return kStatic; }
  bool GetStaticLandmarkLocation(const std::string& name, Vector3d& location) override {
    if (name != "LEFT KNEE") return false;
    location = Vector3d(0.1, 0.2, 0.5);
    return true;
  }
  bool GetStaticItemLocationAnyKind(const std::string& name, Vector3d& location) override {
    if (name == "LASI") {
      location = Vector3d(1.0, 2.0, 3.0);
      return true;
    }
    // Names other than LASI fall through to the landmarks, so LEFT KNEE is found by this call too.
    return GetStaticLandmarkLocation(name, location);
  }
  CNamedMetricList* MetricList() override { return &metrics; }
  bool FindBodySegment(const std::string& name, ExpressionSegmentProperties& p) override {
    if (name != "RIGHT THIGH") return false;
    p.length = 0.42;
    p.centreOfMass = Vector3d(0.0, 0.1, 0.2);
    return true;
  }
  int FindSegmentIndex(const std::string& name) override { return name == "RIGHT FOOT" ? 3 : -1; }
  std::vector<std::string> LandmarkNames() override { return {"LEFT KNEE"}; }
  int CalibrationStartFrame() override { return 1; }
  int CalibrationEndFrame() override { return endFrame; }
  // Last calibration frame, counted from 1. The default matches the two frames of the static
  // trial; a test with a longer signal raises it.
  int endFrame = 2;
  CNamedMetricList metrics;
};

class FakeModels : public IExpressionModels {
 public:
  FakeModels() { previous_ = kw::expression::SetExpressionModels(this); }
  ~FakeModels() override { kw::expression::SetExpressionModels(previous_); }
  IExpressionLinkModel* ActiveModel() override { return &model; }
  IExpressionLinkModel* FindModel(const std::string& name) override {
    // An empty name finds the model as well, so a reference that names no model still has one to
    // work with.
    return name.empty() || CompareNoCase(name, kStatic) == 0 ? &model : nullptr;
  }
  FakeModel model;

 private:
  IExpressionModels* previous_ = nullptr;
};

class WorkspaceReferences : public ::testing::Test {
 protected:
  WorkspaceReferences() {
    previousTable_ = g_pDataTable;
    g_pDataTable = &table;
    trial.m_pDataTable = &table;
    trial.m_FileName = kTrial;
    trial.m_FrameCount = 3;
    trial.m_PointRate = 100.0f;
    trial.m_Tags = {"Walk1"};
    staticTrial.m_pDataTable = &table;
    staticTrial.m_FileName = kStatic;
    staticTrial.m_FrameCount = 2;
    staticTrial.m_PointRate = 100.0f;
    // Two analog samples a frame at 100 frames a second make the 200 Hz of the FP1 row, and its
    // four samples cover exactly the two frames.
    staticTrial.m_AnalogSamplesPerFrame = 2;
    workspace.files = {{kStatic, &staticTrial}, {kTrial, &trial}};
    // A target row stores five values a frame, of which the first three are X, Y and Z. X over the
    // three frames is therefore 1, 4, 7 and Z is 3, 6, 9.
    AddRow(kTrial, "LHEE", SignalTypes::TARGET, false, {1, 2, 3, 0, 0, 4, 5, 6, 0, 0, 7, 8, 9, 0, 0}, 100.0f);
    AddRow(kTrial, "LHEE", SignalTypes::TARGET, true, {1, 1, 1, 0, 0}, 100.0f, "SMOOTH");
    AddRow("GLOBAL", "FRAMES", SignalTypes::FRAME_NUMBERS, false, {1, 2, 3}, 100.0f);
    // Force rows store three values a sample: (1,2,3), (3,4,5), (-999999,6,7), (9,8,9). The third
    // sample lacks just its X, which lets a test tell skipping one value from skipping the whole
    // sample.
    AddRow(kStatic, "FP1", SignalTypes::FORCE, false, {1, 2, 3, 3, 4, 5, -999999, 6, 7, 9, 8, 9}, 200.0f);
  }
  ~WorkspaceReferences() override { g_pDataTable = previousTable_; }

  void AddRow(const std::string& file, const std::string& name, SignalType type, bool processed,
              std::vector<float> samples, float rate, const std::string& folder = "") {
    auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
    row->samples = std::move(samples);
    row->rate = rate;
    // A failed ASSERT returns from this helper alone; the constructor or test that called it
    // carries on without the row.
    ASSERT_TRUE(table.AddSignal(row));
  }

  // Returns the value even when resolving fails, so a test of a failure has to pass ok and look at
  // it. The default mode is 1; GlobalEntryAndFileSets shows a text that resolves in mode 1 and
  // fails in mode 0.
  CValueData Resolve(const std::string& text, const std::string& file = kTrial, int mode = 1,
                     bool* ok = nullptr) {
    CValueData value;
    bool resolved = resolver.ResolveDataReference(value, "", file, text, mode);
    if (ok) *ok = resolved;
    return value;
  }

  // Members are destroyed in reverse order: the services are put back first, then the files go,
  // and the table that the files point to goes last. Keep the table declared first.
  CDataTable table;
  ZIdCapDataFile trial, staticTrial;
  OneFileWorkspace workspace;
  FakeModels models;
  CWorkspaceReferenceResolver resolver;

 private:
  CDataTable* previousTable_ = nullptr;
};

}  // namespace

TEST_F(WorkspaceReferences, SignalsComponentsAndRates) {
  CValueData whole = Resolve("TARGET::ORIGINAL::LHEE");
  ASSERT_EQ(whole.values.size(), 3u);
  EXPECT_EQ(whole.values[2], (std::vector<double>{3, 6, 9}));
  EXPECT_EQ(whole.rate, 100.0f);
  for (const char* z :
       {"TARGET::ORIGINAL::LHEE::Z", "TARGET::ORIGINAL::LHEE::3", "  TARGET::ORIGINAL::LHEE::z "}) {
    CValueData v = Resolve(z);
    ASSERT_EQ(v.values.size(), 1u) << z;
    EXPECT_EQ(v.values[0], (std::vector<double>{3, 6, 9})) << z;
  }
  // For signals, 0 and 1 both name the first component, and numbers from 1 count upwards, so 3 is
  // Z.
  EXPECT_EQ(Resolve("TARGET::ORIGINAL::LHEE::0").values[0], (std::vector<double>{1, 4, 7}));
  EXPECT_EQ(Resolve("TARGET::ORIGINAL::LHEE::1").values[0], (std::vector<double>{1, 4, 7}));
  EXPECT_EQ(Resolve("TARGET::ORIGINAL::LHEE::DATA_RATE").First(), 100.0);
  EXPECT_EQ(Resolve("TARGET::SMOOTH::LHEE").values[0], (std::vector<double>{1}));
  EXPECT_EQ(Resolve("TARGET::ORIGINAL::lhee").values[0], (std::vector<double>{1, 4, 7}));  // stored spelling
  // Three failures: a component the row lacks, an empty signal name, and a reference with no
  // folder part between type and name.
  bool ok = true;
  Resolve("TARGET::ORIGINAL::LHEE::9", kTrial, 1, &ok);
  EXPECT_FALSE(ok);
  Resolve("TARGET::ORIGINAL::", kTrial, 1, &ok);
  EXPECT_FALSE(ok);
  Resolve("TARGET::LHEE", kTrial, 1, &ok);
  EXPECT_FALSE(ok);
}

// A component is read whole by the number rule: "3e0" is the third, and a text that is no whole
// number from 0 names no component, where its leading digits once chose one.
TEST_F(WorkspaceReferences, ComponentNumbersAreReadWhole) {
  // Built without AddRow because the component counts must be set: twelve components give
  // two-digit numbers something to select.
  auto* wide = new CRow(kTrial, "EMG", "", SignalTypes::ANALOG, 0);
  wide->componentsUsed = wide->componentsStored = 12;
  wide->rate = 100.0f;
  // Frames count from 1 and components from 0 here. Each sample is 100 * component + frame, so the
  // value alone tells where it was read: component 9 in frame 1 holds 901.
  for (int k = 0; k < 12; ++k)
    for (int f = 1; f <= 3; ++f) wide->SetValue(f, k, static_cast<float>(100 * k + f));
  ASSERT_TRUE(table.AddSignal(wide));
  const struct {
    const char* comp;
    // Counted from 0, while the text counts from 1: "1e1" is 10 and gives index 9. Characters
    // after a number don't prevent a match in these cases, as "12abc" gives 11 and "1e" gives 0,
    // but a fraction, a negative number or one beyond the row gives none.
    int component;  // -1: no component
  } cases[] = {{"3e0", 2},  {"1e1", 9},   {"+4", 3},    {"3.0", 2},  {"1e", 0},    {"1.5", -1},
               {"-1", -1},  {"nan", -1},  {"inf", -1},  {"12abc", 11}, {"70000", -1}, {"1e1)", 9}};
  for (const auto& c : cases) {
    bool ok = false;
    CValueData v = Resolve(std::string("ANALOG::ORIGINAL::EMG::") + c.comp, kTrial, 1, &ok);
    if (c.component < 0) {
      EXPECT_FALSE(ok) << c.comp;
      continue;
    }
    ASSERT_TRUE(ok) << c.comp;
    ASSERT_EQ(v.values.size(), 1u) << c.comp;
    EXPECT_EQ(v.values[0][0], 100.0 * c.component + 1) << c.comp;
  }
  EXPECT_EQ(Resolve("TARGET::ORIGINAL::LHEE::3e0").values[0], (std::vector<double>{3, 6, 9}));
}

TEST_F(WorkspaceReferences, GlobalEntryAndFileSets) {
  std::string file = kTrial;
  CValueData frames = Resolve("GLOBAL::FRAME_NUMBERS::ORIGINAL::FRAMES", file);
  EXPECT_EQ(frames.values[0], (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(file, kTrial);
  // A text matching one of the file's tags gives 1 and an unknown one 0, so file sets can act as
  // conditions. ALL_FILES holds for the trial, GLOBAL does not.
  EXPECT_EQ(Resolve("Walk1").First(), 1.0);
  EXPECT_EQ(Resolve("ALL_FILES").First(), 1.0);
  EXPECT_EQ(Resolve("GLOBAL").First(), 0.0);
  EXPECT_EQ(Resolve("Run2").First(), 0.0);
  bool ok = true;
  // The same tag that gave 1 above is no valid reference in mode 0.
  Resolve("Walk1", kTrial, 0, &ok);
  EXPECT_FALSE(ok);
}

TEST_F(WorkspaceReferences, StaticItemsAndModelReferences) {
  CValueData lasi = Resolve("LASI", "");
  EXPECT_EQ(lasi.values, (std::vector<std::vector<double>>{{1}, {2}, {3}}));
  EXPECT_EQ(Resolve("LASI::Y", "").First(), 2.0);
  // Static items count components from 0, unlike signals: 1 is Y, and 3 is already past Z and
  // gives the missing value.
  EXPECT_EQ(Resolve("LASI::1", "").First(), 2.0);
  EXPECT_EQ(Resolve("LASI::3", "").First(), kMissingValue);
  EXPECT_DOUBLE_EQ(Resolve("MODEL::SEGMENT::RIGHT THIGH::LENGTH").First(), 0.42);
  EXPECT_EQ(Resolve("MODEL::SEGMENT::RIGHT THIGH::CG").values.size(), 3u);
  bool ok = true;
  Resolve("MODEL::SEGMENT::RIGHT THIGH::COLOR", kTrial, 1, &ok);
  EXPECT_FALSE(ok);
  // The centre of mass comes whole, as three components; a further component part makes the
  // reference fail.
  Resolve("MODEL::SEGMENT::RIGHT THIGH::CG::2", kTrial, 1, &ok);
  EXPECT_FALSE(ok);
  models.model.metrics.SetItemExpression("", "", "MASS", "70", false, false);
  EXPECT_EQ(Resolve("MODEL::METRIC::MASS").First(), 70.0);
  EXPECT_EQ(Resolve("MODEL::LANDMARK::LEFT KNEE::Z").First(), 0.5);
  // Mean over the calibration frames (analog samples 1 to 4), the missing sample left out.
  CValueData force = Resolve("MODEL::FORCE::FP1", kTrial, 1, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(force.values.size(), 3u);
  // X averages the three samples that have one, 13 / 3, while Y below averages all four, 20 / 4 =
  // 5, since the third sample still has its Y.
  EXPECT_FLOAT_EQ(force.values[0][0], (1 + 3 + 9) / 3.0f);
  EXPECT_FLOAT_EQ(force.values[1][0], (2 + 4 + 6 + 8) / 4.0f);
}

// A static trial of a minute at 2000 Hz about a platform's load: the mean keeps its value (summed in
// float it read 700.84 for 700.3).
TEST_F(WorkspaceReferences, ForceMeanOverALongStaticTrial) {
  // 60000 frames of two samples match the 120000 samples pushed below, so the mean runs over the
  // entire row.
  models.model.endFrame = 60000;  // two analog samples a frame
  std::vector<float> samples;
  for (int i = 0; i < 120000; ++i) samples.insert(samples.end(), {700.3f, -20.0f, 0.5f});
  AddRow(kStatic, "FPLONG", SignalTypes::FORCE, false, std::move(samples), 200000.0f);
  bool ok = false;
  const CValueData force = Resolve("MODEL::FORCE::FPLONG", kTrial, 1, &ok);
  EXPECT_TRUE(ok);
  ASSERT_EQ(force.values.size(), 3u);
  // The stored float nearest 700.3 is off by up to about 3e-5, so the tolerance admits that
  // rounding but not an error that grows with the number of samples.
  EXPECT_NEAR(force.values[0][0], 700.3, 1e-4);
  EXPECT_NEAR(force.values[1][0], -20.0, 1e-5);
  EXPECT_NEAR(force.values[2][0], 0.5, 1e-6);
}

TEST_F(WorkspaceReferences, EvaluatesReferencesInsideExpressions) {
  CNamedValueMap map;
  CExpression e;
  e.namedValues = &map;
  // The mean of X is (1 + 4 + 7) / 3 = 4. The brackets take the frame first and then the
  // component, both from 1, so [2, 3] is Z in frame 2, which is 6.
  e.Parse("MEAN(TARGET::ORIGINAL::LHEE::X) + TARGET::ORIGINAL::LHEE[2, 3]");
  CValueData result;
  bool flag = true;
  EXPECT_EQ(e.EvaluateTree(result, &flag, kTrial, "", 0, 0), 0);
  EXPECT_DOUBLE_EQ(result.First(), 4.0 + 6.0);
  std::string none;
  EXPECT_FALSE(FindUniqueSignalName(none, kTrial, SignalTypes::TARGET, "none"));
  std::string landmark;
  trial.m_ModelName = kStatic;
  // The table has no landmark row, so the name comes from the model's LandmarkNames. The search
  // ignores case and the space, and the model's own spelling is handed back.
  EXPECT_TRUE(FindUniqueSignalName(landmark, kTrial, SignalTypes::LANDMARK, "leftknee"));
  EXPECT_EQ(landmark, "LEFT KNEE");
}

TEST_F(WorkspaceReferences, SegmentForceWithoutAssignmentsIsMissing) {
  trial.m_ModelName = kStatic;
  trial.m_AnalogSamplesPerFrame = 10;
  CValueData force = resolver.SegmentForce(CValueData::Text("RIGHT FOOT"), kTrial);
  ASSERT_EQ(force.values.size(), 3u);
  // Three frames of ten analog samples give 30 values, at 100 * 10 = 1000 Hz. Without assignments
  // the full length is still returned, filled with the missing value.
  EXPECT_EQ(force.values[0].size(), 30u);
  EXPECT_EQ(force.rate, 1000.0f);
  EXPECT_EQ(force.values[2][29], kMissingValue);
  // A number in place of a segment name, or a segment the model doesn't know, gives a missing
  // value instead of a series.
  EXPECT_EQ(resolver.SegmentForce(CValueData::Number(1), kTrial).First(), kMissingValue);
  EXPECT_EQ(resolver.SegmentForce(CValueData::Text("HEAD"), kTrial).First(), kMissingValue);
}

// An assignment that names its signals (a custom force, or one flagged so) gives the named
// row's samples; a named row that does not qualify (one component) leaves its frames to the
// other assignments, here to none.
TEST_F(WorkspaceReferences, SegmentForceFollowsAssignmentsThatNameSignals) {
  trial.m_ModelName = kStatic;
  trial.m_AnalogSamplesPerFrame = 10;
  auto* grf = new CRow(kTrial, "LEFT_GRF", "Combined", SignalTypes::FORCE, 1);
  grf->componentsStored = grf->componentsUsed = 3;
  // Sample i holds 3i, 3i + 1 and 3i + 2 as its components, so sample 10 starts at 30 and sample
  // 29 at 87.
  for (int i = 0; i < 90; ++i) grf->samples.push_back(static_cast<float>(i));
  ASSERT_TRUE(table.AddSignal(grf));
  auto* thin = new CRow(kTrial, "THIN", "Combined", SignalTypes::FORCE, 1);
  thin->componentsStored = thin->componentsUsed = 1;
  thin->samples.assign(30, 5.0f);
  ASSERT_TRUE(table.AddSignal(thin));

  CSegmentForceAssignment custom;
  // Must equal the index the model gives for RIGHT FOOT, or the assignment would not apply to that
  // segment.
  custom.segmentIndex = 3;
  custom.forceType = SignalTypes::FORCE;
  custom.forceName = "LEFT_GRF";
  custom.forceFolder = "Combined";
  custom.firstFrame = 2;
  custom.lastFrame = 3;
  // Copies the custom entry and then covers frame 1, so the two assignments share no frame and
  // each result below can be traced to one of them.
  CSegmentForceAssignment flagged = custom;
  flagged.platformNumber = 1;
  flagged.namedSignals = true;
  flagged.forceName = "THIN";
  flagged.firstFrame = flagged.lastFrame = 1;
  trial.m_SegmentForceAssignments = {custom, flagged};

  CValueData force = resolver.SegmentForce(CValueData::Text("RIGHT FOOT"), kTrial);
  ASSERT_EQ(force.values.size(), 3u);
  ASSERT_EQ(force.values[0].size(), 30u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(force.values[k][9], kMissingValue) << k;           // frame 1: the one-component row
    EXPECT_EQ(force.values[k][10], 30.0 + k) << k;               // frame 2, first sample
    EXPECT_EQ(force.values[k][29], 87.0 + k) << k;               // frame 3, last sample
  }
  // The centre of pressure names no signal: the custom entry has no platform to read it from.
  EXPECT_EQ(resolver.SegmentCop(CValueData::Text("RIGHT FOOT"), kTrial).values[0][15], kMissingValue);
  trial.m_SegmentForceAssignments.clear();
}

TEST_F(WorkspaceReferences, MotionFilesEvaluateFrameTextsAsExpressions) {
  kw::expression::InstallMotionFileExpressions();
  double value = 0;
  // Stops the test here if nothing was installed, before the evaluator is called.
  ASSERT_TRUE(kw::motionfile::ExpressionEvaluator());
  // Frame 2, component 1 is 4, and doubled it is 8. The next call fails because a whole signal is
  // not a single number.
  EXPECT_TRUE(kw::motionfile::ExpressionEvaluator()("TARGET::ORIGINAL::LHEE[2,1] * 2", kTrial, value));
  EXPECT_DOUBLE_EQ(value, 8.0);
  EXPECT_FALSE(kw::motionfile::ExpressionEvaluator()("TARGET::ORIGINAL::LHEE", kTrial, value));
  // The evaluator is shared by the whole process, so it is taken out again for the tests that
  // follow.
  kw::motionfile::SetExpressionEvaluator({});
}

#include "data/c3d/c3d_file.h"

TEST_F(WorkspaceReferences, ParametersOfTheFile) {
  C3DFile c3d;
  c3d.m_pDataTable = &table;
  c3d.m_FileName = "C:\\trials\\param.c3d";
  // The path sorts before both trials, so inserting at the front keeps the list ordered by name.
  workspace.files.insert(workspace.files.begin(), {c3d.m_FileName, &c3d});
  c3d.CreateParameterSection(4, 1);
  ASSERT_TRUE(c3d.WriteFloatScalar("RATE", "POINT", 120.0f, "rate"));
  // The first dimension varies fastest: 1, 2, 3 is the origin of the first platform and 4, 5, 6
  // that of the second. The reference turns this into three components of two values each.
  const int originDims[] = {3, 2};
  const float origin[] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(c3d.WriteFloatParameter("ORIGIN", "FORCE_PLATFORM", originDims, origin, "origins"));
  // Three dimensions don't fit the component-by-value form, so the reference to this parameter is
  // expected to fail although the last dimension is 1.
  const int cornerDims[] = {3, 4, 1};
  const float corners[12] = {};
  ASSERT_TRUE(c3d.WriteFloatParameter("CORNERS", "FORCE_PLATFORM", cornerDims, corners, "corners"));
  const int scaleDims[] = {2};
  const float scale[] = {0.5f, 0.25f};
  ASSERT_TRUE(c3d.WriteFloatParameter("SCALE", "ANALOG", scaleDims, scale, "scales"));
  ASSERT_TRUE(c3d.WriteTextListParameter("LABELS", "POINT", {"LHEE", "RHEE"}, 4, "labels"));
  ASSERT_TRUE(c3d.WriteTextParameter("UNITS", "POINT", "mm", "units"));
  const std::string file = c3d.m_FileName;
  bool ok = false;
  EXPECT_EQ(Resolve("PARAMETER::POINT::RATE", file, 1, &ok).First(), 120.0);
  EXPECT_TRUE(ok);
  CValueData origins = Resolve("PARAMETER::FORCE_PLATFORM::ORIGIN", file, 1, &ok);
  EXPECT_EQ(origins.values, (std::vector<std::vector<double>>{{1, 4}, {2, 5}, {3, 6}}));
  EXPECT_EQ(Resolve("PARAMETERS::FORCE_PLATFORM::ORIGIN::Z", file, 1, &ok).First(), 3.0);
  Resolve("PARAMETER::FORCE_PLATFORM::CORNERS", file, 1, &ok);
  EXPECT_FALSE(ok);
  // A one-dimensional parameter is one component with two values, so there is no second component
  // to name.
  Resolve("PARAMETER::ANALOG::SCALE::2", file, 1, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Resolve("PARAMETER::ANALOG::SCALE", file, 1, &ok).values[0], (std::vector<double>{0.5, 0.25}));
  // A list of texts is refused, while the single text UNITS below resolves to a text value.
  Resolve("PARAMETER::POINT::LABELS", file, 1, &ok);
  EXPECT_FALSE(ok);
  CValueData units = Resolve("PARAMETER::POINT::UNITS", file, 1, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(units.text, "mm");
  Resolve("PARAMETER::POINT::NONE", file, 1, &ok);
  EXPECT_FALSE(ok);
  workspace.files.erase(workspace.files.begin());
}

// A library file that is only indexed is read in before its parameters are looked up.
TEST_F(WorkspaceReferences, ParameterOfAnIndexedLibraryFileLoadsItFirst) {
  C3DFile c3d;
  c3d.m_pDataTable = &table;
  c3d.m_FileName = "C:\\library\\indexed.c3d";
  c3d.m_FromWorkspaceLibrary = true;
  c3d.m_DataLoaded = false;
  workspace.files.insert(workspace.files.begin(), {c3d.m_FileName, &c3d});
  // The rate is written nowhere else, so reading 150 proves the load ran before the lookup.
  // Setting m_DataLoaded at the end keeps FindFile from loading a second time.
  workspace.load = [&](IMotionFileInfo&) {  // as reading its record from the library workspace does
    c3d.m_FromWorkspaceLibrary = false;
    c3d.CreateParameterSection(4, 1);
    EXPECT_TRUE(c3d.WriteFloatScalar("RATE", "POINT", 150.0f, "rate"));
    c3d.m_FromWorkspaceLibrary = true;
    c3d.m_DataLoaded = true;
  };
  bool ok = false;
  EXPECT_EQ(Resolve("PARAMETER::POINT::RATE", c3d.m_FileName, 1, &ok).First(), 150.0);
  EXPECT_TRUE(ok);
  // The function captures the local file by reference, so it must be dropped before that file is
  // destroyed; the workspace lives on until the fixture ends.
  workspace.load = nullptr;
  workspace.files.erase(workspace.files.begin());
}
