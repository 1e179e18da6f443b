/*
 * Checks the command catalogue: how it is filled from the command table, how names are looked up,
 * and how a failing command is reported. Each prototype creates the instances that a script runs,
 * and a table row without a factory gets a placeholder that keeps its script text but fails when
 * run. Probe commands throw different kinds of errors to show that these end a step and not the
 * whole run. Factories are global and outlive a catalogue, so the test that sets them clears them
 * again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "pipeline/command_table.h"
#include "pipeline_fixture.h"

using CatalogueTest = PipelineTest;

namespace {

// A step whose work asks for more memory than the process can have: the allocator's refusal, or a
// row longer than a vector can hold.
class MemoryProbe : public CCommandBase {
 public:
  // The flag also selects the name, so both variants can be registered in one catalogue without a
  // clash.
  explicit MemoryProbe(bool tooLong) : tooLong_(tooLong) { SetNames({tooLong ? "Zz_Too_Long" : "Zz_No_Memory"}); }
  // The flag is passed on because a script runs a new instance, not the prototype; without it each
  // instance could lose the variant it was registered for.
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<MemoryProbe>(tooLong_); }
  // The check passes so that the failure comes from Execute.
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override {
    std::vector<float> samples;
    // Asking for more than max_size throws std::length_error without trying to allocate. The
    // bad_alloc below is thus reached only by the other variant, which gives two distinct
    // exception types for one reported cause.
    if (tooLong_) samples.resize(samples.max_size() + 1);
    throw std::bad_alloc();
  }
  std::string GetCategory() const override { return "Other"; }

 private:
  bool tooLong_;
};

// A step whose work fails otherwise: a library's error, or a throw of no exception class.
class FailureProbe : public CCommandBase {
 public:
  // As with the memory probe, each variant has its own name so that the two can be registered side
  // by side.
  explicit FailureProbe(bool named) : named_(named) { SetNames({named ? "Zz_Lookup_Fails" : "Zz_Unnamed_Fails"}); }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<FailureProbe>(named_); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override {
    // The text given here must reappear in the log line, in brackets.
    if (named_) throw std::out_of_range("frame 900 of 600");
    // An int is not derived from std::exception, so a handler for that class does not catch it and
    // there is no message to quote.
    throw 7;
  }
  std::string GetCategory() const override { return "Other"; }

 private:
  bool named_;
};

}  // namespace

TEST_F(CatalogueTest, RegistersEveryCommandOfTheTable) {
  EXPECT_EQ(catalogue.Prototypes.size(), 308u);
  EXPECT_EQ(catalogue.ListedCommands.size(), 258u);
  EXPECT_EQ(catalogue.RealTimeCommands.size(), 10u);
  ASSERT_EQ(catalogue.Categories.size(), 19u);
  EXPECT_EQ(catalogue.Categories.front(), "Event Creation");
  EXPECT_EQ(catalogue.Categories.back(), "Other");
  EXPECT_EQ(catalogue.FindCategory("signal math"), 15);
  // Category lookup gives an index and ignores case, with -1 for an unknown name.
  EXPECT_EQ(catalogue.FindCategory("No Such Category"), -1);
  size_t names = 0;
  std::set<std::string> upper;
  for (const auto& prototype : catalogue.Prototypes) {
    // The name is taken by value because MakeUpper changes it, and the prototype must keep its
    // spelling.
    for (std::string name : prototype->Names) {
      MakeUpper(name);
      upper.insert(name);
      ++names;
    }
  }
  EXPECT_EQ(names, 399u);
  // A set drops duplicates, so equal sizes prove that all 399 names differ even in upper case. The
  // count exceeds the 308 prototypes because some carry aliases.
  EXPECT_EQ(upper.size(), names);  // no two names equal ignoring case
}

TEST_F(CatalogueTest, EveryPrototypeMatchesItsTableRow) {
  // Built classes and placeholders alike carry the row's names, category and flags.
  ASSERT_EQ(catalogue.Prototypes.size(), kw::pipeline::kCommandTableSize);
  // Prototype i is compared with row i, so registration has to keep the order of the table.
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const kw::pipeline::CommandTableRow& row = kw::pipeline::kCommandTable[i];
    const CCommandBase& prototype = *catalogue.Prototypes[i];
    // Joining the names also checks their order, which matters because the first one is the script
    // name.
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
  // An alias leads to the same prototype object, not to a second one, and ScriptName still gives
  // the main name.
  EXPECT_EQ(catalogue.FindPrototype("Global_Maximum"), byName);
  EXPECT_EQ(catalogue.FindPrototype("No_Such_Command"), nullptr);

  const CCommandBase* hidden = catalogue.FindPrototype("hybrid_segment");
  ASSERT_NE(hidden, nullptr);
  // A hidden command is absent from the list but can still be found by name, so scripts that use
  // it keep working.
  EXPECT_EQ(std::count(catalogue.ListedCommands.begin(), catalogue.ListedCommands.end(), hidden), 0);

  const CCommandBase* realTime = catalogue.FindPrototype("Evaluate_Expression");
  EXPECT_EQ(std::count(catalogue.RealTimeCommands.begin(), catalogue.RealTimeCommands.end(), realTime), 1);
  // A real-time command appears in both lists, once in each.
  EXPECT_EQ(std::count(catalogue.ListedCommands.begin(), catalogue.ListedCommands.end(), realTime), 1);
}

TEST_F(CatalogueTest, ANameAlreadyRegisteredIsRefused) {
  // A fresh instance carries the same names in the same spelling, which is what makes it a clash.
  auto duplicate = catalogue.FindPrototype("For_Each")->CreateInstance();
  EXPECT_FALSE(catalogue.RegisterCommand(std::move(duplicate)));
  EXPECT_EQ(catalogue.Prototypes.size(), 308u);

  const auto probe = [](std::vector<std::string> names) {
    return std::make_unique<CCommandNotYetBuilt>(std::move(names), "Other", true, false);
  };
  // A name equal to another but for case is no clash; lookup keeps the first.
  ASSERT_TRUE(catalogue.RegisterCommand(probe({"Zz_Probe"})));
  const CCommandBase* first = catalogue.FindPrototype("ZZ_PROBE");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(catalogue.RegisterCommand(probe({"ZZ_PROBE"})));
  EXPECT_EQ(catalogue.FindPrototype("zz_probe"), first);
  // A clash on a later name refuses the whole prototype: its first name is not found either.
  EXPECT_FALSE(catalogue.RegisterCommand(probe({"Zz_Fresh", "Global_Maximum"})));
  EXPECT_EQ(catalogue.FindPrototype("Zz_Fresh"), nullptr);
  EXPECT_EQ(catalogue.FindPrototype("Global_Maximum")->ScriptName(), "Event_Global_Maximum");
  // The same name is accepted now, which shows that the refused attempt left nothing behind in the
  // lookup.
  EXPECT_TRUE(catalogue.RegisterCommand(probe({"Zz_Fresh"})));
  // The three accepted probes, Zz_Probe, ZZ_PROBE and Zz_Fresh, bring 308 up to 311; the two
  // refusals add nothing.
  EXPECT_EQ(catalogue.Prototypes.size(), 311u);
}

TEST_F(CatalogueTest, CommandNotBuiltYetKeepsItsTextAndFailsWhenRun) {
  // The text has a comment line before the command and another comment after a value. Both must
  // survive loading, or saving the script again would lose them.
  const std::string text = "! smooth the markers\nLowpass_Filter\n/SIGNAL_TYPES=TARGET\n/CUTOFF_FREQUENCY=6 ! Hz\n;";
  pipeline.LoadScriptText(text + "\n**__Add_a_Comment__**\n/COMMENT=after\n;");
  ASSERT_EQ(pipeline.Commands.size(), 2u);
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);
  // Refreshing must give back the loaded text, since the placeholder does not know the parameters
  // from which to rebuild it.
  pipeline.Commands[0]->RefreshScriptText();
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);

  pipeline.Run(nullptr, log, true, false);
  EXPECT_TRUE(Logged("\tError! The command Lowpass_Filter is not available yet; it was not run."));
  EXPECT_TRUE(Logged("\t###\tRunning Command or Plugin failed###"));
  EXPECT_TRUE(Comments().empty());  // halt-on-error stopped before the comment
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);
}

namespace {

// Classes for one table row that no class of this program builds ("Lowpass_Filter"), told apart by
// their description.
template <int Which>
class RowCommand : public CCommandBase {
 public:
  RowCommand() {
    // All instances share one name, so they compete for the same table row. Which is a template
    // argument because AddCommandClass is given a type, and each number makes a separate one.
    SetNames({"Lowpass_Filter"});
    Description = "class " + std::to_string(Which);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<RowCommand>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override { return true; }
  std::string GetCategory() const override { return "Signal Filter"; }
};

// A new catalogue is built on each call, so the result reflects the factories set at that moment.
// The text is returned by value because the prototype is destroyed together with the catalogue.
std::string RegisteredDescription() {
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  const CCommandBase* command = catalogue.FindPrototype("lowpass_filter");
  return command == nullptr ? "none" : command->Description;
}

}  // namespace

TEST(CatalogueFactories, OfFactoriesGivenForOneRowTheLaterHolds) {
  CreateTextCatalogue();
  const std::map<char, std::function<void()>> give = {
      {'0', [] { SetCommandFactory("LOWPASS_FILTER", [] { return std::make_unique<RowCommand<0>>(); }); }},
      {'1', [] { AddCommandClass<RowCommand<1>>(); }},
      {'2', [] { AddCommandClass<RowCommand<2>>(); }},
  };
  // The factories given, in order ('0' by name, '1' and '2' as classes), and what the row holds.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"10", "class 0"}, {"01", "class 1"}, {"101", "class 1"}, {"12", "class 2"}, {"21", "class 1"},
      {"", "This command is not available yet."},
  };
  for (const auto& [given, expected] : cases) {
    // Passing null removes the factory, so every case starts from an empty row. With nothing given
    // afterwards, the placeholder's description is what remains.
    SetCommandFactory("Lowpass_Filter", nullptr);
    // For \"101\" class 1 is given, then class 0 by name, then class 1 again, and the last one
    // holds. A class given a second time must therefore replace what came in between, not count as
    // already known.
    for (char which : given) give.at(which)();
    EXPECT_EQ(RegisteredDescription(), expected) << given;
    // The next catalogue builds its own prototype from the same factory.
    EXPECT_EQ(RegisteredDescription(), expected) << given << ", again";
  }
  // The factories are shared by the whole process, so the row is emptied again for catalogues
  // built by later tests.
  SetCommandFactory("Lowpass_Filter", nullptr);
}

TEST_F(CatalogueTest, AStepThatRunsOutOfMemoryFailsSaidAndTheRunGoesOn) {
  ASSERT_TRUE(catalogue.RegisterCommand(std::make_unique<MemoryProbe>(false)));
  ASSERT_TRUE(catalogue.RegisterCommand(std::make_unique<MemoryProbe>(true)));
  // The comment stands between the two failing steps: its line shows that the run went past the
  // first, and the second failure shows that it reached the last.
  RunText("Zz_No_Memory\n;\n**__Add_a_Comment__**\n/COMMENT=after\n;\nZz_Too_Long\n;\n");
  for (const char* name : {"Zz_No_Memory", "Zz_Too_Long"})
    EXPECT_TRUE(Logged(std::string("\tError! ") + name +
                       ": its work needs more memory than the program could have; it stopped, and what it made may "
                       "be incomplete."))
        << name;
  EXPECT_EQ(Comments(), std::vector<std::string>{"after"});
  // A window that runs a command's work itself (a force platform edit, a digitizing page) gets the
  // same line.
  MemoryProbe direct(true);
  CProcessingLog directLog;
  // The call returns false instead of letting the exception through, so a caller outside a
  // pipeline run needs no handler of its own.
  EXPECT_FALSE(direct.ExecuteWithinMemory(directLog, false));
  // Exactly one entry is expected, so the failure is not reported twice.
  ASSERT_EQ(directLog.entries.size(), 1u);
  EXPECT_EQ(directLog.entries[0].text, "\tError! Zz_Too_Long: its work needs more memory than the program could have; it stopped, "
                              "and what it made may be incomplete.");
}

TEST_F(CatalogueTest, AStepWhoseWorkFailsAnyOtherWayFailsSaidAndTheRunGoesOn) {
  ASSERT_TRUE(catalogue.RegisterCommand(std::make_unique<FailureProbe>(true)));
  ASSERT_TRUE(catalogue.RegisterCommand(std::make_unique<FailureProbe>(false)));
  RunText("Zz_Lookup_Fails\n;\n**__Add_a_Comment__**\n/COMMENT=after\n;\nZz_Unnamed_Fails\n;\n");
  EXPECT_TRUE(Logged("\tError! Zz_Lookup_Fails: its work failed (frame 900 of 600); it stopped, and what it made may be "
                     "incomplete."));
  // With no exception object to ask, the bracketed reason is a fixed phrase in place of a message.
  EXPECT_TRUE(Logged("\tError! Zz_Unnamed_Fails: its work failed (an unnamed error); it stopped, and what it made may be "
                     "incomplete."));
  EXPECT_EQ(Comments(), std::vector<std::string>{"after"});
  FailureProbe direct(true);
  CProcessingLog directLog;
  // Other failures take the same route as memory errors when called directly: the result is false
  // and one line is logged, here with the exception's own text.
  EXPECT_FALSE(direct.ExecuteWithinMemory(directLog, false));
  ASSERT_EQ(directLog.entries.size(), 1u);
  EXPECT_EQ(directLog.entries[0].text,
            "\tError! Zz_Lookup_Fails: its work failed (frame 900 of 600); it stopped, and what it made may be incomplete.");
}
