/*
 * Edits one segment through combo boxes, a list and number fields, and writes each accepted change
 * straight into the segment instead of waiting for Apply. FillPage is the centre: it rebuilds
 * choices_ from the active model, shows what the segment holds and marks its markers in the 3D
 * scene, and most handlers store a value and then call it. Rows of the boxes and of the tracking
 * list are positions in choices_, so they are meaningful until the next fill. The busy_ flag keeps
 * a fill from starting another, and highlight_ keeps a hidden page from marking the scene.
 */
#include "modelbuilder/ui/segment_calibration_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdlib>
#include <iterator>

#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "models/core/name_compare.h"
#include "models/hybrid/model_definitions.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_base.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_ksx.h"
#include "modelbuilder/segment_guesser.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/segments_page.h"
#include "view3d/scene/scene.h"
#include "workspace/document/display_settings.h"

namespace kw::modelbuilder::ui {
namespace {

// Both tables are indexed by Item and must keep the order of that enum. For example kProximalJoint
// is 5, which gives control id 1028 and the property "Proximal Joint"; moving one entry alone
// would store a choice under another item's property.
constexpr int kItemIds[7] = {1601, 1615, 1617, 1619, 1618, 1028, 1029};
constexpr const char* kItemProperties[7] = {"Additional Object", "Lateral Proximal", "Medial Proximal", "Medial Distal",
                                            "Lateral Distal",    "Proximal Joint",   "Distal Joint"};

// The segment's property, emptied where it holds anything.
void EmptyProperty(CSegment_KSX& segment, const char* name) {
  std::string kind, value;
  for (const SegmentProperty& property : segment.properties) {
    // The name is compared without regard to case, and the first match ends the search.
    // SetProperty is skipped when kind and value are already empty, so a page fill does not write
    // to a segment that has nothing to clear. Returning right after the call also means the loop
    // does not go on over a list that was just written to.
    if (CompareNoCase(property.name, name) != 0) continue;
    if (!property.kind.empty() || !property.value.empty()) segment.SetProperty(name, "", "");
    return;
  }
}

}  // namespace

CHybridSegmentKSXPP::CHybridSegmentKSXPP(CHybridModelDialogBar& bar, std::string segment)
    : bar_(bar), segment_(std::move(segment)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(306)));
  // The boxes are made before the groups because endGroup and the extra target row look them up by
  // Item and move them into their own group box.
  for (size_t i = 0; i < items_.size(); ++i) items_[i] = new CColorCtrl(kItemIds[i], this);
  auto* layout = new QVBoxLayout(this);
  // Builds one end of the segment as a grid of three columns, lateral, joint and medial, with the
  // radius below. The group and radius pointers are passed by reference, so the call fills the
  // page's members.
  const auto endGroup = [&](QGroupBox*& group, int groupId, bool proximal, std::array<int, 3> labelIds, Item lateral,
                            Item joint, Item medial, QLineEdit*& radius, int radiusId) {
    group = new QGroupBox(this);
    group->setObjectName(QString::fromStdString(kw::controls::ControlName(groupId)));
    auto* grid = new QGridLayout(group);
    const Item order[3] = {lateral, joint, medial};
    for (int c = 0; c < 3; ++c) {
      QLabel* label = MakeLabel(group, labelIds[static_cast<size_t>(c)], "");
      // The proximal labels take slots 0 to 2 and the distal ones 3 to 5, in column order. The
      // distal joint label, column 1, lands in slot 3 + 1 = 4, and FillPage finds it there as end
      // * 3 + 1 with end 1.
      endLabels_[static_cast<size_t>((proximal ? 0 : 3) + c)] = label;
      grid->addWidget(label, 0, c);
      items_[order[c]]->setParent(group);
      grid->addWidget(items_[order[c]], 1, c);
    }
    grid->addWidget(MakeLabel(group, 0, "Radius (Meters)"), 2, 0);
    radius = new QLineEdit(group);
    radius->setObjectName(QString::fromStdString(kw::controls::ControlName(radiusId)));
    grid->addWidget(radius, 2, 1);
    layout->addWidget(group);
  };
  endGroup(proximalGroup_, 5224, true, {1075, 5226, 5228}, kLateralProximal, kProximalJoint, kMedialProximal,
           proximalRadius_, 1055);
  endGroup(distalGroup_, 5225, false, {1077, 5227, 5229}, kLateralDistal, kDistalJoint, kMedialDistal, distalRadius_,
           1057);
  auto* extra = new QGroupBox("Extra Target to Define Orientation (if needed)", this);
  auto* extraRow = new QHBoxLayout(extra);
  extraRow->addWidget(MakeLabel(extra, 0, "Location"));
  location_ = new QComboBox(extra);
  location_->setObjectName(QString::fromStdString(kw::controls::ControlName(1605)));
  extraRow->addWidget(location_);
  items_[kExtra]->setParent(extra);
  extraRow->addWidget(items_[kExtra]);
  layout->addWidget(extra);
  auto* trackingGroup = new QGroupBox("Select Tracking Targets (Ctrl-Left Mouse Click to Multiselect)", this);
  auto* trackingLayout = new QVBoxLayout(trackingGroup);
  useCalibration_ = new QCheckBox("Use Calibration Targets for Tracking", trackingGroup);
  useCalibration_->setObjectName(QString::fromStdString(kw::controls::ControlName(1621)));
  trackingLayout->addWidget(useCalibration_);
  tracking_ = new QListWidget(trackingGroup);
  tracking_->setObjectName(QString::fromStdString(kw::controls::ControlName(1014)));
  tracking_->setSelectionMode(QAbstractItemView::MultiSelection);
  trackingLayout->addWidget(tracking_);
  layout->addWidget(trackingGroup);
  auto* depthRow = new QHBoxLayout;
  depthRow->addWidget(MakeLabel(this, 1577, "Depth (Meters):"));
  depth_ = new QLineEdit(this);
  depth_->setObjectName(QString::fromStdString(kw::controls::ControlName(1063)));
  depthRow->addWidget(depth_);
  layout->addLayout(depthRow);
  auto* buttons = new QGridLayout;
  QPushButton* close = MakeButton(this, 1383, "Close Tab");
  QPushButton* guess = MakeButton(this, 2104, "Guess Properties");
  QPushButton* apply = MakeButton(this, 1247, "Apply");
  QPushButton* build = MakeButton(this, 1246, "Build Model");
  buttons->addWidget(close, 0, 0);
  buttons->addWidget(guess, 0, 1);
  buttons->addWidget(apply, 1, 0);
  buttons->addWidget(build, 1, 1);
  layout->addLayout(buttons);
  layout->addStretch();
  // Tab runs as the page reads: each end's lateral, joint-centre and medial boxes, then its radius.
  QWidget* const order[] = {items_[kLateralProximal], items_[kProximalJoint], items_[kMedialProximal], proximalRadius_,
                            items_[kLateralDistal],   items_[kDistalJoint],   items_[kMedialDistal],   distalRadius_,
                            location_,                items_[kExtra],         useCalibration_,         tracking_,
                            depth_,                   close,                  guess,                   apply,
                            build};
  // Qt links two widgets per call, so the chain is built pair by pair and in order. It runs after
  // all the widgets have their final parents.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  for (size_t i = 0; i < items_.size(); ++i) {
    const Item item = static_cast<Item>(i);
    // The activated signal comes from a user's choice and not from setCurrentIndex, and textEdited
    // likewise stays silent on a programmatic setText. The item is captured by value because the
    // loop variable is gone when the signal arrives.
    connect(items_[i], &QComboBox::activated, this, [this, item](int index) { OnChooseItem(item, index); });
    connect(items_[i]->lineEdit(), &QLineEdit::textEdited, this,
            [this, item](const QString& text) { OnTypeItem(item, text.toStdString()); });
  }
  connect(location_, &QComboBox::activated, this, [this](int index) { OnChooseLocation(index); });
  // Only the user's edits write the radii and the depth: a fill shows them without a change.
  connect(proximalRadius_, &QLineEdit::textEdited, this,
          [this](const QString& text) { OnRadiusEdited(true, text.toStdString()); });
  connect(distalRadius_, &QLineEdit::textEdited, this,
          [this](const QString& text) { OnRadiusEdited(false, text.toStdString()); });
  connect(depth_, &QLineEdit::textEdited, this, [this](const QString& text) { OnDepthEdited(text.toStdString()); });
  // Unlike textEdited, this signal is also sent when code changes the selection, so the busy_ test
  // keeps a fill from storing a half-built selection in the segment.
  connect(tracking_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!busy_) OnTrackingClicked();
  });
  connect(useCalibration_, &QCheckBox::clicked, this, [this] { OnUseCalibrationTargets(); });
  connect(close, &QPushButton::clicked, this, [this] { OnCloseTab(); });
  connect(guess, &QPushButton::clicked, this, [this] { OnGuessProperties(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnBuild(false); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(true); });
}

// Resolves the stored name at each call, so no pointer is kept that a changed model could leave
// dangling. The result is null when there is no active model, no body segment of that name, or one
// of another type, and callers have to test it.
CSegment_KSX* CHybridSegmentKSXPP::Segment() const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  return model != nullptr ? dynamic_cast<CSegment_KSX*>(model->FindBodySegment(segment_)) : nullptr;
}

bool CHybridSegmentKSXPP::Convention() const { return GetDisplaySettings().useBiomechanicsConventions; }

std::array<std::string, 4> CHybridSegmentKSXPP::Locations() const {
  const kw::models::LaboratoryAxesValues axes = kw::models::CurrentLaboratoryAxes();
  return LocationEntries(Convention(), axes.mediolateral, axes.anteriorPosterior);
}

void CHybridSegmentKSXPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Raised before the fill, since FillPage takes the scene only while highlight_ is set.
  highlight_ = true;
  FillPage();
}

void CHybridSegmentKSXPP::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Lowered so that a RefreshPage on the hidden page leaves the scene alone. The three marked sets
  // are then emptied, because otherwise this page's marks would stay in view behind the next page.
  highlight_ = false;
  if (kw::view3d::Scene* scene = bar_.GetScene()) {
    scene->selectedTargets.clear();
    scene->segmentBarTargets.clear();
    scene->selectedSegments.clear();
  }
}

// Shows one stored definition in its box and colours the box by its state. The colour depends on
// whether the box is enabled, so the caller must set that first.
void CHybridSegmentKSXPP::ShowDefinition(const LinkModel_Hybrid& model, Item item, const ItemChoice& definition) {
  CColorCtrl* box = ItemBox(item);
  const int at = FindChoice(choices_, definition.kind, definition.name);
  box->SetColour(ColourValue(DefinitionState(model, choices_, definition, box->isEnabled())));
  // A name that is no longer among the choices is kept visible as free text with no row selected,
  // so the user can see what the segment still refers to. With no name at all the box falls back
  // to row 0.
  if (at < 0 && !definition.name.empty()) {
    box->setCurrentIndex(-1);
    box->setEditText(QString::fromStdString(definition.name));
  } else {
    box->setCurrentIndex(at < 0 ? 0 : at);
  }
  if (at >= 0 && highlight_) {
    if (kw::view3d::Scene* scene = bar_.GetScene()) scene->selectedTargets.insert(MarkerNumber(model, choices_[static_cast<size_t>(at)]));
  }
}

// Works in a fixed order: choices first, then labels, then the enabled states and definitions, and
// last the radii, depth and tracking selection. The later steps look up rows that the earlier ones
// create.
void CHybridSegmentKSXPP::FillPage() {
  if (busy_) return;
  const kw::core::ScopedValue busyNow(busy_, true);
  LinkModel_Hybrid* model = ActiveHybridModel();
  CSegment_KSX* segment = Segment();
  // Clearing the list loses its scroll position, so the value is kept here and put back at the
  // end. Without this the list would jump to the top after each choice that refills the page.
  const int scroll = tracking_->verticalScrollBar() != nullptr ? tracking_->verticalScrollBar()->value() : 0;
  // The blockers live until the function returns, so clearing and refilling the boxes and the list
  // sends no signals to the handlers. The fields wired through textEdited need none.
  std::vector<QSignalBlocker> blockers;
  for (CColorCtrl* box : items_) blockers.emplace_back(box);
  blockers.emplace_back(location_);
  blockers.emplace_back(tracking_);
  tracking_->clear();
  // Rebuilt on each fill, which makes earlier indexes stale. Entry 0 stands for no choice and the
  // boxes use the same numbering as choices_, while the tracking list leaves entry 0 out.
  choices_ = model != nullptr ? ItemChoices(*model) : std::vector<ItemChoice>{};
  for (CColorCtrl* box : items_) {
    box->clear();
    for (const ItemChoice& choice : choices_)
      box->addItem(choice.name.empty() ? QString("None") : QString::fromStdString(choice.name));
  }
  // The words of the axis convention.
  const bool convention = Convention();
  const std::array<std::string, 4> entries = Locations();
  location_->clear();
  static const char* const kSides[4] = {"Lateral", "Medial", "Anterior", "Posterior"};
  for (int i = 0; i < 4; ++i) {
    // Without the convention an entry also names the side its stored word means.
    const std::string text = convention ? entries[static_cast<size_t>(i)]
                                        : entries[static_cast<size_t>(i)] + " (" + kSides[i] + ")";
    location_->addItem(QString::fromStdString(text));
  }
  const kw::models::LaboratoryAxesValues axes = kw::models::CurrentLaboratoryAxes();
  const std::array<std::string, 4> letters = LocationEntries(false, axes.mediolateral, axes.anteriorPosterior);
  for (int end = 0; end < 2; ++end) {
    endLabels_[static_cast<size_t>(end * 3)]->setText(convention ? "Lateral" : QString::fromStdString(letters[1]));
    endLabels_[static_cast<size_t>(end * 3 + 1)]->setText(convention ? "Joint Center"
                                                                     : (end == 0 ? "Starting Point" : "Ending Point"));
    endLabels_[static_cast<size_t>(end * 3 + 2)]->setText(convention ? "Medial" : QString::fromStdString(letters[0]));
  }
  proximalGroup_->setTitle(convention ? "Define Proximal Joint and Radius" : "Define Starting Point");
  distalGroup_->setTitle(convention ? "Define Distal Joint and Radius" : "Define Ending Point");
  // Without a segment the page keeps its fresh lists, axis wording and titles, and the steps that
  // read the segment are skipped.
  if (segment == nullptr) {
    return;
  }
  depth_->setEnabled(segment->inertiaShape == kShapeCylinder);
  useCalibration_->setChecked(segment->useCalibrationTargetsForTracking);
  // With calibration targets used for tracking, the list stays empty and disabled, since the
  // segment's own selection does not apply. Otherwise choice i is put in row i - 1.
  tracking_->setEnabled(!segment->useCalibrationTargetsForTracking);
  if (!segment->useCalibrationTargetsForTracking)
    for (size_t i = 1; i < choices_.size(); ++i) tracking_->addItem(QString::fromStdString(choices_[i].name));
  // A null scene from here on means that nothing is to be marked. The old marks are cleared before
  // showEnd, because ShowDefinition adds a marker for each definition it finds.
  kw::view3d::Scene* scene = highlight_ ? bar_.GetScene() : nullptr;
  if (scene != nullptr) scene->selectedTargets.clear();
  // Enables the three boxes of one end before showing their definitions, as the colour is worked
  // out from the enabled state. The returned state is kept because the radius field is enabled
  // further down.
  const auto showEnd = [&](bool proximal, Item lateral, Item medial, Item joint) {
    const EndControls state = EndState(*segment, proximal);
    ItemBox(medial)->setEnabled(state.medial);
    ItemBox(lateral)->setEnabled(state.lateral);
    ItemBox(joint)->setEnabled(state.joint);
    if (model == nullptr) return state;
    for (Item item : {medial, lateral, joint}) ShowDefinition(*model, item, DefinitionOf(*segment, kItemProperties[item]));
    return state;
  };
  const EndControls proximal = showEnd(true, kLateralProximal, kMedialProximal, kProximalJoint);
  const EndControls distal = showEnd(false, kLateralDistal, kMedialDistal, kDistalJoint);
  // Filling the page can change the segment here: when no extra target is needed, its object and
  // plane are emptied in the segment too, so a leftover definition does not outlive the need for
  // it.
  if (!ExtraTargetNeeded(*segment)) {
    location_->setCurrentIndex(-1);
    location_->setEnabled(false);
    ItemBox(kExtra)->setCurrentIndex(0);
    ItemBox(kExtra)->setEnabled(false);
    ItemBox(kExtra)->SetColour(ColourValue(DefinitionColour::Disabled));
    EmptyProperty(*segment, "Additional Object");
    EmptyProperty(*segment, "Additional Plane");
  } else {
    location_->setEnabled(true);
    ItemBox(kExtra)->setEnabled(true);
    // The stored plane word is turned back into a row under the current axis convention, the
    // reverse of what OnChooseLocation does.
    location_->setCurrentIndex(LocationEntryOf(convention, entries, DefinitionOf(*segment, "Additional Plane").name));
    if (model != nullptr) ShowDefinition(*model, kExtra, DefinitionOf(*segment, "Additional Object"));
  }
  // The radii as the segment names them (a number, or the metric's expression).
  const auto radiusText = [&](const char* property) {
    // A radius of kind FLOAT carries its number as text in the name. For other kinds the name is
    // that of a model metric, and the metric's expression is shown instead; without a model to
    // look it up in, the bare name is shown.
    const ItemChoice radius = DefinitionOf(*segment, property);
    if (CompareNoCase(radius.kind, "FLOAT") == 0 || model == nullptr) return radius.name;
    return model->modelMetrics.GetItemExpression(radius.name);
  };
  distalRadius_->setText(QString::fromStdString(radiusText("Distal Radius")));
  distalRadius_->setEnabled(distal.radius);
  proximalRadius_->setText(QString::fromStdString(radiusText("Proximal Radius")));
  proximalRadius_->setEnabled(proximal.radius);
  if (segment->segmentDepth != 0.0f) depth_->setText(QString::fromStdString(FormatStdString("%.6g", segment->segmentDepth)));
  if (model != nullptr) {
    if (scene != nullptr) {
      bar_.HighlightSegment(model->FindSegmentIndex(segment->GetName()));
      scene->segmentBarTargets.clear();
    }
    if (!segment->useCalibrationTargetsForTracking) {
      const int landmarks = static_cast<int>(model->landmarks.size());
      for (size_t k = 0; k < segment->trackingTargetNames.size(); ++k) {
        const std::string& name = segment->trackingTargetNames[k];
        // The list of kinds may be shorter than the list of names. A missing kind becomes an empty
        // text, which matches neither LANDMARK nor TARGET, so that name selects no row.
        const std::string kind = k < segment->trackingTargetKinds.size() ? segment->trackingTargetKinds[k] : "";
        for (size_t i = 1; i < choices_.size(); ++i) {
          // Targets are matched by name, landmarks by position, which relies on the landmarks
          // following entry 0 in choices_ in model order. Landmark 2 is choices_[3] and list row
          // 2. A negative landmark index matches nothing because i starts at 1.
          const bool match = kind == "LANDMARK" ? (choices_[i].kind == "LANDMARK" && static_cast<int>(i) - 1 ==
                                                                                        model->FindLandmarkIndex(name))
                                                : (kind == "TARGET" && choices_[i].kind == "TARGET" &&
                                                   CompareNoCase(choices_[i].name, name) == 0);
          if (!match) continue;
          if (QListWidgetItem* row = tracking_->item(static_cast<int>(i) - 1)) row->setSelected(true);
          if (scene != nullptr) scene->segmentBarTargets.insert(MarkerNumber(*model, choices_[i]));
        }
      }
      (void)landmarks;
    }
  }
  // The scroll bar limits the value to its range, so a list that became shorter ends at its last
  // position.
  if (tracking_->verticalScrollBar() != nullptr) tracking_->verticalScrollBar()->setValue(scroll);
}

void CHybridSegmentKSXPP::StoreItem(CSegment_KSX& segment, Item item, const ItemChoice& choice) {
  segment.SetProperty(kItemProperties[item], choice.kind, choice.name);
}

void CHybridSegmentKSXPP::OnChooseItem(Item item, int index) {
  CSegment_KSX* segment = Segment();
  if (segment == nullptr) return;
  // Row 0 and indexes out of range give an empty choice, which clears the property. The choice is
  // copied because FillPage rebuilds choices_.
  const ItemChoice choice = index > 0 && index < static_cast<int>(choices_.size()) ? choices_[static_cast<size_t>(index)]
                                                                                   : ItemChoice{};
  MarkDocumentModified();
  StoreItem(*segment, item, choice);
  FillPage();
}

void CHybridSegmentKSXPP::OnTypeItem(Item item, const std::string& text) {
  CSegment_KSX* segment = Segment();
  if (segment == nullptr) return;
  // Text that cannot be stored as a name changes the box's colour and nothing else, so the segment
  // keeps its last stored definition.
  if (!kw::models::IsStorableName(text)) {
    ItemBox(item)->SetColour(ColourValue(DefinitionColour::Unknown));
    return;
  }
  const ItemChoice choice = ChoiceOfTypedText(choices_, text);
  const bool matched = FindChoice(choices_, choice.kind, choice.name) >= 0;
  MarkDocumentModified();
  // A name that matches no choice is stored all the same, and the box is coloured as unknown. The
  // page is refilled only on a match, so a name still being typed is not replaced under the
  // cursor.
  StoreItem(*segment, item, choice);
  if (matched) {
    FillPage();
  } else {
    ItemBox(item)->SetColour(ColourValue(DefinitionColour::Unknown));
  }
}

void CHybridSegmentKSXPP::OnChooseLocation(int index) {
  CSegment_KSX* segment = Segment();
  if (segment == nullptr) return;
  // The row shown depends on the axis convention, so it is translated into the stored word first.
  // The segment then means the same side when the convention is switched.
  segment->SetAdditionalPlane("", StoredLocationWord(Convention(), Locations(), index));
  FillPage();
}

// Writes to the place the radius comes from: a FLOAT is replaced in the segment's property, any
// other named radius has the expression of its model metric changed. The page is not refilled,
// which leaves the text and cursor as the user has them.
void CHybridSegmentKSXPP::OnRadiusEdited(bool proximal, const std::string& text) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CSegment_KSX* segment = Segment();
  if (model != nullptr && segment != nullptr && kw::models::IsStorableName(text)) {
    const char* property = proximal ? "Proximal Radius" : "Distal Radius";
    const ItemChoice radius = DefinitionOf(*segment, property);
    if (CompareNoCase(radius.kind, "FLOAT") == 0) {
      segment->SetProperty(property, "FLOAT", text);
    } else if (!radius.name.empty()) {
      model->modelMetrics.SetItemExpression("", model->GetName(), radius.name, text, true,
                                            RadiusBox(proximal)->isEnabled());
    }
  }
  MarkDocumentModified();
}

void CHybridSegmentKSXPP::OnDepthEdited(const std::string& text) {
  // Only a plain decimal number of 0 or more that a float holds is taken as the depth.
  const std::optional<double> depth = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle, 0.0);
  CSegment_KSX* segment = Segment();
  if (segment == nullptr || !depth) return;
  // The text was checked for single precision, so the cast does not overflow. Refused text returns
  // before this and the last accepted depth stays.
  segment->segmentDepth = static_cast<float>(*depth);
  MarkDocumentModified();
}

// Collects the whole selection anew and replaces the stored lists. Names and kinds are pushed
// together and stay parallel, as FillPage pairs them by index.
void CHybridSegmentKSXPP::OnTrackingClicked() {
  CSegment_KSX* segment = Segment();
  if (segment == nullptr) return;
  std::vector<std::string> names, kinds;
  for (int row = 0; row < tracking_->count(); ++row) {
    if (!tracking_->item(row)->isSelected()) continue;
    // List rows lack the empty entry 0 of choices_, so row 0 is choice 1.
    const size_t at = static_cast<size_t>(row) + 1;
    if (at >= choices_.size()) continue;
    names.push_back(choices_[at].name);
    kinds.push_back(choices_[at].kind);
  }
  segment->SetTrackingTargets(names, kinds);
  MarkDocumentModified();
}

void CHybridSegmentKSXPP::OnUseCalibrationTargets() {
  CSegment_KSX* segment = Segment();
  if (segment == nullptr) return;
  // Flips the segment's flag and lets FillPage set the check box from it, so the segment decides
  // what is shown. The same fill empties or restores the tracking list.
  segment->useCalibrationTargetsForTracking = !segment->useCalibrationTargetsForTracking;
  FillPage();
  MarkDocumentModified();
}

void CHybridSegmentKSXPP::OnGuessProperties() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CSegment_KSX* segment = Segment();
  if (model == nullptr || segment == nullptr) return;
  // The document is marked modified when the guess reports a change, while the page is refilled
  // either way.
  if (GuessSegmentProperties(*model, *segment)) MarkDocumentModified();
  FillPage();
}

void CHybridSegmentKSXPP::OnCloseTab() {
  // The segments page does the closing, and nothing of this page is used after the call.
  if (CHybridModelPP* segments = bar_.SegmentsPage()) segments->CloseCalibrationPage(this);
}

void CHybridSegmentKSXPP::OnBuild(bool recompute) {
  if (LinkModel_Hybrid* model = ActiveHybridModel()) RebuildModel(*model, recompute);
}

}  // namespace kw::modelbuilder::ui
