// "Add/Modify Real-Time Feedback": the dialog in which one biofeedback graph's description is
// edited (signal and component, grid cell, kind, colours, bands, events, warnings and sounds).
#pragma once

#include <QDialog>
#include <map>

#include "realtime/biofeedback_graph.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace kw::realtime::ui {

class CRT_Add_Modify_Biofeedback_Graph_Dlg : public QDialog {
  Q_OBJECT
 public:
  // Shows the description; the live signals and events come from the engine's table (null: none).
  CRT_Add_Modify_Biofeedback_Graph_Dlg(QWidget* parent, const BiofeedbackGraphInfo& graph, CDataTable* liveTable);

  // The description as the controls give it (what OK keeps).
  const BiofeedbackGraphInfo& Graph() const { return graph_; }
  void accept() override;

  QWidget* Control(int id) const;

 private:
  void ShowDescription(CDataTable* liveTable);
  void ShowKind(int kind);
  BiofeedbackGraphInfo graph_;
  std::map<int, QWidget*> controls_;
  template <typename T>
  T* Add(int id, T* widget);
};

// Runs the dialog on the description: true (the description changed) on OK.
bool EditBiofeedbackGraph(QWidget* parent, BiofeedbackGraphInfo& graph);

inline constexpr int kBiofeedbackGraphDialogTemplate = 451;

}  // namespace kw::realtime::ui
