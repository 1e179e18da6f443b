/*
 * Builds the dock bar of the hybrid model builder, a tab row over four property sheets of which at
 * most one is visible, and keeps their pages in step with the model. Tab changes and outside
 * requests end in RefreshAll, which refills the lists of the fixed pages and then the pages added
 * later by other features. While it lives, the bar is registered as the builder's windows, the
 * model windows and the pick followers, so calls from elsewhere arrive here and are passed to a
 * page, a dialog or the post-processing part. The destructor takes the pages down first and then
 * undoes the registrations.
 */
#include "modelbuilder/ui/hybrid_model_bar.h"

#include <QDialogButtonBox>
#include <QMainWindow>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "controls/scroll_dialog_bar.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/ik_constraints_page.h"
#include "modelbuilder/ui/landmark_pages.h"
#include "modelbuilder/ui/model_wizard.h"
#include "modelbuilder/ui/muscle_dialogs.h"
#include "modelbuilder/ui/muscle_pages.h"
#include "modelbuilder/ui/segment_calibration_page.h"
#include "modelbuilder/ui/segment_properties_page.h"
#include "modelbuilder/ui/segments_page.h"
#include "modelbuilder/ui/subject_data_page.h"
#include "view3d/scene/scene.h"
#include "workspace/document/model_windows.h"

namespace kw::modelbuilder::ui {
namespace {

// Set near the end of the constructor and cleared by the destructor, so it is null whenever no bar
// exists.
CHybridModelDialogBar* g_bar = nullptr;

// One of the bar's four sheets: a property sheet placed inside the bar, without buttons.
class CBuilderSheet : public CResizablePropertySheet {
 public:
  CBuilderSheet(const std::string& role, QWidget* parent) : CResizablePropertySheet("Hybrid Model Properties", parent) {
    setObjectName(QString::fromStdString(kw::controls::DialogName(310, role)));
    // A property sheet is a dialog and would open as its own window. The plain widget flag makes
    // it sit inside the bar's layout.
    setWindowFlags(Qt::Widget);
    setSizeGripEnabled(false);
    if (buttons_ != nullptr) buttons_->hide();
    Tabs()->setUsesScrollButtons(true);
  }
  // Placed in the bar, the sheet is no window of its own: Escape (and a dialog's Enter without a
  // default button) hides nothing; the bar shows and hides its sheets.
  void reject() override {}
  void accept() override {}
};

// Both arrays follow the order of the BuilderSheet values, because the code casts those values to
// sheet and tab indexes. The first array is what the user reads; the second goes into the sheets'
// object names.
constexpr const char* kTabTexts[4] = {"Segments", "Landmarks", "Muscles", "Subject Data / Metrics"};
constexpr const char* kSheetRoles[4] = {"Segments", "Landmarks", "Muscles", "Metrics"};

}  // namespace

CHybridModelDialogBar* HybridModelBar() {
  kw::document::MakeModelWindows();
  return g_bar;
}

CHybridModelDialogBar::CHybridModelDialogBar(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(310)));
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  // Leaving out the closable and floatable features means the user can move the bar between the
  // two sides but can neither close nor detach it.
  setFeatures(QDockWidget::DockWidgetMovable);
  scroll_ = new CScrollDialogBar(this);
  setWidget(scroll_);
  auto* layout = new QVBoxLayout(scroll_->Contents());
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabBar(scroll_->Contents());
  tabs_->setObjectName(QString::fromStdString(kw::controls::ControlName(1739)));
  layout->addWidget(tabs_);
  auto* frame = new QWidget(scroll_->Contents());
  frame->setObjectName(QString::fromStdString(kw::controls::ControlName(1624)));
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame, 1);
  // Tab i and sheet i are made together, and the code that shows a sheet relies on their indexes
  // being equal.
  for (size_t i = 0; i < sheets_.size(); ++i) {
    tabs_->addTab(kTabTexts[i]);
    sheets_[i] = new CBuilderSheet(kSheetRoles[i], frame);
    frameLayout->addWidget(sheets_[i]);
  }
  segments_ = new CHybridModelPP(*this);
  sheets_[0]->AddPage(segments_, "Segments");
  properties_ = new CSegmentPropertiesPP(*this);
  sheets_[0]->AddPage(properties_, "Segment Properties");
  constraints_ = new CGomConstraintsPP(*this);
  sheets_[0]->AddPage(constraints_, "IK Constraints");
  landmarks_ = new CAddModifyLandmarksPP(*this);
  sheets_[1]->AddPage(landmarks_, "Landmarks");
  muscles_ = new CHybridModelMusclesDlg(*this);
  sheets_[2]->AddPage(muscles_, "Muscles");
  metrics_ = new CModelMetricsPP(*this);
  sheets_[3]->AddPage(metrics_, "Subject Data");
  for (CResizablePropertySheet* sheet : sheets_) sheet->hide();
  // These dialogs are children of the bar's parent, so deleting the bar's contents does not remove
  // them. The destructor deletes them explicitly.
  wizard_ = new CModelWizardPropertySheet(parentWidget());
  muscleEditor_ = new CEditMusclesDlg(*this, parentWidget());
  addMuscle_ = new CAddMuscle(parentWidget());
  addMuscle_->SetEditor(muscleEditor_);
  // Connected only after all pages exist. Adding the first tab already makes a QTabBar emit
  // currentChanged, and OnTabChanged would then reach RefreshAll while the page pointers it uses
  // are not set.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
  hide();

  g_bar = this;
  // Registration comes last, when every page and dialog can answer a call. The earlier handlers
  // are kept so that the destructor can put them back.
  previousWindows_ = SetBuilderWindows(this);
  previousModelWindows_ = kw::document::SetModelWindows(this);
  kw::view3d::SetPickFollowers(this);
}

CHybridModelDialogBar::~CHybridModelDialogBar() {
  // The pages go while the bar is whole (hiding a page reaches the bar).
  scene_ = nullptr;
  // Emptied before the pages are deleted, so that a refresh set off during their removal finds no
  // hosted page. The null scene above likewise turns the highlight calls into no-ops.
  hostedPages_.clear();
  delete scroll_;
  kw::view3d::SetPickFollowers(nullptr);
  kw::document::SetModelWindows(previousModelWindows_);
  SetBuilderWindows(previousWindows_);
  // Cleared only if it still refers to this bar, so a bar created later keeps its entry.
  if (g_bar == this) g_bar = nullptr;
  delete wizard_;
  delete results_;
  // The Add/Modify Muscle dialog was given the muscle editor, so it goes first and the editor
  // outlives it.
  delete addMuscle_;
  delete muscleEditor_;
}

CModelWizardPropertySheet* CHybridModelDialogBar::ModelWizard() const { return wizard_; }
// A stored width of 0 means not measured yet. The scroll bar's width is added to the widest page
// so that a vertical scroll bar does not take space from the page.
int CHybridModelDialogBar::DefaultWidth() {
  // The pages are measured once, when the width is first asked for (the bar's first showing),
  // not at every start of the program.
  if (scroll_->DefaultWidth() == 0)
    scroll_->SetDefaultWidth(WidestPageWidth() + scroll_->VerticalBar()->sizeHint().width());
  return scroll_->DefaultWidth();
}
CEditMusclesDlg* CHybridModelDialogBar::MuscleEditor() const { return muscleEditor_; }
CAddMuscle* CHybridModelDialogBar::AddMuscleDialog() const { return addMuscle_; }

void CHybridModelDialogBar::AddPage(BuilderSheet sheet, QWidget* page, const std::string& title, bool activate) {
  CResizablePropertySheet* host = Sheet(sheet);
  host->AddPage(page, title);
  if (activate) host->Tabs()->setCurrentWidget(page);
  // The six fixed pages are left out because the bar refreshes them through their own pointers.
  // Listing them as hosted pages too would refresh them twice.
  if (dynamic_cast<IBuilderPage*>(page) != nullptr && page != segments_ && page != landmarks_ && page != muscles_ &&
      page != metrics_ && page != constraints_ && page != properties_) {
    // Pages of later features are refreshed with the bar's own; the builder's item pages refresh
    // through the page that opened them.
    const bool own = dynamic_cast<CHybridSegmentKSXPP*>(page) != nullptr || dynamic_cast<CEditLandmarkPP*>(page) != nullptr ||
                     dynamic_cast<CHybridModelMuscleKSXPP*>(page) != nullptr;
    if (!own) hostedPages_.push_back(page);
  }
}

// Takes a page out of the sheet that holds it and schedules its deletion. A page found in no sheet
// is dropped from the refresh list but not deleted.
void CHybridModelDialogBar::RemovePage(QWidget* page) {
  std::erase(hostedPages_, page);
  for (CResizablePropertySheet* sheet : sheets_) {
    const int index = sheet->Tabs()->indexOf(page);
    if (index < 0) continue;
    sheet->Tabs()->removeTab(index);
    page->hide();
    page->setParent(nullptr);
    // Deletion waits for the event loop, because the request may come from a button on the page
    // itself, whose handler is still running.
    page->deleteLater();
    return;
  }
}

// Brings the page to the front within its own sheet. The bar's tab stays as it is, so a page on
// another sheet becomes visible only once that sheet is shown.
void CHybridModelDialogBar::ActivatePage(QWidget* page) {
  for (CResizablePropertySheet* sheet : sheets_)
    if (sheet->Tabs()->indexOf(page) >= 0) sheet->Tabs()->setCurrentWidget(page);
}

void CHybridModelDialogBar::SetPageTitle(QWidget* page, const std::string& title) {
  for (CResizablePropertySheet* sheet : sheets_) {
    const int index = sheet->Tabs()->indexOf(page);
    if (index >= 0) sheet->Tabs()->setTabText(index, QString::fromStdString(title));
  }
}

void CHybridModelDialogBar::ClearHighlights() {
  if (scene_ == nullptr) return;
  scene_->selectedSegments.clear();
  scene_->selectedTargets.clear();
}

// Replaces the highlighted segment and leaves the highlighted targets alone. An index of 0 or
// below only clears: HighlightSegment(3) leaves {3}, HighlightSegment(0) leaves nothing.
void CHybridModelDialogBar::HighlightSegment(int segment) {
  if (scene_ == nullptr) return;
  scene_->selectedSegments.clear();
  if (segment > 0) scene_->selectedSegments.push_back(segment);
}

void CHybridModelDialogBar::RefreshSegmentDependents() {
  // The null checks cover a call made while the constructor is still adding pages, since the
  // segments page is created before these two.
  if (properties_ != nullptr) properties_->Refresh();
  if (constraints_ != nullptr && constraints_->isVisible()) constraints_->RefreshPage();
}

void CHybridModelDialogBar::ShowResults(const CProcessingLog& log) {
  // The window is created on first use and then reused. It is cleared each time, so it shows the
  // latest log only.
  if (results_ == nullptr) results_ = new CProcessingResultsModelessDlg("model_builder", parentWidget());
  results_->Clear();
  results_->AppendMessages(log);
  results_->Refresh();
  results_->show();
}

void CHybridModelDialogBar::OnTabChanged(int index) {
  for (size_t i = 0; i < sheets_.size(); ++i) sheets_[i]->setVisible(static_cast<int>(i) == index);
  // Passing false leaves the IK constraints page as it is on a tab change; ShowPageAndRefresh and
  // RefreshPages pass true.
  RefreshAll(false);
}

void CHybridModelDialogBar::RefreshAll(bool withConstraints) {
  // Refilling a list can set off signals that ask for another refresh. The flag makes such nested
  // calls return at once, and ScopedValue resets it on every way out.
  if (refreshing_) return;
  const kw::core::ScopedValue refreshingNow(refreshing_, true);
  landmarks_->RefreshLandmarkList();
  metrics_->RefreshMetricList();
  muscles_->RefreshMuscleLists();
  segments_->RefreshSegmentList();
  if (muscleEditor_ != nullptr && muscleEditor_->isVisible()) muscleEditor_->RefreshMuscleList();
  if (withConstraints && constraints_->isVisible()) constraints_->RefreshPage();
  // Loops over a copy, because a page may add or remove pages while it refreshes. A removed page
  // is deleted only later from the event loop, so the pointers in the copy last through the loop.
  for (QWidget* page : std::vector<QWidget*>(hostedPages_))
    if (auto* hosted = dynamic_cast<IBuilderPage*>(page)) hosted->RefreshPage();
}

// The widest of the bar's sheets with their pages, and of the pages opened in them later (a
// segment's calibration page, a landmark's, a muscle's): the bar's default width.
int CHybridModelDialogBar::WidestPageWidth() {
  int widest = tabs_->sizeHint().width();
  // A sheet's width is its widest page's and the sheet's own frame around it.
  const auto pageHint = [](QWidget* page) { return std::max(page->sizeHint().width(), page->minimumSizeHint().width()); };
  std::array<int, 4> frames{};
  for (size_t i = 0; i < sheets_.size(); ++i) {
    int pages = 0;
    for (int p = 0; p < sheets_[i]->Tabs()->count(); ++p) pages = std::max(pages, pageHint(sheets_[i]->Tabs()->widget(p)));
    // What the sheet adds around its widest page, kept for pages that are not in a sheet yet. A
    // sheet hint of 420 with a widest page of 400 gives 20, so a later page of 450 counts as 470.
    // The lower bound of 0 covers a sheet whose hint is narrower than its pages.
    frames[i] = std::max(0, sheets_[i]->sizeHint().width() - pages);
    widest = std::max(widest, pages + frames[i]);
  }
  const auto measure = [&](BuilderSheet sheet, QWidget* page) {
    widest = std::max(widest, pageHint(page) + frames[static_cast<size_t>(sheet)]);
    delete page;
  };
  // Item pages normally open on demand. One of each kind is built with an empty name just to be
  // measured, and measure deletes it straight away.
  measure(BuilderSheet::Segments, new CHybridSegmentKSXPP(*this, ""));
  measure(BuilderSheet::Landmarks, new CEditLandmarkPP(*landmarks_, ""));
  measure(BuilderSheet::Muscles, new CHybridModelMuscleKSXPP(*muscles_, ""));
  return widest;
}

void CHybridModelDialogBar::ShowBar(bool show) {
  // The bar returns to the Segments sheet and refreshes on every call, including one that hides
  // it.
  ShowPageAndRefresh(BuilderSheet::Segments);
  const bool first = show && !shownBefore_;
  // Measures the pages before the bar appears; the later call in resizeDocks then returns the
  // stored value. Resizing comes after setVisible, since a dock has to be in the layout to take a
  // width. Later showings leave the user's width alone.
  if (first) (void)DefaultWidth();
  setVisible(show);
  // The bar opens at its default width, where every page shows whole; the user may change it.
  if (first) {
    shownBefore_ = true;
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget()))
      frame->resizeDocks({this}, {DefaultWidth()}, Qt::Horizontal);
  }
}

void CHybridModelDialogBar::ShowPageAndRefresh(BuilderSheet sheet) {
  const int index = static_cast<int>(sheet);
  {
    // Without the blocker, changing the tab would run OnTabChanged and refresh everything once
    // before the refresh below.
    const QSignalBlocker blocker(tabs_);
    tabs_->setCurrentIndex(index);
  }
  // The sheets are switched here directly because the tab may already be the current one. At the
  // first showing tab 0 is current while the constructor has hidden all four sheets.
  for (size_t i = 0; i < sheets_.size(); ++i) sheets_[i]->setVisible(static_cast<int>(i) == index);
  RefreshAll(true);
}

void CHybridModelDialogBar::ShowSheet(BuilderSheet sheet) {
  ShowPageAndRefresh(sheet);
  setVisible(true);
  // Brings the bar to the front when it shares its dock area with other docks as tabs.
  raise();
}

void CHybridModelDialogBar::RefreshPages() { RefreshAll(true); }

bool CHybridModelDialogBar::ViewSegment(const std::string& segment) {
  return segments_->ShowCalibrationPage(segment) != nullptr;
}

void CHybridModelDialogBar::CloseItemPages() {
  segments_->CloseCalibrationPages();
  landmarks_->ClosePages();
  muscles_->ClosePages();
  // Hiding alone is not enough: a hidden dialog that still holds a muscle keeps receiving picked
  // points when no muscle page is in front.
  addMuscle_->ForgetMuscle();
  addMuscle_->hide();
}

void CHybridModelDialogBar::MuscleRenamed(const std::string& from, const std::string& to) {
  muscles_->FollowRename(from, to);
  addMuscle_->FollowRename(from, to);
}

namespace {
bool IsPostProcessingPage(ModelWindow window) {
  return window == ModelWindow::DigitizeLandmarksPage || window == ModelWindow::FunctionalJointsPage;
}
}  // namespace

// The post-processing pages exist only if that part is set and says so. The muscle editor and the
// wizard are created in the constructor, so they exist as long as the bar does; other windows are
// reported as absent.
bool CHybridModelDialogBar::Exists(ModelWindow window) const {
  if (IsPostProcessingPage(window)) return postProcessing_ != nullptr && postProcessing_->Exists(window);
  return window == ModelWindow::MuscleEditor || window == ModelWindow::ModelSheet;
}

bool CHybridModelDialogBar::IsVisible(ModelWindow window) const {
  if (IsPostProcessingPage(window)) return postProcessing_ != nullptr && postProcessing_->IsVisible(window);
  if (window == ModelWindow::MuscleEditor) return muscleEditor_->isVisible();
  if (window == ModelWindow::ModelSheet) return wizard_->isVisible();
  return false;
}

// A window that is none of the kinds handled here is ignored, as is a post-processing page while
// that part is not set.
void CHybridModelDialogBar::Show(ModelWindow window, bool show) {
  if (IsPostProcessingPage(window)) {
    if (postProcessing_ != nullptr) postProcessing_->Show(window, show);
  } else if (window == ModelWindow::ModelSheet) {
    wizard_->setVisible(show);
  } else if (window == ModelWindow::MuscleEditor) {
    muscleEditor_->setVisible(show);
    if (show) muscleEditor_->raise();
  }
}

void CHybridModelDialogBar::RefillMuscleEditor(IWorkspaceLinkModel* /*model*/) { muscleEditor_->RefreshMuscleList(); }

void CHybridModelDialogBar::ShowStaticModelMethodPage() { wizard_->ShowStaticModelMethodPage(); }

void CHybridModelDialogBar::RefreshDigitizeTrialFrames() {
  if (postProcessing_ != nullptr) postProcessing_->RefreshDigitizeTrialFrames();
}
int32_t CHybridModelDialogBar::FunctionalJointListSelection() const {
  // Without the post-processing part the answer is -1, the same as no selection. The calls around
  // this one do nothing in that case.
  return postProcessing_ != nullptr ? postProcessing_->FunctionalJointListSelection() : -1;
}
void CHybridModelDialogBar::SelectFunctionalJoint(int32_t index) {
  if (postProcessing_ != nullptr) postProcessing_->SelectFunctionalJoint(index);
}
void CHybridModelDialogBar::RefillFunctionalJointLists() {
  if (postProcessing_ != nullptr) postProcessing_->RefillFunctionalJointLists();
}
void CHybridModelDialogBar::EmptyFunctionalJointLists() {
  if (postProcessing_ != nullptr) postProcessing_->EmptyFunctionalJointLists();
}

// Qt counts a widget as visible only if all its parents are, so this is false while another sheet
// is in front or the bar is hidden.
bool CHybridModelDialogBar::SegmentListPageVisible() const { return segments_->isVisible(); }

void CHybridModelDialogBar::SelectSegmentInListPage(int32_t segment) { segments_->SelectSegmentRow(segment); }

void CHybridModelDialogBar::RefreshLandmarkPage() {
  // A hidden page is skipped without harm to its list, since switching to its tab runs RefreshAll,
  // which refills it.
  if (landmarks_->isVisible()) landmarks_->RefreshLandmarkList();
}

// Picks go to the Add/Modify Muscle dialog while it shows a muscle, else to the muscle page in
// front, else to the muscle the dialog was last given.
bool CHybridModelDialogBar::AddMuscleVisible() const {
  return addMuscle_->HoldsMuscle() || muscles_->ActiveMusclePage() != nullptr;
}

// Passes on the name of the picked point; the position is not used. If the dialog holds no muscle
// and no muscle page is active, the pick is dropped.
void CHybridModelDialogBar::GiveMusclePoint(const std::string& name, const std::array<float, 3>& /*position*/) {
  CHybridModelMuscleKSXPP* page = muscles_->ActiveMusclePage();
  // A visible dialog that holds a muscle wins over a page. Once hidden, it gets the point only if
  // no page is active: with muscle A in the hidden dialog and a page open for muscle B, the point
  // goes to B.
  if (addMuscle_->HoldsMuscle() && (addMuscle_->isVisible() || page == nullptr)) {
    addMuscle_->TakePickedPoint(name);
  } else if (page != nullptr) {
    page->AppendLandmark(name);
  }
}

}  // namespace kw::modelbuilder::ui
