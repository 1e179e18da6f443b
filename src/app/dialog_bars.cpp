/*
 * Implements the toolbars for the active file and the report page, the frame slider with its range
 * markers, and the animation bar. User actions go through a few central methods (OnSelchangeFile,
 * ApplyPage, SetCurrentFrame, SetPlayRange) that update the controls and pass the result on to the
 * document or a callback. Flags such as filling_ and writing_ mark the times when code, not the
 * user, changes a control. The animation bar is created without frames; ResetForActiveFile has to
 * run before playback can advance.
 */
#include "app/dialog_bars.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QIntValidator>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>

#include "core/scoped_value.h"
#include "app/frame_document.h"
#include "app/style_icons.h"
#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "controls/qt_text.h"
#include "app/program_version.h"

using namespace kw::app;
using kw::controls::ControlName;
using kw::controls::DialogName;
using kw::controls::ItemPlacement;
using kw::controls::ItemRect;
using kw::controls::RESIZE_HIDE;

namespace {

QString BarText(const std::string& text) { return QString::fromStdString(text); }


// Right and bottom lie one past the last pixel, unlike QRect::right(): a widget at x 10 with width
// 20 gives 30, not 29.
ItemRect BarRectOf(const QWidget* widget) {
  const QRect g = widget->geometry();
  return ItemRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}


// The active-file bar's spin: its up arrow moves towards the first entry.
class FileSpin : public QSpinBox {
 public:
  FileSpin(CKestrovaFileDlgBar* bar, QWidget* parent) : QSpinBox(parent), bar_(bar) {}
  // The base class is not called, so the box's own value stays put and the bar decides what a step
  // means. The up arrow arrives as +1 and is passed on as -1, towards the start of the list.
  void stepBy(int steps) override { bar_->OnDeltaposFileSpin(-steps); }

 protected:
  // The value never leaves 0, so the default rule would grey out the down arrow; both are kept
  // enabled.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  CKestrovaFileDlgBar* bar_;
};

// The page bar's spin: each step asks the bar for the next or previous page.
class PageSpin : public QSpinBox {
 public:
  PageSpin(CPageDialogBar* bar, QWidget* parent) : QSpinBox(parent), bar_(bar) {}
  // The up arrow passes -1, which OnDeltaposPageSpin subtracts, so up leads to the next page.
  void stepBy(int steps) override { bar_->OnDeltaposPageSpin(-steps); }

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  CPageDialogBar* bar_;
};

}  // namespace

// Scales by 3/2 across and 13/8 down, multiplying before the whole-number division. (3, 2, 24, 13)
// gives x 4, y 3, width 36 and height 21.
QRect kw::app::DialogUnits(int x, int y, int w, int h) { return QRect(x * 3 / 2, y * 13 / 8, w * 3 / 2, h * 13 / 8); }

// Passes on the control's geometry and the parent's size as they are now, so both must be set
// before this call.
void CWidgetItemResizer::AddItem(QWidget* parent, QWidget* control, int flags) {
  items_.AddItem(control, flags, BarRectOf(control), parent->width(), parent->height());
}

void CWidgetItemResizer::ResizeItems(QWidget* parent) {
  const auto& items = items_.Items();
  // The results are matched to the items by index, so places must keep the order of items.
  std::vector<ItemPlacement> places = items_.ResizeItems(
      parent->width(), parent->height(), parent->isMinimized(),
      [](void* handle) { return BarRectOf(static_cast<QWidget*>(handle)); });
  for (size_t i = 0; i < places.size(); ++i) {
    auto* widget = static_cast<QWidget*>(items[i].handle);
    const ItemRect& r = places[i].rect;
    widget->setGeometry(r.left, r.top, r.Width(), r.Height());
    // Visibility is touched only for items with the hide flag; for others a show or hide made
    // elsewhere stays in force.
    if (items[i].flags & RESIZE_HIDE) widget->setVisible(places[i].visible);
  }
}

// Active-file bar ---------------------------------------------------------------------------

CKestrovaFileDlgBar::CKestrovaFileDlgBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(BarText(DialogName(213)));
  list_ = NamedBarControl(new QComboBox(this), 1028);
  list_->setMinimumWidth(300);
  list_->view()->setMinimumWidth(500);
  spin_ = NamedBarControl(new FileSpin(this, this), 1066);
  spin_->setRange(0, 0);
  spin_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  spin_->setMinimumWidth(spin_->sizeHint().width());
  addWidget(list_);
  addWidget(spin_);
  // The activated signal comes from a user's choice and not from setCurrentIndex, so setting the
  // index in code does not come back here.
  connect(list_, &QComboBox::activated, this, [this](int index) { OnSelchangeFile(index); });
}

void CKestrovaFileDlgBar::UpdateFileList() {
  // Without a document the entries are built from a default input, so a former file's entries do
  // not linger.
  FileBarInput input = document_ ? document_->FileBarState() : FileBarInput{};
  input.longFilenames = longFilenames;
  entries_ = BuildFileBarEntries(input);
  {
    // While this is set OnSelchangeFile returns at once, so refilling the list cannot change the
    // document's selection.
    const kw::core::ScopedValue fillingNow(filling_, true);
    list_->clear();
    for (const std::string& text : entries_.texts) list_->addItem(BarText(text));
    list_->setCurrentIndex(entries_.selected);
    // Three entries give the range 0 to 2; an empty list would give -1 and is held at 0.
    spin_->setRange(0, std::max(static_cast<int>(entries_.texts.size()) - 1, 0));
    // Wide enough for the largest entry number it can show.
    spin_->setMinimumWidth(spin_->sizeHint().width());
  }
  if (refreshModelessWindows) refreshModelessWindows();
}

void CKestrovaFileDlgBar::OnSelchangeFile(int index) {
  // The index is checked against selections, the list it is about to read; a combo box without a
  // choice has index -1.
  if (filling_ || index < 0 || index >= static_cast<int>(entries_.selections.size())) return;
  entries_.selected = index;
  list_->setCurrentIndex(index);
  if (document_) document_->SetSelection(entries_.selections[static_cast<size_t>(index)]);
  if (refreshModelessWindows) refreshModelessWindows();
}

void CKestrovaFileDlgBar::OnDeltaposFileSpin(int delta) {
  std::optional<int> target =
      FileBarSpinTarget(list_->currentIndex(), delta, static_cast<int>(entries_.texts.size()));
  // A step without a target does nothing. Otherwise it takes the same path as a choice in the
  // list, so document and windows follow.
  if (target) OnSelchangeFile(*target);
}

// Report page bar ---------------------------------------------------------------------------

CPageDialogBar::CPageDialogBar(QWidget* parent) : QToolBar(parent) {
  setObjectName(BarText(DialogName(112)));
  addWidget(NamedBarControl(new QLabel("Page:", this), 1076));
  page_ = NamedBarControl(new QLineEdit(this), 1063);
  page_->setValidator(new QIntValidator(0, 2147483647, page_));
  page_->setAlignment(Qt::AlignCenter);
  page_->setMaximumWidth(48);
  addWidget(page_);
  auto* spin = NamedBarControl(new PageSpin(this, this), 1051);
  spin->setMaximumWidth(20);
  addWidget(spin);
  addWidget(NamedBarControl(new QLabel("Size:", this), 1077));
  zoom_ = NamedBarControl(new QComboBox(this), 1054);
  zoom_->setEditable(true);
  // Typed percentages must not become entries, because the entry index is used directly as an
  // index into kZoomPercents.
  zoom_->setInsertPolicy(QComboBox::NoInsert);
  for (int percent : kZoomPercents) zoom_->addItem(QString("%1%").arg(percent));
  zoom_->setCurrentIndex(2);
  addWidget(zoom_);
  // The textEdited signal is sent for typing and not for setText, so numbers written by code do
  // not count as input.
  connect(page_, &QLineEdit::textEdited, this, [this] { OnChangePageNumber(); });
  connect(zoom_, &QComboBox::activated, this, [this](int index) {
    if (setReportZoom && index >= 0 && index < 5) setReportZoom(kZoomPercents[index]);
  });
  connect(zoom_->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnZoomTextDone(); });
  ApplyPage();
}

void CPageDialogBar::ApplyPage() {
  // Without a page count callback the clamp gets 0 entries.
  pageNumber = ClampReportPage(pageNumber, reportPageEntries ? reportPageEntries() : 0);
  {
    const kw::core::ScopedValue writingNow(writing_, true);
    page_->setText(QString::number(pageNumber));
  }
  // The page is shown only when both callbacks are set; the box has its number either way.
  if (reportPageEntries && showReportPage) showReportPage(pageNumber);
}

void CPageDialogBar::OnDeltaposPageSpin(int delta) {
  // The sign is reversed: a delta of -1 takes page 4 to page 5, and +1 takes it to page 3.
  pageNumber -= delta;
  if (pageNumber <= 0) pageNumber = 1;
  ApplyPage();
}

void CPageDialogBar::OnChangePageNumber() {
  if (writing_) return;
  pageNumber = LeadingInteger(page_->text().toStdString());
  // Without a page count the typed number is just remembered; it is clamped at the next ApplyPage.
  if (!reportPageEntries) return;
  pageNumber = TypedReportPage(page_->text().toStdString(), reportPageEntries());
  // The box is rewritten only when its text differs from the accepted number, since setText moves
  // the cursor to the end while the user is typing.
  if (page_->text() != QString::number(pageNumber)) {
    const kw::core::ScopedValue writingNow(writing_, true);
    page_->setText(QString::number(pageNumber));
  }
  if (showReportPage) showReportPage(pageNumber);
}

int CPageDialogBar::GetZoomPercent() const {
  const int index = zoom_->currentIndex();
  // Typing over an entry does not change the current index, so the text has to match too. With
  // "100%" chosen and "130" typed over it, -1 is passed and the text decides.
  const bool listed = index >= 0 && zoom_->currentText() == zoom_->itemText(index);
  return ZoomPercent(listed ? index : -1, zoom_->currentText().toStdString());
}

void CPageDialogBar::ShowZoomPercent(int percent) {
  const int entry = ZoomEntryOf(percent);
  if (entry >= 0) {
    zoom_->setCurrentIndex(entry);
  } else {
    // The index goes first: setting it to -1 clears the edit text, which would wipe out a
    // percentage written before it.
    zoom_->setCurrentIndex(-1);
    zoom_->setEditText(QString::number(percent));
  }
}

void CPageDialogBar::OnZoomTextDone() {
  // Text that yields no percentage is ignored, and the zoom stays.
  std::optional<int> percent = TypedZoomPercent(zoom_->currentText().toStdString());
  if (percent && setReportZoom) setReportZoom(*percent);
}

// Frame slider ------------------------------------------------------------------------------

CTimeSlider::CTimeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) { setTickPosition(QSlider::TicksAbove); }

void CTimeSlider::SetSelection(int first, int last) {
  // Equal markers need no repaint. The method does not call rangeDragged, so a range set by the
  // bar does not come back to it.
  if (first == markers_.first && last == markers_.last) return;
  markers_.first = first;
  markers_.last = last;
  update();
}

QRect CTimeSlider::Channel() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  // The groove is asked from the style each time, so it follows resizing and style changes.
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

int CTimeSlider::FrameX(int frame) const {
  const QRect channel = Channel();
  // The lower bound of 1 avoids a division by zero. With the groove at 10, 200 wide and a maximum
  // of 100, frame 50 lies at 10 + 50 * 200 / 100 = 110.
  const int frames = std::max(maximum(), 1);
  return channel.left() + static_cast<int>(static_cast<double>(frame) * channel.width() / frames);
}

void CTimeSlider::mousePressEvent(QMouseEvent* event) {
  // Without an active file the press is swallowed: the thumb stays.
  if (hasFile && !hasFile()) {
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    dragging_ = true;
    QRect channel = Channel();
    // Three more pixels below the groove count as a hit on it.
    channel.setBottom(channel.bottom() + 3);
    const QPoint p = event->position().toPoint();
    markers_.Press(p.x(), channel.contains(p), channel.left(), channel.right(), maximum());
    // With a marker in hand the base class must not see the press, or it would move the thumb as
    // well.
    if (MarkerGrabbed()) {
      event->accept();
      return;
    }
  }
  QSlider::mousePressEvent(event);
}

void CTimeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && MarkerGrabbed()) {
    const QRect channel = Channel();
    // Drag changes markers_ itself. When rangeDragged leads back to SetSelection, the values are
    // already equal and it returns early, so the update() below is what repaints the markers.
    if (markers_.Drag(event->position().toPoint().x(), channel.left(), channel.right(), maximum())) {
      if (rangeDragged) rangeDragged(markers_.first, markers_.last);
      update();
    }
    event->accept();
    return;
  }
  QSlider::mouseMoveEvent(event);
}

void CTimeSlider::mouseReleaseEvent(QMouseEvent* event) {
  // Read before Release(), so that it tells how the drag stood when the button went up.
  const bool grabbed = MarkerGrabbed();
  dragging_ = false;
  markers_.Release();
  if (grabbed) {
    event->accept();
    return;
  }
  QSlider::mouseReleaseEvent(event);
  // The base class has finished its own release by now, so sliderPosition() is final. The callback
  // runs only if the play range asks for a different frame than the one under the thumb.
  if (!hasFile || hasFile()) {
    const int frame = kw::view3d::ReleasedFrame(sliderPosition(), markers_.first, markers_.last);
    if (frame != sliderPosition() && thumbReleased) thumbReleased(frame);
  }
}

void CTimeSlider::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  QPainter painter(this);
  const QRect channel = Channel();
  // The markers start six pixels above the groove, but not above the widget's own top edge.
  const int top = std::max(channel.top() - 6, 0);
  const int start = FrameX(markers_.first), end = FrameX(markers_.last);
  // A QRect made from two points includes both, so this band over the play range is two pixels
  // high, just above the groove.
  painter.fillRect(QRect(QPoint(start, channel.top() - 2), QPoint(end, channel.top() - 1)), palette().highlight());
  painter.setPen(palette().windowText().color());
  painter.setBrush(palette().windowText());
  for (int x : {start, end}) {
    // A triangle pointing down, eight pixels across, its tip on the frame's position.
    const QPoint marker[3] = {QPoint(x - 4, top), QPoint(x + 4, top), QPoint(x, channel.top() - 1)};
    painter.drawPolygon(marker, 3);
  }
}

// Animation control bar ---------------------------------------------------------------------

CAnimationControlDlgBar::CAnimationControlDlgBar(QWidget* parent) : QWidget(parent) {
  setObjectName(BarText(DialogName(459)));
  setToolTip("3D Animation Control");
  // The size comes first, because AddItem later passes it on as the basis for resizing: 578 by 30
  // units give 867 by 48 pixels.
  resize(DialogUnits(0, 0, 578, 30).size());
  auto edit = [this](int id, QRect at, const char* tip, const char* label) {
    auto* box = NamedBarControl(new QLineEdit(this), id);
    kw::controls::InstallNumberField(box, label, kw::pipeline::WholeNumber().EmptyRefused());
    box->setGeometry(at);
    box->setToolTip(tip);
    return box;
  };
  auto button = [this](int id, const char* text, QRect at, QStyle::StandardPixmap icon, const char* tip) {
    auto* b = NamedBarControl(new QPushButton(this), id);
    b->setIcon(kw::app::LazyStyleIcon(this, icon));
    b->setAccessibleName(text);
    b->setGeometry(at);
    b->setToolTip(tip);
    return b;
  };
  auto label = [this](int id, QRect at, Qt::Alignment alignment) {
    auto* l = NamedBarControl(new QLabel(this), id);
    l->setGeometry(at);
    l->setAlignment(alignment);
    return l;
  };
  first_ = edit(1076, DialogUnits(3, 2, 24, 13), "Begin frame for starting animation", "Begin frame");
  time_ = NamedBarControl(new CTimeSlider(this), 1086);
  time_->setGeometry(DialogUnits(30, 0, 488, 15));
  // Asked at each press, so the slider follows hasFile_ without being told of a change.
  time_->hasFile = [this] { return hasFile_; };
  time_->rangeDragged = [this](int first, int last) {
    // The thumb follows no drag of a marker; the file's range does.
    SetPlayRange(first, last);
  };
  time_->thumbReleased = [this](int frame) { SetCurrentFrame(frame); };
  last_ = edit(1075, DialogUnits(522, 2, 24, 13), "End frame for ending animation", "End frame");
  endTime_ = label(5176, DialogUnits(551, 5, 21, 8), Qt::AlignRight);
  speed_ = NamedBarControl(new QSlider(Qt::Horizontal, this), 1101);
  speed_->setGeometry(DialogUnits(1, 16, 76, 12));
  speed_->setTickPosition(QSlider::TicksBothSides);
  speed_->setToolTip("Animation Speed");
  speedText_ = label(5178, DialogUnits(81, 19, 19, 8), Qt::AlignLeft);
  QPushButton* toFirst = button(1099, "fast rew", DialogUnits(190, 17, 34, 11), QStyle::SP_MediaSkipBackward,
                                "Jump to the first animation frame");
  QPushButton* back = button(1094, "step rewind", DialogUnits(224, 17, 34, 11), QStyle::SP_MediaSeekBackward,
                             "Step Reverse");
  // Held, a step button steps once at once and, after 150 ms, at every repeat.
  QPushButton* play = button(1093, "play/pause", DialogUnits(264, 17, 34, 11), QStyle::SP_MediaPlay,
                             "Play/Pause Animation");
  play_ = play;
  QPushButton* forward = button(1098, "step forward", DialogUnits(306, 17, 34, 11),
                                QStyle::SP_MediaSeekForward, "Step Forward");
  QPushButton* toLast = button(1095, "fforward", DialogUnits(340, 17, 34, 11), QStyle::SP_MediaSkipForward,
                               "Jump to the last animation frame");
  for (QPushButton* step : {back, forward}) {
    step->setAutoRepeat(true);
    step->setAutoRepeatDelay(150);
    step->setAutoRepeatInterval(15);
  }
  current_ = edit(1074, DialogUnits(375, 16, 24, 13), "Current frame to render animation", "Current frame");
  currentTime_ = label(5175, DialogUnits(404, 18, 23, 8), Qt::AlignLeft);
  everyFrameButton_ = NamedBarControl(new QRadioButton("Draw Every Frame", this), 1644);
  everyFrameButton_->setGeometry(DialogUnits(440, 19, 72, 10));
  everyFrameButton_->setToolTip("Animate every captured frame (may run slower than capture speed)");
  captureRateButton_ = NamedBarControl(new QRadioButton("Capture Rate", this), 1645);
  captureRateButton_->setGeometry(DialogUnits(517, 19, 59, 10));
  captureRateButton_->setToolTip("Animate at capture speed (may skip frames)");
  // The template's radio widths are too narrow for most fonts: keep their right edges.
  const int right = captureRateButton_->geometry().right();
  // The capture button starts at x 775 with width 88, so its right edge is 862; a size hint of 110
  // moves it to x 752.
  captureRateButton_->setGeometry(right - captureRateButton_->sizeHint().width(), captureRateButton_->y(),
                                  captureRateButton_->sizeHint().width(), captureRateButton_->height());
  // The other button is set to end about six pixels left of the moved one, so the capture button
  // has to be placed first.
  const int everyRight = captureRateButton_->x() - 6;
  everyFrameButton_->setGeometry(everyRight - everyFrameButton_->sizeHint().width(), everyFrameButton_->y(),
                                 everyFrameButton_->sizeHint().width(), everyFrameButton_->height());
  connect(captureRateButton_, &QRadioButton::clicked, this, [this] { captureRate_ = true; });
  connect(everyFrameButton_, &QRadioButton::clicked, this, [this] { captureRate_ = false; });
  timer_ = new QTimer(this);
  timer_->setInterval(15);
  connect(timer_, &QTimer::timeout, this, [this] {
    // Playback uses the measured time, not the nominal 15 ms, so late timer ticks do not slow it
    // down. A clock that was never started counts as 0.
    const double elapsed = clock_.isValid() ? static_cast<double>(clock_.restart()) : 0.0;
    AdvanceFrame(elapsed);
  });
  connect(play, &QPushButton::clicked, this, [this] { OnPlayPause(); });
  connect(toFirst, &QPushButton::clicked, this, [this] { JumpToFirst(); });
  connect(toLast, &QPushButton::clicked, this, [this] { JumpToLast(); });
  connect(back, &QPushButton::clicked, this, [this] { Step(-1); });
  connect(forward, &QPushButton::clicked, this, [this] { Step(1); });
  connect(time_, &QSlider::sliderMoved, this, [this](int frame) { SetCurrentFrame(frame); });
  // Covers keys, wheel and clicks beside the thumb, which sliderMoved does not report. At this
  // signal value() is still the old one, so the position is read.
  connect(time_, &QSlider::actionTriggered, this, [this](int) { SetCurrentFrame(time_->sliderPosition()); });
  connect(first_, &QLineEdit::editingFinished, this, [this] { CommitFirstBox(); });
  connect(last_, &QLineEdit::editingFinished, this, [this] { CommitLastBox(); });
  // A last frame above the file's frames is replaced by the frame count at once.
  connect(last_, &QLineEdit::textEdited, this, [this] {
    // A refused field is left alone while typing goes on. The setText here does not send
    // textEdited, so this handler is not entered again.
    if (hasFile_ && kw::controls::NumberFieldRefusal(last_).empty() && kw::controls::WholeFieldValue(last_) > frames_.count)
      last_->setText(QString::number(frames_.count));
  });
  connect(current_, &QLineEdit::editingFinished, this, [this] {
    if (hasFile_ && kw::controls::NumberFieldsTaken({current_})) SetCurrentFrame(kw::controls::WholeFieldValue(current_));
  });
  connect(speed_, &QSlider::valueChanged, this,
          [this](int position) { speedText_->setText(Q(SpeedText(SpeedFactor(position)))); });
  // Registered only now that every control has its final place, since AddItem passes on the
  // current geometry.
  resizer_.AddItem(this, time_, 7);
  resizer_.AddItem(this, speed_, 5);
  resizer_.AddItem(this, first_, 13);
  resizer_.AddItem(this, last_, 14);
  resizer_.AddItem(this, current_, 5);
  for (QWidget* b : {static_cast<QWidget*>(back), static_cast<QWidget*>(toFirst), static_cast<QWidget*>(play),
                     static_cast<QWidget*>(forward), static_cast<QWidget*>(toLast)})
    resizer_.AddItem(this, b, 5);
  resizer_.AddItem(this, captureRateButton_, 6);
  resizer_.AddItem(this, everyFrameButton_, 6);
  resizer_.AddItem(this, endTime_, 6);
  setMinimumHeight(height());
  InitControls();
}

void CAnimationControlDlgBar::InitControls() {
  shownPlayState = 0;
  captureRateButton_->setChecked(captureRate_);
  everyFrameButton_->setChecked(!captureRate_);
  currentTime_->clear();
  speedText_->clear();
  endTime_->clear();
  // AdvanceFrame does nothing until ResetForActiveFile sets this again.
  ready_ = false;
  speed_->setRange(0, 5);
  speed_->setValue(kNormalSpeedPosition);
}

void CAnimationControlDlgBar::ResetForActiveFile() {
  std::optional<AnimationFrames> file = document_ ? document_->ActiveFileFrames() : std::nullopt;
  frames_ = ResetFrames(file ? &*file : nullptr);
  hasFile_ = file.has_value();
  if (file && document_) document_->SetActiveFileFrames(*file);
  // Timer playback cannot go on without a file; driven playback is left running.
  if (!hasFile_ && IsPlaying() && !driven_) OnPlayPause();
  // Frames count from 1, so without a file, or with an empty one, the range is 1 to 1.
  time_->setRange(1, hasFile_ ? std::max(frames_.count, 1) : 1);
  time_->SetSelection(frames_.first, frames_.last);
  first_->setText(QString::number(frames_.first));
  last_->setText(QString::number(frames_.last));
  ShowFrame();
  speed_->setRange(0, 5);
  speed_->setValue(kNormalSpeedPosition);
  speedText_->setText(Q(SpeedText(GetSpeedFactor())));
  endTime_->setText(Q(FrameTimeText(frames_.last, frames_.pointRate)));
  captureRateButton_->setChecked(captureRate_);
  everyFrameButton_->setChecked(!captureRate_);
  // A rest of time from the former file must not go into the first step of this one.
  carry_ = 0.0;
  ready_ = true;
}

int CAnimationControlDlgBar::SpeedPosition() const { return speed_->value(); }

void CAnimationControlDlgBar::SetSpeedPosition(int position) { speed_->setValue(position); }

void CAnimationControlDlgBar::ShowFrame() {
  {
    // Setting the thumb in code must not send slider signals, which could lead back into
    // SetCurrentFrame.
    const QSignalBlocker block(time_);
    time_->setValue(frames_.current);
  }
  current_->setText(QString::number(frames_.current));
  currentTime_->setText(Q(FrameTimeText(frames_.current, frames_.pointRate)));
  // Ticks lie one point rate apart: a rate of 120 marks every 120th frame. A rate below 1
  // truncates to 0 and falls back to 1.
  const int tick = static_cast<int>(frames_.pointRate);
  time_->setTickInterval(tick > 0 ? tick : 1);
}

void CAnimationControlDlgBar::SetCurrentFrame(int frame) {
  if (!hasFile_) return;
  // The limit is the whole file, not the play range, so a frame outside the markers can be chosen.
  frames_.current = std::clamp(frame, 1, std::max(frames_.count, 1));
  // The document is updated before frameChanged runs, so a listener that reads it finds the new
  // frame.
  if (document_) document_->SetActiveFileFrames(frames_);
  ShowFrame();
  if (frameChanged) frameChanged(frames_.current);
}

bool CAnimationControlDlgBar::IsPlaying() const { return driven_ ? drivenPlaying_ : timer_->isActive(); }

void CAnimationControlDlgBar::SetFrameDriven(bool driven) {
  if (driven == driven_) return;
  // This must come before driven_ changes: IsPlaying() still looks at the timer here, and
  // OnPlayPause stops it.
  if (!driven_ && IsPlaying()) OnPlayPause();
  driven_ = driven;
  // Turning driven mode on starts in the playing state; turning it off leaves playback stopped.
  drivenPlaying_ = driven;
  ShowPlayIcon(drivenPlaying_);
}

void CAnimationControlDlgBar::ShowPlayIcon(bool playing) {
  shownPlayState = playing ? 1 : 0;
  play_->setIcon(kw::app::LazyStyleIcon(this, playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void CAnimationControlDlgBar::OnPlayPause() {
  if (IsPlaying()) {
    timer_->stop();
    // Stopping the timer and clearing the flag ends playback in either mode.
    drivenPlaying_ = false;
    ShowPlayIcon(false);
    if (playToggled) playToggled(false);
    return;
  }
  // Driven playback may start without a file, timer playback may not.
  if (!hasFile_ && !driven_) return;
  // At the end of the range playback starts again from the first frame.
  if (current_->text() == last_->text()) SetCurrentFrame(frames_.first);
  carry_ = 0.0;
  if (driven_) {
    drivenPlaying_ = true;
  } else {
    // Restarted here, so the first tick measures from this moment and not over the pause before
    // it.
    clock_.start();
    timer_->start();
  }
  ShowPlayIcon(true);
  if (playToggled) playToggled(true);
}

void CAnimationControlDlgBar::AdvanceFrame(double elapsedMs) {
  if (!ready_ || !hasFile_) return;
  // The new frame goes through SetCurrentFrame, so playback is clamped, stored and announced like
  // a frame set by hand.
  SetCurrentFrame(AdvancePlayback(frames_, elapsedMs, GetSpeedFactor(), captureRate_, carry_));
}

void CAnimationControlDlgBar::JumpToFirst() { SetCurrentFrame(frames_.first); }
void CAnimationControlDlgBar::JumpToLast() { SetCurrentFrame(frames_.last); }
void CAnimationControlDlgBar::Step(int direction) { SetCurrentFrame(StepFrame(frames_, direction)); }

void CAnimationControlDlgBar::SetPlayRange(int first, int last) {
  if (!hasFile_) return;
  // Taken as given, so callers must bound both values first. The current frame stays where it is,
  // even if it now lies outside the range.
  frames_.first = first;
  frames_.last = last;
  time_->SetSelection(first, last);
  first_->setText(QString::number(first));
  last_->setText(QString::number(last));
  endTime_->setText(Q(FrameTimeText(frames_.last, frames_.pointRate)));
  if (document_) document_->SetActiveFileFrames(frames_);
}

// The typed first and last frames (Enter or leaving the box): within the slider, the first below
// the last.
void CAnimationControlDlgBar::CommitFirstBox() {
  if (!hasFile_ || !kw::controls::NumberFieldsTaken({first_})) return;
  // The new first frame is bounded by the slider's minimum and the present last frame, which is
  // passed on unchanged.
  SetPlayRange(kw::view3d::CommitFirstFrame(kw::controls::WholeFieldValue(first_), time_->minimum(), frames_.last),
               frames_.last);
}

void CAnimationControlDlgBar::CommitLastBox() {
  if (!hasFile_ || !kw::controls::NumberFieldsTaken({last_})) return;
  // The upper bound is the slider's maximum, which ResetForActiveFile set from the file's frame
  // count.
  SetPlayRange(frames_.first,
               kw::view3d::CommitLastFrame(kw::controls::WholeFieldValue(last_), frames_.first, time_->maximum()));
}

float CAnimationControlDlgBar::GetSpeedFactor() const { return SpeedFactor(speed_->value()); }

void CAnimationControlDlgBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The controls are placed by hand without a layout, so each resize has to move them here.
  resizer_.ResizeItems(this);
}
