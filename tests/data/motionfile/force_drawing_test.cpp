/*
 * Checks what the force drawing functions send to a sink, using a four-frame trial built in
 * memory. The fixture fills a signal table with force and centre of pressure rows for two
 * platforms, and the drawing calls read them through the motion file bound to that table. A
 * recording sink turns the draw calls into short strings in call order, so a test can compare the
 * whole list. The list keeps growing until it is cleared.
 */
#include "data/motionfile/force_drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/force_items.h"

namespace {

using kw::data::kMissing;
const char* const kDrawPath = "C:/trials/draw.c3d";

class ForceRecordingSink : public IForceDrawSink {
 public:
  void DrawForcePlatform(const CForceItem&, int, const std::string& label) override {
    calls.push_back("plate " + label);
  }
  void DrawForceStructureSurface(const CForceStructureItem&, int) override { calls.push_back("surface"); }
  void DrawForceVector(const float f[3], const float[3], float, float, float,
                       const std::string& colour) override {
    calls.push_back("vector " + colour + " " + std::to_string(static_cast<int>(f[2])));
  }
  void DrawForceStructureVector(const float[3], const float[3], float, float, float,
                                const std::string& colour) override {
    calls.push_back("structure vector " + colour);
  }
  void DrawForceArrow(const float[3], const float axes[9], const std::string& colour, float length, float,
                      float) override {
    calls.push_back("arrow " + colour + " " + std::to_string(static_cast<int>(length)));
    firstAxis = {axes[0], axes[1], axes[2]};
  }
  void SetLighting(bool on) override { calls.push_back(on ? "light on" : "light off"); }
  void SetLineWidth(float) override {}
  void SetColor(float, float, float) override {}
  void Line(const float[3], const float[3]) override { calls.push_back("line"); }

  int Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 matches only at the start of an entry, so counting "vector" leaves out
    // "structure vector YELLOW".
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  std::vector<std::string> calls;
  std::vector<float> firstAxis;
};

class ForceDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    table.AddFileEntry(kDrawPath);
    file.m_pDataTable = &table;
    file.m_FileName = kDrawPath;
    file.m_FrameCount = 4;
    file.m_AnalogSamplesPerFrame = 1;
    file.m_ForceItems.used = 2;
    file.m_ForceItems.EnsureItems();
    // Only the first platform is switched on, so FP2 has full rows below and still must not appear
    // among the platforms drawn.
    file.m_ForcePlatformDrawn = {true, false};
    for (int p = 1; p <= 2; ++p) {
      // Three values per frame. The force is missing in frame 2 and the centre of pressure in
      // frame 3, so only frames 1 and 4 have both.
      AddRow("FP" + std::to_string(p), SignalTypes::FORCE, "",
             {0, 0, 100.0f * p, 0, 0, kMissing, 0, 0, 300, 0, 0, 400});
      AddRow("FP" + std::to_string(p), SignalTypes::COFP, "", {0, 0, 0, 0, 0, 0, kMissing, 0, 0, 1, 0, 0});
    }
  }

  CRow* AddRow(const std::string& name, SignalType type, const std::string& folder,
               std::vector<float> samples, bool processed = false) {
    auto row = std::make_unique<CRow>(kDrawPath, name, folder, type, processed ? 1 : 0);
    row->componentsStored = row->componentsUsed = 3;
    row->samples = std::move(samples);
    CRow* raw = row.get();
    EXPECT_TRUE(table.AddSignal(raw));
    // The table holds the pointer from here on, so the unique_ptr has to let go or the row would
    // be freed while the table still points to it.
    row.release();
    return raw;
  }

  CDataTable table;
  ZIdCapDataFile file;
  ForceRecordingSink sink;
};

}  // namespace

TEST_F(ForceDrawing, PlatformsAndVectors) {
  DrawForcePlatforms(file, sink, {}, 1, 0.001f, 1, 1, 0);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"plate FP1", "vector RED 100"}));
  sink.calls.clear();
  DrawForcePlatforms(file, sink, {}, 0, 0.001f, 1, 1, 0);  // frame 0: no vectors
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"plate FP1"}));
  sink.calls.clear();
  DrawForcePlatforms(file, sink, {}, 2, 0.001f, 1, 1, 0);  // missing force
  EXPECT_EQ(sink.Count("vector"), 0);
}

TEST_F(ForceDrawing, ButterflyBreaksAtMissingSamples) {
  // The table still holds rows for FP2; with one platform in use, both lines counted must come
  // from FP1. Joining the tips of frames 1 and 4 across the gap would give a third.
  file.m_ForceItems.used = 1;
  DrawForceButterfly(file, sink, 0.001f);
  // Frame 1 stem; frame 2 no force; frame 3 no COP; frame 4 stem only (no previous tip).
  EXPECT_EQ(sink.Count("line"), 2);
}

TEST_F(ForceDrawing, CustomForcesNeedTheirCop) {
  AddRow("FORCE_1", SignalTypes::KINETIC_KINEMATIC, "M", {0, 0, 50, 0, 0, 50, 0, 0, 50, 0, 0, 50}, true);
  // FORCE_2 has no COP_2 row and so gives no arrow. FORCE_1 has its COP_1: 50 at a scale of 2
  // gives the length 100.
  AddRow("FORCE_2", SignalTypes::KINETIC_KINEMATIC, "M", {0, 0, 70, 0, 0, 70, 0, 0, 70, 0, 0, 70}, true);
  AddRow("COP_1", SignalTypes::KINETIC_KINEMATIC, "M", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true);
  DrawCustomForces(file, sink, 2, 2.0f, 1, 1);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"arrow BLUE 100"}));
  ASSERT_EQ(sink.firstAxis.size(), 3u);
  EXPECT_FLOAT_EQ(sink.firstAxis[2], 1.0f);  // along the vertical force
}

TEST_F(ForceDrawing, VirtualPlatform) {
  file.m_HasVirtualForcePlatform = true;
  // The arrow length is the size of the whole vector, not its vertical part: (3, 4, 0) gives 5.
  AddRow("VFP", SignalTypes::FORCE, "", {3, 4, 0, 3, 4, 0, 3, 4, 0, 3, 4, 0});
  AddRow("VFP", SignalTypes::COFP, "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  DrawCustomForces(file, sink, 1, 1.0f, 1, 1);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"arrow BLUE 5"}));
}

TEST_F(ForceDrawing, QuorvinForcesOnlyForTheTester) {
  // This row shares the name FP1 with the one from SetUp and differs by its folder. The length 10
  // below, not 100, shows that the row in the device folder was read.
  AddRow("FP1", SignalTypes::FORCE, "QUORVIN_1", {0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0, 10});
  AddRow("FP1", SignalTypes::COFP, "QUORVIN_1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true);
  DrawQuorvinDeviceForces(file, sink, 1, 1.0f, 1, 1);
  EXPECT_TRUE(sink.calls.empty());
  file.SetCalibrationFileName(std::string(kDrawPath) + "_quorvin device");
  DrawQuorvinDeviceForces(file, sink, 1, 1.0f, 1, 1);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"arrow GRAY 10"}));
}

TEST_F(ForceDrawing, StructureVectors) {
  CForceStructureItem s;
  s.inputPlatforms = {2};
  file.m_ForceStructureItems.items = {s};
  // The row name joins the structure number, 1, and its input platform, 2.
  AddRow("FS1_2", SignalTypes::FORCE, "", {0, 0, 9, 0, 0, 9, 0, 0, 9, 0, 0, 9});
  AddRow("FS1_2", SignalTypes::COFP, "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  DrawForceStructures(file, sink, {}, 1, 1.0f, 1, 1, 0);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"surface", "structure vector YELLOW"}));
  sink.calls.clear();
  ForceViewOptions off;
  off.structureVectors = false;
  DrawForceStructures(file, sink, off, 1, 1.0f, 1, 1, 0);
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"surface"}));
}

TEST_F(ForceDrawing, DrawingSwitch) {
  // FP3 means slot 2, past the two slots present, so the vector grows and the first toggle
  // switches the new platform on.
  file.ToggleForcePlatformDrawingByName("FP3");
  ASSERT_EQ(file.m_ForcePlatformDrawn.size(), 3u);
  EXPECT_TRUE(file.m_ForcePlatformDrawn[2]);
  file.ToggleForcePlatformDrawingByName("FP3");
  EXPECT_FALSE(file.IsForcePlatformDrawn("FP3"));
  file.ToggleForcePlatformDrawingByName("FX3");
  file.ToggleForcePlatformDrawingByName("FP0");
  EXPECT_EQ(file.m_ForcePlatformDrawn.size(), 3u);
  EXPECT_TRUE(file.IsForcePlatformDrawn("FP1"));
  EXPECT_FALSE(file.IsForcePlatformDrawn("FP2"));
  // Beyond the switch vector a platform is not drawn, and is reported so.
  EXPECT_FALSE(file.IsForcePlatformDrawn("FP9"));
  // Nine platforms against three switches: only FP1 is on, and platforms 4 to 9 count as off
  // instead of being looked up past the end.
  file.m_ForceItems.used = 9;
  file.m_ForceItems.EnsureItems();
  DrawForcePlatforms(file, sink, {}, 0, 1, 1, 1, 0);
  EXPECT_EQ(sink.Count("plate"), 1);
}
