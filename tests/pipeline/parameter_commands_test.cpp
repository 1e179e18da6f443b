/*
 * Checks the commands that create pipeline parameters: from a given text, from an expression, with
 * a folder joined in front, or from the user's answer to a prompt. Each test builds script text,
 * runs it with RunText and then looks at pipeline.Parameters and the log. Prompts take their
 * answers from lists in the fixture's interaction object, where an exhausted list acts as Cancel.
 * Expressions that are not plain numbers need the callbacks of SetExpressionContext, which stay
 * installed until they are reset.
 */
#include <gtest/gtest.h>

#include "pipeline/parameter_commands.h"
#include "pipeline/prompt_commands.h"
#include "pipeline_fixture.h"

namespace {

// Builds the script for one command that stores parameter P. All the lines are written even when
// their value is empty, because a later test compares this text with what the command gives back.
std::string SetCommand(const std::string& value, const std::string& search = "", const std::string& replace = "",
                       const std::string& prefix = "", const std::string& append = "") {
  return "Set_Pipeline_Parameter\n/PARAMETER_NAME=P\n/PARAMETER_VALUE=" + value +
         "\n/PARAMETER_VALUE_SEARCH_FOR=" + search + "\n/PARAMETER_VALUE_REPLACE_WITH=" + replace +
         "\n/PARAMETER_VALUE_PREFIX=" + prefix + "\n/PARAMETER_VALUE_APPEND=" + append + "\n;\n";
}

}  // namespace

using ParameterCommandsTest = PipelineTest;

TEST_F(ParameterCommandsTest, SetPipelineParameterCleansSearchesAndWraps) {
  struct Case { std::string script; const char* expected; };
  // Rules behind the results: ampersands, quotes and blanks around a plus are removed, and the
  // search ignores case, so "X" also hits "x". Search and replacement lists are matched item by
  // item, a missing replacement being empty: in "AxByCz" x becomes 1 while y and z vanish, giving
  // "A1BC". A prefix and an appended text go round each item of a list, not round the whole value.
  const Case cases[] = {
      {SetCommand("D:\\data\\&trial"), "D:\\data\\trial"},
      {SetCommand("a + b"), "a+b"},
      {SetCommand("AxBX", "X", "y"), "AyBy"},
      {SetCommand("AxByCz", "x+y+z", "1"), "A1BC"},
      {SetCommand("+a+b", "\\+"), "a+b"},
      {SetCommand("a+b", "", "", "pre_", "_post"), "pre_a_post+pre_b_post"},
      {SetCommand("&&"), ""},
      {SetCommand("\"quoted\" x"), "quoted x"},
      {SetCommand("aaa", "a", "aa"), "aaaaaa"},  // a replacement holding its own search text ends
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that a line logged by an earlier case cannot satisfy the check
    // below.
    log.entries.clear();
    RunText(c.script);
    EXPECT_EQ(pipeline.Parameters.GetValue("P"), c.expected) << c.script;
    EXPECT_TRUE(Logged("\t::P =\t" + std::string(c.expected))) << c.script;
  }
  // Required parameters missing: nothing stored, the run goes on.
  log.entries.clear();
  RunText("Set_Pipeline_Parameter\n/PARAMETER_NAME=Q\n;\n");
  EXPECT_EQ(pipeline.Parameters.Find("Q"), nullptr);
  EXPECT_TRUE(Logged("\tError! Parameter PARAMETER_VALUE is not specified, and it is a required parameter!"));
}

TEST_F(ParameterCommandsTest, StoredParameterIsAnOptionalRecordOfTheCommand) {
  RunText(SetCommand("v"));
  const CCommandBase& command = *pipeline.Commands[0];
  // After the run the command has its own text back; the created record stays in its list.
  const CCommandParameter* record = command.Find("P");
  // Must stop the test when null, since the next lines read through the pointer.
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->IsOptional);
  EXPECT_EQ(record->Value, "v");
  // The created record P is not part of the script text. SetCommand ends in a line feed that
  // GetScriptText does not write, so the last character is cut off.
  EXPECT_EQ(command.GetScriptText(), SetCommand("v").substr(0, SetCommand("v").size() - 1));
}

TEST_F(ParameterCommandsTest, FromExpressionPrintsNumbers) {
  // As integers, halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A value too large for
  // 32 bits stops at the largest one, so 1e30 gives 2147483647.
  struct Case { const char* expression; const char* asInteger; const char* expected; };
  const Case cases[] = {
      {"2.5", "TRUE", "3"}, {"-2.5", "TRUE", "-3"}, {"2.5", "FALSE", "2.500000"}, {" 7 ", "TRUE", "7"},
      {"1e30", "TRUE", "2147483647"},
      // "%f" where its six decimals keep the number as "%.6g" would; a smaller number its six
      // decimals would cut to 0 or to fewer digits keeps them.
      {"1234567.5", "FALSE", "1234567.500000"}, {"-0.25", "FALSE", "-0.250000"}, {"1e-7", "FALSE", "1e-07"},
      {"-0.00000123", "FALSE", "-1.23e-06"}, {"0.0012345", "FALSE", "0.0012345"}, {"0.1", "FALSE", "0.100000"},
  };
  for (const Case& c : cases) {
    RunText(std::string("Set_Pipeline_Parameter_From_Expression\n/PARAMETER_NAME=N\n/EXPRESSION=") + c.expression +
            "\n/AS_INTEGER=" + c.asInteger + "\n;\n");
    EXPECT_EQ(pipeline.Parameters.GetValue("N"), c.expected) << c.expression;
  }
  // Without a selected file an expression is not evaluated.
  log.entries.clear();
  // "A+B" is no plain number and needs a file to be evaluated in; the numbers above were stored
  // without one.
  RunText("Set_Pipeline_Parameter_From_Expression\n/PARAMETER_NAME=N\n/EXPRESSION=A+B\n;\n");
  EXPECT_TRUE(Logged("\tWarning!  - Command is ignored because there is no Active File."));
  // The loop above had stored N, so finding nothing here also shows that a run does not inherit
  // the parameters of the run before.
  EXPECT_EQ(pipeline.Parameters.Find("N"), nullptr);
  // A number without a name stores nothing.
  log.entries.clear();
  RunText("Set_Pipeline_Parameter_From_Expression\n/EXPRESSION=3\n;\n");
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(pipeline.Parameters.Find(""), nullptr);
}

TEST_F(ParameterCommandsTest, FromExpressionEvaluatesInTheFirstSelectedFile) {
  std::vector<std::string> asked;
  // The first callback lists the selected files, the second evaluates an expression in one of
  // them. Two files are offered, to see which one is used.
  kw::pipeline::SetExpressionContext({[] { return std::vector<std::string>{"/data/a.c3d", "/data/b.c3d"}; },
                                      [&](const std::string& expression, const std::string& file) {
                                        asked = {expression, file};
                                        return std::optional<std::vector<float>>({1.0f, 2.4f, 2.5f});
                                      }});
  RunText("Set_Pipeline_Parameter_From_Expression\n/PARAMETER_NAME=N\n/EXPRESSION=A::B\n;\n");
  // The second callback refers to the local variable asked, so both are removed before the test
  // ends.
  kw::pipeline::SetExpressionContext({});
  EXPECT_EQ(asked, (std::vector<std::string>{"A::B", "/data/a.c3d"}));
  // Several values become one list joined by plus signs, each rounded by itself: 2.4 to 2 and 2.5
  // to 3. The script has no /AS_INTEGER line, so rounding is what happens by default.
  EXPECT_EQ(pipeline.Parameters.GetValue("N"), "1+2+3");
  EXPECT_TRUE(Logged("\tFile:      \t/data/a.c3d"));
  EXPECT_TRUE(Logged("\tWarning! There are 2 active files, but only one active file is allowed. Using First File in list. "));
}

TEST_F(ParameterCommandsTest, SaveGlobalParameterJoinsThePath) {
  // The first folder ends in a separator and gets no second one; the other has none, and a slash
  // is put in between.
  RunText("Save_Global_Parameter\n/PARAMETER_NAME=MODEL\n/PARAMETER_VALUE=subject.mdh\n/OPTIONAL_PATH=D:\\models\\\n;\n" +
          std::string("Save_Global_Parameter\n/PARAMETER_NAME=M2\n/PARAMETER_VALUE=s.mdh\n/OPTIONAL_PATH=/models\n;\n"));
  EXPECT_EQ(pipeline.Parameters.GetValue("MODEL"), "D:\\models\\subject.mdh");
  EXPECT_EQ(pipeline.Parameters.GetValue("M2"), "/models/s.mdh");
  // The log shows the value as it was given, without the folder that the stored parameter has.
  EXPECT_TRUE(Logged("::MODEL = subject.mdh"));
  EXPECT_TRUE(catalogue.FindPrototype("Save_Global_Parameter")->IsHidden);
}

TEST_F(ParameterCommandsTest, CommentLogsItsTextUnchanged) {
  RunText("**__Add_a_Comment__**\n/COMMENT=  Walking trials, left side\n;\n");
  // The two blanks after the equals sign do not reach the log, while the comma and the inner
  // blanks do.
  EXPECT_EQ(Comments(), (std::vector<std::string>{"Walking trials, left side"}));
}

TEST_F(ParameterCommandsTest, PromptForOneValue) {
  // The %s is a mark that withType replaces by a type word; it is not passed to a formatting
  // function.
  const std::string prompt =
      "Prompt_For_Pipeline_Parameter_Value\n/PIPELINE_PARAMETER_NAME=SIDE\n/PROMPT=Which side?\n/DATA_TYPE=%s\n"
      "/DEFAULT_VALUE=Left+Right+Both\n;\n";
  auto withType = [&](const std::string& type) {
    std::string text = prompt;
    ReplaceAll(text, "%s", type.c_str());
    return text;
  };
  interaction.valueAnswers = {{true, "Left", -1}};
  // The comment command comes after the prompt in the same script, so its text shows that later
  // commands already see the answer.
  RunText(withType("string") + "**__Add_a_Comment__**\n/COMMENT=::SIDE\n;\n");
  ASSERT_EQ(interaction.valuePrompts.size(), 1u);
  EXPECT_EQ(interaction.valuePrompts[0].prompt, "Which side?");
  EXPECT_EQ(interaction.valuePrompts[0].suggestions, (std::vector<std::string>{"Left", "Right", "Both"}));
  EXPECT_FALSE(interaction.valuePrompts[0].isBoolean);
  EXPECT_EQ(Comments(), (std::vector<std::string>{"Left"}));

  // For a boolean the last field of the answer decides, the text being empty both times: 0 is
  // stored as "1" and -1 as "0".
  interaction.valueAnswers = {{true, "", 0}, {true, "", -1}};
  RunText(withType("Boolean"));
  EXPECT_TRUE(interaction.valuePrompts[1].isBoolean);
  EXPECT_EQ(pipeline.Parameters.GetValue("SIDE"), "1");
  EXPECT_EQ(pipeline.Parameters.Find("SIDE")->TypeCode, PARAM_SWITCH);
  RunText(withType("boolean"));
  EXPECT_EQ(pipeline.Parameters.GetValue("SIDE"), "0");

  // Both boolean answers are used up by now. The type still follows the script, although there is
  // no value.
  RunText(withType("float"));  // Cancel: the parameter is created empty
  EXPECT_EQ(pipeline.Parameters.GetValue("SIDE"), "");
  EXPECT_EQ(pipeline.Parameters.Find("SIDE")->TypeCode, PARAM_REAL);
  // Type words are read without regard to case, and an empty one counts as text.
  EXPECT_EQ(PromptTypeCode("INT"), PARAM_INT);
  EXPECT_EQ(PromptTypeCode(""), PARAM_TEXT);
}

TEST_F(ParameterCommandsTest, PromptForSeveralValues) {
  // Two names and two types but a single default, so the second row of the dialog has to be filled
  // up with an empty value.
  const std::string script =
      "Prompt_For_Multiple_Pipeline_Parameter_Values\n/PIPELINE_PARAMETER_NAME=A+B\n/DATATYPE=int+float\n"
      "/DEFAULT_VALUE=5\n;\n";
  interaction.valuesAnswers = {std::vector<kw::pipeline::PromptRow>{{"A", "int", "6"}, {"B", "float", "1.5"}}};
  RunText(script);
  ASSERT_EQ(interaction.valuesPrompts.size(), 1u);
  EXPECT_EQ(interaction.valuesPrompts[0][1].value, "");  // padded
  EXPECT_EQ(pipeline.Parameters.GetValue("A"), "6");
  EXPECT_EQ(pipeline.Parameters.Find("B")->TypeCode, PARAM_REAL);
  EXPECT_TRUE(Logged("\t::B =\t1.5"));

  RunText(script);  // Cancel: nothing created
  // A had the value 6 after the first run, so the second run must have started without it.
  EXPECT_EQ(pipeline.Parameters.Find("A"), nullptr);

  struct Refused { const char* names; const char* types; const char* values; const char* message; };
  // Each row breaks one rule. In "A++B" names and types agree in number, three each, so it is the
  // empty middle name that is refused.
  const Refused refused[] = {
      {"A+B", "int", "", "\tError! There must be the same number of PIPELINE_PARAMETER_NAME and DATATYPE!"},
      {"A", "int", "-1", "\tError! For the int and float type, the value must be a number"},
      {"A", "bool", "2", "\tError! For the boolean type, the value must be 1 or 0"},
      {"A++B", "int+int+int", "", "\tError! You must specify  a valid pipeline parameter name!"},
  };
  for (const Refused& r : refused) {
    log.entries.clear();
    RunText(std::string("Prompt_For_Multiple_Pipeline_Parameter_Values\n/PIPELINE_PARAMETER_NAME=") + r.names +
            "\n/DATATYPE=" + r.types + "\n/DEFAULT_VALUE=" + r.values + "\n;\n");
    EXPECT_TRUE(Logged(r.message)) << r.message;
    // Exactly one error: a refused command reports its first problem and does not go on to others.
    EXPECT_EQ(ErrorCount(), 1) << r.message;
  }
  // The two prompts are those of the two runs before the loop.
  EXPECT_EQ(interaction.valuesPrompts.size(), 2u);  // no dialog for a refused check
}
