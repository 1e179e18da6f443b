/*
 * Checks the tab-delimited text form of signals in both directions: text into rows of the global
 * data table, and selected rows back into text. Most import tests build their text with the Text
 * helper, import it, then look up the resulting row and compare its samples. Problems with the
 * header show up as message boxes, problems with single columns or cells as log entries, and the
 * tests tell the two apart. The fixture's walk file supplies the frame count and rates that decide
 * how long an imported row becomes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/processing_log.h"
#include "platform/scripted_user_interface.h"
#include "workspace/signal_text.h"
#include "workspace_fixture.h"

namespace {

using namespace SignalTypes;
// A whole number small enough for a float to hold exactly, so missing samples can be compared with
// plain equality.
constexpr float kMissing = -999999.0f;

class SignalTextTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  SignalTextTest() {
    g_pDataTable = new CDataTable;
    // Puts the replaceable operations back to their defaults, so that no test depends on what ran
    // before it.
    kw::workspace::ResetSignalTextOps();
    // 100 frames at 100 per second with 10 analog samples each: one second of data, 100 point
    // frames and 1000 analog samples. The lengths expected in the tests below follow from these.
    walk = AddMotionFile("C:\\data\\walk.c3d", 100, 100.0f, 10);
  }
  // A point rate of 0 stands for a file whose rate is not yet known, which a time column may then
  // supply.
  ZIdCapDataFile* AddMotionFile(const std::string& name, int32_t frames, float rate, uint16_t spf) {
    ZIdCapDataFile* file = Add(name);
    file->m_pDataTable = g_pDataTable;
    file->m_FrameCount = frames;
    file->m_PointRate = rate;
    file->m_AnalogSamplesPerFrame = spf;
    return file;
  }
  // A file of columns: each is {file, name, type, folder, component}; rows hold the data cells.
  static std::string Text(const std::vector<std::array<std::string, 5>>& columns,
                          const std::vector<std::string>& rows) {
    std::string lines[5];
    // The fifth header line opens with FRAME while the other four open with an empty cell. For one
    // column {F, N, TARGET, ORIGINAL, X} the lines are "\tF", "\tN", "\tTARGET", "\tORIGINAL" and
    // "FRAME\tX".
    lines[4] = "FRAME";
    for (const auto& column : columns) {
      for (int i = 0; i < 5; ++i) lines[i] += "\t" + column[static_cast<size_t>(i)];
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    // Rows are numbered from 1 and follow five header lines, so row r stands on line r + 5 of the
    // text. Warnings quote that line number.
    for (size_t r = 0; r < rows.size(); ++r) text += std::to_string(r + 1) + "\t" + rows[r] + "\n";
    return text;
  }
  bool Import(const std::string& text) { return ImportTabDelimitedText(text, log); }
  // The row must match in its processed state as well; the default finds original signals.
  CRow* Find(const std::string& file, const std::string& name, SignalType type, bool processed = false) {
    return g_pDataTable->FindSignal(file, name, type, processed, "");
  }
  // Looks for a part of the message, so a test need not repeat the whole wording.
  bool Logged(const std::string& part) const {
    for (const auto& entry : log.entries) {
      if (entry.text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  kw::platform::ScriptedUserInterface ui;
  CProcessingLog log;
  ZIdCapDataFile* walk = nullptr;
};

TEST_F(SignalTextTest, HeaderWithoutTheFrameCellIsRejected) {
  // The header has all five lines with four cells each, but the fifth starts with an empty cell
  // where FRAME belongs.
  const std::string text = "\ta\tb\tc\n\tx\ty\tz\n\tMETRIC\tMETRIC\tMETRIC\n\tP\tP\tP\n\tX\tX\tX\n1\t1\t2\t3\n";
  EXPECT_FALSE(Import(text));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error! The number of entries in all lines of the header are inconsistent");
  EXPECT_TRUE(log.entries.empty());
}

// A text that ends within its header, after blank lines or none, is refused as one.
TEST_F(SignalTextTest, AHeaderTheTextEndsWithinIsRejected) {
  for (const char* text : {"\ta\n", "\ta\n\n", "\ta\n \n", "\ta\n\n \n", "\ta\r\n\r\n\t \r\n", "\ta\n\t\tb\n \n", "\n \n"}) {
    // Cleared on each pass, so the count of one below belongs to the current text.
    ui.boxes.clear();
    EXPECT_FALSE(Import(text)) << text;
    EXPECT_EQ(ui.boxes.size(), 1u) << text;
  }
}

TEST_F(SignalTextTest, CellsReadAsNumbersMissingValuesOrSplitInTheFormTheRowsShare) {
  // The second column writes the file name in lower case and still lands under GLOBAL.
  const std::vector<std::array<std::string, 5>> columns = {{"GLOBAL", "A", "METRIC", "PROCESSED", "0"},
                                                           {"global", "B", "METRIC", "PROCESSED", "0"}};
  // Rows of tabs and blanks: a comma in one row is that cell's, no number ("9,500000" is no 9 and
  // 500000); "x" is no number: each missing, said in one warning.
  ASSERT_TRUE(Import(Text(columns, {"\t7", "x\t", "9,500000", "1 5", "2.5e1\t-3"})));
  CRow* a = Find("GLOBAL", "A", METRIC, true);
  CRow* b = Find("GLOBAL", "B", METRIC, true);
  ASSERT_TRUE(a && b);
  // Row by row, A and B get: empty and 7; "x" and empty; one unsplit cell and nothing; 1 and 5,
  // split at the blank; 25 and -3. Empty cells are missing without a warning, so the warning
  // counts two: "x" and "9,500000".
  EXPECT_EQ(a->samples, (std::vector<float>{kMissing, kMissing, kMissing, 1.0f, 25.0f}));
  EXPECT_EQ(b->samples, (std::vector<float>{7.0f, kMissing, kMissing, 5.0f, -3.0f}));
  EXPECT_TRUE(Logged("Imported Signal"));
  EXPECT_TRUE(Logged("\tWarning! 2 values are missing: 2 are no number (the first \"x\", line 7)"));
  // Rows that all write commas between their cells split at them.
  log.entries.clear();
  ASSERT_TRUE(Import(Text(columns, {"1.5,7", "2.5,8", "3.5 , 9"})));
  EXPECT_EQ(Find("GLOBAL", "A", METRIC, true)->samples, (std::vector<float>{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ(Find("GLOBAL", "B", METRIC, true)->samples, (std::vector<float>{7.0f, 8.0f, 9.0f}));
  // The log was cleared before this import, so the earlier warning cannot be mistaken for a new
  // one.
  EXPECT_FALSE(Logged("Warning!"));
}

TEST_F(SignalTextTest, GlobalMetricEndsAtItsLastValue) {
  ASSERT_TRUE(Import(Text({{"GLOBAL", "M", "METRIC", "PROCESSED", "0"}, {"GLOBAL", "E", "METRIC", "PROCESSED", "0"}},
                          {"1\t", "2\t", "\t", "4\t", "\t", "\t"})));
  // The gap in row 3 stays as a missing value because 4 follows it; rows 5 and 6 are cut off.
  // Column E has no value at all, so its row exists with no samples.
  EXPECT_EQ(Find("GLOBAL", "M", METRIC, true)->samples, (std::vector<float>{1, 2, kMissing, 4}));
  EXPECT_TRUE(Find("GLOBAL", "E", METRIC, true)->samples.empty());
}

TEST_F(SignalTextTest, TargetColumnsSetResidualsAndKeepTheFileFrames) {
  std::vector<std::string> rows;
  // Each cell holds its own frame number, except for frame 7, which is left empty.
  for (int n = 1; n <= 120; ++n) rows.push_back(n == 7 ? "" : std::to_string(n));
  ASSERT_TRUE(Import(Text({{walk->GetFileName(), "LHEE", "TARGET", "ORIGINAL", "X"}}, rows)));
  CRow* heel = Find(walk->GetFileName(), "LHEE", TARGET);
  ASSERT_NE(heel, nullptr);
  // 100 frames of 5 stored components; the rows for frames 101 to 120 are dropped, since the
  // file's length rules.
  ASSERT_EQ(heel->samples.size(), 500u);
  EXPECT_EQ(heel->GetValue(6, 0), 6.0f);
  // Component 3 is the residual: 0 where the target was given a value, -1 where it is missing.
  // Frames are counted from 1 here.
  EXPECT_EQ(heel->GetValue(6, 3), 0.0f);
  EXPECT_EQ(heel->GetValue(7, 0), kMissing);
  EXPECT_EQ(heel->GetValue(7, 3), -1.0f);
  EXPECT_EQ(heel->GetValue(100, 0), 100.0f);
  EXPECT_EQ(heel->GetValue(50, 1), kMissing);  // the Y of a new target stays missing
}

TEST_F(SignalTextTest, OriginalAnalogKeepsItsLinesAndPadsToTheFileLength) {
  std::vector<std::string> rows(120, "0.5");
  ASSERT_TRUE(Import(Text({{walk->GetFileName(), "EMG1", "ANALOG", "ORIGINAL", "0"}}, rows)));
  CRow* emg = Find(walk->GetFileName(), "EMG1", ANALOG);
  ASSERT_NE(emg, nullptr);
  // Lines are taken as consecutive samples, not one per frame: 120 lines fill samples 0 to 119,
  // and the rest up to 100 * 10 is missing.
  ASSERT_EQ(emg->samples.size(), 1000u);
  EXPECT_EQ(emg->samples[119], 0.5f);
  EXPECT_EQ(emg->samples[120], kMissing);
}

TEST_F(SignalTextTest, DerivedColumnIsSizedByItsLength) {
  std::vector<std::string> rows(250, "1");
  ASSERT_TRUE(Import(Text({{walk->GetFileName(), "D", "DERIVED", "PROCESSED", "0"}}, rows)));
  CRow* derived = Find(walk->GetFileName(), "D", DERIVED, true);
  ASSERT_NE(derived, nullptr);
  // 250 lines do not fit into 100 point frames, so the row takes the analog length of 1000 and the
  // analog rate, 100 * 10 = 1000.
  EXPECT_EQ(derived->samples.size(), 1000u);
  EXPECT_EQ(derived->rate, 1000.0f);

  rows.resize(80);
  ASSERT_TRUE(Import(Text({{walk->GetFileName(), "D", "DERIVED", "PROCESSED", "0"}}, rows)));
  // 80 lines fit into the 100 frames, so the length and rate are those of the points. The second
  // import resizes the existing row in place; the pointer from the first still reaches it.
  EXPECT_EQ(derived->samples.size(), 100u);
  EXPECT_EQ(derived->rate, 100.0f);
}

TEST_F(SignalTextTest, TimeColumnRateMustMatchAFileWithPoints) {
  ZIdCapDataFile* run = AddMotionFile("C:\\data\\run.c3d", 10, 120.0f, 1);
  // With points in use the file's rate of 120 is fixed, and the time column's steps of 0.01 give
  // 100, which does not match.
  run->m_PointsUsed = 2;
  // No points and no rate: this file takes its rate from the time column.
  ZIdCapDataFile* fresh = AddMotionFile("C:\\data\\fresh.c3d", 10, 0.0f, 0);
  std::vector<std::string> rows;
  for (int n = 0; n < 10; ++n) {
    // to_string writes six decimals, such as "0.010000", enough to give the steps exactly.
    const std::string t = std::to_string(n * 0.01);
    rows.push_back(t + "\t1\t2\t" + t + "\t3");
  }
  const std::string text = Text({{run->GetFileName(), "TIME", "FRAME_NUMBERS", "ORIGINAL", "0"},
                                 {run->GetFileName(), "A", "TARGET", "ORIGINAL", "X"},
                                 {run->GetFileName(), "A", "TARGET", "PROCESSED", "X"},
                                 {fresh->GetFileName(), "TIME", "FRAME_NUMBERS", "ORIGINAL", "0"},
                                 {fresh->GetFileName(), "B", "TARGET", "PROCESSED", "X"}},
                                rows);
  ASSERT_TRUE(Import(text));
  // The mismatch bars the original target, while the processed one of the same name is imported,
  // and the file keeps its 120.
  EXPECT_EQ(Find(run->GetFileName(), "A", TARGET), nullptr);
  EXPECT_TRUE(Logged("Either the destination file or the signal is Invalid : C:\\data\\run.c3d\t\tTARGET::ORIGINAL::A::X"));
  ASSERT_NE(Find(run->GetFileName(), "A", TARGET, true), nullptr);
  EXPECT_EQ(run->m_PointRate, 120.0f);
  EXPECT_EQ(fresh->m_PointRate, 100.0f);
  // The time base of every file the text names.
  CRow* time = Find(fresh->GetFileName(), "TIME", FRAME_NUMBERS);
  ASSERT_NE(time, nullptr);
  ASSERT_EQ(time->samples.size(), 10u);
  EXPECT_EQ(time->samples[0], 0.0f);
  EXPECT_FLOAT_EQ(time->samples[3], 0.03f);
  EXPECT_EQ(Find(fresh->GetFileName(), "FRAMES", FRAME_NUMBERS)->samples.back(), 10.0f);
  // 10 frames with one analog sample each.
  EXPECT_EQ(Find(run->GetFileName(), "ANALOGTIME", FRAME_NUMBERS)->samples.size(), 10u);
}

TEST_F(SignalTextTest, TimeColumnsThatDoNotAdvanceGiveNoRate) {
  ZIdCapDataFile* fresh = AddMotionFile("C:\\data\\fresh.c3d", 5, 0.0f, 0);
  // The times stand still, are empty, run backwards, go beyond the range of a float, or are not a
  // number. None gives a usable step, so the rate stays 0, yet each import succeeds.
  for (const std::vector<std::string>& rows :
       {std::vector<std::string>{"0", "0", "0"}, std::vector<std::string>{"", ""}, std::vector<std::string>{"1", "0.5"},
        std::vector<std::string>{"0", "1e39"}, std::vector<std::string>{"0", "nan"}}) {
    ASSERT_TRUE(Import(Text({{fresh->GetFileName(), "TIME", "FRAME_NUMBERS", "ORIGINAL", "0"}}, rows)));
    EXPECT_EQ(fresh->m_PointRate, 0.0f);
  }
}

// Every column left out: each is said, and the import, which brought nothing, is refused.
TEST_F(SignalTextTest, UnknownFilesAndImpossibleColumnsAreReported) {
  // In order: a file that is not open, an original force, a component index far too large, and a
  // component letter that is not known.
  ASSERT_FALSE(Import(Text({{"C:\\nowhere.c3d", "A", "METRIC", "PROCESSED", "0"},
                           {walk->GetFileName(), "F", "FORCE", "ORIGINAL", "X"},
                           {walk->GetFileName(), "P", "METRIC", "PROCESSED", "2000000000"},
                           {"GLOBAL", "G", "METRIC", "PROCESSED", "Q"}},
                          {"1\t2\t3\t4"})));
  EXPECT_TRUE(Logged("Invalid : C:\\nowhere.c3d\t\tMETRIC::PROCESSED::A::0"));
  EXPECT_TRUE(Logged("FORCE::ORIGINAL::F::X"));
  EXPECT_TRUE(Logged("METRIC::PROCESSED::P::2000000000"));
  EXPECT_TRUE(Logged("METRIC::PROCESSED::G::Q"));
  // Column numbers in messages count the FRAME column as 1, so the first signal is column 2 and
  // the fourth is column 5.
  EXPECT_TRUE(Logged("column 2 (C:\\nowhere.c3d, METRIC::PROCESSED::A::0) is not imported: it names no open trial"));
  EXPECT_TRUE(Logged("column 5 (GLOBAL, METRIC::PROCESSED::G::Q) is not imported: its component Q is not known"));
  EXPECT_TRUE(Logged("none of its columns could be imported"));
  // The refused index must not leave a row behind, not even an empty one.
  EXPECT_EQ(Find(walk->GetFileName(), "P", METRIC, true), nullptr);
}

TEST_F(SignalTextTest, EventTimesJoinTheExistingOnes) {
  auto* events = new CRow(walk->GetFileName(), "HEEL", "", EVENT_LABEL, 0);
  events->componentsStored = events->componentsUsed = 1;
  events->samples = {0.5f};
  ASSERT_TRUE(g_pDataTable->AddSignal(events));
  ASSERT_TRUE(Import(Text({{walk->GetFileName(), "HEEL", "EVENT_LABEL", "ORIGINAL", "0"}},
                          {"0.2", "0.503", "-1", "", "0.7", "5"})));
  // 0.503 lies so close to the existing 0.5 that it counts as the same event, and the stored value
  // stays. -1 and 5 fall outside the one-second trial, the empty cell adds nothing, and 0.2 and
  // 0.7 are put in order around 0.5.
  EXPECT_EQ(events->samples, (std::vector<float>{0.2f, 0.5f, 0.7f}));
}

TEST_F(SignalTextTest, HighBytesStayInTheFileName) {
  // Bytes such as 0xC3 are negative where char is signed. The lookup succeeds only if the header
  // cell keeps them unchanged and does not take them for blanks or separators.
  ZIdCapDataFile* named = AddMotionFile("C:\\data\\d\xC3\xA9j\xC3\xA0.c3d", 3, 100.0f, 1);
  ASSERT_TRUE(Import(Text({{named->GetFileName(), "M", "METRIC", "PROCESSED", "0"}}, {"1", "2", "3"})));
  ASSERT_NE(Find(named->GetFileName(), "M", METRIC, true), nullptr);
  EXPECT_EQ(Find(named->GetFileName(), "M", METRIC, true)->samples, (std::vector<float>{1, 2, 3}));
}

TEST_F(SignalTextTest, WriterTakesOneAnalogSamplePerFrameAndRoundTrips) {
  walk->m_FrameCount = 3;
  walk->m_AnalogSamplesPerFrame = 2;
  auto* analog = new CRow(walk->GetFileName(), "EMG", "", ANALOG, 0);
  analog->componentsStored = analog->componentsUsed = 1;
  analog->rate = 200.0f;
  // Two samples per frame for three frames: the writer takes the first of each pair, 1, 3 and 5,
  // so the missing sixth value does not reach the text.
  analog->samples = {1, 2, 3, 4, 5, kMissing};
  ASSERT_TRUE(g_pDataTable->AddSignal(analog));
  auto* target = new CRow(walk->GetFileName(), "LHEE", "", TARGET, 1);
  target->componentsStored = 5;
  target->componentsUsed = 3;
  // Two frames with a stride of 5, of which the first three components are written. The file has
  // three frames, so the target's cells in the third line are empty.
  target->samples = {1, 2, 3, 0, 0, 4, 5, 6, 0, 0};
  ASSERT_TRUE(g_pDataTable->AddSignal(target));
  files->SetSelection("ALL_FILES", false);
  const std::string text = FormatTabDelimitedSignals({"EMG", "LHEE"}, {"ANALOG", "TARGET"}, {"ORIGINAL", "PROCESSED"});
  const std::string f = walk->GetFileName();
  EXPECT_EQ(text, "\t" + f + "\t" + f + "\t" + f + "\t" + f +
                      "\n\tEMG\tLHEE\tLHEE\tLHEE\n\tANALOG\tTARGET\tTARGET\tTARGET\n\tORIGINAL\tPROCESSED\tPROCESSED\t"
                      "PROCESSED\nFRAME\tX\tX\tY\tZ\n"
                      "1\t1.000000\t1.000000\t2.000000\t3.000000\n"
                      "2\t3.000000\t4.000000\t5.000000\t6.000000\n"
                      "3\t5.000000\t\t\t\n");

  // Reads the text back into the same rows. The empty target cells now extend the target to frame
  // 3 as missing, with a residual of -1.
  ASSERT_TRUE(Import(text));
  EXPECT_EQ(target->GetValue(2, 2), 6.0f);
  EXPECT_EQ(target->GetValue(3, 0), kMissing);
  EXPECT_EQ(target->GetValue(3, 3), -1.0f);
}

TEST_F(SignalTextTest, WriterOfAnEmptySelectionGivesAFileTheReaderRefuses) {
  files->SetSelection("nothing", false);
  const std::string text = FormatTabDelimitedSignals({"X"}, {"TARGET"}, {"ORIGINAL"});
  // All five header lines are written even without a column, and FRAME stands alone on the last;
  // the reader needs at least one signal column.
  EXPECT_EQ(text, "\n\n\n\nFRAME\n");
  EXPECT_FALSE(Import(text));
}

// Columns past the third are named by their component's index, which the reader takes: without a
// cell, the trailing empty cells were lost on reading and the whole text refused.
TEST_F(SignalTextTest, RotationColumnsPastTheThirdAreNamedByTheirIndex) {
  auto* rotation = new CRow(walk->GetFileName(), "R", "", ROTATION, 0);
  // One frame of 17 components whose values equal their index, so a shifted column would show in
  // the values read back.
  rotation->componentsStored = rotation->componentsUsed = 17;
  for (int c = 0; c < 17; ++c) rotation->samples.push_back(static_cast<float>(c));
  ASSERT_TRUE(g_pDataTable->AddSignal(rotation));
  files->SetSelection("ALL_FILES", false);
  const std::string text = FormatTabDelimitedSignals({"R"}, {"ROTATION"}, {"ORIGINAL"});
  // Cuts out the header line that starts with FRAME, up to but not including its line break.
  const std::string line5 = text.substr(text.find("FRAME"), text.find('\n', text.find("FRAME")) - text.find("FRAME"));
  EXPECT_EQ(line5, "FRAME\tX\tY\tZ\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\t16");
  // Overwrites the samples so that the values found afterwards must come from the text.
  rotation->samples.assign(17, kMissing);
  ASSERT_TRUE(Import(text));
  // The reader takes a rotation's components 0 to 9.
  for (int c = 0; c <= 9; ++c) EXPECT_EQ(rotation->samples.at(static_cast<size_t>(c)), static_cast<float>(c)) << c;
}

TEST_F(SignalTextTest, ExportAsksForAPathAndReportsAFileItCannotCreate) {
  std::string path;
  EXPECT_FALSE(ExportTabDelimitedSignals(path, {}, {}, {}));  // no answer: cancelled
  std::string bad = "/nonexistent-folder/x.txt";
  EXPECT_FALSE(ExportTabDelimitedSignals(bad, {}, {}, {}));
  // The cancelled call put up no box, so the single one comes from the path that could not be
  // created.
  ASSERT_EQ(ui.boxes.size(), 1u);
  const std::string good = ::testing::TempDir() + "signals.txt";
  ui.textAnswers.push_back(good);
  std::string chosen;
  EXPECT_TRUE(ExportTabDelimitedSignals(chosen, {}, {}, {}));
  // The path chosen in the dialog is handed back through the argument.
  EXPECT_EQ(chosen, good);
  std::string readBack = good;
  EXPECT_FALSE(ImportTabDelimitedSignals(readBack, log));  // the empty file fails the header check
  // The export created a real file in the test's temporary folder, which has to be removed by
  // hand.
  std::remove(good.c_str());
  std::string missing = good + ".none";
  // A file that is not there makes the import return false, as the refused header does.
  EXPECT_FALSE(ImportTabDelimitedSignals(missing, log));
}

}  // namespace
