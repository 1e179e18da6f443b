/*
 * Lets the user choose the force platform for the live rod computation. Activation switches the
 * mode, rebuilds the platform list, resets the choice and shows the sheet; a later selection is
 * written to LiveDisplay(), the state shared with the computation. The page also registers itself
 * in a file-level pointer, through which QuorvinRealtimePage() finds it.
 */
#include "calibration/ui/realtime_page.h"

#include <QListWidget>
#include <QPushButton>

#include "calibration/live_rod_force.h"
#include "dialogs/dialog_template.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"

namespace {
constexpr int kRealtimePlatformListId = 1987;
// Not owned; cleared by the destructor if it still points to the page being destroyed.
CQuorvinRealtimePP* g_quorvinRealtimePage = nullptr;

// The platforms of the active file's calibration file; -1 without a model, file or calibration
// file.
int QuorvinLivePlatformCount() {
  if (g_pWorkspaceModelList == nullptr || g_pWorkspaceModelList->currentModel == nullptr) return -1;
  if (g_pWorkspaceFileList == nullptr) return -1;
  const ZIdCapDataFile* file = g_pWorkspaceFileList->GetActiveFile();
  if (file == nullptr) return -1;
  const ZIdCapDataFile* calibration = g_pWorkspaceFileList->FindCalibrationFileByPath(file->GetCalibrationFileName());
  return calibration != nullptr ? static_cast<int>(calibration->m_ForceItems.used) : -1;
}
}  // namespace

CQuorvinRealtimePP::CQuorvinRealtimePP(QWidget* parent) : QWidget(parent) {
  setObjectName(DialogObjectName(392));
  setWindowTitle("Streaming");
  const DialogTemplateLayout layout(*this, 200, 160);
  platforms_ = new QListWidget(this);
  platforms_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout.Place(*platforms_, kRealtimePlatformListId, 7, 7, 120, 140);
  ok_ = new QPushButton("OK", this);
  ok_->setDefault(true);
  layout.Place(*ok_, 1, 143, 7, 50, 14);
  cancel_ = new QPushButton("Cancel", this);
  layout.Place(*cancel_, 2, 143, 24, 50, 14);
  cancel_->hide();
  connect(platforms_, &QListWidget::itemSelectionChanged, this, [this] { OnSelchangePlatform(); });
  g_quorvinRealtimePage = this;
}

CQuorvinRealtimePP::~CQuorvinRealtimePP() {
  if (g_quorvinRealtimePage == this) g_quorvinRealtimePage = nullptr;
}

bool CQuorvinRealtimePP::OnSetActive() {
  if (g_pDocument != nullptr) g_pDocument->SwitchToMode(kModeRealTime, false);
  const int count = QuorvinLivePlatformCount();
  // Zero and -1 differ: zero platforms empty the list, while -1 leaves the list and the current
  // choice as they are.
  if (count >= 0) {
    // Refilling clears the selection, and with it the platform the live computation reads.
    const QSignalBlocker quiet(platforms_);
    platforms_->clear();
    // Names count from 1 but rows from 0, so "FP1" is row 0.
    for (int p = 1; p <= count; ++p) platforms_->addItem(QString("FP%1").arg(p));
    // Reset by hand, because the blocked signal cannot run OnSelchangePlatform.
    kw::calibration::LiveDisplay().selection = -1;
  }
  kw::document::Frame().Show(FrameWindow::QuorvinSheet, true);
  kw::calibration::QuorvinLiveDisplay& display = kw::calibration::LiveDisplay();
  if (!display.display) {
    // Set before the callback, so that an activation nested in it finds the flag set and does not
    // call it again.
    display.display = true;
    if (activateInSheet) activateInSheet(*this);
  }
  return true;
}

void CQuorvinRealtimePP::OnSelchangePlatform() {
  const QList<QListWidgetItem*> selected = platforms_->selectedItems();
  // Stores the zero-based row: choosing "FP3" gives 2.
  kw::calibration::LiveDisplay().selection = selected.isEmpty() ? -1 : platforms_->row(selected.front());
}

namespace kw::calibration::ui {
CQuorvinRealtimePP* QuorvinRealtimePage() { return g_quorvinRealtimePage; }
}  // namespace kw::calibration::ui
