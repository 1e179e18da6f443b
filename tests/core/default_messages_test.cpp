/*
 * Guards the message tables and the catalogue built from them. The tables are checked row by row
 * for order, severity and stray percent signs, and the catalogue is asked for the same ids to show
 * that no row is lost or altered on the way. Both tables must stay sorted by id, with the
 * program's own ids after the default ones.
 */
#include "core/default_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "core/program_messages.h"
#include "core/text_catalogue.h"

namespace {

TEST(DefaultMessages, TableHasTheDocumentedCountsPerSeverity) {
  ASSERT_EQ(kDefaultMessageCount, 525u);
  std::map<int, int> counts;
  for (size_t i = 0; i < kDefaultMessageCount; ++i) {
    ++counts[kDefaultMessages[i].severity];
    if (i > 0) {
      // Strictly rising ids rule out duplicates as well as disorder.
      EXPECT_LT(kDefaultMessages[i - 1].id, kDefaultMessages[i].id);
    }
  }
  const std::map<int, int> expected = {{1, 1},    {2, 17}, {8, 1},  {9, 274}, {10, 82},
                                       {11, 134}, {13, 4}, {14, 4}, {16, 1},  {17, 7}};
  // Comparing whole maps also fails on a severity that is not listed; the expected counts add up
  // to 525.
  EXPECT_EQ(counts, expected);
}

TEST(DefaultMessages, CatalogueHoldsEveryRow) {
  CTextCatalogue catalogue;
  EXPECT_EQ(catalogue.Size(), 525u + kProgramMessageCount);
  // Holds tells a row whose text is empty from an id that does not exist, which GetText alone
  // would not show here.
  EXPECT_TRUE(catalogue.Holds(14202));
  EXPECT_EQ(catalogue.GetText(14202), "");
  EXPECT_EQ(catalogue.GetSeverity(14202), 2);
  EXPECT_EQ(catalogue.GetText(14201), "\\");
  EXPECT_EQ(catalogue.GetText(24033), "\tPipeline Parameter : ");
  EXPECT_EQ(catalogue.GetText(24126), catalogue.GetText(24251));
  EXPECT_NE(catalogue.GetSeverity(24126), catalogue.GetSeverity(24251));
  EXPECT_EQ(catalogue.GetText(17100), "open");
  EXPECT_EQ(catalogue.GetText(17101), kMakerWebSite);
  EXPECT_EQ(catalogue.GetText(17102), "cgi-bin/help_idx2url.cgi");
}

TEST(DefaultMessages, OnlyPlaceholderPercentSignsAndDeploymentAddressesInside) {
  // Only %1 to %4 pass: "%5", "%%" and a percent sign at the end of the text all match as stray.
  const std::regex strayPercent("%([^1-4]|$)");
  for (size_t i = 0; i < kDefaultMessageCount; ++i)
    EXPECT_FALSE(std::regex_search(kDefaultMessages[i].text, strayPercent)) << kDefaultMessages[i].id;
  CTextCatalogue catalogue;
  const std::string site = kMakerWebSite;
  ASSERT_FALSE(site.empty());
  EXPECT_EQ(site.back(), '/');
  EXPECT_NE(catalogue.GetText(13101).find("visit " + site + " for further"), std::string::npos);
  EXPECT_NE(catalogue.GetText(22000).find(std::string("(see ") + kC3DFormatWebSite + ")."),
            std::string::npos);
  EXPECT_EQ(catalogue.GetText(26012),
            std::string("Command documentation missing. Please notify ") + kSupportEmail + ".");
}

// The program's own rows come after the default table's ids, sorted, with placeholders only.
TEST(ProgramMessages, SortedAfterTheDefaultTableWithPlaceholdersOnly) {
  const std::regex strayPercent("%([^1-4]|$)");
  CTextCatalogue catalogue;
  for (size_t i = 0; i < kProgramMessageCount; ++i) {
    const DefaultMessage& m = kProgramMessages[i];
    // Together with the rising order below, this keeps ids of the two tables from colliding, so
    // the catalogue's size can be the plain sum of both.
    EXPECT_GT(m.id, kDefaultMessages[kDefaultMessageCount - 1].id);
    if (i > 0) EXPECT_LT(kProgramMessages[i - 1].id, m.id);
    EXPECT_FALSE(std::regex_search(m.text, strayPercent)) << m.id;
    EXPECT_EQ(catalogue.GetText(m.id), m.text);
    EXPECT_EQ(catalogue.GetSeverity(m.id), m.severity);
  }
}

}  // namespace
