/*
 * Shows the state of rules_ and passes the user's actions to it. A radio click changes rules_
 * first and ShowState then copies the result to the controls, while OK closes the dialog only if
 * rules_ agrees to the suffix. RunClashActionDialog wraps this in one modal call.
 */
#include "dialogs/clash_action_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

#include "controls/qt_text.h"
#include "dialogs/dialog_template.h"

QtClashActionDlg::QtClashActionDlg(const std::string& clashingName, QWidget* parent)
    : QDialog(parent), rules_(clashingName) {
  setObjectName(DialogObjectName(233));
  setWindowTitle("Filename Clash");
  // Escape still rejects the dialog; RunClashActionDialog returns nullopt for that.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  const DialogTemplateLayout layout(*this, 276, 183);
  auto label = [&](int id, int x, int y, int w, int h, const QString& text) {
    auto* control = new QLabel(text, this);
    control->setWordWrap(true);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto* group = new QGroupBox("Static", this);
  layout.Place(*group, kStaticControlId, 7, 119, 101, 34);
  group->hide();
  auto* ok = new QPushButton("OK", this);
  ok->setDefault(true);
  layout.Place(*ok, 1, 219, 162, 50, 14);
  suffixLabel_ = label(1218, 107, 142, 54, 8, "Filename Suffix");
  // The radio buttons are children of the dialog, not of the hidden group, so they stay visible,
  // and as siblings Qt keeps them exclusive.
  ignore_ = new QRadioButton("Ignore Duplicate Files", this);
  layout.Place(*ignore_, 1216, 12, 127, 84, 10);
  append_ = new QRadioButton("Append Suffix ", this);
  layout.Place(*append_, 1215, 12, 141, 64, 10);
  suffix_ = new QLineEdit(this);
  layout.Place(*suffix_, 1214, 163, 139, 106, 14);
  label(kStaticControlId, 7, 48, 262, 66, Q(kClashExplanation));
  label(kStaticControlId, 7, 9, 38, 8, "File Name : ");
  // The name on one line, whole: the dialog widens for it (its OK button moving with the right
  // edge); a name wider than the screen allows is shortened in its middle, whole in its tool tip.
  auto* name = new QLabel(Q(clashingName), this);
  name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout.Place(*name, 1217, 7, 21, 262, 10);
  const int margin = name->x();
  const QScreen* screen = this->screen();
  const int widest = screen != nullptr ? screen->availableGeometry().width() * 9 / 10 : width();
  // With a 480 pixel dialog, margin 12 and a 1920 pixel screen, widest is 1728. A 900 pixel name
  // wants 924, so the dialog grows by 444; a 2000 pixel name stops at 1728 and is cut to 1704. The
  // inner max keeps a narrow screen from shrinking the dialog.
  const int wanted = std::min(name->x() + name->width() + margin, std::max(widest, width()));
  if (wanted > width()) {
    const int grow = wanted - width();
    setFixedWidth(width() + grow);
    ok->move(ok->x() + grow, ok->y());
  }
  const int room = width() - name->x() - margin;
  if (name->width() > room) {
    // The tool tip must take the text before the next line shortens it.
    name->setToolTip(name->text());
    name->setText(name->fontMetrics().elidedText(name->text(), Qt::ElideMiddle, room));
    name->resize(room, name->height());
  }
  connect(ok, &QPushButton::clicked, this, &QtClashActionDlg::accept);
  connect(ignore_, &QRadioButton::clicked, this, [this] {
    rules_.OnIgnore();
    ShowState();
  });
  connect(append_, &QRadioButton::clicked, this, [this] {
    rules_.OnAppend();
    ShowState();
  });
  // The lines below read rules_, so its opening state has to be set first.
  rules_.OnInitDialog();
  suffix_->setText(Q(rules_.suffix));
  ShowState();
}

// setChecked does not emit clicked, so this cannot re-enter the lambdas that call it.
void QtClashActionDlg::ShowState() {
  ignore_->setChecked(rules_.ignoreChecked);
  append_->setChecked(!rules_.ignoreChecked);
  suffix_->setVisible(rules_.suffixShown);
  suffixLabel_->setVisible(rules_.suffixShown);
}

void QtClashActionDlg::accept() {
  if (rules_.OnOK(suffix_->text().toStdString())) QDialog::accept();
}

std::optional<std::string> RunClashActionDialog(const std::string& clashingName, QWidget* parent) {
  QtClashActionDlg dialog(clashingName, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Answer();
}
