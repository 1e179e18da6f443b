// The model builder's rules without windows: the recipes and the guesser on a standing trial of
// named markers, the side rules, the segment list edits, the landmark deletion check, the subject
// data and linkage edits, muscle deletion and the IK file's round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "commands/model_building/model_building_commands.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "models/core/landmark_item.h"
#include "models/core/muscle.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/model_definitions.h"
#include "models/hybrid/segment_ksx.h"
#include "modelbuilder/calibration_page.h"
#include "modelbuilder/ik_file.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/segment_guesser.h"
#include "modelbuilder/segment_recipes.h"
#include "pipeline/command_catalogue.h"
#include "platform/scripted_user_interface.h"

namespace {

using Point = std::array<float, 3>;
namespace mb = kw::modelbuilder;

// Twelve markers of a standing subject, laid out so that the two shanks take different routes
// through the guesser. The right shank has a second marker at each end (RMK at the knee, RMA at
// the ankle); the left one has just LKNE and LANK plus LSHA and LTIB. Adding a left medial marker
// or dropping a right one would change what the recipe tests exercise.
const std::map<std::string, Point>& GuessMarkers() {
  // Built once on first use and shared by every test, so the reference returned here stays valid
  // for the fixture's lambda. A std::map iterates in name order, which makes that the order of the
  // trial's labels too.
  static const std::map<std::string, Point> markers = {
      {"RKNE", {0.05f, 0.0f, 0.5f}}, {"RMK", {-0.05f, 0.0f, 0.5f}},  {"RANK", {0.04f, 0.0f, 0.1f}},
      {"RMA", {-0.04f, 0.0f, 0.1f}}, {"RSK1", {0.06f, 0.02f, 0.4f}}, {"RSK2", {0.06f, -0.02f, 0.3f}},
      {"RTIB", {0.0f, 0.06f, 0.35f}}, {"LKNE", {-0.25f, 0.0f, 0.5f}}, {"LANK", {-0.24f, 0.0f, 0.1f}},
      {"LSHA", {-0.26f, 0.03f, 0.3f}}, {"LTIB", {-0.24f, 0.05f, 0.3f}}, {"SACR", {0.0f, -0.1f, 0.9f}},
  };
  return markers;
}

// Gives each test a calibrated hybrid model with a mass of 70 and the twelve markers, but with no
// recipe segment yet; a test adds those it needs through NewSegment. Every test gets its own
// fixture object, so edits to metrics, segments and links do not carry over.
class ModelRules : public ::testing::Test {
 protected:
  ModelRules() {
    // The texts are created first because later checks compare messages with catalogue entries, as
    // the linkage test does with FormatMessageText1(24255, "RTH").
    CreateTextCatalogue();
    kw::models::AddModelBuildingCommandFactories();
    RegisterAllCommands(catalogue);
    hybridtest::Trial trial;
    for (const auto& [name, p] : GuessMarkers()) trial.labels.push_back(name);
    // The position depends on the name alone and the integer argument is ignored. The lookup uses
    // at(), so a label without an entry in the map throws instead of quietly becoming a point at
    // the origin.
    standing = workspace.Add(trial, [](const std::string& name, int32_t) { return GuessMarkers().at(name); }, true);
    auto created = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    // The raw pointer is taken before ownership moves into the workspace at the end of the
    // constructor. Moving a unique_ptr leaves the object where it is, so the pointer stays good
    // for as long as the workspace holds the model.
    model = created.get();
    // The trial's path serves both as the model's name and as its calibration file. Metrics are
    // filed under the model's name, which is why the tests pass GetName() whenever they set one
    // directly.
    model->SetName(trial.path);
    model->calibrationFilePath = trial.path;
    CProcessingLog setup;
    kw::models::SetModelMetric(*model, "Mass", "70", setup);
    model->CalibrateFromStaticTrial(standing, 0);
    workspace.objects.Add(std::move(created));
  }
  // Returns a reference because the model owns the segment. The cast is needed since CreateSegment
  // hands back a base pointer, while the calibration tests call setters such as SetLateralProximal
  // on the derived type.
  CSegment_KSX& NewSegment(const std::string& name) {
    auto* segment = dynamic_cast<CSegment_KSX*>(mb::CreateSegment(*model, name, "Kestrova", false));
    EXPECT_NE(segment, nullptr);
    return *segment;
  }
  // Folds a property into one string so that three situations can be told apart: "TARGET:RKNE" is
  // a definition, ":" a property stored with nothing chosen, and "-" a property that is absent. A
  // plane has a value but no kind, hence ":LATERAL". The name must match exactly, including case.
  static std::string Property(const CSegment_Hybrid_Base& segment, const std::string& name) {
    for (const SegmentProperty& p : segment.properties)
      if (p.name == name) return p.kind + ":" + p.value;
    return "-";
  }
  // Returns the expression as stored, not its evaluated number, so a radius reads
  // "LEFT_KNEE_WIDTH/2" and not 0.0435.
  std::string Metric(const std::string& name) const { return model->modelMetrics.GetItemExpression(name); }

  kw::platform::ScriptedUserInterface ui;
  CCommandCatalogue catalogue;
  hybridtest::Workspace workspace;
  // Both pointers are borrowed from the workspace and must not be deleted by a test.
  ZIdCapDataFile* standing = nullptr;
  LinkModel_Hybrid* model = nullptr;
};

// Pins the recipe table itself. The guesser takes the first candidate that the trial holds, so a
// candidate's position in its list is its priority, and inserting a name in the middle would
// change guesses for existing trials.
TEST(SegmentRecipes, TheTwelveRecipesKeepTheirNamesAndOrder) {
  const auto& recipes = mb::SegmentRecipes();
  ASSERT_EQ(recipes.size(), 12u);
  std::string order;
  for (const auto& r : recipes) order += r.segment + " ";
  EXPECT_EQ(order, "RPV RTA RTH LTH RSK LSK RFT LFT RAR LAR RFA LFA ");
  // The lookup ignores case, and a name without a recipe gives a null pointer, as the last check
  // shows for XYZ.
  const mb::SegmentRecipe* lsk = mb::FindSegmentRecipe("lsk");
  ASSERT_NE(lsk, nullptr);
  // The left shank has no medial candidates at the knee, so its proximal end can never be guessed
  // from two markers; the one-marker test further down relies on this.
  EXPECT_TRUE(lsk->medialProximal.empty());
  EXPECT_EQ(lsk->lateralDistal[6], "LVANL");
  EXPECT_EQ(mb::FindSegmentRecipe("RSK")->lateralDistal[3], "VLRA");
  EXPECT_EQ(mb::FindSegmentRecipe("RSK")->lateralDistal[11], "LRA");
  EXPECT_EQ(mb::FindSegmentRecipe("RTH")->orientation.back().name, "LK");
  EXPECT_EQ(mb::FindSegmentRecipe("RTH")->orientation.back().plane, "MEDIAL");
  EXPECT_EQ(mb::FindSegmentRecipe("LTH")->defaultProximalWidth, "0.09");
  EXPECT_EQ(mb::FindSegmentRecipe("RTA")->proximalWidthBase, "NECK");
  EXPECT_EQ(mb::FindSegmentRecipe("XYZ"), nullptr);
}

// An identifier that names a side comes back in upper case whatever its input case, so
// "LTH_Proximal_Radius" turns into "RTH_PROXIMAL_RADIUS". The side letter may also follow a
// prefix, as in VLKN10 and F_LHIP. Words that merely begin with L, such as LATERAL and LAB, must
// survive, and so must the exponent in "1E-5".
TEST(SideNames, MirroringGoesIdentifierByIdentifier) {
  struct Case {
    const char* text;
    bool toRight;
    const char* mirrored;
  } cases[] = {
      {"lkne", true, "RKNE"},
      {"VLKN10", true, "VRKN10"},
      {"LEFT_HIP_WIDTH", true, "RIGHT_HIP_WIDTH"},
      {"LTH_Proximal_Radius", true, "RTH_PROXIMAL_RADIUS"},
      {"DISTANCE(LKNE, LKNM)", true, "DISTANCE(RKNE, RKNM)"},
      {"DISTANCE(RKNE, RKNM)/2 + 0.01", false, "DISTANCE(LKNE, LKNM)/2 + 0.01"},
      {"F_LHIP", true, "F_RHIP"},
      {"SACR", true, "SACR"},
      {"LATERAL", true, "LATERAL"},
      {"LAB", true, "LAB"},
      {"1E-5*LKNE", true, "1E-5*RKNE"},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(mb::MirrorSideName(c.text, c.toRight), c.mirrored) << c.text;
  // OppositeSideName is given no direction: it reads the side from the name and answers an empty
  // string when there is none. Just the side word is replaced, in upper case, and the rest keeps
  // its case, so "RightFoot" gives "LEFTFoot".
  const std::pair<const char*, const char*> opposite[] = {
      {"RGT", "LGT"}, {"RIGHT_HIP", "LEFT_HIP"}, {"RightFoot", "LEFTFoot"}, {"LT_ANKLE", "RT_ANKLE"},
      {"SACR", ""},   {"Lab Origin", ""},        {"LAB", ""}};
  for (const auto& [name, other] : opposite) EXPECT_EQ(mb::OppositeSideName(name), other) << name;
  // Segment codes need their own rule because a leading R is not always a side: RPV and RTA_2 have
  // no mirror and give an empty string. A numeric suffix is kept, so "rft_2" becomes "LFT_2".
  const std::pair<const char*, const char*> codes[] = {{"RTH", "LTH"},   {"RTH_2", "LTH_2"}, {"rft_2", "LFT_2"},
                                                       {"LHA", "RHA"},   {"RPV", ""},        {"RTA_2", ""},
                                                       {"RightFoot", "LEFTFoot"}, {"SACR", ""}};
  for (const auto& [name, mirrored] : codes) EXPECT_EQ(mb::MirrorSegmentCode(name), mirrored) << name;
}

TEST_F(ModelRules, TheShankRecipeTakesTheFirstPresentNames) {
  CSegment_KSX& shank = NewSegment("RSK");
  ASSERT_TRUE(mb::GuessSegmentProperties(*model, shank));
  EXPECT_EQ(Property(shank, "Lateral Proximal"), "TARGET:RKNE");
  EXPECT_EQ(Property(shank, "Medial Proximal"), "TARGET:RMK");
  // The joint is stored empty because two markers already define this end; ":" and not "-" shows
  // that the property was written.
  EXPECT_EQ(Property(shank, "Proximal Joint"), ":");
  EXPECT_EQ(Property(shank, "Lateral Distal"), "TARGET:RANK");
  EXPECT_EQ(Property(shank, "Medial Distal"), "TARGET:RMA");
  // Both ends by two markers: no width or radius metric.
  EXPECT_EQ(model->modelMetrics.FindItem("RIGHT_KNEE_WIDTH"), -1);
  // Order matters in this comparison: the two shank markers come first and the end markers follow.
  // The trial also holds RTIB, RMK and RMA, yet the list stays at four names.
  EXPECT_EQ(shank.trackingTargetNames, (std::vector<std::string>{"RSK1", "RSK2", "RKNE", "RANK"}));
  EXPECT_EQ(shank.trackingTargetKinds, (std::vector<std::string>(4, "TARGET")));
  // A second click with the same data gives the same definition.
  const auto before = shank.properties;
  mb::GuessSegmentProperties(*model, shank);
  // The properties are compared as an ordered list, so a repeated guess must replace entries in
  // place; appending or reordering would fail here.
  EXPECT_EQ(shank.properties, before);
}

// With one marker per end the two points fix just a line, so the guesser adds LSHA with the plane
// LATERAL to orient the segment and falls back on default widths to place the joint centres.
TEST_F(ModelRules, OneMarkerPerEndTakesTheOrientationAndDefaultWidths) {
  CSegment_KSX& shank = NewSegment("LSK");
  ASSERT_TRUE(mb::GuessSegmentProperties(*model, shank));
  EXPECT_EQ(Property(shank, "Lateral Proximal"), "TARGET:LKNE");
  EXPECT_EQ(Property(shank, "Lateral Distal"), "TARGET:LANK");
  EXPECT_EQ(Property(shank, "Additional Object"), "TARGET:LSHA");
  EXPECT_EQ(Property(shank, "Additional Plane"), ":LATERAL");
  EXPECT_EQ(Metric("LEFT_KNEE_WIDTH"), "0.087");
  // The radius is stored as an expression on the width and not as a number. The default knee width
  // of 0.087 therefore gives 0.0435, and a later edit of LEFT_KNEE_WIDTH carries through to the
  // radius by itself.
  EXPECT_EQ(Metric("LSK_PROXIMAL_RADIUS"), "LEFT_KNEE_WIDTH/2");
  EXPECT_EQ(Metric("LEFT_ANKLE_WIDTH"), "0.057");
  EXPECT_EQ(Metric("LSK_DISTAL_RADIUS"), "LEFT_ANKLE_WIDTH/2");
  // A landmark among the tracking candidates comes after the targets.
  CLandmarkItem landmark;
  landmark.name = "LKNEE";
  landmark.segmentName = "LAB";
  CProcessingLog log;
  kw::models::DefineLandmark(*model, landmark, log);
  mb::GuessSegmentProperties(*model, shank);
  // LKNEE is defined by now, yet the expected list still consists of four targets without it.
  EXPECT_EQ(shank.trackingTargetNames, (std::vector<std::string>{"LKNE", "LSHA", "LANK", "LTIB"}));
}

// The right shank could be guessed from its own markers, as an earlier test shows, so this one
// proves that a built segment on the other side takes precedence over the recipe.
TEST_F(ModelRules, ABuiltOtherSideSegmentIsMirrored) {
  CSegment_KSX& left = NewSegment("LSK");
  mb::GuessSegmentProperties(*model, left);
  // Set by hand in place of a real build. It has to happen before the right shank is guessed,
  // since the built state is what makes the left one a source for mirroring.
  left.isBuilt = 1;
  // Replaces the default 0.087 with an expression that names left markers, so that the check below
  // can tell a mirrored expression from a copied number or a fresh default.
  model->modelMetrics.SetItemText("", model->GetName(), "LEFT_KNEE_WIDTH", "DISTANCE(LKNE, LANK)");
  CSegment_KSX& right = NewSegment("RSK");
  ASSERT_TRUE(mb::GuessSegmentProperties(*model, right));
  EXPECT_EQ(Property(right, "Lateral Proximal"), "TARGET:RKNE");
  // The trial has no RSHA. The name can only have come from mirroring the left shank's LSHA, which
  // shows that a mirrored definition is kept even when its marker is absent.
  EXPECT_EQ(Property(right, "Additional Object"), "TARGET:RSHA");
  EXPECT_EQ(Metric("RIGHT_KNEE_WIDTH"), "DISTANCE(RKNE, RANK)") << "the other knee's markers";
}

TEST_F(ModelRules, SegmentListEditsKeepTheLaboratoryFirstAndOwnRadiusMetrics) {
  CSegment_KSX& thigh = NewSegment("RTH");
  thigh.SetProperty("Proximal Radius", "METRIC", "RTH_Proximal_Radius");
  thigh.SetProperty("Lateral Distal", "TARGET", "RKNE");
  model->modelMetrics.SetItemText("", model->GetName(), "RTH_Proximal_Radius", "0.08");
  // Names clash without regard to case, so "rth" collides with RTH. The new segment keeps the case
  // as typed and gets the first free number, 2.
  EXPECT_EQ(mb::CreateSegment(*model, "rth", "Kestrova", false)->GetName(), "rth_2");
  CSegment_Hybrid_Base* copy = mb::DuplicateSegment(*model, "RTH");
  ASSERT_NE(copy, nullptr);
  // The suffix 2 is already taken by "rth_2", again ignoring case, so the duplicate of RTH becomes
  // RTH_3.
  EXPECT_EQ(copy->GetName(), "RTH_3");
  EXPECT_EQ(copy->kinematicOnly, 1);
  // A radius metric named after its segment is copied under the copy's own name. If both segments
  // pointed at RTH_Proximal_Radius, editing one radius would change the other.
  EXPECT_EQ(Property(*copy, "Proximal Radius"), "METRIC:RTH_3_Proximal_Radius");
  EXPECT_EQ(Metric("RTH_3_Proximal_Radius"), "0.08");
  // Reflection mirrors the segment's name, its marker names and its own radius metric together, so
  // that LTH refers to LKNE and to LTH_Proximal_Radius.
  CSegment_Hybrid_Base* reflected = mb::CopyAndReflectSegment(*model, "RTH");
  ASSERT_NE(reflected, nullptr);
  EXPECT_EQ(reflected->GetName(), "LTH");
  EXPECT_EQ(Property(*reflected, "Lateral Distal"), "TARGET:LKNE");
  EXPECT_EQ(Property(*reflected, "Proximal Radius"), "METRIC:LTH_Proximal_Radius");
  EXPECT_EQ(Metric("RTH_Proximal_Radius"), "0.08") << "the source's radius is not overwritten";
  EXPECT_EQ(mb::CopyAndReflectSegment(*model, "RPV"), nullptr);
  // The list is now LAB, RTH, rth_2, RTH_3, LTH, which makes this index 4. MoveSegment returns the
  // index where the segment ends up, so a refused move returns the index it was given.
  const int last = static_cast<int>(model->segments.size()) - 1;
  EXPECT_EQ(mb::MoveSegment(*model, 1, -1), 1) << "nothing moves into the laboratory's place";
  EXPECT_EQ(mb::MoveSegment(*model, 0, 1), 0);
  EXPECT_EQ(mb::MoveSegment(*model, last, -1), last - 1);
  EXPECT_EQ(model->segments[0]->GetName(), "LAB");
  const auto rows = mb::SegmentRows(*model);
  EXPECT_EQ(rows[0][2], "N/A");
  // The rows follow the segment list. The last move took LTH from 4 to 3 and pushed RTH_3 down to
  // 4.
  EXPECT_EQ(rows[4][0], "RTH_3");
  EXPECT_EQ(rows[4][3], "NO") << "the duplicate is kinematic only";
}

// Each landmark covers one situation: HIP is used by a segment property, KNEE by a muscle path and
// a metric expression, REF as another landmark's reference, and FREE by nothing. The users spell
// the names in lower case, so the search for uses has to ignore case.
TEST_F(ModelRules, ALandmarkInUseCannotBeDeleted) {
  CSegment_KSX& thigh = NewSegment("RTH");
  for (const char* name : {"HIP", "KNEE", "FREE", "REF"}) {
    CLandmarkItem landmark;
    landmark.name = name;
    landmark.segmentName = "RTH";
    CProcessingLog log;
    kw::models::DefineLandmark(*model, landmark, log);
  }
  thigh.SetProperty("Proximal Joint", "LANDMARK", "hip");
  model->FindLandmark("FREE")->referenceLocationName = "ref";
  model->muscles.push_back(std::make_unique<CMuscle>("M", 1));
  model->muscles.back()->path = {"knee", "X"};
  model->modelMetrics.SetItemText("", model->GetName(), "W", "DISTANCE(KNEE, HIP)");
  // FREE refers to REF, but that direction does not protect it: a landmark is held back by what
  // uses it, not by what it uses itself.
  const std::pair<const char*, bool> cases[] = {{"HIP", false}, {"KNEE", false}, {"REF", false}, {"FREE", true}};
  for (const auto& [name, deletable] : cases) EXPECT_EQ(mb::CanDeleteLandmark(*model, name), deletable) << name;
  std::string reason;
  // "knee" is refused because it matches KNEE when case is ignored, and "A;B" because a semicolon
  // ends a command statement, so the name could not be written to one.
  EXPECT_FALSE(mb::RenameLandmark(*model, "FREE", "knee", reason));
  EXPECT_FALSE(mb::RenameLandmark(*model, "FREE", "A;B", reason));
  EXPECT_TRUE(mb::RenameLandmark(*model, "FREE", "LOOSE", reason));
  // Deleting the muscle removes only path landmarks nothing else uses.
  model->muscles.back()->path = {"LOOSE", "KNEE"};
  model->modelMetrics.RemoveItem("W");
  thigh.properties.clear();
  model->muscles.push_back(std::make_unique<CMuscle>("N", 1));
  model->muscles.back()->path = {"KNEE"};
  // Muscle M is found by "m". Its path holds LOOSE and KNEE, and with the metric W and the thigh's
  // properties gone, muscle N's path is what still uses KNEE. So LOOSE goes with the muscle and
  // KNEE stays.
  EXPECT_TRUE(mb::DeleteMuscle(*model, "m"));
  EXPECT_EQ(model->FindLandmark("LOOSE"), nullptr);
  EXPECT_NE(model->FindLandmark("KNEE"), nullptr);
}

// The path edits of the muscle page and dialog, each from the path A B C.
TEST(MusclePaths, EditsOfOnePathAndItsRows) {
  using Path = std::vector<std::string>;
  const Path abc = {"A", "B", "C"};
  // Each edit returns true when the function answered as expected, so the cases that expect a
  // refusal negate the call. The path is compared separately, which catches an edit that reports a
  // refusal but changes the path all the same.
  struct Case {
    const char* what;
    std::function<bool(Path&)> edit;
    Path after;
  };
  // Positions count from 0 and -1 means that no row is marked. SetMusclePathEntry appends without
  // a mark and replaces with one, so D at 1 turns A B C into A D C. MoveMusclePathEntry returns
  // the entry's new position, or the old one at either end. A pick removes a point only if it is
  // the last; picking A again appends it, so a path may hold a name twice.
  const Case cases[] = {
      {"append without a mark", [](Path& p) { return mb::SetMusclePathEntry(p, -1, "D"); }, {"A", "B", "C", "D"}},
      {"append replaces the marked", [](Path& p) { return mb::SetMusclePathEntry(p, 1, "D"); }, {"A", "D", "C"}},
      {"empty text changes nothing", [](Path& p) { return !mb::SetMusclePathEntry(p, -1, ""); }, abc},
      {"unstorable text changes nothing", [](Path& p) { return !mb::SetMusclePathEntry(p, -1, "D;E"); }, abc},
      {"delete the marked", [](Path& p) { return mb::DeleteMusclePathEntry(p, 0); }, {"B", "C"}},
      {"delete without a mark", [](Path& p) { return !mb::DeleteMusclePathEntry(p, -1); }, abc},
      {"move toward the origin", [](Path& p) { return mb::MoveMusclePathEntry(p, 1, -1) == 0; }, {"B", "A", "C"}},
      {"move toward the insertion", [](Path& p) { return mb::MoveMusclePathEntry(p, 1, 1) == 2; }, {"A", "C", "B"}},
      {"the origin moves no further", [](Path& p) { return mb::MoveMusclePathEntry(p, 0, -1) == 0; }, abc},
      {"the insertion moves no further", [](Path& p) { return mb::MoveMusclePathEntry(p, 2, 1) == 2; }, abc},
      {"a pick of the insertion takes it away", [](Path& p) { return mb::TogglePickedMusclePoint(p, "C"), true; }, {"A", "B"}},
      {"any other pick is appended", [](Path& p) { return mb::TogglePickedMusclePoint(p, "A"), true; }, {"A", "B", "C", "A"}},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of A B C, so the order of the cases does not matter.
    Path path = abc;
    EXPECT_TRUE(c.edit(path)) << c.what;
    EXPECT_EQ(path, c.after) << c.what;
  }
  using Rows = std::vector<std::vector<std::string>>;
  // A single point is the origin and not the insertion; an insertion appears once there are two
  // points, and whatever lies between the ends is a tether.
  EXPECT_EQ(mb::MusclePathRows({"A"}), (Rows{{"Origin", "A"}}));
  EXPECT_EQ(mb::MusclePathRows(abc), (Rows{{"Origin", "A"}, {"Tether", "B"}, {"Insertion", "C"}}));
}

// Muscle names: "Unnamed" refused only for a new muscle, a name of another muscle (any case)
// refused for every muscle, the groups following a rename; and the editor's rows.
TEST_F(ModelRules, MuscleNamesAndTheEditorRows) {
  model->muscles.push_back(std::make_unique<CMuscle>("Soleus", 1));
  model->muscles.back()->path = {"KNEE"};
  model->muscles.push_back(std::make_unique<CMuscle>("Gastroc", 1));
  // This reference outlives the push_back that follows. The vector holds unique_ptrs, so growing
  // it moves the pointers and leaves the muscles in place.
  CMuscle& gastroc = *model->muscles.back();
  gastroc.path = {"KNEE", "MID", "HEEL"};
  model->muscles.push_back(std::make_unique<CMuscle>("Calf", 1));
  model->muscles.back()->isGroup = true;
  model->muscles.back()->groupMembers = {"Gastroc", "Soleus"};
  // The columns are name, origin and insertion. A path of one point leaves the insertion empty,
  // and a group, which has no path of its own, leaves both empty.
  EXPECT_EQ(mb::MuscleEditorRows(*model), (std::vector<std::vector<std::string>>{
                                              {"Soleus", "KNEE", ""}, {"Gastroc", "KNEE", "HEEL"}, {"Calf", "", ""}}));

  std::string reason;
  // This muscle is not in the model's list. The flag passed to NameMuscle, and not the list, is
  // what marks it as new.
  CMuscle fresh;
  EXPECT_FALSE(mb::NameMuscle(*model, fresh, "Unnamed", true, reason));
  EXPECT_EQ(reason, "You must give the new muscle a name!");
  EXPECT_FALSE(mb::NameMuscle(*model, fresh, "", true, reason));
  EXPECT_FALSE(mb::NameMuscle(*model, fresh, "soleus", true, reason));
  EXPECT_EQ(reason, "There is already a muscle with that name!");
  EXPECT_TRUE(mb::NameMuscle(*model, fresh, "Tibialis", true, reason));
  EXPECT_EQ(fresh.name, "Tibialis");

  EXPECT_FALSE(mb::NameMuscle(*model, gastroc, "SOLEUS", false, reason)) << "a named muscle is checked too";
  EXPECT_FALSE(mb::NameMuscle(*model, gastroc, "Gas/troc", false, reason));
  EXPECT_EQ(gastroc.name, "Gastroc");
  EXPECT_TRUE(mb::NameMuscle(*model, gastroc, "Unnamed", false, reason)) << "a named muscle may be called Unnamed";
  // The renamed muscle is also renamed inside the group, in the same place. Without that the group
  // would go on naming a muscle that no longer exists.
  EXPECT_EQ(model->muscles.back()->groupMembers, (std::vector<std::string>{"Unnamed", "Soleus"}));
}

TEST_F(ModelRules, SubjectDataKeepsProtectionAndMassRescales) {
  std::string reason;
  // The lock is read before the edit and compared afterwards, so the test holds whether or not
  // Mass is locked in the model; the refusal to delete Mass is checked only where it is.
  const bool massLocked = model->modelMetrics.items[static_cast<size_t>(model->modelMetrics.FindItem("Mass"))].locked;
  ASSERT_TRUE(mb::SetSubjectMetric(*model, "Mass", "80", reason));
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 80.0);
  EXPECT_EQ(model->modelMetrics.items[static_cast<size_t>(model->modelMetrics.FindItem("Mass"))].locked, massLocked);
  EXPECT_FALSE(mb::SetSubjectMetric(*model, "Two words", "1", reason));
  EXPECT_TRUE(mb::SetSubjectMetric(*model, "Leg", "0.9", reason));
  EXPECT_TRUE(mb::DeleteSubjectMetric(*model, "Leg"));
  if (massLocked) EXPECT_FALSE(mb::DeleteSubjectMetric(*model, "Mass"));
}

// The Subject Data page takes a mass above 0, a height of 0 or more and no metric the model cannot
// hold; a refusal says why and changes nothing.
TEST_F(ModelRules, SubjectDataRefusesNumbersTheModelCannotHold) {
  std::string reason;
  ASSERT_TRUE(mb::SetSubjectMetric(*model, "Mass", "80", reason));
  ASSERT_TRUE(mb::SetSubjectMetric(*model, "Height", "0", reason)) << reason;
  // The numbers fail in different ways: 1e400 is too large even for a double, 1e39 fits a double
  // but not a float, whose largest value is about 3.4e38, and "2e38*10" exceeds that only after
  // the expression is worked out. Zero is refused for Mass although Height took it just above.
  const struct {
    const char* name;
    const char* value;
  } refused[] = {{"Mass", "1e400"},   {"Mass", "1e39"},  {"Mass", "nan"},    {"Mass", "-1"}, {"Mass", "abc"},
                 {"Mass", "0"},       {"Height", "1e39"}, {"Height", "inf"}, {"Height", "-1.7"},
                 {"Leg", "1e400"},    {"Leg", "2e38*10"}};
  for (const auto& [name, value] : refused) {
    // Cleared each time so that the message of an earlier refusal cannot satisfy the search for
    // the quoted value.
    reason.clear();
    EXPECT_FALSE(mb::SetSubjectMetric(*model, name, value, reason)) << name << "=" << value;
    EXPECT_NE(reason.find(std::string("\"") + value + "\""), std::string::npos) << reason;
  }
  EXPECT_DOUBLE_EQ(model->GetSubjectMass(), 80.0);
  EXPECT_DOUBLE_EQ(model->GetSubjectHeight(), 0.0);
  // A refused new metric must not leave an empty entry behind, so Leg is still unknown after both
  // attempts.
  EXPECT_EQ(model->modelMetrics.FindItem("Leg"), -1);
}

TEST_F(ModelRules, LinkageEditsRefuseDuplicatesAndKeepTheParentOnARefusal) {
  NewSegment("RTH");
  NewSegment("RSK");
  std::string reason;
  ASSERT_TRUE(mb::AddIKLinkage(*model, "right leg", reason));
  // The space is turned into an underscore before the name is stored, and the duplicate check
  // below compares the stored form without regard to case.
  EXPECT_EQ(model->ikLinks.back()->name, "right_leg");
  EXPECT_FALSE(mb::AddIKLinkage(*model, "RIGHT_LEG", reason));
  ASSERT_TRUE(mb::AddSegmentToLinkage(*model, 0, "RTH", "LAB", reason));
  // A marker value that no valid edit would produce. RFT is not in this model, so the next call is
  // refused, and finding "before" again proves that the parent was put back or never touched.
  model->FindSegment("RSK")->ikParentName = "before";
  EXPECT_FALSE(mb::AddSegmentToLinkage(*model, 0, "RSK", "RFT", reason));
  EXPECT_EQ(model->FindSegment("RSK")->ikParentName, "before");
  EXPECT_FALSE(mb::AddSegmentToLinkage(*model, 0, "RSK", "RSK", reason));
  ASSERT_TRUE(mb::AddSegmentToLinkage(*model, 0, "RSK", "RTH", reason));
  // Resetting empties the linkage and its count of degrees of freedom but keeps the linkage
  // itself, which can still be read at index 0.
  mb::ResetLinkage(*model, 0);
  EXPECT_TRUE(model->ikLinks[0]->segmentNames.empty());
  EXPECT_EQ(model->ikLinks[0]->dofCount, 0);
}

// The linkage rule of Build Model and Add, with its messages; the chain list's texts and the
// tracking targets each free set of degrees of freedom needs; renames; the rotation axes.
TEST_F(ModelRules, TheLinkageRuleAndWhatTheIKPageShows) {
  for (const char* name : {"RTH", "RSK", "RFT", "LTH"}) NewSegment(name);
  CProcessingLog log;
  EXPECT_TRUE(mb::CheckAllIKLinkages(*model, &log)) << "no linkage: nothing to refuse";
  // The parent is stored on the segment and not in the chain, so building a chain also changes the
  // model. Names without a segment, such as RXX, are only listed. Each chain must therefore be
  // checked before the next is built, as the loop below does.
  const auto link = [&](std::vector<std::pair<std::string, std::string>> members) {
    CIKLink chain;
    for (const auto& [segment, parent] : members) {
      chain.segmentNames.push_back(segment);
      if (CSegment_Base* s = model->FindSegment(segment)) s->ikParentName = parent;
    }
    return chain;
  };
  // RSK hangs from RTH, which is in no linkage but hangs from LAB.
  model->FindSegment("RTH")->ikParentName = "LAB";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> members;
    bool valid;
    size_t missingLines;
  };
  // RTH is in none of these chains, so it hangs from LAB throughout. In the first case RSK reaches
  // LAB through RTH although RTH is not listed. The second has the same route, but no listed
  // segment hangs directly from LAB, so it fails. The third logs one line for RXX and one for the
  // parent "nowhere"; the other refusals log nothing.
  const Case cases[] = {
      {"a parent outside the linkage on LAB", {{"RFT", "LAB"}, {"RSK", "RTH"}}, true, 0},
      {"no segment on LAB", {{"RSK", "RTH"}}, false, 0},
      {"a missing segment and a missing parent", {{"RXX", "LAB"}, {"RFT", "LAB"}, {"LTH", "nowhere"}}, false, 2},
      {"the laboratory listed", {{"LAB", "LAB"}, {"RFT", "LAB"}}, false, 0},
      {"a cycle", {{"RFT", "LAB"}, {"RSK", "LTH"}, {"LTH", "RSK"}}, false, 0},
  };
  for (const Case& c : cases) {
    CProcessingLog caseLog;
    const CIKLink chain = link(c.members);
    EXPECT_EQ(mb::CheckIKLinkage(*model, chain, &caseLog), c.valid) << c.what;
    EXPECT_EQ(caseLog.entries.size(), c.missingLines) << c.what;
  }
  // Two linkages both listing RTH: each linkage's check finds the repeat.
  std::string reason;
  ASSERT_TRUE(mb::AddIKLinkage(*model, "A", reason) && mb::AddIKLinkage(*model, "B", reason));
  ASSERT_TRUE(mb::AddSegmentToLinkage(*model, 0, "RTH", "LAB", reason)) << reason;
  // Written to the list directly, because AddSegmentToLinkage would move RTH out of A instead of
  // listing it twice, as a later check shows.
  model->ikLinks[1]->segmentNames.push_back("RTH");
  CProcessingLog twice = kw::models::NewModelLog();
  EXPECT_FALSE(mb::CheckAllIKLinkages(*model, &twice));
  ASSERT_EQ(twice.entries.size(), 2u);
  EXPECT_EQ(twice.entries[0].text, FormatMessageText1(24255, "RTH"));
  // Adding a segment the rule refuses leaves the links and the parent as they were.
  model->ikLinks[1]->segmentNames.clear();
  model->FindSegment("RSK")->ikParentName = "before";
  EXPECT_FALSE(mb::AddSegmentToLinkage(*model, 1, "RSK", "RSK", reason));
  EXPECT_TRUE(model->ikLinks[1]->segmentNames.empty());
  EXPECT_EQ(model->FindSegment("RSK")->ikParentName, "before");
  ASSERT_TRUE(mb::AddSegmentToLinkage(*model, 1, "RTH", "LAB", reason)) << "moved from A to B";
  EXPECT_TRUE(model->ikLinks[0]->segmentNames.empty());

  EXPECT_TRUE(mb::RenameIKLinkage(*model, 1, "right leg", reason));
  EXPECT_EQ(model->ikLinks[1]->name, "right_leg");
  EXPECT_FALSE(mb::RenameIKLinkage(*model, 0, "RIGHT_LEG", reason)) << "a name another linkage has";
  EXPECT_EQ(model->ikLinks[0]->name, "A");

  // Translation X and rotation 1 free.
  CSegment_Base& thigh = *model->FindSegment("RTH");
  // Three translations followed by three rotations. Zero means fixed, and the free ones carry
  // running numbers, so translation X is 1 and the first rotation 2. ChainTexts shows a fixed one
  // as 0, with padding that the comparison includes.
  thigh.ikDegreesOfFreedom = {1, 0, 0, 2, 0, 0};
  EXPECT_EQ(mb::ChainTexts(thigh), (std::array<std::string, 2>{"X   0   0 ", "R1    0     0  "}));
  // The need is not a plain count of free axes: one rotation needs 1 target, all three rotations
  // need 2, and a translation with a rotation needs 2. With nothing free the answer is 3, the same
  // as for three translations and a rotation.
  const std::pair<std::array<int32_t, 6>, int32_t> needs[] = {
      {{1, 0, 0, 2, 0, 0}, 2}, {{0, 0, 0, 1, 0, 0}, 1}, {{0, 0, 0, 1, 2, 3}, 2}, {{0, 0, 0, 0, 0, 0}, 3}, {{1, 2, 3, 4, 0, 0}, 3}};
  for (const auto& [freedoms, targets] : needs) {
    thigh.ikDegreesOfFreedom = freedoms;
    mb::AssignRequiredTrackingTargets(*model);
    EXPECT_EQ(thigh.ikMinTrackingMarkers, targets);
  }
  // The last entry of the table left the thigh needing 3 targets, so the 0 below comes from this
  // flag and not from the degrees of freedom.
  model->ikRelaxedTargets = true;
  mb::AssignRequiredTrackingTargets(*model);
  EXPECT_EQ(thigh.ikMinTrackingMarkers, 0) << "without target checking";

  // Each row is divided by its length, so (3, 4, 0) with length 5 gives (0.6, 0.8, 0). A row of
  // zeros has no length to divide by and is returned as it is.
  EXPECT_EQ(mb::NormalizedAxisRow({0, 0, 2}), (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(mb::NormalizedAxisRow({0, 0, 0}), (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(mb::NormalizedAxisRow({3, 4, 0}), (std::array<float, 3>{0.6f, 0.8f, 0}));
}

TEST_F(ModelRules, TheIKFileRoundTripsIntoACopyAndALoadReplacesTheLinks) {
  NewSegment("RTH");
  NewSegment("RSK");
  CProcessingLog log;
  kw::models::IKSegmentDefinition thigh;
  thigh.segmentName = "RTH";
  thigh.parentName = "LAB";
  thigh.linkName = "LEG";
  // A weight with a recognisable text: the file writes it as 2.500000, which the bad-number check
  // further down searches for and replaces.
  thigh.weightFactor = 2.5f;
  ASSERT_TRUE(kw::models::DefineIKDegreesOfFreedom(*model, thigh, log));
  kw::models::IKSegmentDefinition shank;
  shank.segmentName = "RSK";
  shank.parentName = "RTH";
  shank.linkName = "LEG";
  shank.free = {false, false, false, true, false, true};
  // The first axis has length 2 on purpose, so the round trip also covers an axis that is not
  // given as a unit vector.
  shank.rotationAxes = {0, 2, 0, 0, 1, 0, 0, 0, 1};
  ASSERT_TRUE(kw::models::DefineIKDegreesOfFreedom(*model, shank, log));
  std::string text;
  ASSERT_TRUE(mb::KikFileText(*model, text, log));
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // begins with the header.
  EXPECT_EQ(text.rfind("!\n! Inverse Kinematics Info\n!\n!\n", 0), 0u);
  // The fuzz target's seed is this file (written again with KESTROVA_WRITE_FUZZ_SEEDS=<corpus folder>).
  if (const char* seeds = std::getenv("KESTROVA_WRITE_FUZZ_SEEDS")) {
    std::ofstream(std::string(seeds) + "/kik_load/links.kik", std::ios::binary) << text;
  }
  auto copy = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
  copy->SetName("/trials/copy.c3d");
  kw::models::SetModelMetric(*copy, "Mass", "70", log);
  // The file describes links between segments but does not create the segments, so the copy needs
  // RTH and RSK before it is loaded.
  for (const char* name : {"RTH", "RSK"}) mb::CreateSegment(*copy, name, "Kestrova", false);
  for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(mb::LoadKikBytes(*copy, "copy.kik", text, log));
  ASSERT_EQ(copy->ikLinks.size(), 1u);
  // The links hold the chain, while the parents and freedoms sit on the segments, so the loop
  // below compares those separately through their described definitions.
  EXPECT_EQ(*copy->ikLinks[0], *model->ikLinks[0]) << "a second load replaces, not appends";
  for (const char* name : {"RTH", "RSK"}) {
    EXPECT_EQ(kw::models::DescribeIKDegreesOfFreedom(*copy, *copy->FindSegment(name)),
              kw::models::DescribeIKDegreesOfFreedom(*model, *model->FindSegment(name)))
        << name;
  }
  // A file naming any other command changes nothing.
  CProcessingLog refused;
  EXPECT_FALSE(mb::LoadKikBytes(*copy, "bad.kik", "Call_EXE\n/EXE=/bin/true\n;\n", refused));
  EXPECT_EQ(copy->ikLinks.size(), 1u);
  // So does one whose statement gives a number that is no plain number: the links stay as they were.
  std::string badNumber = text;
  ASSERT_NE(badNumber.find("/WEIGHT_FACTOR=2.500000"), std::string::npos) << text;
  // 23 is the length of "/WEIGHT_FACTOR=2.500000". The decimal comma must make the whole file
  // fail; reading it as 2 and dropping the rest would change the weight unnoticed.
  badNumber.replace(badNumber.find("/WEIGHT_FACTOR=2.500000"), 23, "/WEIGHT_FACTOR=2,5");
  EXPECT_FALSE(mb::LoadKikBytes(*copy, "comma.kik", badNumber, refused));
  EXPECT_TRUE(refused.HasErrorLine());
  EXPECT_TRUE(std::any_of(refused.entries.begin(), refused.entries.end(), [](const auto& entry) {
    return entry.text.find("Error! The IK file comma.kik was not read: its IK_DEGREES_OF_FREEDOM statement gives "
                           "WEIGHT_FACTOR=2,5, which is not a number") != std::string::npos;
  }));
  ASSERT_EQ(copy->ikLinks.size(), 1u);
  EXPECT_EQ(*copy->ikLinks[0], *model->ikLinks[0]);
  // A link name a statement cannot hold is refused where the file is written.
  model->ikLinks[0]->name = "LE;G";
  // The semicolon would end the statement in the middle of the name, and the file could not be
  // read back, so the refusal has to come when it is written.
  EXPECT_FALSE(mb::KikFileText(*model, text, refused));
}

}  // namespace

namespace {

// The calibration page's rules: each end's enabled boxes and radius, the extra target, the box
// colours and marker numbers, the location words by the axis convention, the colour decode.
TEST_F(ModelRules, CalibrationPageStates) {
  CSegment_KSX& shank = NewSegment("RSK");
  CLandmarkItem knee;
  knee.name = "R_KNEE_JC";
  knee.segmentName = "LAB";
  CProcessingLog log;
  ASSERT_TRUE(kw::models::DefineLandmark(*model, knee, log));
  // Lateral and medial proximal: the joint box and the radius disabled, no extra target needed.
  shank.SetLateralProximal("TARGET", "RKNE");
  shank.SetMedialProximal("TARGET", "RMK");
  // The second argument chooses the end: true for proximal, false for distal. Two definitions are
  // enough to place an end, so the remaining box and the radius are switched off.
  mb::EndControls proximal = mb::EndState(shank, true);
  EXPECT_EQ(proximal.present, 2);
  EXPECT_TRUE(proximal.lateral && proximal.medial);
  EXPECT_FALSE(proximal.joint || proximal.radius);
  EXPECT_FALSE(mb::ExtraTargetNeeded(shank));
  // One definition at each end: both radii, the extra target needed.
  CSegment_KSX& foot = NewSegment("RFT");
  foot.SetProximalJoint("LANDMARK", "R_KNEE_JC");
  foot.SetDistalJoint("TARGET", "RANK");
  EXPECT_TRUE(mb::EndState(foot, true).radius && mb::EndState(foot, false).radius);
  // One point at each end gives the long axis but not the turn about it, so a third object is
  // needed. The shank above already has two markers at one end.
  EXPECT_TRUE(mb::ExtraTargetNeeded(foot));
  // A joint and a lateral marker: the medial box is disabled.
  foot.SetLateralDistal("TARGET", "RKNE");
  const mb::EndControls distal = mb::EndState(foot, false);
  EXPECT_FALSE(distal.medial || distal.radius);
  EXPECT_TRUE(distal.lateral && distal.joint);

  // Choices: "None", the landmark, then the targets; colours by state.
  const std::vector<mb::ItemChoice> choices = mb::ItemChoices(*model);
  // The count is the "None" entry, the one landmark and the twelve targets, 14 in all.
  ASSERT_EQ(choices.size(), 2 + GuessMarkers().size());
  EXPECT_EQ(choices[1].kind, "LANDMARK");
  EXPECT_EQ(mb::FindChoice(choices, "TARGET", "rkne"), mb::FindChoice(choices, "TARGET", "RKNE"));
  EXPECT_EQ(mb::ChoiceOfTypedText(choices, "r_knee_jc").name, "R_KNEE_JC");
  // Typed text that matches nothing is kept as a target of that name, so the box can show it as
  // missing instead of dropping what was typed.
  EXPECT_EQ(mb::ChoiceOfTypedText(choices, "NOSUCH").kind, "TARGET");
  const auto colour = [&](const mb::ItemChoice& definition, bool enabled) {
    return mb::ColourValue(mb::DefinitionState(*model, choices, definition, enabled));
  };
  // Red sits in the lowest byte, then green, then blue, so the pale green (128, 255, 128) is 128 +
  // 65280 + 8388608 = 8454016.
  const auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r + 256u * g + 65536u * b; };
  EXPECT_EQ(colour({"TARGET", "RKNE"}, true), rgb(128, 255, 128));
  EXPECT_EQ(colour({"LANDMARK", "R_KNEE_JC"}, true), rgb(255, 255, 128)) << "not located before a build";
  EXPECT_EQ(colour({"TARGET", "NOSUCH"}, true), rgb(255, 128, 128));
  EXPECT_EQ(colour({}, true), rgb(255, 255, 255));
  EXPECT_EQ(colour({}, false), rgb(172, 172, 172));
  // Targets number 1..T, landmarks after the virtual targets.
  const int targets = static_cast<int>(GuessMarkers().size());
  // Targets, virtual targets and landmarks share one run of numbers. With twelve targets and no
  // virtual ones the first landmark is 13, and each virtual target moves it up by one. Zero is
  // left for no choice.
  EXPECT_EQ(mb::MarkerNumber(*model, {"LANDMARK", "R_KNEE_JC"}), targets + 1 + static_cast<int>(model->virtualTargets.size()));
  EXPECT_GE(mb::MarkerNumber(*model, {"TARGET", "RKNE"}), 1);
  EXPECT_EQ(mb::MarkerNumber(*model, {}), 0);

  // The axis convention off: signed axis letters; stored words stay as templates hold them.
  const std::array<std::string, 4> off = mb::LocationEntries(false, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(off, (std::array<std::string, 4>{"+X", "-X", "+Y", "-Y"}));
  EXPECT_EQ(mb::StoredLocationWord(false, off, 0), "LATERAL");
  EXPECT_EQ(mb::LocationEntryOf(false, off, "MEDIAL"), 1);
  EXPECT_EQ(mb::LocationEntryOf(false, off, "Lateral"), -1) << "a word stored with the convention on";
  const std::array<std::string, 4> on = mb::LocationEntries(true, {1, 0, 0}, {0, 1, 0});
  // The order of the words depends on the convention: entry 0 stores "LATERAL" with it off and
  // "Medial" with it on. An entry number is therefore meaningless without the flag. Case counts
  // when it is off, where "Lateral" is not found, but not when it is on.
  EXPECT_EQ(mb::StoredLocationWord(true, on, 0), "Medial");
  EXPECT_EQ(mb::LocationEntryOf(true, on, "lateral"), 1);

  // The colour combo box's values.
  EXPECT_EQ(mb::DecodeColour(0xFF000000u).kind, mb::DecodedColour::Default);
  const mb::DecodedColour system = mb::DecodeColour(0x80000005u);
  EXPECT_EQ(system.kind, mb::DecodedColour::System);
  EXPECT_EQ(system.systemIndex, 5);
  const mb::DecodedColour plain = mb::DecodeColour(rgb(10, 20, 30));
  EXPECT_EQ(plain.kind, mb::DecodedColour::Rgb);
  EXPECT_EQ(plain.red + plain.green + plain.blue, 60);
  EXPECT_EQ(plain.blue, 30);
}

// The colour combo box's answer to a colour request by part type, and the radius dialogs' text.
TEST(ColourCombo, PaintRulesAndRadiusTexts) {
  const uint32_t pink = 255 + 256u * 128 + 65536u * 128;
  const uint32_t red = 255;
  constexpr int kEdit = 1, kList = 2, kButton = 3, kScrollBar = 5, kStatic = 6;
  struct Case {
    uint32_t text, background;
    int type;
    bool ordinary;
    int textSystem, backgroundSystem;  // -1: the colour as given
  };
  // With both colours default the control paints itself. If just one is given, the other is filled
  // with a system colour that suits the part: window text for an edit or list, button text for a
  // button, window or button face as background. A scroll bar without a background of its own
  // stays ordinary even when a text colour is set.
  const Case cases[] = {
      {mb::kDefaultColour, mb::kDefaultColour, kEdit, true, -1, -1},
      {mb::kDefaultColour, pink, kEdit, false, mb::kSystemWindowText, -1},
      {mb::kDefaultColour, pink, kList, false, mb::kSystemWindowText, -1},
      {mb::kDefaultColour, pink, kButton, false, mb::kSystemButtonText, -1},
      {red, mb::kDefaultColour, kEdit, false, -1, mb::kSystemWindow},
      {red, mb::kDefaultColour, kStatic, false, -1, mb::kSystemButtonFace},
      {red, mb::kDefaultColour, kScrollBar, true, -1, -1},
      {red, pink, kScrollBar, false, -1, -1},
  };
  for (const Case& c : cases) {
    const mb::ColourPaint paint = mb::PaintForColourRequest(c.text, c.background, c.type);
    SCOPED_TRACE(std::to_string(c.text) + "/" + std::to_string(c.background) + " type " + std::to_string(c.type));
    EXPECT_EQ(paint.ordinary, c.ordinary);
    // An ordinary answer carries no colours to compare, so the -1 entries in those rows are
    // placeholders.
    if (paint.ordinary) continue;
    EXPECT_EQ(paint.text.kind == mb::DecodedColour::System ? paint.text.systemIndex : -1, c.textSystem);
    EXPECT_EQ(paint.background.kind == mb::DecodedColour::System ? paint.background.systemIndex : -1, c.backgroundSystem);
  }
  EXPECT_EQ(mb::PaintForColourRequest(mb::kDefaultColour, pink, kEdit).background.green, 128);

  EXPECT_EQ(mb::RadiusOfText(""), std::nullopt) << "the dialog stays open";
  // Exact equality is meant: the text must give the same float as the literal. An empty optional
  // is kept apart from a radius of 0, which is a valid entry.
  EXPECT_EQ(mb::RadiusOfText("0.045"), 0.045f);
  // A text that is no plain decimal number of 0 or more keeps the dialog open too.
  for (const char* text : {"wide", "0,045", "-0.045", "nan", "1e39", "0x10"})
    EXPECT_EQ(mb::RadiusOfText(text), std::nullopt) << text;
}

// The Subject Data rows and the classic new-segment names.
TEST_F(ModelRules, SubjectDataRowsAndClassicSegmentNames) {
  std::string reason;
  // The leading apostrophe marks the value as text and not as an expression; the row shows it
  // without the apostrophe.
  ASSERT_TRUE(mb::SetSubjectMetric(*model, "Label", "'left side", reason));
  ASSERT_TRUE(mb::SetSubjectMetric(*model, "Empty", "", reason));
  ASSERT_TRUE(mb::SetSubjectMetric(*model, "Third", "1/3", reason));
  // The rows show evaluated values, so the new expressions must be worked out first; "1/3" then
  // appears as 0.333333.
  model->modelMetrics.EvaluateAll(model->GetName(), "");
  std::map<std::string, std::vector<std::string>> rows;
  // Keyed by the name in column 1, so the checks do not depend on row order. Column 2 tells
  // whether the metric is protected and column 3 holds the shown value.
  for (const auto& row : mb::SubjectDataRows(*model)) rows[row[1]] = row;
  EXPECT_EQ(rows["Label"][3], "left side");
  EXPECT_EQ(rows["Empty"][3], "No Data");
  EXPECT_EQ(rows["Third"][3], "0.333333");
  EXPECT_EQ(rows["Mass"][2], "YES");
  EXPECT_EQ(rows["Mass"][3], "70");

  // An empty answer means that the name is accepted. "RT" already starts with R, so it fails on
  // length alone, and "XTH" has the right length, so it fails on its first letter alone.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"RTH", ""}, {"RT", "Segment names must be 3 characters"}, {"XTH", "Segment name must start with R or L"}};
  for (const auto& [name, refusal] : names) EXPECT_EQ(mb::NewClassicSegmentRefusal(name), refusal) << name;
  const size_t before = model->segments.size();
  EXPECT_NE(mb::CreateClassicSegment(*model, "LTH", true), nullptr);
  EXPECT_EQ(model->segments.size(), before + 1);
  EXPECT_EQ(model->segments.back()->kinematicOnly, 1);
  // Overwrites the fixture's 70 with the value that counts as no mass at all. The metrics are
  // evaluated again before the next call, which must then refuse to create the segment and return
  // null.
  model->modelMetrics.SetItemExpression("", model->GetName(), "Mass", "-999999", true, true);
  model->modelMetrics.EvaluateAll(model->GetName(), "");
  EXPECT_EQ(mb::CreateClassicSegment(*model, "LSK", false), nullptr) << "a mass never entered is missing";
}

}  // namespace
