/*
 * Builds the two Help dialogs in code and runs the update check behind the second one. The first
 * is fixed text with an OK button. The second shows the installed version at once and starts its
 * check when it is first shown. An unusable host and a server reply both end in ShowAnswer, which
 * fills the label and emits AnswerShown, so a listener waits for one signal whichever way the
 * check went.
 */
#include "app/about_dialogs.h"

#include "app/check_for_updates.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/object_names.h"
#include "app/program_version.h"
#include "app/update_check.h"

using kw::controls::ControlName;

namespace {
// The object name is derived from the numeric control id, so the label can be found by id among
// the dialog's children. The parent owns the label.
QLabel* NamedLabel(QWidget* parent, int id, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromStdString(ControlName(id)));
  return label;
}
}  // namespace

CBrevantAboutDlg::CBrevantAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(100)));
  setWindowTitle(QString::fromStdString("About " + kw::app::ApplicationName()));
  auto* layout = new QHBoxLayout(this);
  auto* icon = NamedLabel(this, 128, QString());
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addWidget(NamedLabel(this, 1002, QString::fromStdString(kw::app::RunningAboutVersionLine())), 1);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(QString::fromStdString(ControlName(kw::controls::kIdOk)));
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignTop);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CCheckForUpdatesDlg::CCheckForUpdatesDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(434)));
  setWindowTitle("Check for Updates");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Compare the installed and most current version of Kestrova", this));
  auto* group = new QGroupBox(this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel("Installed:", group), 0, 0);
  installed_ = NamedLabel(group, 2210, QString());
  grid->addWidget(installed_, 0, 1);
  grid->addWidget(new QLabel("Available For Download:", group), 1, 0, Qt::AlignTop);
  available_ = NamedLabel(group, 2211, QString());
  // Reserves four text lines, so that a longer answer has room when it replaces the single line
  // shown while waiting.
  available_->setMinimumHeight(4 * available_->fontMetrics().height());
  available_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  grid->addWidget(available_, 1, 1);
  layout->addWidget(group);
  layout->addWidget(new QLabel(
      QString::fromStdString("The most current version can be found at " + kw::app::MakerWebSite()), this));
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(QString::fromStdString(ControlName(kw::controls::kIdOk)));
  // Hidden and connected to nothing, this button only keeps the OK id present in the dialog. Close
  // is the default button and rejects.
  ok->hide();
  auto* close = new QPushButton("Close", this);
  close->setObjectName(QString::fromStdString(ControlName(kw::controls::kIdCancel)));
  close->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  installed_->setText(QString::fromStdString(kw::app::InstalledVersionText()));
}

QString CCheckForUpdatesDlg::InstalledText() const { return installed_->text(); }
QString CCheckForUpdatesDlg::AvailableText() const { return available_->text(); }

void CCheckForUpdatesDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog gets a show event each time it is shown again. The flag is never cleared, so one
  // dialog object checks once.
  if (!started_) {
    started_ = true;
    StartCheck();
  }
}

void CCheckForUpdatesDlg::StartCheck() {
  // Without a valid host no request starts and pending_ stays false, yet the label still gets its
  // text and AnswerShown is still emitted.
  if (!kw::app::IsValidUpdateHost(kw::app::UpdateCheckHost())) {
    ShowAnswer(false, std::string());
    return;
  }
  available_->setText("Checking...");
  // Set before the request starts, so that a callback made during the call itself would not have
  // its cleared flag overwritten.
  pending_ = true;
  kw::app::StartUpdateCheck(this, [this](bool answered, const std::string& answer) { ShowAnswer(answered, answer); });
}

void CCheckForUpdatesDlg::ShowAnswer(bool answered, const std::string& answer) {
  // Cleared before the signal, so a slot that asks RequestPending already gets false.
  pending_ = false;
  available_->setText(QString::fromStdString(kw::app::LatestVersionText(answered, answer)));
  emit AnswerShown();
}
