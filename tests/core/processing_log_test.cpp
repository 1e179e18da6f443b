/*
 * Adds lines to a processing log by each kind of call and compares the stored texts and severities
 * with what is expected. Texts come from free strings or from a process-wide catalogue by message
 * id, have their arguments filled in, are marked as errors when they begin so, and are then held
 * against the log's minimum severity. Several tests run the plain calls on one log and the
 * prepared lines on another and require equal entries. The later tests clear, copy and end logs,
 * also on several threads, to show that reused text storage never brings back old lines.
 */
#include "core/processing_log.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/log_line_watch.h"
#include "core/log_storage.h"
#include "core/string_table.h"

namespace {

// Answers names from a map the test fills. An id that is not in the map returns false and leaves
// text untouched.
class FakeStringTable : public IStringTable {
 public:
  std::map<uint32_t, std::string> entries;
  bool Lookup(uint32_t id, std::string& text) const override {
    auto it = entries.find(id);
    if (it == entries.end()) return false;
    text = it->second;
    return true;
  }
};

class ProcessingLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The string table is process-wide. The fixture's members, the log among them, are built
    // before SetUp runs, so the log exists before this table is in place.
    previousTable_ = SetStringTable(&table);
    table.entries[103] = "RHEEL";
  }
  // Puts the former table back, since the one installed is a member of this fixture and is
  // destroyed with it.
  void TearDown() override { SetStringTable(previousTable_); }

  // Needs at least one stored entry.
  const CProcessingLogEntry& Last() const { return log.entries.back(); }

  FakeStringTable table;
  CTextCatalogue& catalogue_ = CreateTextCatalogue();  // before the log, which copies it
  CProcessingLog log;

 private:
  IStringTable* previousTable_ = nullptr;
};

TEST_F(ProcessingLogTest, StartsEmptyOverTheProcessWideCatalogue) {
  EXPECT_TRUE(log.entries.empty());
  // 1 is the lowest working minimum; 0 means the log is switched off.
  EXPECT_EQ(log.minimumSeverity, 1);
  EXPECT_EQ(log.secondFlag, 1);
  EXPECT_EQ(log.catalogue, g_pTextCatalogue);
}

TEST_F(ProcessingLogTest, AbsentIdStoresNothingAndGrowsTheCatalogue) {
  EXPECT_TRUE(log.AddMessage(24029));
  EXPECT_EQ(Last().severity, 9);
  constexpr int32_t absent = 987654;
  // The call reports success although no line is stored. The unknown id is entered in the
  // catalogue with an empty text and severity 0, which lies under the minimum of 1.
  EXPECT_TRUE(log.AddMessage(absent));
  EXPECT_EQ(log.entries.size(), 1u);
  ASSERT_TRUE(g_pTextCatalogue->Holds(absent));
  EXPECT_EQ(g_pTextCatalogue->GetText(absent), "");
  EXPECT_EQ(g_pTextCatalogue->GetSeverity(absent), 0);
}

TEST_F(ProcessingLogTest, MinimumSeverityFiltersLines) {
  log.minimumSeverity = 10;
  // The minimum itself is kept: 10 stays and 9 goes.
  for (int32_t severity : {1, 2, 9, 10, 11, 13, 14, 16, 17}) log.AddString("line", severity);
  std::vector<int32_t> kept;
  for (const auto& e : log.entries) kept.push_back(e.severity);
  EXPECT_EQ(kept, (std::vector<int32_t>{10, 11, 13, 14, 16, 17}));
}

TEST_F(ProcessingLogTest, ErrorTextIsStoredAsAnErrorWhateverItsSeverity) {
  // Call sites log some "Error!" lines as information; they must still count as errors.
  log.AddMessageArg(24230, "RESULT");  // catalogue severity 9, text "\tError! ..."
  log.AddString(" \t Error! spaced", 2);
  log.AddString("Error! plain", 17);
  log.AddString("\tInfo! Error! not at the start", 9);
  log.AddString("\terror! lower case", 9);
  std::vector<int32_t> severities;
  for (const auto& e : log.entries) severities.push_back(e.severity);
  // The first three lines all become 11, whether they came in as 9, 2 or 17, so the rule can lower
  // a severity as well as raise it. The last two keep their 9, because "Error!" must come first
  // after blanks and tabs, and its case counts.
  EXPECT_EQ(severities, (std::vector<int32_t>{11, 11, 11, 9, 9}));
  // An error passes a minimum severity that would drop its call site's severity.
  log.entries.clear();
  log.minimumSeverity = 10;
  // The severity is changed before the minimum is applied: 9 becomes 11, and 11 passes the minimum
  // of 10. The other order would drop the line.
  log.AddString("\tError! kept", 9);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_TRUE(CProcessingLog::IsErrorText("\t\tError!"));
  EXPECT_FALSE(CProcessingLog::IsErrorText(""));
  // The exclamation mark is part of what is looked for.
  EXPECT_FALSE(CProcessingLog::IsErrorText("\tError"));
}

// A line made once and added again and again stores what the call it stands for stores each time,
// the error test and the minimum severity included.
TEST_F(ProcessingLogTest, MadeLinesStoreWhatTheirCallsStore) {
  const std::vector<std::pair<std::string, int32_t>> texts = {
      {" \t Error! spaced", 2}, {"\tFrame_Shift:\t2  Frames", LOG_INFORMATION},
      {"\tInfo! Error! not at the start", 9}, {std::string(5000, 'x'), 10}};
  // At 10 the error lines pass with their changed severity and the long text passes with its own
  // 10, while the "Info!" line at 9 is dropped.
  for (int32_t minimum : {1, 10}) {
    CProcessingLog expected, made;
    expected.minimumSeverity = made.minimumSeverity = minimum;
    std::vector<CProcessingLogLine> lines;
    // Lines are made after the minimum is set and before any is added.
    for (const auto& [text, severity] : texts) lines.push_back(made.MakeLine(text, severity));
    lines.push_back(made.MakeMessageLine(24230, "RESULT"));  // "\tError! ..." at severity 9
    lines.push_back(made.MakeMessageLine(24110, "3.000000"));
    // The second pass shows that adding a made line does not use it up.
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& [text, severity] : texts) expected.AddString(text, severity);
      expected.AddMessageArg(24230, "RESULT");
      expected.AddMessageArg(24110, "3.000000");
      for (const CProcessingLogLine& line : lines) made.AddLine(line);
    }
    EXPECT_EQ(made.entries, expected.entries) << minimum;
  }
}

TEST_F(ProcessingLogTest, SwitchedOffLogStoresNothingAndFormatsNothing) {
  // Zero switches the log off; it does not let every severity through.
  log.minimumSeverity = 0;
  const size_t catalogueSize = g_pTextCatalogue->Size();
  EXPECT_TRUE(log.AddEntry("x", 11));
  EXPECT_TRUE(log.AddMessage(876543));  // no lookup: the catalogue does not grow
  EXPECT_TRUE(log.AddMessageNameInt(24036, "E", 3));
  EXPECT_TRUE(log.AddTextFloats("a", 1, 2));
  EXPECT_TRUE(log.AddRemoveAssignment("S", "F", 1, 2));
  // Making the line must not look up its id either, or the catalogue size compared below would
  // have grown.
  EXPECT_TRUE(log.AddLine(log.MakeMessageLine(876544, "x")));
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(g_pTextCatalogue->Size(), catalogueSize);
  EXPECT_EQ(log.FormatSignalPath("MARKER", "ORIGINAL", "LHEE"), "");
  EXPECT_EQ(log.FormatSignalPathFromIds(1, false, "", "LHEE"), "");
}

TEST_F(ProcessingLogTest, CatalogueMessagesFillTheirArguments) {
  struct Case {
    // A plain function pointer is enough because none of the lambdas captures anything.
    bool (*add)(CProcessingLog&);
    std::string text;
    int32_t severity;
  };
  // Floats are written with six decimals, so 6.0f gives "6.000000". Names may be text or resource
  // ids: 103 is "RHEEL" in the fixture's table, while a null name and the absent id 104 give an
  // empty text, and the line is stored all the same. Message 24029 takes either floats or integers
  // in its two places.
  const Case cases[] = {
      {[](CProcessingLog& l) { return l.AddMessageFloat(24219, 6.0f); }, "\tCutoff Frequency =\t6.000000", 9},
      {[](CProcessingLog& l) { return l.AddMessageBool(14203, true); }, "TRUE", 9},
      {[](CProcessingLog& l) { return l.AddMessageBool(14203, false); }, "FALSE", 9},
      {[](CProcessingLog& l) { return l.AddMessageArg(24000, "walk.c3d"); }, "\tFile:      \twalk.c3d", 8},
      {[](CProcessingLog& l) { return l.AddMessageArgs(14204, "a", "b"); }, "a b", 9},
      {[](CProcessingLog& l) { return l.AddMessageFloats(24029, 0.5f, -1.25f); },
       "\tRange :\t0.500000 to -1.250000", 9},
      {[](CProcessingLog& l) { return l.AddMessageInt(14203, -7); }, "-7", 9},
      {[](CProcessingLog& l) { return l.AddMessageInts(24029, 10, 20); }, "\tRange :\t10 to 20", 9},
      {[](CProcessingLog& l) { return l.AddMessageArgInt(14204, "n", 5); }, "n 5", 9},
      {[](CProcessingLog& l) { return l.AddMessageName(14203, StringResourceId{103}); }, "RHEEL", 9},
      {[](CProcessingLog& l) { return l.AddMessageName(14203, nullptr); }, "", 9},
      {[](CProcessingLog& l) { return l.AddMessageName(14203, StringResourceId{104}); }, "", 9},
      {[](CProcessingLog& l) { return l.AddMessageNames(14204, StringResourceId{103}, "x"); }, "RHEEL x", 9},
      {[](CProcessingLog& l) { return l.AddMessageNameArg(14204, "n", "t"); }, "n t", 9},
      {[](CProcessingLog& l) { return l.AddMessageNameFloat(14204, "n", 2.5f); }, "n 2.500000", 9},
      {[](CProcessingLog& l) { return l.AddMessageNameInt(24036, "LON", 12); },
       "\t\tInfo! Event_Label was not created because LON already had a label at frame= 12", 9},
      {[](CProcessingLog& l) { return l.AddSegmentOrientation("A", "B", "C"); },
       "\tSegment Orientation\t\tA\t\t\tB::C", 9},
      {[](CProcessingLog& l) { return l.AddEventTimeInvalid("LON", 1.5f); },
       "\t\tWarning! Event_Label LON was not created because the specified time 1.500000 isn't "
       "valid.",
       10},
      {[](CProcessingLog& l) { return l.AddMetricFrameTime(3, 0.25f); },
       "\t\tMetric Frame : 3\tMetric Time : 0.250000", 9},
      {[](CProcessingLog& l) { return l.AddRemoveAssignment("Thigh", "FP1", 1, 99); },
       "\tSegment:\tThigh\tForce:\tFP1\tRemove Assignment for Frames: 1 to 99", 9},
  };
  for (const Case& c : cases) {
    // Clearing first makes Last() the line of this case and lets the count of 1 prove that each
    // call adds a single line.
    log.entries.clear();
    EXPECT_TRUE(c.add(log));
    ASSERT_EQ(log.entries.size(), 1u) << c.text;
    EXPECT_EQ(Last().text, c.text);
    EXPECT_EQ(Last().severity, c.severity) << c.text;
  }
}

TEST_F(ProcessingLogTest, FreeTextLines) {
  log.AddText("plain", 1);
  // A null text is stored as an empty line and not skipped.
  log.AddText(nullptr, 1);
  log.AddTextPair("Signal", "LHEE", 10);
  // Without a severity argument the line gets 9, as the expected list shows for this call and for
  // AddTextFloats.
  log.AddTextTriple("a", "b", "c");
  log.AddTextInt("Frames", 120, 11);
  log.AddTextFloat("Rate", 100.0f, 2);
  log.AddTextFloats("XY", 1.0f, -2.0f);
  const std::vector<std::pair<std::string, int32_t>> expected = {{"plain", 1},
                                                                 {"", 1},
                                                                 {"Signal LHEE", 10},
                                                                 {"a b c", 9},
                                                                 {"Frames 120", 11},
                                                                 {"Rate 100.000000", 2},
                                                                 {"XY 1.000000 -2.000000", 9}};
  ASSERT_EQ(log.entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.entries[i].text, expected[i].first);
    EXPECT_EQ(log.entries[i].severity, expected[i].second);
  }
}

TEST_F(ProcessingLogTest, FreeTextIsCutButEntriesAreNot) {
  const std::string longText(50000, 'w');
  log.AddText(longText.c_str(), 9);
  log.AddEntry(longText, 9);
  log.AddMessageArg(14203, longText);
  // AddText stops at 43008 characters, so 6992 of the 50000 are lost. AddEntry and AddMessageArg
  // have no such limit.
  EXPECT_EQ(log.entries[0].text.size(), 43008u);
  EXPECT_EQ(log.entries[1].text.size(), 50000u);
  EXPECT_EQ(log.entries[2].text.size(), 50000u);
}

TEST_F(ProcessingLogTest, SignalPaths) {
  EXPECT_EQ(log.FormatSignalPath("MARKER", "ORIGINAL", "LHEE"), "MARKER::ORIGINAL::LHEE");
  EXPECT_EQ(log.FormatSignalPath4("a", "b", "c", "d"), "a::b::c::d");
  // No type names are set yet, so the path begins with an empty part. With the flag false the
  // folder is "ORIGINAL" whatever name is passed; with it true the name is used, except that
  // "true" gives "PROCESSED".
  EXPECT_EQ(log.FormatSignalPathFromIds(1, false, "MINE", "LHEE"), "::ORIGINAL::LHEE");
  EXPECT_EQ(log.FormatSignalPathFromIds(1, true, "true", "LHEE"), "::PROCESSED::LHEE");
  EXPECT_EQ(log.FormatSignalPathFromIds(1, true, "MINE", "LHEE"), "::MINE::LHEE");

  // Path lines and a line formatted once store what AddMessageArg stores: for one signal after
  // another, with a text holding "%1" twice, with a path cut to the line limit, and as error lines
  // where the text or the path with it begins "Error!"; a log switched off stores neither.
  const auto stored = [](const CProcessingLog& l) {
    std::vector<std::pair<std::string, int32_t>> lines;
    for (const CProcessingLogEntry& e : l.entries) lines.emplace_back(e.text, e.severity);
    return lines;
  };
  // These messages go into the process-wide catalogue and outlive the test, so their ids must not
  // be used elsewhere for other texts.
  g_pTextCatalogue->SetMessage(999001, "\t%1 then %1.", 10);
  g_pTextCatalogue->SetMessage(999002, "\tError! %1 is gone.", 9);
  // Not an error by itself. With the type "or!" the line becomes " \tError!::ORIGINAL::LHEE", so
  // the test for errors has to look at the filled text.
  g_pTextCatalogue->SetMessage(999003, " \tErr%1", 9);
  // Neighbouring rows change the name alone, the type and folder, or the length. "EMG2" after the
  // 50000 letters shows that nothing of a long path stays behind in the next line.
  const std::vector<std::array<std::string, 3>> paths = {{"TARGET", "ORIGINAL", "LHEE"},
                                                         {"TARGET", "ORIGINAL", "RHEE"},
                                                         {"ANALOG", "ORIGINAL", "EMG1"},
                                                         {"ANALOG", "Smooth", std::string(50000, 'n')},
                                                         {"ANALOG", "Smooth", "EMG2"},
                                                         {"or!", "ORIGINAL", "LHEE"}};
  for (const int32_t id : {24003, 999001, 999002, 999003}) {
    CProcessingLog expected, made;
    // Bound to one log and one message id. SetPath gives the type and folder, and each AddName
    // then stores one line, so SetPath has to come first.
    CSignalPathLines lines(made, id);
    for (const auto& [type, folder, name] : paths) {
      expected.AddMessageArg(id, expected.FormatSignalPath(type, folder, name));
      // Called for every row, even where type and folder are the same as before.
      lines.SetPath(type, folder);
      lines.AddName(name);
    }
    expected.AddMessageArg(24110, "3.000000");
    made.AddLine(made.MakeMessageLine(24110, "3.000000"));
    EXPECT_EQ(stored(made), stored(expected)) << id;
    EXPECT_EQ(made.entries.size(), paths.size() + 1);
  }
  CProcessingLog off;
  off.minimumSeverity = 0;
  CSignalPathLines offLines(off, 24003);
  offLines.SetPath("TARGET", "ORIGINAL");
  offLines.AddName("LHEE");
  off.AddLine(off.MakeMessageLine(24110, "x"));
  EXPECT_TRUE(off.entries.empty());

  SignalPathNames names;
  // Only id 1 has a name, and it now fills the part that was empty above.
  names.signalTypeName = [](int32_t id) { return std::string(id == 1 ? "TARGET" : ""); };
  SetSignalPathNames(names);
  EXPECT_EQ(log.FormatSignalPathFromIds(1, false, "", "LHEE"), "TARGET::ORIGINAL::LHEE");
  // The names are process-wide, so they are taken away again for the tests that follow.
  SetSignalPathNames({});
}

// A watch sees each made line and path line written when it is called, as for the lines the
// catalogue calls store; a line under the log's minimum severity is neither stored nor seen.
TEST_F(ProcessingLogTest, WatchSeesEachMadeLineWritten) {
  using Seen = std::vector<std::pair<size_t, std::string>>;
  const auto watcher = [](const CProcessingLog& l, void* context) {
    static_cast<Seen*>(context)->emplace_back(l.entries.size(), l.entries.back().text);
  };
  g_pTextCatalogue->SetMessage(999004, "\tError! %1 is gone.", 9);
  for (const int32_t minimum : {1, 10}) {
    CProcessingLog expected, made;
    expected.minimumSeverity = made.minimumSeverity = minimum;
    Seen expectedSeen, madeSeen;
    {
      // The watch follows the one log it is given and ends with this block, before the results are
      // compared.
      const kw::core::LogLineWatch watch(expected, watcher, &expectedSeen);
      for (const char* name : {"LHEE", "RHEE"}) {
        expected.AddMessageArg(24003, expected.FormatSignalPath("TARGET", "ORIGINAL", name));
        // This message begins with "Error!", so its lines are stored at 11 and not at their
        // catalogue severity of 9.
        expected.AddMessageArg(999004, expected.FormatSignalPath("TARGET", "ORIGINAL", name));
        expected.AddMessageArg(24110, "3.000000");
      }
    }
    {
      const kw::core::LogLineWatch watch(made, watcher, &madeSeen);
      CSignalPathLines lines(made, 24003), errors(made, 999004);
      const CProcessingLogLine line = made.MakeMessageLine(24110, "3.000000");
      lines.SetPath("TARGET", "ORIGINAL");
      errors.SetPath("TARGET", "ORIGINAL");
      for (const char* name : {"LHEE", "RHEE"}) {
        lines.AddName(name);
        errors.AddName(name);
        made.AddLine(line);
      }
    }
    EXPECT_EQ(madeSeen, expectedSeen) << minimum;
    // Two names with three lines each make 6. At a minimum of 10 only the error line of each name
    // is left, which makes 2.
    EXPECT_EQ(madeSeen.size(), minimum == 1 ? 6u : 2u);
    EXPECT_EQ(made.entries, expected.entries);
  }
}

// A log emptied and filled again, through every way of adding a line, holds the new lines alone,
// twice over; so does a copy of it, and a log given lines by assignment.
TEST_F(ProcessingLogTest, LinesAddedAfterClearingHoldOnlyTheirOwnText) {
  // Adds the same seven lines for a tag, each by another route. AddEntry gets a temporary string
  // once and a named constant once, so both ways of passing a text are used.
  const auto fill = [](CProcessingLog& l, const std::string& tag) {
    l.AddString("\tString " + tag, LOG_INFORMATION);
    l.AddText(("\tText " + tag).c_str(), LOG_INFORMATION);
    l.AddEntry("\tEntry " + tag + std::string(300, 'e'), LOG_INFORMATION);
    const std::string entry = "\tEntry " + tag;
    l.AddEntry(entry, LOG_INFORMATION);
    l.AddLine(l.MakeMessageLine(24110, tag));
    l.AddLine(l.MakeLine("\tMade " + tag, LOG_INFORMATION));
    CSignalPathLines lines(l, 24003);
    lines.SetPath("ANALOG", "ORIGINAL");
    lines.AddName(tag);
  };
  // Leaves a very long text in the storage that the shorter lines after it may take over.
  log.AddString(std::string(5000, 'x'), LOG_INFORMATION);
  fill(log, "a first run whose lines are longer than the later ones");
  // Shorter lines, the same again, then longer and shorter ones in the texts the run before left.
  CProcessingLog expected;
  for (const std::string tag : {"two", "second", "second", "a third run longer than the second", "s", "second"}) {
    // A new log each round gives the expected lines, while log itself is only cleared and so meets
    // the texts of its earlier rounds.
    expected = CProcessingLog();
    fill(expected, tag);
    log.entries.clear();
    fill(log, tag);
    ASSERT_EQ(log.entries.size(), expected.entries.size());
    for (size_t i = 0; i < expected.entries.size(); ++i) {
      EXPECT_EQ(log.entries[i].text, expected.entries[i].text) << tag << " " << i;
      EXPECT_EQ(log.entries[i].severity, expected.entries[i].severity) << tag << " " << i;
    }
  }
  // Clearing and refilling the copy must not disturb the log it came from; both are compared with
  // the expected lines below.
  CProcessingLog copy = log;
  copy.entries.clear();
  fill(copy, "second");
  EXPECT_EQ(copy.entries, expected.entries);
  EXPECT_EQ(log.entries, expected.entries);
  const std::vector<CProcessingLogEntry> lines = {{"\tone", LOG_INFORMATION}};
  copy.entries = lines;
  EXPECT_EQ(copy.entries, lines);
  // More lines than the cleared log keeps, then more again.
  for (const int count : {5000, 6000}) {
    log.entries.clear();
    // The number is count + i, so the first run holds 5000 to 9999 and the second starts at 6000.
    // The same index has another text in each run, and a line left over from the first would show.
    for (int i = 0; i < count; ++i) log.AddString("\tline " + std::to_string(count + i), LOG_INFORMATION);
    ASSERT_EQ(log.entries.size(), static_cast<size_t>(count));
    // Steps of 997 sample the lines; the last one, 2 * count - 1, is checked on its own.
    for (int i = 0; i < count; i += 997) EXPECT_EQ(log.entries[static_cast<size_t>(i)].text, "\tline " + std::to_string(count + i));
    EXPECT_EQ(log.entries.back().text, "\tline " + std::to_string(2 * count - 1));
  }
}

// A log made for each run takes the storage of the texts a log that ended left, and holds its own
// lines alone, however the ended log's lines and its own are added; logs made and ended at once on
// several threads each hold their own.
TEST_F(ProcessingLogTest, LogMadeAfterAnotherEndedHoldsOnlyItsOwnLinesInTheEndedLogsStorage) {
  // Stores three lines per round, in the order path, made line, free string. holdsOwn relies on
  // this order.
  const auto fill = [](CProcessingLog& l, const std::string& tag, int count) {
    CSignalPathLines lines(l, 24003);
    lines.SetPath("ANALOG", "ORIGINAL");
    const CProcessingLogLine made = l.MakeMessageLine(24110, tag);
    for (int i = 0; i < count; ++i) {
      lines.AddName(tag + std::to_string(i));
      l.AddLine(made);
      l.AddString("\tString " + tag + std::to_string(i), LOG_INFORMATION);
    }
  };
  const auto holdsOwn = [](const CProcessingLog& l, const std::string& tag, int count) {
    // Checks the count first, so the indexes below are in range. Round i has its path line at 3 *
    // i and its free string at 3 * i + 2: for i = 2 these are entries 6 and 8.
    if (l.entries.size() != static_cast<size_t>(3 * count)) return false;
    for (int i = 0; i < count; ++i) {
      const std::string path = "ANALOG::ORIGINAL::" + tag + std::to_string(i);
      if (l.entries[static_cast<size_t>(3 * i)].text.find(path) == std::string::npos) return false;
      if (l.entries[static_cast<size_t>(3 * i + 2)].text != "\tString " + tag + std::to_string(i)) return false;
    }
    return true;
  };
  {
    // The block matters: the log has to end before the next one is made, for its storage to be
    // there to take.
    CProcessingLog ended;
    fill(ended, "a first log whose lines are longer than the later ones", 300);
    ended.AddString(std::string(5000, 'x'), LOG_INFORMATION);
  }
  {
    CProcessingLog next;
    // The first text it is given has the room of an ended log's line.
    EXPECT_GT(next.entries.TakeText().capacity(), std::string().capacity());
  }
  // Fewer rounds than the 300 of the ended log, as many, and far more, so the kept storage is
  // partly used, about used up, and exceeded.
  for (const int count : {10, 300, 2000}) {
    // Hides the fixture's log on purpose of scope: this one is made and ended anew in each round.
    CProcessingLog log;
    fill(log, "run", count);
    EXPECT_TRUE(holdsOwn(log, "run", count)) << count;
    // A log alive beside it while it ends keeps its lines.
    CProcessingLog beside;
    fill(beside, "beside", 5);
    { CProcessingLog brief; fill(brief, "brief", 7); }
    // brief has ended by now, and whatever it gave up must not include texts that beside still
    // holds.
    EXPECT_TRUE(holdsOwn(beside, "beside", 5));
    log.entries.clear();
    fill(log, "again", count / 2);
    EXPECT_TRUE(holdsOwn(log, "again", count / 2)) << count;
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run; the rest
    // is shared by reference.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        CProcessingLog log;
        const std::string tag = "t" + std::to_string(t) + "r" + std::to_string(round) + "_";
        fill(log, tag, 20 + round);
        if (!holdsOwn(log, tag, 20 + round)) ++wrong;
      }
    });
  }
  // All threads must be joined before the count is read, and before the locals they refer to go
  // away.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // Switched off, an ended log leaves nothing, and what was kept is let go.
  kw::core::SetEndedLogStorageKept(false);
  { CProcessingLog ended; fill(ended, "a log that ends with nothing kept", 300); }
  {
    CProcessingLog next;
    // The ended log had 900 lines, yet the new one gets a text with no more room than any empty
    // string.
    EXPECT_EQ(next.entries.TakeText().capacity(), std::string().capacity());
  }
  kw::core::SetEndedLogStorageKept(true);
}

// Does not use the fixture, whose members would create the catalogue before the test begins.
TEST(ProcessingLogWithout, LogMadeBeforeTheCatalogueTakesItWhenNeeded) {
  CTextCatalogue* saved = g_pTextCatalogue;
  g_pTextCatalogue = nullptr;
  {
    // Made while the pointer is null, so the log has no catalogue until a message is added; the
    // stored text below shows that it found one by then.
    CProcessingLog log;
    EXPECT_EQ(log.catalogue, nullptr);
    log.AddMessage(24029);
    ASSERT_EQ(log.entries.size(), 1u);
    // A message added without arguments keeps its "%1" and "%2" as they stand.
    EXPECT_EQ(log.entries[0].text, "\tRange :\t%1 to %2");
  }
  if (saved) g_pTextCatalogue = saved;  // the one made above stays with CreateTextCatalogue
}

}  // namespace
