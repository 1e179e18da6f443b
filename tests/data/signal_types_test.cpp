/*
 * Pins the text conversions around signal types: type names to ids and back, component names to
 * indices, folder words to the processed flag, and plus lists to string vectors. The functions are
 * called directly with literal inputs, and no table or workspace is needed. Many cases are about
 * what counts as no match, since that result differs between functions: 0 for a type, -1 or -2 for
 * a component.
 */
#include "data/signal_types.h"

#include <gtest/gtest.h>

#include "data/row.h"

TEST(SignalTypes, NamesConvertBothWays) {
  // An alias and the main name share id 3, so going from name to id and back can change the text:
  // grforce comes back as FORCE.
  EXPECT_EQ(SignalTypeFromName("grforce"), 3);
  EXPECT_EQ(SignalTypeName(3), "FORCE");
  EXPECT_EQ(SignalTypeFromName("TaRgEt"), 1);
  EXPECT_EQ(SignalTypeFromName(" TARGET"), 0);
  EXPECT_EQ(SignalTypeFromName("NO_SUCH_TYPE"), 0);
  // Ids without a type give an empty name, which the loop below uses to skip the gaps.
  for (SignalType id : {0, 14, 21, 27, 49, 713}) EXPECT_EQ(SignalTypeName(id), "") << id;
  EXPECT_EQ(SignalTypeName(712), "MODEL_ANGULAR_MOMENTUM");
  // Every named id round-trips.
  int named = 0;
  for (SignalType id = 0; id <= 800; ++id) {
    const std::string name = SignalTypeName(id);
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(SignalTypeFromName(name), id) << name;
  }
  EXPECT_EQ(named, 52);
}

TEST(SignalTypes, ComponentNamesByType) {
  EXPECT_EQ(CRow("f", "m", "", SignalTypes::TARGET, 0).GetComponentName(3), "R");
  EXPECT_EQ(CRow("f", "m", "", SignalTypes::TARGET, 0).GetComponentName(4), "NULL");
  EXPECT_EQ(CRow("f", "m", "", SignalTypes::IAA, 0).GetComponentName(1), "1");
  EXPECT_EQ(CRow("f", "m", "", SignalTypes::ANALOG, 0).GetComponentName(0), "0");
  EXPECT_EQ(CRow("f", "m", "", SignalTypes::LANDMARK, 0).GetComponentName(0), "X");
}

TEST(SignalTypes, ComponentListAndComponentIndex) {
  ComponentList list;
  // A name that is no component is none of them (-2), never X.
  list.SetNames({"all", "x", "7", "Q"});
  EXPECT_EQ(list.indices, (std::vector<int32_t>{-1, 0, 7, -2}));
  ComponentList copy(list);
  EXPECT_EQ(copy.indices, list.indices);
  copy.names = {"Z", " -2"};
  copy.ParseIndices();
  EXPECT_EQ(copy.indices, (std::vector<int32_t>{2, -2}));
  // ALL is index 0 here, while a ComponentList turns it into -1; here -1 means no component.
  EXPECT_EQ(ComponentNameToIndex("ALL"), 0);
  EXPECT_EQ(ComponentNameToIndex(""), -1);
  EXPECT_EQ(ComponentNameToIndex("r"), 3);
  EXPECT_EQ(ComponentNameToIndex("12"), 12);
  // A number may be written with an exponent, but the result must be a whole, non-negative value
  // in range: 1e1 is 10, while 1.5 and 1e39 are refused.
  EXPECT_EQ(ComponentNameToIndex("1e1"), 10);
  for (const char* none : {"Q", "abc", "0x10", "1,5", "1.5", "1e39", "-1"}) EXPECT_EQ(ComponentNameToIndex(none), -1) << none;
}

TEST(SignalTypes, FolderWords) {
  struct Case {
    const char* word;
    bool processed;
    const char* normalized;
  };
  // The four flag words normalize to the empty folder; other text is a folder name kept as it
  // stands. A leading blank is enough to make ORIGINAL such a name, and so processed.
  const Case cases[] = {{"ORIGINAL", false, ""},
                        {"false", false, ""},
                        {"processed", true, ""},
                        {"True", true, ""},
                        {"", true, ""},
                        {"Filtered", true, "Filtered"},
                        {" ORIGINAL", true, " ORIGINAL"}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsProcessedFolderName(c.word), c.processed) << c.word;
    EXPECT_EQ(NormalizeFolderName(c.word), c.normalized) << c.word;
  }
  EXPECT_EQ(FolderNameFromFlag(false, "Filtered"), "ORIGINAL");
  EXPECT_EQ(FolderNameFromFlag(true, "true"), "PROCESSED");
  EXPECT_EQ(FolderNameFromFlag(true, ""), "PROCESSED");
  EXPECT_EQ(FolderNameFromFlag(true, "Filtered"), "Filtered");
}

TEST(SignalTypes, PlusLists) {
  auto split = [](std::vector<std::string> list) {
    SplitPlusList(list);
    return list;
  };
  using V = std::vector<std::string>;
  // Adjacent separators count as one. A leading plus still yields an empty first item, but a
  // trailing one adds nothing.
  EXPECT_EQ(split({"a++b"}), (V{"A", "B"}));
  EXPECT_EQ(split({"+x"}), (V{"", "X"}));
  EXPECT_EQ(split({"x+"}), (V{"X"}));
  EXPECT_EQ(split({""}), (V{""}));
  EXPECT_EQ(split({" lhee, rhee ltoe "}), (V{"LHEE", "RHEE", "LTOE"}));
  EXPECT_EQ(split({"a+b", "c"}), (V{"A", "B", "C"}));  // texts keep their order
  EXPECT_EQ(JoinPlusList({"x", "y"}), "X + Y");
  EXPECT_EQ(JoinPlusList({}), "");
  EXPECT_TRUE(StringListsEqualNoCase({"a", "B"}, {"A", "b"}));
  EXPECT_FALSE(StringListsEqualNoCase({"a"}, {"a", "b"}));
  EXPECT_FALSE(StringListsEqualNoCase({"a_"}, {"aa"}));
}

TEST(SignalTypes, AppendFormattedTextCutsAt1023) {
  std::string text = "n=";
  AppendFormattedText(text, "%d", 42);
  EXPECT_EQ(text, "n=42");
  AppendFormattedText(text, "%s", "");
  EXPECT_EQ(text, "n=42");
  std::string longText;
  AppendFormattedText(longText, "%s", std::string(5000, 'a').c_str());
  EXPECT_EQ(longText.size(), 1023u);
}
