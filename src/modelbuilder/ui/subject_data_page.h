// The Subject Data page: the active model's metrics (subject data, radii, lengths) listed with
// their expressions and values, added, modified, edited in place, deleted, reordered, and the
// model built.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "modelbuilder/ui/hybrid_model_bar.h"

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class LinkModel_Hybrid;

namespace kw::modelbuilder::ui {

class CUpDown;

class CModelMetricsPP : public QWidget, public IBuilderPage {
 public:
  explicit CModelMetricsPP(CHybridModelDialogBar& bar);
  void RefreshPage() override { RefreshMetricList(); }
  void RefreshMetricList();

  void OnAddNew();
  void OnModifySelected();
  void OnDeleteSelected();
  void OnMove(int delta);
  void OnBuild();
  // The end of an in-place edit of a row's expression.
  void OnExpressionEdited(int row, const std::string& text);

  QTableWidget* List() const { return list_; }
  // The name-and-value dialog; true when confirmed (name and value then hold the entries).
  std::function<bool(const std::string& title, bool nameFixed, std::string& name, std::string& value)> askNameAndValue;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnSelectionChanged();
  // Runs the dialog until a name without a space is confirmed; false when cancelled.
  bool AskItem(const std::string& title, bool nameFixed, std::string& name, std::string& value);
  // Asks until the item is accepted (or the prompt cancelled), then evaluates the subject data and
  // marks the document modified.
  bool AskAndSetItem(LinkModel_Hybrid& model, const std::string& title, bool nameFixed, std::string& name,
                     std::string& value);
  QTableWidget* list_ = nullptr;
  CUpDown* upDown_ = nullptr;
  QPushButton* modify_ = nullptr;
  QPushButton* delete_ = nullptr;
  bool filling_ = false;
};

}  // namespace kw::modelbuilder::ui
