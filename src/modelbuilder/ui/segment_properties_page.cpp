/*
 * Shows one segment's mass, inertia, centre of mass, geometry and files, and holds the user's
 * edits back until they are applied. FillPage takes a snapshot, shown_, and edits are compared
 * with it to raise modified_. Leaving the page or choosing another segment with modified_ set asks
 * whether to apply first. OnApply gathers the fields, hands them to ApplySegmentProperties for the
 * segment named in shownName_, and then refreshes the values that follow from them. That name must
 * therefore change after the pending edits are dealt with, not before.
 */
#include "modelbuilder/ui/segment_properties_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/label_buddies.h"
#include "controls/model_combo_boxes.h"
#include "controls/object_names.h"
#include "core/settings.h"
#include "dialogs/orientation_dialog.h"
#include "geometry/model_folder.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_base.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/hybrid_segment.h"
#include "modelbuilder/ui/builder_support.h"
#include "view3d/dialogs/geometry_transform_dialog.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {
namespace {

// The parent given here owns the edit, as Qt parents do, so the page keeps plain pointers to it.
// The object name is built from the control id.
QLineEdit* MakeEdit(QWidget* parent, int id, const char* tip = nullptr) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  if (tip != nullptr) edit->setToolTip(QString::fromUtf8(tip));
  return edit;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QLineEdit* edit) { return edit->text().toStdString(); }

// The two id tables for the centre of mass run in different orders: the edits go axial, ML, AP and
// the value labels ML, AP, axial. An index into one is not an index into the other.
constexpr int kCgIds[3] = {1072, 1746, 1748};
constexpr int kCgValueIds[3] = {1735, 1736, 1737};
constexpr int kInertiaIds[3] = {1067, 1069, 1071};
constexpr int kInertiaValueIds[3] = {1648, 1649, 1650};
constexpr const char* kInertiaTips[3] = {"Value or expression used to define the segment's X inertial properties",
                                         "Value or expression used to define the segment's Y inertial properties",
                                         "Value or expression used to define the segment's Z inertial properties"};
constexpr const char* kCgTip = "Center of gravity distance from the segment's proximal end";

}  // namespace

CSegmentPropertiesPP::CSegmentPropertiesPP(CHybridModelDialogBar& bar) : bar_(bar) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(303)));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  top->addWidget(MakeLabel(this, 1052, "&Segment Name:"), 0, 0);
  segment_ = new CSegmentComboBox(&ActiveModelPicker(), this);
  segment_->setObjectName(QString::fromStdString(kw::controls::ControlName(1053)));
  segment_->setEditable(true);
  // The box is editable, and without this policy Qt would add typed text to the list as a new
  // entry when Enter is pressed. The rows would then no longer line up with the model's segments.
  segment_->setInsertPolicy(QComboBox::NoInsert);
  top->addWidget(segment_, 0, 1, 1, 2);
  top->addWidget(MakeLabel(this, 1064, "Segment &Mass:"), 1, 0);
  mass_ = MakeEdit(this, 1065, "Value or Expression used to define the segment's mass");
  top->addWidget(mass_, 1, 1);
  massValue_ = MakeLabel(this, 1647, "");
  auto* massRow = new QHBoxLayout;
  massRow->addWidget(new QLabel("=", this));
  massRow->addWidget(massValue_);
  massRow->addWidget(new QLabel("kgs", this));
  top->addLayout(massRow, 1, 2);
  top->addWidget(MakeLabel(this, 1060, "Segment &Length:"), 2, 0);
  length_ = MakeEdit(this, 1061);
  // Shown for information: the length has no edit signal connected and is not part of what OnApply
  // sends.
  length_->setEnabled(false);
  top->addWidget(length_, 2, 1);
  top->addWidget(new QLabel("Meters", this), 2, 2);
  top->addWidget(MakeLabel(this, 1057, "&Segment Geometry:"), 3, 0);
  geometry_ = new CGeometryComboBox(nullptr, this);
  geometry_->setObjectName(QString::fromStdString(kw::controls::ControlName(1056)));
  top->addWidget(geometry_, 3, 1, 1, 2);
  layout->addLayout(top);

  auto* inertial = new QGroupBox("Inertial Values*", this);
  auto* inertialGrid = new QGridLayout(inertial);
  inertialGrid->addWidget(new QLabel("Expression", inertial), 0, 1);
  inertialGrid->addWidget(new QLabel("Value", inertial), 0, 2);
  const char* moments[3] = {"IXX:", "IYY:", "IZZ:"};
  const int momentLabels[3] = {1066, 1068, 1070};
  for (int k = 0; k < 3; ++k) {
    inertialGrid->addWidget(MakeLabel(inertial, momentLabels[k], moments[k]), k + 1, 0);
    inertia_[static_cast<size_t>(k)] = MakeEdit(inertial, kInertiaIds[k], kInertiaTips[k]);
    inertialGrid->addWidget(inertia_[static_cast<size_t>(k)], k + 1, 1);
    inertiaValues_[static_cast<size_t>(k)] = MakeLabel(inertial, kInertiaValueIds[k], "");
    inertialGrid->addWidget(inertiaValues_[static_cast<size_t>(k)], k + 1, 2);
  }
  layout->addWidget(inertial);
  auto* centre = new QGroupBox("Center of Mass (Meters)*", this);
  auto* centreGrid = new QGridLayout(centre);
  centreGrid->addWidget(new QLabel("Expression", centre), 0, 1);
  centreGrid->addWidget(new QLabel("Value", centre), 0, 2);
  // Rows ML, AP, Axial; the edits are kept in the order axial, ML, AP and the values ML, AP, axial.
  const char* axes[3] = {"ML :", "AP :", "Axial :"};
  // Maps a row on the page to its place in cg_. Row 0 (ML) uses cg_[1] and row 2 (axial) uses
  // cg_[0], while cgValues_ is indexed by the row itself.
  const int editOfRow[3] = {1, 2, 0};
  for (int k = 0; k < 3; ++k) cg_[static_cast<size_t>(k)] = MakeEdit(centre, kCgIds[k], kCgTip);
  for (int row = 0; row < 3; ++row) {
    centreGrid->addWidget(new QLabel(axes[row], centre), row + 1, 0);
    centreGrid->addWidget(cg_[static_cast<size_t>(editOfRow[row])], row + 1, 1);
    cgValues_[static_cast<size_t>(row)] = MakeLabel(centre, kCgValueIds[row], "");
    centreGrid->addWidget(cgValues_[static_cast<size_t>(row)], row + 1, 2);
  }
  layout->addWidget(centre);
  layout->addWidget(new QLabel("*May be modified for custom geometry", this));
  kinematicOnly_ = new QCheckBox("&Kinematic Only", this);
  kinematicOnly_->setObjectName(QString::fromStdString(kw::controls::ControlName(1095)));
  layout->addWidget(kinematicOnly_);
  auto* files = new QGridLayout;
  files->addWidget(MakeLabel(this, 1098, "Mo&del File:"), 0, 0);
  geometryFile_ = MakeEdit(this, 1074, "Graphical model file used to draw the segment (obj, wrl)");
  files->addWidget(geometryFile_, 0, 1);
  QPushButton* browseModel = MakeButton(this, 1100, "&Browse");
  files->addWidget(browseModel, 0, 2);
  files->addWidget(MakeLabel(this, 1099, "Ma&terial File:"), 1, 0);
  materialFile_ = MakeEdit(this, 1075, "Material file used to draw the segment (col, mtl)");
  files->addWidget(materialFile_, 1, 1);
  QPushButton* browseMaterial = MakeButton(this, 1101, "B&rowse");
  files->addWidget(browseMaterial, 1, 2);
  layout->addLayout(files);
  // Called once both grids hold their widgets. In Qt the letter after & in a label moves the focus
  // only when the label has a buddy.
  kw::controls::SetLabelBuddies(*top);
  kw::controls::SetLabelBuddies(*files);
  QPushButton* rotate = MakeButton(this, 1196, "Rotate/Scale Graphic Model");
  rotate->setToolTip("Modify the rotation and/or scale of the segment graphical rendering");
  QPushButton* orientation = MakeButton(this, 1191, "Modify Segment Coordinate System");
  orientation->setToolTip("Modify the reference coordinate system which defines the orientation of the segment");
  QPushButton* apply = MakeButton(this, 1058, "&Apply");
  apply->setDefault(true);
  QPushButton* build = MakeButton(this, 5187, "Build Model");
  QPushButton* close = MakeButton(this, 1055, "&Close");
  close->hide();
  for (QPushButton* button : {rotate, orientation, apply, build}) layout->addWidget(button);
  layout->addWidget(close);
  layout->addStretch();

  connect(segment_, &QComboBox::activated, this, [this](int index) { OnSegmentNameChange(index); });
  connect(geometry_, &QComboBox::activated, this, [this](int index) { OnGeometryChange(index); });
  // The textEdited and clicked signals come from the user and not from setText or setChecked, so
  // filling the page does not count as an edit.
  for (QLineEdit* edit : {mass_, geometryFile_, materialFile_, cg_[0], cg_[1], cg_[2], inertia_[0], inertia_[1], inertia_[2]})
    connect(edit, &QLineEdit::textEdited, this, [this] { NoteEdit(); });
  connect(kinematicOnly_, &QCheckBox::clicked, this, [this] { NoteEdit(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuildModel(); });
  connect(browseModel, &QPushButton::clicked, this, [this] { OnBrowseModelFile(); });
  connect(browseMaterial, &QPushButton::clicked, this, [this] { OnBrowseMaterialFile(); });
  connect(orientation, &QPushButton::clicked, this, [this] { OnModifySegmentCoordinateSystem(); });
  connect(rotate, &QPushButton::clicked, this, [this] { OnRotateScaleGraphics(); });
  // Held in a member as a callable that can be replaced, and the browse handlers do nothing when
  // it is empty. An empty path from it counts as a cancelled choice.
  chooseFile = [this](bool material) { return ChooseSegmentFile(this, material); };
}

void CSegmentPropertiesPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Refresh();
}

void CSegmentPropertiesPP::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Another page of the sheet came to the front.
  if (parentWidget() != nullptr && parentWidget()->isVisible()) OnKillActive();
}

void CSegmentPropertiesPP::Refresh() {
  const int current = bar_.CurrentSegment();
  LinkModel_Hybrid* model = ActiveHybridModel();
  // For segment 0 the list is filled before the checks that may return, so the names are offered
  // even if there is nothing to show.
  if (current == 0) segment_->Fill();
  if (model == nullptr || current < 0 || current >= static_cast<int>(model->segments.size())) return;
  const QSignalBlocker blocker(segment_);
  segment_->Fill();
  // Segment 0 is shown with no name selected; any other index selects its own row, as the list
  // runs in the order of the model's segments.
  segment_->setCurrentIndex(current != 0 ? current : -1);
  CSegment_Base& segment = *model->segments[static_cast<size_t>(current)];
  // Apply works on this name and not on the text in the box, which the user may have changed since
  // the fields were filled.
  shownName_ = segment.GetName();
  FillPage(segment);
}

// Copies the view into the widgets by plain index, so the arrays in the view share the orders of
// cg_, cgValues_ and inertia_. The edits stay quiet, since setText does not send textEdited.
void CSegmentPropertiesPP::ShowView(const SegmentPropertiesView& view) {
  mass_->setText(Q(view.massExpression));
  massValue_->setText(Q(view.massValue));
  length_->setText(Q(view.length));
  for (size_t k = 0; k < 3; ++k) {
    cg_[k]->setText(Q(view.cgExpressions[k]));
    inertia_[k]->setText(Q(view.inertiaExpressions[k]));
    inertiaValues_[k]->setText(Q(view.inertiaValues[k]));
    cgValues_[k]->setText(Q(view.cgValues[k]));
  }
  for (QLineEdit* edit : {cg_[0], cg_[1], cg_[2], inertia_[0], inertia_[1], inertia_[2]})
    edit->setEnabled(view.expressionsEnabled);
  kinematicOnly_->setChecked(view.kinematicOnly);
  geometryFile_->setText(Q(view.geometryFile));
  materialFile_->setText(Q(view.materialFile));
}

void CSegmentPropertiesPP::FillPage(const CSegment_Base& segment) {
  const QSignalBlocker blocker(geometry_);
  geometry_->Fill();
  // The snapshot that NoteEdit and OnGeometryChange compare with. It has to be renewed whenever
  // another segment is shown, or unchanged fields would look edited.
  shown_ = ViewSegmentProperties(segment);
  geometry_->setCurrentIndex(shown_.geometryIndex);
  ShowView(shown_);
  // The file names are kept apart from the snapshot because OnApply moves them on by itself when
  // the graphics have been reloaded.
  lastGeometryFile_ = shown_.geometryFile;
  lastMaterialFile_ = shown_.materialFile;
}

// Compares the fields with the snapshot and can raise modified_ but does not lower it. Typing a
// text back to its old form after a change therefore still leads to the question. The geometry box
// is not compared here, as OnGeometryChange looks after it.
void CSegmentPropertiesPP::NoteEdit() {
  const bool differs = S(mass_) != shown_.massExpression || S(geometryFile_) != shown_.geometryFile ||
                       S(materialFile_) != shown_.materialFile || kinematicOnly_->isChecked() != shown_.kinematicOnly;
  bool expressions = false;
  for (size_t k = 0; k < 3; ++k)
    expressions = expressions || S(cg_[k]) != shown_.cgExpressions[k] || S(inertia_[k]) != shown_.inertiaExpressions[k];
  if (differs || expressions) modified_ = true;
}

void CSegmentPropertiesPP::OnKillActive() {
  // The message box runs its own event loop, in which the page may be hidden again. The prompting_
  // flag stops that from putting a second question on top of the first.
  if (!modified_ || prompting_) return;
  prompting_ = true;
  if (AskYesNo("Segment properties have been modified, do you want to apply your changes?")) OnApply();
  // Cleared after a No as well, so the same edits are not asked about twice.
  modified_ = false;
  prompting_ = false;
}

void CSegmentPropertiesPP::OnSegmentNameChange(int index) {
  // Has to come first: applying writes to the segment in shownName_, which SelectSegment replaces
  // along with the fields.
  OnKillActive();
  SelectSegment(index);
}

void CSegmentPropertiesPP::SelectSegment(int index) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || index < 0 || index >= static_cast<int>(model->segments.size())) return;
  const QSignalBlocker blocker(segment_);
  // The list is filled again before the row is chosen, since an apply just before may have changed
  // the model. The blocker keeps both steps from sending signals.
  segment_->Fill();
  CSegment_Base& segment = *model->segments[static_cast<size_t>(index)];
  shownName_ = segment.GetName();
  segment_->setCurrentIndex(index);
  FillPage(segment);
}

void CSegmentPropertiesPP::OnGeometryChange(int index) {
  if (index != shown_.geometryIndex) modified_ = true;
  if (index < 0) return;
  // Shapes are numbered one above the rows of the box, so row 0 is shape 1.
  const bool custom = index + 1 == kShapeCustom;
  if (custom) {
    // A custom shape opens the six expressions for editing and leaves their present text as a
    // starting point.
    for (QLineEdit* edit : {cg_[0], cg_[1], cg_[2], inertia_[0], inertia_[1], inertia_[2]}) edit->setEnabled(true);
    return;
  }
  LinkModel_Hybrid* model = ActiveHybridModel();
  std::string name;
  // A selection of 0 or less is passed over, so segment 0 and an unknown name leave the fields as
  // they are.
  if (model == nullptr || segment_->GetSelection(name) <= 0) return;
  for (QLineEdit* edit : {cg_[0], cg_[1], cg_[2], inertia_[0], inertia_[1], inertia_[2]}) edit->setEnabled(false);
  // Puts the stored centre of mass expressions back over text typed while the shape was custom.
  // The segment itself is not changed until Apply.
  if (const auto* hybrid = dynamic_cast<const CSegment_Hybrid_Base*>(model->FindSegment(name))) {
    cg_[0]->setText(Q(hybrid->cgAxialExpression));
    cg_[1]->setText(Q(hybrid->cgMLExpression));
    cg_[2]->setText(Q(hybrid->cgAPExpression));
  }
}

void CSegmentPropertiesPP::OnApply() {
  // Lowered at the start, so an early return leaves no pending question. A refused field raises it
  // again below, because the typed values are then still waiting.
  modified_ = false;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || model->FindSegmentIndex(shownName_) < 0) return;
  SegmentPropertiesEdit edit;
  edit.kinematicOnly = kinematicOnly_->isChecked();
  edit.geometryIndex = geometry_->currentIndex();
  edit.mass = S(mass_);
  for (size_t k = 0; k < 3; ++k) {
    edit.cgExpressions[k] = S(cg_[k]);
    edit.inertiaExpressions[k] = S(inertia_[k]);
    // The texts last shown travel with the typed ones, and so do the last file names, which gives
    // the apply step both sides of a change.
    edit.shownInertiaExpressions[k] = shown_.inertiaExpressions[k];
  }
  edit.geometryFile = S(geometryFile_);
  edit.materialFile = S(materialFile_);
  edit.shownGeometryFile = lastGeometryFile_;
  edit.shownMaterialFile = lastMaterialFile_;
  IWorkspaceViews& views = kw::workspace::Views();
  views.ShowWaitCursor(true);
  const SegmentPropertiesOutcome outcome = ApplySegmentProperties(*model, shownName_, edit);
  // The wait cursor is turned off before the messages, as those wait for the user.
  views.ShowWaitCursor(false);
  for (const std::string& message : outcome.messages) Tell(message);
  // A negative number means no refusal. Field 0 is the mass, 1 to 3 are cg_ in its own order of
  // axial, ML, AP, and the rest are the moments: field 2 is cg_[1] and field 5 is inertia_[1], the
  // IYY edit.
  if (outcome.refusedField >= 0) {
    // Nothing was changed: the refused field is selected for the user to mend.
    QLineEdit* refused = outcome.refusedField == 0   ? mass_
                         : outcome.refusedField <= 3 ? cg_[static_cast<size_t>(outcome.refusedField - 1)]
                                                     : inertia_[static_cast<size_t>(outcome.refusedField - 4)];
    refused->setFocus(Qt::OtherFocusReason);
    refused->selectAll();
    modified_ = true;
    return;
  }
  // The segment changed: the workspace holds what was applied, to be saved.
  MarkDocumentModified();
  // Here the segment has already been changed and marked for saving, so a stop skips just the
  // refresh of the page.
  if (outcome.stopped) return;
  // The names move on only when the graphics were reloaded. Otherwise the next Apply still sends
  // the old ones for comparison and can see the change again.
  if (outcome.geometryReloaded) {
    lastGeometryFile_ = edit.geometryFile;
    lastMaterialFile_ = edit.materialFile;
  }
  // Looked up by name again after the apply step, which works on the model, instead of relying on
  // an earlier pointer.
  CSegment_Base* segment = model->FindSegment(shownName_);
  auto* hybrid = dynamic_cast<CSegment_Hybrid_Base*>(segment);
  if (segment == nullptr) return;
  massValue_->setText(Q(ViewSegmentProperties(*segment).massValue));
  // Segment 0, kinematic segments and those of another type keep the texts on the page, as the
  // derived values are refreshed for the rest alone.
  if (hybrid != nullptr && segment->kinematicOnly == 0 && model->FindSegmentIndex(shownName_) > 0) {
    // The moments and the centre of mass the segment now has, along its own axes.
    const std::array<std::string, 3> expressions = {hybrid->ixxExpression, hybrid->iyyExpression, hybrid->izzExpression};
    const std::array<float, 3> moments = {segment->GetIxx(), segment->GetIyy(), segment->GetIzz()};
    for (size_t k = 0; k < 3; ++k) {
      inertia_[k]->setText(Q(expressions[k]));
      inertiaValues_[k]->setText(Q(FormatModelNumber(moments[k])));
    }
    // The snapshot follows the new expressions, so they do not count as edits when NoteEdit next
    // compares.
    shown_.inertiaExpressions = expressions;
    int axial = 0, axialSign = 0, ml = 0, mlSign = 0, ap = 0, apSign = 0;
    segment->GetAxisOrder(axial, axialSign, ml, mlSign, ap, apSign);
    // Turns the segment's own axes into the label order ML, AP, axial. If ML lies on axis 1, AP on
    // 0 and axial on 2, the labels show pointA[1], pointA[0] and pointA[2]. A negative axis leaves
    // its label unchanged.
    const int order[3] = {ml, ap, axial};
    for (size_t k = 0; k < 3; ++k)
      if (order[k] >= 0) cgValues_[k]->setText(Q(FormatModelNumber(segment->pointA[static_cast<size_t>(order[k])])));
  }
  modified_ = false;
}

void CSegmentPropertiesPP::OnBuildModel() {
  // Applied first, so that the rebuild works from the values that were accepted from this page.
  OnApply();
  if (LinkModel_Hybrid* model = ActiveHybridModel()) RebuildModel(*model, true);
}

void CSegmentPropertiesPP::OnBrowseModelFile() {
  if (!chooseFile) return;
  const std::string path = chooseFile(false);
  if (path.empty()) return;
  const std::optional<BrowsedGeometry> browsed = BrowseGeometryFile(path, kw::geometry::ModelFolder());
  if (!browsed) return;
  // Picking a model file sets both fields, because the browse result carries a material file name
  // too. A path that gives no result leaves both as they were.
  geometryFile_->setText(Q(browsed->geometryFile));
  materialFile_->setText(Q(browsed->materialFile));
  // Called by hand since setText does not send textEdited; without it the new names would not
  // count as an edit.
  NoteEdit();
}

void CSegmentPropertiesPP::OnBrowseMaterialFile() {
  if (!chooseFile) return;
  const std::string path = chooseFile(true);
  if (path.empty()) return;
  const std::optional<std::string> name = BrowseMaterialFile(path, kw::geometry::ModelFolder());
  if (!name) return;
  // Changes the material alone and leaves the model file, unlike browsing for a model.
  materialFile_->setText(Q(*name));
  NoteEdit();
}

void CSegmentPropertiesPP::OnModifySegmentCoordinateSystem() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  std::string name;
  if (model == nullptr || segment_->GetSelection(name) <= 0 || model->FindBodySegment(name) == nullptr) return;
  SegmentOrientationTarget target(*model, name);
  COrientationDLG dialog(target, this);
  // Goes on only when the dialog was not rejected and the target reports that something was
  // stored. Closing it without a stored change then costs no rebuild and does not mark the
  // document.
  if (dialog.exec() == QDialog::Rejected || !target.stored) return;
  // The segment is looked up again after the dialog, and the reload flag is set before
  // RebuildModel so that it is in place when the rebuild runs.
  if (CSegment_Base* segment = model->FindBodySegment(name)) segment->graphicsNeedsReload = true;
  MarkDocumentModified();
  RebuildModel(*model, true);
}

void CSegmentPropertiesPP::OnRotateScaleGraphics() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  std::string name;
  segment_->GetSelection(name);
  // Without an active model the dialog is opened with a null drawing, and the name stays empty if
  // nothing fills it in.
  CRotateScaleSegment dialog(model != nullptr ? &model->Drawing() : nullptr, name, this);
  dialog.exec();
}

}  // namespace kw::modelbuilder::ui
