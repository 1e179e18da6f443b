/*
 * Checks, on plain state values and without opening a window, which rows of the manufacturer
 * choice are shown, filled and accepted. A test builds its state with InitialManufacturerChoices,
 * then imitates the user by changing a combo's index or text. A list choice is passed on through
 * OnManufacturerChosen or OnSoftwareChosen, and AnswerFromChoices tells whether OK would be taken.
 * The two handlers return the new state, so a test has to assign the result before it checks the
 * effect.
 */
#include <gtest/gtest.h>

#include "dialogs/c3d_manufacturer_choices.h"

namespace {

using Texts = std::vector<std::string>;
// Last of the four listed makers. It has two software products, so naming it alone leaves the
// software open.
const char* const kListedMaker = "Vicon Motion Systems Limited";

class ManufacturerChoicesTest : public ::testing::Test {
 protected:
  // Takes the version texts last, although the function called wants them second, so that a test
  // can leave out the trailing arguments it does not need.
  ManufacturerChoices Start(const std::string& company, const std::string& software = "",
                            const std::string& versionLabel = "", const Texts& versions = {}) const {
    return InitialManufacturerChoices(table, versions, company, software, versionLabel);
  }
  // Sets index and text together, as a pick from the list does; typing is imitated by setting
  // editText alone. An index outside the list, -1 included, makes at() throw.
  static void Choose(ChoiceComboState& combo, int index) {
    combo.selected = index;
    combo.editText = combo.items.at(static_cast<std::size_t>(index));
  }
  // Fits states where the software and version-label rows appear or vanish together. A product
  // without labels shows the first row but not the second, so such a test checks the flags one by
  // one.
  static void SoftwareRowsShown(const ManufacturerChoices& s, bool shown) {
    EXPECT_EQ(s.software.visible, shown);
    EXPECT_EQ(s.softwareTitleVisible, shown);
    EXPECT_EQ(s.versionLabel.visible, shown);
    EXPECT_EQ(s.versionLabelTitleVisible, shown);
  }
  C3DVendorTable table = MakeManufacturerDialogVendorTable();
};

TEST_F(ManufacturerChoicesTest, EmptyCompanyShowsOnlyTheManufacturerRow) {
  const ManufacturerChoices s = Start("");
  EXPECT_EQ(s.manufacturer.items, (Texts{"BREVANT", "Codamotion", "Motion Analysis Corp.", kListedMaker}));
  EXPECT_EQ(s.manufacturer.selected, -1);
  EXPECT_TRUE(s.manufacturer.visible);
  // An empty company counts as not yet given; the notice is for a name that the table does not
  // hold.
  EXPECT_FALSE(s.noticeVisible);
  SoftwareRowsShown(s, false);
  EXPECT_FALSE(s.version.visible);
  EXPECT_FALSE(s.versionTitleVisible);
  EXPECT_FALSE(AnswerFromChoices(table, s).accepted);
}

TEST_F(ManufacturerChoicesTest, SingleSoftwareIsTakenAndAccepted) {
  const ManufacturerChoices s = Start("codamotion");  // matched without regard to case
  EXPECT_EQ(s.manufacturer.selected, 1);
  EXPECT_EQ(s.manufacturer.editText, "Codamotion");
  EXPECT_EQ(s.software.items, Texts{"Codamotion"});
  // With one product there is nothing to decide, so index 0 is selected without a user step and OK
  // is accepted at once.
  EXPECT_EQ(s.software.selected, 0);
  EXPECT_EQ(s.softwareText, "Codamotion");
  EXPECT_TRUE(s.software.visible);
  EXPECT_FALSE(s.noticeVisible);
  // No version labels and none given: the version-label and version rows stay hidden.
  EXPECT_FALSE(s.versionLabel.visible);
  EXPECT_FALSE(s.versionLabelTitleVisible);
  EXPECT_FALSE(s.version.visible);
  const ManufacturerAnswer answer = AnswerFromChoices(table, s);
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ(answer.company, "Codamotion");
  EXPECT_EQ(answer.software, "Codamotion");
  EXPECT_EQ(answer.versionLabel, "");
}

TEST_F(ManufacturerChoicesTest, SeveralSoftwareAskForAChoiceUntilOneIsChosen) {
  ManufacturerChoices s = Start(kListedMaker);
  EXPECT_TRUE(s.softwareTitleAsksForChoice);
  SoftwareRowsShown(s, true);
  EXPECT_EQ(s.software.items, (Texts{"Vicon WorkStation", "Vicon Nexus"}));
  EXPECT_EQ(s.software.selected, -1);
  EXPECT_FALSE(AnswerFromChoices(table, s).accepted);

  Choose(s.software, 1);
  // Choose changed the combo alone; this call carries the choice over into softwareText.
  s = OnSoftwareChosen(table, s, {});
  EXPECT_EQ(s.software.selected, 1);
  EXPECT_EQ(s.softwareText, "Vicon Nexus");
  const ManufacturerAnswer answer = AnswerFromChoices(table, s);
  EXPECT_TRUE(answer.accepted);
  EXPECT_EQ(answer.software, "Vicon Nexus");
}

TEST_F(ManufacturerChoicesTest, UnknownCompanyShowsTheNoticeAndIsRefused) {
  const ManufacturerChoices s = Start("Acme Motion", "Cortex");
  // The software name handed in does not help: without a known company the software rows stay
  // hidden.
  EXPECT_EQ(s.manufacturer.selected, -1);
  EXPECT_TRUE(s.noticeVisible);
  SoftwareRowsShown(s, false);
  EXPECT_FALSE(s.version.visible);

  // Starts from a state that OK accepts, so the refusal below can come only from the company typed
  // over it.
  ManufacturerChoices typed = Start("Codamotion");
  typed.manufacturer.selected = -1;
  typed.manufacturer.editText = "Acme Motion";
  EXPECT_FALSE(AnswerFromChoices(table, typed).accepted);
}

TEST_F(ManufacturerChoicesTest, VersionLabelsOfTheOwnProduct) {
  // A label in another letter case selects the table's entry and takes its text.
  ManufacturerChoices s = Start("BREVANT", "kestrova", "4.xx", {"4.XX"});
  EXPECT_EQ(s.softwareText, "Kestrova");
  EXPECT_EQ(s.versionLabel.items, (Texts{"1.XX", "2.XX", "3.XX", "4.XX"}));
  EXPECT_EQ(s.versionLabel.selected, 3);
  EXPECT_EQ(s.versionLabelText, "4.XX");
  EXPECT_TRUE(s.versionLabel.visible);
  // The version texts are joined before the lookup; a single "4.XX" joins to itself and so matches
  // the fourth entry.
  EXPECT_EQ(s.version.selected, 3);
  EXPECT_TRUE(s.version.visible);
  EXPECT_TRUE(s.versionTitleVisible);
  EXPECT_TRUE(AnswerFromChoices(table, s).accepted);

  // No label given: several entries wait for a choice; OK refuses until one is typed or chosen.
  s = Start("BREVANT", "Kestrova", "", {"4", "1"});
  EXPECT_EQ(s.versionLabel.selected, -1);
  EXPECT_TRUE(s.versionLabel.visible);
  EXPECT_EQ(s.version.selected, -1);  // "4 + 1" is not a label
  EXPECT_TRUE(s.version.visible);
  EXPECT_FALSE(AnswerFromChoices(table, s).accepted);
  // The selection is still -1 here: the answer goes by the text and ignores letter case, so "3.xx"
  // passes while "5.XX", which is not in the table, is refused.
  s.versionLabel.editText = "3.xx";
  EXPECT_TRUE(AnswerFromChoices(table, s).accepted);
  s.versionLabel.editText = "5.XX";
  EXPECT_FALSE(AnswerFromChoices(table, s).accepted);
}

TEST_F(ManufacturerChoicesTest, LabelWithoutAMatchStaysInTheEditField) {
  const ManufacturerChoices s = Start(kListedMaker, "vicon nexus", "1.8");
  EXPECT_EQ(s.software.selected, 1);
  EXPECT_TRUE(s.versionLabel.items.empty());
  EXPECT_EQ(s.versionLabel.editText, "1.8");
  EXPECT_TRUE(s.versionLabel.visible);
  EXPECT_FALSE(s.version.visible);
  // This product lists no labels, so "1.8" is taken as given, whereas Kestrova refuses a label
  // outside its list.
  EXPECT_TRUE(AnswerFromChoices(table, s).accepted);
}

TEST_F(ManufacturerChoicesTest, ChoosingAManufacturerKeepsTheCurrentTexts) {
  ManufacturerChoices s = Start("");
  EXPECT_EQ(OnManufacturerChosen(table, s, {}).manufacturer.selected, -1);  // nothing chosen: unchanged
  Choose(s.manufacturer, 0);
  // These stand for the texts current before the choice. The handler looks them up under the new
  // maker: Kestrova is index 0, and "2.xx" finds "2.XX" at index 1.
  s.softwareText = "Kestrova";
  s.versionLabelText = "2.xx";
  s = OnManufacturerChosen(table, s, {});
  EXPECT_EQ(s.company, "BREVANT");
  EXPECT_EQ(s.software.selected, 0);
  EXPECT_EQ(s.versionLabel.selected, 1);
  SoftwareRowsShown(s, true);
  // Software chosen without a manufacturer selection does nothing.
  ManufacturerChoices noVendor = s;
  noVendor.manufacturer.selected = -1;
  EXPECT_EQ(OnSoftwareChosen(table, noVendor, {}).company, "BREVANT");
}

TEST(JoinVersionTexts, PutsAPlusBetweenEveryTwoTexts) {
  EXPECT_EQ(JoinVersionTexts({}), "");
  EXPECT_EQ(JoinVersionTexts({"4"}), "4");
  EXPECT_EQ(JoinVersionTexts({"4", "1", "2"}), "4 + 1 + 2");
}

}  // namespace
