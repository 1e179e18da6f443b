/*
 * Runs a tabbed sheet whose pages can refuse to be shown. Pages enter through InsertPage with
 * optional hooks, and a tab change by the user goes to SetActivePage, which asks the page and then
 * sets the tab bar to the result. current_ records the accepted page and the tab bar follows it;
 * switching_ makes OnTabChanged ignore the moves the sheet makes itself.
 */
#include "calibration/ui/tester_sheet.h"

#include <QSignalBlocker>
#include <QTabWidget>

#include "calibration/ui/marker_assignment_page.h"
#include "calibration/ui/realtime_page.h"
#include "dialogs/dialog_template.h"

namespace kw::calibration::ui {

namespace {
CQuorvinSheet* g_quorvinSheet = nullptr;
}  // namespace

CQuorvinSheet* QuorvinSheet() { return g_quorvinSheet; }

CAskingSheet::CAskingSheet(const std::string& caption, QWidget* parent) : CMyPropertySheet(caption, parent) {
  QObject::connect(Tabs(), &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

CQuorvinSheet::CQuorvinSheet(QWidget* parent) : CAskingSheet("Quorvin", parent) {
  setObjectName("QuorvinSheet");
  // The rod dimension pages go between these two.
  marker_ = AddTesterPage(new CQuorvinMarkerPP(Tabs()),
                          {{}, [this](ZIdCapDataFile*) { marker_->FillPage(); }, {}});
  realtime_ = AddTesterPage(new CQuorvinRealtimePP(Tabs()));
  // From here on InsertPage places new pages in front of this one.
  lastPage_ = realtime_;
  g_quorvinSheet = this;
}

CQuorvinSheet::~CQuorvinSheet() {
  if (g_quorvinSheet == this) g_quorvinSheet = nullptr;
}

void CAskingSheet::InsertPage(QWidget& page, QuorvinSheetPageHooks hooks) {
  const int position = lastPage_ != nullptr ? Tabs()->indexOf(lastPage_) : Tabs()->count();
  {
    // The first tab inserted becomes current and would otherwise be reported as a user's change.
    const QSignalBlocker quiet(Tabs());
    Tabs()->insertTab(position, &page, page.windowTitle());
  }
  // Kept in order of insertion, which can differ from tab order, so entries are found by widget
  // and not by index.
  pages_.push_back({&page, std::move(hooks)});
  // Read back because a tab inserted at or before the current one shifts it: with tab 1 current,
  // an insertion at 1 makes it tab 2.
  current_ = Tabs()->currentIndex();
}

// Null for an index out of range, as the tab widget then returns no page.
const CAskingSheet::Entry* CAskingSheet::EntryAt(int index) const {
  QWidget* page = Tabs()->widget(index);
  for (const Entry& entry : pages_)
    if (entry.page == page) return &entry;
  return nullptr;
}

int CAskingSheet::ActiveIndex() const { return current_; }
int CAskingSheet::PageCount() const { return Tabs()->count(); }

QWidget* CAskingSheet::PageByDialog(int resource) const {
  const QString name = DialogObjectName(resource);
  for (const Entry& entry : pages_)
    if (entry.page->objectName() == name) return entry.page;
  return nullptr;
}

bool CAskingSheet::SetActivePage(int index) {
  const Entry* entry = EntryAt(index);
  if (entry == nullptr) return false;
  // The page already shown is not asked again.
  if (index == current_) return true;
  // A page's hook may call back into the sheet; only the outermost call clears switching_, so a
  // nested one does not let tab signals through early.
  const bool outer = !switching_;
  switching_ = true;
  const bool accepted = !entry->hooks.onSetActive || entry->hooks.onSetActive();
  // Whatever the page did meanwhile, the sheet ends on the asked page, or stays where it was.
  if (accepted) current_ = index;
  // Also undoes a move made during a refused activation: if page 2 refuses while current_ is 0,
  // the bar returns to 0.
  Tabs()->setCurrentIndex(current_);
  if (outer) switching_ = false;
  return accepted;
}

bool CAskingSheet::SetActivePage(QWidget& page) { return SetActivePage(Tabs()->indexOf(&page)); }

// Moves to the page without running its onSetActive hook; a page that is not in the sheet changes
// nothing.
void CAskingSheet::ShowPageWithoutAsking(QWidget& page) {
  const int index = Tabs()->indexOf(&page);
  if (index < 0) return;
  const bool outer = !switching_;
  switching_ = true;
  current_ = index;
  Tabs()->setCurrentIndex(index);
  if (outer) switching_ = false;
}

void CAskingSheet::OnTabChanged(int index) {
  if (switching_ || index == current_) return;
  // The tab bar has moved already: SetActivePage moves it back when the page refuses.
  const int asked = index;
  {
    // The bar goes back silently first, so the asked page's hook runs while the former page is
    // still the one shown.
    const QSignalBlocker quiet(Tabs());
    Tabs()->setCurrentIndex(current_);
  }
  SetActivePage(asked);
}

void CAskingSheet::RefreshPages(ZIdCapDataFile* file) {
  for (const Entry& entry : pages_)
    if (entry.hooks.refresh) entry.hooks.refresh(file);
}

void CAskingSheet::ResetPages() {
  for (const Entry& entry : pages_)
    if (entry.hooks.reset) entry.hooks.reset();
}

}  // namespace kw::calibration::ui
