/*
 * Builds three dialogs of the classic model builder and carries their entries into the active
 * model. The segment dialog copies a segment into its edits with LoadSegment, remembers some of
 * those texts, and in OnApply compares against them to store only what the user changed. The
 * virtual target dialog checks its entries one after another and adds the target once they all
 * pass. The linkage dialog merely hands back a name. Numeric edits are found by control id through
 * a list filled during construction, and typed numbers go through the shared number-field checks
 * before they are converted.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "controls/label_buddies.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "dialogs/orientation_dialog.h"
#include "geometry/model_folder.h"
#include "models/classic/builder/classic_builder_windows.h"
#include "models/core/classic_segment.h"
#include "models/core/static_model.h"
#include "modelbuilder/segment_properties.h"
#include "modelbuilder/ui/builder_support.h"
#include "pipeline/parameter_numbers.h"
#include "view3d/dialogs/geometry_transform_dialog.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace kw::models::classic::builder {

using kw::modelbuilder::ui::MakeButton;
using kw::modelbuilder::ui::MakeLabel;
using kw::modelbuilder::ui::Tell;

namespace {

// Registers the edit under its control id, which is how Edit(id) finds it later. Both widgets
// belong to the parent, so nothing here needs deleting. The edit is returned so that a caller can
// adjust it, as is done to disable the length.
QLineEdit* AddEdit(QWidget* parent, QGridLayout* layout, int row, int labelId, const char* label, int id,
                   std::vector<std::pair<int, QLineEdit*>>& edits, const char* unit = nullptr) {
  layout->addWidget(MakeLabel(parent, labelId, label), row, 0);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  layout->addWidget(edit, row, 1);
  if (unit != nullptr) layout->addWidget(new QLabel(unit, parent), row, 2);
  edits.emplace_back(id, edit);
  return edit;
}

// The format must consume exactly one double. Output beyond 63 characters is cut off, not written
// past the buffer.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Zero, negative and NaN values count as absent, just like the missing marker.
bool Present(float value) { return value != kSegmentMissing && value > 0.0f; }

}  // namespace

// ===================== Segment properties =====================

CSegmentPropertiesDialog::CSegmentPropertiesDialog(int segment, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(211)));
  setWindowTitle("Segment Properties");
  auto* layout = new QGridLayout(this);
  layout->addWidget(MakeLabel(this, 1052, "&Segment Name:"), 0, 0);
  segment_ = new CSegmentComboBox(&ClassicPicker(), this);
  segment_->setObjectName(QString::fromStdString(kw::controls::ControlName(1053)));
  layout->addWidget(segment_, 0, 1);
  AddEdit(this, layout, 1, 1064, "Segment &Mass:", 1065, edits_, "kgs");
  // The length is shown but cannot be typed, and OnApply does not read it.
  AddEdit(this, layout, 2, 1060, "Segment &Length:", 1061, edits_, "Meters")->setEnabled(false);
  layout->addWidget(MakeLabel(this, 1057, "&Segment Geometry:"), 3, 0);
  geometry_ = new CGeometryComboBox(nullptr, this);
  geometry_->setObjectName(QString::fromStdString(kw::controls::ControlName(1056)));
  layout->addWidget(geometry_, 3, 1);
  kinematicOnly_ = new QCheckBox("&Kinematic Only", this);
  kinematicOnly_->setObjectName(QString::fromStdString(kw::controls::ControlName(1095)));
  layout->addWidget(kinematicOnly_, 4, 1);
  auto* inertia = new QGroupBox("Inertial Values*", this);
  auto* inertiaLayout = new QGridLayout(inertia);
  AddEdit(inertia, inertiaLayout, 0, 1066, "I&XX:", 1067, edits_);
  AddEdit(inertia, inertiaLayout, 1, 1068, "I&YY:", 1069, edits_);
  AddEdit(inertia, inertiaLayout, 2, 1070, "I&ZZ:", 1071, edits_);
  layout->addWidget(inertia, 5, 0, 1, 3);
  auto* centre = new QGroupBox("Center of Mass (Meters)*", this);
  auto* centreLayout = new QGridLayout(centre);
  centreLayout->addWidget(new QLabel("Multiplier**", centre), 0, 1);
  // These labels have no control id or mnemonic, so they are plain QLabels. The edits still go
  // into edits_, because LoadSegment and OnApply look them up by id.
  const auto centreEdit = [&](int row, const char* label, int id) {
    centreLayout->addWidget(new QLabel(label, centre), row, 0);
    auto* edit = new QLineEdit(centre);
    edit->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
    centreLayout->addWidget(edit, row, 1);
    edits_.emplace_back(id, edit);
  };
  centreEdit(1, "ML :", 1747);
  centreEdit(2, "AP :", 1073);
  centreEdit(3, "Axial :", 1076);
  layout->addWidget(centre, 6, 0, 1, 3);
  layout->addWidget(new QLabel("**Constant Multiplier (i.e. 0.5=50%)", this), 7, 0, 1, 3);
  layout->addWidget(new QLabel("*May be modified for custom geometry", this), 8, 0, 1, 3);
  AddEdit(this, layout, 9, 1098, "Mo&del File:", 1074, edits_);
  QPushButton* browseModel = MakeButton(this, 1100, "&Browse");
  layout->addWidget(browseModel, 9, 2);
  AddEdit(this, layout, 10, 1099, "Ma&terial File:", 1075, edits_);
  QPushButton* browseMaterial = MakeButton(this, 1101, "B&rowse");
  layout->addWidget(browseMaterial, 10, 2);
  QPushButton* rotate = MakeButton(this, 1196, "Rotate / Scale");
  QPushButton* axes = MakeButton(this, 1191, "Segment Coordinate System");
  QPushButton* apply = MakeButton(this, 1058, "&Apply");
  QPushButton* close = MakeButton(this, 1055, "&Close");
  apply->setDefault(true);
  layout->addWidget(rotate, 11, 0);
  layout->addWidget(axes, 11, 1);
  layout->addWidget(apply, 12, 0);
  layout->addWidget(close, 12, 1);
  // The & shortcuts in the labels work only once each label has a buddy widget. The pairing is
  // taken from the layouts, so it has to come after the rows have been added.
  kw::controls::SetLabelBuddies(*layout);
  kw::controls::SetLabelBuddies(*inertiaLayout);
  // Fill rebuilds the entries, so the chosen index is set again afterwards. The activated signal
  // comes from user choices only, so setCurrentIndex here does not call this handler again.
  connect(segment_, &QComboBox::activated, this, [this](int index) {
    segment_->Fill();
    segment_->setCurrentIndex(index);
    LoadSegment(index);
  });
  connect(geometry_, &QComboBox::activated, this, [this] { OnGeometryChanged(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(axes, &QPushButton::clicked, this, [this] { OnSegmentCoordinateSystem(); });
  connect(rotate, &QPushButton::clicked, this, [this] { OnRotateScale(); });
  connect(browseModel, &QPushButton::clicked, this, [this] { OnBrowseModelFile(); });
  connect(browseMaterial, &QPushButton::clicked, this, [this] { OnBrowseMaterialFile(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  chooseFile = [this](bool material) { return kw::modelbuilder::ui::ChooseSegmentFile(this, material); };

  segment_->Fill();
  // An index outside the list falls back to entry 0: with five segments listed, 7 selects 0.
  // Setting the index does not emit activated, so LoadSegment has to be called directly.
  segment_->setCurrentIndex(segment > 0 && segment < segment_->count() ? segment : 0);
  LoadSegment(segment_->currentIndex());
}

// Returns null for an unregistered id, and the callers use the result without a test. An id used
// in LoadSegment, OnGeometryChanged or OnApply must therefore have its edit created in the
// constructor.
QLineEdit* CSegmentPropertiesDialog::Edit(int id) const {
  for (const auto& [editId, edit] : edits_)
    if (editId == id) return edit;
  return nullptr;
}

void CSegmentPropertiesDialog::LoadSegment(int index) {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr || index < 0 || static_cast<size_t>(index) >= model->segments.size()) return;
  CSegment_Base& segment = *model->segments[static_cast<size_t>(index)];
  // The centre-of-mass texts exist only on CSegment, so a segment of another kind leaves this
  // pointer null and gets empty fields below.
  auto* classic = dynamic_cast<CSegment*>(&segment);
  geometry_->Fill();
  // The shapes count from 1 and the picker from 0; OnApply adds the 1 back.
  geometry_->setCurrentIndex(segment.inertiaShape - 1);
  Edit(1061)->setText(QString::fromStdString(Format("%f", segment.segmentLength)));
  // A missing mass is shown as 0 so that the internal marker value does not appear as if it were a
  // mass.
  Edit(1065)->setText(QString::fromStdString(Format("%.6g", segment.mass == kSegmentMissing ? 0.0 : segment.mass)));
  const std::array<int, 6> withInertia{1076, 1747, 1073, 1067, 1069, 1071};
  // The six fields are filled together or not at all: one absent moment is enough to clear all of
  // them.
  if (Present(segment.inertiaXX) && Present(segment.inertiaYY) && Present(segment.inertiaZZ) && classic != nullptr) {
    Edit(1076)->setText(QString::fromStdString(classic->GetProxCGAxialText()));
    Edit(1747)->setText(QString::fromStdString(classic->GetProxCGMLText()));
    Edit(1073)->setText(QString::fromStdString(classic->GetProxCGAPText()));
    Edit(1067)->setText(QString::fromStdString(Format("%.6g", segment.inertiaXX)));
    Edit(1069)->setText(QString::fromStdString(Format("%.6g", segment.inertiaYY)));
    Edit(1071)->setText(QString::fromStdString(Format("%.6g", segment.inertiaZZ)));
  } else {
    for (int id : withInertia) Edit(id)->clear();
  }
  // The inertia and centre fields can be typed only for the custom shape. This is set on each load
  // because the previous segment may have had another shape.
  for (int id : withInertia) Edit(id)->setEnabled(segment.inertiaShape == kShapeCustom);
  // The texts are kept rather than the numbers because the display rounds. A moment of 0.12345678
  // shows as 0.123457, and storing that unchanged text would lose digits; OnApply skips a text
  // equal to the one remembered here.
  loadedInertia_ = {Edit(1067)->text().toStdString(), Edit(1069)->text().toStdString(), Edit(1071)->text().toStdString()};
  kinematicOnly_->setChecked(segment.kinematicOnly != 0);
  Edit(1074)->setText(QString::fromStdString(segment.graphicsFile));
  Edit(1075)->setText(QString::fromStdString(segment.materialFile));
  // Remembered so that OnApply reloads the graphics only when one of the file names differs.
  loadedGeometry_ = segment.graphicsFile;
  loadedMaterial_ = segment.materialFile;
}

void CSegmentPropertiesDialog::OnBrowseModelFile() {
  // An unset chooseFile acts like a cancelled one. The choice goes only into the edits, and the
  // segment keeps its files until Apply.
  const std::string path = chooseFile ? chooseFile(false) : std::string();
  if (path.empty()) return;
  const std::optional<kw::modelbuilder::BrowsedGeometry> browsed =
      kw::modelbuilder::BrowseGeometryFile(path, kw::geometry::ModelFolder());
  if (!browsed) return;
  // Both edits are replaced, so the material follows the new geometry and any material name typed
  // before is overwritten.
  Edit(1074)->setText(QString::fromStdString(browsed->geometryFile));
  Edit(1075)->setText(QString::fromStdString(browsed->materialFile));
}

void CSegmentPropertiesDialog::OnBrowseMaterialFile() {
  const std::string path = chooseFile ? chooseFile(true) : std::string();
  if (path.empty()) return;
  const std::optional<std::string> name = kw::modelbuilder::BrowseMaterialFile(path, kw::geometry::ModelFolder());
  if (name) Edit(1075)->setText(QString::fromStdString(*name));
}

void CSegmentPropertiesDialog::OnGeometryChanged() {
  const int selection = geometry_->currentIndex();
  if (selection < 0) return;
  const std::array<int, 6> withInertia{1076, 1747, 1073, 1067, 1069, 1071};
  // The custom shape unlocks the fields and keeps their present texts as a starting point.
  if (selection + 1 == kShapeCustom) {
    for (int id : withInertia) Edit(id)->setEnabled(true);
    return;
  }
  LinkModelWithStaticBase* model = ActiveClassicModel();
  const int index = segment_->currentIndex();
  // Entry 0, the laboratory, is left as it is, with no field locked or refilled.
  if (index == 0 || model == nullptr || index < 0 || static_cast<size_t>(index) >= model->segments.size()) return;
  // For the other shapes the fields are locked and the multipliers return to the model's stored
  // values, dropping whatever was typed. The shape itself is stored only by OnApply.
  for (int id : withInertia) Edit(id)->setEnabled(false);
  if (auto* classic = dynamic_cast<CSegment*>(model->segments[static_cast<size_t>(index)].get())) {
    Edit(1076)->setText(QString::fromStdString(classic->GetProxCGAxialText()));
    Edit(1747)->setText(QString::fromStdString(classic->GetProxCGMLText()));
    Edit(1073)->setText(QString::fromStdString(classic->GetProxCGAPText()));
  }
}

void CSegmentPropertiesDialog::OnApply() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  const int index = segment_->currentIndex();
  if (model == nullptr || index < 0 || static_cast<size_t>(index) >= model->segments.size()) return;
  IWorkspaceViews& views = kw::workspace::Views();
  views.ShowWaitCursor(true);
  CSegment_Base& segment = *model->segments[static_cast<size_t>(index)];
  // The wait cursor is on from here, so each way out of this method must go through finish.
  const auto finish = [&] { views.ShowWaitCursor(false); };
  // The centre-of-mass multipliers typed are plain decimal numbers a float holds, or nothing
  // changes; each is stored as the number the rule read.
  constexpr std::array<std::pair<const char*, int>, 3> kCentre{
      {{"Center of Mass Axial", 1076}, {"Center of Mass ML", 1747}, {"Center of Mass AP", 1073}}};
  // An empty optional means that the edit was blank and the segment keeps its multiplier.
  std::array<std::optional<float>, 3> centre{};
  {
    std::vector<kw::pipeline::NumberField> fields;
    for (const auto& [name, id] : kCentre) {
      const std::string text = Edit(id)->text().toStdString();
      if (!text.empty()) fields.push_back({name, text, kw::pipeline::RealNumber()});
    }
    // The typed multipliers are checked together before any field of the segment is written.
    if (const std::string refused = kw::pipeline::NumberFieldsRefusal(fields); !refused.empty()) {
      Tell(refused);
      return finish();
    }
    // The positions in centre follow kCentre: axial, ML, AP. The assignments further down depend
    // on that order.
    for (size_t k = 0; k < kCentre.size(); ++k)
      if (const std::optional<double> value = kw::pipeline::PlainNumberOf(Edit(kCentre[k].second)->text().toStdString()))
        centre[k] = static_cast<float>(*value);
  }
  // For the laboratory, index 0, the mass, shape and inertia are skipped, and only the file names
  // below can be stored.
  if (index > 0) {
    segment.kinematicOnly = kinematicOnly_->isChecked() ? 1 : 0;
    segment.graphicsNeedsReload = true;
    if (geometry_->currentIndex() < 0) {
      Tell("Error selecting geometry type");
      return finish();
    }
    segment.inertiaShape = geometry_->currentIndex() + 1;
    // A kinematic-only segment needs no mass, so its mass and moments are neither checked nor
    // stored.
    if (segment.kinematicOnly == 0) {
      const std::string mass = Edit(1065)->text().trimmed().toStdString();
      if (mass.empty()) {
        Tell("Segment requires a mass to continue");
        return finish();
      }
      // The mass and the moments typed are plain decimal numbers a float holds, or nothing changes.
      std::vector<kw::pipeline::NumberField> fields{{"Segment Mass", mass, kw::pipeline::RealNumber()}};
      const char* momentNames[3] = {"IXX", "IYY", "IZZ"};
      const int momentEdits[3] = {1067, 1069, 1071};
      // A moment is checked only if it is filled in and differs from the loaded text. The storing
      // loop below uses the same test, so a value that was not checked is not stored either.
      for (size_t k = 0; k < 3; ++k) {
        const std::string text = Edit(momentEdits[k])->text().toStdString();
        if (!text.empty() && text != loadedInertia_[k]) fields.push_back({momentNames[k], text, kw::pipeline::RealNumber()});
      }
      if (const std::string refused = kw::pipeline::NumberFieldsRefusal(fields); !refused.empty()) {
        Tell(refused);
        return finish();
      }
      segment.SetMass(static_cast<float>(kw::pipeline::PlainNumberOf(mass).value_or(0.0)));
      if (!(segment.mass > 0.0f)) {
        Tell(" Segment requires a mass to continue");
        return finish();
      }
    }
    // The multipliers are fields of CSegment, hence the cast. Each is stored on its own: with
    // 0.433 typed for axial and the other two blank, only cgFromProxAxial changes.
    if (auto* classic = dynamic_cast<CSegment*>(&segment)) {
      if (centre[0]) classic->cgFromProxAxial = *centre[0];
      if (centre[1]) classic->cgFromProxML = *centre[1];
      if (centre[2]) classic->cgFromProxAP = *centre[2];
    }
    // The moments are written after SetMass, so a typed value stands whatever SetMass did to them.
    // The order XX, YY, ZZ must match loadedInertia_, which is compared by the same index.
    if (segment.kinematicOnly == 0) {
      const std::array<std::pair<int, float*>, 3> moments{
          {{1067, &segment.inertiaXX}, {1069, &segment.inertiaYY}, {1071, &segment.inertiaZZ}}};
      for (size_t k = 0; k < 3; ++k) {
        const std::string text = Edit(moments[k].first)->text().toStdString();
        if (!text.empty() && text != loadedInertia_[k])
          *moments[k].second = static_cast<float>(kw::pipeline::PlainNumberOf(text).value_or(0.0));
      }
    }
  }
  const std::string geometryFile = Edit(1074)->text().toStdString();
  const std::string materialFile = Edit(1075)->text().toStdString();
  // Reloading is kept for a real change of file. The remembered names are then read back from the
  // segment, so pressing Apply again with the same names does not reload.
  if (geometryFile != loadedGeometry_ || materialFile != loadedMaterial_) {
    segment.graphicsFile = geometryFile;
    segment.materialFile = materialFile;
    segment.graphicsNeedsReload = true;
    segment.ReloadGraphicsModel();
    loadedGeometry_ = segment.graphicsFile;
    loadedMaterial_ = segment.materialFile;
  }
  finish();
}

void CSegmentPropertiesDialog::OnSegmentCoordinateSystem() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  std::string name;
  // A result below 1 covers both no selection and the laboratory, whose axes are not edited here.
  if (model == nullptr || segment_->GetSelection(name) < 1) return;
  // The target looks the segment up by name on each call instead of holding a pointer. If the
  // active model or its segments change, it gets the current segment or null, not a stale address.
  kw::modelbuilder::SegmentOrientationTarget target([name]() -> CSegment_Base* {
    LinkModelWithStaticBase* active = ActiveClassicModel();
    return active != nullptr ? active->FindSegment(name) : nullptr;
  });
  COrientationDLG dialog(target, this);
  // Nothing is recomputed after a cancel. Otherwise the segment's graphics are marked for
  // reloading, and the files assigned to the model are recomputed with the new axes.
  if (dialog.exec() == QDialog::Rejected) return;
  IWorkspaceViews& views = kw::workspace::Views();
  views.ShowWaitCursor(true);
  if (CSegment_Base* segment = model->FindSegment(name)) segment->graphicsNeedsReload = true;
  CProcessingLog log = kw::models::NewModelLog();
  model->RecomputeAssignedFiles(log);
  views.ShowWaitCursor(false);
}

void CSegmentPropertiesDialog::OnRotateScale() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  std::string name;
  segment_->GetSelection(name);
  // Without an active model the dialog gets a null drawing. Its result is not examined, and
  // nothing is recomputed here afterwards.
  CRotateScaleSegment dialog(model != nullptr ? &model->Drawing() : nullptr, name, this);
  dialog.exec();
}

// ===================== Virtual target =====================

CVirtualDialog::CVirtualDialog(int reference, const std::string& name, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(146)));
  setWindowTitle("Create New Virtual Target");
  auto* layout = new QGridLayout(this);
  layout->addWidget(MakeLabel(this, 1034, "New Virtual Target Name:"), 0, 0);
  // The trim works on the string it is given, so the const parameter is copied first.
  std::string initial = name;
  name_ = new QLineEdit(QString::fromStdString(TrimRightWhitespace(initial)), this);
  name_->setObjectName(QString::fromStdString(kw::controls::ControlName(1035)));
  layout->addWidget(name_, 0, 1);
  layout->addWidget(MakeLabel(this, 1037, "Reference Target:"), 1, 0);
  reference_ = new CTargetsAndOriginComboBox(&ClassicPicker(), this);
  reference_->setObjectName(QString::fromStdString(kw::controls::ControlName(1036)));
  layout->addWidget(reference_, 1, 1);
  // The arrays run in parallel by axis: index 1 is the Y row with label 1042, edit 1039 and text
  // "Y:".
  const std::array<int, 3> labelIds{1041, 1042, 1043}, editIds{1038, 1039, 1040};
  const std::array<const char*, 3> labels{"X:", "Y:", "Z:"};
  // The offsets start from those of the last virtual target added in this document, or from zero
  // when no document is open.
  const float* last = g_pDocument != nullptr ? g_pDocument->m_LastVirtualTargetOffset : nullptr;
  for (size_t axis = 0; axis < 3; ++axis) {
    layout->addWidget(MakeLabel(this, labelIds[axis], labels[axis]), static_cast<int>(axis) + 2, 0);
    offsets_[axis] = new QLineEdit(this);
    offsets_[axis]->setObjectName(QString::fromStdString(kw::controls::ControlName(editIds[axis])));
    // Three decimals are shown, padded to seven characters: 0.05 becomes "  0.050", and 0.0126 is
    // rounded to "  0.013".
    offsets_[axis]->setText(QString::fromStdString(Format("%7.3f", last != nullptr ? last[axis] : 0.0f)));
    layout->addWidget(offsets_[axis], static_cast<int>(axis) + 2, 1);
    layout->addWidget(new QLabel("Meters", this), static_cast<int>(axis) + 2, 2);
  }
  visible_ = new QCheckBox("Reference Target Visible", this);
  visible_->setObjectName(QString::fromStdString(kw::controls::ControlName(1056)));
  layout->addWidget(visible_, 5, 1);
  QPushButton* ok = MakeButton(this, 1, "OK");
  QPushButton* cancel = MakeButton(this, 2, "Cancel");
  ok->setDefault(true);
  layout->addWidget(ok, 6, 0);
  layout->addWidget(cancel, 6, 1);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  reference_->Fill();
  // The target number is used directly as the picker's index, and OnOK passes the index back as
  // the target number, so the list order must match the numbering. A number outside the list
  // selects nothing, which OnOK then refuses.
  reference_->setCurrentIndex(reference >= 0 && reference < reference_->count() ? reference : -1);
}

void CVirtualDialog::OnOK() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr) {
    Tell("You must select an active model file before creating a virtual target");
    return;
  }
  std::string name = name_->text().toStdString();
  // The name is put in upper case before the duplicate test, so typing "knee" collides with an
  // existing "KNEE".
  MakeUpper(name);
  constexpr size_t kMaxName = 255;
  if (name.empty()) {
    Tell(" Virtual Target Requires a Name ");
    return;
  }
  // The shortened name is put in the edit and the dialog stays open, so the user sees the result
  // and has to press OK again.
  if (name.size() > kMaxName) {
    Tell(" Name Exceeds Maximum Length - Truncating to " + std::to_string(kMaxName) + " characters");
    name_->setText(name_->text().left(static_cast<int>(kMaxName)));
    return;
  }
  // The comparison is exact and covers only the model's virtual targets.
  for (const VirtualTarget& target : model->virtualTargets) {
    if (target.name == name) {
      Tell("Duplicate target name already exists!");
      return;
    }
  }
  const int reference = reference_->currentIndex();
  if (reference < 0) {
    Tell("Reference Target is required");
    return;
  }
  std::vector<kw::pipeline::NumberField> fields;
  // Blank offsets go to the check as well, unlike the blank fields in OnApply. The field name
  // tells the user which axis is meant: axis 2 gives "Virtual target offset Z".
  for (size_t axis = 0; axis < 3; ++axis)
    fields.push_back({std::string("Virtual target offset ") + "XYZ"[axis], offsets_[axis]->text().toStdString(),
                      kw::pipeline::RealNumber()});
  if (const std::string refused = kw::pipeline::NumberFieldsRefusal(fields); !refused.empty()) {
    Tell(refused);
    return;
  }
  float offset[3] = {};
  // The number is converted from the same text that was checked, not read again from the edit.
  for (size_t axis = 0; axis < 3; ++axis)
    offset[axis] = static_cast<float>(kw::pipeline::PlainNumberOf(fields[axis].text).value_or(0.0));
  // The origin entry is no target a virtual target can stand on.
  if (model->AddNamedVirtualTarget(name, reference, offset, visible_->isChecked() ? 1 : 0) == -2) {
    Tell("Reference Target is required");
    return;
  }
  // The offsets are remembered only after the target has been added, so a refused attempt does not
  // change what the next dialog starts with.
  if (g_pDocument != nullptr)
    for (size_t axis = 0; axis < 3; ++axis) g_pDocument->m_LastVirtualTargetOffset[axis] = offset[axis];
  // The builder windows may not be installed, in which case there are no lists to refill.
  if (ClassicBuilderWindows* windows = ClassicWindows()) windows->RefreshLists();
  accept();
}

// ===================== Linkage name =====================

CLinkageNameDialog::CLinkageNameDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(471)));
  setWindowTitle("Create Linkage");
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Linkage Name:", this), 0, 0);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QString::fromStdString(kw::controls::ControlName(1035)));
  layout->addWidget(edit_, 0, 1);
  QPushButton* ok = MakeButton(this, 1, "OK");
  QPushButton* cancel = MakeButton(this, 2, "Cancel");
  ok->setDefault(true);
  layout->addWidget(ok, 1, 0);
  layout->addWidget(cancel, 1, 1);
  // Both slots are virtual, so these connections run the overrides below, which set linkageName.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CLinkageNameDialog::accept() {
  // The name is taken before the base call, which ends the dialog, so the caller finds it ready.
  // It is neither trimmed nor checked: OK on an empty edit leaves linkageName empty, just as
  // Cancel does.
  linkageName = edit_->text().toStdString();
  QDialog::accept();
}

void CLinkageNameDialog::reject() {
  // Clearing here keeps a name from an earlier OK from surviving when the same dialog is shown
  // again and cancelled. Escape comes this way too, since QDialog calls reject for it.
  linkageName.clear();
  QDialog::reject();
}

}  // namespace kw::models::classic::builder
