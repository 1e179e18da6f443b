#include "app/mode_tab_bar.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTabBar>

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

// The style's image, read from its files only when a tab is first drawn or measured with it.
class StyleIconEngine : public QIconEngine {
 public:
  StyleIconEngine(const QWidget* widget, QStyle::StandardPixmap image) : widget_(widget), image_(image) {}
  QIconEngine* clone() const override { return new StyleIconEngine(*this); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Loaded().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Loaded().availableSizes(mode, state);
  }

 private:
  const QIcon& Loaded() {
    if (loaded_.isNull()) loaded_ = (widget_ != nullptr ? widget_->style() : QApplication::style())->standardIcon(image_);
    return loaded_;
  }
  QPointer<const QWidget> widget_;
  QStyle::StandardPixmap image_;
  QIcon loaded_;
};

}  // namespace

QIcon CModeTabBar::Icon(int resource) {
  auto found = icons_.find(resource);
  if (found == icons_.end()) found = icons_.emplace(resource, QIcon(new StyleIconEngine(this, TabImage(resource)))).first;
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
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) { OnTabClicked(index); });
}

void CModeTabBar::InitTabs(bool hasDataCapturePlugin) {
  table_.InitTabs(hasDataCapturePlugin);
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

void CModeTabBar::RemoveModeTab(int mode) {
  int index = table_.RemoveTab(mode);
  if (index < 0) return;
  QSignalBlocker block(tabs_);
  tabs_->removeTab(index);
  if (selected_ == index) selected_ = -1;
  else if (selected_ > index) --selected_;
}

void CModeTabBar::SetModeLabel(int mode, const std::string& label) {
  table_.SetLabel(mode, label);
  int index = table_.TabOfMode(mode);
  if (index >= 0) tabs_->setTabText(index, QString::fromStdString(label));
}

void CModeTabBar::OnTabClicked(int index) {
  for (int mode = 0; mode < kw::app::kModeTableSize; ++mode)
    if (index >= 0 && table_.TabOfMode(mode) == index && switchToMode) switchToMode(mode);
}
