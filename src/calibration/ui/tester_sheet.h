// The calibration tester's property sheet "Quorvin": its pages in order (marker assignment, the
// rod dimension pages, streaming last). Before switching tabs the sheet asks the page through its
// OnSetActive and stays on the current page when the page refuses.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <vector>

#include "controls/resizable_bases.h"

class CQuorvinMarkerPP;
class CQuorvinRealtimePP;
class ZIdCapDataFile;

namespace kw::calibration::ui {

// The compute-dimensions page's dialog, the page the mode switch makes active.
inline constexpr int kQuorvinComputeDimensionsDialog = 388;
// The rod dimensions page's dialog, the page the tool bar's rod button opens.
inline constexpr int kQuorvinDimensionsDialog = 368;

// What the sheet calls on one page; empty hooks are skipped (an empty onSetActive accepts).
struct QuorvinSheetPageHooks {
  std::function<bool()> onSetActive;
  // The tester's pages refreshed for the active file (null when none).
  std::function<void(ZIdCapDataFile*)> refresh;
  // The workspace was cleared.
  std::function<void()> reset;
};

// A property sheet whose pages may refuse activation: before switching tabs it asks the page and
// stays on the current page when the page refuses. Added pages go before the page kept last.
class CAskingSheet : public CMyPropertySheet {
 public:
  explicit CAskingSheet(const std::string& caption, QWidget* parent = nullptr);

  // Adds a page before the page kept last (or last while there is none), captioned by its window
  // title. A page with `bool OnSetActive()` is asked before it becomes active; one with an
  // `activateInSheet` member is given the sheet's way of making it the active page.
  template <class Page>
  Page* AddTesterPage(Page* page, QuorvinSheetPageHooks hooks = {}) {
    if (!hooks.onSetActive) {
      if constexpr (requires { { page->OnSetActive() } -> std::convertible_to<bool>; })
        hooks.onSetActive = [page] { return page->OnSetActive(); };
    }
    if constexpr (requires { page->activateInSheet = [](QWidget&) {}; })
      page->activateInSheet = [this](QWidget& shown) { ShowPageWithoutAsking(shown); };
    InsertPage(*page, std::move(hooks));
    return page;
  }

  // Asks the page and makes it the active one when it accepts; false when refused or unknown.
  bool SetActivePage(int index);
  bool SetActivePage(QWidget& page);
  // The page whose object name is the dialog's ("IDD_<resource>"), null when the sheet lacks it.
  QWidget* PageByDialog(int resource) const;
  int ActiveIndex() const;
  int PageCount() const;

  void RefreshPages(ZIdCapDataFile* file);
  void ResetPages();

 protected:
  // The page later pages are put before.
  QWidget* lastPage_ = nullptr;

 private:
  struct Entry {
    QWidget* page;
    QuorvinSheetPageHooks hooks;
  };
  void InsertPage(QWidget& page, QuorvinSheetPageHooks hooks);
  void ShowPageWithoutAsking(QWidget& page);
  void OnTabChanged(int index);
  const Entry* EntryAt(int index) const;

  std::vector<Entry> pages_;
  int current_ = 0;
  bool switching_ = false;
};

class CQuorvinSheet : public CAskingSheet {
 public:
  // The sheet with its pages; the tester's sheet pointer points at it while it lives.
  explicit CQuorvinSheet(QWidget* parent = nullptr);
  ~CQuorvinSheet() override;

  CQuorvinMarkerPP* MarkerPage() const { return marker_; }
  CQuorvinRealtimePP* RealtimePage() const { return realtime_; }

 private:
  CQuorvinMarkerPP* marker_ = nullptr;
  CQuorvinRealtimePP* realtime_ = nullptr;
};

// The tester's sheet, null while none exists.
CQuorvinSheet* QuorvinSheet();

}  // namespace kw::calibration::ui
