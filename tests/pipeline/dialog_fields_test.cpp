// The number fields of command dialogs and the write-back of values the user left alone.
#include "pipeline/dialog_fields.h"

#include <gtest/gtest.h>

#include "pipeline/command_base.h"

namespace {

class NumbersCommand : public CCommandBase {
 public:
  NumbersCommand() {
    SetNames({"Numbers"});
    AddParameter("N", PARAM_INT, "", true);
    AddParameter("F", PARAM_REAL, "", true);
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<NumbersCommand>(); }
  bool Execute(CProcessingLog&, bool) override { return true; }
};

TEST(DialogFields, IntegerAndNumberChecks) {
  struct Case {
    std::string text;
    bool range;
    int minimum, maximum;
    std::string message;
    int value;
  };
  const std::vector<Case> cases = {
      {"12", false, 0, 0, "", 12},
      {" -3 ", false, 0, 0, "", -3},
      {"0", false, 0, 0, "", 0},
      {"1.5", false, 0, 0, "Enter an integer.", 7},
      {"", false, 0, 0, "Enter an integer.", 7},
      {"99999999999", false, 0, 0, "Enter an integer.", 7},
      {"1", true, 2, 32767, "Enter an integer between 2 and 32767.", 7},
      {"0", true, 1, 999999, "Enter an integer between 1 and 999999.", 7},
      {"32767", true, 1, 32767, "", 32767},
  };
  for (const Case& c : cases) {
    int value = 7;
    EXPECT_EQ(kw::pipeline::ReadDialogInteger(c.text, value, c.range, c.minimum, c.maximum), c.message) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  double number = 0;
  EXPECT_EQ(kw::pipeline::ReadDialogNumber("6.5", number), "");
  EXPECT_EQ(number, 6.5);
  EXPECT_EQ(kw::pipeline::ReadDialogNumber("6+8", number), "Enter a number.");
}

TEST(DialogFields, UnchangedValuesKeepTheirText) {
  NumbersCommand command;
  command.SetValue("N", "4+5");
  command.SetValue("F", "6+8");
  kw::pipeline::SetIntUnlessSame(command, "N", 4);
  kw::pipeline::SetRealUnlessSame(command, "F", 6.0f);
  EXPECT_EQ(command.GetValue("N"), "4+5");
  EXPECT_EQ(command.GetValue("F"), "6+8");
  kw::pipeline::SetIntUnlessSame(command, "N", 5);
  kw::pipeline::SetRealUnlessSame(command, "F", 8.5f);
  EXPECT_EQ(command.GetValue("N"), "5");
  EXPECT_EQ(command.GetValue("F"), "8.5");
  command.SetValue("N", "");
  kw::pipeline::SetIntUnlessSame(command, "N", 0);  // an empty text is written
  EXPECT_EQ(command.GetValue("N"), "0");
}

}  // namespace
