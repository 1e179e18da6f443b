// What the event editors and commands need of the views above them: the data tree's highlighted
// event labels, the highlights and marked frame of the signal-graph panes, the animation's frame,
// the redraws, and the refresh after labels changed. The program installs its views; the default
// does nothing, so the engine runs headless.
#pragma once

#include <cstdint>
#include <string>

class IEventViews {
 public:
  virtual ~IEventViews() = default;
  // Adds the label to the data tree's highlighted events unless it is there (ignoring case).
  virtual void HighlightInDataTree(const std::string& /*label*/) {}
  // Adds the label to (add) or removes it from every signal-graph pane's highlights.
  virtual void SetGraphPanesEventHighlight(const std::string& /*label*/, bool /*add*/) {}
  // The highlighted tree items get their colour images again.
  virtual void RefreshDataTreeHighlightIcons() {}
  // Marks the frame in every signal-graph pane (0 clears the mark).
  virtual void SetGraphPanesMarkedFrame(int32_t /*frame*/) {}
  // Shows the frame in the 3D view and the animation bar.
  virtual void ShowAnimationFrame(int32_t /*frame*/) {}
  // Redraws the main window, or the interactive graph view only, at once.
  virtual void RedrawMainWindow() {}
  virtual void RedrawGraphView() {}
  // After labels were added or removed: the signal index, the data tree and its graphs anew.
  virtual void EventLabelsChanged() {}
};

namespace kw::events {

IEventViews& EventViews();
// Installs the views (not owned) and returns the previous ones; nullptr restores the default.
IEventViews* SetEventViews(IEventViews* views);

}  // namespace kw::events
