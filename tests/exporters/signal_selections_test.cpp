// Storing an edited list of signal selections into a command's parameters in compact form, and
// reading the selections of a script text back.
#include "exporters/signal_selections.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"

namespace {

using Texts = std::vector<std::string>;

// Serves as a holder of parameters: checking and executing it do nothing and succeed, and the
// tests only store values in it and read them back.
class SelectionCommand : public CCommandBase {
 public:
  SelectionCommand() {
    SetNames({"Selection_Test"});
    AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
    AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
    // The default matters when a script names no folder: the reading test below leaves it out and
    // its selections come back with ORIGINAL. Storing an empty list of selections, however,
    // replaces it with an empty text.
    AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
    for (const char* name : {"COMPONENT_SEQUENCE", "EVENT_SEQUENCE", "EXCLUDE_EVENTS", "SIGNAL_PRECISION"})
      AddParameter(name, PARAM_TEXT, "", true);
    AddParameter("NORMALIZE_POINTS", PARAM_TEXT, "101", true);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<SelectionCommand>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override { return true; }
};

// Builds a selection and leaves its other members as constructed, the count of normalization
// points among them, so storing it does not touch the command's 101.
CSignalOutputSpec Record(SignalType type, const std::string& name, Texts components = {}, Texts sequence = {},
                         const std::string& precision = "", const std::string& folder = "ORIGINAL") {
  CSignalOutputSpec record;
  record.type = type;
  record.name = name;
  record.folder = folder;
  record.precision = precision;
  record.components.SetNames(components);
  record.eventSequence = std::move(sequence);
  return record;
}

// Stores into a new command on each call, so no value carries over from one case to the next. The
// tests read the returned map with square brackets, which yield an empty text for an unknown key:
// a misspelt name would pass a check for an empty value.
std::map<std::string, std::string> Stored(const std::vector<CSignalOutputSpec>& records) {
  SelectionCommand command;
  kw::exporters::StoreSignalSelections(records, command);
  std::map<std::string, std::string> values;
  for (const char* name : {"SIGNAL_TYPE", "SIGNAL_FOLDER", "SIGNAL_NAME", "COMPONENT_SEQUENCE", "EVENT_SEQUENCE",
                           "EXCLUDE_EVENTS", "SIGNAL_PRECISION", "NORMALIZE_POINTS"})
    values[name] = command.GetValue(name);
  return values;
}

TEST(StoreSignalSelections, CompactForms) {
  const SignalType T = SignalTypes::TARGET;
  // Three equal types and three equal folders shrink to one entry each, while the names are
  // written in full.
  auto stored = Stored({Record(T, "M1"), Record(T, "M2"), Record(T, "M3")});
  EXPECT_EQ(stored["SIGNAL_TYPE"], "TARGET");
  EXPECT_EQ(stored["SIGNAL_FOLDER"], "ORIGINAL");
  EXPECT_EQ(stored["SIGNAL_NAME"], "M1+M2+M3");
  EXPECT_EQ(stored["COMPONENT_SEQUENCE"], "");
  EXPECT_EQ(stored["NORMALIZE_POINTS"], "101");

  // Two separators are at work: a plus joins the entries within a group and those of the simple
  // lists, a comma parts the groups of successive selections. X and Y of the first selection and Z
  // of the second thus become "X+Y, Z".
  stored = Stored({Record(T, "M1", {"X", "Y"}, {"LHS", "LHS"}, "3"),
                   Record(SignalTypes::ANALOG, "A1", {"Z"}, {"RHS", "RHS"}, "4", "PROCESSED")});
  EXPECT_EQ(stored["SIGNAL_TYPE"], "TARGET+ANALOG");
  EXPECT_EQ(stored["SIGNAL_FOLDER"], "ORIGINAL+PROCESSED");
  EXPECT_EQ(stored["COMPONENT_SEQUENCE"], "X+Y, Z");
  EXPECT_EQ(stored["EVENT_SEQUENCE"], "LHS+LHS, RHS+RHS");
  EXPECT_EQ(stored["EXCLUDE_EVENTS"], "");
  EXPECT_EQ(stored["SIGNAL_PRECISION"], "3+4");

  // Equal components and precisions are written once; event groups never collapse.
  stored = Stored({Record(T, "M1", {"X"}, {"LHS", "LHS"}, "3"), Record(T, "M2", {"x"}, {"LHS", "LHS"}, "3"),
                   Record(T, "M3", {"X"}, {"LHS", "LHS"}, "3")});
  // The comparison ignores case: x in the second selection counts as equal to X, and the first
  // spelling is kept.
  EXPECT_EQ(stored["COMPONENT_SEQUENCE"], "X");
  EXPECT_EQ(stored["SIGNAL_PRECISION"], "3");
  EXPECT_EQ(stored["EVENT_SEQUENCE"], "LHS+LHS, LHS+LHS, LHS+LHS");

  // No selection: the lists are empty, the precision and the points keep what they held (an empty
  // count of points is no count).
  for (const auto& [name, value] : Stored({}))
    EXPECT_EQ(value, name == std::string("NORMALIZE_POINTS") ? "101" : "") << name;

  // A last record without a type adds no type entry.
  stored = Stored({Record(T, "M1"), Record(SignalTypes::ANALOG, "A1"), Record(-1, "M3")});
  // With two different types the third place stays blank behind a final plus; with a single type
  // the blank disappears and TARGET stands alone.
  EXPECT_EQ(stored["SIGNAL_TYPE"], "TARGET+ANALOG+");
  stored = Stored({Record(T, "M1"), Record(-1, "M2")});
  EXPECT_EQ(stored["SIGNAL_TYPE"], "TARGET");
}

TEST(CompactSignalLists, PadsShortListsToTheSignalCount) {
  // The trailing empty name is dropped, which leaves three signals. The two component lists grow
  // to three to match, and TARGET followed only by blanks shrinks to one entry. The folders differ
  // from one another, so all three places stay, the blank one too.
  Texts folders = {"ORIGINAL", "RTH", ""}, names = {"A", "B", "C", ""}, types = {"TARGET", "", ""};
  std::vector<ComponentList> components(2);
  components[0].SetNames({"X"});
  kw::exporters::CompactSignalLists(folders, names, types, components);
  EXPECT_EQ(folders, (Texts{"ORIGINAL", "RTH", ""}));
  EXPECT_EQ(names, (Texts{"A", "B", "C"}));
  EXPECT_EQ(types, (Texts{"TARGET"}));
  EXPECT_EQ(components.size(), 3u);
}

TEST(ReadSignalSelectionsFromText, EmptyNameStandsForEverySignalOfTheTypeAndFolder) {
  CDataTable table;
  // The reader looks signals up in the global table, so the test swaps in its own. The old pointer
  // is put back before the first ASSERT, because a failing one leaves the function at once and the
  // global would then point at a destroyed local.
  CDataTable* previous = g_pDataTable;
  g_pDataTable = &table;
  for (const char* file : {"/d/a.c3d", "/d/b.c3d"}) {
    for (const char* name : {"LHEE", "RHEE"}) table.AddSignal(new CRow(file, name, "", SignalTypes::TARGET, 0));
  }
  // Makes five rows with only two distinct names, so rows that differ in file or component have to
  // be merged into one selection.
  table.AddSignal(new CRow("/d/a.c3d", "RHEE", "", SignalTypes::TARGET, 1));
  SelectionCommand command;
  std::vector<CSignalOutputSpec> selections;
  kw::exporters::ReadSignalSelectionsFromText("/SIGNAL_TYPES=TARGET\n/COMPONENT_SEQUENCE=X+Y\n;", selections, command);
  g_pDataTable = previous;
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(selections[0].name, "LHEE");
  EXPECT_EQ(selections[1].name, "RHEE");
  EXPECT_EQ(selections[1].folder, "ORIGINAL");
  EXPECT_EQ(selections[1].normalizationPoints, "101");
  EXPECT_EQ(selections[1].components.names, (Texts{"X", "Y"}));
  // The names found are also written back to the command, whose parameter was empty before.
  EXPECT_EQ(command.GetValue("SIGNAL_NAME"), "LHEE+RHEE");
}

}  // namespace
