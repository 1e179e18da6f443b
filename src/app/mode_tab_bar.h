// The strip of mode tabs (dialog bar 317). A click on a tab asks the frame to switch to that
// tab's mode; every mode switch selects the new mode's tab here.
#pragma once

#include <QIcon>
#include <QToolBar>

#include <functional>
#include <map>

#include "app/application_modes.h"

class QTabBar;

class CModeTabBar : public QToolBar {
  Q_OBJECT
 public:
  explicit CModeTabBar(QWidget* parent = nullptr);

  void InitTabs(bool hasDataCapturePlugin);
  // Selects the mode's tab; a mode without a tab leaves none selected.
  void SelectMode(int mode);
  void AppendModeTab(int mode, const std::string& label, int icon);
  // A start-up tab given back at its place (nothing when it is there).
  void RestoreStartTab(int mode);
  void RemoveModeTab(int mode);
  void SetModeLabel(int mode, const std::string& label);

  const kw::app::ModeTabTable& Table() const { return table_; }
  QTabBar* Tabs() const { return tabs_; }
  // The selected tab, -1 for none.
  int SelectedTab() const { return selected_; }

  std::function<void(int mode)> switchToMode;

 private:
  void OnTabClicked(int index);
  // A tab image by its resource: the style's, loaded once when first drawn.
  QIcon Icon(int resource);

  kw::app::ModeTabTable table_;
  std::map<int, QIcon> icons_;
  QTabBar* tabs_ = nullptr;
  int selected_ = -1;
};
