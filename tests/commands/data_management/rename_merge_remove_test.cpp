// Rename_Signals, Merge_Data and the removal commands over two files.
#include "commands/data_management/data_management_fixture.h"
#include "workspace/object_list.h"

namespace {

using Strings = std::vector<std::string>;

// Both files hold the same two TARGET rows, X1 with sample 1 and X2 with sample 2. The sample
// stays with its row through a rename, so "Y1=1" proves that Y1 is the former X1.
class RenameSignalsTest : public DataManagementTest {
 protected:
  RenameSignalsTest() { ResetSignals(); }
  // Dropping every TARGET row first also removes names left by an earlier rename, such as Z or
  // X12. Tests that loop over cases call this again, because the constructor runs once per test.
  void ResetSignals() {
    for (const char* file : {kA, kB}) {
      g_pDataTable->DeleteTypeInFile(file, SignalTypes::TARGET);
      AddSeries(file, "X1", SignalTypes::TARGET, {1});
      AddSeries(file, "X2", SignalTypes::TARGET, {2});
    }
  }
  // The log is emptied so that a test sees only the lines of its latest command. A non-empty extra
  // must end in a newline, since the closing ";" follows it directly.
  void Rename(const std::string& names, const std::string& newNames, const std::string& extra = "") {
    log.entries.clear();
    RunText("Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + names + "\n/NEW_SIGNAL_NAME=" + newNames +
            "\n" + extra + ";\n");
  }
  // The names of the ORIGINAL TARGET rows with their first sample, so that a lost or swapped row shows.
  static Strings Rows(const std::string& file) {
    Strings rows;
    // The first sample is read unchecked, so each TARGET row in the file needs at least one. The
    // cast drops fractions, so test samples should be whole numbers.
    for (CRow* row : FileRows(g_pDataTable, file, SignalTypes::TARGET))
      rows.push_back(row->signalName + "=" + std::to_string(static_cast<int>(row->samples[0])));
    // Sorting frees the expectations from the row order of the table. Expected lists must be in
    // byte order: "X1=1" comes before "X1_F=7" because '=' sorts before '_'.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

TEST_F(RenameSignalsTest, OneForOneLogsThePathsOnceAndEachFile) {
  Rename("X1+X2", "Y1+Y2");
  for (const char* file : {kA, kB}) EXPECT_EQ(Rows(file), (Strings{"Y1=1", "Y2=2"}));
  // Two files are renamed, yet each pair of paths is expected once; the files are listed
  // separately, once each and not once per pair.
  EXPECT_EQ(Lines(LOG_INFORMATION),
            (Strings{"\tOriginal Signal :\tTARGET::ORIGINAL::X1", "\tNew Signal :\tTARGET::ORIGINAL::Y1",
                     "\tOriginal Signal :\tTARGET::ORIGINAL::X2", "\tNew Signal :\tTARGET::ORIGINAL::Y2"}));
  EXPECT_EQ(Lines(LOG_FILE), (Strings{"\tFile:      \t/data/a.c3d", "\tFile:      \t/data/b.c3d"}));
}

TEST_F(RenameSignalsTest, SwapsClashesAndCaseChangesNeverLoseASignal) {
  struct Case {
    // Both lists are split at "+" and paired by position.
    const char* names;
    const char* newNames;
    const char* extra;
    // The expected content of file A, in the sorted form that Rows returns.
    Strings rows;
  } cases[] = {
      {"X1+X2", "X2+X1", "", {"X1=1", "X2=2"}},  // a swap meets both names taken
      {"X1", "X2", "", {"X1=1", "X2=2"}},        // onto an existing name
      {"X1", "x1", "", {"X1=1", "X2=2"}},        // a case change finds itself: kept as refused
      {"X1+X2", "Z+Z", "", {"X2=2", "Z=1"}},     // two onto one: the second meets the first
      {"X1", "2", "/APPEND_TO_OLD_SIGNAL_NAME=TRUE\n", {"X12=1", "X2=2"}},
  };
  // In the last case the new name is a suffix, so X1 with "2" becomes X12. Every case keeps two
  // rows and both samples, whatever is refused.
  for (const Case& c : cases) {
    ResetSignals();
    Rename(c.names, c.newNames, c.extra);
    EXPECT_EQ(Rows(kA), c.rows) << c.names << " -> " << c.newNames;
  }
  // Appending onto a name that is taken leaves both rows.
  ResetSignals();
  // Only file A gets X1_F, so one command meets a taken name in A and a free one in B.
  AddSeries(kA, "X1_F", SignalTypes::TARGET, {7});
  Rename("X1", "_F", "/APPEND_TO_OLD_SIGNAL_NAME=TRUE\n");
  EXPECT_EQ(Rows(kA), (Strings{"X1=1", "X1_F=7", "X2=2"}));
  EXPECT_TRUE(Logged("\tWarning! TARGET::ORIGINAL::X1_F already exists and will not be replaced!"));
  // A refusal counts for one file only: B has no X1_F, so its X1 is renamed there and keeps sample
  // 1.
  EXPECT_EQ(Rows(kB), (Strings{"X1_F=1", "X2=2"}));
}

TEST_F(RenameSignalsTest, CountMismatchAndEmptyAppend) {
  Rename("X1+X2", "Y1");
  EXPECT_TRUE(Logged(
      "\tWarning! Processing aborted because there was an invalid number of NEW_SIGNAL_NAME entries to rename "
      "selected signals!"));
  // Nothing is renamed, not even X1, which did have a partner in Y1.
  EXPECT_EQ(Rows(kA), (Strings{"X1=1", "X2=2"}));
  Rename("X1", "", "/APPEND_TO_OLD_SIGNAL_NAME=TRUE\n");
  EXPECT_TRUE(Logged("\tError! Command Aborted because New_Signal_Names was empty"));
  // One file lacks the signal: that file says so, the other is renamed.
  g_pDataTable->DeleteSignal("X1", SignalTypes::TARGET, kB, false, "");
  Rename("X1", "Y");
  EXPECT_TRUE(Logged("\tSignal not found :\t\tTARGET::ORIGINAL::X1"));
  // Sample 1 under Y also shows that the two refused commands above left X1 in file A untouched.
  EXPECT_EQ(Rows(kA), (Strings{"X2=2", "Y=1"}));
}

TEST_F(RenameSignalsTest, CalibrationFilesAreRenamedAndTheirModelRecalibratedOnce) {
  ZIdCapDataFile* calibration = workspace.AddCalibration("/data/static.c3d");
  FakeModel* model = workspace.AddModel("/data/static.c3d");
  // File A is tied to the static file and to the model by name; the rename has to follow these
  // links to reach X1 and X2 there.
  a->SetCalibrationFileName("/data/static.c3d");
  a->SetModelName(model->GetName());
  AddSeries("/data/static.c3d", "X1", SignalTypes::TARGET, {5});
  AddSeries("/data/static.c3d", "X2", SignalTypes::TARGET, {6});
  Rename("X1+X2", "Y1+Y2", "/INCLUDE_CALFILE=TRUE\n");
  EXPECT_EQ(Rows("/data/static.c3d"), (Strings{"Y1=5", "Y2=6"}));
  // Two signals were renamed, but the list must hold a single entry: recalibrating once per signal
  // would fail here.
  EXPECT_EQ(model->calibratedFrom, Strings{calibration->GetFileName()});
}

TEST_F(RenameSignalsTest, NamedFilesAndGlobal) {
  AddSeries("GLOBAL", "G", SignalTypes::METRIC, {1});
  // Written out in full because Rename fixes the type to TARGET and passes no FILE_NAME.
  RunText("Rename_Signals\n/FILE_NAME=GLOBAL\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=G\n/SIGNAL_FOLDER=ORIGINAL\n"
          "/NEW_SIGNAL_NAME=H\n;\n");
  EXPECT_NE(Find("GLOBAL", "H", SignalTypes::METRIC, false), nullptr);
}

class MergeDataTest : public DataManagementTest {
 protected:
  // Names, types and components are "+" lists with one entry per source signal. The result is
  // called M in every call, so a later merge in the same test meets the row of the earlier one.
  void Merge(const std::string& types, const std::string& names, const std::string& components,
             const std::string& mode, const std::string& extra = "") {
    log.entries.clear();
    RunText("Merge_Data\n/SIGNAL_NAMES=" + names + "\n/SIGNAL_TYPES=" + types +
            "\n/SIGNAL_FOLDER=ORIGINAL\n/SIGNAL_COMPONENTS=" + components + "\n/RESULT_NAME=M\n/MERGE_TYPE=" +
            mode + "\n" + extra + ";\n");
  }
  // A missing row and a row without samples both give an empty vector. Samples come frame by
  // frame, with the components of a frame side by side.
  static std::vector<float> Samples(const std::string& file, const std::string& name = "M") {
    const CRow* row = Find(file, name, SignalTypes::DERIVED);
    return row ? row->samples : std::vector<float>{};
  }
};

TEST_F(MergeDataTest, NewComponentsAndAppend) {
  AddSeries(kA, "S", SignalTypes::ANALOG, {1, 2}, 1000.0f);
  AddSeries(kA, "T", SignalTypes::ANALOG, {3, 4, 5}, 1000.0f);
  Merge("ANALOG", "S+T", "+", "MERGE_AS_NEW_COMPONENTS");
  // S becomes component 1 and T component 2, giving frames (1,3), (2,4) and (missing,5): the
  // shorter S is filled up with the missing value.
  EXPECT_EQ(Samples(kA), (std::vector<float>{1, 3, 2, 4, kNo, 5}));
  EXPECT_TRUE(Logged("\tInfo! Merge as New Components"));
  EXPECT_TRUE(Logged("\tWarning! All data not found in file, skipping merge for file /data/b.c3d!"));
  // Appending in lower case; sources of one rate keep it.
  Merge("ANALOG", "S+T", "+", "append_to_end");
  // The five samples replace the six of the first merge, and the single history entry below shows
  // that the step was replaced too.
  EXPECT_EQ(Samples(kA), (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Find(kA, "M", SignalTypes::DERIVED)->rate, 1000.0f);
  EXPECT_EQ(Find(kA, "M", SignalTypes::DERIVED)->history.size(), 1u);
}

TEST_F(MergeDataTest, ComponentsAndMixedWidthsStayInsideTheRow) {
  AddRow(kA, "P", SignalTypes::TARGET, {{1, 2, 3}, {4, 5, 6}});
  AddSeries(kA, "S", SignalTypes::ANALOG, {7, 8}, 1000.0f);
  // "y+" takes only Y of P, in lower case, and leaves the entry of S empty, which takes the signal
  // as it is. Y is 2 and 5, so the frames are (2,7) and (5,8).
  Merge("TARGET+ANALOG", "P+S", "y+", "MERGE_AS_NEW_COMPONENTS");
  EXPECT_EQ(Samples(kA), (std::vector<float>{2, 7, 5, 8}));
  // Appending a 1-component and a 3-component signal: the row is as wide as the widest, and the
  // narrow one's other columns are missing.
  Merge("ANALOG+TARGET", "S+P", "+", "APPEND_TO_END");
  const CRow* merged = Find(kA, "M", SignalTypes::DERIVED);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->componentsUsed, 3);
  // The two frames of S come first, each widened to three columns, then the two frames of P: 4
  // frames of 3 components, 12 samples.
  EXPECT_EQ(merged->samples, (std::vector<float>{7, kNo, kNo, 8, kNo, kNo, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(merged->rate, 0.0f) << "sources of different rates give the point rate";
}

TEST_F(MergeDataTest, GlobalResultAndRefusals) {
  // The sample differs by file, so a result tells which file it came from.
  for (const char* file : {kA, kB}) AddSeries(file, "S", SignalTypes::ANALOG, {file == std::string(kA) ? 1.f : 2.f});
  Merge("ANALOG", "S", "", "APPEND_TO_END", "/RESULT_FOLDER=processed\n");
  // The GLOBAL:: prefix sends the results of both files to one row. It ends as {2} and not {1, 2},
  // so each file overwrites the one before.
  RunText("Merge_Data\n/SIGNAL_NAMES=S\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_FOLDER=ORIGINAL\n/SIGNAL_COMPONENTS=\n"
          "/RESULT_NAME=GLOBAL::G\n;\n");
  EXPECT_EQ(Samples(kA), std::vector<float>{1});
  EXPECT_EQ(Samples("GLOBAL", "G"), std::vector<float>{2}) << "the last file processed";
  // Three bad settings in one command must give three errors, so checking may not stop at the
  // first. "Original" in mixed case is still recognised as the refused folder.
  Merge("ANALOG", "S", "", "SIDEWAYS", "/RESULT_TYPE=TARGET\n/RESULT_FOLDER=Original\n");
  EXPECT_TRUE(Logged("\tError! Result type must be DERIVED or METRIC!"));
  EXPECT_TRUE(Logged("\tError! Result folder cannot be ORIGINAL!"));
  EXPECT_TRUE(Logged("\tError! MERGE_TYPE must be APPEND_TO_END or MERGE_AS_NEW_COMPONENTS!"));
}

class RemoveSignalsTest : public DataManagementTest {};

TEST_F(RemoveSignalsTest, ProcessedRowsOfEveryC3DFile) {
  for (const char* file : {kA, kB}) AddSeries(file, "F1", SignalTypes::FORCE, {1}, 0, true);
  ZIdCapDataFile* other = AddFile("/data/other.txt", 3, 100);
  AddSeries(other->GetFileName(), "F1", SignalTypes::FORCE, {1}, 0, true);
  // With all files selected, it is the command and not the selection that has to pass over
  // other.txt.
  workspace.files->SetSelection("ALL_FILES", false);
  RunText("Remove_Signals\n/SIGNAL_TYPES=FORCE\n/SIGNAL_NAMES=F1\n/SIGNAL_FOLDER=PROCESSED\n;\n");
  EXPECT_EQ(Lines(LOG_SIGNAL), Strings{"\tSignal :\t\tFORCE::PROCESSED::F1"});
  EXPECT_EQ(Find(kA, "F1", SignalTypes::FORCE), nullptr);
  EXPECT_EQ(Find(kB, "F1", SignalTypes::FORCE), nullptr);
  EXPECT_NE(Find("/data/other.txt", "F1", SignalTypes::FORCE), nullptr) << "not a C3D file";
}

TEST_F(RemoveSignalsTest, ModelEntriesOnlyWithIncludeModels) {
  workspace.AddCalibration("/data/static.c3d");
  FakeModel* model = workspace.AddModel("/data/static.c3d");
  a->SetModelName(model->GetName());
  AddSeries(kA, "D", SignalTypes::DERIVED, {1}, 0, true);
  AddSeries("/data/static.c3d", "D", SignalTypes::DERIVED, {1}, 0, true);
  AddSeries(kA, "KNE", SignalTypes::TARGET, {1});
  AddSeries("/data/static.c3d", "KNE", SignalTypes::TARGET, {1});
  // Types, names and folders pair by position: DERIVED::PROCESSED::D and TARGET::ORIGINAL::KNE.
  RunText("Remove_Signals\n/SIGNAL_TYPES=DERIVED+TARGET\n/SIGNAL_NAMES=D+KNE\n/SIGNAL_FOLDER=PROCESSED+ORIGINAL\n;\n");
  EXPECT_EQ(Find(kA, "D", SignalTypes::DERIVED), nullptr);
  EXPECT_NE(Find("/data/static.c3d", "D", SignalTypes::DERIVED), nullptr);
  EXPECT_NE(Find("/data/static.c3d", "KNE", SignalTypes::TARGET, false), nullptr);
  EXPECT_TRUE(model->calibratedFrom.empty());
  // D is already gone from file A, so the model's file must be searched even when the trial no
  // longer holds the signal.
  RunText("Remove_Signals\n/SIGNAL_TYPES=DERIVED+TARGET\n/SIGNAL_NAMES=D+KNE\n/SIGNAL_FOLDER=PROCESSED+ORIGINAL\n"
          "/INCLUDE_MODELS=TRUE\n;\n");
  EXPECT_EQ(Find("/data/static.c3d", "D", SignalTypes::DERIVED), nullptr);
  EXPECT_EQ(Find("/data/static.c3d", "KNE", SignalTypes::TARGET, false), nullptr);
  // Two signals were removed from the static file, but it is recalibrated once.
  EXPECT_EQ(model->calibratedFrom, Strings{"/data/static.c3d"});
}

TEST_F(RemoveSignalsTest, PolygonOutputsAndTheirParameters) {
  // Each name takes its own way out: LKNEEANGLES by the fixed list, RTriangle by its ending,
  // Hip_Angles and Toe_Flex by the two parameters. LKNE matches none and must stay.
  for (const char* name : {"LKNEEANGLES", "RTriangle", "LKNE", "Hip_Angles", "Toe_Flex"})
    AddSeries(kA, name, SignalTypes::TARGET, {1});
  a->m_PointLabels = {"ORIGIN", "LKNEEANGLES", "RTriangle", "LKNE", "Hip_Angles", "Toe_Flex"};
  a->CreateParameterSection(4, 0);
  // One label of 12 characters. Both texts below are padded to exactly that length, and the
  // padding has to be trimmed before the names can match.
  const int dims[] = {12, 1};
  ASSERT_NE(a->WriteCharParameter("ANGLES", "POINT", dims, " hip_angles ", "", false), nullptr);
  // A list past 255 names goes on in ANGLES2.
  ASSERT_NE(a->WriteCharParameter("ANGLES2", "POINT", dims, "TOE_FLEX    ", "", false), nullptr);
  RunText("Remove_Polygon_Signals\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  // The fixed list, the labels of POINT:ANGLES (trimmed, any case) and names ending in "angle".
  EXPECT_EQ(Names(kA, SignalTypes::TARGET, "ORIGINAL"), Strings{"LKNE"});
  // The parameters go together with the rows they list.
  EXPECT_EQ(a->FindParameterByName("ANGLES", "POINT"), nullptr);
  EXPECT_EQ(a->FindParameterByName("ANGLES2", "POINT"), nullptr);
}

}  // namespace
