#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pipeline/command_catalogue.h"
#include "pipeline/command_properties.h"

namespace {

CCommandProperties Block(const std::string& name, const std::string& value) {
  CCommandProperties block;
  block.AddParameter(name, PARAM_TEXT, "", true);
  block.SetValue(name, value);
  return block;
}

}  // namespace

TEST(CommandProperties, SecondDeclarationMergesIntoTheFirstRecord) {
  CCommandProperties p;
  p.AddAliasedParameter(g_SignalNamesAliases, "A", PARAM_TEXT, false);
  p.AddParameter("OTHER", PARAM_INT, "0", true);
  p.AddParameter("signal_name", PARAM_REAL, "B", true);
  ASSERT_EQ(p.Parameters.size(), 2u);
  const CCommandParameter& merged = p.Parameters[0];
  EXPECT_EQ(merged.Names, g_SignalNamesAliases);  // "signal_name" is already there, ignoring case
  EXPECT_EQ(merged.DefaultValue, "B");
  EXPECT_EQ(merged.Value, "B");
  EXPECT_EQ(merged.TypeCode, PARAM_TEXT);
  EXPECT_FALSE(merged.IsOptional);
  EXPECT_EQ(p.GetValue("SignalName"), "B");
  EXPECT_EQ(p.GetValue("missing"), "");
  EXPECT_THROW(p.GetParameterAt(2), std::out_of_range);
  const CCommandParameter& own = p.Parameters[1];
  EXPECT_EQ(own.Names, std::vector<std::string>{"OTHER"});
  EXPECT_EQ(own.TypeCode, PARAM_INT);
  EXPECT_EQ(own.DefaultValue, "0");
  EXPECT_EQ(own.Value, "0");
  EXPECT_TRUE(own.IsOptional);

  // A list of names of which only a later one is taken merges too, giving the record the others.
  p.AddAliasedParameter({"EXTRA", "other"}, "7", PARAM_TEXT, false);
  ASSERT_EQ(p.Parameters.size(), 2u);
  EXPECT_EQ(p.Parameters[1].Names, (std::vector<std::string>{"OTHER", "EXTRA"}));
  EXPECT_EQ(p.GetValue("extra"), "7");
  EXPECT_EQ(p.Parameters[1].TypeCode, PARAM_INT);
}

// The scalar readers take the number the whole text is, as the number rule reads it: "1e1" is 10,
// never the 1 of its leading digits; a text that is no such number ("42abc", "6,5") gives 0, as does
// a whole-number read of one with decimals or beyond an int.
TEST(CommandProperties, ScalarReadersTakeTheWholeNumber) {
  struct Case { const char* value; int asInt; float asFloat; bool asBool; };
  const Case cases[] = {
      {"  42abc", 0, 0.0f, false}, {"yes", 0, 0.0f, true},    {"TRUE", 0, 0.0f, true},   {"1", 1, 1.0f, true},
      {"T", 0, 0.0f, false},       {"", 0, 0.0f, false},      {"-2.5", 0, -2.5f, false}, {" 1e1 ", 10, 10.0f, false},
      {"5.1e1", 51, 51.0f, false}, {"3e2", 300, 300.0f, false}, {"+70", 70, 70.0f, false}, {"6,5", 0, 0.0f, false},
      {"99999999999", 0, 99999999999.0f, false},
  };
  for (const Case& c : cases) {
    const CCommandProperties p = Block("V", c.value);
    EXPECT_EQ(p.GetIntValue("v"), c.asInt) << c.value;
    EXPECT_FLOAT_EQ(p.GetDoubleValue("v"), c.asFloat) << c.value;
    EXPECT_EQ(p.GetBoolValue("v"), c.asBool) << c.value;
  }
}

TEST(CommandProperties, PlusListsKeepEmptyItemsAndNumberListsKeepExponents) {
  std::vector<std::string> items;
  EXPECT_FALSE(Block("L", "").GetListValue("L", items));
  EXPECT_TRUE(items.empty());
  Block("L", " A +  B ").GetListValue("L", items);
  EXPECT_EQ(items, (std::vector<std::string>{"A", "B"}));
  Block("L", "A++B").GetListValue("L", items);
  EXPECT_EQ(items, (std::vector<std::string>{"A", "", "B"}));
  Block("L", "A+").GetListValue("L", items);
  EXPECT_EQ(items, (std::vector<std::string>{"A", ""}));

  std::vector<int> ints;
  Block("L", "1++2").GetIntListValue("L", ints);
  EXPECT_EQ(ints, (std::vector<int>{1, 2}));
  std::vector<float> reals;
  Block("L", "1e+2+3").GetDoubleListValue("L", reals);
  EXPECT_EQ(reals, (std::vector<float>{100.0f, 3.0f}));
  Block("L", "1.5E+3+2").GetNumberListValue("L", reals);
  EXPECT_EQ(reals, (std::vector<float>{1500.0f, 2.0f}));
  std::vector<bool> bools;
  Block("L", "+TRUE+").GetBoolListValue("L", bools);
  EXPECT_EQ(bools, (std::vector<bool>{false, true}));

  std::vector<std::vector<std::string>> groups;
  Block("L", "X+Y, Z").GetNestedListValue("L", groups);
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"X", "Y"}, {"Z"}}));
  Block("L", "X,").GetNestedListValue("L", groups);
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{{"X"}, {}}));
}

// A number parameter's items are the ones its check took: a signed exponent and an expression's '+'
// stay in their item, for every list reader, and an empty item keeps its place (a value per signal);
// a switch list reads each switch word the check takes (TRUE, YES, 1 in any case) as true.
TEST(CommandProperties, ListReadersTakeTheItemsTheCheckTook) {
  using kw::pipeline::RealNumber;
  using kw::pipeline::WholeNumber;
  const struct {
    kw::pipeline::NumberRule rule;
    const char* value;
    std::vector<std::string> items;
  } cases[] = {
      {WholeNumber().List(), "1+0.010e+03+5", {"1", "0.010e+03", "5"}},
      {WholeNumber().List(), "+300", {"", "300"}},
      {RealNumber().List().OrExpression(), "(1+2)+ 4E+1 ", {"(1+2)", "4E+1"}},
      {RealNumber().List(), "1++2e+0+", {"1", "", "2e+0", ""}},
      {RealNumber().OrExpression(), " 1+2 ", {"1+2"}},
      {kw::pipeline::FrameNumber(), "0.02e+02", {"0.02e+02"}},
  };
  for (const auto& c : cases) {
    CCommandProperties p = Block("L", c.value);
    p.DescribeNumber("L", c.rule);
    std::vector<std::string> items;
    p.GetListValue("L", items);
    EXPECT_EQ(items, c.items) << c.value;
    p.GetTrimmedListValue("L", items);
    EXPECT_EQ(items, c.items) << c.value;
    EXPECT_EQ(p.ListValue("L"), c.items) << c.value;
  }
  std::vector<int> ints;
  Block("L", "1+0.010e+03+5").GetIntListValue("L", ints);
  EXPECT_EQ(ints, (std::vector<int>{1, 10, 5}));
  std::vector<bool> bools;
  Block("L", "yes+1+ True +no+0+FALSE+").GetBoolListValue("L", bools);
  EXPECT_EQ(bools, (std::vector<bool>{true, true, true, false, false, false}));
}

// A number written back into a parameter reads as the number it was: "%.6g" where that keeps it,
// else the shortest text that does.
TEST(CommandProperties, NumbersWrittenBackReadAsThemselves) {
  CCommandProperties p = Block("L", "");
  p.SetDoubleListValue("L", {1234567.0f, 12.345678f, 0.1f, 100000.0f, 1e-7f});
  EXPECT_EQ(p.GetValue("L"), "1234567+12.345678+0.1+100000+1e-07");
  std::vector<float> read;
  p.GetDoubleListValue("L", read);
  EXPECT_EQ(read, (std::vector<float>{1234567.0f, 12.345678f, 0.1f, 100000.0f, 1e-7f}));
}

TEST(CommandProperties, ListWritersJoinWithPlus) {
  CCommandProperties p = Block("L", "");
  p.SetDoubleListValue("L", {0.1f, 2.0f});
  EXPECT_EQ(p.GetValue("L"), "0.1+2");
  p.SetIntListValue("l", {1, -2});
  EXPECT_EQ(p.GetValue("L"), "1+-2");
  p.SetBoolListValue("L", {true, false});
  EXPECT_EQ(p.GetValue("L"), "TRUE+FALSE");
  p.SetNestedListValue("L", {{"X", "Y"}, {"Z"}});
  EXPECT_EQ(p.GetValue("L"), "X+Y, Z");
  p.SetListValue("L", {});
  EXPECT_EQ(p.GetValue("L"), "");
  EXPECT_TRUE(p.SetValue("absent", "x"));  // an unknown name is no error

  // Items of every length up to past the short-copy sizes, each with distinct bytes, in a value
  // that had a longer text before.
  std::vector<std::string> items;
  std::string expected;
  for (size_t n = 0; n <= 40; ++n) {
    std::string item;
    for (size_t c = 0; c < n; ++c) item += static_cast<char>('a' + (n + c) % 26);
    expected += (n == 0 ? "" : "+") + item;
    items.push_back(item);
  }
  p.SetValue("L", std::string(2000, '#'));
  p.SetListValue("L", items);
  EXPECT_EQ(p.GetValue("L"), expected);
  EXPECT_EQ(kw::pipeline::JoinList(items, ", "), kw::pipeline::JoinList(kw::pipeline::SplitPlusList(expected), ", "));
}

TEST(CommandProperties, ComponentNames) {
  EXPECT_EQ(ComponentIndexFromName("x"), 0);
  EXPECT_EQ(ComponentIndexFromName("Y"), 1);
  EXPECT_EQ(ComponentIndexFromName("z"), 2);
  EXPECT_EQ(ComponentIndexFromName("7"), 7);
  EXPECT_EQ(ComponentIndexFromName("R"), 3);
  EXPECT_EQ(ComponentIndexFromName("1e1"), 10);
  EXPECT_EQ(ComponentIndexFromName(""), 0);
  for (const char* none : {"abc", "Q", "0x10", "1,5", "1e39", "1.5"}) EXPECT_EQ(ComponentIndexFromName(none), -1) << none;
}

// A block that keeps a name index reads and merges as one without: the same steps on both leave
// the same records (names, defaults, values, order), also after records are added or removed in
// place and after a merge gives a record a new name of a length it had none of.
TEST(CommandProperties, IndexedBlockActsAsAPlainOne) {
  CCommandProperties plain, indexed;
  indexed.KeepNameIndex();
  const auto record = [](std::vector<std::string> names, const std::string& value, const std::string& fallback) {
    CCommandParameter p;
    p.Init(names, PARAM_TEXT, fallback, true);
    p.Value = value;
    return p;
  };
  const std::vector<std::function<void(CCommandProperties&)>> steps = {
      [&](CCommandProperties& b) { b.MergeParameter(record({"NAME"}, "a", "")); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"TYPE"}, "b", "")); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"name"}, "c", "d")); },  // case ignored
      // Two records of one name; a merge of it sets both, and a later alias joins each.
      [&](CCommandProperties& b) { b.Parameters.push_back(record({"Name"}, "e", "")); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"NAME", "LINK_MODEL_NAME"}, "f", "")); },
      [&](CCommandProperties& b) { b.SetValue("link_model_name", "g"); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"LINK_MODEL_NAME", "TYPE"}, "h", "i")); },
      [&](CCommandProperties& b) { b.AddParameter("MASS", PARAM_REAL, "1", true); },
      [&](CCommandProperties& b) { b.SetValue("MASS", "2"); },
      [&](CCommandProperties& b) { b.Parameters.erase(b.Parameters.begin()); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"TYPE"}, "j", "")); },
      [&](CCommandProperties& b) { b.AddAliasedParameter({"DEPTH", "D"}, "0", PARAM_REAL, true); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"d"}, "k", "0")); },
      [&](CCommandProperties& b) { b.MergeParameter(record({}, "l", "")); },  // a record without names
      [&](CCommandProperties& b) { b.Parameters.clear(); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"TYPE"}, "m", "")); },
      // "LANDX" and "LENDX" share an index key: each still finds its own record only.
      [&](CCommandProperties& b) { b.MergeParameter(record({"LANDX"}, "n", "")); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"lendx", "E"}, "o", "")); },
      [&](CCommandProperties& b) { b.SetValue("landx", "p"); },
      [&](CCommandProperties& b) { b.MergeParameter(record({"e", "Lendx"}, "q", "r")); },
  };
  const auto same = [](const CCommandProperties& a, const CCommandProperties& b) {
    if (a.Parameters.size() != b.Parameters.size()) return false;
    for (size_t i = 0; i < a.Parameters.size(); ++i) {
      const CCommandParameter& x = a.Parameters[i];
      const CCommandParameter& y = b.Parameters[i];
      if (x.Names != y.Names || x.Value != y.Value || x.DefaultValue != y.DefaultValue) return false;
    }
    return true;
  };
  for (size_t step = 0; step < steps.size(); ++step) {
    steps[step](plain);
    steps[step](indexed);
    ASSERT_TRUE(same(plain, indexed)) << "after step " << step;
    for (const char* name : {"NAME", "type", "LINK_MODEL_NAME", "Mass", "D", "DEPTH", "missing", "",
                             "landx", "LENDX", "e", "LINDX"}) {
      const CCommandParameter* a = plain.Find(name);
      const CCommandParameter* b = indexed.Find(name);
      ASSERT_EQ(a == nullptr, b == nullptr) << name << " after step " << step;
      if (a != nullptr) EXPECT_EQ(a - plain.Parameters.data(), b - indexed.Parameters.data()) << name;
    }
  }
  // A copy of an indexed block reads its own records.
  CCommandProperties copy = indexed;
  copy.SetValue("TYPE", "n");
  EXPECT_EQ(copy.GetValue("type"), "n");
  EXPECT_EQ(indexed.GetValue("type"), "m");
}
