// The Compute_Model_Based_Data parameters written from a signal definition, and the document's
// recalc pipeline kept in step with the model-based signals when the workspace is saved.
#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "document_fixture.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/model_signal_command.h"
#include "pipeline/pipeline.h"
#include "workspace/model_signals.h"

namespace {

// Shared setup for the tests below, which work on the global catalogue and recalc pipeline. The
// member f is constructed before the constructor body runs, so the catalogue is examined with the
// document fixture already in place.
struct RecalcFixture {
  RecalcFixture() {
    // Registration happens only into an empty catalogue, so a catalogue that is already filled
    // does not get its prototypes a second time.
    if (g_pCommandCatalogue->Prototypes.empty()) RegisterAllCommands(*g_pCommandCatalogue);
  }
  // Gives the caller its own instance made from the catalogue's prototype, or null when the
  // catalogue has no such command.
  std::unique_ptr<CCommandBase> NewModelCommand() const {
    const CCommandBase* prototype = g_pCommandCatalogue->FindPrototype(kComputeModelBasedData);
    return prototype != nullptr ? prototype->CreateInstance() : nullptr;
  }
  // Appends straight to the back of the pipeline with no check for an existing result name, which
  // is what lets a test set up duplicates.
  void AddCommandText(std::string text) const {
    g_pRecalcPipeline->Commands.push_back(CreateCommandFromText(text));
  }
  // The RESULT_NAME of every Compute_Model_Based_Data command, as the model-signal maintenance reads it.
  static std::vector<std::string> ModelResults() {
    // Results keep pipeline order, so comparing them with an expected list checks the order of the
    // commands as well as their names.
    std::vector<std::string> results;
    IRecalcPipeline* recalc = kw::workspace::RecalcPipeline();
    for (int32_t i = 0; i < recalc->GetCommandCount(); ++i) {
      IRecalcCommand* command = recalc->GetCommandAt(i);
      if (command->GetName() == kComputeModelBasedData) results.push_back(command->GetResultName());
    }
    return results;
  }
  DocumentFixture f;
};

// A joint angle definition whose fields land in known parameters: value0 becomes FUNCTION, text1
// to text3 the three segment parameters, firstGroup the NEGATE flags, value5 USE_CARDAN_SEQUENCE
// and text7 the axes. Normalisation is left at its defaults, which the first test expects to be
// written as FALSE with an empty method and metric.
LinkModelSignalDefinition KneeDefinition() {
  LinkModelSignalDefinition definition;
  definition.value0 = SignalTypes::JOINT_ANGLE;
  definition.text1 = "RTH";
  definition.text2 = "RSK";
  definition.text3 = "LAB";
  definition.firstGroup = {1, 0, 1};
  definition.value5 = 1;
  // Lower case on purpose for the expectations: "zxy" has to come out as AXIS1=Z, AXIS2=X,
  // AXIS3=Y.
  definition.text7 = "zxy";
  return definition;
}

}  // namespace

TEST(ModelSignalParameters, WritesEveryParameterInDeclaredOrder) {
  RecalcFixture fixture;
  std::unique_ptr<CCommandBase> command = fixture.NewModelCommand();
  ASSERT_NE(command, nullptr);
  kw::pipeline::SetParametersFromDefinition(*command, KneeDefinition(), "RKNEE");
  std::vector<std::pair<std::string, std::string>> values;
  // Collecting name and value pairs in sequence makes the single comparison below sensitive to a
  // missing, extra or reordered parameter, not just to a wrong value.
  for (const CCommandParameter& p : command->Parameters) values.emplace_back(p.CanonicalName(), p.Value);
  const std::vector<std::pair<std::string, std::string>> expected = {{"RESULT_NAME", "RKNEE"},
                                                                     {"FUNCTION", "JOINT_ANGLE"},
                                                                     {"SEGMENT", "RTH"},
                                                                     {"REFERENCE_SEGMENT", "RSK"},
                                                                     {"RESOLUTION_COORDINATE_SYSTEM", "LAB"},
                                                                     {"USE_CARDAN_SEQUENCE", "TRUE"},
                                                                     {"NORMALIZATION", "FALSE"},
                                                                     {"NORMALIZATION_METHOD", ""},
                                                                     {"NORMALIZATION_METRIC", ""},
                                                                     {"NEGATEX", "TRUE"},
                                                                     {"NEGATEY", "FALSE"},
                                                                     {"NEGATEZ", "TRUE"},
                                                                     {"AXIS1", "Z"},
                                                                     {"AXIS2", "X"},
                                                                     {"AXIS3", "Y"}};
  EXPECT_EQ(values, expected);

  // Writing again onto a command that now declares them adds nothing.
  kw::pipeline::SetParametersFromDefinition(*command, LinkModelSignalDefinition{}, "OTHER");
  // The count stays at 15 because existing parameters are overwritten in place. The empty
  // definition also has to clear old values: FUNCTION held JOINT_ANGLE before this call.
  EXPECT_EQ(command->Parameters.size(), expected.size());
  EXPECT_EQ(command->GetValue("FUNCTION"), "");  // id 0 has no name
  EXPECT_EQ(command->GetValue("RESULT_NAME"), "OTHER");
}

TEST(ModelSignalParameters, SegmentsTakeTheOneKeyOfTheirDisplayName) {
  RecalcFixture fixture;
  CIniFile ini{true};
  std::vector<std::string> messages;
  // Keys are the short segment names and values the display names. "Right Thigh" belongs to RTH
  // alone, while "Foot" belongs to both LFT and RFT and so cannot be resolved to one key.
  ini.ParseText("[Segment Names]\r\nRTH=Right Thigh\r\nLFT=Foot\r\nRFT=Foot\r\n", messages);
  CIniFile* previous = g_pSegmentNamesIni;
  // The global now points at a local object, so it must be put back before ini goes out of scope.
  // An ASSERT between here and the restore would return early and leave the pointer dangling.
  g_pSegmentNamesIni = &ini;
  std::unique_ptr<CCommandBase> command = fixture.NewModelCommand();
  LinkModelSignalDefinition definition;
  // The lookup ignores case: "right thigh" matches the value "Right Thigh" and is written as RTH.
  definition.text1 = "right thigh";  // one key: replaced
  definition.text2 = "Foot";         // two keys: kept
  definition.text3 = "LAB";          // no key: kept
  kw::pipeline::SetParametersFromDefinition(*command, definition, "S");
  g_pSegmentNamesIni = previous;
  EXPECT_EQ(command->GetValue("SEGMENT"), "RTH");
  EXPECT_EQ(command->GetValue("REFERENCE_SEGMENT"), "Foot");
  EXPECT_EQ(command->GetValue("RESOLUTION_COORDINATE_SYSTEM"), "LAB");
}

TEST(ModelSignalParameters, RotationWordsNormalisationAndFunction) {
  struct Rotation {
    const char* word;
    std::array<std::string, 3> axes;
  };
  // A word is accepted in any case, either as three axis letters or as ML, AP and AXIAL run
  // together, so "axialApMl" splits into AXIAL, AP, ML. The first and third axis may be equal, as
  // in ZYZ. Everything else falls back to X, Y, Z: a repeated neighbour (XXY), an empty word, a
  // leading space, or a fourth letter.
  const Rotation rotations[] = {{"XYZ", {"X", "Y", "Z"}},
                                {"yzx", {"Y", "Z", "X"}},
                                {"ZYZ", {"Z", "Y", "Z"}},
                                {"yxy", {"Y", "X", "Y"}},
                                {"MLAPAXIAL", {"ML", "AP", "AXIAL"}},
                                {"axialApMl", {"AXIAL", "AP", "ML"}},
                                {"MLAXIALAP", {"ML", "AXIAL", "AP"}},
                                {"XXY", {"X", "Y", "Z"}},
                                {"", {"X", "Y", "Z"}},
                                {" XYZ", {"X", "Y", "Z"}},
                                {"ZYXZ", {"X", "Y", "Z"}}};
  for (const Rotation& rotation : rotations) {
    EXPECT_EQ(kw::pipeline::RotationSequenceAxes(rotation.word), rotation.axes) << rotation.word;
  }

  // One case: on goes into value8 and code into value9, while flag and method are the parameter
  // texts expected from them.
  struct Normalisation {
    int32_t on;
    int32_t code;
    const char* flag;
    const char* method;
  };
  // With the switch off, code 2 still gives an empty method. With it on, codes 1 to 3 have their
  // own words, and 0, 7 and -1 all give the default one.
  const Normalisation normalisations[] = {{0, 2, "FALSE", ""},
                                          {1, 0, "TRUE", "DEFAULT_NORMALIZATION"},
                                          {1, 1, "TRUE", "NORMALIZE_TO_LOCAL_METRIC"},
                                          {1, 2, "TRUE", "NORMALIZE_TO_GLOBAL_METRIC"},
                                          {1, 3, "TRUE", "NORMALIZE_TO_STANDING_POSTURE"},
                                          {1, 7, "TRUE", "DEFAULT_NORMALIZATION"},
                                          {1, -1, "TRUE", "DEFAULT_NORMALIZATION"}};
  RecalcFixture fixture;
  for (const Normalisation& n : normalisations) {
    // A fresh command for each case keeps a value written by the previous case from satisfying the
    // checks.
    std::unique_ptr<CCommandBase> command = fixture.NewModelCommand();
    LinkModelSignalDefinition definition;
    definition.value8 = n.on;
    definition.value9 = n.code;
    definition.text10 = "LEG_LENGTH";
    kw::pipeline::SetParametersFromDefinition(*command, definition, "S");
    EXPECT_EQ(command->GetValue("NORMALIZATION"), n.flag) << n.code;
    EXPECT_EQ(command->GetValue("NORMALIZATION_METHOD"), n.method) << n.code;
    // The metric is copied even when normalisation is off, unlike the method, which is blanked.
    EXPECT_EQ(command->GetValue("NORMALIZATION_METRIC"), "LEG_LENGTH");
    // The method word read back gives the code (codes outside the table read as the default).
    if (n.on != 0)
      EXPECT_EQ(NormalizationMethodFromName(n.method), (n.code >= 1 && n.code <= 3) ? n.code : 0);
  }

  // Both id 0 and an id without a name, 99999, must give an empty FUNCTION rather than some
  // substitute text.
  const std::pair<SignalType, const char*> functions[] = {
      {SignalTypes::JOINT_MOMENT, "JOINT_MOMENT"},
      {SignalTypes::MODEL_ANGULAR_MOMENTUM, "MODEL_ANGULAR_MOMENTUM"},
      {SignalTypes::LINK_MODEL_BASED, "LINK_MODEL_BASED"},
      {0, ""},
      {99999, ""}};
  for (const auto& [id, name] : functions) {
    std::unique_ptr<CCommandBase> command = fixture.NewModelCommand();
    LinkModelSignalDefinition definition;
    definition.value0 = id;
    kw::pipeline::SetParametersFromDefinition(*command, definition, "S");
    EXPECT_EQ(command->GetValue("FUNCTION"), name) << id;
  }
}

TEST(RecalcPipelineAdapter, CollapsesDuplicatesAndAppendsOnlyWhatTheCatalogueHas) {
  RecalcFixture fixture;
  // Three commands share the result name. The first and third are the same model command,
  // differing only in case, so they count as duplicates. The filter between them is another
  // command and must survive, which leaves two.
  fixture.AddCommandText("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE\n/FUNCTION=JOINT_MOMENT\n;");
  fixture.AddCommandText("Lowpass_Filter\n/RESULT_NAME=RKNEE\n;");
  fixture.AddCommandText("compute_model_based_data\n/RESULT_NAME=rknee\n;");
  CProcessingLog log;
  FindRecalcCommandForSignal(log, KneeDefinition(), "RKNEE");
  ASSERT_EQ(g_pRecalcPipeline->Commands.size(), 2u);
  // One removed duplicate gives one log entry.
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(log.entries[0].text.find("RKNEE has a duplicate resulting value"), std::string::npos);
  // The kept command was rewritten from the definition, its text too.
  const std::string text = g_pRecalcPipeline->Commands[0]->GetScriptText();
  EXPECT_NE(text.find("JOINT_ANGLE"), std::string::npos) << text;
  EXPECT_EQ(text.find("JOINT_MOMENT"), std::string::npos) << text;
  EXPECT_EQ(fixture.ModelResults(), (std::vector<std::string>{"RKNEE"}));

  // No model command produces LHIP yet, so one is appended after the existing commands.
  FindRecalcCommandForSignal(log, KneeDefinition(), "LHIP");
  EXPECT_EQ(fixture.ModelResults(), (std::vector<std::string>{"RKNEE", "LHIP"}));

  // Without the command in the catalogue nothing is appended.
  CCommandCatalogue* catalogue = g_pCommandCatalogue;
  {
    // Nothing in this block assigns the global catalogue, so the case depends on constructing this
    // object to make it current. That is why the pointer is saved before the block and restored
    // after it.
    CCommandCatalogue empty;
    FindRecalcCommandForSignal(log, KneeDefinition(), "RANK");
  }
  g_pCommandCatalogue = catalogue;
  // The three are RKNEE, the filter and LHIP; RANK was not added.
  EXPECT_EQ(g_pRecalcPipeline->Commands.size(), 3u);
}

class ModelSignalRecalcRoundTrip : public ::testing::TestWithParam<const char*> {};

// The parameter is the file extension, so the same round trip runs for each workspace format.
TEST_P(ModelSignalRecalcRoundTrip, SavedWorkspaceHoldsOneCommandPerModelSignal) {
  StoredTrialClass storedTrials;
  RecalcFixture fixture;
  fixture.f.AddTrial("/data/walk01.c3d", 50);
  CRow* knee =
      DocumentFixture::AddRow("/data/walk01.c3d", "RKNEE", SignalTypes::LINK_MODEL_BASED, 3, 50, 1.0f);
  ASSERT_NE(knee, nullptr);
  // The definition sits on the row, and saving must bring the pipeline into line with it.
  knee->modelSignalDefinition = KneeDefinition();
  // A processed model-based row is not recreated by the recalc pipeline.
  DocumentFixture::AddRow("/data/walk01.c3d", "LKNEE", SignalTypes::LINK_MODEL_BASED, 3, 50, 1.0f, true);
  // Two commands for RKNEE, neither with a FUNCTION and the second with a segment that contradicts
  // the definition. After the save one must remain, with JOINT_ANGLE written and LTH gone.
  fixture.AddCommandText("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE\n;");
  fixture.AddCommandText("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE\n/SEGMENT=LTH\n;");

  const std::string path = fixture.f.temp.Path(std::string("model") + GetParam());
  for (int round = 0; round < 2; ++round) {  // the second save starts from the commands read back
    ASSERT_TRUE(fixture.f.document->SaveWorkspaceFile(path));
    // Clearing has to empty the pipeline, otherwise the commands counted after opening could be
    // leftovers instead of ones read from the file.
    fixture.f.document->ClearWorkspace();
    ASSERT_TRUE(g_pRecalcPipeline->Commands.empty());
    ASSERT_TRUE(fixture.f.document->OnOpenDocument(path));
    // Round 0 reduces two commands to one; round 1 starts with that one and must neither add to it
    // nor drop it. LKNEE, the processed row, gets no command in either round.
    ASSERT_EQ(g_pRecalcPipeline->Commands.size(), 1u) << "round " << round;
    EXPECT_EQ(fixture.ModelResults(), (std::vector<std::string>{"RKNEE"}));
    IRecalcCommand* command = kw::workspace::RecalcPipeline()->GetCommandAt(0);
    ASSERT_NE(command, nullptr);
    const std::string text = g_pRecalcPipeline->Commands[0]->GetScriptText();
    EXPECT_NE(text.find("JOINT_ANGLE"), std::string::npos) << text;
    EXPECT_EQ(text.find("LTH"), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, ModelSignalRecalcRoundTrip, ::testing::Values(".kwo", ".kwz"));
