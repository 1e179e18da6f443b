// What the signal model needs of motion files and of the workspace document. The motion-file and
// workspace layers implement these interfaces; until one is installed, a null workspace answers
// (no open files, an empty selection, modifications ignored).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The fields of a motion file that the signal table and the time conversions read.
class IMotionFileInfo {
 public:
  virtual ~IMotionFileInfo() = default;

  virtual int32_t PointFrames() const = 0;
  // The stored point rate (may be 0).
  virtual float StoredPointRate() const = 0;
  virtual int16_t AnalogSamplesPerFrame() const = 0;
  virtual float StoredAnalogRate() const = 0;
  virtual int32_t EmgSamplesPerFrame() const = 0;
  virtual int32_t RotationSamplesPerFrame() const = 0;
  virtual int32_t PressureSamplesPerFrame() const = 0;
  // The name of the assigned link model (empty when none).
  virtual std::string GetModelName() const = 0;

  // The virtual force platform: the name of its FORCE, COFP and FREEMOMENT signals and its flag.
  virtual std::string VirtualForcePlatformName() const = 0;
  virtual bool HasVirtualForcePlatform() const = 0;
  virtual void SetHasVirtualForcePlatform(bool present) = 0;

  // Indexed files are read in on first use.
  virtual bool IsIndexed() const = 0;
  virtual bool IsLoaded() const = 0;

  // Workspace-library flags touched by the signal table's persistence.
  virtual bool IsLibraryEntry() const = 0;
  virtual void SetWrittenWithWorkspace(bool written) = 0;

  // True for a motion file read from a C3D file; only those have their labels renamed.
  virtual bool IsC3DFile() const = 0;
  virtual void RenamePointLabel(const std::string& oldLabel, const std::string& newLabel) = 0;
  virtual void RenameAnalogLabel(const std::string& oldLabel, const std::string& newLabel) = 0;
  // An event label renamed: the events of that label the file keeps beside the trial's follow it.
  virtual void RenameEventLabel(const std::string& /*oldLabel*/, const std::string& /*newLabel*/) {}

  // The point rate, 1 when the stored rate is 0.
  float GetPointRate() const;
  // Point rate × analog samples per frame when both are non-zero, else the stored analog rate.
  float GetAnalogRate() const;
};

// The clash state of the workspace object list while a workspace is read.
struct WorkspaceClashState {
  enum Action : int32_t { ask = 0, appendSuffix = 1, ignore = 2 };
  std::string suffix;
  int32_t action = ask;
  bool found = false;
  IMotionFileInfo* foundFile = nullptr;
};

class IWorkspaceServices {
 public:
  virtual ~IWorkspaceServices() = default;

  // The sorted list of open motion-file names: true with the index of the equal name (compared
  // ignoring case), false with the insertion index.
  virtual bool FindSortedName(const std::string& name, int32_t& index) const = 0;
  // The motion file at an index of the sorted list (may be null).
  virtual IMotionFileInfo* GetRegisteredFileAt(int32_t index) const = 0;
  // The open motion file of that name (read in first when only indexed) or null.
  virtual IMotionFileInfo* FindFile(const std::string& name) = 0;
  virtual IMotionFileInfo* FindCalibrationFileByPath(const std::string& path) = 0;
  // The open motion or calibration file that path names, by its name or by another name of the
  // same file on disk; null when none.
  virtual IMotionFileInfo* FindOpenFileByPath(const std::string& path, bool motionFiles = true,
                                              bool calibrationFiles = true) {
    (void)path;
    (void)motionFiles;
    (void)calibrationFiles;
    return nullptr;
  }
  virtual void LoadIndexedMotionFile(IMotionFileInfo& file) = 0;

  // The current file selection.
  virtual int32_t GetSelectedCount() const = 0;
  // The i-th selected name; empty past the end.
  virtual std::string GetSelectedName(int32_t index) const = 0;

  // Marks the workspace document modified.
  virtual void SetModifiedFlag(bool modified) = 0;

  // --- Name clashes while a workspace is read ---
  virtual WorkspaceClashState& ClashState() = 0;
  // The object list's clash check of a motion-file name (changed in place): false means the
  // file is to be ignored.
  virtual bool FindClash(std::string& name) = 0;
  // Asks how to resolve a clash of the file name: the suffix to append, or nothing to ignore.
  virtual std::optional<std::string> AskClashAction(const std::string& fileName) = 0;

  // Whether a deferred row may be read from the library workspace file at workspacePath now: false
  // once that file is no longer the one the library's index described (the library says why).
  virtual bool MayReadLibraryWorkspace(const std::string& workspacePath) {
    (void)workspacePath;
    return true;
  }
};

namespace kw::data {
// The installed workspace (never null).
IWorkspaceServices& Workspace();
// Installs services (not owned) and returns the previous ones; nullptr restores the null workspace.
IWorkspaceServices* SetWorkspace(IWorkspaceServices* services);
// The open motion file of that name through FindSortedName, or null.
IMotionFileInfo* FindOpenMotionFile(const std::string& name);
}  // namespace kw::data
