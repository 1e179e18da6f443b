#include <gtest/gtest.h>

#include <set>

#include "pipeline/command_table.h"
#include "pipeline_fixture.h"

using CatalogueTest = PipelineTest;

TEST_F(CatalogueTest, RegistersEveryCommandOfTheTable) {
  EXPECT_EQ(catalogue.Prototypes.size(), 308u);
  EXPECT_EQ(catalogue.ListedCommands.size(), 257u);
  EXPECT_EQ(catalogue.RealTimeCommands.size(), 10u);
  ASSERT_EQ(catalogue.Categories.size(), 19u);
  EXPECT_EQ(catalogue.Categories.front(), "Event Creation");
  EXPECT_EQ(catalogue.Categories.back(), "Other");
  EXPECT_EQ(catalogue.FindCategory("signal math"), 15);
  EXPECT_EQ(catalogue.FindCategory("No Such Category"), -1);
  size_t names = 0;
  std::set<std::string> upper;
  for (const auto& prototype : catalogue.Prototypes) {
    for (std::string name : prototype->Names) {
      MakeUpper(name);
      upper.insert(name);
      ++names;
    }
  }
  EXPECT_EQ(names, 399u);
  EXPECT_EQ(upper.size(), names);  // no two names equal ignoring case
}

TEST_F(CatalogueTest, EveryPrototypeMatchesItsTableRow) {
  // Built classes and placeholders alike carry the row's names, category and flags.
  ASSERT_EQ(catalogue.Prototypes.size(), kw::pipeline::kCommandTableSize);
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const kw::pipeline::CommandTableRow& row = kw::pipeline::kCommandTable[i];
    const CCommandBase& prototype = *catalogue.Prototypes[i];
    EXPECT_EQ(kw::pipeline::JoinList(prototype.Names, "|"), row.names);
    EXPECT_EQ(prototype.GetCategory(), row.category) << row.names;
    EXPECT_EQ(prototype.IsHidden, row.hidden) << row.names;
    EXPECT_EQ(prototype.IsRealTimeCapable, row.realTime) << row.names;
  }
}

TEST_F(CatalogueTest, LookupIgnoresCaseAndFindsAliases) {
  const CCommandBase* byName = catalogue.FindPrototype("event_global_maximum");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->ScriptName(), "Event_Global_Maximum");
  EXPECT_EQ(catalogue.FindPrototype("Global_Maximum"), byName);
  EXPECT_EQ(catalogue.FindPrototype("No_Such_Command"), nullptr);

  const CCommandBase* hidden = catalogue.FindPrototype("hybrid_segment");
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(std::count(catalogue.ListedCommands.begin(), catalogue.ListedCommands.end(), hidden), 0);

  const CCommandBase* realTime = catalogue.FindPrototype("Evaluate_Expression");
  EXPECT_EQ(std::count(catalogue.RealTimeCommands.begin(), catalogue.RealTimeCommands.end(), realTime), 1);
  EXPECT_EQ(std::count(catalogue.ListedCommands.begin(), catalogue.ListedCommands.end(), realTime), 1);
}

TEST_F(CatalogueTest, ANameAlreadyRegisteredIsRefused) {
  auto duplicate = catalogue.FindPrototype("For_Each")->CreateInstance();
  EXPECT_FALSE(catalogue.RegisterCommand(std::move(duplicate)));
  EXPECT_EQ(catalogue.Prototypes.size(), 308u);
}

TEST_F(CatalogueTest, CommandNotBuiltYetKeepsItsTextAndFailsWhenRun) {
  const std::string text = "! smooth the markers\nLowpass_Filter\n/SIGNAL_TYPES=TARGET\n/CUTOFF_FREQUENCY=6 ! Hz\n;";
  pipeline.LoadScriptText(text + "\n**__Add_a_Comment__**\n/COMMENT=after\n;");
  ASSERT_EQ(pipeline.Commands.size(), 2u);
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);
  pipeline.Commands[0]->RefreshScriptText();
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);

  pipeline.Run(nullptr, log, true, false);
  EXPECT_TRUE(Logged("\tError! The command Lowpass_Filter is not available yet; it was not run."));
  EXPECT_TRUE(Logged("\t###\tRunning Command or Plugin failed###"));
  EXPECT_TRUE(Comments().empty());  // halt-on-error stopped before the comment
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);
}
