// The Segment Properties page's rules without windows: what it shows of a built shank, what Apply
// writes (only changed inertia expressions, nothing inertial for a kinematic-only segment, files
// only for the laboratory), the names of browsed geometry and material files and the segment
// orientation the orientation dialog stores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/model_definitions.h"
#include "modelbuilder/segment_properties.h"

namespace {

namespace mb = kw::modelbuilder;
namespace fs = std::filesystem;

// Each test gets its own workspace holding a standing trial and one model with a built shank, so
// edits in one test can't reach another. Tests read what the page would show, alter that edit,
// hand it to Apply by segment name and then look at the shank directly.
class SegmentProperties : public ::testing::Test {
 protected:
  SegmentProperties() {
    CreateTextCatalogue();
    const hybridtest::Trial trial = hybridtest::StandingTrial();
    ZIdCapDataFile* standing = workspace.Add(
        trial, [](const std::string& name, int32_t) { return hybridtest::StandingMarkers().at(name); }, true);
    // The raw pointer is taken before the move, because the unique_ptr is null once the
    // workspace's object list has taken the model over.
    std::unique_ptr<LinkModel_Hybrid> created = hybridtest::BuiltShankModel(g_pDataTable, trial, standing);
    model = created.get();
    workspace.objects.Add(std::move(created));
    // The cast gives null when RSK isn't found or is of another type. Only the first test asserts
    // on this; the others dereference the pointer straight away.
    shank = dynamic_cast<CSegment_Hybrid_Base*>(model->FindBodySegment("RSK"));
  }
  // The page's edit of the shank as it is shown.
  mb::SegmentPropertiesEdit Shown() const {
    // Inertia, geometry file and material file are filled in twice, as the editable text and as
    // the text first shown. A test then alters only the editable copy, and the difference between
    // the two marks a change.
    const mb::SegmentPropertiesView view = mb::ViewSegmentProperties(*shank);
    mb::SegmentPropertiesEdit edit;
    edit.kinematicOnly = view.kinematicOnly;
    edit.geometryIndex = view.geometryIndex;
    edit.mass = view.massExpression;
    edit.cgExpressions = view.cgExpressions;
    edit.inertiaExpressions = edit.shownInertiaExpressions = view.inertiaExpressions;
    edit.geometryFile = edit.shownGeometryFile = view.geometryFile;
    edit.materialFile = edit.shownMaterialFile = view.materialFile;
    return edit;
  }
  hybridtest::Workspace workspace;
  // Neither pointer owns anything: both stay valid only while the workspace keeps the model.
  LinkModel_Hybrid* model = nullptr;
  CSegment_Hybrid_Base* shank = nullptr;
};

TEST_F(SegmentProperties, TheViewShowsTheInertialFieldsOnlyWithEveryMomentAboveZero) {
  ASSERT_NE(shank, nullptr);
  mb::SegmentPropertiesView view = mb::ViewSegmentProperties(*shank);
  // The page's index runs one below the shape number, so shape 0, no geometry type, appears as
  // index -1.
  EXPECT_EQ(view.geometryIndex, shank->inertiaShape - 1);
  EXPECT_EQ(view.length, FormatModelNumber(shank->segmentLength));
  EXPECT_EQ(view.inertiaExpressions[0], shank->ixxExpression);
  EXPECT_EQ(view.inertiaValues[2], FormatModelNumber(shank->inertiaZZ));
  EXPECT_FALSE(view.expressionsEnabled) << "the standard shape computes them";
  // The centre of mass lies on the axis that has each component: an upright shank's is axial.
  ASSERT_NE(shank->axialDirection[2], 0.0f);
  EXPECT_EQ(view.cgValues[2], FormatModelNumber(shank->pointA[2]));
  // Zero and the missing marker must both count as no moment. Only Iyy is spoiled, yet the fields
  // of all three axes have to go blank.
  for (const float missing : {0.0f, kSegmentMissing}) {
    const float kept = shank->inertiaYY;
    shank->inertiaYY = missing;
    view = mb::ViewSegmentProperties(*shank);
    // Restored before the checks, so the second pass again starts with one bad moment and not with
    // leftovers of the first.
    shank->inertiaYY = kept;
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_TRUE(view.inertiaExpressions[k].empty() && view.inertiaValues[k].empty() && view.cgExpressions[k].empty() &&
                  view.cgValues[k].empty())
          << missing;
    }
  }
}

TEST_F(SegmentProperties, ApplyWritesOnlyTheInertiaExpressionsThatChangedAndDoesNotRebuild) {
  // With the custom shape the moments come from the three expressions, which the later checks on
  // inertiaXX and inertiaYY rely on.
  shank->inertiaShape = kShapeCustom;
  shank->ixxExpression = "0.01";
  shank->iyyExpression = "0.02";
  shank->izzExpression = "0.03";
  shank->ComputeInertiaFromGeometry(model);
  // Must be read before Iyy is altered behind the page's back: the edit then holds 0.02 both as
  // text and as shown text. Apply sees no change there and leaves the segment's 0.025 alone, while
  // Ixx, 0.04 against a shown 0.01, is written.
  mb::SegmentPropertiesEdit edit = Shown();
  // Someone else changed Iyy since the page was filled; the page's Iyy text is unchanged.
  shank->iyyExpression = "0.025";
  edit.inertiaExpressions[0] = "0.04";
  // Kept from before Apply, to show that the segment's end point isn't moved by a rebuild.
  const auto origins = shank->pointB;
  const mb::SegmentPropertiesOutcome outcome = mb::ApplySegmentProperties(*model, "RSK", edit);
  EXPECT_TRUE(outcome.found && !outcome.stopped && outcome.messages.empty());
  EXPECT_EQ(shank->ixxExpression, "0.04");
  EXPECT_EQ(shank->iyyExpression, "0.025");
  EXPECT_EQ(shank->izzExpression, "0.03");
  EXPECT_FLOAT_EQ(shank->inertiaXX, 0.04f) << "the moments are computed again";
  // The new computation works from the segment's current expressions, so it gives 0.025 and not
  // the page's stale 0.02.
  EXPECT_FLOAT_EQ(shank->inertiaYY, 0.025f);
  EXPECT_EQ(shank->pointB, origins);
  EXPECT_FALSE(outcome.geometryReloaded);
}

// The steps share one shank and build on each other: each call to Shown picks up what the previous
// Apply left behind.
TEST_F(SegmentProperties, KinematicOnlyMassAndGeometryChecks) {
  // Kinematic only with no mass: no warning, the centre of mass is evaluated, inertia untouched.
  shank->inertiaShape = kShapeCustom;
  mb::SegmentPropertiesEdit edit = Shown();
  edit.kinematicOnly = true;
  edit.mass.clear();
  edit.cgExpressions = {"0.1", "0", "0"};
  // These differ from the shown texts, so nothing but the kinematic-only flag can keep them from
  // being written.
  edit.inertiaExpressions = {"7", "7", "7"};
  const std::string ixx = shank->ixxExpression;
  mb::SegmentPropertiesOutcome outcome = mb::ApplySegmentProperties(*model, "RSK", edit);
  EXPECT_TRUE(outcome.messages.empty());
  EXPECT_EQ(shank->kinematicOnly, 1);
  EXPECT_EQ(shank->cgAxialExpression, "0.1");
  // The fraction is measured against the axial direction, hence the minus sign: an axial z of 1
  // with the expression 0.1 puts the centre at -0.1.
  EXPECT_NEAR(shank->pointA[2], -0.1f * shank->axialDirection[2], 1e-6);
  EXPECT_EQ(shank->ixxExpression, ixx);

  // An empty mass warns and Apply goes on; one not above zero is refused, naming it, before
  // anything is changed.
  edit = Shown();
  // Set explicitly because the step before left the shank kinematic only, and Shown would carry
  // that over.
  edit.kinematicOnly = false;
  edit.mass.clear();
  edit.geometryFile = "leg.obj";
  outcome = mb::ApplySegmentProperties(*model, "RSK", edit);
  ASSERT_EQ(outcome.messages, std::vector<std::string>{mb::kSegmentNeedsMassMessage});
  EXPECT_TRUE(outcome.geometryReloaded);
  EXPECT_EQ(shank->graphicsFile, edit.geometryFile);
  edit.mass = "-2";
  // A new name, so that a write made despite the refused mass would show up in graphicsFile.
  edit.geometryFile = "leg-2.obj";
  outcome = mb::ApplySegmentProperties(*model, "RSK", edit);
  ASSERT_EQ(outcome.messages,
            std::vector<std::string>{"Error! Segment Mass holds \"-2\", which is not above 0; nothing was changed."});
  // Field 0 stands for the mass.
  EXPECT_EQ(outcome.refusedField, 0);
  EXPECT_FALSE(outcome.geometryReloaded);
  EXPECT_EQ(shank->graphicsFile, "leg.obj");

  // No geometry type on a segment that is not kinematic only: refused after the flag.
  edit = Shown();
  edit.geometryIndex = -1;
  // Serves as a witness: it would be stored if Apply went on past the missing geometry type.
  edit.materialFile = "leg.mtl";
  outcome = mb::ApplySegmentProperties(*model, "RSK", edit);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(outcome.messages, std::vector<std::string>{mb::kNoGeometryTypeMessage});
  EXPECT_EQ(shank->kinematicOnly, 0);
  EXPECT_TRUE(shank->materialFile.empty()) << "nothing after the refusal";
  // Kinematic only, no geometry type: the type becomes 0.
  edit.kinematicOnly = true;
  mb::ApplySegmentProperties(*model, "RSK", edit);
  EXPECT_EQ(shank->inertiaShape, 0);

  EXPECT_FALSE(mb::ApplySegmentProperties(*model, "RTH", edit).found);
}

TEST_F(SegmentProperties, TheLaboratoryTakesOnlyItsFiles) {
  CSegment_Base& lab = *model->segments[0];
  const int32_t flag = lab.kinematicOnly;
  const int32_t shape = lab.inertiaShape;
  mb::SegmentPropertiesEdit edit;
  // Flag, shape and mass are filled with values that Apply would write for a body segment; index 2
  // would mean shape 3. The shown file name stays empty, so floor.wrl counts as changed.
  edit.kinematicOnly = !flag;
  edit.geometryIndex = 2;
  edit.mass = "3";
  edit.geometryFile = "floor.wrl";
  const mb::SegmentPropertiesOutcome outcome = mb::ApplySegmentProperties(*model, "LAB", edit);
  EXPECT_TRUE(outcome.found && outcome.geometryReloaded && outcome.messages.empty());
  EXPECT_EQ(lab.graphicsFile, "floor.wrl");
  EXPECT_EQ(lab.kinematicOnly, flag);
  EXPECT_EQ(lab.inertiaShape, shape);
}

TEST(SegmentPropertyFiles, BrowsedNamesKeepTheirCaseAndLoseOnlyALeadingModelFolder) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("kestrova_browse_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Models" / "Legs");
  fs::create_directories(root / "elsewhere" / "Models");
  // The stream is a temporary, so the file is closed and on disk when the call returns.
  const auto touch = [](const fs::path& path) { std::ofstream(path) << "x"; };
  touch(root / "Models/Legs/Thigh.obj");
  touch(root / "Models/Legs/Thigh.mtl");
  touch(root / "Models/Legs/Thigh.col");
  touch(root / "Models/Legs/Shank.OBJ");
  touch(root / "Models/Legs/Shank.COL");
  touch(root / "Models/Foot.obj");
  touch(root / "elsewhere/Models/Arm.obj");
  touch(root / "elsewhere/Models/Arm.col");
  // The closing slash belongs to the prefix; with it removed too, the stored name starts at
  // "Legs/" and not at "/Legs/".
  const std::string folder = (root / "Models").string() + "/";
  struct Case {
    std::string chosen;
    // No value means the chosen file is refused as geometry; an empty second name means it's
    // accepted but has no material file beside it.
    std::optional<std::pair<std::string, std::string>> stored;
  };
  // Thigh has both a .mtl and a .col, and the .mtl wins; Shank and Arm fall back to their .col.
  // The two spaces after Shank.OBJ are dropped. Pelvis.wrl and skull.KSG are never created, so a
  // geometry name is accepted by its extension alone.
  const Case cases[] = {
      {(root / "Models/Legs/Thigh.obj").string(), std::pair{"Legs/Thigh.obj", "Legs/Thigh.mtl"}},
      {(root / "Models/Legs/Shank.OBJ").string() + "  ", std::pair{"Legs/Shank.OBJ", "Legs/Shank.COL"}},
      {(root / "Models/Foot.obj").string(), std::pair{"Foot.obj", ""}},
      // Outside the folder the whole path stays, the inner "Models" folder too.
      {(root / "elsewhere/Models/Arm.obj").string(),
       std::pair{(root / "elsewhere/Models/Arm.obj").string(), (root / "elsewhere/Models/Arm.col").string()}},
      {(root / "Models/Legs/Pelvis.wrl").string(), std::pair{"Legs/Pelvis.wrl", ""}},
      {(root / "Models/skull.KSG").string(), std::pair{"skull.KSG", ""}},
      {(root / "Models/notes.txt").string(), std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<mb::BrowsedGeometry> browsed = mb::BrowseGeometryFile(c.chosen, folder);
    // Presence is compared first, so beyond the continue both optionals hold a value.
    ASSERT_EQ(browsed.has_value(), c.stored.has_value()) << c.chosen;
    if (!browsed) continue;
    EXPECT_EQ(browsed->geometryFile, c.stored->first) << c.chosen;
    EXPECT_EQ(browsed->materialFile, c.stored->second) << c.chosen;
  }
  EXPECT_EQ(mb::BrowseMaterialFile((root / "Models/Legs/Thigh.COL").string(), folder), "Legs/Thigh.COL");
  EXPECT_EQ(mb::BrowseMaterialFile((root / "Models/Legs/Thigh.obj").string(), folder), std::nullopt);
  EXPECT_EQ(mb::StoredModelFileName(folder, folder), folder) << "the folder itself names no file inside it";
  EXPECT_EQ(mb::StoredModelFileName("/data/backup/models/leg.obj", "/models/"), "/data/backup/models/leg.obj")
      << "the folder's text inside a path is no prefix";
  fs::remove_all(root);
}

TEST_F(SegmentProperties, TheOrientationDialogStoresTheSegmentsDirections) {
  // The lower-case name has to find RSK, so the lookup ignores case.
  mb::SegmentOrientationTarget target(*model, "rsk");
  ASSERT_TRUE(target.HasActiveModel());
  EXPECT_EQ(target.Axial(), shank->axialDirection);
  kw::force::SegmentOrientation orientation;
  orientation.anteriorPosterior = {1, 0, 0};
  orientation.axial = {0, 0, 1};
  orientation.third = {0, -1, 0};
  // Read three at a time, the rows are minus the third direction, minus the anterior-posterior
  // one, and the axial one. They form a right-handed set, as (0,1,0) x (-1,0,0) = (0,0,1).
  orientation.matrix = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  target.Store(orientation);
  EXPECT_TRUE(target.stored);
  EXPECT_EQ(shank->apDirection, (std::array<float, 3>{1, 0, 0}));
  // The dialog's third direction ends up as the segment's mlDirection, with its sign kept.
  EXPECT_EQ(shank->mlDirection, (std::array<float, 3>{0, -1, 0}));
  EXPECT_EQ(shank->axisMatrix, orientation.matrix);
  EXPECT_FALSE(mb::SegmentOrientationTarget(*model, "LAB").HasActiveModel()) << "only body segments";
}

}  // namespace
