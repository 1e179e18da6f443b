/*
 * Keeps a strip of tabs in step with a table that maps modes to tab positions. Both are changed
 * together, so an index from the table is also an index in the strip, and selected_ is shifted
 * when a tab is inserted or removed before it. Clicks travel the other way: the index is looked up
 * in the table and the mode found goes to the switchToMode callback, if one is set.
 */
#include "app/mode_tab_bar.h"

#include <QStyle>
#include <QTabBar>

#include "app/style_icons.h"
#include "controls/object_names.h"

namespace {

QStyle::StandardPixmap TabImage(int resource) {
  switch (resource) {
    case 309: return QStyle::SP_DirIcon;
    case 283: return QStyle::SP_FileDialogDetailedView;
    case 284: return QStyle::SP_ComputerIcon;
    case 285: return QStyle::SP_FileDialogContentsView;
    case 286: return QStyle::SP_MediaPlay;
    case 287: return QStyle::SP_DriveNetIcon;
    default: return QStyle::SP_FileIcon;
  }
}

}  // namespace

QIcon CModeTabBar::Icon(int resource) {
  auto found = icons_.find(resource);
  // The icon is made on the first request for a resource and reused from the map afterwards.
  if (found == icons_.end()) found = icons_.emplace(resource, kw::app::LazyStyleIcon(this, TabImage(resource))).first;
  return found->second;
}

CModeTabBar::CModeTabBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(317)));
  setMovable(false);
  setFloatable(false);
  setAllowedAreas(Qt::TopToolBarArea);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QString::fromStdString(kw::controls::ControlName(1639)));
  tabs_->setIconSize(QSize(16, 16));
  tabs_->setExpanding(false);
  addWidget(tabs_);
  // tabBarClicked comes from the mouse, not from setCurrentIndex, so SelectMode can't set off
  // another mode switch.
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) { OnTabClicked(index); });
}

void CModeTabBar::InitTabs(bool hasDataCapturePlugin) {
  table_.InitTabs(hasDataCapturePlugin);
  // Removing and adding tabs changes the strip's current tab by itself; the blocker keeps those
  // changes from being signalled.
  QSignalBlocker block(tabs_);
  while (tabs_->count() > 0) tabs_->removeTab(0);
  for (const kw::app::ModeTab& tab : table_.Tabs())
    tabs_->addTab(Icon(tab.icon), QString::fromStdString(tab.label));
}

void CModeTabBar::SelectMode(int mode) {
  selected_ = table_.TabOfMode(mode);
  QSignalBlocker block(tabs_);
  if (selected_ >= 0) tabs_->setCurrentIndex(selected_);
}

void CModeTabBar::AppendModeTab(int mode, const std::string& label, int icon) {
  if (table_.TabOfMode(mode) != -1) return;
  int index = table_.AppendTab(mode, label, icon);
  QSignalBlocker block(tabs_);
  tabs_->insertTab(index, Icon(icon), QString::fromStdString(label));
}

void CModeTabBar::RestoreStartTab(int mode) {
  if (table_.TabOfMode(mode) != -1) return;
  const int index = table_.RestoreStartTab(mode);
  if (index < 0) return;
  const kw::app::ModeTab& tab = table_.Tabs()[static_cast<size_t>(index)];
  QSignalBlocker block(tabs_);
  tabs_->insertTab(index, Icon(tab.icon), QString::fromStdString(tab.label));
  // The new tab pushes later ones right: with tab 2 selected, an insert at 1 makes it 3.
  if (selected_ >= index) ++selected_;
}

void CModeTabBar::RemoveModeTab(int mode) {
  int index = table_.RemoveTab(mode);
  if (index < 0) return;
  QSignalBlocker block(tabs_);
  tabs_->removeTab(index);
  // Removing the selected tab leaves -1; with tab 3 selected, removing tab 1 makes it 2.
  if (selected_ == index) selected_ = -1;
  else if (selected_ > index) --selected_;
}

void CModeTabBar::SetModeLabel(int mode, const std::string& label) {
  table_.SetLabel(mode, label);
  int index = table_.TabOfMode(mode);
  if (index >= 0) tabs_->setTabText(index, QString::fromStdString(label));
}

void CModeTabBar::OnTabClicked(int index) {
  // Qt reports -1 for a click beside the tabs, which the index test drops.
  for (int mode = 0; mode < kw::app::kModeTableSize; ++mode)
    if (index >= 0 && table_.TabOfMode(mode) == index && switchToMode) switchToMode(mode);
}
