// Every number parameter of every command of the program's catalogue, given what users mistype
// (a decimal comma, a word, a hexadecimal number, a number a float cannot hold, nan, a negative
// count, nothing where a number is needed), in a batch run on the sample walk with its model:
// each is refused with an Error! line naming the parameter and the text, the run's exit status is
// 1, and the workspace and the folder are as they were. The scripts run in one batch session in
// this process, as "kestrova --batch" runs its script; a few run through the program itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_run.h"
#include "app/headless_session.h"
#include "app/program_commands.h"
#include "core/text_catalogue.h"
#include "batch_fixture.h"
#include "core/raw_stream.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_numbers.h"
#include "support/catalogue_dump.h"
#include "workspace/document/kestrova_doc.h"
#include "kestrova_test_paths.h"

namespace batch {
namespace {

namespace fs = std::filesystem;
using kw::pipeline::NumberRule;

// Good values for the other parameters of the commands that read a number themselves (a threshold
// a METRIC may name, segment numbers over the model's metrics, platform corners), so that the run
// reaches it; the mistyped line comes first, and a parameter given twice takes its first value.
const std::map<std::string, std::string> kGoodValues = {
    {"Event_Threshold", "/RESULT_NAME=NUMBER_CASE\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n"
                        "/SELECT_X=TRUE\n/THRESHOLD=10\n"},
    {"Metric_Time_Of_Threshold_From_Event", "/RESULT_NAME=NUMBER_CASE\n/SIGNAL_TYPES=LINK_MODEL_BASED\n"
                                            "/SIGNAL_NAMES=RKNEE_ANGLE\n/SELECT_X=TRUE\n/THRESHOLD=10\n"},
    {"Set_Segment_Properties", "/SEGMENT_NAME=RTH\n"},
    {"Set_Model_Metric", "/METRIC_NAME=Gravity\n"},
    {"Modify_Landmark", "/LANDMARK_NAME=R_HIP\n"},
    {"HYBRID_SEGMENT", "/NAME=RTH\n"},
    {"Modify_One_Force_Platform",
     "/FP_SELECTED=1\n/FP_TYPE=2\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_ORIGIN=0+0+0\n/FP_CORNER1=232+254+0\n"
     "/FP_CORNER2=-232+254+0\n/FP_CORNER3=-232+-254+0\n/FP_CORNER4=232+-254+0\n"},
    {"Modify_Force_Platform_Parameters",
     "/FP_CORNER1=232+254+0+232+754+0\n/FP_CORNER2=-232+254+0+-232+754+0\n/FP_CORNER3=-232+-254+0+-232+254+0\n"
     "/FP_CORNER4=232+-254+0+232+254+0\n"},
};

// A value the rule takes, for the other items of a list.
std::string GoodItem(const NumberRule& rule) {
  if (std::isfinite(rule.lowest)) {
    const double above = rule.lowestIncluded ? rule.lowest : rule.lowest + 1;
    return std::to_string(static_cast<long long>(std::ceil(std::max(above, -1e9))));
  }
  return "0";
}

struct Mistyped {
  std::string value;
  std::string shown;  // what the Error! line quotes
};

// The number of items the good value of a list parameter has in the command's good values (1 when
// it has none).
int GoodItems(const std::string& command, const std::string& parameter) {
  const auto good = kGoodValues.find(command);
  if (good == kGoodValues.end()) return 1;
  const size_t at = good->second.find("/" + parameter + "=");
  if (at == std::string::npos) return 1;
  const std::string value = good->second.substr(at, good->second.find('\n', at) - at);
  return 1 + static_cast<int>(std::count(value.begin(), value.end(), '+'));
}

// What users mistype into a parameter of the rule (one item of a list, the others good).
std::vector<Mistyped> MistypedValues(const std::string& command, const CCommandParameter& parameter,
                                     const NumberRule& rule) {
  std::vector<std::string> items = {"6,5", "abc", "0x10", "1e400", "nan", "6abc"};
  if (rule.precision == kw::core::NumberPrecision::kSingle) items.push_back("1e39");
  if (rule.kind == NumberRule::Kind::kWhole) items.push_back("6.5");
  if (rule.lowest > -1 || (rule.lowest == -1 && !rule.lowestIncluded)) items.push_back("-1");
  std::vector<Mistyped> values;
  for (const std::string& item : items) {
    if (kw::pipeline::TakesWord(rule, item)) continue;  // a word of the parameter ("NAN" for no number)
    std::string value = item;
    if (rule.list)
      for (int i = 1; i < std::max<int>(rule.count, GoodItems(command, parameter.CanonicalName())); ++i)
        value += "+" + GoodItem(rule);
    values.push_back({value, value});
  }
  if (kw::pipeline::RefusedNumberText(rule, "", parameter.DefaultValue) == "is empty") values.push_back({"", ""});
  return values;
}

// The workspace as its file holds it, and the names, sizes and times of the folder's files.
std::string WorkspaceState(CKestrovaDoc& document, const fs::path& folder) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  document.SerializeRaw(stream);
  // The file's header holds the date and time it is written at.
  const std::string bytes = stream.WrittenBytes();
  std::string state = kw::testing::Digest(bytes.substr(std::min<size_t>(bytes.size(), 64)));
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    state += "\n" + entry.path().string() + " " + std::to_string(entry.file_size()) + " " +
             std::to_string(entry.last_write_time().time_since_epoch().count());
  }
  return state;
}

bool HasRefusal(const std::string& out, const std::string& name, const std::string& value) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Error!") == std::string::npos || line.find(name) == std::string::npos) continue;
    if (value.empty() ? line.find("is empty") != std::string::npos : line.find("\"" + value + "\"") != std::string::npos)
      return true;
  }
  return false;
}

std::string FirstLinesWith(const std::string& out, const std::string& word, size_t most) {
  std::istringstream lines(out);
  std::string found;
  size_t count = 0;
  for (std::string line; std::getline(lines, line) && count < most;) {
    if (line.find(word) == std::string::npos) continue;
    found += "\n      " + line;
    ++count;
  }
  return found.empty() ? "\n      (no " + word + " line)" : found;
}

class BatchNumberParametersTest : public BatchTest {};

// A text parameter whose default is a number (or EOF, a frame) declares what numbers it takes (or that it takes
// none), so that the table below finds every number a command reads, also a command added later.
TEST(NumberParameterRules, EveryTextParameterWithANumberForItsDefaultDeclaresItsRule) {
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::string undeclared;
  for (const auto& prototype : catalogue.Prototypes) {
    for (const CCommandParameter& parameter : prototype->Parameters) {
      double value = 0.0;
      const bool numberDefault = kw::core::ReadNumberIn(parameter.DefaultValue, kw::core::NumberPrecision::kDouble,
                                                        value) == kw::core::NumberReading::kFits ||
                                 parameter.DefaultValue == "EOF";
      if (parameter.TypeCode != PARAM_TEXT || parameter.Number.kind != NumberRule::Kind::kUndeclared || !numberDefault)
        continue;
      undeclared += "\n  " + prototype->ScriptName() + " /" + parameter.CanonicalName() + "=" + parameter.DefaultValue;
    }
  }
  EXPECT_EQ(undeclared, "") << "text parameters with a number for their default and no number rule:";
}

TEST_F(BatchNumberParametersTest, EveryNumberOfEveryCommandIsRefusedNamedWhenMistyped) {
  const fs::path folder = CopiedSamples("walk");
  std::string out;
  kw::app::BatchSession run([&out](const std::string& line) { out += line + "\n"; });
  ASSERT_TRUE(run.OpenFiles({(folder / "Walking_Hybrid_2.c3d").string()})) << out;
  // The shipped script makes the model, the angles and the gait events.
  ASSERT_EQ(run.RunScript((folder / "lower_body_gait.kss").string()), kw::app::kBatchSucceeded) << out;
  ASSERT_NE(g_pCommandCatalogue, nullptr);
  CKestrovaDoc& document = run.Session().Document();
  const fs::path scripts = fs::path(settings.folder.path()) / "scripts";
  fs::create_directories(scripts);

  int cases = 0, parameters = 0;
  std::map<std::string, int> commands;
  std::string failures;
  int failed = 0;
  // The state before each command is the state after the one before it (nothing runs between
  // them), so it is taken once and then only after each command that has number parameters.
  std::string before = WorkspaceState(document, folder);
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (prototype->KeepsTextVerbatim()) continue;
    const std::string name = prototype->ScriptName();
    bool any = false;
    for (const CCommandParameter& parameter : prototype->Parameters) {
      const NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
      if (!rule.IsNumber()) continue;
      any = true;
      ++parameters;
      for (const Mistyped& mistyped : MistypedValues(name, parameter, rule)) {
        ++cases;
        const std::string script = (scripts / "case.kss").string();
        const auto good = kGoodValues.find(name);
        std::ofstream(script, std::ios::binary | std::ios::trunc)
            << name << "\n/" << parameter.CanonicalName() << "=" << mistyped.value << "\n"
            << (good != kGoodValues.end() ? good->second : std::string()) << ";\n";
        out.clear();
        const int status = run.RunScript(script);
        if (status == kw::app::kBatchLoggedErrors && HasRefusal(out, parameter.CanonicalName(), mistyped.shown)) continue;
        ++failed;
        if (failures.size() < 60000)
          failures += "\n  " + name + " /" + parameter.CanonicalName() + "=" + mistyped.value + ": exit " +
                      std::to_string(status) + FirstLinesWith(out, "Error!", 2);
      }
    }
    if (!any) continue;
    ++commands[name];
    std::string after = WorkspaceState(document, folder);
    if (after != before) {
      ++failed;
      failures += "\n  " + name + ": the workspace or the folder changed";
    }
    before = std::move(after);
  }
  EXPECT_GT(parameters, 400);
  EXPECT_GT(commands.size(), 120u);
  EXPECT_EQ(failed, 0) << failed << " of " << cases << " cases of " << parameters << " parameters of "
                       << commands.size() << " commands not refused as they should be:" << failures;
}

// The cases as a new user meets them: one script after the shipped gait script, run by the
// program. Each mistyped number is refused naming it (the convex hull's end frame past the trial
// does not hang the run), a parameter the command does not have is said, the run ends with 1, and
// no file is written or changed.
TEST_F(BatchNumberParametersTest, TheProgramRefusesMistypedNumbersAndSaysUnknownParameters) {
  const fs::path folder = CopiedSamples("program");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  const std::string trialBytes = ReadAll(trial);
  const std::string knee = "/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n/RESULT_SUFFIX=_N\n";
  const struct {
    std::string command;  // its lines, the mistyped one first
    const char* parameter;
    const char* value;
  } cases[] = {
      {"Set_Subject_Weight\n/WEIGHT=70,5\n", "WEIGHT", "70,5"},
      {"Set_Subject_Height\n/HEIGHT=1,5\n", "HEIGHT", "1,5"},
      {"Set_Segment_Properties\n/MASS=1,5\n/SEGMENT_NAME=RTH\n", "MASS", "1,5"},
      {"Set_Model_Metric\n/METRIC_VALUE=abc\n/METRIC_NAME=Gravity\n", "METRIC_VALUE", "abc"},
      {"HYBRID_SEGMENT\n/MASS=abc\n/NAME=RTH\n", "MASS", "abc"},
      {"Add_Landmark\n/MCS_ML=1e39\n/LANDMARK_NAME=NUMBER_CASE\n/SEGMENT_NAME=RTH\n", "MCS_ML", "1e39"},
      {"Assign_Range_For_Subject_Calibration\n/RANGE=nan+50\n", "RANGE", "nan+50"},
      {"IK_DEGREES_OF_FREEDOM\n/WEIGHT_FACTOR=1e39\n/SEGMENT_NAME=RSK\n/PARENT_NAME=RTH\n", "WEIGHT_FACTOR", "1e39"},
      {"Export_C3DFile\n/EXPORT_END_FRAME=abc\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=export.c3d\n",
       "EXPORT_END_FRAME", "abc"},
      {"FFT_Filter\n/FREQUENCY_CUTOFF=0x10\n" + knee, "FREQUENCY_CUTOFF", "0x10"},
      {"FFT_Filter\n/FREQUENCY_CUTOFF=6,5\n" + knee, "FREQUENCY_CUTOFF", "6,5"},
      {"Butterworth_Filter\n/A0=1e39\n" + knee, "A0", "1e39"},
      {"Event_Threshold\n/THRESHOLD=6,5\n" + kGoodValues.at("Event_Threshold"), "THRESHOLD", "6,5"},
      {"Event_Threshold\n/THRESHOLD=abc\n" + kGoodValues.at("Event_Threshold"), "THRESHOLD", "abc"},
      {"Event_Between\n/PERCENT_OFFSET=6,5\n", "PERCENT_OFFSET", "6,5"},
      {"Event_Explicit\n/TIME=abc\n/EVENT_NAME=NUMBER_CASE\n", "TIME", "abc"},
      {"Metric_Event_Count\n/TIME_INTERVAL=6,5\n", "TIME_INTERVAL", "6,5"},
      {"Indefinite_Integral\n/INITIAL_VALUE=1e39\n" + knee, "INITIAL_VALUE", "1e39"},
      {"Export_Data_To_Ascii_File\n/NORMALIZE_POINTS=6,5\n/FILE_NAME=ascii.txt\n" + knee, "NORMALIZE_POINTS", "6,5"},
      {"Metric_Compute_Volume_of_a_Convex_Hull_Across_Frames\n/END_FRAME=1e39\n", "END_FRAME", "1e39"},
      {"Modify_One_Force_Platform\n/FP_CHANNEL=1+2+3+4+5+999\n" + kGoodValues.at("Modify_One_Force_Platform"),
       "FP_CHANNEL", "1+2+3+4+5+999"},
      {"Set_Force_Platform_Threshold\n/THRESHOLD=1e39\n", "THRESHOLD", "1e39"},
  };
  std::string script = SampleScript(folder);
  for (const auto& c : cases) script += c.command + ";\n";
  script += "Lowpass_Filter\n/CUTOFF_FREQUENCY=2\n" + knee + ";\n";
  const std::vector<std::string> before = FilesIn(folder.string());
  std::string out;
  EXPECT_EQ(Batch("'" + trial + "' -s '" + Write("numbers.kss", script) + "' --batch", out, folder.string()),
            kw::app::kBatchLoggedErrors)
      << out;
  for (const auto& c : cases) EXPECT_TRUE(HasRefusal(out, c.parameter, c.value)) << c.command << out;
  EXPECT_NE(out.find("Warning! Lowpass_Filter has no parameter CUTOFF_FREQUENCY; its value is not used."),
            std::string::npos)
      << out;
  EXPECT_EQ(FilesIn(folder.string()), before);
  EXPECT_EQ(ReadAll(trial), trialBytes);
}

}  // namespace
}  // namespace batch
