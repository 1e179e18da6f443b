// The application modes, the mode tab table and which panes each mode shows, as data.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kw::app {

enum ApplicationMode : int {
  MODE_NONE = 0,
  MODE_EVENT_PROCESSING = 1,
  MODE_MODEL_BUILDER = 2,
  MODE_REPORT = 3,
  MODE_REALTIME = 4,
  MODE_KINARM = 5,
  MODE_SIMULATION = 6,
  MODE_WORKSPACE = 7,
  MODE_QUORVIN = 8,
  MODE_TARVEL = 9,
  MODE_PCA = 10,
};
inline constexpr int kModeTableSize = 11;
inline constexpr const char* kSignalsAndEventsTabLabel = "Signals and Events";
inline constexpr const char* kReportTabLabel = "Report Viewer";
inline constexpr int kReportTabIcon = 285;
inline constexpr const char* kRealTimeTabLabel = "Real-Time";
inline constexpr int kRealTimeTabIcon = 287;

struct ModeTab {
  std::string label;
  int icon = 0;
  int mode = 0;
};

// The tabs of the mode tab bar and the mode-to-tab table.
class ModeTabTable {
 public:
  // The tabs at start-up; "Real-Time" only with a data-capture plug-in.
  void InitTabs(bool hasDataCapturePlugin);
  // Appends a mode's tab when it has none; returns its index (or the existing one).
  int AppendTab(int mode, const std::string& label, int icon);
  // Gives a mode of the start-up tabs its tab again, at its place among them; its index (the
  // existing one when it has a tab), -1 for a mode without a start-up tab.
  int RestoreStartTab(int mode);
  // Removes a mode's tab when it has one; returns the removed index or -1.
  int RemoveTab(int mode);
  // The tab index of a mode, -1 when it has none (or is not a mode).
  int TabOfMode(int mode) const;
  // The mode whose tab is index, 0 when none.
  int ModeOfTab(int index) const;
  void SetLabel(int mode, const std::string& label);

  const std::vector<ModeTab>& Tabs() const { return tabs_; }

 private:
  std::vector<ModeTab> tabs_;
  std::array<int, kModeTableSize> entries_{};
};

// What a mode shows once every mode's panes were hidden.
struct ModePanes {
  bool mainSplitter = true;   // 3D view and 2D view
  bool view2d = false;
  bool fileBar = false;
  bool workspaceStatus = false;
  bool dataTree = false;
  bool animationBar = false;
  bool pageBar = false;
  bool modelBar = false;
  bool fullWidth3d = false;   // the 3D view takes the whole splitter
  bool editEvents = false;    // always hidden after a switch
};

ModePanes PanesForMode(int mode, bool modelChosen);
bool IsMode(int mode);

}  // namespace kw::app
