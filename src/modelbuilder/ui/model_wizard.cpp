/*
 * Drives the modeless wizard that starts a new hybrid model, either from a saved C3D file or from
 * the live stream. The sheet holds a single method page, made anew on each request, and the page
 * keeps two path strings in step with its edit fields. Next looks at the checked radio button to
 * choose the route, and each route hands the model it made to ApplyTemplate. The file route closes
 * the sheet last, the snapshot route first. While the page is visible, a timer keeps the line
 * about the live stream current.
 */
#include "modelbuilder/ui/model_wizard.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/object_names.h"
#include "core/settings.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/ui/builder_support.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/model_windows.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {

// A new sheet is hidden and has no method page: MethodPage() returns null until
// ShowStaticModelMethodPage has run.
CModelWizardPropertySheet::CModelWizardPropertySheet(QWidget* parent) : CWizardPropertySheet("Model", parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(401, "sheet")));
  setModal(false);
  if (buttons_ != nullptr) buttons_->hide();
  hide();
}

// Starts the wizard from scratch: paths typed earlier go with the old page. A pointer taken from
// MethodPage() before this call must not be kept, as its page is about to be deleted.
void CModelWizardPropertySheet::ShowStaticModelMethodPage() {
  while (Tabs()->count() > 0) {
    QWidget* page = Tabs()->widget(0);
    // removeTab only takes the page out of the tabs and does not delete it, so the page is fetched
    // first and deleted separately. The later tabs move down, which is why index 0 is taken each
    // time. deleteLater waits for the event loop, so a page whose own slot is still running is not
    // destroyed under it.
    Tabs()->removeTab(0);
    page->deleteLater();
  }
  method_ = new CStaticModelMethodPP(this);
  AddPage(method_, "Select Model Creation Method");
  Tabs()->setCurrentWidget(method_);
}

// Hiding leaves the page and its members alive. OnNextSnapshot depends on this, since it still
// reads templatePath_ after the sheet has closed.
void CModelWizardPropertySheet::CloseSheet() { hide(); }

CStaticModelMethodPP::CStaticModelMethodPP(CModelWizardPropertySheet* sheet, QWidget* parent)
    : CWizardPropertyPage(401, sheet, parent), sheet_(sheet) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(MakeLabel(this, 5213,
                              "To create a model, you need to calibrate the subject using a static file capture of the "
                              "subject.\n\nSelect how you would like to load a static file capture for your new model:"));
  // Both radio buttons have the page as parent, so Qt makes them exclusive: checking one unchecks
  // the other, and OnNext need test only this one.
  snapshot_ = new QRadioButton("Collect a snapshot of the model using real-time streaming from your cameras", this);
  snapshot_->setObjectName(QString::fromStdString(kw::controls::ControlName(2077)));
  savedFile_ = new QRadioButton("Select a saved static C3D file to calibrate the model for the subject.", this);
  savedFile_->setObjectName(QString::fromStdString(kw::controls::ControlName(2076)));
  layout->addWidget(snapshot_);
  liveStream_ = MakeLabel(this, 0, "");
  liveStream_->setWordWrap(true);
  layout->addWidget(liveStream_);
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
  // textChanged fires for setText as well as for typing, so the Browse handlers need only fill the
  // field and the path follows.
  connect(calibration_, &QLineEdit::textChanged, this,
          [this](const QString& text) { calibrationPath_ = text.toStdString(); });
  connect(template_, &QLineEdit::textChanged, this, [this](const QString& text) { templatePath_ = text.toStdString(); });
  // The file dialog sits behind a public function object, so a caller can put another chooser in
  // its place. The folder is read from the settings at each call, and a cancelled dialog gives an
  // empty string.
  chooseFile = [this](const std::string& title, const std::string& filter) {
    const std::string folder = GetProfileStdString("Recent Folder", "FilePath");
    return QFileDialog::getOpenFileName(this, QString::fromStdString(title), QString::fromStdString(folder),
                                        QString::fromStdString(filter))
        .toStdString();
  };

  // Both choices are offered, the snapshot first; whether a live stream is there is said under it
  // while the page is shown.
  snapshot_->setChecked(true);
  // setChecked does not emit clicked, so the handler is called directly; without it the file
  // fields would be visible beside a checked snapshot choice.
  OnSnapshotChoice();
  liveStreamTimer_ = new QTimer(this);
  // A stream that comes or goes shows on the page within about half a second. The timer is not
  // started here but in showEvent.
  liveStreamTimer_->setInterval(500);
  connect(liveStreamTimer_, &QTimer::timeout, this, [this] { ShowLiveStreamState(); });
  ShowLiveStreamState();
}

void CStaticModelMethodPP::showEvent(QShowEvent* event) {
  CWizardPropertyPage::showEvent(event);
  // The first timeout comes only after a full interval, so the text is brought up to date at once.
  ShowLiveStreamState();
  liveStreamTimer_->start();
}

void CStaticModelMethodPP::hideEvent(QHideEvent* event) {
  liveStreamTimer_->stop();
  CWizardPropertyPage::hideEvent(event);
}

bool CStaticModelMethodPP::HasLiveStream() { return kw::document::ModelWindows().HasLiveStream(); }

void CStaticModelMethodPP::ShowLiveStreamState() {
  const bool live = HasLiveStream();
  liveStream_->setText(live ? QString::fromUtf8(kLiveStreamText) : QString::fromUtf8(kNoLiveStreamText));
  liveStream_->setStyleSheet(live ? "color: rgb(0, 130, 0);" : "color: rgb(200, 0, 0);");
}

void CStaticModelMethodPP::OnSavedFileChoice() {
  for (QWidget* widget : {static_cast<QWidget*>(calibration_), static_cast<QWidget*>(browseCalibration_),
                          static_cast<QWidget*>(calibrationLabel_)})
    widget->show();
}

// The fields are only hidden: a path already entered stays in calibrationPath_ and is there again
// when the saved file choice is clicked.
void CStaticModelMethodPP::OnSnapshotChoice() {
  for (QWidget* widget : {static_cast<QWidget*>(calibration_), static_cast<QWidget*>(browseCalibration_),
                          static_cast<QWidget*>(calibrationLabel_)})
    widget->hide();
}

// An unset chooseFile counts as a cancelled dialog, and an empty answer leaves the field's present
// text alone.
void CStaticModelMethodPP::OnBrowseCalibrationFile() {
  const std::string path = chooseFile ? chooseFile("Open", "C3D File (*.c3d);;All Files (*)") : std::string();
  if (!path.empty()) calibration_->setText(QString::fromStdString(path));
}

void CStaticModelMethodPP::OnBrowseTemplate() {
  const std::string path = chooseFile ? chooseFile("Open", "Hybrid Model Template (*.mdh);;All Files (*)") : std::string();
  if (!path.empty()) template_->setText(QString::fromStdString(path));
}

// A null pointer or a model of another kind fails the cast and is left untouched, as is a model
// when no template path was given.
void CStaticModelMethodPP::ApplyTemplate(IWorkspaceLinkModel* created) const {
  auto* model = dynamic_cast<LinkModel_Hybrid*>(created);
  if (model == nullptr || templatePath_.empty()) return;
  CProcessingLog log = kw::models::NewModelLog();
  // The order matters: the build works on what the template has just loaded, and the assigned
  // files are recomputed from the built model.
  model->LoadModelFile(templatePath_, false, 0);
  model->BuildModel(log);
  model->RecomputeAssignedFiles(log);
}

void CStaticModelMethodPP::OnNext() {
  if (snapshot_->isChecked()) {
    OnNextSnapshot();
    return;
  }
  IWorkspaceViews& views = kw::workspace::Views();
  views.SetStatusText("Reading Calibration From: " + calibrationPath_);
  // Without a path or an open document no model is made, but the status text still returns to
  // Ready and the sheet closes.
  if (!calibrationPath_.empty() && g_pDocument != nullptr) {
    IWorkspaceLinkModel* created = g_pDocument->CreateHybridModelFromTrial(calibrationPath_);
    // The document is marked modified only when a hybrid model really came back; the cast of a
    // null result is null too.
    if (dynamic_cast<LinkModel_Hybrid*>(created) != nullptr) {
      MarkDocumentModified();
      ApplyTemplate(created);
    }
  }
  views.SetStatusText("Ready");
  if (sheet_ != nullptr) sheet_->CloseSheet();
}

void CStaticModelMethodPP::OnNextSnapshot() {
  // The wizard goes first: the model from the live stream is not made while it is shown.
  if (sheet_ != nullptr) sheet_->CloseSheet();
  if (g_pDocument == nullptr) return;
  // Remembered only for comparison. If the capture makes no model, the current one is still the
  // same pointer afterwards, and the template is not loaded into it.
  const IWorkspaceLinkModel* before = CurrentModel();
  // The static trial captured from the stream, the new model's name asked, the model made on it
  // (or, without a live stream, a word saying what the snapshot needs).
  g_pDocument->OnModelFromRealTimeStream();
  // The template goes into the model just made, never into one that was active before.
  IWorkspaceLinkModel* created = CurrentModel();
  if (created != nullptr && created != before) ApplyTemplate(created);
  kw::document::ModelWindows().Show(ModelWindow::RealTimeModelBuildingSheet, true);
}

IWorkspaceLinkModel* CStaticModelMethodPP::CurrentModel() {
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->currentModel : nullptr;
}

}  // namespace kw::modelbuilder::ui
