// The animation items of real-time mode (a line through live signals, and the surface command,
// which draws nothing) and the command that sets the real-time graph settings.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

namespace kw::realtime {

// Shared by the two animation items: the signal lists, the list label and a no-op Execute.
class CCommandAnimationItem : public CCommandBase {
 public:
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Real Time and Biofeedback"; }
  std::string GetListLabel() const override;
  // The live positions of the command's signals in list order (x -999999: unknown).
  std::vector<std::array<float, 3>> LivePoints();

 protected:
  CCommandAnimationItem(const char* name, const char* label);
  const char* label_;
};

class CCommandAnimationLine : public CCommandAnimationItem {
 public:
  CCommandAnimationLine();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  // Queues this frame's polyline: a segment between each two consecutive known points.
  void PrepareRealTime() override;
};

class CCommandAnimationSurface : public CCommandAnimationItem {
 public:
  CCommandAnimationSurface();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
};

class CCommandModifyRTGraphSettings : public CCommandBase {
 public:
  CCommandModifyRTGraphSettings();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Real Time and Biofeedback"; }
};

// What the graph-settings editor works on.
struct GraphSettingsForm {
  bool fullScreen = false, playSounds = false, switchVertical = false, switchHorizontal = false;
  std::string framesToGraph, maximumGap, pane;
};
// The editor (the program installs its dialog); true on OK. Without one the text editor opens.
using GraphSettingsEditor = std::function<bool(GraphSettingsForm&)>;
GraphSettingsEditor SetGraphSettingsEditor(GraphSettingsEditor editor);
// The display-plane word a form's plane text selects: "XY", "XZ" or "YZ" (trimmed, any case).
std::string PaneWord(const std::string& text);

}  // namespace kw::realtime
