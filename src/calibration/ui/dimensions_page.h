// Page 368, "Dimensions": the active tester trial's rod (marker locations, mass, length, plate
// thickness) as edits with a "#" beside each edited value; "Update Quorvin Segment and Results"
// writes them into the rod, "Browse for INI" loads a rod file and "Save INI" writes one.
#pragma once

#include <array>
#include <functional>
#include <string>

#include <QWidget>

#include "calibration/rod_dimension_pages.h"

class QLabel;
class QLineEdit;

class CQuorvinDimensionsPP : public QWidget {
 public:
  explicit CQuorvinDimensionsPP(QWidget* parent = nullptr);
  ~CQuorvinDimensionsPP() override;

  // False (the sheet keeps its tab) without a tester trial among the open files.
  bool OnSetActive();
  void RefreshFromSegment();
  void OnOK();
  void OnBrowseIni();
  void OnSaveIni();

  QLineEdit* Field(int field) const { return edits_[static_cast<size_t>(field)]; }
  QLabel* Mark(int field) const { return marks_[static_cast<size_t>(field)]; }
  // The file chooser (a file dialog unless a test installs another): empty for none.
  std::function<std::string(bool save, const std::string& folder)> chooseFile;

 private:
  void ShowPage();
  void TakeEdits();

  kw::calibration::RodDimensionsPage page_;
  std::array<QLineEdit*, kw::calibration::kRodFieldCount> edits_{};
  std::array<QLabel*, kw::calibration::kRodFieldCount> marks_{};
  QLineEdit* iniPath_;
};

namespace kw::calibration::ui {
CQuorvinDimensionsPP* QuorvinDimensionsPage();
}  // namespace kw::calibration::ui
