// The write-back of a command dialog's values the user left alone.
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
  // A text that reads as the value only by its leading digits is no such text: it is written.
  command.SetValue("N", "6,5");
  kw::pipeline::SetIntUnlessSame(command, "N", 6);
  EXPECT_EQ(command.GetValue("N"), "6");
  command.SetValue("F", "1e+1+2");
  kw::pipeline::SetRealUnlessSame(command, "F", 10.0f);
  EXPECT_EQ(command.GetValue("F"), "1e+1+2");
}

}  // namespace
