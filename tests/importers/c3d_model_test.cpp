// The intermediate C3D model: parameter operations, frame counts, block arithmetic, completion,
// merging and the bytes the writer makes (read back by the C3D reader).
#include "importers/c3d_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"

namespace {

using kw::importers::c3d;
using kw::importers::FrameData;
using kw::importers::c3dgroup;
using kw::importers::c3dparameter;
using kw::importers::KWAsciiBasedC3DFile;

// Repeated writes to one parameter have to end in one entry that holds the last value. Group
// handling is then checked on duplicates pushed straight into the list, because that bypasses the
// setters that would have merged them.
TEST(C3DModel, ParametersAndGroupsKeepOneCopyInPlace) {
  c3d model;
  model.SetIntParameter("POINT", "USED", 3);
  model.SetIntParameter("POINT", "USED", 7);
  const c3dgroup* point = model.FindGroup("POINT");
  ASSERT_NE(point, nullptr);
  int used = 0;
  // Adding the bool counts the matches, so a second USED left behind would give 2, even if a
  // lookup found the right value first.
  for (const c3dparameter& p : point->parameters) used += p.name == "USED";
  EXPECT_EQ(used, 1);
  EXPECT_EQ(model.GetIntParameter("POINT", "USED", -1), 7);

  // A name that occurs twice: the first position is kept and the second copy dropped.
  model.groups.push_back(c3dgroup("EXTRA", "first"));
  // LATER stands between the two EXTRA groups so that replacing in place can be told from removing
  // both and appending a new one.
  model.groups.push_back(c3dgroup("LATER", ""));
  model.groups.push_back(c3dgroup("EXTRA", "second"));
  // Three groups were just appended, so size minus 3 is the index of the first EXTRA, however many
  // groups a new model starts with.
  const size_t first = model.groups.size() - 3;
  model.SetGroup(c3dgroup("EXTRA", "new"));
  // Three appended groups have become two. This stops the test before the index first + 1 below
  // could run past the end.
  ASSERT_EQ(model.groups.size(), first + 2);
  EXPECT_EQ(model.groups[first].description, "new");
  EXPECT_EQ(model.groups[first + 1].name, "LATER");

  // Removing a group renumbers the groups after it.
  model.SetIntParameter("EXTRA", "ONE", 1);
  model.RemoveGroup("EXTRA");
  EXPECT_EQ(model.FindGroup("EXTRA"), nullptr);
  for (size_t i = 0; i < model.groups.size(); ++i) {
    // Ids are negative and count from 1: the group at index 0 has id -1 and its parameters carry
    // group number 1. Both have to move together when a group goes, or parameters would point at
    // the wrong group.
    EXPECT_EQ(model.groups[i].id, -static_cast<int32_t>(i + 1)) << model.groups[i].name;
    for (const c3dparameter& p : model.groups[i].parameters) EXPECT_EQ(p.groupNumber, static_cast<int32_t>(i + 1));
  }
}

TEST(C3DModel, FrameCountsBeyondSixteenBits) {
  // A count past 65535 is capped in POINT:FRAMES and in the last frame, and the true count is kept
  // elsewhere. The end field pair adds up in units of 65535: 1 * 65535 + 4465 = 70000, while 100
  // fits the first number and gives {100, 0}.
  const struct {
    int32_t frames, pointFrames, last;
    bool longFrames;
    std::vector<int32_t> endField;
  } cases[] = {{70000, 65535, 65535, true, {4465, 1}}, {100, 100, 100, false, {100, 0}}};
  for (const auto& c : cases) {
    c3d model;
    model.SetFrameCount(c.frames);
    EXPECT_EQ(model.GetIntParameter("POINT", "FRAMES", -1), c.pointFrames) << c.frames;
    EXPECT_EQ(model.lastFrame, c.last);
    // The extra parameter must be absent for a short trial, so its presence alone marks a long
    // one.
    EXPECT_EQ(model.FindParameter("POINT", "LONG_FRAMES") != nullptr, c.longFrames);
    if (c.longFrames) {
      // A float holds whole numbers exactly up to 2^24, so 70000 survives without rounding.
      EXPECT_FLOAT_EQ(model.GetFloatParameter("POINT", "LONG_FRAMES", 0), 70000.0f);
    }
    EXPECT_EQ(model.GetIntArrayParameter("TRIAL", "ACTUAL_END_FIELD"), c.endField);
  }
}

TEST(C3DModel, ScalarTextRecordHasOneDimension) {
  c3dparameter units("UNITS", "", false);
  units.SetString("mm");
  std::string record;
  units.Write(record);
  // name length, group, name, offset (2), type -1, one dimension of 2, the text, description length.
  ASSERT_EQ(record.size(), units.GetRecordSize());
  // The type byte sits at index 9: name length and group take 2 bytes, UNITS takes 5 and the
  // offset 2. The dimension count is then at 10, the dimension at 11 and the text at 12.
  const size_t at = 2 + 5 + 2;
  // Whether plain char is signed depends on the platform. Without the cast the byte could compare
  // as 255.
  EXPECT_EQ(static_cast<int8_t>(record[at]), -1);
  EXPECT_EQ(record[at + 1], 1);
  EXPECT_EQ(record[at + 2], 2);
  EXPECT_EQ(record.substr(at + 3, 2), "mm");
}

TEST(C3DModel, BlockCountsAtTheirBoundaries) {
  c3d model;
  // The groups a new model brings would add to the section size, so they go first and G alone
  // decides the block count.
  model.groups.clear();
  c3dgroup group("G", "");
  group.SetStringParameter("T", "", "");
  // The size with an empty text is the fixed cost of the group. Each character adds one byte, so a
  // text of total - empty characters gives a group of exactly total bytes.
  const size_t empty = group.GetRecordSize();
  // 507 bytes of records still fit one 512-byte block, which leaves 5 bytes for the rest of the
  // section. One byte more needs a second block.
  for (const auto& [total, blocks] : {std::pair<size_t, size_t>{507, 1}, {508, 2}}) {
    group.parameters.clear();
    group.SetStringParameter("T", "", std::string(total - empty, 'x'));
    model.groups = {group};
    ASSERT_EQ(group.GetRecordSize(), total);
    EXPECT_EQ(model.GetParameterBlockCount(), blocks) << total;
  }
  // 16 frames of 4 float points: 1024 bytes, followed by a zero block.
  model.pointData.Reset(4, 4);
  model.pointData.Resize(16);
  // 16 frames * 4 points * 4 values * 4 bytes = 1024 bytes, two full blocks, and the zero block
  // makes three. 15 frames are 960 bytes, which end inside the second block, so no further one is
  // added.
  EXPECT_EQ(model.GetPointDataBlockCount(16), 3u);
  EXPECT_EQ(model.GetPointDataBlockCount(15), 2u);
}

TEST(C3DModel, CompletionOfPlatformsAndSections) {
  c3d model;
  // Two platforms are declared but ZERO gives one pair. Completion repeats the pair for each
  // platform and stores it as ZEROS with dimensions 2 by 2.
  model.SetIntParameter("FORCE_PLATFORM", "USED", 2);
  model.SetIntArrayParameter("FORCE_PLATFORM", "ZERO", {10, 20}, {2});
  // Lower case and the trailing blank are deliberate input: completion has to trim and capitalise
  // the word before it compares it.
  model.SetStringParameter("FORCE_PLATFORM", "MATRIX_STORE", "bycolumn ");
  model.CompleteParameters();
  EXPECT_EQ(model.GetIntArrayParameter("FORCE_PLATFORM", "ZEROS"), (std::vector<int32_t>{10, 20, 10, 20}));
  EXPECT_EQ(model.FindParameter("FORCE_PLATFORM", "ZEROS")->dimensions, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(model.GetStringParameter("FORCE_PLATFORM", "MATRIX_STORE"), "BYCOLUMN");
  // A word that is neither known order falls back to BYROW. The second call also shows that
  // completion can run again on a model already completed.
  model.SetStringParameter("FORCE_PLATFORM", "MATRIX_STORE", "diagonal");
  model.CompleteParameters();
  EXPECT_EQ(model.GetStringParameter("FORCE_PLATFORM", "MATRIX_STORE"), "BYROW");
  // Without rotation, EMG and pressure use none of their groups stays.
  for (const char* g : {"ROTATION", "EMG", "PRESSURE", "DATA_SECTIONS"}) EXPECT_EQ(model.FindGroup(g), nullptr) << g;
}

TEST(C3DModel, MissingPointsAreMarkedWhole) {
  FrameData points(2, 4);
  points.Resize(2);
  float* a = points.At(0, 1);
  // One missing coordinate is enough: the other two become missing as well and the fourth value
  // becomes -1, so no half-valid point remains.
  a[0] = kw::data::kMissing, a[1] = 5, a[2] = 6, a[3] = 3;
  float* b = points.At(1, 1);
  // A complete point keeps its coordinates, but its fourth value is reset, here from 7 to 0.
  b[0] = 1, b[1] = 2, b[2] = 3, b[3] = 7;
  kw::importers::MarkMissingPoints(points, 1);
  EXPECT_EQ(std::vector<float>(a, a + 4),
            (std::vector<float>{kw::data::kMissing, kw::data::kMissing, kw::data::kMissing, -1}));
  EXPECT_EQ(b[3], 0.0f);
  // Each point's values lie in one array, frame after frame.
  EXPECT_EQ(points.Values(0).size(), 8u);
  // Point 0 in frame 1 starts 4 values into its array: frame 1 * 4 values per point.
  EXPECT_EQ(points.Values(0).data() + 4, a);
  EXPECT_THROW(points.Values(2), std::out_of_range);
}

// A model of `points` named points over `frames` frames, written and read back by the C3D reader.
std::unique_ptr<C3DFile> WriteAndRead(c3d& model, CDataTable& table, std::string& error) {
  // The span handed to the reader points into this local string, which dies on return. The reader
  // therefore has to take all it needs while it is constructed.
  std::string bytes;
  // On a refusal the caller gets nullptr and the reason in error, which the tests print.
  if (!model.WriteC3DBytes(bytes, error)) return nullptr;
  return std::make_unique<C3DFile>(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table, "/m.c3d");
}

TEST(C3DModelWriter, LongLabelListsAreSplitAndReadBack) {
  c3d model;
  constexpr int kPoints = 300;
  std::vector<std::string> labels;
  // Names count from 1 and indices from 0, so P300 is the point at index 299.
  for (int i = 1; i <= kPoints; ++i) labels.push_back("P" + std::to_string(i));
  model.FindGroup("POINT")->SetStringArrayParameter("LABELS", "", labels);
  model.SetIntParameter("POINT", "USED", kPoints);
  model.pointCount = kPoints;
  model.SetPointRate(50.0f);
  model.pointData.Reset(kPoints, 4);
  model.pointData.Resize(2);
  for (int i = 0; i < kPoints; ++i)
    for (size_t f = 0; f < 2; ++f) model.pointData.At(static_cast<size_t>(i), f)[0] = static_cast<float>(i);
  // Declared before the reader that gets its address, so the table is destroyed after it.
  CDataTable table;
  std::string error;
  std::unique_ptr<C3DFile> file = WriteAndRead(model, table, error);
  ASSERT_NE(file, nullptr) << error;
  // A C3D dimension is one byte, so a list holds at most 255 labels: 300 labels become 255 in
  // LABELS and 45 in LABELS2. The split is visible in the model itself once the file is written.
  EXPECT_EQ(model.FindParameter("POINT", "LABELS")->texts.size(), 255u);
  EXPECT_EQ(model.FindParameter("POINT", "LABELS2")->texts.size(), 45u);
  ASSERT_EQ(file->m_PointsUsed, kPoints) << file->GetReadError();
  EXPECT_EQ(file->m_FrameCount, 2);
  const CRow* last = table.FindSignal("/m.c3d", "P300", SignalTypes::TARGET, false, "");
  ASSERT_NE(last, nullptr);
  // Frames count from 1 and components from 0 here, so this is x in the second frame: 299 mm, or
  // 0.299 m.
  EXPECT_FLOAT_EQ(last->GetValue(2, 0), 0.299f);  // mm, stored in metres
}

// A reader that sets the last frame and POINT:FRAMES to a count past a word (as the text readers
// do): the file written holds the count as the C3D reader reads it, with no word of disagreement.
TEST(C3DModelWriter, ACountPastAWordIsWrittenAsTheFormatStoresIt) {
  c3d model;
  constexpr int kFrames = 70000;
  model.FindGroup("POINT")->SetStringArrayParameter("LABELS", "", {"M"});
  model.SetIntParameter("POINT", "USED", 1);
  model.pointCount = 1;
  model.SetPointRate(100.0f);
  model.pointData.Reset(1, 4);
  model.pointData.Resize(kFrames);
  // Each x value is its own frame number counted from 1, so a shifted or lost frame would show in
  // the value read back.
  for (size_t f = 0; f < kFrames; ++f) model.pointData.At(0, f)[0] = static_cast<float>(f + 1);
  model.firstFrame = 1;
  // Set directly, not through SetFrameCount, which would have capped it at 65535. The writer has
  // to cope with the raw count.
  model.lastFrame = kFrames;
  model.FindGroup("POINT")->SetIntParameter("FRAMES", "Num Point Frames", kFrames);
  CDataTable table;
  std::string error;
  std::unique_ptr<C3DFile> file = WriteAndRead(model, table, error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->ReadSucceeded()) << file->GetReadError();
  EXPECT_EQ(file->m_FrameCount, kFrames);
  // The streamed part is evaluated only when the check fails, that is, when a warning exists.
  // Calling front() on an empty list would be undefined.
  EXPECT_TRUE(file->GetReadWarnings().empty()) << file->GetReadWarnings().front();
  const CRow* m = table.FindSignal("/m.c3d", "M", SignalTypes::TARGET, false, "");
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->GetValue(kFrames, 0), 70.0f);  // mm, stored in metres
}

TEST(C3DModelWriter, ModelsPastTheFormatAreRefused) {
  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*spoil)(c3d&);
  } cases[] = {
      {"name too long", [](c3d& m) { m.SetIntParameter("POINT", std::string(130, 'N'), 1); }},
      {"integer beyond 16 bits", [](c3d& m) { m.SetIntParameter("POINT", "BIG", 70000); }},
      {"fewer analog frames than frames", [](c3d& m) {
         // Both sections are in use, with 3 point frames against 1 analog frame, so the writer has
         // no analog data for the last two frames.
         m.SetIntParameter("POINT", "USED", 1);
         m.SetIntParameter("ANALOG", "USED", 1);
         m.pointData.Reset(1, 4);
         m.pointData.Resize(3);
         m.analogData.Reset(1, 1);
         m.analogData.Resize(1);
       }},
  };
  for (const auto& c : cases) {
    // Each case spoils a fresh model, so a refusal can come from that case alone.
    c3d model;
    c.spoil(model);
    std::string bytes, error;
    EXPECT_FALSE(model.WriteC3DBytes(bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// A TRC text of one marker and an ANC text of one channel, as the text readers take them.
std::string SmallTrc(int frames, int rate) {
  std::string text = "PathFileType\t4\t(X/Y/Z)\tm.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n" +
                     std::to_string(rate) + "\t" + std::to_string(rate) + "\t" + std::to_string(frames) +
                     "\t1\tmm\nFrame#\tTime\tM1\n\t\tX1\tY1\tZ1\n\n";
  // The time column stays 0, so the rate can come from the header alone. X is the frame number.
  for (int f = 1; f <= frames; ++f) text += std::to_string(f) + "\t0\t" + std::to_string(f) + "\t2\t3\n";
  return text;
}

std::string SmallAnc(int samples, int rate) {
  std::string text = "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tm\nName\tCH\nRate\t" +
                     std::to_string(rate) + "\nRange\t10000\n";
  // Each sample's value is its index from 0, which lets the merge test tell which sample landed in
  // which slot.
  for (int s = 0; s < samples; ++s) text += "0.0\t" + std::to_string(s) + "\n";
  return text;
}

TEST(C3DModelMerge, AnalogSamplesRegroupToThePointFrames) {
  const struct {
    int frames, samples, ancRate, mergedFrames, perFrame;
    float lastSample;  // of the last merged frame's last sample slot
  } cases[] = {
      {1000, 10000, 1000, 1000, 10, 9999.0f},
      {1000, 10005, 1000, 1000, 10, 9999.0f},  // the last 5 samples are dropped
      {100, 1500, 1500, 100, 15, 1499.0f},
      {100, 500, 1000, 100, 10, 0.0f},   // fewer samples: zero frames added
      {10, 200, 1000, 20, 10, 199.0f},   // more samples: missing point frames added
  };
  for (const auto& c : cases) {
    KWAsciiBasedC3DFile trc(SmallTrc(c.frames, 100), "/none/m.trc");
    KWAsciiBasedC3DFile anc(SmallAnc(c.samples, c.ancRate), "/none/m.anc");
    ASSERT_TRUE(trc.Succeeded()) << trc.Error();
    ASSERT_TRUE(anc.Succeeded()) << anc.Error();
    std::string reason;
    // The rates have to be checked before merging: 1500 / 100 gives 15 whole samples per frame,
    // while 150 / 100 at the end of the test gives 1.5 and is refused.
    ASSERT_TRUE(trc.AnalogRateFits(anc, reason));
    const c3d::MergeFill fill = trc.Merge(anc);
    EXPECT_EQ(trc.analogData.Frames(), static_cast<size_t>(c.mergedFrames)) << c.samples;
    EXPECT_EQ(trc.pointData.Frames(), static_cast<size_t>(c.mergedFrames)) << c.samples;
    // Integer division drops an incomplete frame: 10005 / 10 is 1000, so nothing is filled. 500 /
    // 10 is 50, so 50 zero analog frames are added to reach 100; 200 / 10 is 20, so 10 missing
    // point frames join the 10 read.
    EXPECT_EQ(fill.zeroAnalogFrames + fill.missingPointFrames, static_cast<size_t>(std::abs(c.frames - c.samples / c.perFrame)))
        << c.samples;
    EXPECT_EQ(trc.analogSamplesPerFrame, c.perFrame);
    // With one channel, the values in a frame equal the samples in a frame.
    EXPECT_EQ(trc.analogValuesPerFrame, c.perFrame);
    EXPECT_EQ(trc.GetIntParameter("ANALOG", "RATIO", 0), c.perFrame);
    EXPECT_EQ(trc.GetIntParameter("POINT", "USED", 0), 1);
    const size_t last = static_cast<size_t>(c.mergedFrames - 1);
    // For 1000 frames this is slot 9 of frame 999, so sample 999 * 10 + 9 = 9999. Where analog
    // frames were added the slot holds 0.
    EXPECT_EQ(trc.analogData.At(0, last)[c.perFrame - 1], c.lastSample);
    if (c.mergedFrames > c.frames) {
      EXPECT_EQ(trc.pointData.At(0, last)[0], kw::data::kMissing);
      // Added point frames carry the same mark as a missing point, -1 in the fourth value, so they
      // cannot pass for a marker at the origin.
      EXPECT_EQ(trc.pointData.At(0, last)[3], -1.0f);
    }
  }
  // 150 Hz samples against 100 Hz frames would be retimed: not merged.
  KWAsciiBasedC3DFile trc(SmallTrc(10, 100), "/none/m.trc");
  KWAsciiBasedC3DFile anc(SmallAnc(15, 150), "/none/m.anc");
  std::string reason;
  EXPECT_FALSE(trc.AnalogRateFits(anc, reason));
  // The reason has to name the rate that does not fit.
  EXPECT_NE(reason.find("150"), std::string::npos) << reason;
}

}  // namespace
