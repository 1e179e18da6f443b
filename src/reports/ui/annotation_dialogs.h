// The graph annotation dialogs: "Annotations" (111) edits one annotation, "Annotations Editor"
// (277) lists a graph's annotations with Add, Edit and Delete. The graph dialog opens the editor
// on a copy of its annotations and takes the list back on OK.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "reports/graphs/graph_records.h"

class QComboBox;
class QRadioButton;
class QTreeWidget;

namespace kw::reports::ui {

class CEditAnnotationDlg : public QDialog {
 public:
  explicit CEditAnnotationDlg(QWidget* parent = nullptr);
  // Fills the lists (the event labels of the workspace in upper case, each once) and shows the
  // members; exec runs it first.
  void OnInitDialog();
  int exec() override;
  // Takes the boxes into the members and closes; "Please fill in all the entries!" while a style,
  // colour or size is not chosen or the event text is empty.
  void OnOK();
  // The entry the members describe (an unknown colour is red, an unknown style TICKS).
  GraphEventEntry Entry() const;

  std::string style;
  std::string colour;
  std::string event;
  std::string size;
  int32_t scope = -1;  // 0 global, 1 local
  bool allGraphs = true;

 private:
  QComboBox* style_ = nullptr;
  QComboBox* colour_ = nullptr;
  QComboBox* size_ = nullptr;
  QComboBox* event_ = nullptr;
  QRadioButton* global_ = nullptr;
  QRadioButton* local_ = nullptr;
  QRadioButton* all_ = nullptr;
  QRadioButton* average_ = nullptr;
};

class CEditReport2DAnnotationsDlg : public QDialog {
 public:
  explicit CEditReport2DAnnotationsDlg(QWidget* parent = nullptr);
  // The rows of the list from the annotations; exec runs it first.
  void OnInitDialog();
  int exec() override;
  void OnAdd();
  // Edits the selected row ("No annotation is selected!" without one); the row keeps its place.
  void OnEdit();
  // Deletes the selected row; nothing without one.
  void OnDelete();

  std::vector<GraphEventEntry> annotations;
  // How the one-annotation dialog runs (true for OK); by default modally.
  std::function<bool(CEditAnnotationDlg&)> runAnnotationDialog;

 private:
  void SetRow(int row, const GraphEventEntry& entry, bool insert);
  QTreeWidget* list_ = nullptr;
};

// The editor on a copy of the list; the list takes the edits on OK.
bool EditAnnotations(std::vector<GraphEventEntry>& annotations, QWidget* parent);

}  // namespace kw::reports::ui
