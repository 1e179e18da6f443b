// The filter command dialog (dialog 457) of GCVSPL, Butterworth_Filter_Onepass and
// Teager_Kaiser_Energy: the value fields the command uses, the result folder, and the event
// sequence and excluded events chosen from the workspace's events. It edits a FilterDialogModel.
#pragma once

#include <QDialog>
#include <map>

#include "commands/signal_filter/filter_base.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace kw::dialogs {
// Control ids of the dialog.
inline constexpr int kIdcFilterResultFolder = 1036;
inline constexpr int kIdcDefinedEvents = 1410;
inline constexpr int kIdcAddToSequence = 1411;
inline constexpr int kIdcRemoveFromSequence = 1412;
inline constexpr int kIdcEventSequence = 1413;
inline constexpr int kIdcExcludedEvents = 1414;
inline constexpr int kIdcAddToExcluded = 1415;
inline constexpr int kIdcRemoveFromExcluded = 1416;
inline constexpr int kIdcMoveSequenceEntry = 1417;  // holds the "up" and "down" buttons
}  // namespace kw::dialogs

class CCommandSignalFilterBaseDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CCommandSignalFilterBaseDlg(const FilterDialogModel& model, QWidget* parent = nullptr);

  // The values as edited (taken from the controls when the dialog is accepted).
  const FilterDialogModel& Model() const { return model_; }
  void accept() override;

 private:
  void FillLists();
  void AddToSequence();
  void RemoveFromSequence();
  void AddToExcluded();
  void RemoveFromExcluded();
  void MoveEntry(int delta);

  FilterDialogModel model_;
  QLineEdit* folder_ = nullptr;
  std::map<int, QLineEdit*> edits_;  // by control id
  std::map<int, QLabel*> labels_;
  QListWidget* defined_ = nullptr;
  QListWidget* sequence_ = nullptr;
  QListWidget* excluded_ = nullptr;
};

namespace kw::dialogs {
// The editor of the filter commands: the dialog, modal; the model holds the edits after OK.
bool EditSignalFilterDialog(FilterDialogModel& model, QWidget* parent);
// Installs that editor into the command-dialog seam.
void InstallSignalFilterDialog();
}  // namespace kw::dialogs
