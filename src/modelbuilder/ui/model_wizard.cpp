#include "modelbuilder/ui/model_wizard.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/object_names.h"
#include "core/settings.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/ui/builder_support.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {

CModelWizardPropertySheet::CModelWizardPropertySheet(QWidget* parent) : CWizardPropertySheet("Model", parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(401, "sheet")));
  setModal(false);
  if (buttons_ != nullptr) buttons_->hide();
  hide();
}

void CModelWizardPropertySheet::ShowStaticModelMethodPage() {
  while (Tabs()->count() > 0) {
    QWidget* page = Tabs()->widget(0);
    Tabs()->removeTab(0);
    page->deleteLater();
  }
  method_ = new CStaticModelMethodPP(this);
  AddPage(method_, "Select Model Creation Method");
  Tabs()->setCurrentWidget(method_);
}

void CModelWizardPropertySheet::CloseSheet() { hide(); }

CStaticModelMethodPP::CStaticModelMethodPP(CModelWizardPropertySheet* sheet, QWidget* parent)
    : CWizardPropertyPage(401, sheet, parent), sheet_(sheet) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeLabel(this, 5213,
                              "To create a model, you need to calibrate the subject using a static file capture of the "
                              "subject.\n\nSelect how you would like to load a static file capture for your new model:"));
  snapshot_ = new QRadioButton("Collect a snapshot of the model using real-time streaming from your cameras", this);
  snapshot_->setObjectName(QString::fromStdString(kw::controls::ControlName(2077)));
  savedFile_ = new QRadioButton("Select a saved static C3D file to calibrate the model for the subject.", this);
  savedFile_->setObjectName(QString::fromStdString(kw::controls::ControlName(2076)));
  layout->addWidget(snapshot_);
  layout->addWidget(MakeLabel(this, 0, "(Live capture is not available in this program yet.)"));
  layout->addWidget(savedFile_);
  calibrationLabel_ = MakeLabel(this, 2082, "C3D file containing the static standing trial of the current session for this subject");
  calibration_ = new QLineEdit(this);
  calibration_->setObjectName(QString::fromStdString(kw::controls::ControlName(2079)));
  browseCalibration_ = MakeButton(this, 2081, "Browse");
  layout->addWidget(calibrationLabel_);
  layout->addWidget(calibration_);
  layout->addWidget(browseCalibration_);
  layout->addWidget(MakeLabel(this, 2083, "Optional model template describing how to build the model of the subject."));
  template_ = new QLineEdit(this);
  template_->setObjectName(QString::fromStdString(kw::controls::ControlName(2080)));
  QPushButton* browseTemplate = MakeButton(this, 1228, "Browse");
  layout->addWidget(template_);
  layout->addWidget(browseTemplate);
  QPushButton* next = MakeButton(this, 2078, "Next >>>");
  layout->addWidget(next);
  layout->addStretch();

  connect(savedFile_, &QRadioButton::clicked, this, [this] { OnSavedFileChoice(); });
  connect(snapshot_, &QRadioButton::clicked, this, [this] { OnSnapshotChoice(); });
  connect(browseCalibration_, &QPushButton::clicked, this, [this] { OnBrowseCalibrationFile(); });
  connect(browseTemplate, &QPushButton::clicked, this, [this] { OnBrowseTemplate(); });
  connect(next, &QPushButton::clicked, this, [this] { OnNext(); });
  connect(calibration_, &QLineEdit::textChanged, this,
          [this](const QString& text) { calibrationPath_ = text.toStdString(); });
  connect(template_, &QLineEdit::textChanged, this, [this](const QString& text) { templatePath_ = text.toStdString(); });
  chooseFile = [this](const std::string& title, const std::string& filter) {
    const std::string folder = GetProfileStdString("Recent Folder", "FilePath");
    return QFileDialog::getOpenFileName(this, QString::fromStdString(title), QString::fromStdString(folder),
                                        QString::fromStdString(filter))
        .toStdString();
  };

  // Without a live stream only the saved file can be chosen.
  snapshot_->setEnabled(false);
  savedFile_->setChecked(true);
  OnSavedFileChoice();
}

void CStaticModelMethodPP::OnSavedFileChoice() {
  for (QWidget* widget : {static_cast<QWidget*>(calibration_), static_cast<QWidget*>(browseCalibration_),
                          static_cast<QWidget*>(calibrationLabel_)})
    widget->show();
}

void CStaticModelMethodPP::OnSnapshotChoice() {
  for (QWidget* widget : {static_cast<QWidget*>(calibration_), static_cast<QWidget*>(browseCalibration_),
                          static_cast<QWidget*>(calibrationLabel_)})
    widget->hide();
}

void CStaticModelMethodPP::OnBrowseCalibrationFile() {
  const std::string path = chooseFile ? chooseFile("Open", "C3D File (*.c3d);;All Files (*)") : std::string();
  if (!path.empty()) calibration_->setText(QString::fromStdString(path));
}

void CStaticModelMethodPP::OnBrowseTemplate() {
  const std::string path = chooseFile ? chooseFile("Open", "Hybrid Model Template (*.mdh);;All Files (*)") : std::string();
  if (!path.empty()) template_->setText(QString::fromStdString(path));
}

void CStaticModelMethodPP::OnNext() {
  IWorkspaceViews& views = kw::workspace::Views();
  views.SetStatusText("Reading Calibration From: " + calibrationPath_);
  if (savedFile_->isChecked() && !calibrationPath_.empty() && g_pDocument != nullptr) {
    IWorkspaceLinkModel* created = g_pDocument->CreateHybridModelFromTrial(calibrationPath_);
    auto* model = dynamic_cast<LinkModel_Hybrid*>(created);
    if (model != nullptr) {
      MarkDocumentModified();
      if (!templatePath_.empty()) {
        CProcessingLog log = kw::models::NewModelLog();
        model->LoadModelFile(templatePath_, false, 0);
        model->BuildModel(log);
        model->RecomputeAssignedFiles(log);
      }
    }
  }
  views.SetStatusText("Ready");
  if (sheet_ != nullptr) sheet_->CloseSheet();
}

}  // namespace kw::modelbuilder::ui
