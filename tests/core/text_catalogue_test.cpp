/*
 * Checks message texts found by id and the filling of their %1, %2 places. Three routes are
 * covered: members of a catalogue object, free functions that work on the catalogue behind
 * g_pTextCatalogue, and the static printf-style fill, which uses that same catalogue. GoogleTest
 * builds a new fixture for every test, so entries added to its own catalogue don't reach the next
 * test. Changes to process-wide state, the pointer and the language overrides, do outlast a test
 * and are undone at its end.
 */
#include "core/text_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/default_messages.h"

namespace {

// Ids far outside the table, set on the process-wide catalogue for the printf fill.
constexpr int32_t kTwiceId = 990001;
constexpr int32_t kReversedId = 990002;
constexpr int32_t kStrayPercentId = 990003;
constexpr int32_t kPresetConversionId = 990004;

class TextCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The printf fill is static and can't see the fixture's member, so its special texts have to
    // go on the process-wide catalogue.
    CTextCatalogue& global = CreateTextCatalogue();
    global.SetText(kTwiceId, "%1 and %1");
    global.SetText(kReversedId, "second %2, first %1");
    global.SetText(kStrayPercentId, "100% of %1 %d");
    global.SetText(kPresetConversionId, "%s then %1");
  }
  CTextCatalogue catalogue;
};

TEST_F(TextCatalogueTest, LookupOfAnAbsentIdInsertsAnEmptyEntry) {
  const size_t before = catalogue.Size();
  EXPECT_EQ(catalogue.GetText(424242), "");
  EXPECT_EQ(catalogue.Size(), before + 1);
  // Asking for a severity inserts the id as well: 424243 was not looked up before, yet Holds finds
  // it on the next line.
  EXPECT_EQ(catalogue.GetSeverity(424243), 0);
  EXPECT_TRUE(catalogue.Holds(424243));
  EXPECT_EQ(catalogue.LoadText(24029), catalogue.GetText(24029));
}

TEST_F(TextCatalogueTest, ReplacementFillInPlaceholderOrder) {
  EXPECT_EQ(catalogue.FormatText2(24029, "10", "20"), "\tRange :\t10 to 20");
  // An argument holding its own placeholder is inserted verbatim; one holding "%2" is filled.
  EXPECT_EQ(catalogue.FormatText1(14203, "%1%1"), "%1%1");
  // Filling runs one placeholder after the other over the whole text: "%1 %2" becomes "a%2 %2",
  // then both %2 places take "b", giving "ab b".
  EXPECT_EQ(catalogue.FormatText2(14204, "a%2", "b"), "ab b");
  EXPECT_EQ(catalogue.FormatText1(14204, "x"), "x %2");
  EXPECT_EQ(catalogue.FormatSegmentOrientationText("A", "B", "C"), "\tSegment Orientation\t\tA\t\t\tB::C");
  EXPECT_EQ(catalogue.FormatRemoveAssignmentText("S", "F", "1", "9"),
            "\tSegment:\tS\tForce:\tF\tRemove Assignment for Frames: 1 to 9");
}

TEST_F(TextCatalogueTest, FreeOperationsUseTheProcessWideCatalogue) {
  EXPECT_EQ(GetMessageText(24029), "\tRange :\t%1 to %2");
  EXPECT_EQ(FormatMessageText1(14203, "z"), "z");
  EXPECT_EQ(FormatMessageText2(14204, "p", "q"), "p q");
  EXPECT_EQ(FormatTrackingErrorText("RTHI", "LTHI", "Thigh"),
            "\tError! Tracking RTHI LTHI not present or contains invalid data for segment Thigh.");
}

TEST_F(TextCatalogueTest, PrintfFillFormatsOnlyWhenEachPlaceholderOccursOnce) {
  EXPECT_EQ(CTextCatalogue::FormatPrintf(26004, "x"),
            "Would you like to replace or append to the existing pipeline?");
  // With %1 present twice, one argument can't serve both conversions, so the text comes back
  // converted to %s but unformatted.
  EXPECT_EQ(CTextCatalogue::FormatPrintf(kTwiceId, "x"), "%s and %s");
  EXPECT_EQ(CTextCatalogue::FormatPrintf(25000, "FP1"),
            "FP1 - FP_ZERO should be empty or it should have two values!");
  EXPECT_EQ(CTextCatalogue::FormatPrintf2("Mass", "abc", 21040), "Quorvin Error! Mass = abc");
  // The arguments go to the places in text order.
  EXPECT_EQ(CTextCatalogue::FormatPrintf2("A", "B", kReversedId), "second A, first B");
  // A percent sign in an argument is never read as a format.
  EXPECT_EQ(CTextCatalogue::FormatPrintf(25000, "%s%n"),
            "%s%n - FP_ZERO should be empty or it should have two values!");
}

TEST_F(TextCatalogueTest, PrintfFillNeverReadsMissingArguments) {
  EXPECT_EQ(CTextCatalogue::FormatPrintf(kStrayPercentId, "x"), "100% of x %d");
  // The %s already in the text plus the one made from %1 would need two arguments. Only one was
  // passed, so no formatting takes place.
  EXPECT_EQ(CTextCatalogue::FormatPrintf(kPresetConversionId, "x"), "%s then %s");
  // The reverse case: two arguments for a text with a single place also leave the bare %s.
  EXPECT_EQ(CTextCatalogue::FormatPrintf2("a", "b", 14203), "%s");
}

TEST(TextCatalogueWithout, NoProcessWideCatalogueGivesEmptyText) {
  CTextCatalogue* saved = g_pTextCatalogue;
  // Tests run in one process, so the saved pointer must go back. The EXPECT checks don't leave the
  // function on failure, so the restoring line is still reached.
  g_pTextCatalogue = nullptr;
  EXPECT_EQ(GetMessageText(24029), "");
  EXPECT_EQ(FormatMessageText2(24029, "a", "b"), "");
  EXPECT_EQ(CTextCatalogue::FormatPrintf(24029, "a"), "");
  g_pTextCatalogue = saved;
}

// A language module's texts replace the ids the catalogue holds, in the current catalogue and in
// every one made afterwards, until they are taken back; an earlier catalogue keeps its texts.
TEST_F(TextCatalogueTest, LanguageTextsReplaceHeldIdsUntilTakenBack) {
  const std::map<int32_t, std::string> module = {{24029, "\tBereich :\t%1 bis %2"}, {424299, "not held"}};
  const int32_t severity = catalogue.GetSeverity(24029);
  SetMessageTextOverrides(&module);
  EXPECT_EQ(GetMessageText(24029), "\tBereich :\t%1 bis %2");
  CTextCatalogue later;
  EXPECT_EQ(later.FormatText2(24029, "1", "2"), "\tBereich :\t1 bis 2");
  EXPECT_EQ(later.GetSeverity(24029), severity);
  EXPECT_FALSE(later.Holds(424299));
  // This catalogue was built with the fixture, before the overrides were set, and so keeps the
  // English text.
  EXPECT_EQ(catalogue.GetText(24029), "\tRange :\t%1 to %2");
  SetMessageTextOverrides(nullptr);
  EXPECT_EQ(GetMessageText(24029), "\tRange :\t%1 to %2");
  EXPECT_EQ(CTextCatalogue().GetText(24029), "\tRange :\t%1 to %2");
}

}  // namespace
