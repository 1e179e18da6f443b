// Opening the vendor motion files: Dudozazer marker files with their V# and O# analog companions,
// Aurora tracker text of both ports, SkillTech item files and MRI knee data, whose model comes from
// the maker the classic models install.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/file_open_import/import_fixture.h"
#include "core/strings.h"
#include "importers/dispatcher.h"
#include "importers/text_bytes.h"
#include "importers/tracked_item_readers.h"
#include "importers/vendor_readers.h"
#include "platform/scripted_user_interface.h"

namespace {

// An NDI floating-point file: the 256-byte header (type 0x20, the int16 or uint16 count at byte 1,
// the int16 at byte 3, the frames at 5 and the rate at 9), then the floats.
std::string NdiFile(int16_t count, int16_t perFrame, int32_t frames, float rate, const std::vector<float>& values) {
  std::string bytes(256, '\0');
  bytes[0] = 0x20;
  std::memcpy(&bytes[1], &count, 2);
  std::memcpy(&bytes[3], &perFrame, 2);
  std::memcpy(&bytes[5], &frames, 4);
  std::memcpy(&bytes[9], &rate, 4);
  std::memcpy(&bytes[13], "walk trial", 10);
  for (float v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
  return bytes;
}

class VendorMotionOpen : public kw::test::ImportTest {
 protected:
  // Opens the file by its extension with a log; the name it was registered under, or empty.
  std::string OpenByExtension(const std::string& path) {
    log.entries.clear();
    std::string name;
    return kw::importers::OpenFileByExtension(path, 0xFFFFFFFFu, name, 2, "", &log) ? name : std::string();
  }
  static C3DFile* Opened(const std::string& name) {
    return dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(name));
  }
  static const CRow* Processed(const std::string& file, const std::string& name, const std::string& folder) {
    return g_pDataTable->FindSignal(file, name, SignalTypes::LINK_MODEL_BASED, true, folder);
  }
};

TEST_F(VendorMotionOpen, DudozazerMarkersOpenWithTheirAnalogCompanions) {
  const float missing = -3.7e28f;
  // Two markers over three frames, in millimetres; marker 2 is missing in frame 2.
  WriteText(scratch.File("c#walk.dat"),
            NdiFile(2, 0, 3, 100.0f, {1, 2, 3, 4, 5, 6, 10, 20, 30, missing, missing, missing, 7, 8, 9, 11, 12, 13}));
  // V1: two channels at the point rate; V2: one channel. V4 is not reached without a V3.
  WriteText(scratch.File("V1#walk.dat"), NdiFile(2, 1, 3, 100.0f, {0.5f, 1.5f, 0.25f, missing, 0.75f, 2.5f}));
  WriteText(scratch.File("V2#walk.dat"), NdiFile(1, 1, 3, 100.0f, {9, 8, 7}));
  WriteText(scratch.File("V4#walk.dat"), NdiFile(1, 1, 3, 100.0f, {4, 4, 4}));
  WriteText(scratch.File("O1#walk.dat"), NdiFile(1, 1, 3, 100.0f, {-1, -2, -3}));
  const std::string name = OpenByExtension(scratch.File("c#walk.dat"));
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(ErrorCount(), 0);
  C3DFile* trial = Opened(name);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->m_FrameCount, 3);
  EXPECT_EQ(trial->GetPointRate(), 100.0f);
  const CRow* up2 = Signal(name, "UP002");
  ASSERT_NE(up2, nullptr);
  const size_t per = up2->samples.size() / 3;  // the components of a frame
  ASSERT_GE(per, 3u);
  EXPECT_FLOAT_EQ(up2->samples[0], 0.004f);
  EXPECT_EQ(up2->samples[per], -999999.0f);
  EXPECT_FLOAT_EQ(up2->samples[2 * per + 2], 0.013f);

  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"V1A01", "V1A02", "V2A01", "O1A01"}));
  const CRow* v1a2 = Analog(*trial, "V1A02");
  ASSERT_NE(v1a2, nullptr);
  EXPECT_EQ(v1a2->samples, (std::vector<float>{1.5f, -999999.0f, 2.5f}));
  EXPECT_EQ(Analog(*trial, "O1A01")->samples, (std::vector<float>{-1, -2, -3}));
}

TEST_F(VendorMotionOpen, RefusedAnalogCompanionIsReportedWithTheMarkerFile) {
  WriteText(scratch.File("c#cut.dat"), NdiFile(1, 0, 2, 100.0f, {1, 2, 3, 4, 5, 6}));
  WriteText(scratch.File("V1#cut.dat"), NdiFile(1, 1, 2, 100.0f, {0.5f}));  // one record of two
  WriteText(scratch.File("V2#cut.dat"), NdiFile(1, 1, 2, 100.0f, {9, 8}));
  const std::string name = OpenByExtension(scratch.File("c#cut.dat"));
  ASSERT_FALSE(name.empty());
  EXPECT_TRUE(LoggedContaining("V1#cut.dat was not imported: The NDI file")) << "the refusal says why";
  C3DFile* trial = Opened(name);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"V2A01"}));
}

// A companion imported with a warning (more frames than the marker file's, the last left out) says
// it with the marker file, as a refused one does; the one imported without a word adds nothing.
TEST_F(VendorMotionOpen, AnImportedAnalogCompanionsWarningsAreReportedWithTheMarkerFile) {
  WriteText(scratch.File("c#few.dat"), NdiFile(1, 0, 3, 100.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  WriteText(scratch.File("V1#few.dat"), NdiFile(1, 1, 3, 100.0f, {9, 8, 7}));
  WriteText(scratch.File("V2#few.dat"), NdiFile(1, 1, 4, 100.0f, {6, 5, 4, 3}));  // four frames of three
  const std::string name = OpenByExtension(scratch.File("c#few.dat"));
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(ErrorCount(), 0);
  int warnings = 0;
  for (const auto& entry : log.entries) {
    if (entry.text.find("Warning!") == std::string::npos) continue;
    ++warnings;
    EXPECT_EQ(entry.severity, LOG_WARNING) << entry.text;
    EXPECT_NE(entry.text.find("V2#few.dat"), std::string::npos) << entry.text;
  }
  EXPECT_GE(warnings, 1) << "the short companion is said";
  C3DFile* trial = Opened(name);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"V1A01", "V2A01"}));
  ASSERT_NE(Analog(*trial, "V2A01"), nullptr);
  EXPECT_EQ(Analog(*trial, "V2A01")->samples, (std::vector<float>{6, 5, 4}));

  // Opened in the window (no log), the warning is the box its siblings' warnings give.
  kw::platform::ScriptedUserInterface ui;
  WriteText(scratch.File("c#box.dat"), NdiFile(1, 0, 3, 100.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
  WriteText(scratch.File("V1#box.dat"), NdiFile(1, 1, 4, 100.0f, {6, 5, 4, 3}));
  std::string opened;
  ASSERT_TRUE(kw::importers::OpenFileByExtension(scratch.File("c#box.dat"), 0xFFFFFFFFu, opened, 2, ""));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Warning! ", 0), 0u) << ui.boxes[0].text;
  EXPECT_NE(ui.boxes[0].text.find("V1#box.dat"), std::string::npos) << ui.boxes[0].text;
}

// A companion of fewer frames than the marker file's opens with the frames after its end missing,
// and says which, naming itself, as a longer one says the samples it leaves out.
TEST_F(VendorMotionOpen, AShortAnalogCompanionSaysTheFramesItLeavesMissing) {
  const struct {
    const char* trial;
    std::vector<float> values;  // the companion's samples, one a frame
    const char* frames;
  } cases[] = {
      {"c#one.dat", {9, 8}, "holds 2 of the 3 samples the trial's frames take; the samples of frame 3 are missing"},
      {"c#two.dat", {9}, "holds 1 of the 3 samples the trial's frames take; the samples of frames 2 to 3 are missing"},
  };
  for (const auto& c : cases) {
    const std::string companion = std::string("V1#") + (c.trial + 2);
    WriteText(scratch.File(c.trial), NdiFile(1, 0, 3, 100.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    WriteText(scratch.File(companion),
              NdiFile(1, 1, static_cast<int32_t>(c.values.size()), 100.0f, c.values));
    const std::string name = OpenByExtension(scratch.File(c.trial));
    ASSERT_FALSE(name.empty()) << c.trial;
    EXPECT_EQ(ErrorCount(), 0) << c.trial;
    EXPECT_TRUE(LoggedContaining("Warning! " + scratch.File(companion) + " " + c.frames)) << c.trial;
    C3DFile* trial = Opened(name);
    ASSERT_NE(trial, nullptr) << c.trial;
    ASSERT_NE(Analog(*trial, "V1A01"), nullptr) << c.trial;
    std::vector<float> expected = c.values;
    expected.resize(3, -999999.0f);
    EXPECT_EQ(Analog(*trial, "V1A01")->samples, expected) << c.trial;
  }
}

TEST_F(VendorMotionOpen, RefusedMotionFilesOpenNothing) {
  WriteText(scratch.File("c#short.dat"), NdiFile(2, 0, 3, 100.0f, {1, 2, 3}));      // fewer frames than announced
  WriteText(scratch.File("c#rate.dat"), NdiFile(2, 0, 0, 0.0f, {}));                // rate 0
  WriteText(scratch.File("bad.ndi"), "02 1 0 0 0 1 2 3 0.1 x 10\n");                 // no port 00 or 01
  WriteText(scratch.File("units.rw3"), "[Units]\nft\n");                            // a unit not known
  WriteText(scratch.File("knee.dat"), "1 0 0 0 1 0 0 0 1 10 20 30\n");              // one block, not three
  for (const char* file : {"c#short.dat", "c#rate.dat", "bad.ndi", "units.rw3", "knee.dat"}) {
    EXPECT_TRUE(OpenByExtension(scratch.File(file)).empty()) << file;
    EXPECT_GE(ErrorCount(), 1) << file;
    EXPECT_EQ(g_pWorkspaceFileList->FindFile(scratch.File(file)), nullptr) << file;
    if (std::string(file) == "units.rw3") EXPECT_TRUE(LoggedContaining("ft are not mm, cm or m"));
  }
}

TEST_F(VendorMotionOpen, AuroraPortsBecomeProcessedPoseSignals) {
  // Port 00 and 01 alternate; the counter (last field, hexadecimal) steps by 0x14 = 20 ms.
  const std::string text =
      "00 1 0 0 0 10 20 30 0.2 x 0x0100\n"
      "01 0 1 0 0 -10 -20 -30 0.3 x 0x0100\n"
      "00 0 0 1 0 1 2 3 0.4 x 0x0114\n"
      "01 MISSING x 0x0114\n";
  WriteText(scratch.File("tools.ndi"), text);
  const std::string name = OpenByExtension(scratch.File("tools.ndi"));
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(ErrorCount(), 0);
  C3DFile* trial = Opened(name);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->m_FrameCount, 2);
  EXPECT_FLOAT_EQ(trial->GetPointRate(), 50.0f);
  const CRow* origin00 = Processed(name, "ORIGIN", "00");
  const CRow* quaternion01 = Processed(name, "QUATERNION", "01");
  ASSERT_NE(origin00, nullptr);
  ASSERT_NE(quaternion01, nullptr);
  EXPECT_FLOAT_EQ(origin00->samples[0], 0.01f);
  EXPECT_FLOAT_EQ(origin00->samples[3], 0.001f);
  EXPECT_EQ(quaternion01->samples[1], 1.0f);
  EXPECT_EQ(quaternion01->samples[4], -999999.0f);  // the MISSING line

  // Counters that do not step leave the rate at 60 Hz.
  WriteText(scratch.File("still.ndi"), "00 1 0 0 0 1 2 3 0.1 x 0x0100\n00 1 0 0 0 1 2 3 0.1 x 0x0100\n");
  const std::string still = OpenByExtension(scratch.File("still.ndi"));
  ASSERT_FALSE(still.empty());
  EXPECT_FLOAT_EQ(Opened(still)->GetPointRate(), 60.0f);
}

// A line is placed by its frame counter, never by counting lines: one that names no port, gives no
// counter, or a counter of a frame its port has already, is passed over in a warning that names it,
// and no other line moves; a frame no line of a port gives is missing, not 0.
TEST_F(VendorMotionOpen, AuroraLinesArePlacedByTheirFrameCounters) {
  const struct {
    const char* what;
    const char* port01Line;  // port 01's second line
    const char* warning;
  } cases[] = {
      {"a port that is text", "abc 0 0 1 0 4 5 6 0.4 x 0x0114", "line 4 (\"abc 0 0 1 0 4 5 6 0.4 x 0x0114\") names no port 00 or 01"},
      {"a counter that is text", "01 0 0 1 0 4 5 6 0.4 x zz", "line 4 (\"01 0 0 1 0 4 5 6 0.4 x zz\") gives no frame counter (\"zz\")"},
      {"the counter of the frame before", "01 0 0 1 0 4 5 6 0.4 x 0x0100",
       "line 4 (\"01 0 0 1 0 4 5 6 0.4 x 0x0100\") gives the frame counter of a line of port 01 before it"},
      {"no line at all", nullptr, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = "placed" + std::to_string(++n) + ".ndi";
    std::string text = "00 1 0 0 0 10 20 30 0.2 x 0x0100\n01 0 1 0 0 1 2 3 0.3 x 0x0100\n00 1 0 0 0 11 21 31 0.2 x 0x0114\n";
    if (c.port01Line != nullptr) text += std::string(c.port01Line) + "\n";
    text += "00 1 0 0 0 12 22 32 0.2 x 0x0128\n01 0 0 1 0 7 8 9 0.4 x 0x0128\n";
    WriteText(scratch.File(file), text);
    const std::string name = OpenByExtension(scratch.File(file));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(Opened(name)->m_FrameCount, 3);
    const CRow* origin01 = Processed(name, "ORIGIN", "01");
    const CRow* origin00 = Processed(name, "ORIGIN", "00");
    ASSERT_NE(origin01, nullptr);
    ASSERT_NE(origin00, nullptr);
    ASSERT_EQ(origin01->samples.size(), 9u);
    EXPECT_EQ(std::vector<float>(origin01->samples.begin() + 3, origin01->samples.begin() + 6),
              (std::vector<float>(3, -999999.0f)));
    EXPECT_FLOAT_EQ(origin01->samples[6], 0.007f);
    EXPECT_FLOAT_EQ(origin01->samples[8], 0.009f);
    EXPECT_FLOAT_EQ(origin00->samples[6], 0.012f);
    EXPECT_TRUE(LoggedContaining(file + ": 1 frame of port 01 (the first, frame 2) has no line of the port"));
    if (c.warning != nullptr)
      EXPECT_TRUE(LoggedContaining(file + ": 1 line could not be placed and was passed over (" + c.warning));
  }
}

TEST_F(VendorMotionOpen, SkillTechItemsTakeTheirUnitsAndValuesPerItem) {
  auto file = [](const char* units, int per, const std::string& data) {
    return std::string("[Units]\n") + units + "\n[Sample Rate]\n120\n[Samples]\n2\n[Items]\n2\n[Subitems]\n" +
           std::to_string(per) + "\n[Data]\n" + data;
  };
  // Nine values per item: origin, first axis, second axis.
  std::string names9 = "Pelvis|s";
  for (int i = 1; i < 9; ++i) names9 += "\t";
  names9 += "\tThigh|s\n";
  const std::string row9 = "10\t20\t30\t1\t0\t0\t0\t1\t0\t1\t2\t3\t0\t1\t0\t0\t0\t1\n";
  WriteText(scratch.File("nine.rw3"), file("cm", 9, names9 + row9 + "x\t\t\t\t\t\t\t\t\t1\t2\t3\t0\t1\t0\t0\t0\t1\n"));
  std::string name = OpenByExtension(scratch.File("nine.rw3"));
  ASSERT_FALSE(name.empty());
  EXPECT_FLOAT_EQ(Opened(name)->GetPointRate(), 120.0f);
  const CRow* origin = Processed(name, "ORIGIN", "Pelvis");
  const CRow* rotation = Processed(name, "ROTATION", "Pelvis");
  ASSERT_NE(origin, nullptr);
  ASSERT_NE(rotation, nullptr);
  EXPECT_FLOAT_EQ(origin->samples[0], 0.1f);
  EXPECT_EQ(origin->samples[3], -999999.0f);  // frame 2 of Pelvis holds no numbers
  EXPECT_EQ(std::vector<float>(rotation->samples.begin() + 6, rotation->samples.begin() + 9),
            (std::vector<float>{0, 0, 1}));  // first axis × second axis
  EXPECT_EQ(Processed(name, "LENGTH", "Pelvis"), nullptr);

  // Twelve values per item add the length vector; millimetres.
  std::string names12 = "Shank";
  for (int i = 1; i < 12; ++i) names12 += "\t";
  names12 += "\tFoot\n";
  const std::string row12 = "1000\t0\t0\t1\t0\t0\t0\t1\t0\t400\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1\t0\t250\t0\t0\n";
  WriteText(scratch.File("twelve.sm3"), file("mm", 12, names12 + row12 + row12));
  name = OpenByExtension(scratch.File("twelve.sm3"));
  ASSERT_FALSE(name.empty());
  const CRow* length = Processed(name, "LENGTH", "Foot");
  ASSERT_NE(length, nullptr);
  EXPECT_FLOAT_EQ(length->samples[0], 0.25f);
  EXPECT_FLOAT_EQ(Processed(name, "ORIGIN", "Shank")->samples[0], 1.0f);
}

TEST_F(VendorMotionOpen, MriKneeFilesNeedTheKneeModel) {
  std::string line;
  for (int bone = 0; bone < 3; ++bone) line += std::string(bone ? " " : "") + "1 0 0 0 1 0 0 0 1 " +
                                                 std::to_string(10 * bone) + " 20 30";
  WriteText(scratch.File("knee.dat"), line + "\n" + line + "\r\n\nignored after the empty line\n");

  kw::importers::SetMriKneeModelMaker({});
  EXPECT_TRUE(OpenByExtension(scratch.File("knee.dat")).empty());
  EXPECT_TRUE(LoggedContaining("the MRI knee model is not available"));
  EXPECT_GE(ErrorCount(), 1);

  int frames = 0;
  std::string modelName;
  kw::importers::SetMriKneeModelMaker([&](C3DFile&, const kw::importers::MriKneePoses& poses, const std::string& model,
                                          std::string& error) {
    if (poses.blocks.size() != 6) {
      error = "unexpected blocks";
      return false;
    }
    frames = poses.frames;
    modelName = model;
    return true;
  });
  std::string name = OpenByExtension(scratch.File("knee.dat"));
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(modelName, kw::importers::LowerCopy(scratch.File("knee.dat")));
  EXPECT_EQ(Opened(name)->m_FrameCount, 2);
  EXPECT_NE(Signal(name, "FRAMES", SignalTypes::FRAME_NUMBERS), nullptr);
  g_pWorkspaceFileList->RemoveFile(name);

  // A maker that refuses takes the file out again.
  WriteText(scratch.File("knee2.dat"), line + "\n");
  name = OpenByExtension(scratch.File("knee2.dat"));
  kw::importers::SetMriKneeModelMaker({});
  EXPECT_TRUE(name.empty());
  EXPECT_TRUE(LoggedContaining("its knee model could not be made: unexpected blocks"));
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
}


// How another laboratory writes a vendor file's numbers: the separator between values, the decimal
// mark, the line end and a byte-order mark; a trailing field, a last line cut by the end of the
// file (inside its first number, short of its fields, without a line end), and whole rows without
// the last line end.
struct VendorLayout {
  std::string separator = "\t";
  char decimal = '.';
  std::string end = "\n";
  bool byteOrderMark = false;
  bool trailing = false;
  bool cut = false;
  int rows = 12;
  bool withoutLastLineEnd = false;
};

std::string Decimal(double value, char decimal) {
  std::string text = std::to_string(value);
  if (decimal == ',') std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// Row r holds 1.5 + r and -0.25 (r + 1) among its values.
float FirstOf(int r) { return 1.5f + static_cast<float>(r); }
float SecondOf(int r) { return -0.25f * static_cast<float>(r + 1); }

// The rows: before(r), the two values, after(r) (all joined by the separator), a trailing 9; the
// last one cut when the layout says so.
std::string VendorRows(const VendorLayout& l, const std::function<std::string(int)>& before,
                       const std::function<std::string(int)>& after) {
  std::string text;
  const std::string& s = l.separator;
  for (int r = 0; r < l.rows + (l.cut ? 1 : 0); ++r) {
    const std::string b = before(r), a = after(r);
    std::string row = (b.empty() ? "" : b + s) + Decimal(FirstOf(r), l.decimal) + s +
                      Decimal(SecondOf(r), l.decimal) + (a.empty() ? "" : s + a) + (l.trailing ? s + "9" : "");
    if (r == l.rows) return text + (b.empty() ? "" : b + s) + Decimal(FirstOf(r), l.decimal).substr(0, 3);
    text += row + l.end;
  }
  if (l.withoutLastLineEnd) text.resize(text.size() - l.end.size());
  return text;
}

// The X of each frame of a tracked item's ORIGIN.
std::vector<float> OriginX(const std::string& file, const std::string& item) {
  std::vector<float> out;
  const CRow* row = g_pDataTable->FindSignal(file, "ORIGIN", SignalTypes::LINK_MODEL_BASED, true, item);
  if (row != nullptr)
    for (size_t f = 0; f < row->samples.size(); f += 3) out.push_back(row->samples[f]);
  return out;
}

std::string Joined(const std::string& separator, int count, const std::string& value) {
  std::string text;
  for (int k = 0; k < count; ++k) text += (k == 0 ? "" : separator) + value;
  return text;
}

// Vendor motion and curve files of other laboratories, opened by their extension: each variant
// gives its own numbers, and a last line the end of the file cut short is left out with a warning
// (a whole one without its line end is kept, with a warning too).
TEST_F(VendorMotionOpen, OtherLaboratoriesVendorFilesGiveTheirOwnNumbers) {
  OpenTrial("source.c3d", 5, 100.0f);  // a SIMM table drives the selected trial
  std::vector<float> mriFirst;
  kw::importers::SetMriKneeModelMaker(
      [&](C3DFile&, const kw::importers::MriKneePoses& poses, const std::string&, std::string&) {
        mriFirst.clear();
        for (size_t b = 0; b < poses.blocks.size(); b += 3) mriFirst.push_back(poses.blocks[b].position[0]);
        return true;
      });
  const struct Reader {
    const char* name;
    const char* extension;
    std::string (*text)(const VendorLayout&);
    // The values of the first number of each row, as the opened file holds them.
    std::function<std::vector<float>(const std::string& path, const std::string& name)> firsts;
    float scale;      // the file's number as the workspace holds it (cm or mm to m)
    bool locales;     // written in other locales' separators and decimal marks
    bool blanks = true;  // its values may stand between blanks (not only tabs)
  } readers[] = {
      {"GCD", ".gcd",
       [](const VendorLayout& l) {
         return std::string(l.byteOrderMark ? "\xEF\xBB\xBF" : "") + "#!DST" + l.end + "!Speed" + l.end +
                VendorRows(l, [](int) { return std::string(); }, [](int) { return std::string(); });
       },
       [](const std::string& path, const std::string&) {
         std::vector<float> out;
         const CRow* row = g_pDataTable->FindSignal("GLOBAL", "Speed", SignalTypes::METRIC, true,
                                                    kw::importers::GcdFolderName(path));
         if (row != nullptr)
           for (size_t f = 0; f < row->samples.size(); f += 2) out.push_back(row->samples[f]);
         return out;
       },
       1.0f, true},
      {"SkillTech", ".rw3",
       [](const VendorLayout& l) {
         const std::string& e = l.end;
         return std::string(l.byteOrderMark ? "\xEF\xBB\xBF" : "") + "[Units]" + e + "cm" + e + "[Sample Rate]" + e +
                "120" + e + "[Samples]" + e + std::to_string(l.rows + (l.cut ? 1 : 0)) + e + "[Items]" + e + "1" +
                e + "[Subitems]" + e + "9" + e + "[Data]" + e + "Pelvis|s" + Joined(l.separator, 9, "") + e +
                VendorRows(l, [](int) { return std::string(); },
                           [&](int) { return Joined(l.separator, 7, "0"); });
       },
       [](const std::string&, const std::string& name) { return OriginX(name, "Pelvis"); },
       0.01f, true, false},
      {"SIMM", ".motion",
       [](const VendorLayout& l) {
         const std::string& e = l.end;
         std::string names = "leg_tx";
         for (int k = 2; k <= 9; ++k) names += l.separator + "c" + std::to_string(k);
         return std::string(l.byteOrderMark ? "\xEF\xBB\xBF" : "") + "name walk" + e + "datacolumns 9" + e +
                "datarows " + std::to_string(l.rows + (l.cut ? 1 : 0)) + e + "endheader" + e + "units" + e + names +
                e + e +
                VendorRows(l, [](int) { return std::string(); }, [&](int) { return Joined(l.separator, 7, "0"); });
       },
       [](const std::string&, const std::string& name) {
         const CRow* row = g_pDataTable->FindSignal(name, "leg_tx", SignalTypes::ANALOG, false, "");
         return row != nullptr ? row->samples : std::vector<float>();
       },
       1.0f, true},
      {"MRI knee", ".dat",
       [](const VendorLayout& l) {
         const std::string& s = l.separator;
         const std::string bone = Joined(s, 9, "0") + s + "10" + s + "20" + s + "30";
         return std::string(l.byteOrderMark ? "\xEF\xBB\xBF" : "") +
                VendorRows(l, [&](int) { return Joined(s, 9, "0"); },
                           [&](int) { return Joined(s, 1, "30") + s + bone + s + bone; });
       },
       [&](const std::string&, const std::string&) { return mriFirst; }, 1.0f, true},
      {"Aurora", ".ndi",
       [](const VendorLayout& l) {
         return std::string(l.byteOrderMark ? "\xEF\xBB\xBF" : "") +
                VendorRows(l, [](int) { return std::string("00 1 0 0 0"); },
                           [](int r) {
                             char counter[16];
                             std::snprintf(counter, sizeof counter, "0x%04X", 0x100 + 20 * r);
                             return std::string("3 0.2 x ") + counter;
                           });
       },
       [](const std::string&, const std::string& name) { return OriginX(name, "00"); },
       0.001f, false},
  };
  const struct {
    const char* what;
    VendorLayout layout;
    bool locale;  // another locale's separators or decimal mark
  } variants[] = {
      {"tabs and points", {}, false},
      {"tabs and decimal commas", {"\t", ','}, true},
      {"blanks and decimal commas", {" ", ','}, true},
      {"semicolons and decimal commas", {";", ','}, true},
      {"byte-order mark and CR LF", {"\t", '.', "\r\n", true}, false},
      {"a number cut by the end of the file", {"\t", '.', "\n", false, false, true}, false},
      {"whole rows without the last line end", {"\t", '.', "\n", false, false, false, 12, true}, false},
  };
  int n = 0;
  for (const auto& reader : readers) {
    for (const auto& variant : variants) {
      if ((variant.locale && !reader.locales) || (variant.layout.separator == " " && !reader.blanks)) continue;
      VendorLayout layout = variant.layout;
      if (std::string(reader.name) == "Aurora") layout.separator = " ";  // its own blank-separated lines
      const std::string what = std::string(reader.name) + ", " + variant.what;
      const std::string path = scratch.File("other" + std::to_string(++n) + reader.extension);
      WriteText(path, reader.text(layout));
      const std::string name = OpenByExtension(path);
      EXPECT_EQ(ErrorCount(), 0) << what;
      const std::vector<float> firsts = reader.firsts(path, name);
      if (firsts.size() < static_cast<size_t>(layout.rows)) {
        ADD_FAILURE() << what << ": " << firsts.size() << " rows";
        continue;
      }
      for (int r : {0, 1, layout.rows - 1})
        EXPECT_NEAR(firsts[static_cast<size_t>(r)], reader.scale * FirstOf(r), 1e-5f) << what << " row " << r;
      if (layout.cut || layout.withoutLastLineEnd) {
        EXPECT_EQ(firsts.size(), static_cast<size_t>(layout.rows)) << what;
        EXPECT_TRUE(LoggedContaining(layout.cut ? "and is left out" : "and is kept")) << what;
      } else {
        EXPECT_FALSE(LoggedContaining("without a line end")) << what;
      }
    }
  }
  kw::importers::SetMriKneeModelMaker({});
}

}  // namespace
