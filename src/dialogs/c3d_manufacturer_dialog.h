// The dialog (436) with which the user names the company, software and version label that wrote a
// C3D file, choosing among the writers the vendor table knows.
#pragma once

#include <string>
#include <vector>

#include "dialogs/c3d_manufacturer_choices.h"
#include "dialogs/init_dialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class IManufacturerSelection;

class CC3DManufacturerDlg : public CInitDialog {
  Q_OBJECT

 public:
  explicit CC3DManufacturerDlg(QWidget* parent = nullptr);

  void SetCompany(const std::string& text) { company_ = text; }
  void SetSoftware(const std::string& text) { software_ = text; }
  void SetVersionLabel(const std::string& text) { versionLabel_ = text; }
  void SetVersions(const std::vector<std::string>& texts) { versions_ = texts; }
  // The texts as OK accepted them; as set when the dialog was cancelled.
  std::string GetCompany() const { return company_; }
  std::string GetSoftware() const { return software_; }
  std::string GetVersionLabel() const { return versionLabel_; }
  std::vector<std::string> GetVersions() const { return versions_; }

  // Where Get Current Parameters reads the selected files (not owned; null: the button does nothing).
  IManufacturerSelection* selection = nullptr;

  void OnManufacturerChanged();
  void OnSoftwareChanged();
  void OnGetCurrentParameters();
  void OnOK() override;

  // The controls' state as plain data.
  ManufacturerChoices CurrentChoices() const;

 protected:
  void OnInitDialog() override;

 private:
  void ShowChoices(const ManufacturerChoices& choices);

  C3DVendorTable table_;
  std::string company_;
  std::string software_;
  std::string versionLabel_;
  std::vector<std::string> versions_;
  ManufacturerChoices choices_;

  QLabel* comment1_;
  QLabel* comment2_;
  QLabel* comment3_;
  QLabel* notice_;
  QLabel* manufacturerLabel_;
  QComboBox* manufacturer_;
  QLabel* softwareLabel_;
  QComboBox* softwareCombo_;
  QLabel* versionLabelLabel_;
  QComboBox* versionLabelCombo_;
  QLabel* versionTitle_;
  QComboBox* version_;
  QPushButton* getCurrent_;
  QPushButton* ok_;
  QPushButton* cancel_;
};
