// The model commands on hand-made workspaces: how they read their parameters into the hybrid
// model's definitions, which model they choose, what they refuse, and Compute_Model_Based_Data's
// rotation words, refusals, rows, history and recalc commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_based_data/model_signal_form.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/classic_segment.h"
#include "models/core/muscle.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/link_models.h"
#include "models/hybrid/model_template.h"
#include "pipeline/pipeline_fixture.h"
#include "workspace/model_signals.h"
#include "workspace/name_clash.h"
#include "workspace/open_close.h"
#include "workspace/real_time_signals.h"
#include "workspace/workspace_fixture.h"
#include "kestrova_test_paths.h"

namespace {

// Registers the command factories from its constructor. The fixture lists it as its first base,
// and bases are built in declaration order, so the registrations have run before PipelineTest's
// constructor starts.
struct ModelFactoriesFirst {
  ModelFactoriesFirst() {
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
  }
};

// A recalc pipeline that keeps its commands' result names and definitions.
class RecordingRecalc : public IRecalcPipeline {
 public:
  // Each entry keeps the definition and signal name it was last given. Appending and later
  // updating both go through SetFromDefinition, so the tests can read the latest state straight
  // from the vector.
  struct Command : IRecalcCommand {
    std::string name, result;
    LinkModelSignalDefinition definition;
    std::string GetName() const override { return name; }
    std::string GetResultName() const override { return result; }
    void SetFromDefinition(const LinkModelSignalDefinition& d, const std::string& signal) override {
      definition = d;
      result = signal;
    }
  };
  int32_t GetCommandCount() const override { return static_cast<int32_t>(commands.size()); }
  // The pointer leads into the vector's own storage, so it stops being valid once a command is
  // appended or an earlier one is deleted. The index is not checked.
  IRecalcCommand* GetCommandAt(int32_t i) override { return &commands[static_cast<size_t>(i)]; }
  void DeleteCommandAt(int32_t i) override { commands.erase(commands.begin() + i); }
  void AppendModelCommand(const LinkModelSignalDefinition& d, const std::string& signal) override {
    // The entry is built in place and then filled through back(), so the recorded command goes
    // through the same SetFromDefinition call as an updated one. The name is the constant that
    // identifies model-based data commands.
    commands.push_back({});
    commands.back().name = kComputeModelBasedData;
    commands.back().SetFromDefinition(d, signal);
  }
  std::vector<Command> commands;
};

// The fixture gives each test a workspace with one calibration file, one hybrid model that is also
// the current model, and a recording recalc pipeline. ModelFactoriesFirst has to stay the first
// base so that registration comes before PipelineTest is set up.
class ModelCommands : private ModelFactoriesFirst, public PipelineTest {
 protected:
  // The workspace is reset before the global table is replaced, because the calibration file and
  // the model are both given the new table. The recalc pipeline is installed last, once everything
  // it may be asked about exists.
  ModelCommands() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    calibration = workspace.AddCalibration("/trials/static.c3d");
    calibration->m_pDataTable = g_pDataTable;
    // The raw pointer is taken before the unique_ptr is moved into the object list. From then on
    // the list owns the model, and the fixture's pointer only observes it.
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model = created.get();
    // Name and calibration path are the same string here, so tests can address the model by either
    // one, and the log and the file assignments show this path.
    model->SetName("/trials/static.c3d");
    model->SetCalibrationFilePath("/trials/static.c3d");
    workspace.objects->Add(std::move(created));
    g_pWorkspaceModelList->currentModel = model;
    previousRecalc = kw::workspace::SetRecalcPipeline(&recalc);
  }
  // The body of a destructor runs before the members are destroyed, so the earlier pipeline is
  // back in place before recalc goes away and the global never points at a dead object.
  ~ModelCommands() override { kw::workspace::SetRecalcPipeline(previousRecalc); }

  // A walking file of three frames whose RSK segment turns 10 degrees per frame about X
  // relative to RTH, assigned to the model.
  ZIdCapDataFile* AddPosedFile(const std::string& name) {
    // The segments are added on the first call only, so several files can share one model without
    // duplicating RTH and RSK. The pose loop below relies on RTH being at index 1 and RSK at index
    // 2.
    if (model->FindSegmentIndex("RTH") < 0) {
      for (const char* segment : {"RTH", "RSK"}) {
        auto s = std::make_unique<CSegment>(segment, 70.0f);
        s->isBuilt = 1;
        model->segments.push_back(std::move(s));
      }
    }
    ZIdCapDataFile* file = workspace.Add(name);
    file->m_pDataTable = g_pDataTable;
    g_pDataTable->AddFileEntry(name);
    file->m_FrameCount = 3;
    file->m_PointRate = 100.0f;
    // The buffers are allocated after the frame count and the segments are set, and before the
    // loop below writes rotations and residuals into them.
    file->AllocateSegmentPoseBuffers(3);
    // Frames are counted from 1 and segments from 0. Index 2, the RSK segment, is the one that
    // turns; the others get an angle of zero and thus the identity.
    for (int32_t f = 1; f <= 3; ++f) {
      for (int32_t s = 0; s < 3; ++s) {
        // The angle goes from degrees to radians: frame 2 gives 20 degrees, about 0.349. The tests
        // that expect 20 in sample 3 depend on this step of 10 per frame.
        const float a = s == 2 ? 10.0f * static_cast<float>(f) * 3.14159265f / 180.0f : 0.0f;
        // The nine values are the matrix row by row. For frame 2 they are (1, 0, 0), (0, 0.940,
        // 0.342) and (0, -0.342, 0.940). Swapping the signs of the sines would turn the expected
        // angles negative.
        const float r[9] = {1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
        std::copy(r, r + 9, file->GetSegmentRotation(f, s));
        // A residual of zero marks the pose as present. The real-time test below uses -999999 for
        // a frame whose pose is missing.
        file->SetSegmentResidual(f, s, 0.0f);
      }
    }
    // The link between file and model is the model's name. A file whose name is empty counts as
    // unassigned and is skipped by the compute command.
    file->SetModelName(model->GetName());
    return file;
  }
  // Returns nullptr when the file has no such row, which the refusal tests use as proof that
  // nothing was written.
  const CRow* Signal(const std::string& file, const std::string& name) {
    return g_pDataTable->FindSignal(file, name, SignalTypes::LINK_MODEL_BASED, false, "");
  }
  // Builds the joint angle statement for RSK relative to RTH. Both arguments are pasted in before
  // the closing semicolon, so each parameter line passed in must end with its own newline.
  static std::string Knee(const std::string& axes = "", const std::string& more = "") {
    return "Compute_Model_Based_Data\n/RESULT_NAME=KNEE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n/REFERENCE_SEGMENT=RTH\n" +
           axes + more + ";\n";
  }

  WorkspaceFixture workspace;
  ZIdCapDataFile* calibration = nullptr;
  // Not owned: the workspace's object list holds the model. Tests that change the current model
  // compare against this pointer or restore it.
  LinkModel_Hybrid* model = nullptr;
  RecordingRecalc recalc;
  IRecalcPipeline* previousRecalc = nullptr;
};

TEST_F(ModelCommands, RotationWordsAreCheckedBeforeAnythingIsComputed) {
  AddPosedFile("/trials/walk.c3d");
  workspace.files->SetSelection("ALL_FILES", false);
  struct Case {
    const char* axes;
    const char* stored;  // empty: refused
  };
  // The three words are stored end to end without a separator, so ml, ap and axial become
  // mlapaxial. Blanks around a word are dropped, as " Y " shows, and no words at all give XYZ. Z,
  // Y, Z passes although Z occurs twice, while X, X, Y, which repeats an axis in succession, is
  // refused.
  const Case cases[] = {{"/AXIS1=ml\n/AXIS2=ap\n/AXIS3=axial\n", "mlapaxial"},
                        {"/AXIS1=Z\n/AXIS2=Y\n/AXIS3=Z\n", "ZYZ"},
                        {"/AXIS1=X\n/AXIS2= Y \n/AXIS3=Z\n", "XYZ"},
                        {"", "XYZ"},
                        {"/AXIS1=X\n/AXIS2=X\n/AXIS3=Y\n", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axes);
    // The row of the previous case is removed first. Otherwise the refused case would find the XYZ
    // result computed just before it, and the nullptr check would say nothing about this run.
    g_pDataTable->DeleteSignal("KNEE", SignalTypes::LINK_MODEL_BASED, "/trials/walk.c3d", false, "");
    // A fresh log makes the message and error checks count this case alone.
    log = CProcessingLog();
    RunText(Knee(c.axes));
    const CRow* row = Signal("/trials/walk.c3d", "KNEE");
    if (*c.stored == '\0') {
      EXPECT_EQ(row, nullptr);
      EXPECT_TRUE(Logged("\tWarning! The command is aborted because the order of rotations is not recognized."));
      // The line is worded as a warning, but the refusal also counts as an error, so both are
      // checked.
      EXPECT_GE(ErrorCount(), 1);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->modelSignalDefinition.text7, c.stored);
    EXPECT_EQ(ErrorCount(), 0);
  }
}

TEST_F(ModelCommands, ComputeRefusesMissingNamesAndUnknownFunctions) {
  AddPosedFile("/trials/walk.c3d");
  workspace.files->SetSelection("ALL_FILES", false);
  // In turn, the statements lack the result name, lack the function, and name a function that does
  // not exist. Each keeps its other parameters plausible so that one cause is tested at a time.
  for (const std::string& text :
       {std::string("Compute_Model_Based_Data\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n;\n"),
        std::string("Compute_Model_Based_Data\n/RESULT_NAME=KNEE\n/SEGMENT=RSK\n;\n"),
        std::string("Compute_Model_Based_Data\n/RESULT_NAME=KNEE\n/FUNCTION=KNEE_BENDING\n/SEGMENT=RSK\n;\n")}) {
    log = CProcessingLog();
    RunText(text);
    EXPECT_GE(ErrorCount(), 1) << text;
    EXPECT_EQ(Signal("/trials/walk.c3d", "KNEE"), nullptr) << text;
  }
  // An unknown normalisation word is computed with the default one, and said so.
  log = CProcessingLog();
  RunText(Knee("", "/NORMALIZATION_METHOD=TO_THE_MOON\n"));
  EXPECT_TRUE(Logged("\tWarning! Unknown NORMALIZATION_METHOD TO_THE_MOON; DEFAULT_NORMALIZATION is used."));
  EXPECT_NE(Signal("/trials/walk.c3d", "KNEE"), nullptr);
}

TEST_F(ModelCommands, ComputeGivesOneSignalOneHistoryEntryAndOneRecalcCommandPerName) {
  AddPosedFile("/trials/a.c3d");
  // The helper assigns the model to every file it makes, so this file's assignment is taken away
  // again to leave one unassigned file between two assigned ones.
  ZIdCapDataFile* unassigned = AddPosedFile("/trials/b.c3d");
  unassigned->SetModelName("");
  AddPosedFile("/trials/c.c3d");
  workspace.files->SetSelection("ALL_FILES", false);
  // The same statement runs twice on purpose: the second run must replace the row, its history
  // entry and the recalc command instead of adding to them.
  RunText(Knee());
  RunText(Knee());
  EXPECT_EQ(ErrorCount(), 0);
  int skipped = 0;
  // Each comparison adds 0 or 1 to the count. One unassigned file and two runs give 2 skipped
  // lines, and the error count stays 0 because skipping is not a failure.
  for (const auto& entry : log.entries) skipped += entry.text == "\tFile skipped, no link model assigned";
  EXPECT_EQ(skipped, 2);
  for (const char* file : {"/trials/a.c3d", "/trials/c.c3d"}) {
    const CRow* row = Signal(file, "KNEE");
    ASSERT_NE(row, nullptr) << file;
    EXPECT_EQ(row->history.size(), 1u);
    // A joint angle row holds three values per frame, so sample 3 is the X angle of frame 2, which
    // is 20 degrees. Three frames make the 9 samples checked next.
    EXPECT_NEAR(row->samples[3], 20.0f, 1e-3);
    EXPECT_EQ(row->samples.size(), 9u);
  }
  EXPECT_EQ(Signal("/trials/b.c3d", "KNEE"), nullptr);
  // This has to be an ASSERT, since the next lines index the first command and would read past the
  // end of an empty vector.
  ASSERT_EQ(recalc.commands.size(), 1u);
  EXPECT_EQ(recalc.commands[0].result, "KNEE");
  EXPECT_EQ(recalc.commands[0].definition.text1, "RSK");
  // A changed definition of the same name reaches the files outside the selection too.
  workspace.files->SetSelection("/trials/a.c3d", false);
  RunText(Knee("", "/NEGATEX=TRUE\n"));
  EXPECT_NEAR(Signal("/trials/c.c3d", "KNEE")->samples[3], -20.0f, 1e-3);
  EXPECT_EQ(recalc.commands.size(), 1u);
  // The recorded command is updated, not joined by a second one; NEGATEX is the first element of
  // firstGroup.
  EXPECT_EQ(recalc.commands[0].definition.firstGroup[0], 1);
}

// Guards the pair SetParametersFromDefinition and ReadDefinition: whatever the first writes as
// text, the second must turn back into an equal definition. A new definition field has to be
// handled in both.
TEST_F(ModelCommands, ParametersWrittenFromADefinitionReadBackTheSameDefinition) {
  kw::models::CCommandComputeLinkModelBasedSignal command;
  LinkModelSignalDefinition d;
  d.value0 = SignalTypes::JOINT_MOMENT;
  d.text1 = "RSK";
  d.text2 = "RTH";
  d.text3 = "Joint Coordinate System";
  // Only the second negation is set, and the rotation order below differs from the default XYZ, so
  // a dropped or misplaced value shows up as a difference.
  d.firstGroup = {0, 1, 0};
  d.text7 = "ZXY";
  // With value8 at 1, value9 selects the normalisation word: 2 is written as
  // NORMALIZE_TO_GLOBAL_METRIC.
  d.value8 = 1;
  d.value9 = 2;
  d.text10 = "LEG";
  command.SetParametersFromDefinition(d, "KNEE_MOMENT");
  EXPECT_EQ(command.GetValue("NORMALIZATION_METHOD"), "NORMALIZE_TO_GLOBAL_METRIC");
  LinkModelSignalDefinition back;
  // The command serves as its own source of parameters, so the text just written is what gets
  // read.
  ASSERT_TRUE(command.ReadDefinition(command, false, back));
  EXPECT_TRUE(kw::models::SameModelSignalDefinition(back, d));
  // The same command object is reused, so this also shows that a definition without normalisation
  // empties the word left by the earlier call.
  d.value8 = 0;
  command.SetParametersFromDefinition(d, "KNEE_MOMENT");
  EXPECT_EQ(command.GetValue("NORMALIZATION_METHOD"), "");
}

TEST_F(ModelCommands, HybridSegmentRefusesUnequalListsAndUnknownKindsLeavingTheModel) {
  // The type is written in lower case here and capitalised in a later statement, so the word is
  // matched without regard to case. Each of the three reference lists has two entries, which must
  // pair up one to one.
  const std::string good =
      "HYBRID_SEGMENT\n/TYPE=kestrova\n/NAME=RSK\n/REFERENCE_OBJECT=Lateral Proximal+Medial Proximal\n"
      "/REFERENCE_OBJECT_NAMES=KNEE_LAT+KNEE_MED\n/REFERENCE_OBJECT_TYPES=TARGET+VIRTUAL TARGET\n"
      "/TRACKING_TYPES=TARGET+TARGET+TARGET\n/TRACKING_NAMES=S1+S2+S3\n/DEPTH=0.1\n;\n";
  RunText(good);
  ASSERT_EQ(ErrorCount(), 0);
  const CSegment_Hybrid_Base* segment = model->FindHybridSegment("RSK");
  ASSERT_NE(segment, nullptr);
  ASSERT_EQ(segment->properties.size(), 2u);
  // The second reference type was written as VIRTUAL TARGET and is stored under the kind LANDMARK.
  EXPECT_EQ(segment->properties[1].kind, "LANDMARK");
  EXPECT_FLOAT_EQ(segment->segmentDepth, 0.1f);
  const size_t count = model->segments.size();
  // The first statement lists two reference objects and two names but one type; the second has
  // matching lists and an unknown segment type. Both name the existing RSK, so a refusal that came
  // after a partial rewrite would show in the property count.
  for (const std::string& bad :
       {std::string("HYBRID_SEGMENT\n/TYPE=Kestrova\n/NAME=RSK\n/REFERENCE_OBJECT=A+B\n/REFERENCE_OBJECT_NAMES=X+Y\n"
                    "/REFERENCE_OBJECT_TYPES=TARGET\n/TRACKING_TYPES=TARGET\n/TRACKING_NAMES=S1\n;\n"),
        std::string("HYBRID_SEGMENT\n/TYPE=Gadget\n/NAME=RSK\n/REFERENCE_OBJECT=A\n/REFERENCE_OBJECT_NAMES=X\n"
                    "/REFERENCE_OBJECT_TYPES=TARGET\n/TRACKING_TYPES=TARGET\n/TRACKING_NAMES=S1\n;\n")}) {
    log = CProcessingLog();
    RunText(bad);
    EXPECT_GE(ErrorCount(), 1) << bad;
    EXPECT_EQ(model->segments.size(), count);
    EXPECT_EQ(model->FindHybridSegment("RSK")->properties.size(), 2u);
  }
  // A model named by a file the workspace does not hold: refused.
  log = CProcessingLog();
  RunText("HYBRID_SEGMENT\n/CALIBRATION_FILE=/trials/none.c3d\n/TYPE=Kestrova\n/NAME=X\n/REFERENCE_OBJECT=A\n"
          "/REFERENCE_OBJECT_NAMES=B\n/REFERENCE_OBJECT_TYPES=TARGET\n/TRACKING_TYPES=TARGET\n/TRACKING_NAMES=S1\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  // The name X is new and the lists are of equal length, so the unknown calibration file is what
  // causes the refusal. The statement must not fall back to the current model, which would then
  // hold X.
  EXPECT_EQ(model->FindHybridSegment("X"), nullptr);
}

TEST_F(ModelCommands, AddLandmarkUpdatesInPlaceAndReadsItsOffsets) {
  // The third statement uses the shorter command name, the lan_name parameter and a lower-case
  // landmark name, and still finds R_HIP. That leaves two landmarks, with the first one rewritten
  // under its new spelling.
  RunText("Add_Landmark\n/LANDMARK_NAME=R_HIP\n/SEGMENT_NAME=RPV\n/MCS_ML= 0.1\t\n;\n"
          "Add_Landmark\n/LANDMARK_NAME=TOE\n/LANDMARK_LOCATION=0.2+0.3+0.4+0.5\n;\n"
          "Landmark\n/lan_name=r_hip\n/LANDMARK_LOCATION=1+2\n/MCSX=9\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_EQ(model->landmarks.size(), 2u);
  const CLandmarkItem& hip = *model->landmarks[0];
  EXPECT_EQ(hip.name, "r_hip");
  // The location list 1+2 decides over MCSX=9 and fills the first two offsets. The third is empty,
  // so nothing of an earlier offset survives.
  EXPECT_EQ(hip.offsetExpressions, (std::array<std::string, 3>{"1", "2", ""}));
  // A list of four entries keeps its first three; 0.5 is dropped without an error.
  EXPECT_EQ(model->landmarks[1]->offsetExpressions, (std::array<std::string, 3>{"0.2", "0.3", "0.4"}));
  // No model: message 25076 and a failed step.
  g_pWorkspaceModelList->currentModel = nullptr;
  log = CProcessingLog();
  RunText("Add_Landmark\n/LANDMARK_NAME=A\n;\n");
  EXPECT_TRUE(Logged("\tError! Cannot find Current Model"));
}

TEST_F(ModelCommands, SetMetricPoseAlgorithmAndBuildModelChooseAndRefuseModels) {
  RunText("Set_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=70\n;\n"
          "Set_Model_Pose_Algorithm\n/ALGORITHM=Bayesian\n/F_TOLERANCE=1e-6\n/PRIOR_FILE=/priors/walk.txt\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 70.0);
  // The Bayesian choice is held in a flag of its own beside poseMethod, so both have to be
  // checked.
  EXPECT_EQ(model->poseMethod, 1);
  EXPECT_TRUE(model->useBayesianPose);
  EXPECT_FLOAT_EQ(model->fTolerance, 1e-6f);
  // The prior file is the model's, kept by a statement that names none.
  EXPECT_EQ(model->bayesianPriorFile, "/priors/walk.txt");
  RunText("Set_Model_Pose_Algorithm\n/ALGORITHM=Bayesian\n/F_TOLERANCE=1e-6\n;\n");
  EXPECT_EQ(model->bayesianPriorFile, "/priors/walk.txt");
  // The template block of a Bayesian model says so, with its prior file.
  const std::optional<std::string> text =
      kw::models::ModelTemplateWriter().PoseAlgorithmText(kw::models::DescribePoseAlgorithm(*model));
  // The writer may give no text at all, so the value is tested before it is dereferenced.
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("/ALGORITHM=Bayesian\n"), std::string::npos);
  // The tolerance given as 1e-6 comes out as 1e-06: the text is formatted from the number, not
  // copied from the statement.
  EXPECT_NE(text->find("/F_TOLERANCE=1e-06\n"), std::string::npos);
  EXPECT_NE(text->find("/PRIOR_FILE=/priors/walk.txt\n"), std::string::npos);
  // Build_Model: a name together with REBUILD_ALL_MODELS, and a name that matches no model.
  for (const char* bad : {"Build_Model\n/CALIBRATION_FILE=/trials/static.c3d\n/REBUILD_ALL_MODELS=TRUE\n;\n",
                          "Build_Model\n/CALIBRATION_FILE=/trials/nothing.c3d\n;\n"}) {
    log = CProcessingLog();
    RunText(bad);
    EXPECT_GE(ErrorCount(), 1) << bad;
  }
  log = CProcessingLog();
  // With neither a calibration file nor the rebuild flag the command succeeds, which shows that
  // the two failures above came from their parameters.
  RunText("Build_Model\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(ModelCommands, SaveModelTemplateFailsOnAnEmptyPathOrAFailedWrite) {
  // The first statement has no path; the second points into a folder that does not exist, so the
  // file cannot be opened. Both must be reported as errors rather than pass silently.
  for (const std::string& text : {std::string("Save_Model_Template\n;\n"),
                                  "Save_Model_Template\n/MODEL_TEMPLATE=" + scratch.File("no/such/folder/x.mdh") + "\n;\n"}) {
    log = CProcessingLog();
    RunText(text);
    EXPECT_GE(ErrorCount(), 1) << text;
  }
  log = CProcessingLog();
  RunText("Save_Model_Template\n/MODEL_TEMPLATE=" + scratch.File("x.mdh") + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  // The statement names no calibration file, so the logged path comes from the current model.
  EXPECT_TRUE(Logged("\tCALIBRATION_FILE\t=\t/trials/static.c3d"));
}

// Muscle_KSX creates and rewrites a muscle; a saved template states it, and applying the template
// to a fresh model creates it again.
TEST_F(ModelCommands, MuscleKsxDefinesMusclesThatATemplateRecreates) {
  // GAS starts with the path KNEE_LAT, CALF_A, CALF_B, HEEL. The third statement finds it again as
  // gas and replaces the whole path, so the second tether must disappear. SOL is defined through
  // MUS_NAME, which is accepted in place of MUSCLE_NAME.
  RunText("Muscle_KSX\n/MUSCLE_NAME=GAS\n/ORI_LAN=KNEE_LAT\n/TETHER_LAN=CALF_A+CALF_B\n/INS_LAN=HEEL\n;\n"
          "Muscle_KSX\n/MUS_NAME=SOL\n/ORI_LAN=SHANK_MID\n/INS_LAN=HEEL\n;\n"
          "Muscle_KSX\n/MUSCLE_NAME=gas\n/ORI_LAN=KNEE_MED\n/TETHER_LAN=CALF_A\n/INS_LAN=HEEL\n"
          "/MUSCLES_IN_GROUP=SOL\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  // Two muscles after three statements: the rewrite kept its place at index 0, which the checks
  // below index directly.
  ASSERT_EQ(model->muscles.size(), 2u);
  const CMuscle& gas = *model->muscles[0];
  // The path is the origin, then the tethers in their written order, then the insertion. A muscle
  // without tethers, such as SOL, has two points.
  EXPECT_EQ(gas.path, (std::vector<std::string>{"KNEE_MED", "CALF_A", "HEEL"})) << "rewritten in place";
  EXPECT_EQ(gas.groupMembers, (std::vector<std::string>{"SOL"}));
  EXPECT_EQ(model->muscles[1]->path, (std::vector<std::string>{"SHANK_MID", "HEEL"}));

  const std::string path = scratch.File("muscles.mdh");
  RunText("Save_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  std::ifstream in(path, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  const size_t muscles = text.find("! Muscles\n");
  ASSERT_NE(muscles, std::string::npos);
  // The search begins at the muscle heading, so a statement placed before that heading would not
  // count.
  EXPECT_NE(text.find("Muscle_KSX\n", muscles), std::string::npos);
  // The template loader's fuzz seed (checked with the model seeds).
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr)
    std::ofstream(std::string(KESTROVA_FUZZ_SEEDS) + "/model_template_load/muscles.mdh", std::ios::binary) << text;

  // The copy has the same name and calibration path as the first model, which stays in the
  // workspace for comparison. Making the copy current is what directs the template's statements to
  // it.
  auto fresh = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
  LinkModel_Hybrid* copy = fresh.get();
  copy->SetName("/trials/static.c3d");
  copy->SetCalibrationFilePath("/trials/static.c3d");
  workspace.objects->Add(std::move(fresh));
  g_pWorkspaceModelList->currentModel = copy;
  RunText("Apply_Model_Template\n/MODEL_TEMPLATE=" + path + "\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_EQ(copy->muscles.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // Comparing the statement text of both muscles covers what the template can express, and the
    // type is compared separately. Equal positions also show that the order was kept.
    EXPECT_EQ(copy->muscles[i]->MuscleText(), model->muscles[i]->MuscleText());
    EXPECT_EQ(copy->muscles[i]->muscleType, model->muscles[i]->muscleType);
  }
  g_pWorkspaceModelList->currentModel = model;

  // No model to hold the muscle: refused with an error line, nothing made.
  g_pWorkspaceModelList->currentModel = nullptr;
  for (const char* text : {"Muscle_KSX\n/MUSCLE_NAME=X\n/ORI_LAN=A\n/INS_LAN=B\n;\n",
                           "Muscle_KSX\n/CALIBRATION_FILE=/trials/none.c3d\n/MUSCLE_NAME=X\n/ORI_LAN=A\n;\n"}) {
    log = CProcessingLog();
    RunText(text);
    EXPECT_GE(ErrorCount(), 1) << text;
  }
  // The current model is put back so that the refusals below come from the muscle names and not
  // from a missing model.
  g_pWorkspaceModelList->currentModel = model;
  // A name no statement can hold, and no name at all: refused.
  for (const char* text : {"Muscle_KSX\n/MUSCLE_NAME=GA\"S\n/ORI_LAN=A\n/INS_LAN=B\n;\n",
                           "Muscle_KSX\n/ORI_LAN=A\n/INS_LAN=B\n;\n"}) {
    log = CProcessingLog();
    RunText(text);
    EXPECT_GE(ErrorCount(), 1) << text;
  }
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_EQ(model->muscles.size(), 2u);
}

TEST_F(ModelCommands, AssignModelFileBindsListedFilesAndFallsBackToTheDialog) {
  ZIdCapDataFile* walk = workspace.Add("/trials/walk.c3d");
  std::vector<std::string> shown;
  kw::models::ModelAssignmentPrompt previous =
      kw::models::SetModelAssignmentPrompt([&](const std::string& preselected) {
        shown.push_back(preselected);
        return true;
      });
  // The second listed file is not in the workspace. The first is bound all the same, and because
  // files were listed, the dialog stays closed.
  RunText("Assign_Model_File\n/MOTION_FILE_NAMES=/trials/walk.c3d+/trials/gone.c3d\n;\n");
  EXPECT_EQ(walk->GetModelName(), model->GetName());
  EXPECT_EQ(walk->GetCalibrationFileName(), "/trials/static.c3d");
  EXPECT_TRUE(shown.empty());
  RunText("Assign_Model_File\n;\n");
  // With no files listed the dialog opens once, with the current model's calibration path
  // preselected.
  EXPECT_EQ(shown, (std::vector<std::string>{"/trials/static.c3d"}));
  // Without a dialog the undecided assignment is an error.
  kw::models::SetModelAssignmentPrompt(nullptr);
  log = CProcessingLog();
  RunText("Assign_Model_File\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  // Puts back the prompt that was installed before the test, which would otherwise leave later
  // tests without one.
  kw::models::SetModelAssignmentPrompt(std::move(previous));
}

// Create_Hybrid_Model reads the trial from its path and registers it, and names the model, as the
// path with SUFFIX glued on; a clash suffix the user chooses is added the same way, and an ignored
// clash withdraws the new model.
TEST_F(ModelCommands, CreateHybridModelRegistersTheTrialUnderItsSuffixedName) {
  // The link models are installed for this test and removed on its last line, so a later test does
  // not find them in place.
  kw::models::InstallLinkModels();
  const std::string trial = scratch.File("stand.c3d");
  // The temporary stream is closed at the end of this statement, so the file is on disk before a
  // command looks for it. Its content does not matter, because the reader below never opens it.
  std::ofstream(trial) << "trial";
  std::vector<std::string> read;
  // As in the program, the file is read from its path into an entry of its workspace name.
  kw::workspace::Readers().readC3DFileAs = [&](const std::string& path,
                                               const std::string& name) -> ZIdCapDataFile* {
    read.push_back(path);
    auto* file = new ZIdCapDataFile;
    file->m_pDataTable = g_pDataTable;
    // The entry carries the workspace name, not the path it was read from. Storing the path here
    // would make the suffixed copies impossible to tell apart.
    file->m_FileName = name;
    file->m_FrameCount = 1;
    g_pDataTable->AddFileEntry(name);
    return file;
  };
  kw::workspace::ScriptedClashDialog clash;
  struct Case {
    std::string suffix;
    std::optional<std::string> clashAnswer;  // none: no clash expected
    std::string registered;                  // empty: nothing created
  };
  // The cases build on each other and must keep this order. The second registers the bare path, so
  // the third meets a clash, and its answer Copy is joined with a space. The fourth clashes again,
  // and its empty answer stands for ignoring the clash.
  const std::vector<Case> cases = {
      {"_2", std::nullopt, trial + "_2"},
      {"", std::nullopt, trial},
      {"", std::string("Copy"), trial + " Copy"},  // the same trial again
      {"", std::optional<std::string>(""), ""},    // again, the clash ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix + " / " + c.registered);
    clash.answers.clear();
    clash.names.clear();
    read.clear();
    // An answer is queued only where a clash is expected, so the dialog has nothing prepared for
    // the other cases.
    if (c.registered.empty() || c.clashAnswer) clash.answers.push_back(c.clashAnswer.value_or(""));
    log = CProcessingLog();
    const int32_t items = g_pWorkspaceFileList->objectList.GetSize();
    IWorkspaceLinkModel* before = g_pWorkspaceModelList->currentModel;
    RunText("Create_Hybrid_Model\n/CALIBRATION_FILE=" + trial + "\n/SUFFIX=" + c.suffix + "\n;\n");
    // The number of names the dialog was asked about shows whether a clash came up: once in the
    // last two cases, never in the first two.
    EXPECT_EQ(clash.names.size(), c.clashAnswer ? 1u : 0u);
    if (c.registered.empty()) {
      EXPECT_TRUE(Logged("\tError! Unable to load calibration file!"));
      // An ignored clash must leave no half-made object behind, and the model that was current
      // before stays current.
      EXPECT_EQ(g_pWorkspaceFileList->objectList.GetSize(), items);
      EXPECT_EQ(g_pWorkspaceModelList->currentModel, before);
      continue;
    }
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(read, std::vector<std::string>{trial});  // always read from its own path
    ZIdCapDataFile* file = g_pWorkspaceFileList->FindCalibrationFileByPath(c.registered);
    ASSERT_NE(file, nullptr);
    int32_t entry = -1;
    EXPECT_TRUE(g_pDataTable->FindFileEntry(c.registered, entry));
    IWorkspaceLinkModel* created = g_pWorkspaceModelList->currentModel;
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), c.registered);
    EXPECT_EQ(created->GetCalibrationFilePath(), c.registered);
    EXPECT_EQ(file->GetModelName(), c.registered);
    // The warning depends on the final name differing from the path. It therefore appears for _2,
    // where no clash occurred, as well as for the clash answer, but not for the bare path.
    EXPECT_EQ(Logged("\tWarning! File already existed in Workspace, so suffix was added."), c.registered != trial);
    EXPECT_EQ(Logged("\tRequested Calibration File :\t" + trial), c.registered != trial);
  }
  // The current model is restored, and the reader is cleared because its lambda refers to the
  // local read list.
  g_pWorkspaceModelList->currentModel = model;
  kw::workspace::Readers().readC3DFileAs = nullptr;
  kw::models::RemoveLinkModels();
}

// The real-time table of a stand-in engine that keeps four frames.
class RealTimeTable : public IRealTimeSignals {
 public:
  // The object installs itself on construction and restores its predecessor on destruction, so the
  // engine exists for the commands exactly as long as the variable is in scope.
  RealTimeTable() : previous_(kw::workspace::SetRealTimeSignals(this)) {}
  ~RealTimeTable() override { kw::workspace::SetRealTimeSignals(previous_); }
  CDataTable& Table() override { return table; }
  int32_t BufferedFrameCount() const override { return 4; }
  void AppendRealTimeSample(CRow& row, float value) override { row.samples.push_back(value); }
  const CRow* Row(const std::string& name) {
    return table.FindSignal(kRealTimeFileName, name, SignalTypes::LINK_MODEL_BASED, false, "");
  }
  // Has to be declared before previous_: members are built in declaration order, and the
  // initialiser of previous_ hands out this object, whose table must already exist by then.
  CDataTable table;

 private:
  IRealTimeSignals* previous_;
};

// In a real-time pipeline the command appends the active model's value of the live frame to its
// row of the real-time table, which starts with the engine's buffered frames missing.
TEST_F(ModelCommands, RealTimeFormAppendsTheLiveFrameToItsRow) {
  AddPosedFile("/trials/walk.c3d");  // gives the model RTH and RSK
  for (size_t k = 1; k < model->segments.size(); ++k) {
    CSegment_Base& segment = *model->segments[k];
    // 0.5235988 radians are 30 degrees, given to index 2, which is RSK. RTH at index 1 keeps the
    // identity, so the joint angle is 30 about X.
    const float a = k == 2 ? 0.5235988f : 0.0f;  // the shank turned 30 degrees about X
    // Slot 2 of the recent poses is the one this test treats as the live frame, and the residual
    // in the same slot says whether that pose is present.
    segment.recentRotations[2] = {1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
    segment.recentResiduals[2] = 0.0f;
  }
  model->frameAngVel.assign(model->segments.size(), {0.0f, 0.0f, 0.0f});
  // Each call makes a new command, so values that build up over several calls are held by the
  // real-time table and not by the command.
  const auto command = [](const std::string& function, const std::string& axes = "") {
    auto made = std::make_unique<kw::models::CCommandComputeLinkModelBasedSignal>();
    made->SetValue("RESULT_NAME", "KNEE_" + function);
    made->SetValue("FUNCTION", function);
    made->SetValue("SEGMENT", "RSK");
    made->SetValue("REFERENCE_SEGMENT", "RTH");
    // Only the first axis is set, which is enough to make the rotation order unknown when it is W.
    if (!axes.empty()) made->SetValue("AXIS1", axes);
    return made;
  };
  command("JOINT_ANGLE")->PrepareRealTime();  // no real-time engine: nothing
  RealTimeTable realTime;
  command("JOINT_ANGLE")->PrepareRealTime();
  command("JOINT_ANGLE")->PrepareRealTime();
  const CRow* angle = realTime.Row("KNEE_JOINT_ANGLE");
  ASSERT_NE(angle, nullptr);
  // The row starts with 4 buffered frames of 3 missing values, 12 in all. Two prepared frames add
  // 6, which makes 18; samples 12 and 15 are their X angles.
  ASSERT_EQ(angle->samples.size(), 18u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(angle->samples[i], -999999.0f);
  for (size_t i : {12u, 15u}) EXPECT_NEAR(angle->samples[i], 30.0f, 1e-3);
  // Nine-value kinds and an unknown rotation order write nothing.
  command("JOINT_ROTATION")->PrepareRealTime();
  command("JOINT_VELOCITY", "W")->PrepareRealTime();
  for (const char* name : {"KNEE_JOINT_ROTATION", "KNEE_JOINT_VELOCITY"}) EXPECT_EQ(realTime.Row(name), nullptr) << name;
  // A frame without the pose is a gap: the angle rows record missing values, not the last angle.
  model->segments[1]->recentResiduals[2] = -999999.0f;
  command("HELICAL_ANGLE")->PrepareRealTime();
  command("JOINT_ANGLE")->PrepareRealTime();
  const CRow* helical = realTime.Row("KNEE_HELICAL_ANGLE");
  ASSERT_NE(helical, nullptr);
  // This row is created during the gap, so it holds the 12 starting values and 3 more for the live
  // frame, all of them missing.
  ASSERT_EQ(helical->samples.size(), 15u);
  for (const float v : helical->samples) EXPECT_EQ(v, -999999.0f);
  // The pointer found earlier is still used here: the frame was appended to the existing row,
  // taking 18 samples to 21.
  ASSERT_EQ(angle->samples.size(), 21u);
  for (size_t i = 18; i < 21; ++i) EXPECT_EQ(angle->samples[i], -999999.0f);
  // Without an active model nothing.
  g_pWorkspaceModelList->currentModel = nullptr;
  command("JOINT_ANGLE")->PrepareRealTime();
  EXPECT_EQ(angle->samples.size(), 21u);
  g_pWorkspaceModelList->currentModel = model;
}

// The controls each signal type shows: segment list label, then S (segment), R (reference),
// C (resolution), Q (Cardan sequence), U (use Cardan), the negation boxes shown (xyz, x, or -)
// and whether they were cleared (!), and the normalisation (N shown, n shown disabled, - off).
std::string LayoutText(const kw::models::ModelSignalForm::Controls& c) {
  std::string text = c.segmentLabel + " ";
  text += c.segment.shown ? "S" : "-";
  text += c.reference.shown ? "R" : "-";
  text += c.resolution.shown ? "C" : "-";
  text += c.cardan.shown ? "Q" : "-";
  text += c.useCardanShown ? "U" : "-";
  text += " ";
  // Only the first two boxes are examined: x means that the first is shown alone, and xyz stands
  // for the second being shown as well.
  text += c.negateShown[0] ? (c.negateShown[1] ? "xyz" : "x") : "-";
  // The mark means that all three negations are off, so it shows a clearing only if the caller
  // ticked them beforehand.
  if (c.negate == std::array<bool, 3>{false, false, false}) text += "!";
  text += " ";
  text += !c.normalisationShown ? "-" : c.normalisation.enabled ? "N" : "n";
  return text;
}

TEST_F(ModelCommands, EverySignalTypeGetsItsLayout) {
  // As an example, SR-Q- xyz n for JOINT_ANGLE reads: segment, reference and Cardan sequence
  // shown, no resolution and no use-Cardan box, three negation boxes left as they were, and the
  // normalisation visible but disabled.
  const std::pair<const char*, const char*> rows[] = {
      {"COP_PATH", "Segment S-C-- xyz N"},
      {"GRF_DATA", "Segment S-C-- xyz N"},
      {"HELICAL_ANGLE", "Segment SR--- xyz -"},
      {"JOINT_ACCELERATION", "Segment SRC-- xyz -"},
      {"JOINT_ANGLE", "Segment SR-Q- xyz n"},
      {"JOINT_ROTATION", "Segment SR--- - -"},
      {"JOINT_FORCE", "Joint / (Segment) S-C-U xyz N"},
      {"JOINT_MOMENT", "Joint / (Segment) S-C-U xyz N"},
      {"JOINT_POWER", "Joint / (Segment) S-C-- xyz! N"},
      {"JOINT_POWER_SCALAR", "Joint / (Segment) S---- xyz! N"},
      {"JOINT_VELOCITY", "Segment SRC-- xyz -"},
      {"SEG_CGPOSITION", "Segment SRC-- xyz -"},
      {"SEG_PROXIMAL_JOINT", "Segment SRC-- xyz -"},
      {"SEG_DISTAL_JOINT", "Segment SRC-- xyz -"},
      {"SEG_VELOCITY", "Segment S-C-- xyz -"},
      {"MODEL_ENERGY_SCALAR", "Segment ----- xyz! -"},
      {"POTENTIAL_ENERGY", "Segment S---- xyz! -"},
      {"ROTATIONAL_ENERGY_SCALAR", "Segment S---- xyz! -"},
      {"SEGMENT_ENERGY_TOTAL", "Segment S---- xyz! -"},
      {"TRANSLATIONAL_ENERGY_TERMS", "Segment S-C-- - -"},
      {"TRANSLATIONAL_ENERGY_SCALAR", "Segment S---- xyz! -"},
      {"LINEAR_MOMENTUM", "Segment S-C-- xyz -"},
      {"ANGULAR_MOMENTUM", "Segment S-C-- xyz -"},
      {"SEGMENT_RESIDUAL", "Segment S---- xyz! N"},
      {"MODEL_COG", "Target --C-- xyz -"},
      {"SEG_PROGRESSION_ANGLE", "Segment S---- x N"},
      {"TARGET_PATH", "Target SRC-- - -"},
      {"MUSCLE_LENGTH", "Muscle S---- - N"},
      {"MODEL_MOMENTUM_INERTIA", "Target --C-- - -"},
      {"MODEL_ANGULAR_MOMENTUM", "Target --C-- - -"},
      {"NOT_A_TYPE", "Segment SRC-- xyz N"},
  };
  // The counts must agree, so a layout added without a row here fails the test at once. The last
  // row shows what an unknown type gets.
  ASSERT_EQ(std::size(rows), kw::models::SignalTypeLayouts().size());
  kw::models::ModelSignalForm form;
  form.Start({}, "");
  for (const auto& [type, expected] : rows) {
    // The boxes are ticked again before each type, since one form serves all rows and a layout
    // that cleared them would otherwise make the next one look as if it did too.
    form.controls.negate = {true, true, true};
    form.ApplySignalTypeLayout(type);
    std::string text = LayoutText(form.controls);
    // Negations a layout does not clear stay ticked.
    if (text.find('!') == std::string::npos) EXPECT_EQ(form.controls.negate[0], true) << type;
    EXPECT_EQ(text, expected) << type;
  }
  EXPECT_EQ(kw::models::ModelSignalHelpText(SignalTypes::JOINT_ROTATION),
            "Joint 3x3 Rotation Matrix\nSegment and Reference Segment define the Rotation Matrix");
}

TEST_F(ModelCommands, TheFormRoundTripsADefinitionAndRefusesBlankNames) {
  // Gives the model the RTH and RSK segments that the definition below names.
  AddPosedFile("/trials/walk.c3d");
  LinkModelSignalDefinition d;
  d.value0 = SignalTypes::JOINT_VELOCITY;
  d.text1 = "RSK";
  d.text2 = "RTH";
  d.text3 = "LAB";
  d.firstGroup = {1, 0, 1};
  d.text7 = "ZYX";
  d.secondGroup = {2, 1, 0};
  kw::models::ModelSignalForm form;
  form.Start(d, "KNEE_W");
  // The stored order ZYX is shown with two dashes between the letters and has to be turned back
  // when the form is read.
  EXPECT_EQ(form.controls.cardan.text, "Z--Y--X");
  // Enter runs Done: the controls are read back.
  ASSERT_EQ(form.OnDone(), kw::models::ModelSignalForm::Outcome::Accept);
  // The comparison covers the whole definition, so a field that the controls do not carry through
  // would fail here.
  EXPECT_EQ(form.definition, d);
  EXPECT_EQ(form.resultName, "KNEE_W");
  // A name made only of blanks counts as empty. The form stays open and leaves its reason in
  // lastMessage.
  form.controls.dataName.text = "  ";
  EXPECT_EQ(form.OnDone(), kw::models::ModelSignalForm::Outcome::StayOpen);
  EXPECT_EQ(form.lastMessage, "You must enter a signal name to name the result!");
  // A valid name is set first, so that the second refusal is due to the missing signal type.
  form.controls.dataName.text = "X";
  form.controls.signalType.Select("");
  EXPECT_EQ(form.OnDone(), kw::models::ModelSignalForm::Outcome::StayOpen);
  EXPECT_EQ(form.lastMessage, "You must specify a Link Model Type!");
}

TEST_F(ModelCommands, CreateModeComputesAndRegistersTheSignal) {
  AddPosedFile("/trials/walk.c3d");
  workspace.files->SetSelection("ALL_FILES", false);
  // The flag selects create mode, in which Done computes the signal instead of just accepting the
  // definition.
  kw::models::ModelSignalForm form(true);
  form.Start({}, "");
  EXPECT_EQ(form.controls.doneText, "Create");
  form.controls.dataName.text = "KNEE";
  form.controls.signalType.Select("JOINT_ANGLE");
  // The test calls the change handler itself after selecting the type, before it picks the
  // segments, in the order a user would work through the form.
  form.OnSignalTypeChanged();
  form.controls.segment.Select("RSK");
  form.controls.reference.Select("RTH");
  std::string title;
  form.showResults = [&](const std::string& t, const CProcessingLog&) { title = t; };
  // In create mode a successful Done leaves the form open, unlike the Accept outcome of the edit
  // form above, so further signals can be made.
  EXPECT_EQ(form.OnDone(), kw::models::ModelSignalForm::Outcome::StayOpen);
  EXPECT_EQ(title, "Model Builder Results");
  const CRow* row = Signal("/trials/walk.c3d", "KNEE");
  ASSERT_NE(row, nullptr);
  // The same 20 degrees as from the text command: frame 2 of the posed file, X component. The form
  // must also leave one recalc command, as a statement does.
  EXPECT_NEAR(row->samples[3], 20.0f, 1e-3);
  ASSERT_EQ(recalc.commands.size(), 1u);
  EXPECT_EQ(recalc.commands[0].result, "KNEE");
}

}  // namespace
