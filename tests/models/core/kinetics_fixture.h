// A motion file held in memory with segment poses, segment kinematic signals and force platforms
// whose FORCE, COFP and FREEMOMENT signals are given sample by sample, for the force assignment
// and the kinetics.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "force/segment_force_assignment.h"
#include "models/core/kinetics_model.h"

using Vec = std::array<float, 3>;
constexpr float kNo = -999999.0f;

// One analog sample of a platform: force, centre of pressure and free moment in the laboratory.
struct PlateSample {
  Vec force{};
  Vec cop{kNo, kNo, kNo};
  Vec moment{};
};

class KineticsTest : public ::testing::Test {
 protected:
  explicit KineticsTest(int frames = 20, int spf = 2) {
    file.m_pDataTable = &table;
    file.m_FileName = "trial";
    file.m_FrameCount = frames;
    file.m_PointRate = 100.0f;
    file.m_AnalogSamplesPerFrame = static_cast<uint16_t>(spf);
    file.m_AnalogRate = 100.0f * static_cast<float>(spf);
    table.AddFileEntry(file.m_FileName);
  }
  ~KineticsTest() override { file.m_pDataTable = nullptr; }

  // Segments named in order (0 is LAB) with unit mass and no inertia; pose buffers for them.
  void MakeModel(std::vector<std::string> names) {
    model.segments.clear();
    for (const std::string& name : names) {
      KineticsSegment segment;
      segment.name = name;
      segment.mass = 1.0f;
      model.segments.push_back(segment);
    }
    file.AllocateSegmentPoseBuffers(static_cast<int32_t>(names.size()));
  }
  // Segment s stands at origin with the identity rotation over frames first..last.
  void Pose(int s, Vec origin, int first, int last, const float* rotation = nullptr) {
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int f = first; f <= last; ++f) {
      std::copy_n(rotation ? rotation : kIdentity, 9, file.GetSegmentRotation(f, s));
      std::copy_n(origin.data(), 3, file.GetSegmentPosition(f, s));
      file.SetSegmentResidual(f, s, 0.0f);
    }
  }
  // A processed KINETIC_KINEMATIC signal of a segment, value(f) for frames 1 .. N.
  void Kinematic(const std::string& segment, const std::string& quantity, const std::function<Vec(int)>& value) {
    auto* row = new CRow(file.m_FileName, quantity, segment, SignalTypes::KINETIC_KINEMATIC, 1);
    row->componentsStored = row->componentsUsed = 3;
    for (int f = 1; f <= file.m_FrameCount; ++f) {
      const Vec v = value(f);
      row->samples.insert(row->samples.end(), v.begin(), v.end());
    }
    table.DeleteSignal(quantity, SignalTypes::KINETIC_KINEMATIC, file.m_FileName, true, segment);
    ASSERT_TRUE(table.AddSignal(row));
  }
  // A platform's ORIGINAL signals (FP<n>), one sample per analog sample.
  void Platform(int n, const std::function<PlateSample(int sample)>& sample) {
    const std::string name = FormatStdString("FP%d", n);
    const int samples = file.m_FrameCount * file.m_AnalogSamplesPerFrame;
    const SignalType types[3] = {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT};
    for (int t = 0; t < 3; ++t) {
      auto* row = new CRow(file.m_FileName, name, "", types[t], 0);
      row->componentsStored = row->componentsUsed = 3;
      row->rate = file.m_AnalogRate;
      for (int i = 1; i <= samples; ++i) {
        const PlateSample s = sample(i);
        const Vec& v = t == 0 ? s.force : (t == 1 ? s.cop : s.moment);
        row->samples.insert(row->samples.end(), v.begin(), v.end());
      }
      table.DeleteSignal(name, types[t], file.m_FileName, false, "");
      ASSERT_TRUE(table.AddSignal(row));
    }
  }
  Vec At(const std::string& segment, const std::string& quantity, int frame) {
    const CRow* row = table.FindSignal(file.m_FileName, quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
    if (row == nullptr) return {1e9f, 1e9f, 1e9f};
    return {row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2)};
  }
  CSegmentForceAssignment& Assign(int segment, int platform, int first, int last) {
    CSegmentForceAssignment a;
    a.segmentIndex = segment;
    a.platformNumber = platform;
    a.firstFrame = first;
    a.lastFrame = last;
    file.m_SegmentForceAssignments.push_back(a);
    return file.m_SegmentForceAssignments.back();
  }

  CDataTable table;
  ZIdCapDataFile file;
  KineticsModel model;
};

inline void ExpectVec(const Vec& actual, const Vec& expected, float tolerance = 1e-4f) {
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(actual[c], expected[c], tolerance) << "component " << c;
}
