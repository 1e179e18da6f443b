// The classic models' builder windows offscreen on the standing leg's model: each form's refusals
// show their texts and leave the model as it was, the tree's check boxes write the target-use
// table, and a pick in the view selects the segment in the bar and the target in the tree.
#include <gtest/gtest.h>

#include <tuple>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <fstream>
#include <functional>
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "controls/object_names.h"
#include "core/scratch_folder.h"
#include "models/classic/builder/classic_builder_windows.h"
#include "models/classic/ksx_test_support.h"
#include "platform/scripted_user_interface.h"
#include "support/shown_labels.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/document/model_windows.h"

namespace {

namespace builder = kw::models::classic::builder;

void Click(QWidget& parent, int id) {
  auto* button = parent.findChild<QAbstractButton*>(QString::fromStdString(kw::controls::ControlName(id)));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// Runs the action on the modal dialog that the next exec opens.
struct ModalAction {
  explicit ModalAction(std::function<void()> action) {
    QTimer::singleShot(0, [action] { action(); });
  }
};

class ClassicWindows : public ::testing::Test {
 protected:
  ClassicWindows() {
    model = workspace.NewModel();
    EXPECT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
    workspace.models.currentModel = model;
    bar.SetScene(&scene);
    tree.SetScene(&scene);
  }
  std::string LastBox() const { return ui.boxes.empty() ? std::string() : ui.boxes.back().text; }
  int Target(const std::string& label) const {
    for (int32_t k = 1; k <= model->staticTargetCount; ++k)
      if (model->staticTargetLabels[static_cast<size_t>(k)] == label) return k;
    return -1;
  }
  CSegment& Shank() { return ksxtest::Segment(*model, "RSK"); }

  kw::platform::ScriptedUserInterface ui;
  ksxtest::LegWorkspace workspace;
  LinkModel_KSX* model = nullptr;
  CView3dState state;
  kw::view3d::DocumentSceneWorkspace scenery;
  kw::view3d::Scene scene{state, scenery};
  builder::CSegmentDialogBar bar;
  builder::CTargetTreeDialogBar tree;
};

TEST_F(ClassicWindows, TheBarsBuildRefusalsShowTheirTextAndRebuildNothing) {
  bar.RefreshLists();
  const int shank = model->FindSegmentIndexSz("RSK");
  ASSERT_GT(shank, 0);
  const int knl = Target("RKNL"), knm = Target("RKNM"), anl = Target("RANL"), anm = Target("RANM");
  const struct {
    const char* what;
    std::array<int, 4> ends;  // lateral distal, medial distal, lateral proximal, medial proximal
    int tracking;             // tracking targets selected
    const char* refusal;
  } cases[] = {
      {"two None ends", {anl, 0, knl, 0}, 3, "You must specify three or four endpoint targets!"},
      {"a target twice", {anl, anm, knl, anl}, 3, "You cannot use the same target twice!"},
      {"two tracking targets", {anl, anm, knl, knm}, 2,
       "2 Tracking targets have been identified, Kestrova requires 3 or more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
    Choose(bar.SegmentPicker(), shank);
    ASSERT_EQ(bar.CurrentSegment(), shank);
    const auto definitions = Shank().endTargetDefinitions;
    const auto origin = model->segments[static_cast<size_t>(shank)]->currentOrigin;
    for (int end = 0; end < 4; ++end) Choose(bar.EndPicker(end), c.ends[static_cast<size_t>(end)]);
    bar.TrackingList()->clearSelection();
    for (int k = 0; k < c.tracking; ++k) bar.TrackingList()->item(Target("RSK" + std::to_string(k + 1)) - 1)->setSelected(true);
    ui.boxes.clear();
    Click(bar, 1083);
    EXPECT_EQ(LastBox(), c.refusal);
    EXPECT_EQ(Shank().endTargetDefinitions, definitions);
    EXPECT_EQ(model->segments[static_cast<size_t>(shank)]->currentOrigin, origin);
  }
  // A cylinder without depth is refused before the ends are read.
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  Choose(bar.SegmentPicker(), shank);
  Shank().inertiaShape = kShapeCylinder;
  bar.ShowSegment();
  bar.Depth()->setText("0");
  ui.boxes.clear();
  Click(bar, 1083);
  EXPECT_EQ(LastBox(), "Cylinder requires segment depth to continue");
}

TEST_F(ClassicWindows, TheBarShowsRadiiTrackingAndBuildsAndDeletes) {
  bar.RefreshLists();
  const int thigh = model->FindSegmentIndexSz("RTH");
  Choose(bar.SegmentPicker(), thigh);
  // The picked distal ends are 0.1 apart: half of it, read-only.
  Choose(bar.EndPicker(CSegment::kMedialDistal), Target("RKNM"));
  EXPECT_EQ(bar.DistalRadius()->text().toStdString(), "  0.050");
  EXPECT_TRUE(bar.DistalRadius()->isReadOnly());
  EXPECT_EQ(bar.TrackingList()->selectedItems().size(), 3);
  EXPECT_EQ(scene.markedTargets.size(), 3u);
  EXPECT_EQ(scene.selectedSegments.Items(), std::vector<int32_t>{thigh});
  ui.boxes.clear();
  Click(bar, 1083);
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  // Delete takes the thigh and its knee joint out.
  ASSERT_FALSE(model->joints.empty());
  Click(bar, 1093);
  EXPECT_EQ(model->FindSegmentIndexSz("RTH"), -1);
  EXPECT_TRUE(model->joints.empty());
  EXPECT_EQ(bar.CurrentSegment(), 0);
  EXPECT_FALSE(bar.EndPicker(0)->isEnabled());
}

TEST_F(ClassicWindows, TheTreesChecksWriteTheUseTableAndPicksSelectInBarAndTree) {
  const float offset[3] = {0.02f, 0, 0};
  model->AddNamedVirtualTarget("VKNE", Target("RKNL"), offset, 1);
  tree.RebuildTree();
  ASSERT_EQ(tree.Tree()->topLevelItemCount(), model->staticTargetCount + 1);
  QTreeWidgetItem* knee = tree.Tree()->topLevelItem(Target("RKNL"));
  ASSERT_EQ(knee->childCount(), 1);
  EXPECT_EQ(knee->child(0)->text(0).toStdString(), "VKNE");
  // Unchecking a target clears its entry; the virtual target keeps its own.
  knee->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(model->targetInUse[static_cast<size_t>(Target("RKNL"))], 0);
  EXPECT_EQ(model->targetInUse[static_cast<size_t>(model->staticTargetCount + 1)], 1);
  knee->setCheckState(0, Qt::Checked);
  EXPECT_EQ(model->targetInUse[static_cast<size_t>(Target("RKNL"))], 1);
  // Selecting an item highlights its target alone; the origin entry highlights nothing.
  tree.Tree()->setCurrentItem(knee->child(0));
  EXPECT_EQ(scene.selectedTargets.Items(), std::vector<int32_t>{model->staticTargetCount + 1});
  tree.Tree()->setCurrentItem(tree.Tree()->topLevelItem(0));
  EXPECT_TRUE(scene.selectedTargets.empty());

  // Installed in front of the other windows: the target tree exists, and a pick of a segment in
  // the view selects it in the visible bar; a picked target is marked in the tree.
  builder::ClassicBuilderWindows windows(bar, tree);
  EXPECT_TRUE(kw::document::ModelWindows().Exists(ModelWindow::TargetTreeBar));
  ASSERT_TRUE(windows.ShowBuilderDialogs(true));
  EXPECT_TRUE(kw::document::ModelWindows().IsVisible(ModelWindow::TargetTreeBar));
  const int shank = model->FindSegmentIndexSz("RSK");
  kw::view3d::PickOutcome outcome;
  outcome.kind = kw::view3d::PickKind::segment;
  outcome.result = shank;
  outcome.added = true;
  kw::view3d::FollowPick(outcome, {}, kw::view3d::PickFollowers());
  EXPECT_EQ(bar.CurrentSegment(), shank);
  EXPECT_EQ(bar.SegmentPicker()->currentIndex(), shank);
  EXPECT_EQ(bar.EndPicker(CSegment::kLateralDistal)->currentIndex(), Target("RANL"));
  scene.selectedTargets.clear();
  scene.selectedTargets.insert(Target("RANM"));
  kw::document::ModelWindows().SyncTargetTree();
  EXPECT_EQ(tree.SelectedTargetNumber(), Target("RANM"));
  // The tree's menu opens the virtual target dialog on the selected target; OK adds it and
  // rebuilds the tree with it.
  ModalAction ok([] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName().toStdString(), "IDD_146");
    Click(*dialog, 1);
  });
  tree.OnCreateVirtualTarget();
  ASSERT_EQ(model->virtualTargets.size(), 2u);
  EXPECT_EQ(model->virtualTargets.back().name, "RANM");
  EXPECT_EQ(model->virtualTargets.back().parentTarget, Target("RANM"));
  EXPECT_EQ(tree.Tree()->topLevelItem(Target("RANM"))->childCount(), 1);
  windows.ShowBuilderDialogs(false);
  EXPECT_FALSE(tree.isVisible());
}

// A model read from a file that gives no mass is built with 1 kg for its segments, which is not the
// subject's: Add asks for the name, then for the subject's mass (the body mass dialog, not offering
// the 1 kg), and the new thigh's mass is the existing one's, both of the mass given.
TEST_F(ClassicWindows, ANewSegmentAsksForTheMassTheModelWasNotGiven) {
  std::string text = ksxtest::kLegModelFile;
  ASSERT_EQ(text.rfind("weight /kgs=70;\n", 0), 0u);
  ASSERT_TRUE(model->ReadModelFileText(text.substr(text.find('\n') + 1)));
  CProcessingLog log;
  model->RecomputeAssignedFiles(log);  // as after a model file read from the menu
  ASSERT_FALSE(model->HasSubjectMass());
  bar.RefreshLists();
  std::vector<std::string> asked, offered;
  auto* answering = new QTimer(qApp);
  answering->setInterval(5);
  QObject::connect(answering, &QTimer::timeout, answering, [&asked, &offered, answering] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    const std::string name = dialog->objectName().toStdString();
    asked.push_back(name);
    const auto edit = [dialog](int id) { return dialog->findChild<QLineEdit*>(QString::fromStdString(kw::controls::ControlName(id))); };
    if (name == kw::controls::DialogName(132)) {
      auto* box = dialog->findChild<QComboBox*>(QString::fromStdString(kw::controls::ControlName(1007)));
      box->setEditText("LTH");
      // OK opens the next dialog: clicked once this timer's slot has returned.
      QTimer::singleShot(0, dialog, [dialog] { Click(*dialog, 1009); });
    } else if (name == kw::controls::DialogName(212)) {
      offered.push_back(edit(1012)->text().toStdString());
      edit(1012)->setText("65");
      QTimer::singleShot(0, dialog, [dialog] { Click(*dialog, 1); });
    } else {
      dialog->reject();
    }
  });
  answering->start();
  Click(bar, 1060);
  answering->stop();
  answering->deleteLater();
  EXPECT_EQ(asked, (std::vector<std::string>{kw::controls::DialogName(132), kw::controls::DialogName(212)}));
  EXPECT_EQ(offered, std::vector<std::string>{""});
  EXPECT_TRUE(model->HasSubjectMass());
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 65.0);
  const CSegment_Base* added = model->FindSegment("LTH");
  ASSERT_NE(added, nullptr);
  EXPECT_GT(added->mass, 5.0f);
  EXPECT_FLOAT_EQ(added->mass, model->FindSegment("RTH")->mass);
}

TEST_F(ClassicWindows, ThePropertiesRefusalsKeepTheMassAndApplyChangesOnlyWhatWasEdited) {
  const int shank = model->FindSegmentIndexSz("RSK");
  CSegment& segment = Shank();
  const float mass = segment.mass, iyy = segment.inertiaYY, izz = segment.inertiaZZ;
  builder::CSegmentPropertiesDialog dialog(shank);
  EXPECT_EQ(dialog.SegmentPicker()->currentIndex(), shank);
  EXPECT_FALSE(dialog.Edit(1067)->text().isEmpty());
  for (const auto& [text, refusal] : {std::pair{"", "Segment requires a mass to continue"},
                                      std::pair{"0", " Segment requires a mass to continue"}}) {
    dialog.Edit(1065)->setText(text);
    ui.boxes.clear();
    Click(dialog, 1058);
    EXPECT_EQ(LastBox(), refusal);
    EXPECT_EQ(segment.inertiaYY, iyy);
  }
  // Only the edited moment changes: the others keep their full precision.
  dialog.Edit(1065)->setText(QString::number(mass, 'g', 6));
  dialog.Edit(1067)->setText("0.125");
  ui.boxes.clear();
  Click(dialog, 1058);
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  EXPECT_FLOAT_EQ(segment.inertiaXX, 0.125f);
  EXPECT_EQ(segment.inertiaYY, iyy);
  EXPECT_EQ(segment.inertiaZZ, izz);
  // CUSTOM_SEGMENT enables the six edits at once; the shape waits for Apply.
  const int shape = segment.inertiaShape;
  dialog.GeometryPicker()->setCurrentIndex(kShapeCustom - 1);
  emit dialog.GeometryPicker()->activated(kShapeCustom - 1);
  EXPECT_TRUE(dialog.Edit(1067)->isEnabled());
  EXPECT_EQ(segment.inertiaShape, shape);
  // A segment without moments shows empty inertia and centre-of-mass edits.
  segment.inertiaXX = 0.0f;
  dialog.LoadSegment(shank);
  EXPECT_TRUE(dialog.Edit(1067)->text().isEmpty());
  EXPECT_TRUE(dialog.Edit(1076)->text().isEmpty());
  // Its labels' shortcut letters go to their controls: no label shows an "&".
  EXPECT_EQ(kw::test::LabelsShowingAmpersand(dialog), std::vector<std::string>{});
}

// A number typed into the builder's segment properties, virtual target or bar that is no plain decimal
// number a float holds is refused naming the field and the text, and nothing changes.
TEST_F(ClassicWindows, MistypedNumbersAreRefusedNamedAndChangeNothing) {
  const int shank = model->FindSegmentIndexSz("RSK");
  CSegment& segment = Shank();
  const float mass = segment.mass, ixx = segment.inertiaXX;
  builder::CSegmentPropertiesDialog dialog(shank);
  const std::string goodMass = QString::number(mass, 'g', 6).toStdString();
  for (const auto& [massText, ixxText, refusal] :
       {std::tuple{"1,5", "", "Error! Segment Mass holds \"1,5\", which is not a number (decimals are written with a point)"},
        std::tuple{"abc", "", "Error! Segment Mass holds \"abc\", which is not a number"},
        std::tuple{goodMass.c_str(), "0x10", "Error! IXX holds \"0x10\", which is not a number"},
        std::tuple{goodMass.c_str(), "1e39", "Error! IXX holds \"1e39\", which is not a number within a float's range"}}) {
    SCOPED_TRACE(std::string(massText) + " " + ixxText);
    dialog.LoadSegment(shank);
    dialog.Edit(1065)->setText(massText);
    if (*ixxText != '\0') dialog.Edit(1067)->setText(ixxText);
    ui.boxes.clear();
    Click(dialog, 1058);
    EXPECT_EQ(LastBox().rfind(refusal, 0), 0u) << LastBox();
    EXPECT_EQ(segment.mass, mass);
    EXPECT_EQ(segment.inertiaXX, ixx);
  }
  // The centre-of-mass multipliers, each where it stands: refused before anything changes, else
  // the number the rule read ("4.5e-1" is 0.45).
  const float centre[3] = {segment.cgFromProxAxial, segment.cgFromProxML, segment.cgFromProxAP};
  for (const auto& [id, name] : {std::pair{1076, "Axial"}, std::pair{1747, "ML"}, std::pair{1073, "AP"}}) {
    for (const char* text : {"0,45", "abc", "0.4x"}) {
      SCOPED_TRACE(std::string(name) + " " + text);
      dialog.LoadSegment(shank);
      dialog.Edit(1065)->setText("9");
      dialog.Edit(id)->setText(text);
      ui.boxes.clear();
      Click(dialog, 1058);
      EXPECT_EQ(LastBox().rfind("Error! Center of Mass " + std::string(name) + " holds \"" + text + "\"", 0), 0u)
          << LastBox();
      EXPECT_EQ(segment.mass, mass);
      EXPECT_EQ(segment.cgFromProxAxial, centre[0]);
      EXPECT_EQ(segment.cgFromProxML, centre[1]);
      EXPECT_EQ(segment.cgFromProxAP, centre[2]);
    }
  }
  dialog.LoadSegment(shank);
  dialog.Edit(1747)->setText("4.5e-1");
  ui.boxes.clear();
  Click(dialog, 1058);
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  EXPECT_FLOAT_EQ(segment.cgFromProxML, 0.45f);
  const size_t targets = model->virtualTargets.size();
  builder::CVirtualDialog virtualDialog(Target("RANL"), "ankle");
  virtualDialog.OffsetEdit(1)->setText("6,5");
  ui.boxes.clear();
  Click(virtualDialog, 1);
  EXPECT_EQ(LastBox().rfind("Error! Virtual target offset Y holds \"6,5\"", 0), 0u) << LastBox();
  EXPECT_EQ(virtualDialog.result(), 0);
  EXPECT_EQ(model->virtualTargets.size(), targets);
  // A radius typed where the segment's ends give none.
  bar.RefreshLists();
  Choose(bar.SegmentPicker(), model->FindSegmentIndexSz("RTH"));
  Choose(bar.EndPicker(CSegment::kLateralProximal), 0);
  ASSERT_FALSE(bar.ProximalRadius()->isReadOnly());
  CSegment& thigh = *dynamic_cast<CSegment*>(model->segments[static_cast<size_t>(model->FindSegmentIndexSz("RTH"))].get());
  const float radius = thigh.modelFileProximalRadius;
  bar.ProximalRadius()->setText("0,08");
  ui.boxes.clear();
  Click(bar, 1083);
  EXPECT_EQ(LastBox().rfind("Error! Proximal Radius holds \"0,08\"", 0), 0u) << LastBox();
  EXPECT_EQ(thigh.modelFileProximalRadius, radius);
}

TEST_F(ClassicWindows, ThePropertiesBrowseButtonsFillTheFileEdits) {
  const ScratchFolder folder;
  for (const char* name : {"Shank.obj", "Shank.mtl"}) std::ofstream(folder.File(name)) << "x";
  builder::CSegmentPropertiesDialog dialog(model->FindSegmentIndexSz("RSK"));
  std::string chosen;
  dialog.chooseFile = [&](bool material) { return material ? folder.File("Other.COL") : chosen; };
  // A graphics file brings its material partner; a cancelled or foreign choice changes nothing.
  chosen = folder.File("Shank.obj");
  Click(dialog, 1100);
  EXPECT_EQ(dialog.Edit(1074)->text().toStdString(), folder.File("Shank.obj"));
  EXPECT_EQ(dialog.Edit(1075)->text().toStdString(), folder.File("Shank.mtl"));
  for (const std::string& refused : {std::string(), folder.File("Shank.txt")}) {
    chosen = refused;
    Click(dialog, 1100);
    EXPECT_EQ(dialog.Edit(1074)->text().toStdString(), folder.File("Shank.obj")) << refused;
  }
  Click(dialog, 1101);
  EXPECT_EQ(dialog.Edit(1075)->text().toStdString(), folder.File("Other.COL"));
}

TEST_F(ClassicWindows, TheVirtualTargetDialogRefusesBadNamesAndAddsInUpperCase) {
  const float offset[3] = {0, 0, 0.01f};
  model->AddNamedVirtualTarget("KNEE", Target("RKNL"), offset, 1);
  const size_t before = model->virtualTargets.size();
  const struct {
    std::string name;
    int reference;
    const char* refusal;
  } cases[] = {
      {"", Target("RANL"), " Virtual Target Requires a Name "},
      {std::string(256, 'a'), Target("RANL"), " Name Exceeds Maximum Length - Truncating to 255 characters"},
      {"knee", Target("RANL"), "Duplicate target name already exists!"},
      {"ankle", -1, "Reference Target is required"},
      {"ankle", 0, "Reference Target is required"},  // the origin entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    builder::CVirtualDialog dialog(c.reference, c.name);
    ui.boxes.clear();
    Click(dialog, 1);
    EXPECT_EQ(LastBox(), c.refusal);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(model->virtualTargets.size(), before);
  }
  builder::CVirtualDialog dialog(Target("RANL"), "ankle  ");
  dialog.OffsetEdit(0)->setText("0.03");
  ui.boxes.clear();
  Click(dialog, 1);
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(model->virtualTargets.size(), before + 1);
  EXPECT_EQ(model->virtualTargets.back().name, "ANKLE");
  EXPECT_FLOAT_EQ(model->virtualTargets.back().offset[0], 0.03f);
  // "Reference Target Visible" left unchecked: the reference is no longer used.
  EXPECT_EQ(model->targetInUse[static_cast<size_t>(Target("RANL"))], 0);
  // 255 characters are taken.
  builder::CVirtualDialog longest(Target("RANM"), std::string(255, 'b'));
  Click(longest, 1);
  EXPECT_EQ(longest.result(), QDialog::Accepted);
}

TEST(ClassicLinkageName, OkKeepsTheNameAsTypedAndCancelEmptiesIt) {
  for (const bool ok : {true, false}) {
    builder::CLinkageNameDialog dialog;
    EXPECT_EQ(dialog.objectName().toStdString(), "IDD_471");
    dialog.NameEdit()->setText("  Knee link ");
    Click(dialog, ok ? 1 : 2);
    EXPECT_EQ(dialog.linkageName, ok ? "  Knee link " : "");
    EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
  }
}

}  // namespace
