// The registry of the model builder's windows: the one place through which models, commands and
// later pages reach the hybrid model bar, its four sheets and the pages they host. Until a bar
// installs itself every call does nothing (the windows do not exist), so engine code and tests
// call it freely. Pages of later features (digitizing, conventional gait, classic and device
// models) are added to a sheet through the bar's page registration (modelbuilder/ui), and refresh
// with the others here.
#pragma once

#include <string>

namespace kw::modelbuilder {

// The bar's four sheets, in tab order.
enum class BuilderSheet { Segments = 0, Landmarks = 1, Muscles = 2, SubjectData = 3 };

class IBuilderWindows {
 public:
  virtual ~IBuilderWindows() = default;
  virtual bool Exists() const { return false; }
  // Shows or hides the bar (the active model's show-hide of its builder dialogs).
  virtual void ShowBar(bool /*show*/) {}
  virtual bool BarVisible() const { return false; }
  // Brings the sheet's tab to the front and refreshes the pages from the active model: landmarks,
  // subject data, muscles, segments, then the IK constraints.
  virtual void ShowPageAndRefresh(BuilderSheet /*sheet*/) {}
  // Shows the bar with the sheet's tab at the front, the pages refreshed (the Model menu's Edit
  // Landmarks, Edit Muscles and Edit Lines).
  virtual void ShowSheet(BuilderSheet /*sheet*/) {}
  // Refreshes every page from the active model without changing the tab.
  virtual void RefreshPages() {}
  // Opens the calibration page of a body segment (its tab added on first use); false when there
  // is none.
  virtual bool ViewSegment(const std::string& /*segment*/) { return false; }
  // Closes the pages that show items of the model (before a template replaces them).
  virtual void CloseItemPages() {}
};

// The installed windows (never null: none that exist until the bar installs itself).
IBuilderWindows& BuilderWindows();
IBuilderWindows* SetBuilderWindows(IBuilderWindows* windows);

}  // namespace kw::modelbuilder
