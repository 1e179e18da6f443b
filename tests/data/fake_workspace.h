// Small stand-ins for the motion files and the workspace document of the signal-table tests.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/text_fold.h"
#include "data/workspace_services.h"

namespace kw::data::testing {

// A motion file whose answers are plain public fields: a test sets a field and the matching getter
// returns it unchanged. The setters write back into the same fields, so the test can read
// afterwards what the code under test did. Untouched, it is a loaded C3D file that is not indexed,
// with zero frames and zero rates.
class FakeMotionFile : public IMotionFileInfo {
 public:
  int32_t pointFrames = 0;
  float pointRate = 0.0f;
  int16_t analogRatio = 0;
  float analogRate = 0.0f;
  int32_t emgRatio = 0;
  int32_t rotationRatio = 0;
  int32_t pressureRatio = 0;
  std::string modelName;
  std::string virtualPlatformName;
  bool virtualPlatform = false;
  bool indexed = false;
  bool loaded = true;
  bool libraryEntry = false;
  bool writtenWithWorkspace = false;
  bool c3d = true;
  // Renames are only recorded here, as from/to pairs in call order; no label is looked up or
  // changed.
  std::vector<std::pair<std::string, std::string>> pointRenames;
  std::vector<std::pair<std::string, std::string>> analogRenames;

  int32_t PointFrames() const override { return pointFrames; }
  float StoredPointRate() const override { return pointRate; }
  int16_t AnalogSamplesPerFrame() const override { return analogRatio; }
  float StoredAnalogRate() const override { return analogRate; }
  int32_t EmgSamplesPerFrame() const override { return emgRatio; }
  int32_t RotationSamplesPerFrame() const override { return rotationRatio; }
  int32_t PressureSamplesPerFrame() const override { return pressureRatio; }
  std::string GetModelName() const override { return modelName; }
  std::string VirtualForcePlatformName() const override { return virtualPlatformName; }
  bool HasVirtualForcePlatform() const override { return virtualPlatform; }
  void SetHasVirtualForcePlatform(bool present) override { virtualPlatform = present; }
  bool IsIndexed() const override { return indexed; }
  bool IsLoaded() const override { return loaded; }
  bool IsLibraryEntry() const override { return libraryEntry; }
  void SetWrittenWithWorkspace(bool written) override { writtenWithWorkspace = written; }
  bool IsC3DFile() const override { return c3d; }
  void RenamePointLabel(const std::string& from, const std::string& to) override {
    pointRenames.emplace_back(from, to);
  }
  void RenameAnalogLabel(const std::string& from, const std::string& to) override {
    analogRenames.emplace_back(from, to);
  }
};

// Installs itself as the workspace for its lifetime.
class FakeWorkspace : public IWorkspaceServices {
 public:
  // Keeps whatever workspace was installed before, and the destructor puts it back. Nested
  // instances must therefore end in reverse order of creation, or a finished one would be
  // reinstalled.
  FakeWorkspace() { previous_ = SetWorkspace(this); }
  ~FakeWorkspace() override { SetWorkspace(previous_); }
  FakeWorkspace(const FakeWorkspace&) = delete;
  FakeWorkspace& operator=(const FakeWorkspace&) = delete;

  // The reference is taken before the pointer moves into the list. It stays valid while the
  // workspace lives, because sorting or growing the list moves the pointers and not the files. An
  // index is not stable: opening "A" after "B" shifts "B" from 0 to 1.
  FakeMotionFile& Open(const std::string& name) {
    auto file = std::make_unique<FakeMotionFile>();
    FakeMotionFile& ref = *file;
    files_.emplace_back(name, std::move(file));
    // FindSortedName stops at the first greater name, so the list has to be in folded order after
    // each insertion.
    std::sort(files_.begin(), files_.end(),
              [](const auto& a, const auto& b) { return CompareUpperFold(a.first, b.first) < 0; });
    return ref;
  }

  std::vector<std::string> selection;
  // Counts only the calls that set the flag; clearing it leaves the count alone.
  int modifiedCount = 0;
  int loadCount = 0;

  // On a miss, index is the place where the name would be inserted. With "A" and "C" open, "B"
  // gives false and 1, and "D" gives false and 2, which is one past the end.
  bool FindSortedName(const std::string& name, int32_t& index) const override {
    for (size_t i = 0; i < files_.size(); ++i) {
      const int c = CompareUpperFold(files_[i].first, name);
      if (c == 0) {
        index = static_cast<int32_t>(i);
        return true;
      }
      if (c > 0) {
        index = static_cast<int32_t>(i);
        return false;
      }
    }
    index = static_cast<int32_t>(files_.size());
    return false;
  }
  // The insertion point of a miss can equal the list size, so an index out of range yields null
  // instead of reading past the list.
  IMotionFileInfo* GetRegisteredFileAt(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < files_.size()
               ? files_[static_cast<size_t>(index)].second.get()
               : nullptr;
  }
  IMotionFileInfo* FindFile(const std::string& name) override {
    int32_t index = 0;
    return FindSortedName(name, index) ? GetRegisteredFileAt(index) : nullptr;
  }
  IMotionFileInfo* FindCalibrationFileByPath(const std::string&) override { return nullptr; }
  void LoadIndexedMotionFile(IMotionFileInfo& file) override {
    ++loadCount;
    // The downcast holds only for files made by this fake; another implementation of the interface
    // must not be passed in.
    static_cast<FakeMotionFile&>(file).loaded = true;
  }
  int32_t GetSelectedCount() const override { return static_cast<int32_t>(selection.size()); }
  std::string GetSelectedName(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < selection.size() ? selection[static_cast<size_t>(index)]
                                                                       : std::string();
  }
  void SetModifiedFlag(bool modified) override {
    if (modified) ++modifiedCount;
  }
  WorkspaceClashState& ClashState() override { return clash; }
  // Only the ignore action overwrites the name and returns false. Under other actions the name
  // stays as passed and the result is true. The call is counted in both cases.
  bool FindClash(std::string& name) override {
    ++findClashCount;
    if (clash.action == WorkspaceClashState::ignore) {
      name = "Ignore File !!!!";
      return false;
    }
    return true;
  }
  // Records the question and returns the prepared answer; while clashAnswer is unset, the caller
  // gets an empty optional.
  std::optional<std::string> AskClashAction(const std::string& fileName) override {
    asked.push_back(fileName);
    return clashAnswer;
  }

  WorkspaceClashState clash;
  int findClashCount = 0;
  std::vector<std::string> asked;
  std::optional<std::string> clashAnswer;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<FakeMotionFile>>> files_;
  IWorkspaceServices* previous_ = nullptr;
};

}  // namespace kw::data::testing
