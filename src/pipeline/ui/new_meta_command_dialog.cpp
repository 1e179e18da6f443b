/*
 * Holds a ready meta-command body and a target folder, and asks only for the name. Save passes all
 * three to SaveMetaCommandFile; the folder button opens the same folder through the platform's
 * user interface.
 */
#include "pipeline/ui/new_meta_command_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pipeline/meta_command_file.h"
#include "pipeline/ui/text_dialogs.h"
#include "platform/user_interface.h"

using kw::pipeline::ui::FromQt;
using kw::pipeline::ui::ToQt;

CNewMetaCmdDlg::CNewMetaCmdDlg(std::string body, std::string folder, QWidget* parent)
    : QDialog(parent), body_(std::move(body)), folder_(std::move(folder)) {
  setObjectName("443");
  setWindowTitle("New Meta-command");
  auto* prompt = new QLabel("Enter the name for the new meta-command:", this);
  prompt->setObjectName("444");
  name_ = new QLineEdit(this);
  name_->setObjectName("446");
  // Reads the member, because the folder parameter was moved from in the initializer list.
  auto* location = new QLabel(ToQt("Location:  " + folder_), this);
  location->setObjectName("447");
  auto* openFolder = new QPushButton("&Open Plugin Folder", this);
  openFolder->setObjectName("448");
  save_ = new QPushButton("&Save", this);
  save_->setObjectName("445");
  save_->setDefault(true);
  // The field starts empty and textChanged comes only with a change, so the initial state has to
  // be set here.
  save_->setEnabled(false);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("2");
  // Only emptiness is tested: a single blank already enables the button.
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { save_->setEnabled(!text.isEmpty()); });
  connect(save_, &QPushButton::clicked, this, &CNewMetaCmdDlg::OnSave);
  connect(openFolder, &QPushButton::clicked, this, &CNewMetaCmdDlg::OnOpenPluginFolder);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(name_);
  layout->addWidget(location);
  auto* row = new QHBoxLayout;
  row->addWidget(openFolder);
  row->addStretch();
  row->addWidget(save_);
  row->addWidget(cancel);
  layout->addLayout(row);
  name_->setFocus();
}

// The name is passed on as typed. This handler does not close the dialog, so the same body can be
// saved again under another name.
void CNewMetaCmdDlg::OnSave() { kw::pipeline::SaveMetaCommandFile(folder_, FromQt(name_->text()), body_); }

void CNewMetaCmdDlg::OnOpenPluginFolder() { kw::platform::UserInterface().OpenAddress("open", folder_); }
