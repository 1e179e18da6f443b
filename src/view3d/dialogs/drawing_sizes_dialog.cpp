/*
 * Lets the user change the live drawing sizes through text boxes. Typing and the arrow buttons
 * both change a box's text, textChanged then runs Apply, and Apply writes the size before it tells
 * the view. Two snapshots stand behind this: opened_ serves Cancel, and beforeEdit_ is the
 * fallback while a text cannot be read. ShowDialog, accept and reject bring both to the same
 * sizes, while focus and arrow clicks move beforeEdit_ alone. Closing only hides the dialog, so
 * one instance can be shown again.
 */
#include "view3d/dialogs/drawing_sizes_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "core/number_text.h"

namespace {

QString Name(int id) { return QString::fromStdString(kw::controls::ControlName(id)); }

QString Printed(const char* format, double value) {
  // The largest float, about 3.4e38, prints as 39 digits, a point and six decimals: 46 characters,
  // so 64 hold it with a sign. A longer text would be cut, not overrun.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return QString::fromLatin1(buffer);
}

}  // namespace

CSetTargetSizeDlg::CSetTargetSizeDlg(DrawingSizes& sizes, QWidget* parent, std::function<void()> changed)
    : QDialog(parent), sizes_(sizes), changed_(std::move(changed)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(137)));
  setWindowTitle("Set the Size of the Displayed Objects");
  static const char* kLabels[DrawingSizes::kCount] = {"Target Size",          "Joint Size",
                                                      "Landmark Size",        "Main Cylinder Length",
                                                      "Main Cylinder Width",  "End Cone Percent Length"};
  auto* layout = new QVBoxLayout(this);
  QGridLayout* grid = nullptr;
  // The sizes as stored, very small ones shown as 0.00001 (nothing is written back here).
  const DrawingSizes stored = DrawingSizes::Load();
  for (int i = 0; i < DrawingSizes::kCount; ++i) {
    // Sizes 0 to 2 go into the first group and 3 to 5 into the second; grid is null until i is 0,
    // so the loop must start there.
    if (i == 0 || i == 3) {
      auto* group = new QGroupBox(i == 0 ? "Target Size" : "Force Vector Scale", this);
      grid = new QGridLayout(group);
      layout->addWidget(group);
    }
    const auto size = static_cast<DrawingSizes::Size>(i);
    auto* box = new QLineEdit(this);
    box->setObjectName(Name(BoxId(size)));
    auto* label = new QLabel(kLabels[i], this);
    label->setBuddy(box);
    auto* spin = new QWidget(this);
    spin->setObjectName(Name(BoxId(size) + 1));
    auto* spinLayout = new QVBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    for (const bool up : {true, false}) {
      auto* arrow = new QToolButton(spin);
      arrow->setObjectName(up ? "up" : "down");
      arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      arrow->setFixedSize(16, 10);
      spinLayout->addWidget(arrow);
      connect(arrow, &QToolButton::clicked, this, [this, size, up] { Spin(size, up); });
    }
    // Read once, before the row is filled: adding a widget raises rowCount, and the label, box and
    // arrows must share a row.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(spin, row, 2);
    boxes_[size] = box;
    double value = stored.Get(size);
    if (std::fabs(value) < 0.00001) value = 0.00001;
    box->setText(Printed("%lf", value));
    kw::controls::InstallNumberField(box, kLabels[i], kw::pipeline::RealNumber().EmptyRefused());
    box->installEventFilter(this);
    // Connected after the first setText, so filling the box does not run Apply and the raised
    // 0.00001 stays a matter of display.
    connect(box, &QLineEdit::textChanged, this, [this, size](const QString& text) { Apply(size, text); });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(Name(kw::controls::kIdOk));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(Name(kw::controls::kIdCancel));
  connect(buttons, &QDialogButtonBox::accepted, this, &CSetTargetSizeDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CSetTargetSizeDlg::reject);
  layout->addWidget(buttons);
  opened_ = beforeEdit_ = sizes_;
}

void CSetTargetSizeDlg::ShowDialog() {
  // Taken at each showing, because the constructor's snapshot is out of date once an earlier
  // showing has ended in OK.
  opened_ = beforeEdit_ = sizes_;
  show();
  raise();
}

bool CSetTargetSizeDlg::eventFilter(QObject* watched, QEvent* event) {
  // A box the user goes into starts an edit from the size it shows now.
  if (event->type() == QEvent::FocusIn)
    for (int i = 0; i < DrawingSizes::kCount; ++i)
      if (watched == boxes_[i]) beforeEdit_.values[i] = sizes_.values[i];
  // The event is passed on, so the box still gets its focus as usual.
  return QDialog::eventFilter(watched, event);
}

void CSetTargetSizeDlg::Apply(DrawingSizes::Size size, const QString& text) {
  // A text that is no plain decimal number a float holds (a decimal comma, a word, one typed halfway)
  // gives back the size the box had before it was edited: "0,05" typed leaves no size of 0.
  const std::optional<double> value = kw::core::TypedNumber(text.toStdString(), kw::core::NumberPrecision::kSingle);
  const float shown = value ? static_cast<float>(*value) : beforeEdit_.Get(size);
  // While the text stays unreadable the size is put back once; further keystrokes find it in place
  // and cause no new store or redraw.
  if (!value && sizes_.Get(size) == shown) return;
  // Set comes before the callback, so a redraw started there finds the new size.
  sizes_.Set(size, shown);
  if (changed_) changed_();
}

// Steps from the text in the box, not from sizes_: 0.05 goes up to 0.055 and is written as
// "0.055000". A text that is no number is left alone, and 0 stays 0 either way.
void CSetTargetSizeDlg::Spin(DrawingSizes::Size size, bool up) {
  const std::optional<double> typed =
      kw::core::TypedNumber(boxes_[size]->text().toStdString(), kw::core::NumberPrecision::kSingle);
  if (!typed) return;
  const double value = *typed;
  const double factor = static_cast<double>(1.1f);
  const float next = static_cast<float>(up ? value * factor : value / factor);
  boxes_[size]->setText(Printed("%f", next));  // applies and stores it
  // Clicking an arrow does not move the focus into the box, so eventFilter would miss the step;
  // without this line a later bad text would bring back the size from before it.
  beforeEdit_.values[size] = sizes_.values[size];
}

void CSetTargetSizeDlg::accept() {
  // A box that holds no number is named, and the dialog stays.
  if (!kw::controls::NumberFieldsTaken(std::vector<QLineEdit*>(boxes_.begin(), boxes_.end()),
                                       "the size is the one it had before"))
    return;
  opened_ = beforeEdit_ = sizes_;
  // QDialog::accept is not called, so accepted() and finished() are not emitted; the outcome is in
  // result().
  hide();
  setResult(Accepted);
}

// Escape ends here too, as QDialog turns it into reject().
void CSetTargetSizeDlg::reject() {
  // The sizes the dialog was shown with come back (each stored again), and the boxes show them.
  for (int i = 0; i < DrawingSizes::kCount; ++i) {
    const auto size = static_cast<DrawingSizes::Size>(i);
    // With signals on, setText would run Apply on a text rounded to six decimals; blocked, the
    // exact opened_ value is set below instead.
    const QSignalBlocker block(boxes_[size]);
    boxes_[size]->setText(Printed("%lf", opened_.Get(size)));
    sizes_.Set(size, opened_.Get(size));
  }
  beforeEdit_ = opened_;
  // Told once, after all the sizes are back, so the view does not redraw a half-restored set.
  if (changed_) changed_();
  hide();
  setResult(Rejected);
}
