// The platform locator's property sheet "Tarvel": "Jig Dimensions" (the jigs of a jig file copied
// into the locator model), "Assignments" (jigs to force platforms, with each jig's identified
// markers) and "Streaming" (real-time mode). The Assignments page refuses activation without an
// active locator trial, and the sheet then keeps its tab.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "calibration/jig_definition.h"
#include "calibration/ui/tester_sheet.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class CSegment_Tarvel;
class LinkModel_Hybrid;

namespace kw::calibration::ui {
// The locator model: the active model, else the workspace's only model; null when neither.
LinkModel_Hybrid* LocatorModel();
}  // namespace kw::calibration::ui

class CTarvelJigDimensionsPP : public QWidget {
 public:
  explicit CTarvelJigDimensionsPP(QWidget* parent = nullptr);
  bool OnSetActive();
  void ReadJigTable(const std::string& path);
  void ShowJigFilePath();
  void OnBrowseJigFile();
  void OnSelchangeJigList();
  // "Update Jigs": the table as last read copied into the locator model's jig segments.
  void OnOK();

  QListWidget* JigList() const { return jigs_; }
  QLineEdit* PathEdit() const { return path_; }
  QLineEdit* Coordinate(int index) const { return coordinates_[static_cast<size_t>(index)]; }
  const std::vector<kw::calibration::JigDefinition>& Table() const { return table_; }
  // The file-open dialog; returns the chosen path, empty when cancelled.
  std::function<std::string(const std::string& folder)> chooseFile;

 private:
  bool pageFlag_ = true;
  std::string jigFilePath_;
  std::vector<kw::calibration::JigDefinition> table_;
  QListWidget* jigs_;
  QLineEdit* path_;
  std::array<QLineEdit*, 12> coordinates_{};
};

class CTarvelAssignmentsPP : public QWidget {
 public:
  explicit CTarvelAssignmentsPP(QWidget* parent = nullptr);
  bool OnSetActive();
  bool FillLists();
  void OnSelchangePlatformList();
  void OnSelchangeJigList();
  void ShowJigMarkers(const CSegment_Tarvel& jig);

  QListWidget* PlatformList() const { return platforms_; }
  QListWidget* JigList() const { return jigs_; }
  QComboBox* MarkerList(int k) const { return markers_[static_cast<size_t>(k)]; }

 private:
  bool pageFlag_ = true;
  QListWidget* platforms_;
  QListWidget* jigs_;
  std::array<QComboBox*, 4> markers_{};
};

class CTarvelRealtimePP : public QWidget {
 public:
  explicit CTarvelRealtimePP(QWidget* parent = nullptr);
  bool OnSetActive();
  void OnKillActive() { active_ = false; }
  bool IsActive() const { return active_; }

 private:
  bool active_ = false;
};

namespace kw::calibration::ui {

class CTarvelSheet : public CAskingSheet {
 public:
  explicit CTarvelSheet(QWidget* parent = nullptr);
  ~CTarvelSheet() override;

  CTarvelJigDimensionsPP* JigDimensionsPage() const { return dimensions_; }
  CTarvelAssignmentsPP* AssignmentsPage() const { return assignments_; }
  CTarvelRealtimePP* RealtimePage() const { return realtime_; }

 private:
  CTarvelJigDimensionsPP* dimensions_;
  CTarvelAssignmentsPP* assignments_;
  CTarvelRealtimePP* realtime_;
};

// The locator's sheet, null while none exists.
CTarvelSheet* TarvelSheet();

}  // namespace kw::calibration::ui
