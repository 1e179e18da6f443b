// "Rotate / Scale Segments" (dialog 232): places a segment's geometry relative to the segment.
// Three sliders rotate, scale or move it by mode, an edit sets the metres of one geometry unit;
// every change goes into the geometry at once (there is no undo).
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "view3d/scene/geometry_transform.h"
#include "workspace/model_drawing.h"

class CSegmentComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace kw::controls {
class IModelPickerSource;
}

class CRotateScaleSegment : public QDialog {
  Q_OBJECT
 public:
  // model: the active link model (null: none); presetSegment: the segment selected at start.
  CRotateScaleSegment(IDrawableLinkModel* model, const std::string& presetSegment = {}, QWidget* parent = nullptr);
  ~CRotateScaleSegment() override;

  void SetMode(kw::view3d::GeometryTransformMode mode);
  // The selected segment's fields into the sliders and edits.
  void LoadSelectedSegment();
  // The sliders into the selected segment's fields (a slider's release).
  void ApplySliders();
  // A typed value of slider 0 (H), 1 (V) or 2 (CW).
  void EditValue(int slider, const QString& text);
  void Reset();
  void ChangeUnits(const QString& text);

  QSlider* Slider(int slider) const { return sliders_[slider]; }
  QLineEdit* Edit(int slider) const { return edits_[slider]; }

 private:
  // The selected segment's geometry, or null.
  GraphicsModel* SelectedGeometry() const;

  IDrawableLinkModel* model_;
  std::unique_ptr<kw::controls::IModelPickerSource> source_;
  kw::view3d::GeometryTransformMode mode_ = kw::view3d::GeometryTransformMode::rotate;
  CSegmentComboBox* segments_ = nullptr;
  QSlider* sliders_[3] = {};  // H, V, CW
  QLineEdit* edits_[3] = {};
  QLabel* labels_[3] = {};
  QLineEdit* units_ = nullptr;
  QRadioButton* modes_[3] = {};
};
