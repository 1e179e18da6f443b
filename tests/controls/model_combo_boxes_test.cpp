/*
 * Checks the pickers for segments, targets and geometry kinds, together with the mapping between
 * segment names and display names. FakeSource answers what the pickers ask of a model, and a
 * fixture puts a small ini text behind the global g_pSegmentNamesIni that the name lookups depend
 * on. A picker takes its entries when Fill is called, so a test changes the source first and fills
 * afterwards.
 */
#include "controls/model_combo_boxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "core/ini_file.h"

namespace {

using namespace kw::controls;

// The answers are public fields, so a test can change them between two fills. The three target
// labels are fixed.
class FakeSource : public IModelPickerSource {
 public:
  bool model = true, calibration = true;
  std::vector<std::string> segments{"RFT_1", "LSK"};
  std::vector<std::string> virtualTargets;
  bool HasActiveModel() override { return model; }
  std::vector<std::string> SegmentNames() override { return segments; }
  std::vector<std::string> VirtualTargetNames() override { return virtualTargets; }
  bool HasCalibrationFile() override { return calibration; }
  std::vector<std::string> CalibrationTargetLabels() override { return {"LASI", "RASI", "SACR"}; }
};

class SegmentNames : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> messages;
    // LFT and RFH share the display name Foot on purpose, which leaves that name without a single
    // segment to map back to.
    ini.ParseText("[Segment Names]\r\nRFT=Right Foot\r\nLSK=Left Shank\r\nLFT=Foot\r\nRFH=Foot\r\n", messages);
    previous = g_pSegmentNamesIni;
    g_pSegmentNamesIni = &ini;
  }
  // The ini object goes away with the fixture, so the global must not keep pointing at it.
  void TearDown() override { g_pSegmentNamesIni = previous; }
  CIniFile ini{true};
  CIniFile* previous = nullptr;
  FakeSource source;
};

TEST_F(SegmentNames, DisplayNamesAndTheirReverseLookup) {
  EXPECT_EQ(SegmentDisplayName("RFT"), "Right Foot");
  EXPECT_EQ(SegmentDisplayName("RTH"), "RTH");  // no key: its own name
  EXPECT_EQ(SegmentNameOfDisplay("Left Shank"), "LSK");
  EXPECT_EQ(SegmentNameOfDisplay("Foot"), "Foot");  // shared by two keys
  EXPECT_EQ(SegmentNameOfDisplay("RTH"), "RTH");
}

TEST_F(SegmentNames, TargetPickersListNoneOrOriginThenLabelsThenVirtualTargets) {
  CTargetsComboBox targets(&source);
  targets.Fill();
  ASSERT_EQ(targets.count(), 4);
  EXPECT_EQ(targets.itemText(0), "None");
  CTargetsAndOriginComboBox origin(&source);
  source.virtualTargets = {"V1"};
  origin.Fill();
  // One fixed entry, three labels and one virtual target.
  ASSERT_EQ(origin.count(), 5);
  EXPECT_EQ(origin.itemText(0), "ORIGIN");
  EXPECT_EQ(origin.itemText(4), "V1");
  source.calibration = false;
  origin.Fill();  // without a calibration file the list stays
  EXPECT_EQ(origin.count(), 5);
  // A new list has no earlier entries to keep, so without a calibration file it stays empty.
  CTargetsListCtrl list(&source);
  list.Fill();
  EXPECT_EQ(list.count(), 0);
}

TEST_F(SegmentNames, SegmentPickerShowsDisplayNamesAndReadsBackSegmentNames) {
  source.segments = {"RFT", "RTH"};
  CSegmentComboBox segments(&source);
  segments.Fill();
  EXPECT_EQ(segments.itemText(0), "Right Foot");
  segments.SelectSegment("RFT");
  std::string text;
  EXPECT_EQ(segments.GetSelection(text), 0);
  // The selection comes back as the segment name, not as the "Right Foot" on display.
  EXPECT_EQ(text, "RFT");
  // LPA is not in the list, so the selection is cleared. GetSelection then returns -1 and leaves
  // the caller's text alone.
  segments.SelectSegment("LPA");
  EXPECT_EQ(segments.currentIndex(), -1);
  text = "kept";
  EXPECT_EQ(segments.GetSelection(text), -1);
  EXPECT_EQ(text, "kept");
}

TEST_F(SegmentNames, UnusedCodesSkipThoseAModelUses) {
  CSegmentComboBox codes(&source);
  codes.FillUnusedSegmentCodes();
  ASSERT_EQ(codes.count(), 18);
  EXPECT_EQ(codes.itemText(0), "RSK");
  // LSK is among the source's default segments, so its code is not offered.
  EXPECT_EQ(codes.findText("Left Shank"), -1);
  EXPECT_EQ(codes.itemText(2), "Foot");  // LFT's display name
}

TEST_F(SegmentNames, GeometryKindsAndBackspaceClearsTheSelection) {
  CGeometryComboBox geometry;
  geometry.Fill();
  ASSERT_EQ(geometry.count(), 5);
  EXPECT_EQ(geometry.itemText(4), "CUSTOM_SEGMENT");
  // Something has to be selected first, or the -1 below would prove nothing.
  geometry.setCurrentIndex(2);
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(&geometry, &backspace);
  EXPECT_EQ(geometry.currentIndex(), -1);
}

}  // namespace
