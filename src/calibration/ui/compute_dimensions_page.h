// Page 388, "Compute Dimensions": the rod's tips from two pivot trials chosen among the tester
// trials, merged into both trials' device models, then the rod's markers and length measured
// again. The buttons follow the steps' progress.
#pragma once

#include <QWidget>

#include "calibration/rod_dimension_pages.h"

class QComboBox;
class QLabel;
class QPushButton;

class CQuorvinComputeDimensionsPP : public QWidget {
 public:
  explicit CQuorvinComputeDimensionsPP(QWidget* parent = nullptr);
  ~CQuorvinComputeDimensionsPP() override;

  bool OnSetActive();
  // The lists refilled with the tester trials (the stored names selected again) and the merge
  // and modify buttons enabled by the progress.
  void RefreshControls();
  void OnComputeTopTip() { ComputeTip(true); }
  void OnComputeBottomTip() { ComputeTip(false); }
  void OnMergeLandmarks();
  void OnModifyRodDimensions();

  const kw::calibration::RodComputePage& State() const { return page_; }

 private:
  void ComputeTip(bool top);
  void ShowState();

  kw::calibration::RodComputePage page_;
  QComboBox* topTrials_;
  QComboBox* bottomTrials_;
  QLabel* topStatus_;
  QLabel* bottomStatus_;
  QPushButton* merge_;
  QPushButton* modify_;
};

namespace kw::calibration::ui {
// The one page (null when none exists).
CQuorvinComputeDimensionsPP* QuorvinComputeDimensionsPage();
}  // namespace kw::calibration::ui
