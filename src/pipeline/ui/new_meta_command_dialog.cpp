#include "pipeline/ui/new_meta_command_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/text_catalogue.h"
#include "pipeline/ui/meta_command_file.h"
#include "pipeline/ui/text_dialogs.h"

using kw::pipeline::ui::FromQt;
using kw::pipeline::ui::ToQt;

namespace {

constexpr int kSavedMessage = 26016;
constexpr int kNotSavedMessage = 26017;

}  // namespace

CNewMetaCmdDlg::CNewMetaCmdDlg(std::string body, std::string folder, QWidget* parent)
    : QDialog(parent), body_(std::move(body)), folder_(std::move(folder)) {
  setObjectName("443");
  setWindowTitle("New Meta-command");
  auto* prompt = new QLabel("Enter the name for the new meta-command:", this);
  prompt->setObjectName("444");
  name_ = new QLineEdit(this);
  name_->setObjectName("446");
  auto* location = new QLabel(ToQt("Location:  " + folder_), this);
  location->setObjectName("447");
  auto* openFolder = new QPushButton("&Open Plugin Folder", this);
  openFolder->setObjectName("448");
  save_ = new QPushButton("&Save", this);
  save_->setObjectName("445");
  save_->setDefault(true);
  save_->setEnabled(false);
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("2");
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

void CNewMetaCmdDlg::OnSave() {
  const std::string name = FromQt(name_->text());
  if (!kw::pipeline::ui::IsSafeMetaCommandName(name)) {
    ShowMessageBox("A meta-command name may not contain '/', '\\' or \"..\", nor be only dots and blanks.", nullptr,
                   0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  const std::string path = folder_ + name + ".ksm";
  std::error_code error;
  if (std::filesystem::exists(NativePath(path), error) &&
      ShowMessageBox("The meta-command file " + path + " already exists.\nDo you want to replace it?", nullptr, 0,
                     kw::platform::MB_YESNO | kw::platform::MB_ICONQUESTION) != kw::platform::IDYES) {
    return;
  }
  const auto result = kw::pipeline::ui::WriteMetaCommandFile(folder_, name, body_);
  ShowInfoMessage(result == kw::pipeline::ui::MetaCommandSaveResult::Saved ? kSavedMessage : kNotSavedMessage);
}

void CNewMetaCmdDlg::OnOpenPluginFolder() { kw::platform::UserInterface().OpenAddress("open", folder_); }
