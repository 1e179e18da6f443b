#include "modelbuilder/ui/colour_combo_box.h"

#include <QAbstractItemView>
#include <QTimer>

#include "controls/object_names.h"

namespace kw::modelbuilder::ui {
namespace {

// A stylesheet colour: a red-green-blue value, or the palette role of a system colour.
QString CssColour(const DecodedColour& colour) {
  if (colour.kind == DecodedColour::Rgb) return QString("rgb(%1, %2, %3)").arg(colour.red).arg(colour.green).arg(colour.blue);
  switch (colour.systemIndex) {
    case kSystemWindow:
      return "palette(base)";
    case kSystemWindowText:
      return "palette(text)";
    case kSystemButtonFace:
      return "palette(button)";
    case kSystemButtonText:
      return "palette(button-text)";
    default:
      return "palette(window)";
  }
}

QString Rule(const char* selector, const ColourPaint& paint) {
  if (paint.ordinary) return {};
  return QString("%1 { color: %2; background-color: %3; }")
      .arg(selector, CssColour(paint.text), CssColour(paint.background));
}

}  // namespace

CColorCtrl::CColorCtrl(int id, QWidget* parent) : QComboBox(parent) {
  setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  view()->setMinimumWidth(225);
  // As wide as a marker name, not as the longest entry: three fit side by side in the bar.
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(9);
}

void CColorCtrl::SetColour(uint32_t colour) {
  backgroundColour = colour;
  Repaint();
}

void CColorCtrl::Repaint() {
  const uint32_t text = textBlinks ? textBlinkColours[static_cast<size_t>(phase_)] : textColour;
  const uint32_t background = backgroundBlinks ? backgroundBlinkColours[static_cast<size_t>(phase_)] : backgroundColour;
  constexpr int kEdit = 1, kListBox = 2;
  // The edit field and the drop-down list are painted by the same rule.
  const QString sheet = Rule("QComboBox", PaintForColourRequest(text, background, kEdit)) +
                        Rule("QComboBox QAbstractItemView", PaintForColourRequest(text, background, kListBox));
  if (sheet != styleSheet()) setStyleSheet(sheet);
  update();
}

void CColorCtrl::showEvent(QShowEvent* event) {
  QComboBox::showEvent(event);
  if (created_) return;
  created_ = true;
  if ((textBlinks || backgroundBlinks) && timer_ == nullptr) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { OnBlinkTimer(); });
    timer_->start(interval);
  }
}

void CColorCtrl::OnBlinkTimer() {
  if (!textBlinks && !backgroundBlinks) return;
  phase_ = 1 - phase_;
  Repaint();
}

bool CColorCtrl::BlinkTimerRunning() const { return timer_ != nullptr && timer_->isActive(); }

}  // namespace kw::modelbuilder::ui
