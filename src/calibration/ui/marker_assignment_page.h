// Page 367, "Marker Asssignment", of the tester's property sheet: which of the active tester
// trial's markers is which of the rod's, the tested platform (hidden), the minimum force and the
// test date. The sheet calls OnSetActive before switching to the page and stays put when it
// answers false.
#pragma once

#include <QWidget>
#include <array>

#include "calibration/marker_assignment.h"

class QLineEdit;
class QListWidget;

class CQuorvinMarkerPP : public QWidget {
 public:
  explicit CQuorvinMarkerPP(QWidget* parent = nullptr);
  // False (the page refuses) unless the active file is a tester trial.
  bool OnSetActive();
  // Fills the page from the active trial; false when it has no device model with a rod.
  bool FillPage();
  void OnOK();
  void OnUpdateDate();
  void OnSelchangeMiddleMarker();

  QListWidget* MarkerList(int list) const { return markerLists_[static_cast<size_t>(list)]; }
  QListWidget* PlatformList() const { return platformList_; }
  QLineEdit* MinimumForceEdit() const { return minimumForce_; }
  std::array<QLineEdit*, 3> DateEdits() const { return {year_, month_, day_}; }

 private:
  std::array<QListWidget*, kw::calibration::kQuorvinMarkerListCount> markerLists_{};
  QListWidget* platformList_ = nullptr;
  QLineEdit* minimumForce_ = nullptr;
  QLineEdit* year_ = nullptr;
  QLineEdit* month_ = nullptr;
  QLineEdit* day_ = nullptr;
  int rememberedMiddle_ = -1;
};
