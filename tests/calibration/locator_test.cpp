// The platform locator: the jig definition file, the search for each jig's markers among the
// static targets, the jig's pose as its platform's frame, and the locator model's record.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/jig_definition.h"
#include "calibration/jig_identification.h"
#include "calibration/jig_segment.h"
#include "calibration/locator_model.h"
#include "calibration/locator_pages.h"
#include "core/ini_file.h"
#include "core/processing_log.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "models/hybrid/hybrid_test_support.h"
#include "platform/scripted_user_interface.h"
#include "workspace/open_close.h"

namespace {

using kw::calibration::JigDefinition;
using kw::calibration::StaticTarget;
using Pt = std::array<float, 3>;

constexpr double kJigPi = 3.14159265358979323846;

CIniFile JigIni(const std::string& text) {
  CIniFile ini;
  std::vector<std::string> messages;
  ini.ParseText(text, messages);
  return ini;
}

TEST(JigDefinitionFile, JigsAndDefaults) {
  const std::string twelve = "X1=100\nY1=0\nZ1=0\nX2=0\nY2=100\nZ2=0\nX3=-100\nY3=0\nZ3=50\nX4=0\nY4=-100\nZ4=25.4\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> names;
    float z3OfFirst, z4OfFirst;
  } cases[] = {
      {"two jigs", "[Jigs]\nJig1=A\nJig2=B\n[A]\n" + twelve + "[B]\n" + twelve, {"A", "B"}, 50.0f, 25.4f},
      {"a missing key", "[Jigs]\nJig1=A\n[A]\n" + twelve.substr(0, twelve.find("Z3")) + "X4=0\n", {"A"}, 0.0f, 0.0f},
      {"a missing section", "[Jigs]\nJig1=A\n", {"A"}, 0.0f, 0.0f},
      {"a gap in the numbers", "[Jigs]\nJig1=A\nJig3=C\n[A]\n" + twelve, {"A", ""}, 50.0f, 25.4f},
      {"no jigs", "[Other]\nJig1=A\n", {}, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const std::vector<JigDefinition> jigs = kw::calibration::ParseJigDefinitions(JigIni(c.text));
    ASSERT_EQ(jigs.size(), c.names.size()) << c.name;
    for (size_t i = 0; i < jigs.size(); ++i) EXPECT_EQ(jigs[i].name, c.names[i]) << c.name;
    if (jigs.empty()) continue;
    EXPECT_FLOAT_EQ(jigs[0].markers[2][2], c.z3OfFirst) << c.name;
    EXPECT_FLOAT_EQ(jigs[0].markers[3][2], c.z4OfFirst) << c.name;
  }
}

// A jig's markers (mm), placed by a rotation about z and a translation.
const std::array<Pt, 4> kJig = {Pt{200, 0, 0}, Pt{0, 150, 0}, Pt{-200, 0, 30}, Pt{0, -250, 10}};
const std::array<Pt, 4> kJigB = {Pt{250, 0, 0}, Pt{0, 120, 0}, Pt{-180, 0, 20}, Pt{0, -200, 40}};

Pt PlaceOnPlate(const Pt& mm, double yaw, const Pt& origin) {
  const double x = mm[0] * 0.001, y = mm[1] * 0.001, z = mm[2] * 0.001;
  return {static_cast<float>(std::cos(yaw) * x - std::sin(yaw) * y + origin[0]),
          static_cast<float>(std::sin(yaw) * x + std::cos(yaw) * y + origin[1]), static_cast<float>(z + origin[2])};
}

TEST(JigIdentification, MarkersAmongDistractors) {
  std::array<Pt, 4> local{};
  for (size_t k = 0; k < 4; ++k)
    for (size_t c = 0; c < 3; ++c) local[k][c] = kJig[k][c] * 0.001f;
  std::vector<StaticTarget> targets;
  for (int i = 0; i < 20; ++i)
    targets.push_back({"D" + std::to_string(i), {0.1f * i, 0.37f * (i % 7), 0.05f * (i % 3)}});
  const double yaw = 0.3;
  const Pt origin{0.8f, 1.2f, 0.0f};
  // V3, V1, V4, V2 among the distractors.
  const size_t order[4] = {2, 0, 3, 1};
  for (size_t k : order) targets.insert(targets.begin() + 3 + static_cast<std::ptrdiff_t>(5 * k), {"V" + std::to_string(k + 1), PlaceOnPlate(kJig[k], yaw, origin)});
  kw::calibration::JigMatch match;
  ASSERT_TRUE(kw::calibration::FindJigMarkers(local, false, targets, match, nullptr));
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(targets[match.targets[k]].name, "V" + std::to_string(k + 1));
  EXPECT_LT(match.residual, 1e-5f);
  // More than 40 targets are refused with an error.
  while (targets.size() <= kw::calibration::kMaxJigTargets) targets.push_back({"E", {5, 5, static_cast<float>(targets.size())}});
  CProcessingLog log;
  EXPECT_FALSE(kw::calibration::FindJigMarkers(local, false, targets, match, &log));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(log.entries[0].text.find("Error!"), std::string::npos);
  // Coincident targets cannot be fitted: no match rather than a failed fit.
  const std::vector<StaticTarget> same(4, StaticTarget{"S", {1, 1, 1}});
  std::array<Pt, 4> zero{};
  EXPECT_FALSE(kw::calibration::FindJigMarkers(zero, false, same, match, nullptr));
}

TEST(JigIdentification, HeightRuleOfJqzJigs) {
  // A flat jig whose markers are all 10 mm below the first one's height mirrored: the same
  // layout fits two candidates equally; the height rule of a JQZ jig rejects the low one.
  std::array<Pt, 4> local = {Pt{0.1f, 0, 0}, Pt{0, 0.1f, 0}, Pt{-0.1f, 0, 0}, Pt{0, -0.12f, 0}};
  const std::vector<StaticTarget> targets = {{"A", {0.1f, 0, -0.05f}}, {"B", {0, 0.1f, -0.05f}},
                                             {"C", {-0.1f, 0, -0.05f}}, {"D", {0, -0.12f, -0.05f}}};
  kw::calibration::JigMatch plain, jqz;
  ASSERT_TRUE(kw::calibration::FindJigMarkers(local, false, targets, plain, nullptr));
  ASSERT_TRUE(kw::calibration::FindJigMarkers(local, true, targets, jqz, nullptr));
  EXPECT_LT(plain.residual, 1e-5f);
  EXPECT_GT(jqz.residual, 1e5f);
}

class LocatorTest : public ::testing::Test {
 protected:
  LocatorTest() {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    CreateTextCatalogue();
    kw::calibration::InstallCalibration();
    g_pWorkspaceModelList = &workspace.models;
  }
  ~LocatorTest() override {
    kw::workspace::Readers() = WorkspaceReaders();
    g_pWorkspaceModelList = nullptr;
    kw::core::SetSettingsFilePath("");
  }
  ScratchFolder folder;
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
};

TEST_F(LocatorTest, JigPoseOfTheStatedExample) {
  LinkModel_Tarvel model(g_pDataTable);
  CSegment_Tarvel* jig = model.SetJig("J1", {Pt{100, 0, 0}, Pt{0, 100, 0}, Pt{-100, 0, 50}, Pt{0, -100, 20}});
  const Pt positions[4] = {{1.1f, 2, 0}, {1, 2.1f, 0}, {0.9f, 2, 0.05f}, {1, 1.9f, 0.02f}};
  model.staticTargetCount = 4;
  model.staticTargetNames = {"", "P1", "P2", "P3", "P4", "", ""};
  model.staticTargetLabels = model.staticTargetNames;
  model.staticTargetPositions.assign(6, {0, 0, 0, -1});
  for (size_t i = 0; i < 4; ++i) model.staticTargetPositions[i + 1] = {positions[i][0], positions[i][1], positions[i][2], 1};
  model.IdentifyJigMarkers();
  EXPECT_EQ(jig->trackingTargetNames, (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
  CProcessingLog log;
  ASSERT_TRUE(jig->Calibrate(model, log));
  const std::array<float, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(jig->currentRotation[i], identity[i], 1e-5f) << i;
  EXPECT_NEAR(jig->currentOrigin[0], 1.0f, 1e-5f);
  EXPECT_NEAR(jig->currentOrigin[1], 2.0f, 1e-5f);
  EXPECT_NEAR(jig->currentOrigin[2], 0.0f, 1e-5f);
}

// A trial of two jigs lying on rotated platforms, with distractors.
std::unique_ptr<ZIdCapDataFile> JigTrial(const std::string& name) {
  hybridtest::Trial shape;
  shape.path = name;
  shape.frames = 20;
  shape.labels = {"X1", "A3", "A1", "B2", "X2", "A4", "B1", "A2", "B4", "B3", "X3"};
  return hybridtest::MakeTrial(*g_pDataTable, shape, [](const std::string& label, int32_t) -> Pt {
    if (label[0] == 'X') return {0.3f * (label[1] - '0'), -0.5f, 0.8f};
    const size_t k = static_cast<size_t>(label[1] - '1');
    return label[0] == 'A' ? PlaceOnPlate(kJig[k], 0.25, {0.4f, 0.6f, 0.0f}) : PlaceOnPlate(kJigB[k], -1.1, {1.4f, 0.6f, 0.003f});
  });
}

TEST_F(LocatorTest, LocatorTrialFitsEachJigToItsPlatform) {
  WriteProfileStdString(kw::calibration::kTarvelSection, kw::calibration::kTarvelJigIniKey,
                        folder.Write("jigs.ini", "[Jigs]\nJig1=JigA\nJig2=JigB\n[JigA]\nX1=200\nY1=0\nZ1=0\nX2=0\nY2=150\n"
                                                 "Z2=0\nX3=-200\nY3=0\nZ3=30\nX4=0\nY4=-250\nZ4=10\n[JigB]\nX1=250\nY1=0\n"
                                                 "Z1=0\nX2=0\nY2=120\nZ2=0\nX3=-180\nY3=0\nZ3=20\nX4=0\nY4=-200\nZ4=40\n"));
  kw::workspace::Readers().readC3DFileAs = [](const std::string&, const std::string& name) { return JigTrial(name).release(); };
  const std::string path = "/trials/jigs.c3d";
  ZIdCapDataFile* trial = JigTrial(path).release();
  workspace.files.AddFileToWorkspace(trial);
  LinkModel_Tarvel* model = kw::calibration::OpenTarvelTrial(*trial);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetName(), path + "_Tarvel Jig");
  ASSERT_EQ(model->segments.size(), 3u);
  const struct {
    const char* name;
    double yaw;
    Pt origin;
    const char* prefix;
  } jigs[] = {{"JigA", 0.25, {0.4f, 0.6f, 0.0f}, "A"}, {"JigB", -1.1, {1.4f, 0.6f, 0.003f}, "B"}};
  for (const auto& j : jigs) {
    auto* jig = dynamic_cast<CSegment_Tarvel*>(model->FindBodySegment(j.name));
    ASSERT_NE(jig, nullptr) << j.name;
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(jig->trackingTargetNames[k], j.prefix + std::to_string(k + 1)) << j.name;
    EXPECT_TRUE(jig->isBuilt) << j.name;
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(jig->currentOrigin[c], j.origin[c], 1e-4f) << j.name;
    // The first axis of the plate (row 0) turned by the yaw: within 0.01 degrees.
    const double yaw = std::atan2(jig->currentRotation[1], jig->currentRotation[0]);
    EXPECT_NEAR(yaw * 180.0 / kJigPi, j.yaw * 180.0 / kJigPi, 0.01) << j.name;
    EXPECT_NEAR(jig->currentRotation[8], 1.0f, 1e-5f) << j.name;
  }
  // The model's record in both flavours reads back with the same jigs; identified markers are
  // not stored, and the live jig keeps them.
  const std::string raw = hybridtest::RawBytes(*model);
  auto* jigA = dynamic_cast<CSegment_Tarvel*>(model->FindBodySegment("JigA"));
  EXPECT_EQ(jigA->trackingTargetNames.size(), 4u);
  const std::vector<std::uint8_t> archive = hybridtest::ArchiveBytes(*model);
  for (int flavour = 0; flavour < 2; ++flavour) {
    LinkModel_Tarvel back(g_pDataTable);
    if (flavour == 0) {
      CRawStream stream;
      stream.OpenMemory(raw);
      ASSERT_TRUE(back.SerializeRaw(stream));
      EXPECT_EQ(stream.BytesLeft(), 0);
    } else {
      CMemFile file(archive);
      CArchive ar(&file, CArchive::load);
      back.Serialize(ar);
      EXPECT_EQ(file.GetPosition(), archive.size());
    }
    ASSERT_EQ(back.segments.size(), 3u) << flavour;
    auto* readJig = dynamic_cast<CSegment_Tarvel*>(back.segments[2].get());
    ASSERT_NE(readJig, nullptr) << flavour;
    EXPECT_EQ(readJig->name, "JigB");
    EXPECT_TRUE(readJig->trackingTargetNames.empty());
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(readJig->currentOrigin[i], dynamic_cast<CSegment_Tarvel*>(model->segments[2].get())->currentOrigin[i]);
  }
  // Opening the trial again reuses the model.
  EXPECT_EQ(kw::calibration::OpenTarvelTrial(*trial), model);
}

}  // namespace

TEST(LocatorPages, JigCoordinateTexts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"25.400000", "25.4"}, {"3.000000", "3.0"}, {"0.000000", "0.0"}, {"12.500000  ", "12.5"}, {"-7.000000", "-7.0"}};
  for (const auto& [text, shown] : cases) EXPECT_EQ(kw::calibration::FormatJigCoordinate(text), shown) << text;
  EXPECT_EQ(kw::calibration::JigCoordinateText(12.5f), "12.5");
  EXPECT_EQ(kw::calibration::JigCoordinateText(-7.0f), "-7.0");
}

// The marker lists' prefix search: case ignored, starting after the first entry and wrapping round.
TEST(LocatorPages, MarkerListPrefixSearch) {
  using Entries = std::vector<std::string>;
  const struct {
    Entries entries;
    std::string prefix;
    int found;
  } cases[] = {
      {{"A1", "B1", "C1"}, "b", 1},
      {{"P1", "P10", "P2"}, "P1", 0},  // an equal entry wins over a longer one
      {{"P", "P10", "P2"}, "P1", 1},   // else the entry after the first that begins with it
      {{"P10", "P2", "p1"}, "P1", 2},
      {{"P1", "P2"}, "p1", 0},         // wrapped round to the first
      {{"P1"}, "P1", 0},
      {{"AB", "A"}, "AB", 0},          // an entry shorter than the prefix does not match
      {{"X", "Y"}, "Z", -1},
      {{}, "A", -1},
      {{"A", "B"}, "", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kw::calibration::FindEntryAfterFirst(c.entries, c.prefix), c.found) << c.prefix << " in " << c.entries.size();
}

// A coordinate is read whole by the number rule: "3e2" is 300 mm, and one that is no number is 0
// and named with the file, its jig and its text in one box, wherever it stands.
TEST_F(LocatorTest, JigCoordinatesThatAreNoNumberAreNamed) {
  const struct {
    const char* text;
    float value;
    bool named;
  } cases[] = {{"3e2", 300.0f, false}, {" 7 ", 7.0f, false},  {"+4", 4.0f, false},  {"-0", 0.0f, false},
               {"70000", 70000.0f, false}, {"12abc", 0.0f, true}, {"1,5", 0.0f, true}, {"nan", 0.0f, true},
               {"inf", 0.0f, true},     {"", 0.0f, true},      {"1e", 0.0f, true}};
  const struct {
    size_t jig, marker, axis;
    const char* key;
  } places[] = {{0, 0, 0, "X1"}, {1, 1, 1, "Y2"}, {1, 3, 2, "Z4"}};
  for (const auto& c : cases) {
    for (const auto& at : places) {
      std::string sections[2] = {"[A]\nX1=1\nY2=2\nZ4=4\n", "[B]\nX1=1\nY2=2\nZ4=4\n"};
      std::string& section = sections[at.jig];
      const size_t key = section.find(std::string(at.key) + "=");
      section.replace(key, section.find('\n', key) - key, std::string(at.key) + "=" + c.text);
      const std::string path = folder.Write("jigs.ini", "[Jigs]\nJig1=A\nJig2=B\n" + sections[0] + sections[1]);
      kw::platform::ScriptedUserInterface ui;
      const std::vector<JigDefinition> table = kw::calibration::ReadJigTable(path);
      ASSERT_EQ(table.size(), 2u) << c.text;
      EXPECT_FLOAT_EQ(table[at.jig].markers[at.marker][at.axis], c.value) << c.text << " at " << at.key;
      EXPECT_FLOAT_EQ(table[1 - at.jig].markers[0][0], 1.0f) << "the other jig is read as it stands";
      if (!c.named) {
        EXPECT_TRUE(ui.boxes.empty()) << c.text;
        continue;
      }
      ASSERT_EQ(ui.boxes.size(), 1u) << c.text << " at " << at.key;
      const std::string& box = ui.boxes[0].text;
      EXPECT_EQ(box.rfind("Error! ", 0), 0u) << box;
      EXPECT_NE(box.find(path), std::string::npos) << box;
      EXPECT_NE(box.find(std::string("[") + (at.jig == 0 ? "A" : "B") + "] " + at.key + " holds \"" + c.text + "\""),
                std::string::npos)
          << box;
    }
  }
}

TEST_F(LocatorTest, JigTableUpdatesAndPlatformAssignments) {
  using namespace kw::calibration;
  const std::string path = folder.Write("jigs.ini",
                                        "[Jigs]\nJig1=Right\nJig2=Left\nJig3=Spare\n[Right]\nX1=12.5\n[Left]\nX1=-7\nZ4=3\n");
  const std::vector<JigDefinition> table = ReadJigTable(path);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].name, "Right");  // file order; the page's list sorts the names
  EXPECT_EQ(table[1].markers[3][2], 3.0f);
  EXPECT_TRUE(ReadJigTable("").empty());
  EXPECT_TRUE(ReadJigTable(folder.File("missing.ini")).empty());

  LinkModel_Tarvel model(g_pDataTable);
  CSegment_Tarvel* left = model.SetJig("Left", {});
  CSegment_Tarvel* right = model.SetJig("Right", {});
  // "Spare" has no segment: skipped, nothing created.
  EXPECT_EQ(UpdateJigs(model, table), 2);
  EXPECT_EQ(JigSegments(model).size(), 2u);
  EXPECT_EQ(left->markerLocations[0][0], -7.0f);
  EXPECT_EQ(right->markerLocations[0][0], 12.5f);
  EXPECT_EQ(UpdateJigs(model, {}), 0);  // a cancelled browse leaves an empty table
  EXPECT_EQ(left->markerLocations[0][0], -7.0f);

  // Two jigs on FP1: the later one in segment order is the one selected.
  EXPECT_EQ(PlatformText(0), "FP1");
  EXPECT_EQ(AssignJig(model, "Left", "FP1"), left);
  EXPECT_EQ(AssignJig(model, "Right", "fp1"), right);
  EXPECT_EQ(JigAssignedTo(model, "FP1"), 1);
  EXPECT_EQ(JigAssignedTo(model, "FP2"), -1);
  // No platform selected, or no segment of the name: nothing changes.
  EXPECT_EQ(AssignJig(model, "Left", ""), nullptr);
  EXPECT_EQ(AssignJig(model, "Spare", "FP2"), nullptr);
  EXPECT_EQ(left->assignedPlatform, "FP1");
}
