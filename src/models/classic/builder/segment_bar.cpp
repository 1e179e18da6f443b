/*
 * Runs the segment bar, where a user picks a segment, its four end targets, tracking targets,
 * radii and depth, and then builds the model. Nearly everything hangs on currentSegment_, an index
 * into the active model's segment list where 0 means none; Current() turns it into a segment or
 * null on each use. ShowSegment copies the segment into the controls, the change handlers copy
 * single edits back, and OnCreateSegment checks the whole form before rebuilding. Lists must be
 * filled before ShowSegment runs, since it selects rows by index.
 */
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "models/classic/builder/classic_builder_windows.h"
#include "models/classic/classic_builder_rules.h"
#include "models/core/classic_segment.h"
#include "models/core/static_model.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/new_segment_dialog.h"
#include "modelbuilder/ui/radius_dialogs.h"
#include "pipeline/parameter_numbers.h"
#include "view3d/scene/scene.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace kw::models::classic::builder {

using kw::modelbuilder::ui::MakeButton;
using kw::modelbuilder::ui::MakeLabel;
using kw::modelbuilder::ui::Tell;

// Null when there is no model list, no current model, or a current model of another type. The
// result is looked up again by each handler instead of being stored, so a change of current model
// is picked up at the next call.
LinkModelWithStaticBase* ActiveClassicModel() {
  if (g_pWorkspaceModelList == nullptr) return nullptr;
  auto* model = dynamic_cast<LinkModelWithStaticBase*>(g_pWorkspaceModelList->currentModel);
  // Hybrid models keep a standing trial too but have their own builder windows.
  if (model == nullptr || model->Kind() == LinkModelKind::Hybrid) return nullptr;
  return model;
}

std::vector<std::string> ClassicPickerSource::SegmentNames() {
  std::vector<std::string> names;
  if (LinkModelWithStaticBase* model = ActiveClassicModel())
    for (const auto& segment : model->segments) names.push_back(segment->GetName());
  return names;
}

// Stays empty for a model of any kind but KSX, even if it has virtual targets.
std::vector<std::string> ClassicPickerSource::VirtualTargetNames() {
  std::vector<std::string> names;
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model != nullptr && model->Kind() == LinkModelKind::KSX)
    for (const VirtualTarget& target : model->virtualTargets) names.push_back(target.name);
  return names;
}

// Labels are numbered from 1 and slot 0 is not used for a target, so the list must be longer than
// the count: 5 targets need at least 6 entries. CalibrationTargetLabels relies on this check to
// index up to the count itself.
bool ClassicPickerSource::HasCalibrationFile() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  return model != nullptr && model->staticTargetCount > 0 &&
         model->staticTargetLabels.size() > static_cast<size_t>(model->staticTargetCount);
}

std::vector<std::string> ClassicPickerSource::CalibrationTargetLabels() {
  std::vector<std::string> labels;
  if (!HasCalibrationFile()) return labels;
  LinkModelWithStaticBase* model = ActiveClassicModel();
  for (int32_t k = 1; k <= model->staticTargetCount; ++k) labels.push_back(model->staticTargetLabels[static_cast<size_t>(k)]);
  return labels;
}

ClassicPickerSource& ClassicPicker() {
  static ClassicPickerSource source;
  return source;
}

namespace {

// The position in this array is the end index used throughout the bar for ends_, endTargetIndices
// and endTargetWorkingCopies, so the order must match the CSegment end constants.
constexpr std::array<int, 4> kEndIds{1618, 1619, 1615, 1617};  // LD, MD, LP, MP

QLineEdit* MakeEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  return edit;
}

void SetEditable(QLineEdit* edit, bool editable) {
  edit->setReadOnly(!editable);
  edit->setEnabled(editable);
}

// Assigned files are recomputed after the build, with the same log, so that they are worked out
// from the rebuilt model.
void Rebuild(LinkModelBase& model) {
  IWorkspaceViews& views = kw::workspace::Views();
  views.ShowWaitCursor(true);
  views.SetStatusText("Rebuilding the Model");
  CProcessingLog log = kw::models::NewModelLog();
  model.BuildModel(log);
  model.RecomputeAssignedFiles(log);
  views.SetStatusText("Ready");
  views.ShowWaitCursor(false);
}

}  // namespace

CSegmentDialogBar::CSegmentDialogBar(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(210)));
  setWindowTitle("Segment");
  auto* body = new QWidget(this);
  auto* layout = new QGridLayout(body);
  layout->addWidget(MakeLabel(body, 1050, "Segment"), 0, 0);
  segment_ = new CSegmentComboBox(&ClassicPicker(), body);
  segment_->setObjectName(QString::fromStdString(kw::controls::ControlName(1000)));
  layout->addWidget(segment_, 0, 1);
  QPushButton* add = MakeButton(body, 1060, "Add");
  layout->addWidget(add, 0, 2);
  for (size_t end = 0; end < 4; ++end) {
    ends_[end] = new CTargetsComboBox(&ClassicPicker(), body);
    ends_[end]->setObjectName(QString::fromStdString(kw::controls::ControlName(kEndIds[end])));
  }
  proximalRadius_ = MakeEdit(body, 1055);
  distalRadius_ = MakeEdit(body, 1057);
  // Adding the pickers and the radius field to the group's grid reparents them from the body to
  // the group. The two labels take consecutive ids, so 1075 gives 1075 for lateral and 1076 for
  // medial.
  const auto endGroup = [&](int id, const char* title, int labelIds0, CTargetsComboBox* lateral, CTargetsComboBox* medial,
                            QLineEdit* radius) {
    auto* group = new QGroupBox(title, body);
    group->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
    auto* grid = new QGridLayout(group);
    grid->addWidget(MakeLabel(group, labelIds0, "Lateral"), 0, 0);
    grid->addWidget(MakeLabel(group, labelIds0 + 1, "Medial"), 0, 1);
    grid->addWidget(lateral, 1, 0);
    grid->addWidget(medial, 1, 1);
    grid->addWidget(new QLabel("Segment Radius Distance to Joint (Meters)", group), 2, 0, 1, 2);
    grid->addWidget(radius, 3, 0, 1, 2);
    return group;
  };
  layout->addWidget(endGroup(1079, "Proximal", 1075, ends_[2], ends_[3], proximalRadius_), 1, 0, 1, 3);
  layout->addWidget(endGroup(1080, "Distal", 1077, ends_[0], ends_[1], distalRadius_), 2, 0, 1, 3);
  auto* trackingGroup = new QGroupBox("Tracking", body);
  trackingGroup->setObjectName(QString::fromStdString(kw::controls::ControlName(1081)));
  auto* trackingLayout = new QGridLayout(trackingGroup);
  tracking_ = new CTargetsListCtrl(&ClassicPicker(), trackingGroup);
  tracking_->setObjectName(QString::fromStdString(kw::controls::ControlName(1014)));
  tracking_->setSelectionMode(QAbstractItemView::MultiSelection);
  trackingLayout->addWidget(tracking_, 0, 0);
  layout->addWidget(trackingGroup, 3, 0, 1, 3);
  layout->addWidget(MakeLabel(body, 1052, "Depth:"), 4, 0);
  depth_ = MakeEdit(body, 1063);
  layout->addWidget(depth_, 4, 1);
  layout->addWidget(new QLabel("Meters", body), 4, 2);
  QPushButton* build = MakeButton(body, 1083, "Build Model");
  QPushButton* properties = MakeButton(body, 1051, "Properties");
  QPushButton* remove = MakeButton(body, 1093, "Delete");
  layout->addWidget(build, 5, 0);
  layout->addWidget(properties, 5, 1);
  layout->addWidget(remove, 5, 2);
  setWidget(body);

  // The activated signal comes only from a user's choice, so setCurrentIndex calls in ShowSegment
  // do not re-enter these handlers.
  connect(segment_, &QComboBox::activated, this, [this] { OnSegmentSelected(); });
  for (int end = 0; end < 4; ++end)
    connect(ends_[static_cast<size_t>(end)], &QComboBox::activated, this, [this, end] { OnEndTargetChanged(end); });
  // Unlike activated, this signal also fires when code changes the selection, so showing_ holds
  // the handler back while ShowSegment fills the list.
  connect(tracking_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!showing_) OnTrackingSelectionChanged();
  });
  connect(build, &QPushButton::clicked, this, [this] { OnCreateSegment(); });
  connect(properties, &QPushButton::clicked, this, [this] { OnProperties(); });
  connect(add, &QPushButton::clicked, this, [this] { OnNewSegment(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteSegment(); });
}

// Null for index 0, for an index past the end of the list, such as after a switch to a smaller
// model, and for an entry that is not a CSegment. Callers must handle null.
CSegment* CSegmentDialogBar::Current() const {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr || currentSegment_ <= 0 || static_cast<size_t>(currentSegment_) >= model->segments.size()) return nullptr;
  return dynamic_cast<CSegment*>(model->segments[static_cast<size_t>(currentSegment_)].get());
}

void CSegmentDialogBar::RefreshLists() {
  for (size_t end : {0u, 2u, 1u, 3u}) ends_[end]->Fill();
  segment_->Fill();
  tracking_->Fill();
}

// An index outside 1 to size - 1 becomes 0; with 4 entries, 3 is kept and 4 gives no segment. The
// working copies are reset before ShowSegment because the end pickers are set from them.
void CSegmentDialogBar::SelectSegment(int index) {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  currentSegment_ = model != nullptr && index > 0 && static_cast<size_t>(index) < model->segments.size() ? index : 0;
  if (scene_ != nullptr) {
    scene_->selectedSegments.clear();
    if (currentSegment_ > 0) scene_->selectedSegments.insert(currentSegment_);
  }
  if (CSegment* segment = Current()) ResetWorkingCopies(*segment);
  ShowSegment();
}

// A failed selection or a code of the wrong length leaves the current segment as it was, while a
// three-character code the model does not know clears it.
void CSegmentDialogBar::OnSegmentSelected() {
  std::string code;
  if (segment_->GetSelection(code) < 0) {
    Tell("Error selecting segment name");
    return;
  }
  if (code.size() != 3) {
    Tell("Segment names must be 3 characters");
    return;
  }
  LinkModelWithStaticBase* model = ActiveClassicModel();
  const int index = model != nullptr ? model->FindSegmentIndexSz(code.c_str()) : 0;
  SelectSegment(index > 0 ? index : 0);
}

void CSegmentDialogBar::HighlightEnds(const CSegment& segment) {
  if (scene_ == nullptr) return;
  scene_->segmentBarTargets.clear();
  for (int32_t target : HighlightedEndTargets(segment)) scene_->segmentBarTargets.insert(target);
}

// Depth applies to cylinders only; for other shapes the field is emptied and locked, though the
// segment's stored depth is untouched.
void CSegmentDialogBar::ShowDepth(const CSegment& segment) {
  const bool cylinder = segment.inertiaShape == kShapeCylinder;
  if (cylinder) {
    depth_->setText(QString::fromStdString(FormatBarNumber(segment.segmentDepth)));
  } else {
    depth_->clear();
  }
  SetEditable(depth_, cylinder);
}

// Without a segment, the fields are cleared and locked and the scene's marks removed. With one,
// the controls are enabled broadly first and then narrowed by model rules, shape and end targets,
// so the order of these steps decides the final state.
void CSegmentDialogBar::ShowSegment() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  CSegment* segment = Current();
  const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
  if (segment == nullptr) {
    for (QLineEdit* edit : {proximalRadius_, distalRadius_, depth_}) {
      edit->clear();
      SetEditable(edit, false);
    }
    for (CTargetsComboBox* picker : ends_) {
      picker->setCurrentIndex(-1);
      picker->setEnabled(false);
    }
    tracking_->clearSelection();
    tracking_->setEnabled(false);
    if (scene_ != nullptr) {
      scene_->segmentBarTargets.clear();
      scene_->markedTargets.clear();
    }
    update();
    return;
  }
  const BarRules rules = BarRulesOf(model);
  if (rules != BarRules::kOther) {
    for (QLineEdit* edit : {proximalRadius_, distalRadius_, depth_}) SetEditable(edit, true);
    segment_->setEnabled(true);
    for (CTargetsComboBox* picker : ends_) picker->setEnabled(true);
    tracking_->setEnabled(true);
    // Planar models take no medial targets from the user, so both medial pickers are locked again
    // after the loop above enabled them.
    if (rules == BarRules::kPlanar) {
      ends_[CSegment::kMedialDistal]->setEnabled(false);
      ends_[CSegment::kMedialProximal]->setEnabled(false);
    }
  }
  // Rows of the segment box run parallel to the model's segment list, so the index serves for
  // both. A box not refilled after a segment was added is too short and ends up in the message.
  if (currentSegment_ >= segment_->count()) {
    Tell("No segment was selected");
  } else {
    segment_->setCurrentIndex(currentSegment_);
  }
  ShowDepth(*segment);
  const auto& indices = segment->endTargetIndices;
  proximalRadius_->setText(QString::fromStdString(FormatBarNumber(segment->modelFileProximalRadius)));
  // A radius can be typed only while at least one of the two targets at that end is undefined;
  // with both defined the field is locked.
  SetEditable(proximalRadius_, indices[CSegment::kLateralProximal] == CSegment::kEndUndefined ||
                                   indices[CSegment::kMedialProximal] == CSegment::kEndUndefined);
  distalRadius_->setText(QString::fromStdString(FormatBarNumber(segment->modelFileDistalRadius)));
  SetEditable(distalRadius_, indices[CSegment::kLateralDistal] == CSegment::kEndUndefined ||
                                 indices[CSegment::kMedialDistal] == CSegment::kEndUndefined);
  for (size_t end = 0; end < 4; ++end) {
    // A working copy beyond the last row shows as no choice instead of a wrong target.
    const int copy = segment->endTargetWorkingCopies[end];
    ends_[end]->setCurrentIndex(copy < ends_[end]->count() ? copy : -1);
  }
  HighlightEnds(*segment);
  // Target numbers start at 1 and list rows at 0, so target 3 selects row 2. A number without a
  // row gives a null item and is skipped.
  const std::vector<int> tracking = segment->trackingTargetNumbers;
  tracking_->clearSelection();
  for (int t : tracking)
    if (QListWidgetItem* item = tracking_->item(t - 1)) item->setSelected(true);
  showing_ = false;  // the selection's own handler runs now
  OnTrackingSelectionChanged();
  update();
}

// Works from the working copies, so the radius follows the pickers before anything is built. When
// both targets yield a radius it is shown and locked; otherwise the field is unlocked and keeps
// its text.
void CSegmentDialogBar::RefreshRadius(int end) {
  const bool proximal = end == CSegment::kLateralProximal || end == CSegment::kMedialProximal;
  QLineEdit* edit = proximal ? proximalRadius_ : distalRadius_;
  CSegment* segment = Current();
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (segment == nullptr || model == nullptr) {
    edit->clear();
    SetEditable(edit, true);
    return;
  }
  const int lateral = segment->endTargetWorkingCopies[proximal ? CSegment::kLateralProximal : CSegment::kLateralDistal];
  const int medial = segment->endTargetWorkingCopies[proximal ? CSegment::kMedialProximal : CSegment::kMedialDistal];
  float radius = 0.0f;
  if (!EndRadiusFromTargets(*model, lateral, medial, radius)) {
    SetEditable(edit, true);
    return;
  }
  edit->setText(QString::fromStdString(FormatBarNumber(radius)));
  SetEditable(edit, false);
}

// Stores the picked row as the end's working copy; endTargetIndices is not written here. With no
// row chosen, the lateral distal end stops at once, while the other ends keep their old copy and
// still refresh the highlight and radius.
void CSegmentDialogBar::OnEndTargetChanged(int end) {
  CSegment* segment = Current();
  if (segment == nullptr) return;
  const int index = ends_[static_cast<size_t>(end)]->currentIndex();
  if (index >= 0) {
    segment->endTargetWorkingCopies[static_cast<size_t>(end)] = index;
  } else if (end == CSegment::kLateralDistal) {
    return;
  }
  HighlightEnds(*segment);
  RefreshRadius(end);
}

// Passes on zero-based rows, not target numbers, and replaces the scene's marked targets with the
// ones handed back.
void CSegmentDialogBar::OnTrackingSelectionChanged() {
  CSegment* segment = Current();
  if (segment == nullptr) return;
  std::vector<int32_t> items, highlighted;
  for (int k = 0; k < tracking_->count(); ++k)
    if (tracking_->item(k)->isSelected()) items.push_back(k);
  SelectTrackingTargets(*segment, items, highlighted);
  if (scene_ != nullptr) {
    scene_->markedTargets.clear();
    for (int32_t t : highlighted) scene_->markedTargets.insert(t);
  }
}

// Returns true when the end has a usable radius or needs none because both its targets are
// defined. False means the build must stop: the text was refused, or the dialog was cancelled or
// gave nothing above 0.
bool CSegmentDialogBar::TakeRadius(bool proximal, CSegment& segment) {
  const auto& indices = segment.endTargetIndices;
  const size_t lateral = proximal ? CSegment::kLateralProximal : CSegment::kLateralDistal;
  const size_t medial = proximal ? CSegment::kMedialProximal : CSegment::kMedialDistal;
  if (indices[lateral] != CSegment::kEndUndefined && indices[medial] != CSegment::kEndUndefined) return true;
  QLineEdit* edit = proximal ? proximalRadius_ : distalRadius_;
  float& stored = proximal ? segment.modelFileProximalRadius : segment.modelFileDistalRadius;
  // A radius typed that is no plain decimal number a float holds is refused naming it; none, or
  // one of 0 or below, is asked for.
  const std::string typedText = edit->text().trimmed().toStdString();
  if (const std::string refused = kw::pipeline::NumberFieldsRefusal(
          {{proximal ? "Proximal Radius" : "Distal Radius", typedText, kw::pipeline::RealNumber()}}, "no segment was built");
      !refused.empty()) {
    Tell(refused);
    return false;
  }
  // An empty field counts as 0 and so falls through to the dialog.
  const float typed = static_cast<float>(kw::pipeline::PlainNumberOf(typedText).value_or(0.0));
  if (typed > 0.0f) {
    stored = typed;
    return true;
  }
  float asked = 0.0f;
  if (proximal) {
    kw::modelbuilder::ui::CProximalRadiusDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) asked = dialog.radius;
  } else {
    kw::modelbuilder::ui::CDistalRadiusDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) asked = dialog.radius;
  }
  // Written as a negated comparison so that a NaN is turned down as well as 0 and negative values.
  if (!(asked > 0.0f)) return false;
  char text[32];
  // Only the shown text is rounded; the segment keeps the full value. An asked 0.05 shows as
  // 0.0500 for proximal and 0.050 for distal, and the padding from the width of 7 is trimmed when
  // the field is read again.
  std::snprintf(text, sizeof text, proximal ? "%7.4f" : "%7.3f", static_cast<double>(asked));
  edit->setText(text);
  stored = asked;
  return true;
}

// Checks run in the order depth, ends, radii, tracking count, and the first refusal ends the
// method before the rebuild. Values accepted by earlier steps stay in the segment. With no valid
// segment chosen, the checks are skipped and the model is rebuilt as it stands.
void CSegmentDialogBar::OnCreateSegment() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr) return;
  std::string code;
  currentSegment_ = 0;
  // The index is taken from the box again, not from the last selection; a lookup result below 0 is
  // raised to 0, meaning no segment.
  if (segment_->GetSelection(code) >= 0 && code.size() == 3) currentSegment_ = std::max(0, model->FindSegmentIndexSz(code.c_str()));
  if (CSegment* segment = Current()) {
    const BarRules rules = BarRulesOf(model);
    if (segment->inertiaShape == kShapeCylinder) {
      // The check works on a local copy, so a refused depth does not reach the segment.
      float depth = segment->segmentDepth;
      const std::string refusal = CheckCylinderDepth(depth_->text().toStdString(), depth);
      if (!refusal.empty()) {
        Tell(refusal);
        return;
      }
      segment->segmentDepth = depth;
    }
    PickedEnds picked;
    // The pointers follow the end index order of ends_, which lets one loop fill the named fields;
    // changing either order would mix up the ends.
    std::array<int32_t*, 4> fields{&picked.lateralDistal, &picked.medialDistal, &picked.lateralProximal, &picked.medialProximal};
    for (size_t end = 0; end < 4; ++end) {
      *fields[end] = ends_[end]->currentIndex();
    }
    // "None" ends lose their index before the checks, as the refusals leave them.
    for (size_t end = 0; end < 4; ++end)
      if (*fields[end] == 0) segment->endTargetIndices[end] = CSegment::kEndUndefined;
    const std::string refusal = CheckPickedEnds(rules, picked);
    if (!refusal.empty()) {
      Tell(refusal);
      return;
    }
    ApplyPickedEnds(*segment, picked);
    // TakeRadius reads the segment's end indices to decide whether a radius is needed, so the
    // picks are applied first. A refused proximal radius stops before the distal one is asked for.
    if (!TakeRadius(true, *segment) || !TakeRadius(false, *segment)) return;
    const std::string tooFew = CheckTrackingCount(rules, segment->GetTrackingTargetCount());
    if (!tooFew.empty()) {
      Tell(tooFew);
      return;
    }
  }
  Rebuild(*model);
}

void CSegmentDialogBar::OnProperties() {
  if (ActiveClassicModel() == nullptr) return;
  CSegmentPropertiesDialog dialog(currentSegment_, this);
  dialog.exec();
  // Only the depth field is redrawn, using the shape and depth the segment has once the dialog has
  // closed.
  if (CSegment* segment = Current()) ShowDepth(*segment);
}

// The dialog's name box needs its source set before it can be filled with unused codes. A
// cancelled dialog leaves the current segment in place, and the list and bar are simply refreshed.
void CSegmentDialogBar::OnNewSegment() {
  if (!ClassicPicker().HasCalibrationFile()) {
    Tell("You must select an active model file before creating a segment");
    return;
  }
  kw::modelbuilder::ui::CNewSegmentDialog dialog(this);
  dialog.NameBox()->source = &ClassicPicker();
  dialog.NameBox()->FillUnusedSegmentCodes();
  // The new segment, appended to the model, becomes the bar's segment.
  if (dialog.exec() == QDialog::Accepted) {
    // The last index is the new one: growing from 4 to 5 entries makes segment 4 current.
    if (LinkModelWithStaticBase* model = ActiveClassicModel()) currentSegment_ = static_cast<int>(model->segments.size()) - 1;
  }
  // Filled before ShowSegment, which needs a row for the new index.
  segment_->Fill();
  ShowSegment();
  update();
}

// Does nothing when no segment is current, so entry 0 of the model's list cannot be deleted from
// here.
void CSegmentDialogBar::OnDeleteSegment() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr || currentSegment_ <= 0) return;
  IWorkspaceViews& views = kw::workspace::Views();
  views.ShowWaitCursor(true);
  CProcessingLog log = kw::models::NewModelLog();
  const int index = currentSegment_;
  // Cleared before the deletion so that Current() cannot return the removed segment or another one
  // that has moved into its index; the local copy tells which to delete.
  currentSegment_ = 0;
  DeleteClassicSegment(*model, index, log);
  segment_->Fill();
  // ShowSegment leaves the segment box alone when no segment is current, so its row is set here.
  if (segment_->count() > 0) segment_->setCurrentIndex(0);
  if (scene_ != nullptr) scene_->selectedSegments.clear();
  ShowSegment();
  views.ShowWaitCursor(false);
}

}  // namespace kw::models::classic::builder
