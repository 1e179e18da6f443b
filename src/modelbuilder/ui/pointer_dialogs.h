// The pointer's dialogs: the digitizing pointer configuration (the active hybrid model's wand:
// orientation markers, tip offsets, spring and trigger markers or tracking markers; its files) and
// the query for the starting marker of a rigid-body pointer file. The rules are the digitizing
// library's (digitizing/wand_setup.h, digitizing/pointer_files.h); the dialogs only show them.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace kw::modelbuilder::ui {

// Modal "Digitizing Pointer Configuration". The marker boxes, the spring box and clearing the
// third marker change the model's wand at once (and stay after Escape); OK applies the rest, builds
// the WAND segment or the tip landmarks and recomputes the model's trials.
class CDigitizingPointerConfigurationDialog : public QDialog {
 public:
  explicit CDigitizingPointerConfigurationDialog(QWidget* parent = nullptr);

  void RefreshControls();
  void OnMarkerChosen(size_t box);  // 0-2 orientation markers, 3-4 trigger markers
  void OnSpringClicked();
  void OnUseThirdMarkerClicked();
  // Applies the form to the model (false when a name cannot be stored: a box says so).
  bool ApplyToModel(bool recompute);
  void OnLoadConfigFile();
  void OnSaveConfigFile();
  void accept() override;

  QComboBox* MarkerBox(size_t box) const { return boxes_[box]; }
  QLineEdit* OffsetEdit(size_t k) const { return offsets_[k]; }  // x, y, z, x2, y2, z2
  QCheckBox* SpringBox() const { return spring_; }
  QCheckBox* ThirdMarkerBox() const { return third_; }
  QListWidget* TrackingList() const { return tracking_; }
  // The file dialogs: the path chosen, empty when cancelled.
  std::function<std::string()> chooseLoadPath;
  std::function<std::string()> chooseSavePath;

 private:
  std::array<QComboBox*, 5> boxes_{};
  std::array<QLineEdit*, 6> offsets_{};
  QCheckBox* spring_ = nullptr;
  QCheckBox* third_ = nullptr;
  QListWidget* tracking_ = nullptr;
  bool filling_ = false;
};

// Modal query for the marker a rigid-body pointer file starts at (OK with the text, Cancel).
class CPointerStartingMarkerDlg : public QDialog {
 public:
  explicit CPointerStartingMarkerDlg(QWidget* parent = nullptr);
  QLineEdit* Edit() const { return edit_; }

 private:
  QLineEdit* edit_ = nullptr;
};

// Installs the query dialog as the digitizing library's starting-marker query.
void InstallPointerStartingMarkerQuery();

}  // namespace kw::modelbuilder::ui
