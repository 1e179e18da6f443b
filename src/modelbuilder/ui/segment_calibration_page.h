// The calibration page of one generic segment: the landmarks or targets of each end (lateral,
// medial, joint centre), the radii, the extra target and its location, the tracking markers and
// the depth, written into the segment at each choice; Guess Properties, Apply and Build Model.
// The page holds the segment's name and finds the segment anew in the active model each time.
#pragma once

#include <QComboBox>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modelbuilder/calibration_page.h"
#include "modelbuilder/ui/colour_combo_box.h"
#include "modelbuilder/ui/hybrid_model_bar.h"

class CSegment_KSX;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace kw::modelbuilder::ui {

class CHybridSegmentKSXPP : public QWidget, public IBuilderPage {
 public:
  // The item boxes, in the order of the page's members.
  enum Item { kExtra = 0, kLateralProximal, kMedialProximal, kMedialDistal, kLateralDistal, kProximalJoint, kDistalJoint };

  CHybridSegmentKSXPP(CHybridModelDialogBar& bar, std::string segment);
  const std::string& SegmentName() const { return segment_; }
  void RefreshPage() override { FillPage(); }
  // Shows the segment's definition.
  void FillPage();

  void OnChooseItem(Item item, int index);
  void OnTypeItem(Item item, const std::string& text);
  void OnChooseLocation(int index);
  void OnRadiusEdited(bool proximal, const std::string& text);
  void OnDepthEdited(const std::string& text);
  void OnTrackingClicked();
  void OnUseCalibrationTargets();
  void OnGuessProperties();
  void OnCloseTab();
  // Apply (false) or Build Model (true: the assigned files are recomputed too).
  void OnBuild(bool recompute);

  CColorCtrl* ItemBox(Item item) const { return items_[static_cast<size_t>(item)]; }
  QComboBox* LocationBox() const { return location_; }
  QLineEdit* RadiusBox(bool proximal) const { return proximal ? proximalRadius_ : distalRadius_; }
  QLineEdit* DepthBox() const { return depth_; }
  QListWidget* TrackingList() const { return tracking_; }
  QCheckBox* UseCalibrationTargets() const { return useCalibration_; }
  bool Highlighting() const { return highlight_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CSegment_KSX* Segment() const;
  void ShowDefinition(const LinkModel_Hybrid& model, Item item, const ItemChoice& definition);
  void StoreItem(CSegment_KSX& segment, Item item, const ItemChoice& choice);
  bool Convention() const;
  std::array<std::string, 4> Locations() const;

  CHybridModelDialogBar& bar_;
  std::string segment_;
  std::array<CColorCtrl*, 7> items_{};
  QComboBox* location_ = nullptr;
  QLineEdit* proximalRadius_ = nullptr;
  QLineEdit* distalRadius_ = nullptr;
  QLineEdit* depth_ = nullptr;
  QCheckBox* useCalibration_ = nullptr;
  QListWidget* tracking_ = nullptr;
  std::array<QLabel*, 6> endLabels_{};
  QGroupBox* proximalGroup_ = nullptr;
  QGroupBox* distalGroup_ = nullptr;
  std::vector<ItemChoice> choices_;
  bool highlight_ = true;
  bool busy_ = false;
};

}  // namespace kw::modelbuilder::ui
