// Export_Data_To_Ascii_File: what it writes for hand-made files and for the public walking trial,
// its parameter check, its refusals and failures, and its dialog exchange.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/file_save_export/export_fixture.h"
#include "commands/file_save_export/output_signals_command.h"
#include "core/number_text.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "importers/dispatcher.h"
#include "pipeline/scripted_interaction.h"

namespace {

using kw::exporters::OutputSignalsDialogValues;

// Runs the export as script text against hand-built or sample trials in a workspace, then compares
// the written file and the log with what each test expects. The fixture adds TARGET rows to files
// already in the workspace and wraps one run into a call that returns the text of out.txt. The
// tests go from table layout through signal selection, event ranges, refusals and failed writes to
// the dialog, and end with real trials whose exported values are checked cell by cell or read back
// in. Workspace, log, scratch folder and scripted answers are shared within a test, so a file must
// be added before its signals.
class OutputSignalsTest : public ExportTest {
 protected:
  // A TARGET of the file: x = frame + offset, y = 10 × frame, z = -frame (frames from 1).
  CRow* AddMarker(const std::string& file, const std::string& name, int32_t frames, float offset = 0.0f) {
    // Five floats go in per frame: x, y, z and two zeros. Component c of frame f therefore sits at
    // 5 * (f - 1) + c, which tests rely on when they overwrite a sample.
    std::vector<float> samples;
    for (int32_t f = 1; f <= frames; ++f) {
      for (float v : {f + offset, 10.0f * f, -static_cast<float>(f), 0.0f, 0.0f}) samples.push_back(v);
    }
    CRow* row = AddSignal(file, name, SignalTypes::TARGET, samples);
    // The rates come from the file, which is looked up and used without a null check, so AddFile
    // has to run for this name first.
    row->rate = row->pointRate = workspace.files->FindFile(file)->m_PointRate;
    return row;
  }
  std::string Export(const std::string& parameters) {
    const std::string path = scratch.File("out.txt");
    // The closing semicolon is appended directly, so the parameters must end with a newline. The
    // target is the same out.txt on each call, and a refused export leaves an earlier one in
    // place.
    Run("Export_Data_To_Ascii_File\n/FILE_NAME=" + path + "\n" + parameters + ";\n");
    return ReadFile(path);
  }
};

TEST_F(OutputSignalsTest, TableOfTwoFilesWithHeaderAndEmptyCells) {
  AddFile("/w/a.c3d", 4, 10.0f);
  AddFile("/w/b.c3d", 4, 10.0f);
  // Index 2 * 5 is the x of frame 3. Only that value is marked missing, so row 3 has an empty X
  // cell for a.c3d while its Z cell still reads -3.00.
  AddMarker("/w/a.c3d", "M1", 4)->samples[2 * 5] = -999999.0f;
  // One frame shorter than the other marker: row 4 still appears because a.c3d has a fourth frame,
  // and both cells of b.c3d stay empty there.
  AddMarker("/w/b.c3d", "M1", 3, 0.5f);
  const std::string text = Export("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n/COMPONENT_SEQUENCE=X+Z\n/SIGNAL_PRECISION=2\n");
  EXPECT_EQ(text,
            "\t/w/a.c3d\t/w/a.c3d\t/w/b.c3d\t/w/b.c3d\n"
            "\tM1\tM1\tM1\tM1\n"
            "\tTARGET\tTARGET\tTARGET\tTARGET\n"
            "\tORIGINAL\tORIGINAL\tORIGINAL\tORIGINAL\n"
            "ITEM\tX\tZ\tX\tZ\n"
            "1\t1.00\t-1.00\t1.50\t-1.00\n"
            "2\t2.00\t-2.00\t2.50\t-2.00\n"
            "3\t\t-3.00\t3.50\t-3.00\n"
            "4\t4.00\t-4.00\t\t\n");
  EXPECT_TRUE(Logged("\tExported File :\t" + scratch.File("out.txt")));
  EXPECT_EQ(ErrorCount(), 0);

  // Short names, no header, every TARGET of the folder when no name is given, ALL components.
  EXPECT_EQ(Lines(Export("/SIGNAL_TYPES=TARGET\n/USE_SHORT_FILENAME=TRUE\n/SIGNAL_PRECISION=0\n"))[0],
            "\ta.c3d\ta.c3d\ta.c3d\tb.c3d\tb.c3d\tb.c3d");
  // Without the header the first line is already frame 1: 1, 10, -1 from a.c3d, then 1.5, 10, -1
  // from b.c3d, whose x carries the 0.5 offset.
  EXPECT_EQ(Lines(Export("/SIGNAL_TYPES=TARGET\n/EXPORT_WITHOUT_HEADER=TRUE\n/SIGNAL_PRECISION=1\n"))[0],
            "1\t1.0\t10.0\t-1.0\t1.5\t10.0\t-1.0");
  // The layout follows the switches, never the extension.
  EXPECT_EQ(Export("/SIGNAL_TYPES=TARGET\n/USE_XML_FORMAT=TRUE\n/COMPONENT_SEQUENCE=Y\n/SIGNAL_PRECISION=1\n")
                .rfind("<ksx>\n\t<owner value=\"/w/a.c3d\">", 0),
            0u);
}

// A signal no selected file has: named in an error and no file written; beside one that is
// found, named in a warning and left out.
TEST_F(OutputSignalsTest, ANamedSignalNoFileHasIsSaidAndWritesNoFile) {
  AddFile("/w/a.c3d", 3, 10.0f);
  AddMarker("/w/a.c3d", "M1", 3);
  const std::string path = scratch.File("out.txt");
  EXPECT_EQ(Export("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=NO_SUCH_MARKER\n"), "");
  // An empty string from Export could also mean an empty file, so the absence of the file is
  // checked separately.
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(Logged("\tError! Export_Data_To_Ascii_File: no selected file has the signal TARGET::ORIGINAL::NO_SUCH_MARKER; "
                     "no file was written."));
  EXPECT_FALSE(Logged("\tExported File :\t" + path));
  EXPECT_EQ(ErrorCount(), 1);

  log = CProcessingLog();
  EXPECT_EQ(Lines(Export("/SIGNAL_TYPES=TARGET+TARGET\n/SIGNAL_NAMES=M1+NO_SUCH_MARKER\n/COMPONENT_SEQUENCE=X\n"))[1],
            "\tM1");
  EXPECT_TRUE(Logged("\tWarning! Export_Data_To_Ascii_File: no selected file has the signal "
                     "TARGET::ORIGINAL::NO_SUCH_MARKER; it is left out."));
  EXPECT_EQ(ErrorCount(), 0);
}

// Every signal of a type, exported from one of two trials, is every signal that trial has: the
// other trial's own signals (an import into it added M2) are not named.
TEST_F(OutputSignalsTest, EverySignalOfATypeIsEverySignalTheExportedTrialHas) {
  AddFile("/w/a.c3d", 3, 10.0f);
  AddFile("/w/b.c3d", 3, 10.0f);
  AddMarker("/w/a.c3d", "M1", 3);
  AddMarker("/w/a.c3d", "M2", 3);
  AddMarker("/w/b.c3d", "M1", 3, 0.5f);
  // Leaves b.c3d as the one file exported, while a.c3d and its M2 stay loaded in the same data
  // table.
  workspace.files->SetSelection("/w/b.c3d", false);
  const std::vector<std::string> lines = Lines(Export("/SIGNAL_TYPES=TARGET\n/COMPONENT_SEQUENCE=X\n"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "\t/w/b.c3d");
  EXPECT_EQ(lines[1], "\tM1");
  // Had the list of names been drawn from the loaded trials together, M2 would be reported as left
  // out, with a warning like the one in the test above.
  for (const auto& entry : log.entries) EXPECT_NE(entry.severity, LOG_WARNING) << entry.text;
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(OutputSignalsTest, EventRangesNormalisedWithMeanAndStandardDeviation) {
  AddFile("/w/a.c3d", 101, 100.0f);
  AddMarker("/w/a.c3d", "M1", 101);
  // At 100 Hz with frame 1 at time 0, these times fall on frames 11, 51 and 91. Three LHS events
  // make two LHS to LHS ranges, the middle event ending one and starting the next.
  AddLabel("/w/a.c3d", "LHS", {0.1f, 0.5f, 0.9f});
  const std::vector<std::string> lines =
      Lines(Export("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n/COMPONENT_SEQUENCE=X\n/EVENT_SEQUENCE=LHS+LHS\n"
                   "/NORMALIZE_DATA=TRUE\n/NORMALIZE_POINTS=5\n/EXPORT_MEAN_AND_STD_DEV=TRUE\n/SIGNAL_PRECISION=3\n"));
  // Five header rows plus one row for each of the five normalised points.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "\tMean\tStd Dev\t/w/a.c3d\t/w/a.c3d");
  // Frames 11 to 51 and 51 to 91 of x = frame, at five equal steps.
  const double cycles[2][5] = {{11, 21, 31, 41, 51}, {51, 61, 71, 81, 91}};
  for (int r = 0; r < 5; ++r) {
    const std::vector<std::string> fields = Fields(lines[5 + r]);
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0], std::to_string(r + 1));
    EXPECT_NEAR(std::stod(fields[3]), cycles[0][r], 2e-3);
    EXPECT_NEAR(std::stod(fields[4]), cycles[1][r], 2e-3);
    EXPECT_NEAR(std::stod(fields[1]), (cycles[0][r] + cycles[1][r]) / 2, 2e-3);
    // The cycles are 40 apart at every point. The sample deviation of two values is their
    // difference over the square root of 2, here 28.284; dividing by n instead of n - 1 would give
    // 20.
    EXPECT_NEAR(std::stod(fields[2]), 40.0 / std::sqrt(2.0), 2e-3);
  }
}

TEST_F(OutputSignalsTest, ChecksOfTheEventRanges) {
  AddFile("/w/a.c3d", 10, 10.0f);
  AddMarker("/w/a.c3d", "M1", 10);
  AddMarker("/w/a.c3d", "M2", 10);
  // No label is placed for E or F, yet the case naming them expects the message about the number
  // of ranges. The first element is spelled std::pair so that the type of the braced list can be
  // deduced.
  for (const auto& [label, time] : {std::pair{"A", 0.1f}, {"B", 0.5f}, {"C", 0.2f}, {"D", 0.6f}, {"LHS", 0.3f}})
    AddLabel("/w/a.c3d", label, {time});
  struct Case {
    const char* parameters;
    const char* refusal;  // null: accepted
  };
  // A comma separates ranges and a plus sign the events within one. Two named signals need two
  // ranges, and 101+51 gives each range its own number of points. A single event is refused when a
  // signal is named, but accepted in the last case, which names none.
  const Case cases[] = {
      {"/SIGNAL_NAMES=M1\n/EVENT_SEQUENCE=LHS\n", "\tError! You cannot have an EVENT_SEQUENCE with only one event listed!"},
      {"/SIGNAL_NAMES=M1+M2\n/EVENT_SEQUENCE=A+B, C+D\n", nullptr},
      {"/SIGNAL_NAMES=M1+M2\n/EVENT_SEQUENCE=A+B, C+D, E+F\n",
       "\tError! There must be the same number of event ranges as there are signals!"},
      {"/SIGNAL_NAMES=M1+M2\n/EVENT_SEQUENCE=A+B, C+D\n/NORMALIZE_DATA=TRUE\n/NORMALIZE_POINTS=101+51\n", nullptr},
      {"/SIGNAL_NAMES=M1+M2\n/EVENT_SEQUENCE=A+B, C+D\n/NORMALIZE_DATA=TRUE\n/NORMALIZE_POINTS=101+51+21\n",
       "\tError! - You must specify the same number of NORMALIZE_POINTS as event ranges!"},
      {"/EVENT_SEQUENCE=LHS\n", nullptr},
  };
  for (const Case& c : cases) {
    // An accepted case leaves out.txt behind, which would make the next refused case look as if it
    // had written a file.
    std::filesystem::remove(scratch.File("out.txt"));
    Export(std::string("/SIGNAL_TYPES=TARGET\n") + c.parameters);
    if (c.refusal == nullptr) {
      // The first accepted case follows a refused one, so a count of zero also requires that
      // errors of the previous run are not carried over.
      EXPECT_EQ(ErrorCount(), 0) << c.parameters;
      EXPECT_TRUE(std::filesystem::exists(scratch.File("out.txt"))) << c.parameters;
    } else {
      EXPECT_TRUE(Logged(c.refusal)) << c.parameters;
      EXPECT_GT(ErrorCount(), 0) << c.parameters;
      EXPECT_FALSE(std::filesystem::exists(scratch.File("out.txt"))) << c.parameters;
    }
  }
  Run("Export_Data_To_Ascii_File\n/SIGNAL_NAMES=M1\n;\n");
  EXPECT_TRUE(Logged("\tError! Parameter SIGNAL_TYPES is not specified, and it is a required parameter!"));
}

TEST_F(OutputSignalsTest, FileNamesDialogsAndFailedWrites) {
  // Has to come before the first AddFile, since the message is about a workspace without active
  // files.
  Run("Export_Data_To_Ascii_File\n/SIGNAL_TYPES=TARGET\n;\n");
  EXPECT_TRUE(Logged("\tInfo! No action taken because there were no active files"));

  AddFile("/w/a.c3d", 3, 10.0f);
  AddMarker("/w/a.c3d", "M1", 3);
  Run("Export_Data_To_Ascii_File\n/FILE_NAME=" + scratch.File("missing/x.txt") + "\n/SIGNAL_TYPES=TARGET\n;\n");
  EXPECT_TRUE(Logged("\tError! Processing aborted because folder = " + scratch.File("missing/x.txt") + " does not exist"));

  // A type with no signals at all ends in a warning, unlike a named signal that is not found,
  // which is an error.
  Run("Export_Data_To_Ascii_File\n/SIGNAL_TYPES=ANALOG\n;\n");
  EXPECT_TRUE(Logged("\tWarning! No action taken because not all required signals were found in the current file."));

  // No file name: the save dialog; no answer fails.
  Run("Export_Data_To_Ascii_File\n/SIGNAL_TYPES=TARGET\n;\n");
  // No answer has been queued yet, so the dialog is asked but yields no path. The answer pushed
  // below must be in the queue before the command runs.
  EXPECT_EQ(interaction.saveTitles.back(), "Select Output ASCII File");
  EXPECT_TRUE(Logged("\tError! No File Exported"));
  interaction.saveAnswers.push_back(scratch.File("chosen.txt"));
  Run("Export_Data_To_Ascii_File\n/SIGNAL_TYPES=TARGET\n;\n");
  EXPECT_TRUE(Logged("\tExported File :\t" + scratch.File("chosen.txt")));

  // A bare name goes beside the active trial, never into the "FilePath" folder or the current
  // folder, and the log says where.
  std::filesystem::create_directories(scratch.File("elsewhere"));
  // A decoy: the stored folder exists and could take the file, so the checks below would notice if
  // a bare name were resolved against it.
  WriteProfileStdString("Recent Folder", "FilePath", scratch.File("elsewhere"));
  AddFile(scratch.File("trial.c3d"), 3, 10.0f);
  AddMarker(scratch.File("trial.c3d"), "M1", 3);
  // The first file added lies in another folder, so the trial in the scratch folder is made active
  // explicitly for the bare name to land beside it.
  workspace.files->SetActiveFile(workspace.files->FindFile(scratch.File("trial.c3d")));
  Run("Export_Data_To_Ascii_File\n/FILE_NAME=bare.txt\n/SIGNAL_TYPES=TARGET\n;\n");
  EXPECT_FALSE(Logged("\tWarning! Filename did not include a path. The file will be saved in the default current "
                      "direction, which may not be where you expect."));
  EXPECT_TRUE(Logged("\tExported File :\t" + scratch.File("bare.txt")));
  EXPECT_TRUE(std::filesystem::exists(scratch.File("bare.txt")));
  EXPECT_FALSE(std::filesystem::exists(scratch.File("elsewhere/bare.txt")));

  // A write that fails leaves the old file and reports it.
  const std::string before = ReadFile(scratch.File("chosen.txt"));
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  // One decimal is asked for here, while chosen.txt was written at the default precision, so a
  // replaced file would differ from the text kept before.
  Run("Export_Data_To_Ascii_File\n/FILE_NAME=" + scratch.File("chosen.txt") + "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_PRECISION=1\n;\n");
  // The injected fault is set outside the fixture, so it is switched off by hand to keep it from
  // reaching later writes.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_TRUE(Logged("\tError! No File Exported"));
  EXPECT_EQ(ReadFile(scratch.File("chosen.txt")), before);
}

TEST_F(OutputSignalsTest, DialogExchangeStoresCompactListsAndClearsTheLabelPair) {
  CCommandOutputSignals command;
  std::string text =
      "Export_Data_To_Ascii_File\n/FILE_NAME=/w/x.txt\n/SIGNAL_TYPES=TARGET+TARGET\n/SIGNAL_NAMES=M1+M2\n"
      "/START_LABEL=A\n/END_LABEL=B\n/USE_SHORT_FILENAME=TRUE\n/EXPORT_EMPTY_SIGNALS=TRUE\n;";
  ParseCommandText(text, command);
  command.RefreshScriptText();
  kw::pipeline::ScriptedCommandDialog<OutputSignalsDialogValues> dialog;
  // The answer is queued before EditParameters asks for it. It changes only the second row's
  // precision and the XML switch, so the other values checked below come from the parsed text.
  dialog.Accept([](OutputSignalsDialogValues& values) {
    values.rows[1].precision = "3";
    values.xml = true;
  });
  EXPECT_TRUE(command.EditParameters());
  ASSERT_EQ(dialog.shown.size(), 1u);
  const OutputSignalsDialogValues& shown = dialog.shown[0];
  EXPECT_EQ(shown.fileName, "/w/x.txt");
  EXPECT_TRUE(shown.shortFileNames);
  ASSERT_EQ(shown.rows.size(), 2u);
  EXPECT_EQ(shown.rows[1].name, "M2");
  // The script gave START_LABEL and END_LABEL but no sequence; the dialog shows that pair as the
  // event sequence of the row.
  EXPECT_EQ(shown.rows[0].eventSequence, (std::vector<std::string>{"A", "B"}));
  // The pair now lives in EVENT_SEQUENCE, so the old parameters are emptied and the range is not
  // stated in two places.
  EXPECT_EQ(command.GetValue("START_LABEL"), "");
  EXPECT_EQ(command.GetValue("END_LABEL"), "");
  // Equal entries collapse into one, so TARGET+TARGET is stored as TARGET, while differing names
  // keep one entry per row.
  EXPECT_EQ(command.GetValue("SIGNAL_TYPES"), "TARGET");
  EXPECT_EQ(command.GetValue("SIGNAL_NAMES"), "M1+M2");
  // Ranges are written out per signal even when equal, which keeps their number the same as the
  // number of signals.
  EXPECT_EQ(command.GetValue("EVENT_SEQUENCE"), "A+B, A+B");
  // The first row has no precision, so its place before the plus sign stays empty and 3 still
  // belongs to the second signal.
  EXPECT_EQ(command.GetValue("SIGNAL_PRECISION"), "+3");
  EXPECT_EQ(command.GetValue("USE_XML_FORMAT"), "TRUE");
  EXPECT_EQ(command.GetValue("EXPORT_EMPTY_SIGNALS"), "TRUE");
  EXPECT_NE(command.GetScriptText().find("/SIGNAL_NAMES=M1+M2"), std::string::npos);
  // A cancelled dialog returns false, and the name edited in its values never reaches the command.
  dialog.Cancel([](OutputSignalsDialogValues& values) { values.fileName = "changed"; });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetValue("FILE_NAME"), "/w/x.txt");
}

// Every marker of the walking trial re-reads equal to its samples at the written precision, with
// empty cells where samples are missing; LHS+LHS cycles from Event_Explicit give mean and SD.
TEST_F(OutputSignalsTest, WalkingTrialMarkersAndNormalisedCycles) {
  C3DFile* trial = OpenTrial("c3d.org/sample26/Walking_Hybrid_2.c3d");
  if (trial == nullptr) GTEST_SKIP() << "no sample file " << Sample("c3d.org/sample26/Walking_Hybrid_2.c3d");
  const std::string path = trial->GetFileName();
  const std::vector<CRow*> markers = FileRows(g_pDataTable, path, SignalTypes::TARGET);
  ASSERT_GT(markers.size(), 10u);
  const std::vector<std::string> lines = Lines(Export("/SIGNAL_TYPES=TARGET\n/COMPONENT_SEQUENCE=ALL\n"));
  // Five header rows, then one row per frame of the first marker.
  ASSERT_EQ(lines.size(), 5u + static_cast<size_t>(markers.front()->GetFrameCount()))
      << trial->m_FrameCount << " " << markers.front()->rate;
  const std::vector<std::string> names = Fields(lines[1]);
  const std::vector<std::string> components = Fields(lines[4]);
  ASSERT_EQ(names.size(), 1 + 3 * markers.size());
  std::vector<std::vector<std::string>> rows;
  for (size_t r = 5; r < lines.size(); ++r) rows.push_back(Fields(lines[r]));
  size_t missing = 0;
  for (size_t c = 0; c < markers.size(); ++c) {
    const CRow& row = *markers[c];
    for (int32_t k = 0; k < 3; ++k) {
      // Column 0 holds the item numbers and each marker takes three columns after it: the Z (k =
      // 2) of the second marker (c = 1) is column 1 + 3 + 2 = 6.
      const size_t column = 1 + 3 * c + static_cast<size_t>(k);
      ASSERT_EQ(names[column], row.signalName);
      ASSERT_EQ(components[column], std::string(1, "XYZ"[k]));
      for (int32_t f = 1; f <= trial->m_FrameCount; ++f) {
        const std::string& cell = rows[static_cast<size_t>(f - 1)][column];
        const float value = row.GetValue(f, k);
        if (value == -999999.0f) {
          ++missing;
          ASSERT_EQ(cell, "") << row.signalName << " frame " << f;
        } else {
          // The cell is compared as text with the formatter's default output, so a change in the
          // number of decimals fails here too.
          ASSERT_EQ(cell, kw::core::FormatFixed(value)) << row.signalName << " frame " << f;
        }
      }
    }
  }
  // The number of gaps is only recorded in the test report; no limit is set on it.
  RecordProperty("missing_cells", static_cast<int>(missing));

  const int32_t frames = trial->m_FrameCount;
  // Events at about 10, 50 and 90 percent of the trial give two cycles. With 400 frames they fall
  // on 40, 200 and 360.
  for (const int32_t frame : {frames / 10, frames / 2, frames - frames / 10})
    Run("Event_Explicit\n/EVENT_NAME=LHS\n/FRAME=" + std::to_string(frame) + "\n;\n");
  const std::string marker = markers.front()->signalName;
  const std::vector<std::string> cycles =
      Lines(Export("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + marker +
                   "\n/COMPONENT_SEQUENCE=Z\n/EVENT_SEQUENCE=LHS+LHS\n/NORMALIZE_DATA=TRUE\n"
                   "/EXPORT_MEAN_AND_STD_DEV=TRUE\n"));
  // NORMALIZE_POINTS is not given, so this also fixes its default of 101 points.
  ASSERT_EQ(cycles.size(), 5u + 101u);
  EXPECT_EQ(cycles[0], "\tMean\tStd Dev\t" + path + "\t" + path);
  for (size_t r = 5; r < cycles.size(); ++r) {
    const std::vector<std::string> fields = Fields(cycles[r]);
    ASSERT_EQ(fields.size(), 5u);
    // A gap in the marker leaves the cell of that cycle empty, and std::stod throws on an empty
    // string.
    if (fields[3].empty() || fields[4].empty()) continue;
    const double a = std::stod(fields[3]), b = std::stod(fields[4]);
    EXPECT_NEAR(std::stod(fields[1]), (a + b) / 2, 1e-3);
    EXPECT_NEAR(std::stod(fields[2]), std::fabs(a - b) / std::sqrt(2.0), 1e-3);
  }
}

// The export read back by the signal-text reader: without a time column it is refused, saying
// which export opens again; with FRAME_NUMBERS::TIME it opens with the markers' values.
TEST_F(OutputSignalsTest, TheExportWithItsTimeOpensAgain) {
  C3DFile* trial = OpenTrial("c3d.org/sample01/Eb015pr.c3d");
  if (trial == nullptr) GTEST_SKIP() << "no sample file " << Sample("c3d.org/sample01/Eb015pr.c3d");
  const CRow* marker = FileRows(g_pDataTable, trial->GetFileName(), SignalTypes::TARGET).front();
  // Reads into a table of its own, apart from the one holding the trial. On success the caller
  // owns both results and must delete the table; on failure the table is already deleted, so only
  // the null file and the error may be used.
  const auto open = [](const std::string& path, std::string& error) {
    std::vector<std::string> warnings;
    CDataTable* table = new CDataTable;
    std::unique_ptr<C3DFile> file = kw::importers::ImportTextMotionFile(path, table, path, error, warnings);
    if (file == nullptr) delete table;
    return std::make_pair(std::move(file), table);
  };
  Export("/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + marker->signalName + "\n");
  std::string error;
  auto refused = open(scratch.File("out.txt"), error);
  EXPECT_EQ(refused.first, nullptr);
  EXPECT_NE(error.find("exports the FRAME_NUMBERS signal TIME"), std::string::npos) << error;

  // Written under another name: the program has read out.txt, which no export replaces.
  const std::string timed = scratch.File("timed.txt");
  // Types and names pair by position again: TIME is taken from FRAME_NUMBERS and the marker from
  // TARGET.
  Run("Export_Data_To_Ascii_File\n/FILE_NAME=" + timed + "\n/SIGNAL_TYPES=FRAME_NUMBERS+TARGET\n/SIGNAL_NAMES=TIME+" +
      marker->signalName + "\n;\n");
  auto [file, table] = open(timed, error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_FLOAT_EQ(file->GetPointRate(), trial->GetPointRate());
  const CRow* back = table->FindSignal(file->GetFileName(), marker->signalName, SignalTypes::TARGET, false, "");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetFrameCount(), marker->GetFrameCount());
  // Frames without data are skipped, and the X component stands for the marker in this comparison.
  for (int32_t f = 1; f <= marker->GetFrameCount(); ++f)
    if (marker->GetValue(f, 0) != -999999.0f) ASSERT_NEAR(back->GetValue(f, 0), marker->GetValue(f, 0), 1e-6) << f;
  // The file was imported into this table, so it is released before the table is deleted.
  file.reset();
  delete table;
}

}  // namespace
