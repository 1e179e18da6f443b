// The biofeedback bar: the basic bar's streaming controls, the processing pipeline built from the
// command catalogue, the graph pipeline's graphs, their files and the graph display settings.
// What each control does to the pipelines is the engine layer's (realtime/biofeedback_bar.h).
#pragma once

#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace kw::plugins {
class CPluginHost;
}
namespace kw::realtime {
class CRealTimeEngine;
}

namespace kw::realtime::ui {

class CRT_Basic_DlgBar;

class CRT_Biofeedback_DlgBar : public QWidget {
  Q_OBJECT
 public:
  // engine and host null: the process-wide ones. The bar follows the engine's pipeline and
  // settings changes while it lives.
  explicit CRT_Biofeedback_DlgBar(QWidget* parent = nullptr, CRealTimeEngine* engine = nullptr,
                                  kw::plugins::CPluginHost* host = nullptr);
  ~CRT_Biofeedback_DlgBar() override;

  // The graph list from the graph pipeline (descriptions reloaded), the engine's numbers into the
  // edits and its settings into the boxes.
  void UpdateControls();
  // The process list from the processing pipeline.
  void UpdateProcessList();

  CRT_Basic_DlgBar* Streaming() const { return basic_; }
  QTreeWidget* ProcessTree() const { return tree_; }
  QListWidget* ProcessList() const { return processes_; }
  QListWidget* GraphList() const { return graphs_; }

  // The handlers (the buttons call them; tests may too).
  void AddSelectedProcess();
  void RemoveSelectedProcesses();
  void ClearPipeline();
  void EditFocusedProcess();
  void MoveProcesses(int delta);
  void AddGraph();
  void DeleteGraph();
  void EditFocusedGraph();
  void MoveGraphs(int delta);

 private:
  CRealTimeEngine& Engine() const;
  void FillGraphList();
  void ShowSettings();
  CRealTimeEngine* engine_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  CRT_Basic_DlgBar* basic_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QListWidget* processes_ = nullptr;
  QListWidget* graphs_ = nullptr;
  QLineEdit* framesToGraph_ = nullptr;
  QLineEdit* maximumGap_ = nullptr;
  QRadioButton* panes_[3] = {};  // X-Y, Y-Z, X-Z
  QCheckBox* fullScreen_ = nullptr;
  QCheckBox* sounds_ = nullptr;
  QCheckBox* switchVertical_ = nullptr;
  QCheckBox* switchHorizontal_ = nullptr;
};

inline constexpr int kBiofeedbackBarTemplate = 263;

}  // namespace kw::realtime::ui
