// "Map Colors to Signal Values" (242): the item list, the signals offered once each, the preset
// signal, applying to and removing from segments and muscles, and the control colours.
#include "view3d/dialogs/colour_map_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "data/data_table.h"
#include "geometry/graphics_model.h"
#include "platform/scripted_user_interface.h"
#include "support/modal_dialog_driver.h"

namespace {

using kw::test::Click;
using kw::test::Find;

// LAB, A (with geometry) and B (without), and one muscle.
class MappedModel : public IDrawableLinkModel {
 public:
  int32_t SegmentCount() const override { return 3; }
  // Index 1, "A", is the one segment with geometry; "B" gets a null pointer, which the apply test
  // uses to check that nothing happens. An index outside 0 to 2 gives false and leaves the output
  // untouched.
  bool GetSegment(int32_t index, DrawnSegment& segment) const override {
    static const char* names[] = {"LAB", "A", "B"};
    if (index < 0 || index > 2) return false;
    segment.name = names[index];
    segment.geometry = index == 1 ? &geometry : nullptr;
    return true;
  }
  int32_t MuscleCount() const override { return 1; }
  std::string MuscleName(int32_t) const override { return "SOLEUS"; }
  // Copies the stored record out and SetMuscleColourMapping copies one in, so the tests read the
  // dialog's effect on the muscle straight from the field. Muscle 0 alone exists.
  bool GetMuscleColourMapping(int32_t m, ColourMappingRecord& mapping) const override {
    if (m != 0) return false;
    mapping = muscle;
    return true;
  }
  void SetMuscleColourMapping(int32_t m, const ColourMappingRecord& mapping) override {
    if (m == 0) muscle = mapping;
  }
  // Mutable because the const GetSegment hands out a pointer to it, through which applying a
  // signal writes the mapping.
  mutable GraphicsModel geometry;
  ColourMappingRecord muscle;
};

// Holds the table and the model that the dialogs are given by pointer, so both outlive each dialog
// a test makes from them.
class ColourMapDialogTest : public ::testing::Test {
 protected:
  // Of these six rows the picker keeps two, RHEE and EMG1. The second RHEE differs only by file,
  // ONLY_STANDING exists only in the file that Dialog's predicate picks out, and the last two rows
  // are of types that are not offered.
  ColourMapDialogTest() {
    Add("/t/walk.c3d", "RHEE", SignalTypes::TARGET, false, "");
    Add("/t/run.c3d", "RHEE", SignalTypes::TARGET, false, "");  // offered once
    Add("/t/walk.c3d", "EMG1", SignalTypes::ANALOG, true, "Trials");
    Add("/t/stand.c3d", "ONLY_STANDING", SignalTypes::TARGET, false, "");
    Add("/t/walk.c3d", "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
    Add("/t/walk.c3d", "SPEED", SignalTypes::METRIC, false, "");
  }
  // The file entry is made on the first row of a file and reused after that. A row the table takes
  // belongs to the table; one it refuses is still owned here and is deleted.
  void Add(const std::string& file, const std::string& name, SignalType type, bool processed, const std::string& folder) {
    int32_t entry = 0;
    if (!table.FindFileEntry(file, entry)) table.AddFileEntry(file);
    auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
    if (!table.AddSignal(row)) delete row;
  }
  // The predicate marks stand.c3d as the calibration file, which is what keeps its signal out of
  // the picker.
  std::unique_ptr<CMapSegmentToColorMap> Dialog(IDrawableLinkModel* m) {
    return std::make_unique<CMapSegmentToColorMap>(m, &table, nullptr,
                                                   [](const std::string& path) { return path == "/t/stand.c3d"; });
  }
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  MappedModel model;
};

TEST_F(ColourMapDialogTest, ItemsSignalsAndThePresetOfTheDataTree) {
  // Without a model Initialize fails and explains itself in one message box.
  auto none = Dialog(nullptr);
  EXPECT_FALSE(none->Initialize({}));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There are no active model defined.\n\nYou must first select a model or select a file with a model.");

  auto dialog = Dialog(&model);
  EXPECT_EQ(dialog->objectName(), "IDD_242");
  kw::workspace::ColourMapSignalPreset preset;
  preset.type = SignalTypes::ANALOG;
  // Lower case on purpose: the preset must still find the table's EMG1, so names match without
  // regard to case.
  preset.name = "emg1";
  preset.processed = true;
  preset.folder = "Trials";
  ASSERT_TRUE(dialog->Initialize(preset));
  auto* items = Find<QListWidget>(*dialog, "IDC_1192");
  // Two segments and the muscle: LAB is left out, so row 0 is segment 1 and the muscle follows the
  // last segment.
  ASSERT_EQ(items->count(), 3);
  EXPECT_EQ(items->item(0)->text(), "A");
  EXPECT_EQ(items->item(2)->text(), "SOLEUS");
  auto* picker = Find<QComboBox>(*dialog, "IDC_1029");
  ASSERT_EQ(picker->count(), 2) << "each identity once, no calibration-only signal, no frame numbers or metrics";
  EXPECT_EQ(picker->itemText(0).toStdString(), "           TARGET :       RHEE :   ORIGINAL");
  ASSERT_TRUE(dialog->SelectedSignal());
  EXPECT_EQ(dialog->SelectedSignal()->name, "EMG1") << "the data tree's signal is selected";
  EXPECT_FALSE(Find<QComboBox>(*dialog, "IDC_1242")->isVisibleTo(dialog.get())) << "an analog signal has one component";

  // A fresh dialog with an empty preset, so that no selection is left over from the one above.
  auto opened = Dialog(&model);
  ASSERT_TRUE(opened->Initialize({}));
  EXPECT_FALSE(opened->SelectedSignal()) << "from the menu no signal is selected";
}

TEST_F(ColourMapDialogTest, ApplyingAndRemovingActOnTheSelectedItemAtOnce) {
  auto dialog = Dialog(&model);
  ASSERT_TRUE(dialog->Initialize({}));
  auto* items = Find<QListWidget>(*dialog, "IDC_1192");
  auto* picker = Find<QComboBox>(*dialog, "IDC_1029");
  auto* components = Find<QComboBox>(*dialog, "IDC_1242");
  // Apply, then remove, with no item selected: each refuses with its own wording, and the order of
  // the clicks is the order of the boxes checked below.
  Click(*dialog, "IDC_1244");
  Click(*dialog, "IDC_1243");
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, "There are no segments selected!");
  EXPECT_EQ(ui.boxes[1].text, "There are no items selected!");
  ui.boxes.clear();
  items->setCurrentRow(0);
  // Row 0 gives segment index 1, because the list skips LAB.
  EXPECT_EQ(dialog->SelectedSegment(), 1);
  // The item is now chosen but the signal is not, so the click gets past the first check and stops
  // at the second.
  Click(*dialog, "IDC_1244");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There is no signal selected!");

  // A target signal shows the component picker; Z and a red maximum go to segment A's geometry.
  dialog->SelectSignal({SignalTypes::TARGET, "RHEE", false, ""}, 2);
  EXPECT_TRUE(components->isVisibleTo(dialog.get()));
  // Stands in for the colour chooser, ignoring the current colour passed to it. Red is the low
  // byte, so 0x0000FF is pure red.
  dialog->pickColour = [](uint32_t) { return std::optional<uint32_t>(0x0000FF); };
  dialog->PickControlColor(2);
  EXPECT_EQ(dialog->Map().colours[2], 0x0000FFu);
  Click(*dialog, "IDC_1244");
  EXPECT_TRUE(model.geometry.colorBySignal);
  EXPECT_EQ(model.geometry.colorSignalName, "RHEE");
  EXPECT_EQ(model.geometry.colorSignalComponent, 2);
  // The geometry receives the dialog's whole colour table, not just the control colours it is
  // built from.
  EXPECT_EQ(model.geometry.valueColors, dialog->ColourTable());

  // Segment B has no geometry: nothing changes and nothing is said; the muscle takes the signal.
  ui.boxes.clear();
  items->setCurrentRow(1);
  Click(*dialog, "IDC_1244");
  EXPECT_TRUE(ui.boxes.empty());
  items->setCurrentRow(2);
  // Row 2 maps back to muscle 0, since muscles are counted from zero after the segments.
  EXPECT_EQ(dialog->SelectedMuscle(), 0);
  // Entry 1 is EMG1, the second of the two signals offered.
  picker->setCurrentIndex(1);
  Click(*dialog, "IDC_1244");
  EXPECT_TRUE(model.muscle.mappingOn);
  EXPECT_EQ(model.muscle.signalName, "EMG1");
  EXPECT_EQ(model.muscle.folder, "Trials");
  Click(*dialog, "IDC_1243");
  // Removing turns off the flag alone; the signal name and the other fields stay in the record.
  EXPECT_FALSE(model.muscle.mappingOn);
  EXPECT_EQ(model.muscle.signalName, "EMG1") << "removing keeps the rest of the record";

  // Showing an item: A's mapping comes back; the unmapped muscle resets the map and the signal.
  dialog->ShowItemMapping(2);
  // The muscle's record still names EMG1, but its mapping is off, so the flag and not the name
  // decides whether a signal is selected.
  EXPECT_FALSE(dialog->SelectedSignal());
  EXPECT_EQ(dialog->Map().colours, kw::view3d::DefaultColourMap().colours);
  // Row 0 reads back what was applied to A's geometry earlier in this test, so these checks depend
  // on that step having run.
  dialog->ShowItemMapping(0);
  ASSERT_TRUE(dialog->SelectedSignal());
  EXPECT_EQ(dialog->SelectedSignal()->name, "RHEE");
  EXPECT_EQ(components->currentIndex(), 2);
  EXPECT_EQ(kw::test::RunModal(*dialog, [&] { Click(*dialog, "IDC_1"); }), QDialog::Accepted);
}

}  // namespace
