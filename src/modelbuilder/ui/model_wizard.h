// The "Model" wizard: its first page asks how the standing trial of a new model is obtained. A
// saved static C3D file (with an optional model template) makes a hybrid model through the same
// routine as Create Hybrid Model; the snapshot from live streaming stays disabled while the program
// cannot capture a live stream.
#pragma once

#include <functional>
#include <string>

#include "controls/list_controls.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kw::modelbuilder::ui {

class CStaticModelMethodPP;

class CModelWizardPropertySheet : public CWizardPropertySheet {
 public:
  explicit CModelWizardPropertySheet(QWidget* parent = nullptr);
  // Every page removed, the method page added afresh and made active.
  void ShowStaticModelMethodPage();
  CStaticModelMethodPP* MethodPage() const { return method_; }
  void CloseSheet() override;

 private:
  CStaticModelMethodPP* method_ = nullptr;
};

class CStaticModelMethodPP : public CWizardPropertyPage {
 public:
  explicit CStaticModelMethodPP(CModelWizardPropertySheet* sheet, QWidget* parent = nullptr);
  void OnSavedFileChoice();
  void OnSnapshotChoice();
  void OnBrowseCalibrationFile();
  void OnBrowseTemplate();
  void OnNext();

  QRadioButton* SnapshotChoice() const { return snapshot_; }
  QRadioButton* SavedFileChoice() const { return savedFile_; }
  QLineEdit* CalibrationFileEdit() const { return calibration_; }
  QLineEdit* TemplateEdit() const { return template_; }
  // The open-file dialog (title, filter); empty when cancelled.
  std::function<std::string(const std::string& title, const std::string& filter)> chooseFile;

 private:
  CModelWizardPropertySheet* sheet_;
  QRadioButton* snapshot_ = nullptr;
  QRadioButton* savedFile_ = nullptr;
  QLabel* calibrationLabel_ = nullptr;
  QLineEdit* calibration_ = nullptr;
  QPushButton* browseCalibration_ = nullptr;
  QLineEdit* template_ = nullptr;
  std::string calibrationPath_;
  std::string templatePath_;
};

}  // namespace kw::modelbuilder::ui
