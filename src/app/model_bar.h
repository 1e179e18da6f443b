// The model bar (dialog bar 238): a drop-down list of the workspace's link models (1230) and a
// spin control (1231). In the model-builder and real-time modes its selected model is the model
// the builder works on.
#pragma once

#include <QToolBar>

#include <string>

#include "app/model_bar_list.h"

class CMainFrame;
class QComboBox;
class QSpinBox;

class CKestrovaModelDlgBar : public QToolBar {
  Q_OBJECT
 public:
  explicit CKestrovaModelDlgBar(kw::app::IModelBarHost* host = nullptr, QWidget* parent = nullptr);

  // Every caller passes 5 (show).
  void UpdateModelList(int show = 5);
  void OnSelchangeModel(int index);
  // A spin step: +1 moves towards the last entry.
  void OnDeltaposModelSpin(int delta);

  // The model name of the selected entry; empty when none.
  const std::string& SelectedModelName() const { return list_.SelectedModelName(); }
  const kw::app::CModelBarList& List() const { return list_; }
  QComboBox* Combo() const { return combo_; }
  QSpinBox* Spin() const { return spin_; }

 private:
  void ShowList();

  kw::app::CModelBarList list_;
  QComboBox* combo_ = nullptr;
  QSpinBox* spin_ = nullptr;
  bool filling_ = false;
};

// Creates the bar as a band along the main window's lower edge and gives it the frame's model-bar
// slot, which shows it with the panes of the model-builder and real-time modes.
CKestrovaModelDlgBar* CreateModelBar(CMainFrame& frame, kw::app::IModelBarHost* host);
