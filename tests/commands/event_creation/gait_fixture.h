// A link model with named foot segments, and the public walking trials with force-platform
// assignments made from the platforms' own forces (a contact where the vertical force exceeds the
// platform threshold; the foot whose heel marker is lower during it).
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/event_fixture.h"
#include "data/c3d/c3d_file.h"
#include "force/segment_force_assignment.h"

// The parts of a link model the gait commands read: segment names by index (0 is LAB), the
// vertical axis and the subject's height.
class FootModel : public FakeModel {
 public:
  explicit FootModel(std::string name, std::vector<std::string> segments = {"LAB", "RFT", "LFT"})
      : FakeModel(std::move(name)), segments_(std::move(segments)) {}
  int32_t FindSegmentIndex(const std::string& name) const override {
    for (size_t i = 0; i < segments_.size(); ++i) {
      if (CompareNoCase(segments_[i], name) == 0) return static_cast<int32_t>(i);
    }
    return -1;
  }
  std::string GetSegmentName(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < segments_.size() ? segments_[static_cast<size_t>(index)] : "";
  }
  int32_t LaboratoryVerticalAxis() const override { return vertical; }
  bool RemoveLandmark(const std::string& name) override {
    removedLandmarks.push_back(name);
    return true;
  }
  double GetSubjectHeight() const override { return height; }

  int32_t vertical = 2;
  double height = 0.0;
  std::vector<std::string> removedLandmarks;

 private:
  std::vector<std::string> segments_;
};

inline CSegmentForceAssignment Contact(int32_t segment, int32_t platform, int32_t first, int32_t last) {
  CSegmentForceAssignment assignment;
  assignment.segmentIndex = segment;
  assignment.platformNumber = platform;
  assignment.firstFrame = first;
  assignment.lastFrame = last;
  return assignment;
}

class GaitTest : public EventTest {
 protected:
  using EventTest::EventTest;

  FootModel* AddFootModel(ZIdCapDataFile& file, const std::string& name = "model",
                          std::vector<std::string> segments = {"LAB", "RFT", "LFT"}) {
    auto* model = new FootModel(name, std::move(segments));
    workspace.objects->Add(model);
    file.SetModelName(name);
    return model;
  }

  static std::string Sample(const std::string& relative) {
    return (std::filesystem::path(KESTROVA_TESTDATA) / "c3d" / relative).string();
  }
  // The trial read into the workspace; null when the sample files are absent.
  C3DFile* OpenTrial(const std::string& relative) {
    const std::string path = Sample(relative);
    if (!std::filesystem::exists(path)) return nullptr;
    auto* file = new C3DFile(path, g_pDataTable);
    workspace.files->AddFileToWorkspace(file);
    workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }

  // The file's assignments of each platform contact to RFT (1) or LFT (2), from the forces.
  static void AssignPlatformContacts(C3DFile& file, const std::string& rightHeel, const std::string& leftHeel) {
    const std::string path = file.GetFileName();
    const CRow* right = g_pDataTable->FindSignal(path, rightHeel, SignalTypes::TARGET, false, "");
    const CRow* left = g_pDataTable->FindSignal(path, leftHeel, SignalTypes::TARGET, false, "");
    const int32_t ratio = std::max<int32_t>(1, file.m_AnalogSamplesPerFrame);
    for (int32_t p = 1; p <= file.m_ForceItems.used; ++p) {
      const CRow* force = g_pDataTable->FindSignal(path, "FP" + std::to_string(p), SignalTypes::FORCE, false, "");
      if (force == nullptr) continue;
      int32_t first = -1, last = -1;
      for (int32_t s = 1; s <= force->GetFrameCount(); ++s) {
        if (std::fabs(force->GetValue(s, 2)) > file.m_ForceItems.threshold) {
          if (first < 0) first = s;
          last = s;
        }
      }
      if (first < 0) continue;
      const int32_t firstFrame = 1 + (first - 1 + ratio - 1) / ratio, lastFrame = 1 + (last - 1) / ratio;
      double rightHeight = 0.0, leftHeight = 0.0;
      for (int32_t f = firstFrame; f <= lastFrame; ++f) {
        rightHeight += right->GetValue(f, 2);
        leftHeight += left->GetValue(f, 2);
      }
      file.m_SegmentForceAssignments.push_back(Contact(rightHeight < leftHeight ? 1 : 2, p, firstFrame, lastFrame));
    }
  }
  // The 1-based frames of a label's events.
  std::vector<int32_t> Frames(const std::string& file, const std::string& name, float rate) const {
    std::vector<int32_t> frames;
    for (float t : Times(file, name)) frames.push_back(static_cast<int32_t>(std::lround(t * rate)) + 1);
    return frames;
  }
};
