// The MATLAB commands on a workspace of hand-made files: signals to MAT files and back, the
// session's items, the session commands and their questions, Call_MFile (always asked, the
// returned file only when the run wrote it), the dialog round trips and C3D parameters.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/c3d/c3d_file.h"
#include "fake_session.h"
#include "pipeline/scripted_interaction.h"
#include "plugin_fixture.h"
#include "plugins/mat_file.h"
#include "plugins/matlab_commands.h"
#include "support/missing_sample.h"

namespace fs = std::filesystem;
using kw::plugins::MatFileReader;
using kw::plugins::MatlabValue;

namespace {

class MatlabCommandTest : public PluginTest {
 protected:
  MatlabCommandTest() {
    StartHost(MakeFolder("empty"));
    AddFile(kWalk, 4, 100.0f, 2);
    AddSeries(kWalk, "EMG1", SignalTypes::ANALOG, {1, 2, 3, 4, 5, 6, 7, kNo});
    AddSeries(kWalk, "LANK", SignalTypes::TARGET, {1, 2, 3, 4, 5, 6, 7, 8, 9, kNo, kNo, kNo}, 3);
  }
  // The variable of a MAT file (empty value when it cannot be read), read from its bytes as an
  // outside program reads it: the program has not read the file.
  static MatlabValue Variable(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    MatFileReader reader;
    MatlabValue value;
    std::string error;
    if (!reader.OpenBytes(bytes, error) || !reader.Read(name, value, error))
      ADD_FAILURE() << path << " " << name << ": " << error;
    return value;
  }
  std::string WriteMat(const std::string& name, const std::vector<kw::plugins::MatVariable>& variables) {
    std::string error;
    EXPECT_TRUE(kw::plugins::WriteMatFile(scratch.File(name), variables, error)) << error;
    return scratch.File(name);
  }
  bool AnyErrorWith(const std::string& text) const {
    for (const std::string& line : Lines(LOG_ERROR))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MatlabCommandTest, ExportWritesAMatrixOfFramesByStoredComponentsPerSignal) {
  for (const bool nan : {false, true}) {
    const std::string path = scratch.File(nan ? "nan.mat" : "plain.mat");
    RunText("Export_Data_To_Matfile\n/FILE_NAME=" + path +
            "\n/SIGNAL_TYPES=ANALOG+TARGET\n/SIGNAL_NAMES=EMG1+LANK\n/MATLAB_NAMES=emg+\n/USE_NAN_FOR_DATANOTFOUND=" +
            (nan ? "TRUE" : "FALSE") + "\n;");
    EXPECT_EQ(ErrorCount(), 0);
    const MatlabValue emg = Variable(path, "emg");
    ASSERT_EQ(emg.rows, 8u);
    ASSERT_EQ(emg.columns, 1u);
    EXPECT_EQ(emg.At(6, 0), 7);
    EXPECT_EQ(std::isnan(emg.At(7, 0)), nan);
    if (!nan) EXPECT_EQ(emg.At(7, 0), -999999);
    const MatlabValue lank = Variable(path, "LANK");  // no variable name: the signal's
    ASSERT_EQ(lank.rows, 4u);
    ASSERT_EQ(lank.columns, 5u);
    EXPECT_EQ(lank.At(2, 2), 9);
  }
}

TEST_F(MatlabCommandTest, SeveralFilesGiveAFileEachAndFailuresAreErrors) {
  AddFile(kRun, 2, 100.0f, 2);
  AddSeries(kRun, "EMG1", SignalTypes::ANALOG, {9, 8, 7, 6});
  RunText("Export_Data_To_Matfile\n/FILE_NAME=" + scratch.File("out.mat") +
          "\n/SIGNAL_TYPES=ANALOG+ANALOG\n/SIGNAL_NAMES=EMG1+MISSING\n/MATLAB_NAMES=emg+1bad\n;");
  EXPECT_EQ(Variable(scratch.File("out_walk.mat"), "emg").rows, 8u);
  EXPECT_EQ(Variable(scratch.File("out_run.mat"), "emg").numbers, (std::vector<double>{9, 8, 7, 6}));
  EXPECT_TRUE(AnyErrorWith("ANALOG::ORIGINAL::MISSING was not sent"));
  EXPECT_FALSE(fs::exists(scratch.File("out.mat")));
  // With no file named, the save dialog's Cancel writes nothing.
  log = CProcessingLog();
  RunText("Export_Data_To_Matfile\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG1\n;");
  EXPECT_EQ(interaction.saveTitles.size(), 1u);
  EXPECT_TRUE(AnyErrorWith("No MAT file was chosen"));
  // A name chosen there: the question before a file is replaced names each file written, one a
  // selected file, not the name chosen.
  log = CProcessingLog();
  interaction.saveAnswers = {scratch.File("chosen.mat")};
  RunText("Export_Data_To_Matfile\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG1\n;");
  ASSERT_EQ(interaction.saveQuestionFiles.size(), 1u);
  EXPECT_EQ(interaction.saveQuestionFiles[0],
            (std::vector<std::string>{scratch.File("chosen_run.mat"), scratch.File("chosen_walk.mat")}));
  EXPECT_TRUE(fs::exists(scratch.File("chosen_walk.mat")));
  EXPECT_FALSE(fs::exists(scratch.File("chosen.mat")));
}

TEST_F(MatlabCommandTest, ImportStoresOnlyMatricesThatFitTheFile) {
  const std::string path = WriteMat("in.mat", {
                                                  {"emg", MatlabValue::Matrix(8, 1, {1, 2, 3, 4, 5, 6, 7, NAN})},
                                                  {"pos", MatlabValue::Matrix(4, 3, std::vector<double>(12, 2.0))},
                                                  {"short", MatlabValue::Matrix(3, 1, {1, 2, 3})},
                                                  {"wide", MatlabValue::Matrix(8, 2, std::vector<double>(16, 0.0))},
                                                  {"label", MatlabValue::Texts({"abc"})},
                                              });
  const struct {
    const char* type;
    const char* name;
    const char* folder;
    const char* variable;
    const char* error;
  } cases[] = {
      {"ANALOG", "EMG_BACK", "", "emg", ""},
      {"TARGET", "LANK", "Smoothed", "pos", ""},
      {"ANALOG", "S", "", "short", "has 3 rows; the file's signals of this type have 8"},
      {"ANALOG", "S", "", "wide", "has 2 columns"},
      {"ANALOG", "S", "", "label", "is not a numeric matrix"},
      {"ANALOG", "S", "", "absent", "could not be read"},
      {"ANALOG", "NEW", "ORIGINAL", "emg", "no such ORIGINAL signal"},
      {"EVENT_LABEL", "E", "", "emg", "cannot be returned"},
  };
  for (const auto& c : cases) {
    log = CProcessingLog();
    RunText(std::string("Import_Data_From_Matfile\n/FILE_NAME=") + path + "\n/SIGNAL_TYPES=" + c.type +
            "\n/SIGNAL_NAMES=" + c.name + "\n/SIGNAL_FOLDER=" + c.folder + "\n/MATLAB_NAMES=" + c.variable + "\n;");
    if (*c.error) {
      EXPECT_TRUE(AnyErrorWith(c.error)) << c.variable;
      continue;
    }
    EXPECT_EQ(ErrorCount(), 0) << c.variable;
  }
  const CRow* emg = Find(kWalk, "EMG_BACK", SignalTypes::ANALOG);
  ASSERT_NE(emg, nullptr);
  EXPECT_EQ(emg->samples, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, kNo}));
  EXPECT_EQ(emg->rate, 200.0f);
  const CRow* lank = Find(kWalk, "LANK", SignalTypes::TARGET, true, "Smoothed");
  ASSERT_NE(lank, nullptr);
  EXPECT_EQ(lank->componentsStored, 5);
  EXPECT_EQ(lank->GetValue(1, 2), 2.0f);
  EXPECT_EQ(lank->GetValue(1, 3), 0.0f);
  EXPECT_EQ(Find(kWalk, "S", SignalTypes::ANALOG), nullptr);
}

// An ORIGINAL channel a platform reads, replaced from a MAT file: the platform follows it, said.
TEST_F(MatlabCommandTest, APlatformOnAReplacedChannelIsComputedAgain) {
  ZIdCapDataFile* file = workspace.files->FindFileNoLoad(kWalk);
  ASSERT_NE(file, nullptr);
  file->m_AnalogLabels = {"EMG1", "C2", "C3", "C4", "C5", "C6"};
  file->m_AnalogUsed = 6;
  Find(kWalk, "EMG1", SignalTypes::ANALOG, false)->rate = 200.0f;
  for (int c = 2; c <= 6; ++c)
    AddSeries(kWalk, "C" + std::to_string(c), SignalTypes::ANALOG, std::vector<float>(8, c == 3 ? -500.0f : 0.0f))->rate =
        200.0f;
  CForceItems& items = file->m_ForceItems;
  items.used = 1;
  items.defaultZeroRange[0] = items.defaultZeroRange[1] = 0;
  items.items.assign(1, CForceItem());
  CForceItem& plate = items.items[0];
  plate.type = 2;
  for (int k = 0; k < 6; ++k) plate.channels[k] = static_cast<int16_t>(k + 1);
  const float corners[4][3] = {{0.2f, -0.3f, 0}, {-0.2f, -0.3f, 0}, {-0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}};
  std::memcpy(plate.corners, corners, sizeof corners);
  plate.origin[2] = -0.04f;
  file->ComputeForcePlatformSignals();
  const std::string path = WriteMat("fx.mat", {{"fx", MatlabValue::Matrix(8, 1, {1, 2, 3, 4, 5, 6, 7, 8})}});
  RunText("Import_Data_From_Matfile\n/FILE_NAME=" + path +
          "\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG1\n/SIGNAL_FOLDER=ORIGINAL\n/MATLAB_NAMES=fx\n;");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_FALSE(Lines(LOG_WARNING).empty());
  const std::string said = path + " replaces the samples of the channel EMG1 of " + file->GetFileName() +
                           ", which FP1 reads: its force is computed again from them";
  bool found = false;
  for (const std::string& line : Lines(LOG_WARNING)) found = found || line.find(said) != std::string::npos;
  EXPECT_TRUE(found) << said;
  const CRow* force = Find(kWalk, "FP1", SignalTypes::FORCE, false);
  ASSERT_NE(force, nullptr);
  ASSERT_EQ(force->samples.size(), 24u);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(force->samples[static_cast<size_t>(3 * i)], static_cast<float>(i + 1)) << i;
}

TEST_F(MatlabCommandTest, TheSessionCommandsUseTheItemOfEachFile) {
  FakeMatlabSession session;
  RunText("Export_Data_To_Matlab\n/MATLAB_ITEM_NAME=trial\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG1\n;");
  ASSERT_EQ(session.values.count("trial.EMG1"), 1u);
  EXPECT_EQ(session.values["trial.EMG1"].rows, 8u);
  session.values["trial.back"] = MatlabValue::Matrix(8, 1, std::vector<double>(8, 3.0));
  RunText("Import_Data_From_Matlab\n/MATLAB_ITEM_NAME=trial\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=BACK\n/INPUT_NAMES=back\n;");
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_NE(Find(kWalk, "BACK", SignalTypes::ANALOG), nullptr);
  EXPECT_EQ(Find(kWalk, "BACK", SignalTypes::ANALOG)->samples, std::vector<float>(8, 3.0f));
  // Several files: an item per file.
  AddFile(kRun, 2, 100.0f, 2);
  AddSeries(kRun, "EMG1", SignalTypes::ANALOG, {9, 8, 7, 6});
  RunText("Export_Data_To_Matlab\n/MATLAB_ITEM_NAME=trial\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG1\n;");
  EXPECT_EQ(session.values.count("trial_walk.EMG1"), 1u);
  EXPECT_EQ(session.values.count("trial_run.EMG1"), 1u);
  // Without the item the import fails and says so.
  log = CProcessingLog();
  RunText("Import_Data_From_Matlab\n/MATLAB_ITEM_NAME=none\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=BACK\n;");
  EXPECT_TRUE(AnyErrorWith("'none_walk.BACK' undefined"));
}

TEST_F(MatlabCommandTest, PutEvalAndGetAndTheQuestionBeforeEval) {
  FakeMatlabSession session;
  RunText("Put_To_Matlab\n/MATLAB_NAME=gains\n/VALUE=1+2.5\n;\n\nPut_To_Matlab\n/MATLAB_NAME=label\n/VALUE=left+knee\n;");
  EXPECT_EQ(session.values["gains"].numbers, (std::vector<double>{1, 2.5}));
  EXPECT_EQ(session.values["label"].text, (std::vector<std::string>{"left+knee"}));
  session.values["answer"] = MatlabValue::Matrix(1, 3, {1, 0.5, NAN});
  RunText("Get_From_Matlab\n/MATLAB_NAME=answer\n/PIPELINE_PARAMETER_NAME=P\n;");
  EXPECT_EQ(pipeline.Parameters.GetValue("P"), "1+0.5+NaN");
  session.replies.push_back({true, "42\n", "", ""});
  RunText("Eval_In_Matlab\n/MATLAB_COMMAND=disp(42)\n/PIPELINE_PARAMETER_NAME=Q\n;");
  EXPECT_EQ(pipeline.Parameters.GetValue("Q"), "42");
  EXPECT_TRUE(interaction.confirmations.empty());
  // A ";" of the MATLAB text is written as the pipeline's escape (a bare one ends the command).
  RunText("Eval_In_Matlab\n/MATLAB_COMMAND=x = 6&::SEMICOLON& disp(x * 7)\n;");
  EXPECT_EQ(session.evaluated.back(), "x = 6; disp(x * 7)");
  // A bare ";" in the text, from a script file or from text, is no longer lost without a word:
  // loading it says where it cuts and names the escape.
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile);
    interaction.results.clear();
    pipeline.DeleteCommands();
    const std::string script = "Eval_In_Matlab\n/MATLAB_COMMAND=y = 1; disp(y)\n;\n";
    fromFile ? static_cast<void>(pipeline.LoadScriptFileBytes(script)) : pipeline.LoadScriptText(script);
    ASSERT_EQ(interaction.results.size(), 1u);
    EXPECT_EQ(interaction.results[0].title, "Parse Script Results");
    ASSERT_FALSE(interaction.results[0].log.entries.empty());
    EXPECT_EQ(interaction.results[0].log.entries[0].text,
              "\tError! The \";\" in \"/MATLAB_COMMAND=y = 1; disp(y)\" ends its command: \"disp(y)\" is not part of "
              "the value. Write a \";\" inside a value as &::SEMICOLON&.");
  }
  pipeline.DeleteCommands();
  session.evaluated.resize(1);
  // From a workspace file Eval_In_Matlab asks; refused, nothing is evaluated.
  pipeline.Origin = kw::pipeline::PipelineOrigin::WorkspaceFile;
  RunText("Eval_In_Matlab\n/MATLAB_COMMAND=system('rm -rf x')\n;");
  pipeline.Origin = kw::pipeline::PipelineOrigin::User;
  EXPECT_EQ(interaction.confirmations.size(), 1u);
  EXPECT_EQ(session.evaluated.size(), 1u);
  EXPECT_TRUE(AnyErrorWith("not confirmed"));
}

// A runner that runs a function in place of the program.
class FunctionRunner : public kw::pipeline::IProcessRunner {
 public:
  explicit FunctionRunner(std::function<int(const std::vector<std::string>&)> run)
      : run_(std::move(run)), previous_(kw::pipeline::SetProcessRunner(this)) {}
  ~FunctionRunner() override { kw::pipeline::SetProcessRunner(previous_); }
  kw::pipeline::ProcessResult Run(const std::vector<std::string>& arguments, bool, const std::function<bool()>&) override {
    runs.push_back(arguments);
    return {true, false, false, run_(arguments), ""};
  }
  std::vector<std::vector<std::string>> runs;

 private:
  std::function<int(const std::vector<std::string>&)> run_;
  kw::pipeline::IProcessRunner* previous_;
};

TEST_F(MatlabCommandTest, CallMFileAlwaysAsksAndReadsOnlyWhatTheRunWrote) {
  const std::string sent = scratch.File("sent.mat");
  const std::string returned = scratch.File("returned.mat");
  const std::string text = "Call_MFile\n/MFILE_NAME=/opt/tools/double_it\n/OUTPUT_FILE=" + sent + "\n/INPUT_FILE=" + returned +
                           "\n/OUTPUT_SIGNAL_TYPES=ANALOG\n/OUTPUT_SIGNAL_NAMES=EMG1\n/OUTPUT_NAMES=emg\n/USE_NAN_FOR_DATANOTFOUND=TRUE\n"
                           "/INPUT_SIGNAL_TYPES=ANALOG\n/INPUT_SIGNAL_NAMES=DOUBLED\n/INPUT_NAMES=emg2\n;";
  int exitCode = 0;
  bool writes = true;
  FunctionRunner runner([&](const std::vector<std::string>& arguments) {
    MatlabValue emg = Variable(arguments[1], "emg");
    for (double& v : emg.numbers) v *= 2;
    std::string error;
    if (writes) kw::plugins::WriteMatFile(arguments[2], {{"emg2", emg}}, error);
    return exitCode;
  });
  // Refused (a script typed by the user is asked about too): nothing written, nothing run.
  RunText(text);
  EXPECT_EQ(interaction.confirmations.size(), 1u);
  EXPECT_TRUE(runner.runs.empty());
  EXPECT_FALSE(fs::exists(sent));
  EXPECT_TRUE(AnyErrorWith("not confirmed"));
  const struct {
    int exitCode;
    bool writes;
    const char* error;
  } cases[] = {{0, true, ""}, {3, true, "The M-file failed (exit status 3)"}, {0, false, "did not write"}};
  for (const auto& c : cases) {
    log = CProcessingLog();
    g_pDataTable->DeleteSignal("DOUBLED", SignalTypes::ANALOG, kWalk, true, "");
    exitCode = c.exitCode;
    writes = c.writes;
    interaction.confirmAnswers.push_back(true);
    RunText(text);
    ASSERT_EQ(runner.runs.back(), (std::vector<std::string>{"/opt/tools/double_it", sent, returned}));
    const CRow* doubled = Find(kWalk, "DOUBLED", SignalTypes::ANALOG);
    if (*c.error) {
      EXPECT_TRUE(AnyErrorWith(c.error)) << c.error;
      EXPECT_EQ(doubled, nullptr) << c.error;
    } else {
      EXPECT_EQ(ErrorCount(), 0);
      ASSERT_NE(doubled, nullptr);
      EXPECT_EQ(doubled->samples, (std::vector<float>{2, 4, 6, 8, 10, 12, 14, kNo}));
    }
  }
  EXPECT_EQ(kw::plugins::CCommandCallMFile::ProgramArguments("/a/f.M", "s", "r"),
            (std::vector<std::string>{"octave-cli", "--norc", "--no-history", "--quiet", "--no-window-system", "/a/f.M", "s",
                                      "r"}));
}

TEST_F(MatlabCommandTest, CallMFileRunsAnMFileUnderOctave) {
  if (!kw::plugins::OctaveSession::ProgramAvailable()) GTEST_SKIP() << "octave-cli is not installed";
  const std::string mfile = WriteFile("double_it.m",
                                      "args = argv();\nload(args{1});\nemg2 = 2 * emg;\nsave('-v6', args{2}, 'emg2');\n");
  interaction.confirmAnswers.push_back(true);
  RunText("Call_MFile\n/MFILE_NAME=" + mfile + "\n/OUTPUT_FILE=" + scratch.File("s.mat") + "\n/INPUT_FILE=" +
          scratch.File("r.mat") +
          "\n/OUTPUT_SIGNAL_TYPES=ANALOG\n/OUTPUT_SIGNAL_NAMES=EMG1\n/OUTPUT_NAMES=emg\n/USE_NAN_FOR_DATANOTFOUND=TRUE\n"
          "/INPUT_SIGNAL_TYPES=ANALOG\n/INPUT_SIGNAL_NAMES=DOUBLED\n/INPUT_NAMES=emg2\n;");
  EXPECT_EQ(ErrorCount(), 0);
  const CRow* doubled = Find(kWalk, "DOUBLED", SignalTypes::ANALOG);
  ASSERT_NE(doubled, nullptr);
  EXPECT_EQ(doubled->samples, (std::vector<float>{2, 4, 6, 8, 10, 12, 14, kNo}));
}

TEST_F(MatlabCommandTest, TheDialogsEditTheListsAndCancelChangesNothing) {
  const std::string text =
      "Export_Data_To_Matfile\n/FILE_NAME=a.mat\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG1\n/MATLAB_NAMES=emg\n;";
  auto command = std::make_unique<kw::plugins::CCommandExportMatfile>();
  std::string copy = text;
  ParseCommandText(copy, *command);
  kw::pipeline::ScriptedCommandDialog<kw::plugins::ExportMatfileDialogValues> dialog;
  dialog.Cancel([](auto& values) { values.fileName = "changed.mat"; });
  EXPECT_FALSE(command->EditParameters());
  EXPECT_EQ(command->GetValue("FILE_NAME"), "a.mat");
  dialog.Accept([](auto& values) {
    EXPECT_EQ(values.sent.signalVariables, (std::vector<std::string>{"emg"}));
    values.sent.AddChoice(values.choices, 0, "lank");
    values.nanForMissing = true;
  });
  ASSERT_TRUE(command->EditParameters());
  EXPECT_EQ(command->GetValue("MATLAB_NAMES"), "emg+lank");
  EXPECT_EQ(command->GetValue("SIGNAL_NAMES"), "EMG1+" + dialog.shown.back().choices.signalChoices[0].name);
  EXPECT_TRUE(command->GetBoolValue("USE_NAN_FOR_DATANOTFOUND"));
  // Call_MFile's dialog shows no returned folder, but INPUT_SIGNAL_FOLDERS follows its rows.
  kw::plugins::CCommandCallMFile call;
  std::string callText = "Call_MFile\n/MFILE_NAME=f.m\n/INPUT_SIGNAL_TYPES=ANALOG\n/INPUT_SIGNAL_NAMES=A\n/INPUT_SIGNAL_FOLDERS=Mine\n;";
  ParseCommandText(callText, call);
  kw::pipeline::ScriptedCommandDialog<kw::plugins::CallMFileDialogValues> callDialog;
  callDialog.Accept([](auto& values) { values.returned.Add("TARGET", "", "B", "b"); });
  ASSERT_TRUE(call.EditParameters());
  EXPECT_EQ(call.GetValue("INPUT_SIGNAL_NAMES"), "A+B");
  EXPECT_EQ(call.GetValue("INPUT_SIGNAL_FOLDERS"), "Mine");
  callDialog.Accept([](auto& values) { values.returned.DeleteRow(0); });
  ASSERT_TRUE(call.EditParameters());
  EXPECT_EQ(call.GetValue("INPUT_SIGNAL_NAMES"), "B");
  EXPECT_EQ(call.GetValue("INPUT_SIGNAL_FOLDERS"), "");
}

TEST_F(MatlabCommandTest, C3DParametersTravelByGroupAndName) {
  const fs::path sample = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
  if (!fs::exists(sample)) GTEST_SKIP() << "no c3d.org sample26 trial at " << sample;
  workspace.ResetWorkspace();
  g_pDataTable = new CDataTable;
  auto* file = new C3DFile(sample.string(), g_pDataTable);
  ASSERT_EQ(file->m_OpenStatus, 0);
  g_pWorkspaceFileList->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);
  const std::string path = scratch.File("parameters.mat");
  RunText("Export_Data_To_Matfile\n/FILE_NAME=" + path +
          "\n/PARAMETER_GROUPS=POINT+POINT+POINT\n/PARAMETER_NAMES=RATE+LABELS+NO_SUCH\n/OUTPUT_PARAMETER_NAMES=rate+\n;");
  EXPECT_EQ(Variable(path, "rate").numbers, (std::vector<double>{file->GetPointRate()}));
  std::vector<std::string> labels;
  ASSERT_TRUE(file->GetParameterStrings("LABELS", "POINT", labels));
  const MatlabValue texts = Variable(path, "LABELS");
  EXPECT_EQ(texts.kind, MatlabValue::Kind::Text);
  EXPECT_EQ(texts.rows, labels.size());
  EXPECT_TRUE(AnyErrorWith("POINT:NO_SUCH was not sent"));
}

}  // namespace

// The signal box's insertion rule: a choice whose folder and name equal one there without case
// (same type and folder flag) is not added; another goes before the first entry of no lower type
// and flag whose folder is not below its own and whose name is above it, compared upper-cased
// byte by byte (names past ASCII included), else last.
TEST(MatlabExchangeChoicesTest, SignalsAreAddedOnceWithoutCaseAndInTheBoxsOrder) {
  const SignalType kTarget = SignalTypes::TARGET, kDerived = SignalTypes::DERIVED;
  const kw::plugins::MatlabSignalChoice added[] = {
      {false, kTarget, "", "RKNEE"},     {false, kTarget, "", "lknee"},      {false, kTarget, "", "LKnee"},
      {false, kTarget, "", "RKNEE "},    {false, kTarget, "", "\xc3\xa9paule"}, {true, kTarget, "", "RKNEE"},
      {false, kDerived, "a", "Hip"},     {false, kDerived, "A", "HIP"},      {false, kDerived, "b", "Ankle"},
      {false, kDerived, "a", "ankle"},   {false, kTarget, "", "ANKLE"},      {false, kTarget, "", "rknee"},
      {false, kTarget, "", "{x}"},       {false, kTarget, "", "_x"},
  };
  kw::plugins::MatlabExchangeChoices choices;
  for (const auto& choice : added) choices.AddSignal(choice);
  std::vector<std::string> held;
  for (const auto& s : choices.signalChoices)
    held.push_back(std::to_string(s.processed) + " " + std::to_string(s.type) + " " + s.folder + "/" + s.name);
  const std::string t = std::to_string(kTarget), d = std::to_string(kDerived);
  EXPECT_EQ(held, (std::vector<std::string>{"0 " + t + " /ANKLE", "0 " + t + " /lknee", "0 " + t + " /RKNEE",
                                            "0 " + t + " /RKNEE ", "0 " + t + " /_x", "0 " + t + " /{x}",
                                            "0 " + t + " /\xc3\xa9paule", "1 " + t + " /RKNEE", "0 " + d + " a/ankle",
                                            "0 " + d + " a/Hip", "0 " + d + " b/Ankle"}));
}
