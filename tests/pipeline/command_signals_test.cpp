/*
 * Checks how signal selections, written as plus-separated lists of names, types, folders and
 * components, become one entry per signal. Lists builds a parameter block; the resolve functions
 * fill a ResolvedSignals and write the expanded lists back into the block, so the tests look at
 * both. The fixture's data table covers three files with only two selected, which makes visible
 * where an empty name was searched. Other tests cover the consistency checks, the fallback to
 * checked tree signals, and the readers that take their lists from a script text and leave the
 * block unchanged.
 */
#include <gtest/gtest.h>

#include "pipeline/command_signals.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Declares the signal parameters under their alias lists, so a value set here as SIGNAL_NAMES can
// be read back as SIGNAL_NAME. The folder default ORIGINAL is overwritten even by an empty
// argument: Lists("", "", "") has no folder at all.
CCommandProperties Lists(const std::string& names, const std::string& types, const std::string& folders,
                         const std::string& components = "") {
  CCommandProperties p;
  p.AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
  p.AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  p.AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  p.AddAliasedParameter(g_SignalComponentsAliases, "", PARAM_TEXT, true);
  p.AddParameter("COMPONENT_SEQUENCE", PARAM_TEXT, "", true);
  p.SetValue("SIGNAL_NAMES", names);
  p.SetValue("SIGNAL_TYPES", types);
  p.SetValue("SIGNAL_FOLDER", folders);
  p.SetValue("SIGNAL_COMPONENTS", components);
  return p;
}

class CheckedTree : public kw::pipeline::IDataTreeSignals {
 public:
  void GetCheckedSignals(Names& names, std::vector<SignalType>& types, std::vector<bool>& processed,
                         Names& folders) override {
    names.push_back("LKNE");
    types.push_back(SignalTypeFromName("TARGET"));
    processed.push_back(true);
    // A user folder is given by its name together with the processed flag, so the text written
    // back is Smoothed and not PROCESSED.
    folders.push_back("Smoothed");
  }
};

class CommandSignalsTest : public PipelineTest {
 protected:
  CommandSignalsTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    workspace.Add("/data/a.c3d");
    workspace.Add("/data/b.c3d");
    workspace.Add("/data/c.c3d");
    const SignalType analog = SignalTypeFromName("ANALOG");
    // EMG2 is added before EMG1 yet comes out after it in the tests, so results do not follow the
    // order of adding. EMG1 is in two files to show that an expansion lists a name once, EMG9 is
    // the only processed signal, and EMG7 exists only in the file left unselected.
    for (auto [file, name, processed] : std::vector<std::tuple<std::string, std::string, int>>{
             {"/data/a.c3d", "EMG2", 0}, {"/data/a.c3d", "EMG1", 0}, {"/data/b.c3d", "EMG1", 0},
             {"/data/b.c3d", "EMG3", 0}, {"/data/b.c3d", "EMG9", 1}, {"/data/c.c3d", "EMG7", 0}}) {
      g_pDataTable->AddSignal(new CRow(file, name, "", analog, processed));
    }
    workspace.files->SetSelection("ALL_FILES", false);
    workspace.files->SelectFiles("", {"/data/a.c3d", "/data/b.c3d"});
  }
  WorkspaceFixture workspace;
};

}  // namespace

TEST_F(CommandSignalsTest, NamedSignalsResolveAndAreWrittenBack) {
  CCommandProperties p = Lists("S1+S2", "TARGET", "PROCESSED");
  ResolvedSignals out;
  ResolveSignalSelection(p, log, out);
  EXPECT_EQ(out.names, (Names{"S1", "S2"}));
  EXPECT_EQ(out.processed, (std::vector<bool>{true, true}));
  // PROCESSED is held as the processed flag with an empty folder name; the word itself returns
  // only in the written text.
  EXPECT_EQ(out.folders, (Names{"", ""}));
  EXPECT_EQ(p.GetValue("SIGNAL_NAME"), "S1+S2");
  EXPECT_EQ(p.GetValue("SIGNAL_TYPE"), "TARGET+TARGET");
  EXPECT_EQ(p.GetValue("SIGNAL_FOLDER"), "PROCESSED+PROCESSED");

  // A missing folder is ORIGINAL, legacy words map, a user folder stays, an unknown type is 0.
  p = Lists("S1+S2+S3", "TARGET+TARGET+NOT_A_TYPE", "TRUE+Smoothed");
  ResolveSignalSelection(p, log, out);
  EXPECT_EQ(out.types[2], 0);
  EXPECT_EQ(p.GetValue("SIGNAL_FOLDER"), "PROCESSED+Smoothed+ORIGINAL");
  // Type 0 is written as an empty item, so the list ends in a plus sign and still has three
  // entries.
  EXPECT_EQ(p.GetValue("SIGNAL_TYPE"), "TARGET+TARGET+");
}

TEST_F(CommandSignalsTest, EmptyNameExpandsOverTheSelectedFiles) {
  CCommandProperties p = Lists("", "ANALOG", "ORIGINAL");
  ResolvedSignals out;
  ResolveSignalSelection(p, log, out);
  EXPECT_EQ(out.names, (Names{"EMG1", "EMG2", "EMG3"}));  // file order, then slot order, each once

  // The variants search every file of the table.
  p = Lists("", "ANALOG", "ORIGINAL", "X");
  // out still holds the three names of the first call; the exact match below shows that they are
  // replaced, not added to. EMG7 appears because the file selection is not applied here.
  ResolveSignalSelectionWithComponents(p, out);
  EXPECT_EQ(out.names, (Names{"EMG1", "EMG2", "EMG3", "EMG7"}));
  EXPECT_EQ(p.GetValue("SIGNAL_COMPONENTS"), "X+X+X+X");

  p = Lists("A+B", "ANALOG", "ORIGINAL");
  // An empty item separates the signals: X+Y++Z gives X and Y to A, then Z to B. It is written
  // back with a comma between the groups.
  p.SetValue("COMPONENT_SEQUENCE", "X+Y++Z");
  ResolveSignalSelectionWithComponentSequence(p, out);
  ASSERT_EQ(out.componentLists.size(), 2u);
  EXPECT_EQ(out.componentLists[1].names, Names{"Z"});
  EXPECT_EQ(p.GetValue("COMPONENT_SEQUENCE"), "X+Y, Z");
}

TEST_F(CommandSignalsTest, MixedSelectionsWriteBackOneEntryPerSignal) {
  // Named entries around expansions; the written texts repeat each entry's type and folder, also
  // where an expansion meets a named entry of the same type and folder.
  struct Case {
    // The empty middle item of S1++S2 expands to EMG1, EMG2 and EMG3, which take the second type
    // and folder, so three entries become five.
    const char* names;
    const char* types;
    const char* folders;
    // A named entry is kept even if an expansion already gave it: +EMG1+ yields EMG1 twice.
    // Expansions do not repeat each other: ++ asks for ANALOG twice but lists EMG1 to EMG3 once,
    // and its TARGET item adds nothing because the table has no such signal.
    Names resolved;
    const char* typeText;
    const char* folderText;
  } cases[] = {
      {"S1++S2", "TARGET+ANALOG+ANALOG", "PROCESSED+ORIGINAL+ORIGINAL", {"S1", "EMG1", "EMG2", "EMG3", "S2"},
       "TARGET+ANALOG+ANALOG+ANALOG+ANALOG", "PROCESSED+ORIGINAL+ORIGINAL+ORIGINAL+ORIGINAL"},
      {"+EMG1+", "ANALOG", "ORIGINAL+ORIGINAL+PROCESSED", {"EMG1", "EMG2", "EMG3", "EMG1", "EMG9"},
       "ANALOG+ANALOG+ANALOG+ANALOG+ANALOG", "ORIGINAL+ORIGINAL+ORIGINAL+ORIGINAL+PROCESSED"},
      {"++", "ANALOG+TARGET+ANALOG", "ORIGINAL", {"EMG1", "EMG2", "EMG3"}, "ANALOG+ANALOG+ANALOG",
       "ORIGINAL+ORIGINAL+ORIGINAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    CCommandProperties p = Lists(c.names, c.types, c.folders);
    ResolvedSignals out;
    ResolveSignalSelection(p, log, out);
    EXPECT_EQ(out.names, c.resolved);
    // The lists are parallel, so one of another length would pair a signal with the wrong type or
    // folder.
    ASSERT_EQ(out.types.size(), out.size());
    ASSERT_EQ(out.processed.size(), out.size());
    ASSERT_EQ(out.folders.size(), out.size());
    ASSERT_EQ(out.named.size(), out.size());
    EXPECT_EQ(p.GetValue("SIGNAL_NAME"), kw::pipeline::JoinList(c.resolved, "+"));
    EXPECT_EQ(p.GetValue("SIGNAL_TYPE"), c.typeText);
    EXPECT_EQ(p.GetValue("SIGNAL_FOLDER"), c.folderText);
  }
}

TEST_F(CommandSignalsTest, NothingNamedFallsBackToTheCheckedTreeSignals) {
  // Without a type there is nothing to search the table for, unlike an empty name with ANALOG, so
  // only the tree can supply signals.
  CCommandProperties p = Lists("", "", "");
  ResolvedSignals out;
  ResolveSignalSelection(p, log, out);
  EXPECT_TRUE(out.names.empty());
  EXPECT_TRUE(Logged("\tINFO: Signal Names not specified, checked tree signals will be used instead (if any)."));
  EXPECT_EQ(p.GetValue("SIGNAL_NAME"), "");

  CheckedTree tree;
  kw::pipeline::IDataTreeSignals* previous = kw::pipeline::SetDataTreeSignals(&tree);
  ResolveSignalSelection(p, log, out);
  // Restored before the checks, so that no pointer to the local tree remains installed after this
  // test.
  kw::pipeline::SetDataTreeSignals(previous);
  EXPECT_EQ(out.names, Names{"LKNE"});
  EXPECT_EQ(p.GetValue("SIGNAL_FOLDER"), "Smoothed");
}

TEST_F(CommandSignalsTest, ChecksReportInconsistentLists) {
  // With skip true the duplicate-name check is left out: S1+S1 in ORIGINAL and PROCESSED fails
  // with false and passes with true. ORIGINAL+Mine passes even with false. messages is the whole
  // expected log, and an empty one means the check must succeed.
  struct Case { const char* names; const char* types; const char* folders; bool skip; Names messages; };
  const Case cases[] = {
      {"S1", "", "", true, {"\tInfo! Command aborted because no Signal_Types were found.",
                            "\tInfo! Command aborted because no Signal_Folders were found."}},
      {"S1+S2+S3", "TARGET+TARGET", "ORIGINAL", true,
       {"\tInfo! Command aborted because there were an inconsistent number of entries for Signal_Types."}},
      {"S1+S1", "TARGET+TARGET", "ORIGINAL+PROCESSED", false,
       {"\tInfo! - There are duplicate signal names in different folders selected.\n\tThere can only be one unique "
        "signal name selected for processing as there\n\twould be a conflict of names in the resulting PROCESSED "
        "folder."}},
      {"S1+S1", "TARGET+TARGET", "ORIGINAL+PROCESSED", true, {}},
      {"S1+S1", "TARGET+TARGET", "ORIGINAL+Mine", false, {}},
  };
  for (const Case& c : cases) {
    // The whole log is compared below, so entries of the previous case must go first.
    log.entries.clear();
    CCommandProperties p = Lists(c.names, c.types, c.folders);
    EXPECT_EQ(CheckSignalParameters(p, log, c.skip), c.messages.empty()) << c.names << " " << c.types;
    Names logged;
    for (const auto& entry : log.entries) logged.push_back(entry.text);
    EXPECT_EQ(logged, c.messages);
  }
  // Two components for three names are neither one for all nor one for each, while the single type
  // and folder are accepted.
  CCommandProperties p = Lists("S1+S2+S3", "TARGET", "ORIGINAL", "X+Y");
  EXPECT_FALSE(CheckSignalParametersWithComponents(p, log, true));
  EXPECT_TRUE(Logged("\tInfo! Command aborted because there were an inconsistent number of entries for Signal_Components."));
}

TEST_F(CommandSignalsTest, ListsOfAScriptTextLeaveThePropertiesAlone) {
  const CCommandProperties p = Lists("", "", "");
  Names names, types, folders;
  // The three folders set the length, so the single type is repeated to match, and the legacy word
  // FALSE reads as ORIGINAL. SIGNAL_PROCESSED reaches the folder list as another name for it.
  GetSignalSelectionLists(p, "Cmd\n/SIGNAL_TYPES=TARGET\n/SIGNAL_PROCESSED=ORIGINAL+FALSE+PROCESSED\n;", names, types,
                          folders);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(types, (Names{"TARGET", "TARGET", "TARGET"}));
  EXPECT_EQ(folders, (Names{"ORIGINAL", "ORIGINAL", "PROCESSED"}));
  EXPECT_EQ(p.GetValue("SIGNAL_TYPES"), "");
  EXPECT_EQ(CanonicalFolderName("true"), "PROCESSED");
  EXPECT_EQ(CanonicalFolderName("Mine"), "Mine");
}

TEST_F(CommandSignalsTest, SignalParametersOfAScriptTextBecomeSelections) {
  CCommandProperties p = Lists("", "", "");
  p.AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  p.AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  p.AddParameter("START_LABEL", PARAM_TEXT, "", true);
  p.AddParameter("END_LABEL", PARAM_TEXT, "", true);
  std::vector<CSignalOutputSpec> selections;
  CCommandBase::AddSignalParameters(
      p, "Cmd\n/SIGNAL_TYPES=TARGET\n/SIGNAL_FOLDER=FALSE\n/SIGNAL_NAMES=A+B+C\n/START_LABEL=LHS\n/END_LABEL=LTO\n;",
      selections);
  ASSERT_EQ(selections.size(), 3u);
  for (const CSignalOutputSpec& s : selections) {
    EXPECT_EQ(s.type, SignalTypeFromName("TARGET"));
    EXPECT_EQ(s.folder, "ORIGINAL");
    EXPECT_EQ(s.components.names, Names{"ALL"});
    EXPECT_EQ(s.eventSequence, (Names{"LHS", "LTO"}));
  }
  EXPECT_EQ(selections[2].name, "C");
  EXPECT_EQ(p.GetValue("SIGNAL_NAMES"), "");  // the block itself is not parsed

  // A name with neither type nor folder gives no selection, and the three selections of the
  // previous call are cleared.
  CCommandBase::AddSignalParameters(p, "Cmd\n/SIGNAL_NAMES=A\n;", selections);
  EXPECT_TRUE(selections.empty());

  ExpandSignalSelections(p, "Cmd\n/SIGNAL_TYPES=ANALOG+TARGET\n/SIGNAL_FOLDER=ORIGINAL\n/SIGNAL_NAMES=\n;", selections);
  Names expanded;
  for (const CSignalOutputSpec& s : selections) expanded.push_back(s.name);
  // The empty name is expanded for both types. TARGET finds nothing; ANALOG searches the whole
  // table, so EMG7 is included, while the processed EMG9 does not match ORIGINAL.
  EXPECT_EQ(expanded, (Names{"EMG1", "EMG2", "EMG3", "EMG7"}));
}
