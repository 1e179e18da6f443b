// The pipeline workshop window (250, "Dodezivu Reduzuro"): the available commands by category,
// the commands of the main or the recalc pipeline, and the operations that build, edit, open,
// save, step and run a pipeline.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "pipeline/ui/workshop_logic.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
namespace kw::pipeline::ui {
class CProcessingResultsDlg;
}

// A file dialog the workshop shows; the chosen path, empty on Cancel.
struct WorkshopFileRequest {
  bool save = false;
  std::string title;
  std::string filter;  // "Name (*.x)|*.x|...||"
  std::string defaultExtension;
  std::string startFolder;
};
using WorkshopFileDialog = std::function<std::string(const WorkshopFileRequest&)>;

class CPipelineProcessingDlg : public QDialog {
  Q_OBJECT
 public:
  CPipelineProcessingDlg(CPipeline& mainPipeline, CPipeline& recalcPipeline, CCommandCatalogue& catalogue,
                         QWidget* parent = nullptr);
  ~CPipelineProcessingDlg() override;

  // Replaceable for tests and for other hosts: the file dialogs, the meta-command file loader,
  // and how an outside editor starts (program empty: the desktop's default).
  WorkshopFileDialog fileDialog;
  kw::pipeline::ui::MetaCommandLoader metaCommandLoader;
  std::function<bool(const std::string& program, const std::string& path)> startEditor;

  // Operations other parts of the program call.
  void FillPipelineTree();
  void FillAvailableCommandsTree();
  void RunScriptInWorkshop(const std::string& path);
  void ShowPipeline(kw::pipeline::ui::ShownPipeline shown);

  // Buttons and menus.
  void OnAdd();
  void OnRemove();
  void OnMove(bool up);
  void OnEdit();
  void OnText();
  void OnOpen();
  void OnSave();
  void OnClear();
  void OnClearParameters();
  void OnImportSelectedSignals();
  void OnEditWithNotepad();
  void OnChooseSound();
  void ClearPipeline();
  void StepSelectedCommands();
  void ExecutePipeline();
  void CopyCommandTextToClipboard(const CCommandBase* command);
  void CopyAvailableCommandText();
  void CopyPipelineCommandText();
  void PasteFromClipboard();
  void CreateMetaCommandFromSelection();
  // After a breakpoint window resumed a run: the results window shows the continued log.
  void RefreshResultsAfterResume(const CProcessingLog& log);

  // State, for the program and for tests.
  CPipeline& ShownPipelineObject() const;
  kw::pipeline::ui::ShownPipeline Shown() const { return shown_; }
  bool PlaySound() const { return playSound_; }
  const std::string& Sound() const { return sound_; }
  kw::pipeline::ui::CProcessingResultsDlg* ResultsWindow() const { return results_; }
  QTreeWidget* AvailableTree() const { return availTree_; }
  QTreeWidget* PipelineTree() const { return cmdTree_; }
  // Selects the top-level pipeline item at the position (only it); null when there is none.
  QTreeWidgetItem* selCmdWithIdx(int index);
  // Positions of the selected top-level items, in display order.
  std::vector<int> SelectedPositions() const;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildWindow();
  void ReadSettings();
  void UpdateControls();
  void cmdAvailHelpCtrlUpdate();
  void cmdPreviewAndHelpCtrlsUpdate();
  void UpdateCountLabels();
  int cmdItemFirstSelIdxGet() const;
  const CCommandBase* availCmdSelGet() const;
  const CCommandBase* cmdSelGet() const;
  bool availCmdSelected() const;
  bool CurrentIsSubCommand() const;
  void LeaveSubCommand();
  int SelectedItemCount() const;
  void SelectPositions(const std::vector<int>& positions);
  void EditSelected(bool asText);
  void ShowResults(const CProcessingLog& log, bool always);
  void PlayCompletionSound();
  void FocusTrees();
  std::string ChooseFile(const WorkshopFileRequest& request);

  CPipeline& main_;
  CPipeline& recalc_;
  CCommandCatalogue& catalogue_;
  kw::pipeline::ui::ShownPipeline shown_ = kw::pipeline::ui::ShownPipeline::Main;
  bool editInProgress_ = false;
  bool playSound_ = false;
  std::string sound_;
  std::string scriptExtension_ = "kss";
  std::string scriptFilter_;

  QRadioButton* radioMain_;
  QRadioButton* radioRecalc_;
  QPushButton* open_;
  QPushButton* save_;
  QPushButton* clear_;
  QPushButton* clearParameters_;
  QPushButton* step_;
  QPushButton* execute_;
  QCheckBox* halt_;
  QCheckBox* playSoundBox_;
  QPushButton* chooseSound_;
  QLabel* availLabel_;
  QTreeWidget* availTree_;
  QLabel* availHelp_;
  QPushButton* add_;
  QPushButton* remove_;
  QLabel* cmdLabel_;
  QTreeWidget* cmdTree_;
  QWidget* spin_;
  QToolButton* up_;
  QToolButton* down_;
  QTextEdit* preview_;
  QPushButton* import_;
  QPushButton* edit_;
  QPushButton* text_;
  QPushButton* notepad_;
  QLabel* cmdHelp_;
  kw::pipeline::ui::CProcessingResultsDlg* results_;
};
