/*
 * Holds the state and behaviour of the model-signal dialog as plain control data, separate from
 * any window. LoadDefinition fills the controls from a definition and ReadDefinition turns them
 * back into one; the two must stay inverse to each other. The table in SignalTypeLayouts decides
 * for each signal type which lists are filled and which controls are shown, and
 * ApplySignalTypeLayout carries that out. The handlers expect the new selection or text to be in
 * the controls before they are called. OnDone either hands the definition back to the caller or,
 * in create mode, runs the compute command itself and stays open.
 */
#include "commands/model_based_data/model_signal_form.h"

#include <memory>

#include "commands/model_based_data/compute_model_based_data.h"
#include "core/ini_file.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "models/core/link_model_base.h"
#include "models/core/model_results.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"

namespace kw::models {
namespace {

using SL = SegmentList;
using NL = NegationLayout;
using ML = NormalisationLayout;

// Doubles as the sign for no name: ReadDefinition refuses it just like a blank name, so the shown
// and the compared text must be the same constant.
const char* const kPlaceholderName = "Enter a Signal Name or Select";
// Shown text and the word stored in text7. The position matters: 0 to 5 are anatomical axes, 6 to
// 15 axis letters, and entry 6 (XYZ) is the default. kCardanAxes runs parallel to this list.
const char* const kCardanItems[16][2] = {
    {"ML--AP--AXIAL", "MLAPAXIAL"}, {"AP--AXIAL--ML", "APAXIALML"}, {"AXIAL--ML--AP", "AXIALMLAP"},
    {"AXIAL--AP--ML", "AXIALAPML"}, {"AP--ML--AXIAL", "APMLAXIAL"}, {"ML--AXIAL--AP", "MLAXIALAP"},
    {"X--Y--Z", "XYZ"},             {"Y--Z--X", "YZX"},             {"Z--X--Y", "ZXY"},
    {"Z--Y--X", "ZYX"},             {"Y--X--Z", "YXZ"},             {"X--Z--Y", "XZY"},
    {"Z--Y--Z", "ZYZ"},             {"Z--X--Z", "ZXZ"},             {"Y--X--Y", "YXY"},
    {"Y--Z--Y", "YZY"}};
// Axis indices with X, Y, Z as 0, 1, 2; entry 9, ZYX, is {2, 1, 0}. The first six rows are fillers
// that ReadDefinition does not copy, as anatomical words have no fixed letters.
const std::array<int32_t, 3> kCardanAxes[16] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                               {0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1},
                                               {2, 1, 2}, {2, 0, 2}, {1, 0, 1}, {1, 2, 1}};

// The segment's own name serves as the fallback, both without a configuration and as the default
// handed to the lookup.
std::string DisplayName(const std::string& segment) {
  return g_pSegmentNamesIni != nullptr ? g_pSegmentNamesIni->GetString("Segment Names", segment, segment) : segment;
}

// Borrowed pointers to the link models in the file list, in list order. That order decides which
// model wins wherever the first match counts.
std::vector<LinkModelBase*> WorkspaceModels() {
  std::vector<LinkModelBase*> models;
  if (g_pWorkspaceFileList == nullptr) return models;
  for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(g_pWorkspaceFileList->objectList))
    if (auto* base = dynamic_cast<LinkModelBase*>(model)) models.push_back(base);
  return models;
}

// A range test, so it relies on the joint kinetic ids lying together from JOINT_FORCE to
// JOINT_POWER_SCALAR; an unrelated id placed between them would be treated as a joint.
bool IsJointKinetic(int32_t id) { return id >= SignalTypes::JOINT_FORCE && id <= SignalTypes::JOINT_POWER_SCALAR; }

// The joint whose distal segment is the segment, else the segment's own name.
std::string JointNameForSegment(const std::string& segment) {
  for (LinkModelBase* model : WorkspaceModels())
    for (const LinkModelJoint& joint : model->joints)
      if (joint.secondSegment == segment) return joint.name;
  return segment;
}

}  // namespace

// Searches the shown texts, not the data, ignoring case, and returns the first match or -1.
int FormCombo::Find(const std::string& value) const {
  for (size_t i = 0; i < items.size(); ++i)
    if (kw::data::EqualsNoCase(items[i].text, value)) return static_cast<int>(i);
  return -1;
}
void FormCombo::Add(const std::string& shownText, const std::string& data) { items.push_back({shownText, data}); }
// A value that is not in the list stays as typed text with selected at -1, so free input survives
// a Select.
void FormCombo::Select(const std::string& value) {
  selected = Find(value);
  text = selected >= 0 ? items[static_cast<size_t>(selected)].text : value;
}
// Empties the content only; whether the control is shown or enabled stays as it was.
void FormCombo::Clear() {
  items.clear();
  selected = -1;
  text.clear();
}
// The item's data counts only while the text still equals the selected item. With an item shown as
// Left Thigh and holding LTH, the unchanged text gives LTH, while a text edited to Left Th is
// returned as typed.
std::string FormCombo::Value() const {
  if (selected >= 0 && static_cast<size_t>(selected) < items.size() && items[static_cast<size_t>(selected)].text == text)
    return items[static_cast<size_t>(selected)].data;
  return text;
}

// One row per type: segment list, label, then the flags for the segment, reference, resolution,
// Cardan list and use-Cardan box, then negation and normalisation. The row with the empty type
// must stay last: LayoutOf falls back to it and FillSignalTypes leaves it out. The table is built
// once, so references into it remain valid.
const std::vector<SignalTypeLayout>& SignalTypeLayouts() {
  using namespace SignalTypes;
  static const std::vector<SignalTypeLayout> layouts = {
      {"COP_PATH", COP_PATH, SL::Segments, "Segment", true, false, true, false, false, NL::Shown, ML::Shown},
      {"GRF_DATA", GRF_DATA, SL::Segments, "Segment", true, false, true, false, false, NL::Shown, ML::Shown},
      {"HELICAL_ANGLE", HELICAL_ANGLE, SL::Segments, "Segment", true, true, false, false, false, NL::Shown, ML::Off},
      {"JOINT_ACCELERATION", JOINT_ACCELERATION, SL::Segments, "Segment", true, true, true, false, false, NL::Shown, ML::Off},
      {"JOINT_ANGLE", JOINT_ANGLE, SL::Segments, "Segment", true, true, false, true, false, NL::Shown, ML::ShownDisabled},
      {"JOINT_ROTATION", JOINT_ROTATION, SL::Segments, "Segment", true, true, false, false, false, NL::Hidden, ML::Off},
      {"JOINT_FORCE", JOINT_FORCE, SL::JointsOfSegments, "Joint / (Segment)", true, false, true, false, true, NL::Shown, ML::Shown},
      {"JOINT_MOMENT", JOINT_MOMENT, SL::JointsOfSegments, "Joint / (Segment)", true, false, true, false, true, NL::Shown, ML::Shown},
      {"JOINT_POWER", JOINT_POWER, SL::JointsOfSegments, "Joint / (Segment)", true, false, true, false, false, NL::Cleared, ML::Shown},
      {"JOINT_POWER_SCALAR", JOINT_POWER_SCALAR, SL::AllJoints, "Joint / (Segment)", true, false, false, false, false, NL::Cleared, ML::Shown},
      {"JOINT_VELOCITY", JOINT_VELOCITY, SL::Segments, "Segment", true, true, true, false, false, NL::Shown, ML::Off},
      {"SEG_CGPOSITION", SEG_CGPOSITION, SL::Segments, "Segment", true, true, true, false, false, NL::Shown, ML::Off},
      {"SEG_PROXIMAL_JOINT", SEG_PROXIMAL_JOINT, SL::Segments, "Segment", true, true, true, false, false, NL::Shown, ML::Off},
      {"SEG_DISTAL_JOINT", SEG_DISTAL_JOINT, SL::Segments, "Segment", true, true, true, false, false, NL::Shown, ML::Off},
      {"SEG_VELOCITY", SEG_VELOCITY, SL::Segments, "Segment", true, false, true, false, false, NL::Shown, ML::Off},
      {"MODEL_ENERGY_SCALAR", MODEL_ENERGY_SCALAR, SL::Emptied, "Segment", false, false, false, false, false, NL::Cleared, ML::Off},
      {"POTENTIAL_ENERGY", POTENTIAL_ENERGY, SL::Segments, "Segment", true, false, false, false, false, NL::Cleared, ML::Off},
      {"ROTATIONAL_ENERGY_SCALAR", ROTATIONAL_ENERGY_SCALAR, SL::Segments, "Segment", true, false, false, false, false, NL::Cleared, ML::Off},
      {"SEGMENT_ENERGY_TOTAL", SEGMENT_ENERGY_TOTAL, SL::Segments, "Segment", true, false, false, false, false, NL::Cleared, ML::Off},
      {"TRANSLATIONAL_ENERGY_TERMS", TRANSLATIONAL_ENERGY_TERMS, SL::Segments, "Segment", true, false, true, false, false, NL::Hidden, ML::Off},
      {"TRANSLATIONAL_ENERGY_SCALAR", TRANSLATIONAL_ENERGY_SCALAR, SL::Segments, "Segment", true, false, false, false, false, NL::Cleared, ML::Off},
      {"LINEAR_MOMENTUM", LINEAR_MOMENTUM, SL::Segments, "Segment", true, false, true, false, false, NL::Shown, ML::Off},
      {"ANGULAR_MOMENTUM", ANGULAR_MOMENTUM, SL::Segments, "Segment", true, false, true, false, false, NL::Shown, ML::Off},
      {"SEGMENT_RESIDUAL", SEGMENT_RESIDUAL, SL::Segments, "Segment", true, false, false, false, false, NL::Cleared, ML::Shown},
      {"MODEL_COG", MODEL_COG, SL::Targets, "Target", false, false, true, false, false, NL::Shown, ML::Off},
      {"SEG_PROGRESSION_ANGLE", SEG_PROGRESSION_ANGLE, SL::Segments, "Segment", true, false, false, false, false, NL::XOnly, ML::Shown},
      {"TARGET_PATH", TARGET_PATH, SL::Targets, "Target", true, true, true, false, false, NL::Hidden, ML::Off},
      {"MUSCLE_LENGTH", MUSCLE_LENGTH, SL::Muscles, "Muscle", true, false, false, false, false, NL::Hidden, ML::Shown},
      {"MODEL_MOMENTUM_INERTIA", MODEL_MOMENTUM_INERTIA, SL::Targets, "Target", false, false, true, false, false, NL::Hidden, ML::Off},
      {"MODEL_ANGULAR_MOMENTUM", MODEL_ANGULAR_MOMENTUM, SL::Targets, "Target", false, false, true, false, false, NL::Hidden, ML::Off},
      {"", 0, SL::Segments, "Segment", true, true, true, false, false, NL::Shown, ML::Shown},
  };
  return layouts;
}

// Type names are matched with case. An unknown or empty type gets the last row, which shows the
// segment, reference and resolution lists, negation and normalisation.
const SignalTypeLayout& LayoutOf(const std::string& type) {
  const auto& layouts = SignalTypeLayouts();
  for (const SignalTypeLayout& layout : layouts)
    if (*layout.type != '\0' && type == layout.type) return layout;
  return layouts.back();
}

// Joint angles have their text here, the other listed kinds take theirs from the message
// catalogue. A kind without an entry, such as MUSCLE_LENGTH, gives an empty help text.
std::string ModelSignalHelpText(int32_t function) {
  using namespace SignalTypes;
  if (function == JOINT_ANGLE)
    return std::string("Joint Angle (degrees):") + "\n\nSegment and Reference Segment define the angle desired." +
           "\nNormalization is relative to standing posture." + "\nThe Cardan Sequence defines the order of rotations." +
           "\nWarning!!! If you are using the anatomical axes (ML, AP, or AXIAL) the sign of the angle" +
           " follows the Right Hand Rule about the actual corresponding segment coordinate system axes.";
  static const std::pair<int32_t, int32_t> kMessages[] = {
      {JOINT_ROTATION, 26024}, {SEG_VELOCITY, 26025}, {JOINT_VELOCITY, 26026}, {JOINT_ACCELERATION, 26027},
      {HELICAL_ANGLE, 26028}, {JOINT_FORCE, 26029}, {JOINT_MOMENT, 26030}, {JOINT_POWER, 26031},
      {JOINT_POWER_SCALAR, 26032}, {COP_PATH, 26033}, {GRF_DATA, 26034}, {SEG_CGPOSITION, 26035},
      {SEG_PROXIMAL_JOINT, 26036}, {SEG_DISTAL_JOINT, 26037}, {POTENTIAL_ENERGY, 26038},
      {TRANSLATIONAL_ENERGY_TERMS, 26039}, {ROTATIONAL_ENERGY_TERMS, 26040}, {TRANSLATIONAL_ENERGY_SCALAR, 26041},
      {ROTATIONAL_ENERGY_SCALAR, 26042}, {SEGMENT_ENERGY_TOTAL, 26043}, {MODEL_ENERGY_SCALAR, 26044},
      {LINEAR_MOMENTUM, 26045}, {ANGULAR_MOMENTUM, 26046}, {MODEL_COG, 26047}, {SEG_PROGRESSION_ANGLE, 23037},
      {TARGET_PATH, 26048}, {SEGMENT_RESIDUAL, 26049}, {MODEL_MOMENTUM_INERTIA, 26051}, {MODEL_ANGULAR_MOMENTUM, 26052}};
  for (const auto& [id, message] : kMessages)
    if (id == function) return GetMessageText(message);
  return {};
}

ModelSignalForm::ModelSignalForm(bool create) : createMode(create) {}

void ModelSignalForm::FillSignalTypes() {
  controls.signalType.Clear();
  const auto& layouts = SignalTypeLayouts();
  // Stops one row short so that the fallback layout does not appear as a choice.
  for (size_t i = 0; i + 1 < layouts.size(); ++i) controls.signalType.Add(layouts[i].type, layouts[i].type);
}

// Fills the three lists in parallel, LAB first, then each model's segments from index 1 on. It
// also resets the label, which ApplySignalTypeLayout sets again afterwards.
void ModelSignalForm::FillSegmentLists() {
  controls.segmentLabel = "Segment";
  for (FormCombo* combo : {&controls.segment, &controls.reference, &controls.resolution}) {
    combo->Clear();
    combo->Add("LAB", "LAB");
  }
  for (LinkModelBase* model : WorkspaceModels()) {
    for (size_t i = 1; i < model->segments.size(); ++i) {
      const std::string name = model->segments[i]->GetName();
      const std::string shown = DisplayName(name);
      // Testing one list is enough since all three receive the same items. When two models share a
      // shown name, the first model's segment name is the one kept as data.
      if (controls.segment.Find(shown) >= 0) continue;
      for (FormCombo* combo : {&controls.segment, &controls.reference, &controls.resolution}) combo->Add(shown, name);
    }
  }
}

// Lists segments under the name of the joint they are distal to, with the segment name as data; a
// segment without such a joint appears under its own name. Reference and resolution lists are not
// touched.
void ModelSignalForm::FillJointSegmentList() {
  controls.segment.Clear();
  for (LinkModelBase* model : WorkspaceModels()) {
    for (size_t i = 1; i < model->segments.size(); ++i) {
      const std::string name = model->segments[i]->GetName();
      const std::string joint = JointNameForSegment(name);
      if (controls.segment.Find(joint) < 0) controls.segment.Add(joint, name);
    }
  }
  controls.segmentLabel = "Joint / (Segment)";
}

// Walks the joints instead of the segments, so a segment that is distal to no joint is absent
// here, unlike in FillJointSegmentList. The data is again the distal segment.
void ModelSignalForm::FillJointList() {
  controls.segment.Clear();
  for (LinkModelBase* model : WorkspaceModels())
    for (const LinkModelJoint& joint : model->joints)
      if (controls.segment.Find(joint.name) < 0) controls.segment.Add(joint.name, joint.secondSegment);
  controls.segmentLabel = "Joint / (Segment)";
}

// Targets of all files come first, then landmarks, each name once.
void ModelSignalForm::FillTargetList() {
  controls.segment.Clear();
  if (g_pDataTable != nullptr) {
    for (const SignalType type : {SignalTypes::TARGET, SignalTypes::LANDMARK}) {
      for (const auto& entry : g_pDataTable->FileEntries) {
        const auto* slot = entry->Slot(type);
        if (slot == nullptr) continue;
        for (const auto& row : *slot) {
          bool known = false;
          // Compared exactly and not through Find, so names that differ only in case both stay in
          // the list.
          for (const FormCombo::Item& item : controls.segment.items) known = known || item.text == row->signalName;
          if (!known) controls.segment.Add(row->signalName, row->signalName);
        }
      }
    }
  }
  controls.segmentLabel = "Target";
}

void ModelSignalForm::FillMuscleLists() {
  for (FormCombo* combo : {&controls.segment, &controls.reference, &controls.resolution}) combo->Clear();
  controls.reference.Add("LAB", "LAB");
  controls.resolution.Add("LAB", "LAB");
  controls.segmentLabel = "Muscle";  // the models hold no muscles yet
}

// Clear resets the selection, so the index is saved and put back; this works because the list has
// the same four entries each time. Index 0 is off, and 1 to 3 stand for value9 of 0 to 2.
void ModelSignalForm::FillNormalisation(bool refill) {
  const int selected = controls.normalisation.selected;
  controls.normalisation.Clear();
  for (const char* item : {"Normalization Off",
                           refill ? "Normalize using default nomalization" : "Normalize using default normalization",
                           "Normalize to local file metric value", "Normalize to global metric value"})
    controls.normalisation.Add(item, item);
  controls.normalisation.selected = selected;
}

// Offers the metrics of each selected file together with those of GLOBAL. GLOBAL is visited again
// for each file, and Find drops the repeats.
void ModelSignalForm::FillMetricItems() {
  controls.metric.Clear();
  if (g_pDataTable == nullptr || g_pWorkspaceFileList == nullptr) return;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) {
    for (const std::string& file : {g_pWorkspaceFileList->GetSelectedName(i), std::string("GLOBAL")}) {
      for (const auto& entry : g_pDataTable->FileEntries) {
        if (!kw::data::EqualsNoCase(entry->FileName, file)) continue;
        const auto* slot = entry->Slot(SignalTypes::METRIC);
        if (slot == nullptr) continue;
        for (const auto& row : *slot)
          if (controls.metric.Find(row->signalName) < 0) controls.metric.Add(row->signalName, row->signalName);
      }
    }
  }
  // A metric that no listed file holds stays visible as plain text, so the definition's choice is
  // not lost on loading.
  controls.metric.Select(definition.text10);
}

// Offers existing model-based signals of the same kind as the current definition. Only the items
// are cleared, so the text in the box, be it typed or the placeholder, remains when there is no
// result name.
void ModelSignalForm::FillDataNames() {
  controls.dataName.items.clear();
  if (g_pDataTable != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      const auto* slot = entry->Slot(SignalTypes::LINK_MODEL_BASED);
      if (slot == nullptr) continue;
      for (const auto& row : *slot)
        if (row->modelSignalDefinition.value0 == definition.value0 && controls.dataName.Find(row->signalName) < 0)
          controls.dataName.Add(row->signalName, row->signalName);
    }
  }
  if (!resultName.empty()) controls.dataName.Select(resultName);
}

// Lists are filled first, then visibility is set, then the joint lists replace the plain segments,
// and the label comes after all of them because the fill methods write it too.
void ModelSignalForm::ApplySignalTypeLayout(const std::string& type) {
  const SignalTypeLayout& layout = LayoutOf(type);
  // An earlier type may have disabled the control, so it is enabled again before the layout
  // decides.
  controls.normalisation.enabled = true;
  switch (layout.segments) {
    case SL::Emptied:
      FillSegmentLists();
      for (FormCombo* combo : {&controls.segment, &controls.reference, &controls.resolution}) combo->Clear();
      break;
    case SL::Targets:
      // The targets replace the segment list alone; this call supplies the reference and
      // resolution lists.
      FillSegmentLists();
      FillTargetList();
      break;
    case SL::Muscles:
      FillMuscleLists();
      break;
    // Both joint layouts pass through here as well, to get their reference and resolution lists
    // before the segment list is replaced below.
    default:
      FillSegmentLists();
      break;
  }
  controls.segment.shown = layout.segmentShown;
  controls.reference.shown = layout.reference;
  controls.resolution.shown = layout.resolution;
  controls.cardan.shown = layout.cardan;
  controls.useCardanShown = layout.useCardan;
  // Cleared unticks the boxes but keeps all three visible; XOnly shows just the first, and Hidden
  // none.
  if (layout.negation == NL::Cleared) controls.negate = {false, false, false};
  controls.negateShown = {layout.negation != NL::Hidden, layout.negation == NL::Shown || layout.negation == NL::Cleared,
                          layout.negation == NL::Shown || layout.negation == NL::Cleared};
  controls.negateLabelShown = layout.negation != NL::Hidden;
  if (layout.normalisation == ML::ShownDisabled || layout.id == SignalTypes::HELICAL_ANGLE) controls.normalisation.enabled = false;
  if (layout.segments == SL::JointsOfSegments) FillJointSegmentList();
  if (layout.segments == SL::AllJoints) FillJointList();
  controls.segmentLabel = layout.segmentLabel;
  controls.help = ModelSignalHelpText(SignalTypeFromName(type));
  controls.normalisationShown = layout.normalisation != ML::Off;
  // A hidden control still has a selection, and ReadDefinition would turn it into a normalised
  // signal, so it goes back to off.
  if (layout.normalisation == ML::Off) controls.normalisation.selected = 0;
}

// Joint kinetic kinds show the joint's name, the others the segment's display name, matching what
// the lists were filled with for that kind.
void ModelSignalForm::ShowSegments(const LinkModelSignalDefinition& shown) {
  const std::string segment = IsJointKinetic(shown.value0) ? JointNameForSegment(shown.text1) : DisplayName(shown.text1);
  const auto select = [](FormCombo& combo, const std::string& text, const std::string& data) {
    // A segment no loaded model has is added with its own data, so reading the form back still
    // yields the stored name. An empty text is not added.
    if (!text.empty() && combo.Find(text) < 0) combo.Add(text, data);
    combo.Select(text);
  };
  select(controls.segment, segment, shown.text1);
  select(controls.reference, DisplayName(shown.text2), shown.text2);
  select(controls.resolution, DisplayName(shown.text3), shown.text3);
}

// The order matters: the layout refills the lists and may reset negation and normalisation, so the
// definition's own values are put in after it.
void ModelSignalForm::LoadDefinition(const LinkModelSignalDefinition& d, const std::string& name) {
  controls.dataName.Clear();
  controls.dataName.text = kPlaceholderName;
  FillSignalTypes();
  FillSegmentLists();
  const std::string type = SignalTypeName(d.value0);
  controls.signalType.Select(type);
  // Select keeps an unlisted value as text; a kind the list does not offer is to appear blank
  // instead.
  if (controls.signalType.selected < 0) controls.signalType.text.clear();
  ApplySignalTypeLayout(type);
  ShowSegments(d);
  FillNormalisation(true);
  FillMetricItems();
  // Off is 0 and the methods move up by one, so value9 of 1, the file metric, becomes entry 2.
  // ReadDefinition subtracts the one again.
  controls.normalisation.selected = d.value8 != 0 ? d.value9 + 1 : 0;
  controls.negate = {d.firstGroup[0] != 0, d.firstGroup[1] != 0, d.firstGroup[2] != 0};
  controls.useCardan = d.value5 != 0;
  // A Cardan sequence and a resolution system exclude each other on the form: showing one hides
  // the other.
  if (controls.useCardan) {
    controls.cardan.shown = true;
    controls.resolution.shown = false;
  } else {
    controls.resolution.shown = d.value0 != SignalTypes::JOINT_ANGLE;
  }
  controls.cardan.Clear();
  for (const auto& item : kCardanItems) controls.cardan.Add(item[0], item[1]);
  // XYZ stands in when text7 is empty or matches none of the sixteen words.
  controls.cardan.selected = 6;
  for (int i = 0; i < 16; ++i)
    if (kw::data::EqualsNoCase(d.text7, kCardanItems[i][1])) controls.cardan.selected = i;
  controls.cardan.text = kCardanItems[controls.cardan.selected][0];
  // Set before FillDataNames, which selects this name in the list.
  resultName = name;
  FillDataNames();
  if (name.empty()) controls.dataName.text = kPlaceholderName;
  controls.help = ModelSignalHelpText(d.value0);
}

void ModelSignalForm::Start(const LinkModelSignalDefinition& d, const std::string& name) {
  // Must be set before LoadDefinition: FillMetricItems and FillDataNames read the member, not the
  // argument.
  definition = d;
  FillNormalisation(false);
  controls.normalisation.selected = 0;
  LoadDefinition(d, name);
  if (createMode) {
    controls.doneText = "Create";
    controls.cancelText = "Close";
  }
}

// Applying the layout refills the segment lists and so drops their selections. The normalisation
// choice is kept unless the new type has none.
void ModelSignalForm::OnSignalTypeChanged() {
  controls.signalType.text = controls.signalType.selected >= 0
                                 ? controls.signalType.items[static_cast<size_t>(controls.signalType.selected)].text
                                 : controls.signalType.text;
  FillNormalisation(true);
  ApplySignalTypeLayout(controls.signalType.text);
}

// The Cardan list appears when the box is ticked or the type has it anyway, as for joint angles.
// The resolution list needs both an unticked box and a type that uses one.
void ModelSignalForm::OnUseCardanSequence() {
  controls.cardan.shown = controls.useCardan || LayoutOf(controls.signalType.text).cardan;
  controls.resolution.shown = !controls.useCardan && LayoutOf(controls.signalType.text).resolution;
}

// Entries 2 and 3, the file and the global metric, are the ones where the user has to name a
// metric.
void ModelSignalForm::OnNormalizationChanged() {
  controls.metric.shown = controls.normalisation.selected == 2 || controls.normalisation.selected == 3;
}

// Fills d from the controls and then checks it, so d is already changed when false is returned;
// OnDone passes a copy for that reason. The message is set only on failure.
bool ModelSignalForm::ReadDefinition(std::string& name, LinkModelSignalDefinition& d, std::string& message) {
  // When the picked item's data differs from its shown text, the data is the internal name and is
  // taken as it is. Otherwise, for typed text or an item such as LAB, the text goes through the
  // segment-name lookup.
  const auto key = [](const FormCombo& combo) {
    const std::string value = combo.Value();
    return combo.selected >= 0 && combo.Value() != combo.text ? value : GetSegmentNamesKey("Segment Names", value, value);
  };
  std::string segment = key(controls.segment);
  d.text3 = key(controls.resolution);
  d.text2 = key(controls.reference);
  d.value0 = SignalTypeFromName(controls.signalType.text);
  if (IsJointKinetic(d.value0)) {
    // A joint name stands for its distal segment: the first joint of that name decides.
    bool found = false;
    for (LinkModelBase* model : WorkspaceModels()) {
      for (const LinkModelJoint& joint : model->joints) {
        if (joint.name == segment) {
          segment = joint.secondSegment;
          found = true;
          break;
        }
      }
      // The inner break leaves one model's joints only. Without this one, the next model would be
      // searched for a joint named like the segment just put in.
      if (found) break;
    }
  }
  d.text1 = segment;
  const int normalisation = controls.normalisation.selected;
  d.value8 = normalisation > 0 ? 1 : 0;
  d.value9 = normalisation > 0 ? normalisation - 1 : 0;
  d.text10 = normalisation > 0 ? controls.metric.text : std::string();
  d.firstGroup = {controls.negate[0] ? 1 : 0, controls.negate[1] ? 1 : 0, controls.negate[2] ? 1 : 0};
  d.value5 = controls.useCardan ? 1 : 0;
  const int cardan = controls.cardan.selected;
  if (cardan >= 0 && cardan < 16) {
    d.text7 = kCardanItems[cardan][1];
    // Anatomical words leave secondGroup at whatever the caller passed in, since their rows in
    // kCardanAxes are fillers.
    if (cardan >= 6) d.secondGroup = kCardanAxes[cardan];
  }
  if (d.value0 == 0) {
    message = "You must specify a Link Model Type!";
    return false;
  }
  if (name == kPlaceholderName || TrimmedBlanks(name).empty()) {
    message = "You must enter a signal name to name the result!";
    return false;
  }
  return true;
}

// In edit mode this ends with Accept and the caller takes definition and resultName. In create
// mode it asks about conflicting report traces, computes, shows the log and stays open for the
// next signal.
ModelSignalForm::Outcome ModelSignalForm::OnDone() {
  std::string name = controls.dataName.text;
  // Starting from a copy keeps the fields the controls do not cover, and a refused read leaves the
  // form's definition untouched.
  LinkModelSignalDefinition read = definition;
  std::string message;
  if (!ReadDefinition(name, read, message)) {
    lastMessage = message;
    if (tell) tell(message);
    return Outcome::StayOpen;
  }
  definition = read;
  resultName = name;
  if (!createMode) return Outcome::Accept;
  CCommandComputeLinkModelBasedSignal command;
  command.SetParametersFromDefinition(definition, resultName);
  CProcessingLog log = NewModelLog();
  command.inconsistencyFound = false;
  // The command is its own property set, hence both the object and the argument. This pass only
  // reports, so the user can still decline before the report is rewritten.
  command.CheckParameters(command, log);
  // Execute scans the report again, so these lines are dropped to keep them from appearing twice
  // in the results.
  log.entries.clear();
  if (command.inconsistencyFound) {
    const std::string question = FormatMessageText1(26019, resultName);
    // Without a handler to ask, the answer counts as no and nothing is computed.
    if (!askYesNo || !askYesNo(question)) return Outcome::StayOpen;
  }
  std::string selection;
  // Execute works on the selected files, so the selection is narrowed to the form's own file and
  // put back right after the run.
  if (!fileName.empty() && g_pWorkspaceFileList != nullptr) {
    selection = g_pWorkspaceFileList->selectionText;
    g_pWorkspaceFileList->SetSelection(fileName, false);
  }
  // Marks where the run's entries begin, so that only they decide whether lastMessage reports a
  // failure.
  const size_t mark = log.entries.size();
  command.Execute(log, false);
  if (!fileName.empty() && g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->SetSelection(selection, false);
  // Execute keeps the recalc pipeline in step itself, and only once it computed.
  if (LoggedErrorSince(log, mark)) lastMessage = "The signal " + resultName + " was not computed.";
  if (showResults) showResults("Model Builder Results", log);
  // Loading again refreshes the lists, so that a signal just created can be picked by name.
  LoadDefinition(definition, resultName);
  return Outcome::StayOpen;
}

// Kind 0 selects the fallback layout, and the empty name brings the placeholder back. The axis
// indices return to X, Y, Z, the same as entry 6 of kCardanAxes.
void ModelSignalForm::OnResetDialog() {
  resultName.clear();
  definition.value0 = 0;
  definition.value8 = 0;
  definition.firstGroup = {0, 0, 0};
  definition.secondGroup = {0, 1, 2};
  definition.value9 = 0;
  definition.value5 = 0;
  definition.text1.clear();
  definition.text2.clear();
  definition.text3.clear();
  LoadDefinition(definition, "");
}

// Shows an existing signal's kind, segments, negations and flags once its name is chosen. Only the
// controls change; definition and resultName wait for OnDone.
void ModelSignalForm::OnDataNameChanged() {
  const std::string name = controls.dataName.selected >= 0
                               ? controls.dataName.items[static_cast<size_t>(controls.dataName.selected)].text
                               : controls.dataName.text;
  if (g_pDataTable == nullptr || g_pWorkspaceFileList == nullptr) return;
  const CRow* row = nullptr;
  // The first selected file that holds the signal decides, even if later files define it
  // differently.
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount() && row == nullptr; ++i)
    row = g_pDataTable->FindSignal(g_pWorkspaceFileList->GetSelectedName(i), name, SignalTypes::LINK_MODEL_BASED, false, "");
  // A name that no selected file has is taken as a new one, and the controls keep their settings.
  if (row == nullptr) return;
  const LinkModelSignalDefinition shown = row->modelSignalDefinition;
  const std::string type = SignalTypeName(shown.value0);
  controls.signalType.Select(type);
  FillNormalisation(true);
  ApplySignalTypeLayout(type);
  ShowSegments(shown);
  controls.normalisation.selected = shown.value8 != 0 ? shown.value9 + 1 : 0;
  controls.negate = {shown.firstGroup[0] != 0, shown.firstGroup[1] != 0, shown.firstGroup[2] != 0};
  controls.useCardan = shown.value5 != 0;
  // Called after useCardan is set, since it derives the visibility of the Cardan and resolution
  // lists from that flag.
  OnUseCardanSequence();
  controls.dataName.Select(name);
}

}  // namespace kw::models
