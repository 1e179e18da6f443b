// What the 3D scene reads of the workspace: the active motion file and link model, files and
// models by name, the document's drawing-allowed flag and rebuild guard, the application mode
// and the frames of the active simulation. DocumentSceneWorkspace answers from the workspace document; tests install their own.
#pragma once

#include <cstdint>
#include <string>

class IDrawableLinkModel;
class ZIdCapDataFile;
struct SimulationFrames;

namespace kw::view3d {

class ISceneWorkspace {
 public:
  virtual ~ISceneWorkspace() = default;
  virtual ZIdCapDataFile* ActiveFile() = 0;
  virtual void SetActiveFile(ZIdCapDataFile* /*file*/) {}
  // An open file by its full path (the calibration file of a model), or by name.
  virtual ZIdCapDataFile* FindFileByPath(const std::string& /*path*/) { return nullptr; }
  virtual ZIdCapDataFile* FindFileByName(const std::string& /*name*/) { return nullptr; }
  virtual IDrawableLinkModel* ActiveModel() = 0;
  virtual IDrawableLinkModel* ModelNamed(const std::string& /*name*/) { return nullptr; }
  // The document's drawing-allowed flag, and its setting by the view.
  virtual bool SceneReady() const = 0;
  virtual void SetSceneReady() {}
  // True while the document rebuilds the workspace: nothing of it is drawn.
  virtual bool Rebuilding() const { return false; }
  virtual int32_t ApplicationMode() const { return 7; }
  // The document's static-trial display flag.
  virtual bool StaticTrialShown() const { return true; }
  // The frames of the document's active simulation; null without one.
  virtual SimulationFrames* ActiveSimulation() { return nullptr; }
};

class DocumentSceneWorkspace : public ISceneWorkspace {
 public:
  ZIdCapDataFile* ActiveFile() override;
  void SetActiveFile(ZIdCapDataFile* file) override;
  ZIdCapDataFile* FindFileByPath(const std::string& path) override;
  ZIdCapDataFile* FindFileByName(const std::string& name) override;
  IDrawableLinkModel* ActiveModel() override;
  IDrawableLinkModel* ModelNamed(const std::string& name) override;
  bool SceneReady() const override;
  void SetSceneReady() override;
  bool Rebuilding() const override;
  int32_t ApplicationMode() const override;
  SimulationFrames* ActiveSimulation() override;
};

}  // namespace kw::view3d
