// GCD curves, PBR headers, MVNX files and SIMM tables.
#include "importers/vendor_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "workspace/workspace_fixture.h"

namespace {

using namespace kw::importers;

// ---------------------------------- GCD ----------------------------------

std::string GcdVariable(const std::string& name, int values, bool twoColumns) {
  // The reader sees a variable as a "!" line with its name, followed by one line per value. With
  // values at 0 the name stands alone, which is a variable without frames.
  std::string text = "!" + name + "\n";
  for (int i = 1; i <= values; ++i)
    text += std::to_string(i * 0.5) + (twoColumns ? " " + std::to_string(-i) : std::string()) + "\n";
  return text;
}

// The number of lines decides the kind of row: 51 lines make a P2D curve, while 50, 52, 2 or 0
// lines make a METRIC. Knee sits on that count with Step and Hip one to either side, so an inexact
// comparison in the reader fails here. Knee also has one column where the others have two, which
// covers the padding of a missing second value.
TEST(GcdReader, VariablesBecomeGlobalCurvesAndMetrics) {
  // The blank line between Left and Right is skipped, and "comment line" after the second prefix
  // must end up neither as a prefix nor as a variable. The header is in lower case here and in
  // upper case in the second read below, and both must be accepted.
  const std::string text = "#!dst gait\n$PREFIX\nLeft\n\nRight\ncomment line\n" + GcdVariable("Knee", 51, false) +
                           GcdVariable("Hip", 52, true) + GcdVariable("Step", 50, true) + "!Empty\n" +
                           GcdVariable("Speed", 2, true);
  GcdContent content;
  std::string error;
  ASSERT_TRUE(ParseGcdText(text, content, error)) << error;
  EXPECT_EQ(content.prefixes, (std::vector<std::string>{"Left", "Right"}));

  CDataTable table;
  StoreGcdVariables(content, "/Lab/Norms/Adult.GCD", table);
  // Rows are filed under the lower-cased file name without its directories, so
  // "/Lab/Norms/Adult.GCD" is looked up as "adult.gcd".
  const std::string folder = "adult.gcd";
  const CRow* knee = table.FindSignal("GLOBAL", "Knee", SignalTypes::P2D, true, folder);
  ASSERT_NE(knee, nullptr);
  EXPECT_EQ(knee->componentsStored, 3);
  EXPECT_EQ(knee->GetFrameCount(), 51);
  // A P2D row has three components: the frame number, then the two columns of the file. Frames
  // count from 1, so frame 51 holds 51, 51 * 0.5 = 25.5 and the padding.
  EXPECT_EQ(knee->GetValue(51, 0), 51.0f);
  EXPECT_EQ(knee->GetValue(51, 1), 25.5f);
  EXPECT_EQ(knee->GetValue(51, 2), 0.0f);  // one column: the second is 0
  // A METRIC has no frame number component, so its two columns are components 0 and 1. The P2D
  // lookup at the end of the loop proves that a variable is not stored under both types.
  for (const auto& [name, frames] : {std::pair<const char*, int>{"Hip", 52}, {"Step", 50}, {"Empty", 0}, {"Speed", 2}}) {
    const CRow* row = table.FindSignal("GLOBAL", name, SignalTypes::METRIC, true, folder);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->componentsStored, 2) << name;
    EXPECT_EQ(row->GetFrameCount(), frames) << name;
    EXPECT_EQ(table.FindSignal("GLOBAL", name, SignalTypes::P2D, true, folder), nullptr) << name;
  }
  EXPECT_EQ(table.FindSignal("GLOBAL", "Speed", SignalTypes::METRIC, true, folder)->GetValue(2, 1), -2.0f);

  // The same file name read again from another folder, with a shorter variable: the same row,
  // emptied first.
  ASSERT_TRUE(ReadGcdText("#!DST\n" + GcdVariable("Speed", 1, false), "C:\\Other\\adult.gcd", table, error));
  // Speed had two frames, with -1 as the second value of frame 1. If the row were not emptied, the
  // old frame 2 would remain and the one-column line could leave that -1 where 0 is expected.
  const CRow* speed = table.FindSignal("GLOBAL", "Speed", SignalTypes::METRIC, true, folder);
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->GetFrameCount(), 1);
  EXPECT_EQ(speed->GetValue(1, 1), 0.0f);
}

TEST(GcdReader, RefusedFilesStoreNothing) {
  // Three different reasons to refuse: no text at all, a first line without the "#!" mark, and a
  // proper header that no variable follows. The second text does contain a Knee variable, so the
  // lookup below would find it if values were stored before the header was checked.
  const char* texts[] = {"", "DST header\n!Knee\n1\n", "#!DST\n$PREFIX\nonly a header\n"};
  for (const char* text : texts) {
    CDataTable table;
    std::string error;
    EXPECT_FALSE(ReadGcdText(text, "/x.gcd", table, error)) << text;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(table.FindSignal("GLOBAL", "Knee", SignalTypes::METRIC, true, "x.gcd"), nullptr) << text;
  }
}

// ---------------------------------- PBR ----------------------------------

struct PbrBytes {
  // The defaults form a valid header of two channels at 100 Hz, so each test changes just the
  // field it is about. The fields keep the signed widths they have in the file, which lets a test
  // write a negative count or rate.
  int8_t channels = 2;
  int16_t rate = 100;
  int8_t unit = 0;
  double preciseRate = 0.0;
  std::vector<std::string> names{"EMG1", "Force"};
  // Gains are signed bytes in the file: 3 stays 3, while 254 must be read as 254 - 256 = -2.
  std::vector<uint8_t> gains{3, 254};
  std::string Make() const {
    // Everything starts as zero bytes, so a name shorter than its slot is ended by the filler and
    // needs no terminator of its own.
    std::string bytes(kPbrHeaderBytes, '\0');
    bytes[70] = static_cast<char>(channels);
    // The rate is stored low byte first: 2000 = 0x07D0 becomes D0 07. Masking after the shift
    // keeps the bytes right for negative rates such as -999 too.
    bytes[72] = static_cast<char>(rate & 0xFF);
    bytes[73] = static_cast<char>((rate >> 8) & 0xFF);
    bytes[74] = static_cast<char>(unit);
    std::memcpy(&bytes[1176], &preciseRate, 8);
    // Each name has a slot of 15 bytes starting at 144, so "Force" goes to 159. A name longer than
    // 15 bytes would run into the next slot. 64 slots end at 144 + 960 = 1104, just before the
    // gains at 1106, whereas a 65th would overlap them.
    for (size_t c = 0; c < names.size(); ++c) std::memcpy(&bytes[144 + 15 * c], names[c].data(), names[c].size());
    for (size_t c = 0; c < gains.size(); ++c) bytes[1106 + c] = static_cast<char>(gains[c]);
    return bytes;
  }
};

TEST(PbrReader, HeaderRatesAndChannels) {
  // Each case gives the stored rate, its unit, the precise rate and the rate expected in Hz. Unit
  // 2 multiplies by 1000, so 2 becomes 2000. A stored rate of -999 hands over to the double,
  // rounded to the nearest whole number: 1234.5 gives 1235 and 999.4 gives 999. The unknown unit 7
  // is read like unit 0.
  const struct {
    int16_t r;
    int8_t unit;
    double precise;
    int rate;
  } rates[] = {{2, 2, 0, 2000}, {100, 0, 0, 100}, {-999, 0, 1234.5, 1235}, {-999, 0, 999.4, 999}, {30, 7, 0, 30}};
  for (const auto& c : rates) {
    PbrBytes pbr;
    pbr.rate = c.r, pbr.unit = c.unit, pbr.preciseRate = c.precise;
    CDataTable table;
    std::string error;
    ASSERT_TRUE(ReadPbrBytes(pbr.Make(), "/runs/Run1.pbr", table, error)) << c.r << " " << error;
    const CRow* force = table.FindSignal("/runs/Run1.pbr", "Force", SignalTypes::ANALOG, false, "");
    ASSERT_NE(force, nullptr);
    EXPECT_FLOAT_EQ(force->rate, static_cast<float>(c.rate)) << c.r;
    EXPECT_NE(table.FindSignal("/runs/Run1.pbr", "EMG1", SignalTypes::ANALOG, false, ""), nullptr);
  }
  // No channel (0 or a negative count): read, but no row.
  for (int8_t count : {int8_t{0}, int8_t{-3}}) {
    PbrBytes pbr;
    pbr.channels = count;
    CDataTable table;
    std::string error;
    EXPECT_TRUE(ReadPbrBytes(pbr.Make(), "/r.pbr", table, error));
    EXPECT_EQ(table.FindSignal("/r.pbr", "EMG1", SignalTypes::ANALOG, false, ""), nullptr);
  }
  // The gains are checked on the parsed header itself, in channel order.
  PbrHeader header;
  std::string error;
  ASSERT_TRUE(ParsePbrHeader(PbrBytes().Make(), header, error));
  EXPECT_EQ(header.gains, (std::vector<float>{3.0f, -2.0f}));
}

TEST(PbrReader, HeadersPastTheLayoutAreRefusedWithoutRows) {
  // Unit 1 multiplies by a million, so 3000 means 3e9, which does not fit a 32-bit int. The NaN
  // case matters because every ordered comparison with NaN is false, so a check that merely asks
  // whether the rate is too large would let it pass.
  const struct {
    const char* what;
    int8_t channels;
    int16_t r;
    int8_t unit;
    double precise;
  } cases[] = {{"65 channels", 65, 100, 0, 0},          {"3 GHz", 2, 3000, 1, 0},
               {"1 MHz", 2, 1, 1, 0},                   {"rate 0", 2, 0, 0, 0},
               {"negative rate", 2, -5, 2, 0},         {"precise 40000", 2, -999, 0, 40000.0},
               {"precise NaN", 2, -999, 0, std::nan("")}};
  for (const auto& c : cases) {
    PbrBytes pbr;
    pbr.channels = c.channels, pbr.rate = c.r, pbr.unit = c.unit, pbr.preciseRate = c.precise;
    CDataTable table;
    std::string error;
    EXPECT_FALSE(ReadPbrBytes(pbr.Make(), "/r.pbr", table, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // Checking the file entry is stricter than looking for a signal: a refused header may not even
    // register its path in the table.
    int32_t entry = 0;
    EXPECT_FALSE(table.FindFileEntry("/r.pbr", entry)) << c.what;
  }
}

TEST(PbrReader, PathsAndNumberedNames) {
  // The whole path is lower-cased, and the data file is the same path with its extension replaced
  // by ".dat".
  const PbrPaths paths = PbrPathsFor("Data\\Run1.PBR");
  EXPECT_EQ(paths.fileName, "run1.pbr");
  EXPECT_EQ(paths.data, "data\\run1.dat");
  // Without an extension there is nothing to replace, so ".dat" is appended.
  EXPECT_EQ(PbrPathsFor("c:\\trial").data, "c:\\trial.dat");
  std::string name;
  // The folder is used as given, including its trailing separator, and the number is written
  // without padding.
  ComposeNumberedFileName(name, "renders\\", "frame", "png", 12);
  EXPECT_EQ(name, "renders\\frame_12.png");
  // The text to look for comes first. "ab" occurs in "abcab" at 0 and at 3, and the later position
  // is the result; -1 means it was not found.
  EXPECT_EQ(FindLast("ab", "abcab"), 3);
  EXPECT_EQ(FindLast("x", "abc"), -1);
}

// ---------------------------------- MVNX ----------------------------------

TEST(MvnxReader, OneFrameAtTheSubjectsRateWithItsSegments) {
  // Attribute names are written in mixed case (VERSION, FRAMERATE, Label, ID) because the reader
  // must match them regardless of case. The last subject has neither rate nor segments and must
  // not reset what the earlier ones gave.
  const std::string text =
      "<?xml version=\"1.0\"?>\n<mvnx VERSION=\"4\">\n"
      " <subject label=\"a\" FRAMERATE=\"240\" segmentCount=\"2\">\n  <segments>\n"
      "   <segment Label=\"Pelvis\" ID=\"1\"><segmentScale><offset>0 0 1</offset>"
      "<rotation>1 0 0 0</rotation><offset>0 0 2</offset></segmentScale></segment>\n"
      "   <segment label=\"Head\" id=\"7x\"/>\n  </segments>\n </subject>\n"
      " <subject frameRate=\"60\"><segments><segment label=\"Foot\" id=\"3\"/></segments></subject>\n"
      " <subject/>\n</mvnx>\n";
  CDataTable table;
  std::string error;
  std::vector<CMvnSegment> segments;
  std::unique_ptr<C3DFile> file = ReadMvnxBytes(text, &table, "/s/walk.mvnx", error, &segments);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->m_FrameCount, 1);
  EXPECT_FLOAT_EQ(file->m_PointRate, 60.0f);  // the last subject with a rate wins
  // Segments of all subjects are collected into one list in file order: two from the first and one
  // from the second. The segmentCount of 2 does not limit it.
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].label, "Pelvis");
  EXPECT_EQ(segments[0].id, 1);
  // Pelvis has two offset elements, and the later one replaces the earlier. Offset and rotation
  // are kept as text, not parsed into numbers.
  EXPECT_EQ(segments[0].offset, "0 0 2");
  EXPECT_EQ(segments[0].rotation, "1 0 0 0");
  // The id "7x" is read up to the first character that is no digit, giving 7 instead of an error.
  EXPECT_EQ(segments[1].id, 7);
  EXPECT_EQ(segments[1].offset, "");
  EXPECT_EQ(segments[2].label, "Foot");
  const CRow* frames = table.FindSignal("/s/walk.mvnx", "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
  const CRow* time = table.FindSignal("/s/walk.mvnx", "TIME", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(frames, nullptr);
  ASSERT_NE(time, nullptr);
  // The single frame has number 1 but time 0: frame numbers start at 1 and time at 0.
  EXPECT_EQ(frames->samples, std::vector<float>{1.0f});
  EXPECT_EQ(time->samples, std::vector<float>{0.0f});
  EXPECT_FLOAT_EQ(time->rate, 60.0f);
  EXPECT_NE(table.FindSignal("/s/walk.mvnx", "ANALOGTIME", SignalTypes::FRAME_NUMBERS, false, ""), nullptr);

  // Without a frame rate the empty file's rate stays.
  std::unique_ptr<C3DFile> plain = ReadMvnxBytes("<mvnx version=\"1\"><subject/></mvnx>", &table, "/p.mvnx", error);
  ASSERT_NE(plain, nullptr) << error;
  EXPECT_FLOAT_EQ(plain->m_PointRate, 1.0f);
  EXPECT_EQ(plain->m_FrameCount, 1);
}

TEST(MvnxReader, MalformedOrForeignFilesAreRefused) {
  // Each reason is a fragment the message must contain, so a file refused for the wrong cause
  // fails too. The first text closes an element that is not the open one, and its message must
  // point to a line.
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {{"<mvnx version=\"1\">\n<subject>\n</segments>\n</mvnx>", "line"},
               {"<other version=\"1\"/>", "mvnx"},
               {"<mvnx><subject frameRate=\"100\"/></mvnx>", "version"},
               {"", "mvnx"}};
  for (const auto& c : cases) {
    CDataTable table;
    std::string error;
    EXPECT_EQ(ReadMvnxBytes(c.text, &table, "/m.mvnx", error), nullptr) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    int32_t entry = 0;
    EXPECT_FALSE(table.FindFileEntry("/m.mvnx", entry)) << c.text;
  }
}

// A file cut anywhere before the end of its mvnx element is refused, saying why (an element left
// open is no whole file); one cut only after it opens.
TEST(MvnxReader, AFileCutShortIsRefused) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mvnx version=\"4\">\n <subject label=\"s\" frameRate=\"240\">\n"
      "  <segments>\n   <segment label=\"Pelvis\" id=\"1\"/>\n  </segments>\n </subject>\n</mvnx>\n";
  // The 7 is the length of "</mvnx>", so whole is the smallest size that contains the complete
  // element.
  const size_t whole = text.rfind("</mvnx>") + 7;
  for (size_t size = 1; size < text.size(); ++size) {
    CDataTable table;
    std::string error;
    const std::unique_ptr<C3DFile> file = ReadMvnxBytes(text.substr(0, size), &table, "/m.mvnx", error);
    // The text has a single newline after the closing tag, so just the last pass gets here: a file
    // lacking that newline is still complete.
    if (size >= whole) {
      EXPECT_NE(file, nullptr) << size << ": " << error;
      continue;
    }
    // The message quotes up to 20 bytes before the cut. The condition keeps size - 20 from
    // wrapping around for shorter texts, as size_t is unsigned.
    EXPECT_EQ(file, nullptr) << "cut after " << size << " bytes: ..." << text.substr(size > 20 ? size - 20 : 0, 20);
    EXPECT_FALSE(error.empty()) << size;
  }
  ScratchFolder scratch;
  const std::string path = scratch.Write("cut.mvnx", text.substr(0, text.find("  </segments>")));
  CDataTable table;
  std::string error;
  EXPECT_EQ(ReadMvnxMotionFile(path, &table, path, error), nullptr);
  EXPECT_NE(error.find("an element is left open or closed out of order at line 6"), std::string::npos) << error;
}

// ---------------------------------- SIMM ----------------------------------

const char kSimmNames[] =
    "leg_tx leg_ty pelvis_rotation hip_angle_r knee_angle_r ankle_angle_r hip_angle_l knee_angle_l ankle_angle_l "
    "extra ";

// The header argument must end its own lines with a newline, since "endheader" follows it
// directly. The names line and then a blank line come before the rows.
std::string SimmText(const std::string& header, const std::vector<std::string>& rows) {
  std::string text = "name walk\n" + header + "endheader\nunits\n" + kSimmNames + "\n\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// A link model made from a list of names and lengths. The position in the list is the segment
// index, so the order passed in decides where PoseSimmModel writes each pose.
class SimmModel : public KWObject, public IWorkspaceLinkModel {
 public:
  SimmModel(std::string name, std::vector<std::pair<std::string, float>> segments)
      : name_(std::move(name)), segments_(std::move(segments)) {}
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  int32_t SegmentCount() const override { return static_cast<int32_t>(segments_.size()); }
  // The match is exact, including case, and -1 says that the model lacks the segment.
  int32_t FindSegmentIndex(const std::string& name) const override {
    for (size_t i = 0; i < segments_.size(); ++i)
      if (segments_[i].first == name) return static_cast<int32_t>(i);
    return -1;
  }
  // The index must come from a successful FindSegmentIndex or lie below SegmentCount(), as it goes
  // straight into the vector.
  float SegmentLength(int32_t index) const override { return segments_[static_cast<size_t>(index)].second; }

 private:
  std::string name_;
  std::vector<std::pair<std::string, float>> segments_;
};

// Indexes run from LAB at 0 and RPV at 1 to LFT at 7, and the pose checks below use them as
// numbers. Left and right lengths differ (0.41 and 0.4 for the thighs, 0.37 and 0.38 for the
// shanks) so that mixing up the sides shows in the positions.
const std::vector<std::pair<std::string, float>> kLowerBody = {{"LAB", 0.0f}, {"RPV", 0.2f}, {"RTH", 0.4f},
                                                                {"RSK", 0.38f}, {"RFT", 0.2f}, {"LTH", 0.41f},
                                                                {"LSK", 0.37f}, {"LFT", 0.2f}};

TEST(SimmReader, TableGivesNineSignalsOverItsRows) {
  // "x" is no number; the tab before a row encloses its empty first cell; a row of blanks one
  // value short places none (which one is absent is not known): each missing, said.
  const std::string text = SimmText("datacolumns 12\ndatarows 5\n",
                                    {"1 0.9 0 0 0 0 0 0 0 5", "  1.5  0.8 10 20 30 40 50 60 70 5",
                                     "2 x 0 0 0 0 0 0 0", "\t0.7\t0\t0\t0\t0\t0\t0\t0", "3 0.6 0 0 0 0 0 0"});
  SimmTable simm;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ParseSimmText(text, simm, error, warnings)) << error;
  // Short or damaged rows still count as frames; dropping one would shift all later samples in
  // time.
  ASSERT_EQ(simm.Frames(), 5);
  CDataTable table;
  std::unique_ptr<C3DFile> file = MakeSimmMotionFile(simm, &table, "/w.motion");
  EXPECT_EQ(file->m_FrameCount, 5);
  const CRow* ty = table.FindSignal("/w.motion", "leg_ty", SignalTypes::ANALOG, false, "");
  ASSERT_NE(ty, nullptr);
  const float m = kw::data::kMissing;
  // Row 3 loses this value to the "x", row 4 keeps 0.7 because its leading tab counts as a cell,
  // and row 5 is short and gives nothing. The comparison works because kMissing equals itself, so
  // it is not NaN.
  EXPECT_EQ(ty->samples, (std::vector<float>{0.9f, 0.8f, m, 0.7f, m}));
  // Values go missing one by one: row 3 keeps its 2 here although its leg_ty is missing, and row 4
  // is the reverse.
  EXPECT_EQ(table.FindSignal("/w.motion", "leg_tx", SignalTypes::ANALOG, false, "")->samples,
            (std::vector<float>{1.0f, 1.5f, 2.0f, m, m}));
  // The "x" and the empty first cell make up the 2 missing values, one of them empty. The short
  // row is reported separately, and its values are not added to that count.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("2 values are missing: 1 is empty"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("1 row holds fewer than the 9 fields of a whole row"), std::string::npos)
      << warnings[1];
  // The tenth column is read past but does not become a signal.
  EXPECT_EQ(table.FindSignal("/w.motion", "extra", SignalTypes::ANALOG, false, ""), nullptr);
  // Missing samples must not keep the file from being saved.
  std::string bytes;
  EXPECT_TRUE(file->SaveC3DToBytes(bytes)) << file->GetWriteError();
}

TEST(SimmReader, HeaderCases) {
  // A keyword in capitals is ignored without a warning, so its file reads as 0 frames with no
  // columns declared. A row count of 2000000000 with one line present gives 1 frame and a warning,
  // so the count must not be used to size memory. Eight names are refused even with 0 rows,
  // because nine are needed.
  const struct {
    const char* what;
    std::string text;
    bool read;
    int frames;
    bool columns;
    size_t warnings;
  } cases[] = {
      {"capitals are not keywords", SimmText("DATACOLUMNS 9\nDATAROWS 1\n", {"1 1 1 1 1 1 1 1 1"}), true, 0, false, 0},
      {"rows bounded by the lines", SimmText("datacolumns 9\ndatarows 2000000000\n", {"1 1 1 1 1 1 1 1 1"}), true, 1,
       true, 1},
      {"rows that are no count", SimmText("datarows many\n", {}), false, 0, false, 0},
      {"no endheader", "datacolumns 9\ndatarows 1\n", false, 0, false, 0},
      {"eight names", "datarows 0\nendheader\n\na b c d e f g h\n\n", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    SimmTable simm;
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_EQ(ParseSimmText(c.text, simm, error, warnings), c.read) << c.what;
    if (!c.read) {
      EXPECT_FALSE(error.empty()) << c.what;
      // A refused table has no defined contents, so its counts are not compared.
      continue;
    }
    EXPECT_EQ(simm.Frames(), c.frames) << c.what;
    EXPECT_EQ(simm.hasColumns, c.columns) << c.what;
    EXPECT_EQ(warnings.size(), c.warnings) << c.what;
  }
}

// Status is the segment's residual: 0 for a posed segment and kMissing for one that was not posed.
struct Pose {
  std::vector<float> rotation, position;
  float status;
};
// Frame and segment are indexes into the pose buffers, where frame 1 is the first table row. A
// null rotation or position leaves its vector empty.
Pose PoseOf(ZIdCapDataFile& file, int frame, int segment) {
  Pose p{{}, {}, file.GetSegmentResidual(frame, segment)};
  if (const float* r = file.GetSegmentRotation(frame, segment)) p.rotation.assign(r, r + 9);
  if (const float* o = file.GetSegmentPosition(frame, segment)) p.position.assign(o, o + 3);
  return p;
}

// The size is asserted first so that an empty pose fails cleanly instead of being indexed.
// ASSERT_EQ returns from this helper alone, so the calling test carries on with its next check.
void ExpectNear(const std::vector<float>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " [" << i << "]";
}

TEST(SimmReader, PosesTheSevenSegments) {
  // Frame 1 has all angles at 0, frame 2 turns the pelvis by 10 degrees, and frame 3 has no number
  // in the fifth column, knee_angle_r.
  const std::string text = SimmText("datacolumns 9\ndatarows 3\n", {"1 0.9 0 0 0 0 0 0 0", "1 0.9 10 0 0 0 0 0 0",
                                                                    "1 0.9 0 0 x 0 0 0 0"});
  SimmTable simm;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(ParseSimmText(text, simm, error, warnings));
  CDataTable table;
  std::unique_ptr<C3DFile> file = MakeSimmMotionFile(simm, &table, "/w.motion");
  const SimmModel model("/models/walker.mdh", kLowerBody);
  PoseSimmModel(*file, simm, model);
  EXPECT_EQ(file->GetModelName(), "/models/walker.mdh");

  // Frame 1: pelvis at (0, 1, 0.9); the hips 0.071 to the side, 0.007 on and 0.136 down.
  ExpectNear(PoseOf(*file, 1, 1).position, {0, 1, 0.9}, "RPV");
  // leg_tx and leg_ty become the second and third coordinates of the pelvis. The hip is then at 1
  // + 0.007 = 1.007 and 0.9 - 0.136 = 0.764, and each further segment starts one parent length
  // lower: 0.764 - 0.4 = 0.364 on the right.
  ExpectNear(PoseOf(*file, 1, 2).position, {0.071, 1.007, 0.764}, "RTH");
  ExpectNear(PoseOf(*file, 1, 3).position, {0.071, 1.007, 0.764 - 0.4}, "RSK");
  ExpectNear(PoseOf(*file, 1, 6).position, {-0.071, 1.007, 0.764 - 0.41}, "LSK");
  // With every angle at 0 the foot still stands 80 degrees from the shank, so RFT does not have an
  // identity rotation.
  const double c80 = std::cos(80 * M_PI / 180), s80 = std::sin(80 * M_PI / 180);
  ExpectNear(PoseOf(*file, 1, 4).rotation, {1, 0, 0, 0, c80, s80, 0, -s80, c80}, "RFT transposed");
  for (int s = 1; s <= 7; ++s) EXPECT_EQ(PoseOf(*file, 1, s).status, 0.0f) << s;
  EXPECT_EQ(PoseOf(*file, 0, 1).status, kw::data::kMissing);  // slot 0 stays missing
  EXPECT_EQ(PoseOf(*file, 1, 0).status, kw::data::kMissing);  // LAB is not posed

  // Frame 2: a pelvis rotation of 10 degrees turns RPV (not transposed) and every leg segment,
  // and leaves the hips where they were.
  const double c10 = std::cos(10 * M_PI / 180), s10 = std::sin(10 * M_PI / 180);
  // RPV has -sin above the diagonal and the leg segments have +sin. Treating them alike would flip
  // the sign for one of them.
  ExpectNear(PoseOf(*file, 2, 1).rotation, {1, 0, 0, 0, c10, -s10, 0, s10, c10}, "RPV");
  ExpectNear(PoseOf(*file, 2, 2).rotation, {1, 0, 0, 0, c10, s10, 0, -s10, c10}, "RTH");
  ExpectNear(PoseOf(*file, 2, 2).position, {0.071, 1.007, 0.764}, "RTH");
  // The knee swings about the unmoved hip: 1.007 + 0.4 * sin 10 = 1.0765 and 0.764 - 0.4 * cos 10
  // = 0.3701.
  ExpectNear(PoseOf(*file, 2, 3).position, {0.071, 1.007 + 0.4 * s10, 0.764 - 0.4 * c10}, "RSK");

  // Frame 3: the right knee angle is missing: RSK and RFT stay missing, the rest is posed.
  EXPECT_EQ(PoseOf(*file, 3, 2).status, 0.0f);
  EXPECT_EQ(PoseOf(*file, 3, 3).status, kw::data::kMissing);
  EXPECT_EQ(PoseOf(*file, 3, 4).status, kw::data::kMissing);
  EXPECT_EQ(PoseOf(*file, 3, 7).status, 0.0f);

  // A model without LSK: LSK and the foot below it are skipped.
  std::vector<std::pair<std::string, float>> partial = kLowerBody;
  // Index 6 is LSK; erasing it moves LFT from 7 to 6.
  partial.erase(partial.begin() + 6);
  // This poses the same file a second time. Slot 6 of frame 1 held a valid LSK pose from the first
  // call, so finding it missing below also shows that old poses are cleared.
  PoseSimmModel(*file, simm, SimmModel("/models/p.mdh", partial));
  EXPECT_EQ(PoseOf(*file, 1, 5).status, 0.0f);  // LTH
  EXPECT_EQ(PoseOf(*file, 1, 6).status, kw::data::kMissing);  // LFT, now at index 6
}

TEST(SimmReader, DrivesTheModelOfTheSelectedFile) {
  WorkspaceFixture workspace;
  g_pDataTable = new CDataTable;  // the object list deletes it
  ZIdCapDataFile* source = workspace.Add("/trials/walk.c3d");
  // The motion text does not say which model to move; the name comes from the source file.
  source->SetModelName("/models/walker.mdh");
  const std::string text = SimmText("datacolumns 9\ndatarows 1\n", {"1 0.9 0 0 0 0 0 0 0"});
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> unposed =
      ReadSimmText(text, g_pDataTable, "/w1.motion", *source, *workspace.files, error, warnings);
  // Without a matching model the read still succeeds: the signals are there, a warning explains
  // the lack of poses, and no pose buffers are created.
  ASSERT_NE(unposed, nullptr) << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Could not process motion file because no linkmodel found.");
  EXPECT_FALSE(unposed->HasSegmentPoseBuffers());

  // The model's path differs from the source's in case alone and must still match. The posed file
  // then takes the model's own spelling, not the one stored in the source.
  workspace.objects->Add(new SimmModel("/MODELS/walker.mdh", kLowerBody));
  // The warning of the first read is still in the vector and would fail the emptiness check below.
  warnings.clear();
  std::unique_ptr<C3DFile> posed = ReadSimmText(text, g_pDataTable, "/w2.motion", *source, *workspace.files, error, warnings);
  ASSERT_NE(posed, nullptr) << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(posed->GetModelName(), "/MODELS/walker.mdh");
  EXPECT_EQ(posed->GetSegmentResidual(1, 1), 0.0f);
}

}  // namespace
