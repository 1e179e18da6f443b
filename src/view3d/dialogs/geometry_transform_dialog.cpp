/*
 * Rotates, scales or moves the geometry of one segment by three sliders with matching number
 * boxes. The mode decides what the sliders mean and their range, so a change of mode or segment
 * reads the positions back from the geometry through LoadSelectedSegment. In the other direction,
 * a released slider or a typed number goes through ApplySliders into the geometry at once. OK
 * therefore only closes the dialog, with nothing left to apply. Signal blockers and user-only
 * signals keep the two directions from setting each other off.
 */
#include "view3d/dialogs/geometry_transform_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "controls/model_combo_boxes.h"
#include "controls/object_names.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "geometry/graphics_model.h"

namespace {

using kw::view3d::GeometryTransformMode;

QString TransformName(int id) { return QString::fromStdString(kw::controls::ControlName(id)); }

// The picker's segments: the model's from the first after the laboratory.
class DrawableModelSegments : public kw::controls::IModelPickerSource {
 public:
  explicit DrawableModelSegments(IDrawableLinkModel* model) : model_(model) {}
  bool HasActiveModel() override { return model_ != nullptr; }
  std::vector<std::string> SegmentNames() override {
    std::vector<std::string> names;
    // Starts at 1 to pass over the laboratory at 0, and leaves out a segment that cannot be read.
    // A picker row is thus no model index: row 0 is normally segment 1, and the gap grows with
    // each one left out, which is why SelectedGeometry looks segments up by name.
    for (int32_t s = 1; model_ != nullptr && s < model_->SegmentCount(); ++s) {
      DrawnSegment segment;
      if (model_->GetSegment(s, segment)) names.push_back(segment.name);
    }
    return names;
  }
  // This and the two answers below are empty, so the picker has only segments to offer.
  std::vector<std::string> VirtualTargetNames() override { return {}; }
  bool HasCalibrationFile() override { return false; }
  std::vector<std::string> CalibrationTargetLabels() override { return {}; }

 private:
  IDrawableLinkModel* model_;
};

// Slider ids H, V, CW; their value edits and labels.
constexpr int kSliderIds[3] = {1198, 1199, 1200};
// The three id arrays share one index with sliders_, edits_ and labels_: index 1 is slider 1199
// with box 1037 and label 1211. Reordering one array alone would mix up the rows.
constexpr int kEditIds[3] = {1206, 1037, 1036};
constexpr int kLabelIds[3] = {1210, 1211, 1212};

}  // namespace

CRotateScaleSegment::CRotateScaleSegment(IDrawableLinkModel* model, const std::string& presetSegment, QWidget* parent)
    : QDialog(parent), model_(model), source_(std::make_unique<DrawableModelSegments>(model)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(232)));
  setWindowTitle("Rotate / Scale Segments");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Segment:", this));
  // The picker gets a plain pointer to source_, which must therefore exist before it and stay
  // alive as long as it is used.
  segments_ = new CSegmentComboBox(source_.get(), this);
  segments_->setObjectName(TransformName(1000));
  top->addWidget(segments_, 1);
  layout->addLayout(top);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    sliders_[i] = new QSlider(i == 1 ? Qt::Vertical : Qt::Horizontal, this);
    sliders_[i]->setObjectName(TransformName(kSliderIds[i]));
    sliders_[i]->setTickInterval(20);
    sliders_[i]->setTickPosition(QSlider::TicksBelow);
    edits_[i] = new QLineEdit(this);
    edits_[i]->setObjectName(TransformName(kEditIds[i]));
    labels_[i] = new QLabel(this);
    labels_[i]->setObjectName(TransformName(kLabelIds[i]));
    grid->addWidget(labels_[i], i, 0);
    grid->addWidget(sliders_[i], i, 1);
    grid->addWidget(edits_[i], i, 2);
    // Acts when the handle is let go, so a drag changes the geometry once, at its end.
    connect(sliders_[i], &QSlider::sliderReleased, this, [this] { ApplySliders(); });
    // textEdited reports only the user's typing, so the setText calls in ApplySliders and
    // LoadSelectedSegment do not come back into EditValue.
    connect(edits_[i], &QLineEdit::textEdited, this, [this, i](const QString& text) { EditValue(i, text); });
  }
  layout->addLayout(grid);
  auto* modeBox = new QGroupBox(this);
  auto* modeRow = new QHBoxLayout(modeBox);
  const std::pair<int, const char*> modes[3] = {{1208, "Rotate"}, {1209, "Scale"}, {1213, "Move"}};
  for (int m = 0; m < 3; ++m) {
    modes_[m] = new QRadioButton(modes[m].second, modeBox);
    modes_[m]->setObjectName(TransformName(modes[m].first));
    modeRow->addWidget(modes_[m]);
    // The button's position is taken as the enum value, and SetMode casts it back to find the
    // button, so the order of modes must match GeometryTransformMode.
    const auto mode = static_cast<GeometryTransformMode>(m);
    // clicked is not emitted by setChecked, so SetMode can check its button without being called
    // again.
    connect(modes_[m], &QRadioButton::clicked, this, [this, mode] { SetMode(mode); });
  }
  layout->addWidget(modeBox);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel("1.0 Units=", this));
  units_ = new QLineEdit(this);
  units_->setObjectName(TransformName(1622));
  bottom->addWidget(units_);
  bottom->addWidget(new QLabel("meters", this));
  auto* reset = new QPushButton("Reset", this);
  reset->setObjectName(TransformName(1204));
  bottom->addWidget(reset);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName(TransformName(kw::controls::kIdOk));
  ok->setDefault(true);
  bottom->addWidget(ok);
  layout->addLayout(bottom);
  connect(units_, &QLineEdit::textEdited, this, [this](const QString& text) { ChangeUnits(text); });
  connect(reset, &QPushButton::clicked, this, [this] { Reset(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(segments_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { LoadSelectedSegment(); });

  // Rotate mode, the sliders at 0, then the preset segment.
  modes_[0]->setChecked(true);
  SetMode(GeometryTransformMode::rotate);
  for (int i = 0; i < 3; ++i) {
    sliders_[i]->setValue(0);
    edits_[i]->setText("0");
  }
  if (model_ != nullptr) {
    // Filling and preselecting would each report a new index and load a segment; blocked, the one
    // call after this block does the loading.
    const QSignalBlocker block(segments_);
    segments_->Fill();
    segments_->SelectSegment(presetSegment);
  }
  LoadSelectedSegment();
}

// Defaulted here, where the type behind source_ is complete, as deleting it requires.
CRotateScaleSegment::~CRotateScaleSegment() = default;

// Looks the segment up afresh on each call and keeps no pointer between calls. Null means no
// model, no selection, a name the model does not know or a segment without geometry, so callers
// must test for it.
GraphicsModel* CRotateScaleSegment::SelectedGeometry() const {
  if (model_ == nullptr) return nullptr;
  std::string name;
  if (segments_->GetSelection(name) < 0) return nullptr;
  const int32_t index = model_->FindSegment(name);
  DrawnSegment segment;
  if (index < 0 || !model_->GetSegment(index, segment)) return nullptr;
  return segment.geometry;
}

void CRotateScaleSegment::SetMode(GeometryTransformMode mode) {
  mode_ = mode;
  modes_[static_cast<int>(mode)]->setChecked(true);
  const kw::view3d::GeometryTransformRange range = kw::view3d::TransformRangeOf(mode);
  labels_[0]->setText(range.horizontal);
  labels_[1]->setText(range.vertical);
  labels_[2]->setText(range.clockwise);
  // The new range has to be in place before the positions are loaded, because a slider clamps its
  // value: 150 set while the range still ended at 100 would become 100.
  for (QSlider* slider : sliders_) {
    const QSignalBlocker block(slider);
    slider->setRange(range.minimum, range.maximum);
  }
  LoadSelectedSegment();
}

void CRotateScaleSegment::LoadSelectedSegment() {
  GraphicsModel* geometry = SelectedGeometry();
  // Without geometry the controls keep showing what they had.
  if (geometry == nullptr) return;
  const kw::view3d::TransformSliders positions = kw::view3d::SlidersFromGeometry(mode_, *geometry);
  for (int i = 0; i < 3; ++i) {
    // The positions come from the geometry, so showing them must not look like a change of the
    // slider.
    const QSignalBlocker block(sliders_[i]);
    sliders_[i]->setValue(positions[static_cast<size_t>(i)]);
    edits_[i]->setText(QString::number(positions[static_cast<size_t>(i)]));
  }
  units_->setText(QString::fromStdString(FormatStdString("%f", static_cast<double>(geometry->placementUniformScale))));
}

void CRotateScaleSegment::ApplySliders() {
  GraphicsModel* geometry = SelectedGeometry();
  if (geometry == nullptr) return;
  // Passes all three positions together, whichever slider moved, so the other two must already
  // match the geometry.
  kw::view3d::ApplyTransformSliders(mode_, {sliders_[0]->value(), sliders_[1]->value(), sliders_[2]->value()}, *geometry);
  for (int i = 0; i < 3; ++i) {
    const QString text = QString::number(sliders_[i]->value());
    // setText puts the cursor at the end, which would disturb someone typing in this box, so a
    // text that already matches is left alone.
    if (edits_[i]->text() != text) edits_[i]->setText(text);
  }
}

void CRotateScaleSegment::EditValue(int slider, const QString& text) {
  // Only a whole number in the range moves the slider: a word or a decimal comma is refused like
  // one outside it.
  const std::optional<int32_t> number = kw::core::TypedWholeNumber(text.toStdString());
  const bool whole = number.has_value();
  // The 0 is only a filler for a text that is no number; the test on whole refuses it before it
  // could be used.
  const int value = number.value_or(0);
  const kw::view3d::GeometryTransformRange range = kw::view3d::TransformRangeOf(mode_);
  // Both limits belong to the range: with 0 to 100, 100 is taken and 101 refused. A refusal leaves
  // the typed text, the slider and the geometry as they are.
  if (!whole || value < range.minimum || value > range.maximum) {
    ShowMessageBox(FormatStdString("Value must be between %d and %d!", range.minimum, range.maximum), nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  // The slider must hold the new value before ApplySliders runs, since that reads the sliders and
  // not the text.
  if (sliders_[slider]->value() != value) {
    const QSignalBlocker block(sliders_[slider]);
    sliders_[slider]->setValue(value);
  }
  ApplySliders();
}

void CRotateScaleSegment::Reset() {
  GraphicsModel* geometry = SelectedGeometry();
  if (geometry == nullptr) return;
  // Changes only the geometry, for the mode now chosen, so the sliders, boxes and units have to be
  // loaded again afterwards.
  kw::view3d::ResetTransformMode(mode_, *geometry);
  LoadSelectedSegment();
}

void CRotateScaleSegment::ChangeUnits(const QString& text) {
  GraphicsModel* geometry = SelectedGeometry();
  const std::optional<double> value = kw::core::TypedNumber(text.toStdString(), kw::core::NumberPrecision::kSingle);
  // Runs at each keystroke and passes over unfinished input without a message: on the way to 0.05
  // the texts "0" and "0.0" are ignored, so the scale never becomes 0, and 0.05 is then stored.
  if (geometry != nullptr && value && *value != 0) geometry->placementUniformScale = static_cast<float>(*value);
}
