/*
 * Runs C3DFile over the sample recordings in the test data folder and checks what it reads, saves
 * and exports. Reading happens in the constructor: Open passes it a path and a CDataTable, after
 * which statuses and counts are taken from the file object and samples from the table, looked up
 * under the file's own m_FileName. The save and export tests write a copy, open it as a second
 * Opened and compare the two through MaxDifference or EventCount. For repeated labels, WithLabel
 * edits the bytes of a sample before it is opened. The fixture skips its tests when the sample
 * folder is absent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "c3d_trial_fixture.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(KESTROVA_TESTDATA) / "c3d";

// Gives an empty list when the folder is missing, so a loop over it checks nothing; the fixture's
// skip keeps that from passing as a success. The list is sorted because directory iteration has no
// defined order.
std::vector<fs::path> AllSampleFiles() {
  std::vector<fs::path> files;
  if (!fs::exists(kData)) return files;
  for (const auto& e : fs::recursive_directory_iterator(kData)) {
    std::string ext = e.path().extension().string();
    // Some samples end in ".C3D", so the extension is lowered before it is compared.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".c3d") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The file is built with a raw pointer to the table, so the table must outlive it. Members are
// destroyed in reverse order of declaration, which makes the file go first; keep table above file.
// Moving an Opened moves only the owners, so the pointer stays good.
struct Opened {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
};

Opened Open(const fs::path& path) {
  Opened o;
  o.file = std::make_unique<C3DFile>(path.string(), o.table.get());
  return o;
}

// Returns null when the table has no TARGET row of that name under this file. The row belongs to
// the table, so the pointer must not outlive the Opened.
CRow* Target(Opened& o, const std::string& name) {
  return o.table->FindSignal(o.file->m_FileName, name, SignalTypes::TARGET, false, "");
}

}  // namespace

class C3DReaderSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kData)) GTEST_SKIP() << "no C3D test data at " << kData;
  }
  // No test passes this to the reader. As a fixture member it exists before SetUp and until the
  // test body is over, so it is there during each Open.
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(C3DReaderSamples, EverySampleOpensOrIsRefusedWithAMessage) {
  for (const auto& path : AllSampleFiles()) {
    SCOPED_TRACE(path.string());
    Opened o = Open(path);
    const C3DFile& f = *o.file;
    // A file counts as opened only when all three stages report 0; any other value must come with
    // a read error text.
    const bool ok = f.m_OpenStatus == 0 && f.m_HeaderStatus == 0 && f.m_ParameterStatus == 0;
    if (!ok) {
      EXPECT_FALSE(f.GetReadError().empty());
      continue;
    }
    // Every opened trial has frames and at least points or analog channels, each row sized to them.
    EXPECT_GT(f.m_FrameCount, 0);
    EXPECT_GT(f.m_PointsUsed + f.m_AnalogUsed, 0);
    EXPECT_GT(f.m_PointRate, 0.0f);
    // GetTargetName counts points from 1, unlike GetAnalogLabel, which counts from 0.
    for (int p = 1; p <= f.m_PointsUsed; ++p) {
      const CRow* row = Target(o, f.GetTargetName(p));
      ASSERT_NE(row, nullptr) << f.GetTargetName(p);
      // Five values are stored per frame: X, Y, Z, a fourth that is negative for a gap, and the
      // camera mask. The cast comes before the product so that it is computed in std::size_t.
      EXPECT_EQ(row->samples.size(), static_cast<std::size_t>(f.m_FrameCount) * 5);
    }
  }
}

namespace {

// Largest difference between the TARGET X, Y, Z and ANALOG samples of two opened files (matched by
// signal name); -1 when their shapes differ.
double MaxDifference(Opened& a, Opened& b, bool analog) {
  const SignalType type = analog ? SignalTypes::ANALOG : SignalTypes::TARGET;
  int32_t ea = -1, eb = -1;
  // The entry index belongs to one table, so each file is looked up in its own and ea and eb must
  // not be exchanged.
  if (!a.table->FindFileEntry(a.file->m_FileName, ea) || !b.table->FindFileEntry(b.file->m_FileName, eb))
    return -1;
  const auto& rows = *a.table->FileEntries[ea]->Slot(type);
  // With equal row counts, finding a partner for each row of a is enough to show that b has no
  // extra names, as long as names do not repeat.
  if (rows.size() != b.table->FileEntries[eb]->Slot(type)->size()) return -1;
  double worst = 0.0;
  for (const auto& ra : rows) {
    const CRow* rb = b.table->FindSignalInFile(eb, type, ra->signalName, false, "");
    if (!rb || rb->samples.size() != ra->samples.size()) return -1;
    for (std::size_t i = 0; i < ra->samples.size(); ++i) {
      // Only the coordinates of a point row are compared: indices 0, 1 and 2 of each group of five
      // pass, 3 and 4 are skipped, and 5 is the X of the next frame. Analog rows have no such
      // groups and are compared whole.
      if (!analog && i % 5 >= 3) continue;
      const float x = ra->samples[i];
      const float y = rb->samples[i];
      // -999999 stands for a missing coordinate. A gap in only one file counts as a different
      // shape; without this line it would show up as a difference of about a million. A gap in
      // both gives a difference of 0.
      if ((x == -999999.0f) != (y == -999999.0f)) return -1;
      worst = std::max(worst, static_cast<double>(std::fabs(x - y)));
    }
  }
  // Two files that both lack rows of this type give 0, not -1, so a trial without analog channels
  // still compares as equal.
  return worst;
}

}  // namespace

TEST_F(C3DReaderSamples, TheSixVariantsOfOneTrialGiveTheSameValues) {
  struct Set {
    const char* folder;
    std::vector<const char*> files;
    double pointTolerance;  // metres: integer files are rounded to the point scale
  };
  // The first file of each set is the reference that the other five are compared with.
  const Set sets[] = {
      {"c3d.org/sample01",
       {"Eb015pr.c3d", "Eb015pi.c3d", "Eb015sr.c3d", "Eb015si.c3d", "Eb015vr.c3d", "Eb015vi.c3d"},
       1e-6},
      {"c3d.org/sample02",
       {"pc_real.c3d", "pc_int.c3d", "sgi_real.c3d", "sgi_int.c3d", "dec_real.c3d", "dec_int.c3d"},
       1e-6},
  };
  for (const auto& set : sets) {
    Opened reference = Open(kData / set.folder / set.files[0]);
    ASSERT_EQ(reference.file->m_HeaderStatus, 0);
    EXPECT_GT(reference.file->m_FrameCount, 0);
    for (std::size_t i = 1; i < set.files.size(); ++i) {
      SCOPED_TRACE(set.files[i]);
      Opened other = Open(kData / set.folder / set.files[i]);
      EXPECT_EQ(other.file->m_PointsUsed, reference.file->m_PointsUsed);
      EXPECT_EQ(other.file->m_AnalogUsed, reference.file->m_AnalogUsed);
      EXPECT_EQ(other.file->m_FrameCount, reference.file->m_FrameCount);
      EXPECT_FLOAT_EQ(other.file->m_PointRate, reference.file->m_PointRate);
      EXPECT_EQ(other.file->m_AnalogSamplesPerFrame, reference.file->m_AnalogSamplesPerFrame);
      const double points = MaxDifference(reference, other, false);
      // This lower bound is needed: the -1 for differing shapes would pass the upper bound below.
      EXPECT_GE(points, 0.0);
      // Integer files are quantised to the point scale.
      const double step = std::fabs(other.file->m_PointScale) * other.file->m_PointUnitFactor;
      // Allows one whole step of the integer scale plus 1 % for float rounding. A scale of 0.1
      // with a unit factor of 0.001 gives a step of 1e-4 m and a limit of 1.01e-4 m. The fixed
      // tolerance takes over when the step is smaller. The scale can be negative, hence the
      // absolute value above.
      EXPECT_LE(points, std::max(set.pointTolerance, 1.01 * step));
      const double analog = MaxDifference(reference, other, true);
      EXPECT_GE(analog, 0.0);
      EXPECT_LE(analog, 1e-3);
    }
  }
}

TEST_F(C3DReaderSamples, SampleValuesAndRanges) {
  Opened o = Open(kData / "c3d.org/sample01/Eb015pr.c3d");
  const C3DFile& f = *o.file;
  EXPECT_EQ(f.m_PointsUsed, 26);
  EXPECT_EQ(f.m_AnalogUsed, 16);
  EXPECT_FLOAT_EQ(f.m_PointRate, 50.0f);
  EXPECT_EQ(f.m_AnalogSamplesPerFrame, 4);
  // The analog rate is the point rate times the samples per frame: 50 * 4 = 200.
  EXPECT_FLOAT_EQ(f.GetAnalogRate(), 200.0f);
  EXPECT_EQ(f.m_FrameCount, 450);
  // Frames renumbered from 1; the source's first frame is kept.
  CRow* frames = o.table->FindSignal(f.m_FileName, "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->samples.size(), 450u);
  EXPECT_EQ(frames->samples.front(), 1.0f);
  CRow* analogTime = o.table->FindSignal(f.m_FileName, "ANALOGTIME", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(analogTime, nullptr);
  // 450 frames of 4 samples each give 1800 analog times.
  EXPECT_EQ(analogTime->samples.size(), 1800u);
  // The second analog sample lies one analog period after the first: 1 / 200 s = 0.005 s.
  EXPECT_NEAR(analogTime->samples[1], 0.005f, 1e-6);
  // Every point row has five values per frame and the analog rows four samples per frame.
  int32_t entry = -1;
  ASSERT_TRUE(o.table->FindFileEntry(f.m_FileName, entry));
  const auto& targets = *o.table->FileEntries[entry]->Slot(SignalTypes::TARGET);
  EXPECT_EQ(targets.size(), 26u);
  for (const auto& t : targets) EXPECT_EQ(t->samples.size(), 450u * 5);
  const auto& analogs = *o.table->FileEntries[entry]->Slot(SignalTypes::ANALOG);
  EXPECT_EQ(analogs.size(), 16u);
  for (const auto& a : analogs) EXPECT_EQ(a->samples.size(), 1800u);
}

// Each kind of failure has its own status member: a file that cannot be opened sets m_OpenStatus,
// one with an unusable header sets m_HeaderStatus.
TEST_F(C3DReaderSamples, BrokenFilesAreRefusedWithAClearMessage) {
  Opened empty = Open(kData / "btkdata/others/Empty.c3d");
  EXPECT_EQ(empty.file->m_HeaderStatus, -3);
  EXPECT_NE(empty.file->GetReadError().find("Error!"), std::string::npos);
  Opened missing = Open(kData / "no-such-file.c3d");
  EXPECT_EQ(missing.file->m_OpenStatus, -1);
  // A file that did not open must leave no frame rows behind in the table.
  EXPECT_EQ(
      missing.table->FindSignal(missing.file->m_FileName, "FRAMES", SignalTypes::FRAME_NUMBERS, false, ""),
      nullptr);
  // The damaged parameter section is repaired: the file opens with its points.
  Opened bad = Open(kData / "c3d.org/sample18/bad_parameter_section.c3d");
  EXPECT_EQ(bad.file->m_ParameterStatus, 0);
  EXPECT_GT(bad.file->m_PointsUsed, 0);
}

TEST_F(C3DReaderSamples, SavedSamplesReadBackWithTheirDataAndParameters) {
  const fs::path dir = C3DTestFolder();
  for (const auto& path : AllSampleFiles()) {
    Opened o = Open(path);
    if (o.file->m_HeaderStatus != 0 || o.file->m_ParameterStatus != 0 || o.file->m_OpenStatus != 0) continue;
    SCOPED_TRACE(path.string());
    C3DParameterSection before;
    // The source's parameters are parsed before UpdateParameterGroups, which can change the
    // section; taken later, the list could no longer show what the save lost.
    before.Parse(o.file->ParameterBytes());
    o.file->UpdateParameterGroups();
    // The name drops the sample's folder. Each copy is read back within the same turn of the loop,
    // so a later sample of the same name would only replace a copy already checked.
    const fs::path saved = dir / ("saved_" + path.filename().string());
    o.file->SaveC3D(saved.string());
    Opened back = Open(saved);
    ASSERT_EQ(back.file->m_HeaderStatus, 0);
    EXPECT_EQ(back.file->m_PointsUsed, o.file->m_PointsUsed);
    EXPECT_EQ(back.file->m_AnalogUsed, o.file->m_AnalogUsed);
    EXPECT_EQ(back.file->m_FrameCount, o.file->m_FrameCount);
    EXPECT_EQ(back.file->GetInputProcessor(), o.file->GetInputProcessor());
    const double points = MaxDifference(o, back, false);
    const double step = std::fabs(o.file->m_PointScale) * o.file->m_PointUnitFactor;
    EXPECT_GE(points, 0.0);
    // A negative point scale means the points are stored as floats, which get a fixed tolerance.
    // Integer points are rounded to the nearest step, so they may be off by half of one: with a
    // scale of 0.1 and a factor of 0.001 the limit is 0.51e-4 + 1e-6 = 5.2e-5 m.
    EXPECT_LE(points, o.file->m_PointScale < 0 ? 1e-4 : 0.51 * step + 1e-6);
    // For analog data only the shape is checked here: same rows, same lengths, no gap on one side
    // only.
    EXPECT_GE(MaxDifference(o, back, true), 0.0);
    // Every parameter of the source is still there (the frame bookkeeping aside).
    C3DParameterSection after;
    after.Parse(back.file->ParameterBytes());
    for (const auto& p : before.m_Parameters) {
      // A parameter record carries only the id of its group, so the name is looked up among the
      // group records. It stays empty when no group has that id, and the parameter is then
      // skipped.
      std::string group;
      for (const auto& g : before.m_Groups)
        if (g.id == p.groupId) group = g.name;
      if (group.empty() || p.name == "LONG_FRAMES" || p.name == "ORIGINAL_FIRST_FRAME" ||
          p.name == "DESCRIPTION" || p.name == "OFFSETS" || p.name == "GAITWAY_MIDLINE" || p.name == "UNIT" ||
          group == "EVENT")
        continue;
      // Receives the record found; only its presence is checked, not its value.
      C3DParameterRecord r;
      EXPECT_TRUE(after.FindParameter(group, p.name, r)) << group << ":" << p.name;
    }
  }
}

TEST_F(C3DReaderSamples, ObjectHeightLowersOriginsOnceAndRaisesCorners) {
  Opened o = Open(kData / "c3d.org/sample01/Eb015pr.c3d");
  ASSERT_GT(o.file->m_ForceItems.items.size(), 0u);
  // A copy, because the call below changes the item in place; a reference would compare the new
  // values with themselves.
  const CForceItem before = o.file->m_ForceItems.items[0];
  o.file->SetObjectHeightOnForcePlatforms(2, 0.05f);
  const CForceItem& after = o.file->m_ForceItems.items[0];
  EXPECT_NEAR(after.origin[2], before.origin[2] - 0.05f, 1e-6);
  EXPECT_NEAR(after.corners[0][2], before.corners[0][2] + 0.05f, 1e-6);
  // Correcting the origins after the height was set must not subtract it again: the origin stays
  // 0.05 below its first value and does not drop to 0.10 below.
  o.file->CorrectForcePlatformOrigins();
  EXPECT_NEAR(o.file->m_ForceItems.items[0].origin[2], before.origin[2] - 0.05f, 1e-6);
}

namespace {

// Each row of the EVENT_LABEL slot is one label and its samples are the times of that event, so
// the count is the sum of the row lengths: a label with times 0.5 and 0.75 counts as two. A file
// without an entry in the table counts as 0.
int EventCount(Opened& o) {
  int32_t entry = -1;
  if (!o.table->FindFileEntry(o.file->m_FileName, entry)) return 0;
  int count = 0;
  for (const auto& row : *o.table->FileEntries[entry]->Slot(SignalTypes::EVENT_LABEL))
    count += static_cast<int>(row->samples.size());
  return count;
}

}  // namespace

TEST_F(C3DReaderSamples, EverySampleReadsAsRecordedAndAnExportKeepsItsFramesAndEvents) {
  // What each shared sample gives: opened or refused, frames, points, analog channels, events.
  struct Expected {
    const char* file;
    bool opens;
    int frames, points, analog, events;
  };
  // The figures are what the reader gives for each sample. The variants of one trial need not
  // agree on events: dec_int.c3d gives 8 where its five siblings give 9. In a row with opens false
  // the counts are not looked at. A new sample file needs a row here.
  const Expected table[] = {
      {"btkdata/others/Empty.c3d", false, 0, 0, 0, 0},
      {"btkdata/others/Gait.c3d", true, 487, 33, 28, 0},
      {"c3d.org/sample01/Eb015pi.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample01/Eb015pr.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample01/Eb015si.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample01/Eb015sr.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample01/Eb015vi.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample01/Eb015vr.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample02/dec_int.c3d", true, 89, 36, 16, 8},
      {"c3d.org/sample02/dec_real.c3d", true, 89, 36, 16, 9},
      {"c3d.org/sample02/pc_int.c3d", true, 89, 36, 16, 9},
      {"c3d.org/sample02/pc_real.c3d", true, 89, 36, 16, 9},
      {"c3d.org/sample02/sgi_int.c3d", true, 89, 36, 16, 9},
      {"c3d.org/sample02/sgi_real.c3d", true, 89, 36, 16, 9},
      {"c3d.org/sample03/gait-raw.c3d", true, 142, 27, 30, 0},
      {"c3d.org/sample08/TESTAPI.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample08/TESTBPI.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample08/TESTCPI.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample08/TESTDPI.c3d", true, 450, 26, 16, 3},
      {"c3d.org/sample10/TYPE-2.C3D", true, 199, 13, 6, 0},
      {"c3d.org/sample10/TYPE-3.c3d", true, 515, 21, 28, 0},
      {"c3d.org/sample10/TYPE-4.C3D", true, 199, 13, 6, 0},
      {"c3d.org/sample18/bad_parameter_section.c3d", true, 332, 45, 32, 7},
      {"c3d.org/sample20/phasespace_sample.c3d", true, 701, 40, 0, 0},
      {"c3d.org/sample26/Standing_Hybrid_2.c3d", true, 1200, 37, 16, 0},
      {"c3d.org/sample26/Walking_Hybrid_2.c3d", true, 541, 73, 16, 0},
      {"c3d.org/sample28/type1.C3D", true, 296, 28, 6, 0},
      {"c3d.org/sample33/bigparlove.c3d", true, 323, 205, 30, 0},
      {"ezc3d/Qualisys.c3d", true, 340, 55, 69, 7},
  };
  // Compares counts only; a listed file that is gone shows up in the loop below, where it fails to
  // open.
  EXPECT_EQ(AllSampleFiles().size(), std::size(table)) << "a sample file was added or removed";
  const fs::path dir = C3DTestFolder();
  for (const Expected& e : table) {
    SCOPED_TRACE(e.file);
    Opened o = Open(kData / e.file);
    const C3DFile& f = *o.file;
    // Stricter than the status check of the other tests: the read error must be empty as well.
    const bool opens = f.m_OpenStatus == 0 && f.m_HeaderStatus == 0 && f.m_ParameterStatus == 0 &&
                       f.GetReadError().empty();
    ASSERT_EQ(opens, e.opens) << f.GetReadError();
    if (!opens) continue;
    EXPECT_EQ(f.m_FrameCount, e.frames);
    EXPECT_EQ(f.m_PointsUsed, e.points);
    EXPECT_EQ(f.m_AnalogUsed, e.analog);
    EXPECT_EQ(EventCount(o), e.events);
    // No event name keeps a byte that is not text.
    int32_t entry = -1;
    ASSERT_TRUE(o.table->FindFileEntry(f.m_FileName, entry));
    // The characters are taken as unsigned so that bytes from 0x80 up pass: 0xE9 is 233 here but
    // would be -23 as a signed char and fail the lower bound. Control bytes and 0x7F fail.
    for (const auto& row : *o.table->FileEntries[entry]->Slot(SignalTypes::EVENT_LABEL))
      for (unsigned char c : row->signalName) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << row->signalName;
    const fs::path exported = dir / ("exported_" + fs::path(e.file).filename().string());
    ASSERT_TRUE(o.file->ExportC3D(C3DExportOptions{}, exported.string())) << o.file->GetWriteError();
    Opened back = Open(exported);
    EXPECT_EQ(back.file->m_FrameCount, e.frames);
    EXPECT_EQ(EventCount(back), e.events);
  }
}

// A damaged parameter section gives no event names of binary bytes: a label that is not printable
// text is left out, with a warning naming the file.
TEST_F(C3DReaderSamples, EventLabelsOfADamagedSectionAreLeftOutWithAWarning) {
  Opened o = Open(kData / "c3d.org/sample18/bad_parameter_section.c3d");
  const C3DFile& f = *o.file;
  ASSERT_TRUE(f.GetReadError().empty()) << f.GetReadError();
  int32_t entry = -1;
  ASSERT_TRUE(o.table->FindFileEntry(f.m_FileName, entry));
  std::vector<std::string> names;
  for (const auto& row : *o.table->FileEntries[entry]->Slot(SignalTypes::EVENT_LABEL)) names.push_back(row->signalName);
  // Sorted so that the order of rows in the slot does not matter. The order is by byte value, so
  // "LTO" comes before "Left Foot Strike", as capital T is less than small e.
  std::sort(names.begin(), names.end());
  // The header's events and the one parameter label that is text.
  EXPECT_EQ(names, (std::vector<std::string>{"LHS", "LIC", "LTO", "Left Foot Strike", "RFO", "RHS", "RIC", "RTO"}));
  int leftOut = 0;
  for (const std::string& warning : f.GetReadWarnings()) {
    // Warnings about other things are passed over, so they do not disturb the count.
    if (warning.find("is not printable text; the event is left out") == std::string::npos) continue;
    ++leftOut;
    // rfind with position 0 can match only at the start of the text, which makes this a test of
    // the prefix.
    EXPECT_EQ(warning.rfind("Warning! C3D file " + f.m_FileName + ": the label of event ", 0), 0u) << warning;
  }
  EXPECT_EQ(leftOut, 5);
}

namespace {

// The file's bytes with row `row` of the text parameter GROUP:NAME set to `text` (padded with blanks
// to the row's width), found by walking the parameter section as the format describes it.
std::string WithLabel(std::string bytes, const std::string& group, const std::string& name, int row,
                      const std::string& text) {
  // The first byte of the file gives the parameter section's block, counted from 1 in blocks of
  // 512 bytes: a value of 2 puts the section at byte 512. Its own header takes 4 bytes, so the
  // records start at start + 4.
  const size_t start = (static_cast<uint8_t>(bytes[0]) - 1) * 512;
  int groupId = 0;
  // The first pass finds the id of the group, the second the parameter that carries it. Two passes
  // are needed because a group's record may come after those of its parameters.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t at = start + 4; at + 2 < bytes.size();) {
      // A locked record has its name length stored as a negative number, so only the magnitude is
      // used. A length of 0 ends the list.
      const int length = std::abs(static_cast<int8_t>(bytes[at]));
      const int id = static_cast<int8_t>(bytes[at + 1]);
      if (length == 0) break;
      const std::string here = bytes.substr(at + 2, static_cast<size_t>(length));
      const size_t offsetAt = at + 2 + static_cast<size_t>(length);
      // The offset word is read low byte first, so the input must be in PC byte order. It counts
      // from its own position to the next record: a word at byte 100 holding 20 leads to byte 120.
      const auto next = static_cast<int16_t>(static_cast<uint8_t>(bytes[offsetAt]) |
                                             (static_cast<uint8_t>(bytes[offsetAt + 1]) << 8));
      // A group's record holds its id negated and its parameters hold it positive: the group with
      // -5 owns the parameters with 5.
      if (pass == 0 && id < 0 && here == group) groupId = -id;
      if (pass == 1 && id == groupId && here == name) {
        const size_t p = offsetAt + 2;
        const size_t dims = static_cast<uint8_t>(bytes[p + 1]);
        const size_t width = static_cast<uint8_t>(bytes[p + 2]);
        // After the type byte at p come the number of dimensions, one byte for each dimension,
        // then the data. The first dimension is the width of a label. With p = 200, two
        // dimensions, a width of 4 and row 3, the label starts at 200 + 2 + 2 + 12 = 216.
        const size_t data = p + 2 + dims + static_cast<size_t>(row) * width;
        std::string padded = text;
        // Pads a short text and cuts a long one to the exact width, so the replacement keeps the
        // file's length and no later offset or data position moves.
        padded.resize(width, ' ');
        bytes.replace(data, width, padded);
        return bytes;
      }
      if (next == 0) break;
      at = offsetAt + static_cast<size_t>(next);
    }
  }
  // Marks the test as failed but still returns the bytes unchanged, as an ASSERT cannot be used in
  // a function that returns a value.
  ADD_FAILURE() << "no " << group << ":" << name;
  return bytes;
}

}  // namespace

// A label a C3D file gives twice, first and repeated in the middle or at the end of its list, is
// kept apart: the repeat is numbered, holds its own slot's values and the reading notes it.
TEST_F(C3DReaderSamples, ALabelGivenTwiceIsNumberedAndSaid) {
  const fs::path source = kData / "c3d.org/sample26/Standing_Hybrid_2.c3d";
  std::ifstream in(source, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Opened plain = Open(source);
  ASSERT_TRUE(plain.file->GetReadError().empty());
  const int32_t points = plain.file->m_PointsUsed;
  const int32_t channels = plain.file->m_AnalogUsed;
  // The indices used below reach 2, so both lists need at least three labels.
  ASSERT_GE(points, 3);
  ASSERT_GE(channels, 3);
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("kestrova_labels_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  for (const bool last : {false, true}) {
    // Both are rows of the label lists, counted from 0. With 37 points and 16 channels the repeats
    // go to rows 2 and 1 in the first turn and to rows 36 and 15 in the second.
    const int point = last ? points - 1 : 2, channel = last ? channels - 1 : 1;
    const std::string firstPoint = plain.file->GetTargetName(1), firstChannel = plain.file->GetAnalogLabel(0);
    // The names about to be overwritten are kept to find the same slots' data in the unchanged
    // file. Row 36 of the points is target number 37, hence the + 1; channels use the row as it
    // is.
    const std::string pointTaken = plain.file->GetTargetName(point + 1), channelTaken = plain.file->GetAnalogLabel(channel);
    // Starts again from the original bytes in each turn, so a list never holds more than the one
    // repeat made here.
    std::string bytes = WithLabel(original, "POINT", "LABELS", point, firstPoint);
    bytes = WithLabel(bytes, "ANALOG", "LABELS", channel, firstChannel);
    const fs::path path = folder / (last ? "last.c3d" : "middle.c3d");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(path, std::ios::binary) << bytes;
    Opened o = Open(path);
    ASSERT_TRUE(o.file->GetReadError().empty()) << o.file->GetReadError();
    EXPECT_EQ(o.file->GetTargetName(point + 1), firstPoint + "_2");
    EXPECT_EQ(o.file->GetAnalogLabel(channel), firstChannel + "_2");
    // Said as what the reading did, not as damage.
    const std::vector<std::string>& notes = o.file->GetReadNotes();
    for (const std::string& said : {"its POINT:LABELS give " + firstPoint + " twice; the repeat is named " + firstPoint + "_2",
                                    "its ANALOG:LABELS give " + firstChannel + " twice; the repeat is named " +
                                        firstChannel + "_2"})
      EXPECT_NE(std::find(notes.begin(), notes.end(), "Info! C3D file " + o.file->m_FileName + ": " + said), notes.end())
          << said;
    // The repeat may add notes but no warning, so the count must match that of the unchanged file.
    EXPECT_EQ(o.file->GetReadWarnings().size(), plain.file->GetReadWarnings().size());
    // The repeat holds the values of the slot it names.
    const CRow* repeat = Target(o, firstPoint + "_2");
    const CRow* was = Target(plain, pointTaken);
    ASSERT_NE(repeat, nullptr);
    ASSERT_NE(was, nullptr);
    // Exact equality is right here: both files hold the same data bytes and differ only in label
    // text.
    EXPECT_EQ(repeat->samples, was->samples);
    const CRow* channelRepeat = o.table->FindSignal(o.file->m_FileName, firstChannel + "_2", SignalTypes::ANALOG, false, "");
    const CRow* channelWas = plain.table->FindSignal(plain.file->m_FileName, channelTaken, SignalTypes::ANALOG, false, "");
    ASSERT_NE(channelRepeat, nullptr);
    ASSERT_NE(channelWas, nullptr);
    EXPECT_EQ(channelRepeat->samples, channelWas->samples);
  }
  // Reached only when no ASSERT above has failed; otherwise the edited files stay in the folder.
  fs::remove_all(folder);
}
