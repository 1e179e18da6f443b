// The Segment Properties page over a built shank: it follows the Segments page's choice, the
// geometry box decides which expressions may be typed, leaving a changed segment asks once, Apply
// writes the segment and marks the workspace modified without rebuilding, Browse keeps the file's
// case.
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

#include <array>
#include <filesystem>
#include <fstream>

#include "controls/model_combo_boxes.h"
#include "controls/resizable_bases.h"
#include "geometry/model_folder.h"
#include "modelbuilder/ui/builder_pages_fixture.h"
#include "modelbuilder/ui/segment_properties_page.h"
#include "modelbuilder/ui/segments_page.h"
#include "support/shown_labels.h"

namespace {

using namespace buildertest;
using kw::modelbuilder::BuilderSheet;
using kw::modelbuilder::ui::CSegmentPropertiesPP;

class SegmentPropertiesPage : public BuilderPageTest {
 protected:
  // The shank chosen on the Segments page, then the Segment Properties tab.
  CSegmentPropertiesPP& ShowShank() {
    bar->SegmentsPage()->List()->selectRow(model->FindSegmentIndex("RSK"));
    CSegmentPropertiesPP& page = *bar->SegmentPropertiesPage();
    bar->Sheet(BuilderSheet::Segments)->Tabs()->setCurrentWidget(&page);
    return page;
  }
  bool Enabled(CSegmentPropertiesPP& page) const {
    bool all = true, any = false;
    for (int k = 0; k < 3; ++k)
      for (QLineEdit* edit : {page.CgEdit(k), page.InertiaEdit(k)}) {
        all = all && edit->isEnabled();
        any = any || edit->isEnabled();
      }
    EXPECT_EQ(all, any) << "the six boxes go together";
    return all;
  }
};

// The labels of the bar's pages show their text: a shortcut letter's "&" goes with a control to
// go to, never drawn.
TEST_F(SegmentPropertiesPage, NoLabelOfTheBarShowsAnAmpersand) {
  ShowShank();
  EXPECT_EQ(kw::test::LabelsShowingAmpersand(*bar), std::vector<std::string>{});
}

TEST_F(SegmentPropertiesPage, TheGeometryBoxDecidesWhatMayBeTyped) {
  CSegmentPropertiesPP& page = ShowShank();
  ASSERT_EQ(page.ShownSegment(), "RSK");
  EXPECT_EQ(page.SegmentBox()->currentText(), "RSK");
  EXPECT_EQ(page.MassEdit()->text().toStdString(), Shank()->massExpression);
  EXPECT_EQ(page.LengthEdit()->text().toStdString(), FormatModelNumber(Shank()->segmentLength));
  EXPECT_FALSE(page.LengthEdit()->isEnabled());
  EXPECT_FALSE(Enabled(page)) << "a standard shape computes its own";
  ASSERT_TRUE(Choose(page.GeometryBox(), "CUSTOM_SEGMENT"));
  EXPECT_TRUE(Enabled(page));
  Type(page.CgEdit(0), "0.3");
  ASSERT_TRUE(Choose(page.GeometryBox(), "CONE"));
  EXPECT_FALSE(Enabled(page));
  EXPECT_EQ(page.CgEdit(0)->text().toStdString(), Shank()->cgAxialExpression) << "the stored expression again";
  EXPECT_TRUE(page.Modified());
  EXPECT_FALSE(workspace.document->IsModified()) << "nothing written before Apply";
}

TEST_F(SegmentPropertiesPage, LeavingAChangedSegmentAsksOnceAndNoDiscards) {
  CSegmentPropertiesPP& page = ShowShank();
  const std::string mass = Shank()->massExpression;
  Type(page.MassEdit(), "9");
  workspace.ui.boxAnswers.push_back(kw::platform::IDNO);
  const size_t boxes = workspace.ui.boxes.size();
  ASSERT_TRUE(Choose(page.SegmentBox(), "LAB"));
  ASSERT_EQ(workspace.ui.boxes.size(), boxes + 1);
  EXPECT_EQ(workspace.ui.boxes.back().text, "Segment properties have been modified, do you want to apply your changes?");
  EXPECT_EQ(Shank()->massExpression, mass);
  EXPECT_EQ(page.ShownSegment(), "LAB");
  EXPECT_FALSE(page.Modified());
  // Leaving the page with changes asks too; Yes applies them to the segment shown.
  ASSERT_TRUE(Choose(page.SegmentBox(), "RSK"));
  Type(page.MassEdit(), "4.5");
  workspace.ui.boxAnswers.push_back(kw::platform::IDYES);
  bar->Sheet(BuilderSheet::Segments)->Tabs()->setCurrentWidget(bar->SegmentsPage());
  EXPECT_EQ(workspace.ui.boxes.size(), boxes + 2);
  EXPECT_EQ(Shank()->massExpression, "4.5");
  EXPECT_FLOAT_EQ(Shank()->mass, 4.5f);
}

TEST_F(SegmentPropertiesPage, ApplyWritesTheSegmentAndMarksTheWorkspaceModified) {
  CSegmentPropertiesPP& page = ShowShank();
  ASSERT_TRUE(Choose(page.GeometryBox(), "CUSTOM_SEGMENT"));
  Type(page.InertiaEdit(0), "0.05");
  Type(page.InertiaEdit(1), "0.06");
  Type(page.InertiaEdit(2), "0.07");
  const int32_t built = Shank()->isBuilt;
  Click(page, 1058);
  EXPECT_EQ(Shank()->inertiaShape, kShapeCustom);
  EXPECT_EQ(Shank()->ixxExpression, "0.05");
  EXPECT_EQ(page.InertiaValue(2)->text(), "0.07");
  EXPECT_TRUE(workspace.document->IsModified());
  EXPECT_FALSE(page.Modified());
  EXPECT_EQ(Shank()->isBuilt, built) << "Apply does not rebuild";
}

// A mass or a centre of mass the model cannot take ("1,5", a word that names no metric, a mass of
// 0, a number no float holds) is said with the field and the text by Apply, which changes nothing
// and leaves the field selected; a number or an expression over the metrics is taken.
TEST_F(SegmentPropertiesPage, ApplyNamesANumberTheModelCannotTakeAndChangesNothing) {
  CSegmentPropertiesPP& page = ShowShank();
  const float mass = Shank()->mass;
  const std::string massExpression = Shank()->massExpression;
  const std::array<float, 3> moments = {Shank()->GetIxx(), Shank()->GetIyy(), Shank()->GetIzz()};
  const struct {
    QLineEdit* field;
    const char* text;
    const char* said;
  } cases[] = {
      {page.MassEdit(), "1,5", "Error! Segment Mass holds \"1,5\", which is not one number (decimals are written with a point)"},
      {page.MassEdit(), "abc", "Error! Segment Mass holds \"abc\", which names no metric of the model"},
      {page.MassEdit(), "0", "Error! Segment Mass holds \"0\", which is not above 0"},
      {page.MassEdit(), "1e39", "Error! Segment Mass holds \"1e39\", which is not a number within a float's range"},
      {page.CgEdit(0), "0,3", "Error! Center of Mass Axial holds \"0,3\", which is not one number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Type(page.MassEdit(), massExpression);
    Type(c.field, c.text);
    workspace.ui.boxes.clear();
    Click(page, 1058);
    ASSERT_EQ(workspace.ui.boxes.size(), 1u);
    EXPECT_EQ(workspace.ui.boxes[0].text.rfind(c.said, 0), 0u) << workspace.ui.boxes[0].text;
    EXPECT_NE(workspace.ui.boxes[0].text.find("nothing was changed"), std::string::npos);
    EXPECT_EQ(Shank()->mass, mass);
    EXPECT_EQ(Shank()->massExpression, massExpression);
    EXPECT_EQ((std::array<float, 3>{Shank()->GetIxx(), Shank()->GetIyy(), Shank()->GetIzz()}), moments);
    EXPECT_EQ(c.field->selectedText(), c.text);
    EXPECT_FALSE(workspace.document->IsModified());
    Type(c.field, c.field == page.MassEdit() ? massExpression : Shank()->cgAxialExpression);
  }
  // A plain number is taken, and the inertia follows the new mass.
  Type(page.MassEdit(), "1.5");
  workspace.ui.boxes.clear();
  Click(page, 1058);
  EXPECT_TRUE(workspace.ui.boxes.empty()) << workspace.ui.boxes.front().text;
  EXPECT_FLOAT_EQ(Shank()->mass, 1.5f);
  EXPECT_NE(Shank()->GetIxx(), moments[0]);
}

TEST_F(SegmentPropertiesPage, BrowseKeepsTheCaseAndTakesTheMaterialBesideTheFile) {
  const std::filesystem::path folder = kw::geometry::ModelFolder();
  std::filesystem::create_directories(folder / "Legs");
  for (const char* name : {"Legs/Shank.obj", "Legs/Shank.mtl"}) std::ofstream(folder / name) << "x";
  CSegmentPropertiesPP& page = ShowShank();
  page.chooseFile = [&](bool material) {
    return (folder / (material ? "Legs/Other.COL" : "Legs/Shank.obj")).string();
  };
  Click(page, 1100);
  EXPECT_EQ(page.GeometryFileEdit()->text(), "Legs/Shank.obj");
  EXPECT_EQ(page.MaterialFileEdit()->text(), "Legs/Shank.mtl");
  EXPECT_TRUE(page.Modified());
  Click(page, 1101);
  EXPECT_EQ(page.MaterialFileEdit()->text(), "Legs/Other.COL");
  Click(page, 1058);
  EXPECT_EQ(Shank()->graphicsFile, "Legs/Shank.obj");
  EXPECT_EQ(Shank()->materialFile, "Legs/Other.COL");
}

}  // namespace
