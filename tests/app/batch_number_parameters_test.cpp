// Every number parameter of every command of the program's catalogue, given what users mistype
// (a decimal comma, a word, a hexadecimal number, a number a float cannot hold, nan, a negative
// count, nothing where a number is needed), in a batch run on the sample walk with its model:
// each is refused with an Error! line naming the parameter and the text, the run's exit status is
// 1, and the workspace and the folder are as they were. The scripts run in one batch session in
// this process, as "kestrova --batch" runs its script; a few run through the program itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_run.h"
#include "app/headless_session.h"
#include "app/program_commands.h"
#include "core/text_catalogue.h"
#include "batch_fixture.h"
#include "core/number_text.h"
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
  // A comma joins the groups of a component parameter of one group per signal ("X,Y").
  std::vector<std::string> items = {"abc", "0x10", "1e400", "nan", "6abc"};
  if (!rule.groups) items.insert(items.begin(), "6,5");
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

class BatchNumberParametersTest : public BatchTest {
 protected:
  // A batch session over a copy of the walk after the shipped gait script (its log lines go to out),
  // with the folder for the cases' scripts; null after a failure, which the test reports.
  std::unique_ptr<kw::app::BatchSession> GaitSession(const std::string& copy, std::string& out, fs::path& scripts) {
    const fs::path folder = CopiedSamples(copy);
    auto run = std::make_unique<kw::app::BatchSession>([&out](const std::string& line) { out += line + "\n"; });
    if (!run->OpenFiles({(folder / "Walking_Hybrid_2.c3d").string()}) ||
        run->RunScript((folder / "lower_body_gait.kss").string()) != kw::app::kBatchSucceeded ||
        g_pCommandCatalogue == nullptr) {
      ADD_FAILURE() << out;
      return nullptr;
    }
    scripts = fs::path(settings.folder.path()) / "scripts";
    fs::create_directories(scripts);
    return run;
  }
};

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

// Every parameter that takes a frame of a trial reads it by the one frame rule (a whole number, EOF
// or EOF-N, held to the trial), and every parameter that takes a signal component by the one
// component rule, so that a command added later cannot read either its own way.
TEST(NumberParameterRules, EveryFrameAndComponentParameterDeclaresItsRule) {
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  const auto named = [](const CCommandParameter& p, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&p](const char* n) { return p.HasName(n); });
  };
  std::string undeclared;
  int frames = 0, components = 0;
  for (const auto& prototype : catalogue.Prototypes) {
    for (const CCommandParameter& parameter : prototype->Parameters) {
      const NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
      const std::string& name = parameter.CanonicalName();
      const bool frame = named(parameter, {"START_FRAME", "END_FRAME", "EXPORT_START_FRAME", "EXPORT_END_FRAME", "FRAME",
                                           "OLD_FRAME", "NEW_FRAME"}) ||
                         (name == "RANGE" && prototype->Find("CALIBRATION_FILE") != nullptr);
      const bool component = name.find("COMPONENT") != std::string::npos && parameter.TypeCode != PARAM_SWITCH;
      frames += frame;
      components += component;
      if ((frame && !rule.frame) || (component && !rule.component))
        undeclared += "\n  " + prototype->ScriptName() + " /" + name + (frame ? " (a frame)" : " (a component)");
    }
  }
  EXPECT_GT(frames, 25);
  EXPECT_GT(components, 50);
  EXPECT_EQ(undeclared, "") << "parameters that read a frame or a component by a rule of their own:";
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
      // Counts past what a normalised cycle takes, which asked memory no machine has.
      {"Export_Data_To_Ascii_File\n/NORMALIZE_POINTS=1e9\n/NORMALIZE_DATA=TRUE\n/FILE_NAME=big.txt\n" + knee,
       "NORMALIZE_POINTS", "1e9"},
      {"Global_Normalized_Signal_Mean\n/NORMALIZE_POINTS=1e9\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n"
       "/EVENT_SEQUENCE=RHS+RHS\n/RESULT_NAME=BIG\n",
       "NORMALIZE_POINTS", "1e9"},
      {"Find_Representative_Signal\n/NORMALIZE_RESULT_POINTS=2e5\n", "NORMALIZE_RESULT_POINTS", "2e5"},
      // Numbers of parameters that checked none.
      {"Interactive_Graph_Signals\n/ZOOM_START_TIME=1,5\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n",
       "ZOOM_START_TIME", "1,5"},
      {"Interactive_Graph_Signals\n/ZOOM_END_TIME=1e400\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n",
       "ZOOM_END_TIME", "1e400"},
      {"Make_Line_Graph\n/P2D_BARGRAPH_POSITION=1,5\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n"
       "/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n",
       "P2D_BARGRAPH_POSITION", "1,5"},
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

// The reads of numbers from texts while a case runs (core/number_text.h's seam): each reader's text
// and the number it read.
std::vector<std::pair<std::string, double>>& NumberReads() {
  static std::vector<std::pair<std::string, double>> reads;
  return reads;
}
void RecordNumberRead(const std::string& text, double value) { NumberReads().emplace_back(text, value); }
// Every read of a number from a text is recorded in NumberReads while it lives.
struct ObservedReads {
  ObservedReads() { kw::core::SetNumberReadObserver(RecordNumberRead); }
  ~ObservedReads() { kw::core::SetNumberReadObserver(nullptr); }
  ObservedReads(const ObservedReads&) = delete;
  ObservedReads& operator=(const ObservedReads&) = delete;
};

// A text of the number n with an exponent whose leading digits are not n's: 10 is "1e1", 3 is
// "0.3e1", 51 is "0.51e2".
std::string ExponentText(long long n) {
  if (n == 10) return "1e1";
  const std::string digits = std::to_string(n);
  return "0." + digits + "e" + std::to_string(digits.size());
}

// Every whole-number, frame and component parameter of every command of the catalogue, given its
// number with an exponent ("1e1", "0.3e1"), alone or as the first and the last item of a list: the
// command either refuses it with an Error! line naming the parameter and the text, as it refuses
// the same number written plain, or every number read from it while the command runs is the number
// the check accepted (no reader takes "1e1" for its leading 1). The parameter's own frames of the
// walk (541) hold the frames given.
TEST_F(BatchNumberParametersTest, EveryWholeFrameAndComponentNumberIsTheNumberItsCheckAccepted) {
  std::string out;
  fs::path scripts;
  const std::unique_ptr<kw::app::BatchSession> session = GaitSession("exponent", out, scripts);
  ASSERT_NE(session, nullptr);
  kw::app::BatchSession& run = *session;
  const ObservedReads observed;

  int cases = 0, parameters = 0, acted = 0;
  std::string failures;
  int failed = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (prototype->KeepsTextVerbatim()) continue;
    const std::string name = prototype->ScriptName();
    for (const CCommandParameter& parameter : prototype->Parameters) {
      const NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
      if (rule.kind != NumberRule::Kind::kWhole) continue;
      const double low = std::max(rule.lowest + (rule.lowestIncluded ? 0 : 1), -1e9);
      const double preferred = rule.component ? 1 : 10;
      const long long n = static_cast<long long>(std::clamp(preferred, low, std::min(rule.highest, 1e9)));
      if (n < 1 || n > rule.highest) continue;  // no number of this form in the range
      ++parameters;
      const std::string item = ExponentText(n);
      std::vector<std::string> values = {item};
      if (rule.list) {
        const int others = std::max<int>(rule.count, GoodItems(name, parameter.CanonicalName())) - 1;
        std::string rest;
        for (int i = 0; i < others; ++i) rest += "+" + std::to_string(n);
        if (others > 0) values = {item + rest, rest.substr(1) + "+" + item};
      }
      for (const std::string& value : values) {
        ++cases;
        const std::string script = (scripts / "exponent.kss").string();
        const auto good = kGoodValues.find(name);
        std::ofstream(script, std::ios::binary | std::ios::trunc)
            << name << "\n/" << parameter.CanonicalName() << "=" << value << "\n"
            << (good != kGoodValues.end() ? good->second : std::string()) << ";\n";
        out.clear();
        NumberReads().clear();
        run.RunScript(script);
        if (HasRefusal(out, parameter.CanonicalName(), value)) {
          // Refused as the number it is: the same number written plain is refused too.
          std::string plain = value;
          plain.replace(plain.find(item), item.size(), std::to_string(n));
          std::ofstream(script, std::ios::binary | std::ios::trunc)
              << name << "\n/" << parameter.CanonicalName() << "=" << plain << "\n"
              << (good != kGoodValues.end() ? good->second : std::string()) << ";\n";
          const std::string refusal = FirstLinesWith(out, "Error!", 1);
          out.clear();
          run.RunScript(script);
          if (HasRefusal(out, parameter.CanonicalName(), plain)) continue;
          ++failed;
          failures += "\n  " + name + " /" + parameter.CanonicalName() + "=" + value + " is refused, and " + plain +
                      " is taken:" + refusal;
          continue;
        }
        std::string misread;
        for (const auto& [text, number] : NumberReads()) {
          if (kw::pipeline::Trimmed(text).rfind(item, 0) == 0 && number != static_cast<double>(n))
            misread += " \"" + text + "\" as " + std::to_string(number);
        }
        if (misread.empty()) {
          ++acted;
          continue;
        }
        ++failed;
        if (failures.size() < 60000)
          failures += "\n  " + name + " /" + parameter.CanonicalName() + "=" + value + " (" + std::to_string(n) +
                      "): read" + misread;
      }
    }
  }
  EXPECT_GT(parameters, 200);
  EXPECT_GT(acted, cases / 2);
  EXPECT_EQ(failed, 0) << failed << " of " << cases << " cases read a number other than the one accepted:" << failures;
}

// A text of the number n whose exponent has a sign and a leading zero, as a user may write it: 10 is
// "0.010e+03", 2 is "0.02e+02". A reader that cuts a list at every '+' takes its "0.010e" and "03" apart.
struct SignedExponent {
  std::string text, mantissa, exponent;
};
SignedExponent SignedExponentText(long long n) {
  const std::string digits = std::to_string(n);
  const std::string mantissa = "0.0" + digits + "e";
  const std::string exponent = "0" + std::to_string(digits.size() + 1);
  return {mantissa + "+" + exponent, mantissa, exponent};
}

// Every number parameter of every command of the catalogue (whole, real, frame and component; one
// number or a list), given its number with a signed exponent ("0.010e+03" for 10): alone, and as the
// first, a middle and the last item of a list, the line of the parameter first, amid or after the
// command's other lines. The command either refuses the whole text with an Error! line naming the
// parameter, as it refuses the same number written plain, or takes the number the check took: no
// reader cuts the number at its '+' (a read of "03", a refusal of "0.010e").
TEST_F(BatchNumberParametersTest, EveryNumberWithASignedExponentIsOneNumberWhereverItStands) {
  std::string out;
  fs::path scripts;
  const std::unique_ptr<kw::app::BatchSession> session = GaitSession("signed", out, scripts);
  ASSERT_NE(session, nullptr);
  kw::app::BatchSession& run = *session;
  const ObservedReads observed;

  int cases = 0, parameters = 0, acted = 0, lists = 0;
  std::string failures;
  int failed = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (prototype->KeepsTextVerbatim()) continue;
    const std::string name = prototype->ScriptName();
    const auto good = kGoodValues.find(name);
    // The command's other lines, each with its line end.
    std::vector<std::string> others;
    if (good != kGoodValues.end()) {
      std::istringstream lines(good->second);
      for (std::string line; std::getline(lines, line);) others.push_back(line + "\n");
    }
    for (const CCommandParameter& parameter : prototype->Parameters) {
      const NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
      if (!rule.IsNumber()) continue;
      const double low = std::max(rule.lowest + (rule.lowestIncluded ? 0 : 1), -1e9);
      const double preferred = rule.component ? 2 : 10;
      const long long n = static_cast<long long>(std::clamp(preferred, std::ceil(low), std::min(rule.highest, 1e9)));
      if (n < 1 || n > rule.highest) continue;  // no number of this form in the range
      ++parameters;
      const SignedExponent item = SignedExponentText(n);
      const std::string plainItem = std::to_string(n);
      std::vector<std::string> values = {item.text};
      if (rule.list) {
        ++lists;
        const int more = std::max<int>(rule.count, GoodItems(name, parameter.CanonicalName())) - 1;
        std::vector<std::string> items(static_cast<size_t>(more) + 1, plainItem);
        if (more > 0) values.clear();
        for (size_t at : {size_t{0}, items.size() / 2, items.size() - 1}) {
          if (more == 0 || (at == items.size() / 2 && (at == 0 || at == items.size() - 1))) continue;
          std::vector<std::string> placed = items;
          placed[at] = item.text;
          values.push_back(kw::pipeline::JoinList(placed, "+"));
        }
      }
      for (const std::string& value : values) {
        // The parameter's line first, amid or after the command's other lines, by turns.
        const size_t place = others.empty() ? 0 : static_cast<size_t>(cases) % 3 == 0 ? 0
                             : static_cast<size_t>(cases) % 3 == 1               ? others.size() / 2
                                                                                 : others.size();
        ++cases;
        const auto write = [&](const std::string& given) {
          std::ofstream script((scripts / "signed.kss").string(), std::ios::binary | std::ios::trunc);
          script << name << "\n";
          for (size_t i = 0; i <= others.size(); ++i) {
            if (i == place) script << "/" << parameter.CanonicalName() << "=" << given << "\n";
            if (i < others.size()) script << others[i];
          }
          script << ";\n";
        };
        write(value);
        out.clear();
        NumberReads().clear();
        run.RunScript((scripts / "signed.kss").string());
        std::string misread;
        for (const auto& [text, number] : NumberReads()) {
          if (kw::pipeline::Trimmed(text) == item.exponent) misread += " \"" + text + "\" as " + std::to_string(number);
        }
        if (out.find("\"" + item.mantissa + "\"") != std::string::npos) misread += FirstLinesWith(out, "\"" + item.mantissa + "\"", 1);
        if (!misread.empty()) {
          ++failed;
          if (failures.size() < 60000)
            failures += "\n  " + name + " /" + parameter.CanonicalName() + "=" + value + " (" + plainItem + "): read" +
                        misread;
          continue;
        }
        if (!HasRefusal(out, parameter.CanonicalName(), value)) {
          ++acted;
          continue;
        }
        // Refused as the number it is: the same number written plain is refused too.
        std::string plain = value;
        plain.replace(plain.find(item.text), item.text.size(), plainItem);
        const std::string refusal = FirstLinesWith(out, "Error!", 1);
        write(plain);
        out.clear();
        run.RunScript((scripts / "signed.kss").string());
        if (HasRefusal(out, parameter.CanonicalName(), plain)) continue;
        ++failed;
        failures += "\n  " + name + " /" + parameter.CanonicalName() + "=" + value + " is refused, and " + plain +
                    " is taken:" + refusal;
      }
    }
  }
  EXPECT_GT(parameters, 400);
  EXPECT_GT(lists, 60);
  EXPECT_GT(acted, cases / 2);
  EXPECT_EQ(failed, 0) << failed << " of " << cases << " cases cut a number at its exponent's sign:" << failures;
}

// Every text parameter of every command of the catalogue that declares no number rule (nor is a
// switch), given a number with a signed exponent ("0.0725e+02", 7.25), with the command's good
// values around it: no number is read from its text while the command runs. A parameter that reads
// a number declares the rule that checks it, so that "1,5" or "1e400" is refused naming it rather
// than read as 0, infinity or its leading digits.
// The largest and the most negative numbers a rule with an open end takes: a whole number its
// precision holds exactly (and one past 16 bits), a real one a float or double holds (a count, a
// rate or a size far past any trial's).
std::vector<std::string> OpenEndValues(const NumberRule& rule) {
  const bool whole = rule.kind == NumberRule::Kind::kWhole;
  const bool single = rule.precision == kw::core::NumberPrecision::kSingle;
  const double top = whole ? std::numeric_limits<int32_t>::max() : std::numeric_limits<double>::infinity();
  std::vector<std::string> values;
  if (whole && rule.highest >= top) values = {"100000", "16777216", "2147483647"};  // past 16 bits, 24, 31
  if (!whole && rule.highest >= top) values.push_back(single ? "1e30" : "1e300");
  if (whole && rule.lowest <= -top - 1) values.insert(values.end(), {"-16777216", "-2147483648"});
  if (!whole && rule.lowest <= -top) values.push_back(single ? "-1e30" : "-1e300");
  return values;
}

// Every number parameter of every command of the catalogue whose rule has an open end, given the
// largest (most negative) number it takes, after the shipped gait script: the command either refuses
// it with an Error! line, or runs to its end; no count or size taken from it overflows (the sanitizers
// stop the run), allocates without bound or loops past the run's time.
// Its own suite, so its own process: the settings it leaves (a force threshold of 1e30) are no
// other test's.
class BatchOpenEndNumbersTest : public BatchNumberParametersTest {};

TEST_F(BatchOpenEndNumbersTest, EveryNumberAsLargeAsItsRuleTakesEndsTheRun) {
  std::string out;
  fs::path scripts;
  const std::unique_ptr<kw::app::BatchSession> session = GaitSession("open", out, scripts);
  ASSERT_NE(session, nullptr);
  kw::app::BatchSession& run = *session;
  int cases = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (prototype->KeepsTextVerbatim()) continue;
    const std::string name = prototype->ScriptName();
    const auto good = kGoodValues.find(name);
    for (const CCommandParameter& parameter : prototype->Parameters) {
      const NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
      if (!rule.IsNumber()) continue;
      for (std::string value : OpenEndValues(rule)) {
        if (!kw::pipeline::RefusedNumberText(rule, value, parameter.DefaultValue).empty()) continue;
        if (rule.list)
          for (int i = 1; i < std::max<int>(rule.count, GoodItems(name, parameter.CanonicalName())); ++i)
            value += "+" + GoodItem(rule);
        ++cases;
        // Said before the run, so that a run the sanitizers stop names its case.
        std::printf("open end: %s /%s=%s\n", name.c_str(), parameter.CanonicalName().c_str(), value.c_str());
        std::fflush(stdout);
        const std::string script = (scripts / "open.kss").string();
        std::ofstream(script, std::ios::binary | std::ios::trunc)
            << name << "\n/" << parameter.CanonicalName() << "=" << value << "\n"
            << (good != kGoodValues.end() ? good->second : std::string()) << ";\n";
        out.clear();
        const int status = run.RunScript(script);
        EXPECT_TRUE(status == kw::app::kBatchSucceeded || status == kw::app::kBatchLoggedErrors)
            << name << " /" << parameter.CanonicalName() << "=" << value << ": exit " << status << out;
      }
    }
  }
  EXPECT_GT(cases, 200);
}

TEST_F(BatchNumberParametersTest, NoParameterWithoutANumberRuleIsReadAsANumber) {
  std::string out;
  fs::path scripts;
  const std::unique_ptr<kw::app::BatchSession> session = GaitSession("undeclared", out, scripts);
  ASSERT_NE(session, nullptr);
  kw::app::BatchSession& run = *session;
  const ObservedReads observed;
  const std::string given = "0.0725e+02";
  // Texts read by a rule of their own that takes more than numbers: an expression of the language,
  // a font size with its unit ("12pt"), a rate refused in the rule's words.
  const std::set<std::pair<std::string, std::string>> ownRule = {
      {"Set_Pipeline_Parameter_From_Expression", "EXPRESSION"}, {"Resample_Data", "NEW_DATA_RATE"}};
  int parameters = 0;
  std::string failures;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    if (prototype->KeepsTextVerbatim()) continue;
    const std::string name = prototype->ScriptName();
    const auto good = kGoodValues.find(name);
    for (const CCommandParameter& parameter : prototype->Parameters) {
      if (parameter.TypeCode != PARAM_TEXT || parameter.Number.kind != NumberRule::Kind::kUndeclared ||
          kw::pipeline::IsSwitchParameter(parameter) || ownRule.count({name, parameter.CanonicalName()}) > 0 ||
          parameter.HasName("FONT_SIZE"))
        continue;
      ++parameters;
      const std::string script = (scripts / "undeclared.kss").string();
      std::ofstream(script, std::ios::binary | std::ios::trunc)
          << name << "\n/" << parameter.CanonicalName() << "=" << given << "\n"
          << (good != kGoodValues.end() ? good->second : std::string()) << ";\n";
      out.clear();
      NumberReads().clear();
      run.RunScript(script);
      for (const auto& [text, number] : NumberReads()) {
        if (text.find("0.0725e") == std::string::npos) continue;
        failures += "\n  " + name + " /" + parameter.CanonicalName() + ": \"" + text + "\" read as " + std::to_string(number);
        break;
      }
    }
  }
  EXPECT_GT(parameters, 300);
  EXPECT_EQ(failures, "") << "parameters read as numbers without a number rule:";
}

// The capture-file repairs given platform lists of another length than FP_TYPE's platforms need, as a
// new user writes them: each is refused naming the list, the run ends with 1 and nothing is written
// (the repair read the origins and corners of a second platform past the lists' ends).
TEST_F(BatchNumberParametersTest, TheRepairsRefusePlatformListsOfTheWrongLength) {
  const fs::path folder = CopiedSamples("repairs");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  const struct {
    const char* lines;
    const char* refusal;
  } cases[] = {
      {"/FP_TYPE=2+2\n/FP_ORIGIN=0+0+0\n", "FP_ORIGIN holds 3 values; the 2 force platforms of FP_TYPE need 6."},
      {"/FP_TYPE=2+2\n/FP_CORNER1=232+254+0\n/FP_CORNER2=-232+254+0\n/FP_CORNER3=-232+-254+0\n/FP_CORNER4=232+-254+0\n",
       "FP_CORNER1 holds 3 values; the 2 force platforms of FP_TYPE need 6."},
  };
  std::string script;
  for (const char* command : {"Open_MAC_C3DFile", "Open_Peak_C3DFile"})
    for (const auto& c : cases)
      script += std::string(command) + "\n/FILE_NAME=" + trial + "\n" + c.lines + ";\n";
  const std::vector<std::string> before = FilesIn(folder.string());
  std::string out;
  EXPECT_EQ(Batch("-s '" + Write("repairs.kss", script) + "' --batch", out, folder.string()), kw::app::kBatchLoggedErrors)
      << out;
  for (const auto& c : cases) EXPECT_NE(out.find(c.refusal), std::string::npos) << c.refusal << out;
  EXPECT_EQ(FilesIn(folder.string()), before);
}

// The data rows of an exported table: its lines after the five of the header.
std::vector<std::vector<std::string>> TableRows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(table);
  int header = 5;
  for (std::string line; std::getline(lines, line);) {
    if (header-- > 0) continue;
    std::vector<std::string> cells;
    for (size_t start = 0;;) {
      const size_t tab = line.find('\t', start);
      cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    rows.push_back(cells);
  }
  return rows;
}

// The first and last frame a C3D file's header gives (its words 4 and 5, the file written by an
// Intel processor).
std::pair<int, int> HeaderFrames(const std::string& bytes) {
  if (bytes.size() < 10) return {0, 0};
  const auto word = [&bytes](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(bytes[at])) | static_cast<int>(static_cast<unsigned char>(bytes[at + 1])) << 8;
  };
  return {word(6), word(8)};
}

// The numbers as a new user meets them, in one run of the program on the walk: a count, a
// frame or a range written with an exponent is the number it is, everywhere; the values that were
// refused with a wrong reason run; and a frame past the trial is refused naming it.
TEST_F(BatchNumberParametersTest, TheProgramActsOnTheNumbersAsWritten) {
  const fs::path folder = CopiedSamples("written");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  const std::string heel = "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n";
  const auto file = [&folder](const char* name) { return (folder / name).string(); };
  std::string script = SampleScript(folder);
  script += "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=" + file("range.c3d") +
            "\n/EXPORT_START_FRAME=2e1\n/EXPORT_END_FRAME=3e2\n;\n";
  for (const char* points : {"5.1e1", "1e2"})
    script += "Export_Data_To_Ascii_File\n/FILE_NAME=" + file(points) + ".txt\n" + heel +
              "/NORMALIZE_DATA=TRUE\n/NORMALIZE_POINTS=" + points + "\n;\n";
  script += "Interpolate\n" + heel + "/MAXIMUM_GAP=1e1\n/RESULT_SUFFIX=_I\n;\n";
  script += "Set_Data_To_New_Values\n" + heel + "/START_FRAME=1e1\n/END_FRAME=20\n/RESULT_SUFFIX=_S\n;\n";
  script += "Set_Data_To_New_Values\n" + heel + "/START_FRAME=1\n/END_FRAME=EOF-10\n/RESULT_SUFFIX=_T\n;\n";
  script += "Set_Data_To_New_Values\n" + heel + "/START_FRAME=1\n/END_FRAME=100000\n/RESULT_SUFFIX=_U\n;\n";
  for (const auto& [reflected, suffix] : {std::pair{"1.2e1", "_A"}, std::pair{"12", "_B"}, std::pair{"1", "_C"}})
    script += std::string("Lowpass_Filter\n") + heel + "/NUM_REFLECTED=" + reflected + "\n/TOTAL_BUFFER_SIZE=" +
              reflected + "\n/RESULT_SUFFIX=" + suffix + "\n;\n";
  script += "Export_Data_To_Ascii_File\n/FILE_NAME=" + file("lowpass.txt") +
            "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL_A+R_HEEL_B+R_HEEL_C\n/SIGNAL_FOLDER=PROCESSED\n;\n";
  script += "Event_Onset\n" + heel + "/EVENT_NAME=ONSET_AT_ZERO\n/THRESHOLD=0\n;\n";
  script += "Multiply_Signals_By_Constant\n" + heel + "/CONSTANT=(1+2)\n/RESULT_SUFFIX=_3\n;\n";
  script += "Set_Subject_Weight\n/WEIGHT=+70\n;\n";
  script += "Assign_Segments_To_Force_And_COP\n/FORCE_SIGNAL_NAME=FP1\n/COP_SIGNAL_NAME=FP1\n/AUTO_ASSIGN=FALSE\n"
            "/SEGMENT_NAME=RFT\n/START_FRAME=-1\n/END_FRAME=EOF\n;\n";
  std::string out;
  EXPECT_EQ(Batch("'" + trial + "' -s '" + Write("written.kss", script) + "' --batch", out, folder.string()),
            kw::app::kBatchLoggedErrors)
      << out;
  // 3e2 is frame 300 and 2e1 frame 20: 281 frames.
  const std::pair<int, int> frames = HeaderFrames(ReadAll(file("range.c3d")));
  EXPECT_EQ(frames.second - frames.first + 1, 281) << frames.first << " to " << frames.second;
  EXPECT_EQ(TableRows(ReadAll(file("5.1e1.txt"))).size(), 51u);
  EXPECT_EQ(TableRows(ReadAll(file("1e2.txt"))).size(), 100u);
  EXPECT_NE(out.find("\tMAXIMUM_GAP\t=\t10\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\t\tSignal R_HEEL_S\t\tFrames 10 to 20"), std::string::npos) << out;
  EXPECT_NE(out.find("\t\tSignal R_HEEL_T\t\tFrames 1 to 531"), std::string::npos) << out;
  EXPECT_TRUE(HasRefusal(out, "END_FRAME", "100000")) << out;
  EXPECT_EQ(out.find("R_HEEL_U"), std::string::npos) << out;
  // 1.2e1 reflected frames filter as 12 do, and not as 1 does.
  const auto rows = TableRows(ReadAll(file("lowpass.txt")));
  ASSERT_GT(rows.size(), 500u);
  bool differsFromOne = false;
  for (const auto& row : rows) {
    ASSERT_GE(row.size(), 10u);
    for (size_t c = 1; c <= 3; ++c) EXPECT_EQ(row[c], row[c + 3]) << row[0];
    for (size_t c = 1; c <= 3; ++c) differsFromOne = differsFromOne || row[c] != row[c + 6];
  }
  EXPECT_TRUE(differsFromOne);
  // A threshold of 0 (its default's value) and a weight written +70 are given; (1+2) is 3.
  EXPECT_EQ(out.find("THRESHOLD is not specified"), std::string::npos) << out;
  EXPECT_NE(out.find("\t\tEvent Threshold : 0.000000"), std::string::npos) << out;
  EXPECT_NE(out.find("\tConstant\tExpression Result :\t3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\tWeight Expression=\t70.000000"), std::string::npos) << out;
  EXPECT_TRUE(HasRefusal(out, "START_FRAME", "-1")) << out;
}

// The component parameters, as a new user mistypes them: every command refuses naming the
// parameter and the text (X+abc too), and a component the signal does not have is said, with no
// result (Multiply_Signals_By_Constant of 3 made a copy of the marker).
TEST_F(BatchNumberParametersTest, TheProgramRefusesWhatNamesNoComponent) {
  const fs::path folder = CopiedSamples("components");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  const std::string heel = "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n";
  const struct {
    std::string command;  // its lines, the component first
    const char* parameter;
  } commands[] = {
      {"Metric_Mean\n/SIGNAL_COMPONENTS={C}\n/RESULT_METRIC_NAME=MEAN_C\n" + heel, "SIGNAL_COMPONENTS"},
      {"Metric_Maximum\n/SIGNAL_COMPONENTS={C}\n/RESULT_METRIC_NAME=MAX_C\n" + heel, "SIGNAL_COMPONENTS"},
      {"Multiply_Signals_By_Constant\n/SIGNAL_COMPONENTS={C}\n/CONSTANT=2\n/RESULT_SUFFIX=_C\n" + heel,
       "SIGNAL_COMPONENTS"},
      {"Metric_To_Fit_Signal_To_Line\n/X_SIGNAL_COMPONENT={C}\n/SIGNAL_COMPONENTS=Y\n/RESULT_METRIC_NAME=FIT_C\n/START_EVENT=RHS\n" +
           heel,
       "X_SIGNAL_COMPONENT"},
      {"Make_Line_Graph\n/Y_DATA_COMPONENT={C}\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/Y_DATA_TYPE=TARGET\n"
       "/Y_DATA_NAME=R_HEEL\n",
       "Y_DATA_COMPONENT"},
  };
  std::string script = SampleScript(folder);
  std::vector<std::pair<std::string, std::string>> expected;
  for (const auto& c : commands) {
    for (const char* text : {"abc", "0x10", "Q", "1,5", "1e39", "X+abc"}) {
      std::string command = c.command;
      command.replace(command.find("{C}"), 3, text);
      script += command + ";\n";
      expected.emplace_back(c.parameter, text);
    }
  }
  script += "Multiply_Signals_By_Constant\n/SIGNAL_COMPONENTS=3\n/CONSTANT=2\n/RESULT_SUFFIX=_R\n" + heel + ";\n";
  script += "Metric_To_Fit_Signal_To_Line\n/X_SIGNAL_COMPONENT=3\n/X_SIGNAL_TYPE=TARGET\n/X_SIGNAL_NAME=R_HEEL\n"
            "/SIGNAL_COMPONENTS=Y\n/RESULT_METRIC_NAME=FIT_3\n/START_EVENT=RHS\n" + heel + ";\n";
  std::string out;
  EXPECT_EQ(Batch("'" + trial + "' -s '" + Write("components.kss", script) + "' --batch", out, folder.string()),
            kw::app::kBatchLoggedErrors)
      << out;
  for (const auto& [parameter, text] : expected) EXPECT_TRUE(HasRefusal(out, parameter, text)) << parameter << "=" << text;
  EXPECT_NE(out.find("\tWarning! Component 3 could not be found."), std::string::npos) << out;
  EXPECT_EQ(out.find("R_HEEL_R"), std::string::npos) << out;
  EXPECT_NE(out.find("Error! X_SIGNAL_COMPONENT holds \"3\", which is no component of TARGET::ORIGINAL::R_HEEL (0 to 2)"),
            std::string::npos)
      << out;
}

// The missing-value mark and numbers no subject has, given to the model in a script and in a
// template, as a new user would: each is refused naming the metric and the text, and the model
// keeps its values (a gravity of -999999 made the right ankle moment peak 45,314 N·m).
TEST_F(BatchNumberParametersTest, TheModelRefusesTheMissingMarkAndValuesNoSubjectHas) {
  const fs::path folder = CopiedSamples("model");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  std::string script = SampleScript(folder);
  const struct {
    const char* metric;
    const char* value;
  } refused[] = {{"Gravity", "-999999"}, {"Gravity", "0"},         {"Gravity", "1e6"},
                 {"RTH_Proximal_Radius", "-1"}, {"RTH_Proximal_Radius", "-999999"}};
  for (const auto& r : refused)
    script += std::string("Set_Model_Metric\n/METRIC_NAME=") + r.metric + "\n/METRIC_VALUE=" + r.value + "\n;\n";
  std::string mdh = ReadAll((folder / "lower_body.mdh").string());
  const size_t gravity = mdh.find("/METRIC_VALUE=9.81");
  ASSERT_NE(gravity, std::string::npos);
  mdh.replace(gravity, 18, "/METRIC_VALUE=-999999");
  std::ofstream((folder / "missing_gravity.mdh").string(), std::ios::binary) << mdh;
  script += "Apply_Model_Template\n/MODEL_TEMPLATE=::TRIAL_FOLDER&missing_gravity.mdh\n;\n";
  std::string out;
  EXPECT_EQ(Batch("'" + trial + "' -s '" + Write("model.kss", script) + "' --batch", out, folder.string()),
            kw::app::kBatchLoggedErrors)
      << out;
  for (const auto& r : refused) {
    EXPECT_NE(out.find(std::string("Error! METRIC_VALUE holds \"") + r.value + "\""), std::string::npos) << r.value;
    EXPECT_NE(out.find(std::string("; the metric ") + r.metric + " of the model"), std::string::npos) << r.metric;
  }
  EXPECT_NE(out.find("the metric Gravity is given as \"-999999\", which is the missing-value mark, and a number is "
                     "needed; the model is unchanged."),
            std::string::npos)
      << out;
}

// A script read command by command: a last command without its ";" is said, naming the script
// and the command, and is not run, while the commands before it run as written (it was glued onto
// the value before it); so is one without its ";" before another, which runs (it was glued onto the
// one before, its values taken as repeats and the command lost). A parameter given twice is said; a
// switch that is neither word is refused.
TEST_F(BatchNumberParametersTest, TheScriptSaysAMissingSemicolonARepeatAndAWordNoSwitchTakes) {
  const fs::path folder = CopiedSamples("script");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  const std::string heel = "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n";
  const auto exported = [&](const char* name) {
    return "Export_Data_To_Ascii_File\n/FILE_NAME=" + (folder / name).string() + "\n" + heel;
  };
  const std::string script = exported("twice.txt") + "/USE_POINT_RATE=FALSE\n/USE_POINT_RATE=TRUE\n;\n" +
                             exported("maybe.txt") + "/USE_POINT_RATE=MAYBE\n;\n" + exported("unended.txt") +
                             exported("first.txt") + ";\n" + exported("last.txt");
  const std::string path = Write("unended.kss", script);
  std::string out;
  EXPECT_EQ(Batch("'" + trial + "' -s '" + path + "' --batch", out, folder.string()), kw::app::kBatchLoggedErrors) << out;
  EXPECT_NE(out.find("Error! " + path + ": the last command, Export_Data_To_Ascii_File, has no \";\" at its end; it is "
                     "not run."),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Error! " + path + ": the command Export_Data_To_Ascii_File before Export_Data_To_Ascii_File has "
                     "no \";\" at its end; it is not run."),
            std::string::npos)
      << out;
  EXPECT_TRUE(fs::exists(folder / "first.txt")) << out;
  EXPECT_EQ(TableRows(ReadAll((folder / "first.txt").string())).size(), 541u);
  EXPECT_FALSE(fs::exists(folder / "unended.txt"));
  EXPECT_FALSE(fs::exists(folder / "last.txt"));
  EXPECT_NE(out.find("Warning! Export_Data_To_Ascii_File is given USE_POINT_RATE more than once; its first value "
                     "\"FALSE\" is used and the others are not."),
            std::string::npos)
      << out;
  EXPECT_TRUE(fs::exists(folder / "twice.txt"));
  EXPECT_NE(out.find("Error! USE_POINT_RATE holds \"MAYBE\", which is neither TRUE nor FALSE; the command was not run."),
            std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(folder / "maybe.txt"));
}

// The rough edges of the issue, each as a new user meets it in a run of the program: a refusal
// names the parameter and its text, and what a command may not drop or change is neither dropped
// nor changed.
TEST_F(BatchNumberParametersTest, TheProgramRefusesNamedWhatItUsedToTakeOrDrop) {
  const fs::path folder = CopiedSamples("rough");
  const std::string trial = (folder / "Walking_Hybrid_2.c3d").string();
  const std::string plate = "Modify_One_Force_Platform\n/FP_SELECTED=1\n/FP_TYPE=2\n/FP_ORIGIN=0+0+0\n"
                            "/FP_CORNER1=232+254+0\n/FP_CORNER2=-232+254+0\n/FP_CORNER3=-232+-254+0\n"
                            "/FP_CORNER4=232+-254+0\n";
  std::string matrix;
  for (int k = 0; k < 36; ++k) matrix += (k ? "+" : "") + std::string(k % 7 == 0 ? "1" : "0");
  const struct {
    std::string command;
    const char* parameter;
    const char* text;
  } cases[] = {
      {"Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=*Standing_Hybrid_2.c3d\n/RANGE=-5+50\n", "RANGE",
       "-5+50"},
      {"IK_DEGREES_OF_FREEDOM\n/SEGMENT_NAME=RSK\n/PARENT_NAME=RTH\n/ROTATION_1_DIRECTION=0+0+0\n",
       "ROTATION_1_DIRECTION", "0+0+0"},
      {"Average_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/NUM_WINDOW_FRAMES=-1\n/RESULT_SUFFIX=_W\n",
       "NUM_WINDOW_FRAMES", "-1"},
      {"Set_Animation_Draw_Size\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/DRAW_SIZE=HUGE\n", "DRAW_SIZE", "HUGE"},
      {"Set_Segment_Properties\n/SEGMENT_NAME=RTH\n/MASS=\n", "MASS", ""},
      {"Set_Segment_Properties\n/SEGMENT_NAME=RTH\n/INERTIA_XX=\n", "INERTIA_XX", ""},
      {plate + "/FP_CHANNEL=1+2+3+4+5+6+7+8+9+10+11+12+13+14\n", "FP_CHANNEL", "1+2+3+4+5+6+7+8+9+10+11+12+13+14"},
      {plate + "/FP_CHANNEL=1+2+3+4+5+6\n/FP_ZEROS=50+10\n", "FP_ZEROS", "50+10"},
      {"Metric_Compute_Temporal_Distance\n/TREADMILL_SPEED=1\n/TREADMILL_DIRECTION=abc\n", "TREADMILL_DIRECTION", "abc"},
  };
  std::string script = SampleScript(folder);
  for (const auto& c : cases) script += c.command + ";\n";
  // The values a type-2 platform does not have are refused, not dropped.
  script += plate + "/FP_CHANNEL=1+2+3+4+5+6\n/FP_CALMATRIX=" + matrix + "\n;\n";
  script += plate + "/FP_CHANNEL=1+2+3+4+5+6\n/FP_COP_POLYNOMIAL=1+2+3+4+5+6+7+8+9+10+11+12\n;\n";
  // A sequence's ranges are the filter's with the default frames, and an empty base frequency is
  // derived from them without a word about the missing mark.
  script += "DFT_Filter\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n/EVENT_SEQUENCE=RHS+RHS\n"
            "/RESULT_FOLDER=DFT\n;\n";
  // Resampled four times, every channel has a value at every new sample, the last three too.
  script += "Resample_Data\n/SIGNAL_TYPES=ANALOG\n/NEW_DATA_RATE=960\n;\n";
  script += "Export_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "analog.txt").string() +
            "\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=A000+A015\n;\n";
  std::string out;
  EXPECT_EQ(Batch("'" + trial + "' -s '" + Write("rough.kss", script) + "' --batch", out, folder.string()),
            kw::app::kBatchLoggedErrors)
      << out;
  for (const auto& c : cases) EXPECT_TRUE(HasRefusal(out, c.parameter, c.text)) << c.command << out;
  EXPECT_NE(out.find("Error! FP_CALMATRIX holds 36 numbers, and a type-2 platform has no calibration matrix"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Error! FP_COP_POLYNOMIAL holds 12 numbers, and only a type-7 platform has a centre of pressure "
                     "correction (this is type 2)"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("overlapping ranges"), std::string::npos) << out;
  EXPECT_EQ(out.find("Can not use Base Frequency"), std::string::npos) << out;
  EXPECT_NE(out.find("\tBase Frequency =\t"), std::string::npos) << out;
  const auto rows = TableRows(ReadAll((folder / "analog.txt").string()));
  ASSERT_EQ(rows.size(), 541u * 4) << out;
  for (size_t r = rows.size() - 4; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), 3u);
    for (size_t c = 1; c < 3; ++c) EXPECT_NE(rows[r][c], "-999999.000000") << "row " << r;
  }
}

}  // namespace
}  // namespace batch
