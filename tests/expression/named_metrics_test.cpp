#include "expression/named_metrics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/number_text.h"
#include "expression/expression.h"

TEST(NamedMetricList, EvaluatesItemsLikeASpreadsheet) {
  CNamedMetricList list;
  list.SetItemExpression("", "", "MASS", "70", true, false);
  list.SetItemExpression("", "", "LEG", "MASS/10", false, true);
  EXPECT_DOUBLE_EQ(list.GetItemValue("LEG"), 7.0);
  list.SetItemText("", "", "MASS", "80");
  EXPECT_DOUBLE_EQ(list.GetItemValue("MASS"), 80.0);
  EXPECT_DOUBLE_EQ(list.GetItemValue("LEG"), 7.0);
  EXPECT_TRUE(list.items[0].locked);  // SetItemText keeps the flags of an existing item
  EXPECT_TRUE(list.EvaluateAll("", ""));
  EXPECT_DOUBLE_EQ(list.GetItemValue("LEG"), 8.0);
  EXPECT_FALSE(list.EvaluateAll("", ""));
}

// Items sharing a name: with the number shortcut the first holding a number takes the value,
// without it the last, evaluated with the values of the others.
TEST(NamedMetricList, ItemsSharingANameEvaluateInTheirOrder) {
  CNamedMetricList list;
  list.SetItemExpression("", "", "X", "1", false, false);
  for (const char* expression : {"X+2", "3", "X+5"}) {
    list.items.emplace_back();
    list.items.back().name = "Y";
    list.items.back().expression = expression;
  }
  list.EvaluateItem("", "", "Y");
  EXPECT_FALSE(list.items[1].value);
  ASSERT_TRUE(list.items[2].value);
  EXPECT_DOUBLE_EQ(list.items[2].value->First(), 3.0);
  EXPECT_FALSE(list.items[3].value);
  EXPECT_DOUBLE_EQ(list.EvaluateItemValue("Y"), 6.0);
  ASSERT_TRUE(list.items[3].value);
  EXPECT_DOUBLE_EQ(list.items[3].value->First(), 6.0);
}

// What a list keeps between lookups and evaluations follows every change: new items, new
// values, swapped and removed items, an item of the evaluated name left out, a copy of the list.
TEST(NamedMetricList, LookupsFollowTheListsChanges) {
  CNamedMetricList list;
  list.SetItemExpression("", "", "A", "2", false, false);
  list.SetItemExpression("", "", "B", "A*10", false, false);
  EXPECT_DOUBLE_EQ(list.GetItemValue("b"), 20.0);
  list.SetItemText("", "", "A", "3");
  list.EvaluateItem("", "", "B");
  EXPECT_DOUBLE_EQ(list.GetItemValue("B"), 30.0);
  EXPECT_DOUBLE_EQ(EvaluateExpressionToFloat(&list, "A+B", "", nullptr), 33.0);
  // An item appended as the list's own storage allows, and one of the same name as another.
  list.items.emplace_back();
  list.items.back().name = "C";
  list.items.back().expression = "B+1";
  list.EvaluateItem("", "", "C");
  EXPECT_DOUBLE_EQ(list.GetItemValue("C"), 31.0);
  EXPECT_EQ(list.FindItem("c"), 2);
  list.SwapItems(0, 2);
  EXPECT_EQ(list.FindItem("C"), 0);
  EXPECT_EQ(list.FindItem("A"), 2);
  list.SetItemText("", "", "A", "4");
  EXPECT_DOUBLE_EQ(EvaluateExpressionToFloat(&list, "A", "", nullptr), 4.0);
  // B evaluated without the B's: the second B's value is not among the values it sees.
  list.SetItemExpression("", "", "X", "B", false, false);
  list.items.emplace_back();
  list.items.back().name = "b";
  list.items.back().expression = "7";
  list.EvaluateItemData("b");
  EXPECT_DOUBLE_EQ(list.EvaluateItemValue("X"), 7.0);
  list.RemoveItem("b");
  EXPECT_EQ(std::count_if(list.items.begin(), list.items.end(), [](const CNamedMetric& m) { return m.name == "b"; }), 0);
  const CNamedMetricList copy = list;
  EXPECT_DOUBLE_EQ(EvaluateExpressionToFloat(&copy, "A+C", "", nullptr), 35.0);
  list.RemoveItemAt(0);
  EXPECT_EQ(list.FindItem("C"), -1);
  EXPECT_EQ(copy.FindItem("C"), 0);
}

TEST(NamedMetricList, GrowingItemsStopAfterOneHundredPasses) {
  CNamedMetricList list;
  list.SetItemExpression("", "", "A", "1", false, false);
  list.SetItemExpression("", "", "B", "A+1", false, false);
  list.SetItemText("", "", "A", "B+1");
  EXPECT_FALSE(list.EvaluateAll("", ""));
  EXPECT_GT(list.GetItemValue("A"), 100.0);
  EXPECT_FALSE(CNamedMetricList().EvaluateAll("", ""));
}

TEST(NamedMetricList, NamesSpacesTextsAndSinglePrecision) {
  CNamedMetricList list;
  list.SetItemExpression("", "", "SubjectMass", "60", false, false);
  EXPECT_EQ(list.FindItem("Subject Mass"), 0);
  EXPECT_EQ(list.FindItem("subjectmass"), 0);
  list.SetItemText("", "", "Side Name", "'LEFT");
  list.SetItemText("", "", "Side Name", "'LEFT");
  EXPECT_EQ(list.items.size(), 3u);  // the stored name keeps its space, so each call appends
  list.SetItemText("", "", "SIDE", "'LEFT");
  CValueData side = list.GetItemValueData("SIDE");
  ASSERT_TRUE(side.IsText());
  EXPECT_EQ(side.text, "LEFT");
  list.SetItemText("", "", "X", "1.1");
  EXPECT_EQ(list.GetItemValue("X"), 1.100000023841858);
  EXPECT_EQ(list.GetItemValue("NONE"), kMissingValue);
  list.RemoveItem("X");
  EXPECT_EQ(list.FindItem("X"), -1);
}

TEST(NamedMetricList, EvaluationEntryPoints) {
  CNamedMetricList list;
  list.SetItemExpression("", "", "Mass", "70", false, false);
  bool flag = false;
  EXPECT_DOUBLE_EQ(EvaluateExpressionToFloat(&list, "mass*2", "", &flag), 140.0);
  EXPECT_TRUE(flag);
  CValueData empty = EvaluateExpressionWithValues("", "", &list, "", &flag);
  EXPECT_EQ(empty.First(), kMissingValue);
  EXPECT_TRUE(flag);
  CValueData unknown = EvaluateExpressionFromNames(&list, "HEIGHT", "", "", &flag);
  EXPECT_TRUE(unknown.IsText());
  EXPECT_FALSE(flag);
  EXPECT_DOUBLE_EQ(list.EvaluateItemValue("Mass"), 70.0);
  EXPECT_EQ(list.EvaluateItemData("none").First(), kMissingValue);
}

// A text evaluated through the entry points gives what a parse and evaluation of it gives: value,
// flag and last error, for plain numbers and the texts next to them.
TEST(NamedMetricList, EvaluationMatchesTheParsedExpression) {
  CNamedMetricList list;
  list.SetItemExpression("", "", "Mass", "70", false, false);
  for (const char* text : {"0.0", "12", ".5", "5.", "007.250", "0.1000000000000000055511151231257827",
                           "1.2.3", ".", "1E2", "-0.062", " 1", "1 ", "MASS", "70"}) {
    SCOPED_TRACE(text);
    bool flag = false;
    const double value = EvaluateExpressionToFloat(&list, text, "", &flag);
    const int error = LastExpressionError();
    CDataValue mass(CValueData::Number(70.0));
    CNamedValueMap map{{"MASS", &mass}};
    bool parsedFlag = false;
    const CValueData parsed = ParseAndEvaluate(text, &map, &parsedFlag);
    EXPECT_EQ(value, parsed.First());
    EXPECT_EQ(flag, parsedFlag);
    EXPECT_EQ(error, LastExpressionError());
  }
}

// A value a command took as a plain number by the number rule ("+52", " 52 ", "5.2e1") and stored
// as the text given is the same number when the metric is evaluated, and through every entry
// point: nothing reads the text again by a rule of its own.
TEST(NamedMetricList, ATextTheNumberRuleTakesIsThatNumber) {
  for (const char* text : {"52", "+52", " +52 ", "\t52\t", "5.2e1", "+5.2E+1", "520e-1", ".52e2", "+.52E2", "52.",
                           "-52", "-5.2e1", "+0", "1e-30", "+16777217"}) {
    SCOPED_TRACE(text);
    double ruled = 0.0;
    ASSERT_EQ(kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, ruled), kw::core::NumberReading::kFits);
    CNamedMetricList list;
    list.SetItemText("", "", "Mass", text);
    list.SetItemExpression("", "", "Twice", "MASS*2", false, false);
    // The list gives its values in single precision.
    EXPECT_EQ(list.EvaluateItemValue("Mass"), static_cast<float>(ruled));
    EXPECT_EQ(list.EvaluateItemValue("Twice"), static_cast<float>(ruled * 2));
    bool flag = false;
    EXPECT_EQ(EvaluateExpressionWithValues("", "", &list, text, &flag).First(), ruled);
    EXPECT_TRUE(flag);
    EXPECT_EQ(EvaluateExpressionFromNames(nullptr, text, "", "", &flag).First(), ruled);
    EXPECT_EQ(LastExpressionError(), kExpressionOk);
  }
}

TEST(NamedMetricNames, LegacyRewrites) {
  struct Case {
    const char* in;
    const char* segment;
    const char* legacy;
  } cases[] = {
      {"RTH (2)_Seg_Length", "RTH_2_Seg_Length", "RTH_2_Seg_Length"},
      {"RTH (2)_Seg_Length*2", "RTH_2_Seg_Length*2", "RTH_2_Seg_Length*2"},
      {"A (B)", "A (B)", "A_B"},
      {"X(9)_DISTAL_RADIUS", "X_9_DISTAL_RADIUS", "X_9_DISTAL_RADIUS"},
      {"L (3)_proximal_radius+R(4)_Seg_Length", "L_3_proximal_radius+R_4_Seg_Length",
       "L_3_proximal_radius+R_4_Seg_Length"},
      {"RTH_2_Seg_Length (1)_Seg_Length", "RTH_2_Seg_Length (1)_Seg_Length", "RTH_2_Seg_Length_1_Seg_Length"},
  };
  for (const auto& c : cases) {
    std::string a = c.in, b = c.in;
    ConvertSegmentParameterNames(a);
    ConvertLegacyParameterNames(b);
    EXPECT_EQ(a, c.segment);
    EXPECT_EQ(b, c.legacy);
  }
  std::string text = "A B C";
  EXPECT_EQ(EraseAllChars(' ', text), 2);
  EXPECT_EQ(text, "ABC");
}

#include "core/raw_stream.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"

namespace {

CNamedMetricList SampleList() {
  CNamedMetricList list;
  list.SetItemExpression("", "", "Mass", "70", true, false);
  list.SetItemExpression("", "", "Side", "'LEFT", false, true);
  list.items.back().auxText = "note";
  list.items.emplace_back();
  list.items.back().name = "NoValue";
  return list;
}

void ExpectLoaded(const CNamedMetricList& list) {
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].name, "Mass");
  EXPECT_EQ(list.items[0].expression, "70");
  EXPECT_TRUE(list.items[0].locked);
  EXPECT_DOUBLE_EQ(list.items[0].value->First(), 70.0);
  EXPECT_EQ(list.items[1].auxText, "note");
  EXPECT_TRUE(list.items[1].renamable);
  EXPECT_EQ(list.items[1].value->First(), kMissingValue);  // text values are not stored
  EXPECT_EQ(list.items[2].value->First(), kMissingValue);
}

}  // namespace

TEST(NamedMetricListStorage, RoundTripsInBothFlavours) {
  CNamedMetricList list = SampleList();
  {
    KWSerializeDocument document;
    CMemFile file;
    CArchive out(&file, CArchive::store, &document);
    list.Serialize(out);
    out.Flush();
    CMemFile in(file.Bytes());
    CArchive load(&in, CArchive::load, &document);
    CNamedMetricList read;
    read.Serialize(load);
    ExpectLoaded(read);
  }
  CRawStream raw;
  raw.OpenMemoryForWriting();
  ASSERT_TRUE(list.SerializeRaw(raw));
  CRawStream rawIn;
  rawIn.OpenMemory(raw.WrittenBytes());
  CNamedMetricList read;
  ASSERT_TRUE(read.SerializeRaw(rawIn));
  ExpectLoaded(read);
}

TEST(NamedMetricListStorage, RenamesLegacyNamesAndDropsDuplicates) {
  CNamedMetricList list;
  list.items.resize(3);
  list.items[0].name = "Subject Mass";
  list.items[0].expression = "RTH (2)_Seg_Length*2";
  list.items[1].name = "Mass";
  list.items[1].locked = true;
  list.items[2].name = "RTH (2)_Seg_Length";
  list.items[0].locked = true;
  CRawStream raw;
  raw.OpenMemoryForWriting();
  list.SerializeRaw(raw);
  kw::platform::ScriptedUserInterface ui;
  CRawStream in;
  in.OpenMemory(raw.WrittenBytes());
  CNamedMetricList read;
  read.SerializeRaw(in);
  ASSERT_EQ(read.items.size(), 2u);
  EXPECT_EQ(read.items[0].name, "Mass");
  EXPECT_FALSE(read.items[0].locked);
  EXPECT_EQ(read.items[0].expression, "RTH_2_Seg_Length*2");
  EXPECT_EQ(read.items[1].name, "RTH_2_Seg_Length");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Metric item Mass was renamed"), std::string::npos);
}

TEST(NamedMetricListStorage, DamagedCountsReadNothing) {
  CRawStream raw;
  raw.OpenMemoryForWriting();
  CNamedMetricList empty;
  empty.SerializeRaw(raw);
  std::string bytes = raw.WrittenBytes();
  // Make the stored count huge: the last four bytes are the count's value.
  bytes[bytes.size() - 1] = 0x7f;
  kw::platform::ScriptedUserInterface ui;
  CRawStream in;
  in.OpenMemory(bytes);
  CNamedMetricList read;
  read.SerializeRaw(in);
  EXPECT_TRUE(read.items.empty());
}

TEST(NamedMetricList, ItemNameByPosition) {
  CNamedMetricList list;
  EXPECT_EQ(GetMetricItemNameAt(list, 0), "");
  list.SetItemExpression("", "", "MASS", "70", false, false);
  list.SetItemExpression("", "", "LEG", "MASS/10", false, false);
  struct Case {
    int32_t index;
    const char* name;
  };
  for (const Case c : {Case{0, "MASS"}, Case{1, "LEG"}, Case{-1, ""}, Case{2, ""}})
    EXPECT_EQ(GetMetricItemNameAt(list, c.index), c.name) << c.index;
}
