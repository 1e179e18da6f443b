/*
 * Lays out the real-time bar's controls at fixed template positions and forwards clicks,
 * selections and edits to a CRealTimeBarRules object that the widget owns and that receives the
 * widget itself to show things on. Values set by code on the plugin list, the unit buttons and the
 * rate field go in under a signal blocker, so they are not taken for user input. Unit and rate
 * updates that arrive on another thread are queued to the widget's thread.
 */
#include "realtime/ui/realtime_bar_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QThread>
#include <QMainWindow>

#include "controls/plugin_list_box.h"
#include "dialogs/dialog_template.h"
#include "pipeline/interaction.h"
#include "platform_qt/interface_thread.h"
#include "plugins/plugin_host.h"

namespace kw::realtime::ui {

namespace {

QPushButton* Button(QWidget* parent, const char* text, const DialogTemplateLayout& layout, int id, int x, int y, int w,
                    int h) {
  auto* button = new QPushButton(text, parent);
  layout.Place(*button, id, x, y, w, h);
  return button;
}

}  // namespace

CRT_Basic_DlgBar::CRT_Basic_DlgBar(QWidget* parent, CRealTimeEngine* engine, kw::plugins::CPluginHost* host)
    : QWidget(parent), host_(host) {
  setObjectName(DialogObjectName(kRealTimeBarTemplate));
  const DialogTemplateLayout layout(*this, 148, 569);
  PlaceGroup(*this, layout, kStaticControlId, 0, 0, 146, 108, "Real-Time Hardware (plugins)");
  list_ = new CPluginListBox(this);
  list_->setSortingEnabled(true);
  layout.Place(*list_, 1377, 8, 17, 131, 28);
  disconnect_ = Button(this, "Disconnect", layout, 1705, 9, 53, 50, 14);
  start_ = Button(this, kStartStreamingText, layout, 1034, 74, 53, 62, 14);
  configure_ = Button(this, "Configure", layout, 1762, 9, 69, 50, 14);
  capture_ = Button(this, "Perform Capture", layout, 1763, 74, 69, 62, 14);
  calfile_ = new QCheckBox("Use FP Parameters from Calfile", this);
  layout.Place(*calfile_, 5205, 5, 89, 136, 12);
  zeroGroup_ = PlaceGroup(*this, layout, 1886, 0, 111, 146, 69, "Force Platform Zero Baseline");
  zeroLabel_ = new QLabel("Number of Frames to Average:", this);
  layout.Place(*zeroLabel_, 1887, 11, 133, 101, 12);
  frames_ = new QLineEdit(this);
  // The validator limits typing only: an emptied field can still be read when the zero button is
  // clicked, and text set by code is not checked.
  frames_->setValidator(new QIntValidator(0, 999999, frames_));
  layout.Place(*frames_, 1746, 115, 131, 20, 12);
  zero_ = Button(this, "Reset FP Zero Baseline", layout, 1888, 9, 151, 128, 18);
  PlaceGroup(*this, layout, kStaticControlId, 0, 181, 146, 78, "Hardware Settings");
  PlaceGroup(*this, layout, 1381, 10, 198, 129, 26, "Capture Distance Units");
  const char* unitTexts[3] = {"mm", "cm", "m"};
  const int unitIds[3] = {1378, 1379, 1380};
  const int unitX[3] = {19, 63, 105};
  const int unitW[3] = {29, 28, 21};
  for (int k = 0; k < 3; ++k) {
    units_[k] = new QRadioButton(unitTexts[k], this);
    layout.Place(*units_[k], unitIds[k], unitX[k], 210, unitW[k], 10);
  }
  auto* rateLabel = new QLabel("Camera Frame Rate", this);
  layout.Place(*rateLabel, kStaticControlId, 10, 235, 65, 8);
  rate_ = new QLineEdit(this);
  // Wide enough for a rate such as "239.76" (the template's 25 units show five digits).
  layout.Place(*rate_, 1701, 78, 232, 40, 14);

  // The handlers connected below dereference rules_, so it is created before them; nothing set on
  // the controls up to here reaches the rules.
  rules_ = std::make_unique<CRealTimeBarRules>(engine, host, this);
  // A bar that is already registered stays in place; published_ records whether this one has to
  // withdraw itself later.
  if (RealTimeBar() == nullptr) {
    SetRealTimeBar(rules_.get());
    published_ = true;
  }
  zero_->setEnabled(true);

  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    // A cleared selection is reported too, as false with an empty name.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    rules_->OnPluginSelChange(!selected.isEmpty(),
                              selected.isEmpty() ? std::string() : selected.front()->text().toStdString());
  });
  connect(disconnect_, &QPushButton::clicked, this, [this] { rules_->OnDisconnect(); });
  connect(start_, &QPushButton::clicked, this, [this] { rules_->OnStartStreaming(); });
  connect(configure_, &QPushButton::clicked, this, [this] { rules_->OnConfigure(); });
  connect(capture_, &QPushButton::clicked, this, [this] { rules_->OnPerformCapture(); });
  connect(zero_, &QPushButton::clicked, this, [this] { rules_->OnResetZeroBaseline(frames_->text().toStdString()); });
  connect(calfile_, &QCheckBox::clicked, this, [this](bool checked) { rules_->OnUseCalfileForcePlatforms(checked); });
  const float scales[3] = {1000.0f, 100.0f, 1.0f};
  // clicked comes from the user and not from setChecked, so CheckUnits cannot loop back here. The
  // scale is units per metre (1000 for mm, 100 for cm, 1 for m) and is captured by value because
  // the array ends with the constructor.
  for (int k = 0; k < 3; ++k)
    connect(units_[k], &QRadioButton::clicked, this, [this, scale = scales[k]] { rules_->OnUnits(scale); });
  // textChanged fires at each keystroke, so typing 239 passes 2, 23 and 239 to the rules; it fires
  // for setText as well, which is why SetFrameRateText blocks it.
  connect(rate_, &QLineEdit::textChanged, this,
          [this](const QString& text) { rules_->OnFrameRateChanged(text.toStdString()); });
}

CRT_Basic_DlgBar::~CRT_Basic_DlgBar() {
  // Runs before the members are destroyed, so the global pointer never outlives rules_; a bar
  // registered by someone else meanwhile is left alone.
  if (published_ && RealTimeBar() == rules_.get()) SetRealTimeBar(nullptr);
  if (waiting_) QApplication::restoreOverrideCursor();
}

void CRT_Basic_DlgBar::ClearPlugins() {
  const QSignalBlocker blocker(list_);
  list_->clear();
}

void CRT_Basic_DlgBar::AddPlugin(const std::string& name) {
  const QSignalBlocker blocker(list_);
  // rules_ is still null while the rules' own constructor runs, so a plugin added from there is
  // looked up through host_.
  kw::plugins::CPluginHost* host = rules_ ? rules_->Host() : host_;
  // A name the host does not know, or a null host, still gets its row, with an empty tool tip.
  const kw::plugins::DiscoveredPlugin* plugin = host != nullptr ? host->FindPlugin(name) : nullptr;
  list_->AddPlugin(name, plugin != nullptr ? CPluginListBox::ToolTipOf(*plugin) : std::string());
}

int CRT_Basic_DlgBar::FindPlugin(const std::string& name) const { return list_->FindPlugin(name); }

void CRT_Basic_DlgBar::SelectPluginRow(int row) {
  const QSignalBlocker blocker(list_);
  // The old selection goes first, so a row out of range (-1, or 3 in a list of three) leaves
  // nothing selected.
  list_->clearSelection();
  if (row < 0 || row >= list_->count()) return;
  list_->setCurrentRow(row);
  list_->scrollToItem(list_->item(row));
}

void CRT_Basic_DlgBar::ShowStartStreaming(bool shown) { start_->setVisible(shown); }
void CRT_Basic_DlgBar::SetStartStreamingText(const std::string& text) { start_->setText(QString::fromStdString(text)); }
void CRT_Basic_DlgBar::ShowConfigure(bool shown) { configure_->setVisible(shown); }
void CRT_Basic_DlgBar::ShowPerformCapture(bool shown) { capture_->setVisible(shown); }

// The bar's rules shown on the bar's thread: at once there, else by its next event.
template <typename Show>
void CRT_Basic_DlgBar::EngineBarsOnOwnThread::OnBarThread(Show show) {
  if (QThread::currentThread() == bar_.thread()) {
    show(*bar_.rules_);
    return;
  }
  // The action is copied into the event, so it must hold its values itself and not refer to the
  // caller's stack. With the bar as context object, Qt drops the event if the bar is destroyed
  // first.
  QMetaObject::invokeMethod(&bar_, [bar = &bar_, show] { show(*bar->rules_); }, Qt::QueuedConnection);
}

void CRT_Basic_DlgBar::EngineBarsOnOwnThread::ShowUnits(float unitsPerMetre) {
  OnBarThread([unitsPerMetre](CRealTimeBarRules& rules) { rules.ShowUnits(unitsPerMetre); });
}

void CRT_Basic_DlgBar::EngineBarsOnOwnThread::ShowFrameRate(float framesPerSecond) {
  OnBarThread([framesPerSecond](CRealTimeBarRules& rules) { rules.ShowFrameRate(framesPerSecond); });
}

void CRT_Basic_DlgBar::CheckUnits(float unitsPerMetre) {
  kw::platform::AssertInterfaceThread("The real-time bar");
  // The comparison is exact, and whatever is neither 1000 nor 100 shows as m.
  const int checked = unitsPerMetre == 1000.0f ? 0 : (unitsPerMetre == 100.0f ? 1 : 2);
  for (int k = 0; k < 3; ++k) {
    const QSignalBlocker blocker(units_[k]);
    units_[k]->setChecked(k == checked);
  }
}

void CRT_Basic_DlgBar::SetFrameRateText(const std::string& text) {
  kw::platform::AssertInterfaceThread("The real-time bar");
  const QSignalBlocker blocker(rate_);
  rate_->setText(QString::fromStdString(text));
  // setText leaves the cursor at the end; moving it to the front keeps the leading digits in view
  // when the text is wider than the field.
  rate_->setCursorPosition(0);
}

bool CRT_Basic_DlgBar::IsVisible() const {
  kw::platform::AssertInterfaceThread("The real-time bar");
  return isVisible();
}

std::string CRT_Basic_DlgBar::FrameRateText() const { return rate_->text().toStdString(); }

void CRT_Basic_DlgBar::SetFramesToAverageText(const std::string& text) {
  frames_->setText(QString::fromStdString(text));
}

void CRT_Basic_DlgBar::ShowZeroBaseline(bool shown) {
  // The label, field and button are children of the bar and not of the group box, so each is
  // hidden separately.
  zeroGroup_->setVisible(shown);
  zeroLabel_->setVisible(shown);
  frames_->setVisible(shown);
  zero_->setVisible(shown);
}

void CRT_Basic_DlgBar::ShowStatus(const std::string& text) {
  // When the bar's top-level window is not a QMainWindow, the text is dropped.
  auto* frame = qobject_cast<QMainWindow*>(window());
  if (frame != nullptr && frame->statusBar() != nullptr) frame->statusBar()->showMessage(QString::fromStdString(text));
}

void CRT_Basic_DlgBar::ShowCaptureResults(const CProcessingLog& log) {
  kw::pipeline::PipelineInteraction().ShowResults("File Capture Results", log);
}

void CRT_Basic_DlgBar::SetWaitCursor(bool waiting) {
  // Qt stacks override cursors, so each change must be paired: without this check, true, true,
  // false would leave the wait cursor on.
  if (waiting == waiting_) return;
  waiting_ = waiting;
  if (waiting)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace kw::realtime::ui
