// The "Search / Replace Report Items" dialog over the headless search and replace: choice lists
// of old and new event labels and file tags, the pending list, the page or whole-report scope.
#pragma once

#include <QDialog>

#include "reports/items/report_search_replace.h"

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace kw::reports::ui {

class CReportItemSearchReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  // The page to limit replacements to; 0 is the whole report.
  explicit CReportItemSearchReplaceDialog(int32_t pageNumber, QWidget* parent = nullptr);

  items::CReportItemSearchReplace& Engine() { return engine_; }

  void OnAddEventPair();
  void OnAddTagPair();
  void OnRemoveItem();
  // Applies the replacements, says so and closes.
  void OnReplace();

 private:
  void Fill(QComboBox* combo, const std::vector<std::string>& texts);

  items::CReportItemSearchReplace engine_;
  QComboBox* oldEvent_ = nullptr;
  QComboBox* newEvent_ = nullptr;
  QComboBox* oldTag_ = nullptr;
  QComboBox* newTag_ = nullptr;
  QListWidget* list_ = nullptr;
  QRadioButton* selectedPage_ = nullptr;
  QRadioButton* entireReport_ = nullptr;
};

}  // namespace kw::reports::ui
