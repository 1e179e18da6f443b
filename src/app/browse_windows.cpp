#include "app/browse_windows.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/bar_rules.h"
#include "app/object_names.h"

using kw::app::ControlName;

CFileTreeCtrl::CFileTreeCtrl(QWidget* parent) : QTreeView(parent) {
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setNameFilterDisables(false);
  setHeaderHidden(true);
}

void CFileTreeCtrl::InitializeTree() {
  const QString root = rootFolder_.empty() ? QDir::rootPath() : QString::fromStdString(rootFolder_);
  model_->setRootPath(root);
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  setRootIndex(rootFolder_.empty() ? QModelIndex() : model_->index(root));
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (onSelectionChanged) onSelectionChanged(GetSelectedItemPath());
  });
}

void CFileTreeCtrl::SetFilterPatterns(const std::vector<std::string>& patterns) {
  QStringList filters;
  for (const std::string& pattern : patterns) filters << QString::fromStdString(pattern);
  model_->setNameFilters(filters);
}

void CFileTreeCtrl::Refresh() {
  const QString root = model_->rootPath();
  model_->setRootPath(QString());
  model_->setRootPath(root);
}

bool CFileTreeCtrl::SelectPath(const std::string& path, bool expand) {
  if (!model()) return false;
  QModelIndex index = model_->index(QString::fromStdString(path));
  if (!index.isValid()) return false;
  setCurrentIndex(index);
  if (expand) this->expand(index);
  scrollTo(index);
  return true;
}

std::string CFileTreeCtrl::GetSelectedItemPath() const {
  if (!model()) return {};
  QModelIndex index = currentIndex();
  return index.isValid() ? model_->filePath(index).toStdString() : std::string();
}

CQuickBrowseDlg::CQuickBrowseDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::app::DialogName(472)));
  setWindowTitle("Data Values");
  auto* layout = new QVBoxLayout(this);
  tree_ = new CFileTreeCtrl(this);
  tree_->setObjectName(QString::fromStdString(ControlName(2247)));
  layout->addWidget(tree_);
  tree_->onSelectionChanged = [this](const std::string&) { OnSelchangedTree(); };
  resize(376, 270);
}

void CQuickBrowseDlg::InitTree(const std::string& libraryFolder) {
  tree_->InitializeTree();
  if (!libraryFolder.empty()) tree_->SelectPath(libraryFolder, true);
  tree_->SetFilterPatterns({"*.kwx"});
  tree_->Refresh();
}

void CQuickBrowseDlg::OnSelchangedTree() {
  const std::string path = tree_->GetSelectedItemPath();
  if (kw::app::IsLibraryIndexPath(path) && loadLibraryIndex) loadLibraryIndex(path);
}

CStatusDlg::CStatusDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::app::DialogName(251)));
  setWindowTitle("Status");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel("Static", this);
  text_->setObjectName(QString::fromStdString(ControlName(1311)));
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setWordWrap(true);
  layout->addWidget(text_);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(QString::fromStdString(ControlName(1)));
  ok->setDefault(true);
  ok->hide();
  resize(352, 232);
}

void CStatusDlg::SetText(const std::string& text) { text_->setText(QString::fromStdString(text)); }
