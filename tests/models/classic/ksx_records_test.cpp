// The six-degree-of-freedom model's workspace records in both flavours: a built model with
// virtual targets reads back whole and writes the same bytes; the virtual-target names' two
// forms; joints naming no segment are dropped; truncated records and wild counts fail the read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/raw_stream.h"
#include "models/classic/ksx_model.h"
#include "models/classic/ksx_test_support.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"

namespace {

using KsxBytes = std::vector<std::uint8_t>;

struct KsxFlavour {
  const char* name;
  std::function<KsxBytes(LinkModel_KSX&)> write;
  // False when the read failed (or, for the archive, threw) or left bytes unread.
  std::function<bool(LinkModel_KSX&, const KsxBytes&)> read;
};

const KsxFlavour kKsxFlavours[] = {
    {"raw",
     [](LinkModel_KSX& model) {
       const std::string bytes = recordtest::RawBytes(model);
       return KsxBytes(bytes.begin(), bytes.end());
     },
     recordtest::ReadWholeRaw<LinkModel_KSX>},
    {"archive", [](LinkModel_KSX& model) { return recordtest::ArchiveBytes(model); },
     recordtest::ReadWholeArchive<LinkModel_KSX>},
};

// The leg with its lateral knee moved out by 1 cm for both segments (one virtual target) and the
// lateral ankle by 2 cm, the targets named in the two forms of the record.
LinkModel_KSX* KsxLegWithVirtualTargets(ksxtest::LegWorkspace& workspace) {
  LinkModel_KSX* model = workspace.NewModel();
  std::string text = ksxtest::kLegModelFile;
  text += "target /seg_name=RTH /type=lat_dist /pt_no=RKNL /xoff=0.01;\n"
          "target /seg_name=RSK /type=lat_prox /pt_no=RKNL /xoff=0.01;\n"
          "target /seg_name=RSK /type=lat_dist /pt_no=RANL /xoff=0.02;\n"
          "landmark /lan_name=knee_out /seg_name=RSK /mcsx=0.05;\n";
  EXPECT_TRUE(model->ReadModelFileText(text));
  EXPECT_EQ(model->virtualTargets.size(), 2u);
  model->virtualTargets[0].name = "vRKNE";
  model->virtualTargets[1].name = "vRIGHT_ANKLE_LATERAL";
  CProcessingLog log;
  model->RecomputeAssignedFiles(log);
  return model;
}

class KsxRecords : public ::testing::TestWithParam<KsxFlavour> {
 protected:
  kw::platform::ScriptedUserInterface ui;
  ksxtest::LegWorkspace workspace;
};

TEST_P(KsxRecords, ABuiltModelWithVirtualTargetsReadsBackWhole) {
  LinkModel_KSX* model = KsxLegWithVirtualTargets(workspace);
  const KsxBytes bytes = GetParam().write(*model);
  LinkModel_KSX copy;
  copy.dataTable = g_pDataTable;
  ASSERT_TRUE(GetParam().read(copy, bytes));
  EXPECT_EQ(copy.GetName(), model->GetName());
  EXPECT_EQ(copy.GetCalibrationFilePath(), model->GetCalibrationFilePath());
  EXPECT_EQ(copy.subjectMass, model->subjectMass);
  EXPECT_EQ(copy.virtualTargets, model->virtualTargets);
  EXPECT_EQ(copy.targetInUse, model->targetInUse);
  EXPECT_EQ(copy.staticTargetCount, model->staticTargetCount);
  EXPECT_EQ(copy.joints, model->joints);
  EXPECT_EQ(copy.kineticChains, model->kineticChains);
  ASSERT_EQ(copy.landmarks.size(), 1u);
  ASSERT_EQ(copy.segments.size(), model->segments.size());
  for (size_t i = 1; i < copy.segments.size(); ++i) {
    const auto& a = dynamic_cast<const CSegment&>(*copy.segments[i]);
    const auto& b = dynamic_cast<const CSegment&>(*model->segments[i]);
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.endTargetDefinitions, b.endTargetDefinitions) << b.GetName();
    EXPECT_EQ(a.endTargetWorkingCopies, b.endTargetDefinitions) << b.GetName();
    EXPECT_EQ(a.trackingTargetNumbers, b.trackingTargetNumbers) << b.GetName();
    EXPECT_EQ(a.calibratedTargetPositions, b.calibratedTargetPositions) << b.GetName();
    EXPECT_EQ(a.currentRotation, b.currentRotation) << b.GetName();
    EXPECT_EQ(a.currentOrigin, b.currentOrigin) << b.GetName();
  }
  EXPECT_EQ(GetParam().write(copy), bytes);
}

TEST_P(KsxRecords, JointsNamingNoSegmentAreDroppedWithAWarning) {
  LinkModel_KSX* model = KsxLegWithVirtualTargets(workspace);
  model->joints.push_back({"GHOST", "RTH", "XYZ"});
  LinkModel_KSX copy;
  ASSERT_TRUE(GetParam().read(copy, GetParam().write(*model)));
  EXPECT_EQ(copy.joints.size(), 1u);
  ASSERT_FALSE(copy.modelLog->entries.empty());
  EXPECT_NE(copy.modelLog->entries.back().text.find("GHOST names no segment"), std::string::npos);
}

TEST_P(KsxRecords, ALaboratoryOnlyModelStoresNoTargetData) {
  LinkModel_KSX model(g_pDataTable);
  model.SetName("/trials/none.c3d");
  model.virtualTargets.push_back({"vX", 1, {0.1f, 0, 0}});
  LinkModel_KSX copy;
  ASSERT_TRUE(GetParam().read(copy, GetParam().write(model)));
  EXPECT_EQ(copy.segments.size(), 1u);
  EXPECT_TRUE(copy.virtualTargets.empty());
  // An empty static-trial path reads back as the model name.
  EXPECT_EQ(copy.GetCalibrationFilePath(), "/trials/none.c3d");
}

TEST_P(KsxRecords, TruncatedRecordsAndWildCountsFailWithoutHarm) {
  LinkModel_KSX* model = KsxLegWithVirtualTargets(workspace);
  const KsxBytes bytes = GetParam().write(*model);
  for (size_t cut = 0; cut < bytes.size(); cut += 5) {
    LinkModel_KSX copy;
    EXPECT_FALSE(GetParam().read(copy, KsxBytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
        << cut;
  }
  // Every int32 record's value made huge (tag, type 9): the read fails or holds bounded lists.
  size_t wild = 0;
  for (size_t i = 0; i + 10 <= bytes.size(); ++i) {
    const int32_t tag = static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | bytes[i + 3] << 24);
    if (tag < 20000522 || tag > 20130601 || bytes[i + 4] != 9 || bytes[i + 5] != 0) continue;
    KsxBytes damaged = bytes;
    damaged[i + 6] = damaged[i + 7] = damaged[i + 8] = 0xFF;
    damaged[i + 9] = 0x7F;
    LinkModel_KSX copy;
    GetParam().read(copy, damaged);
    EXPECT_LE(copy.virtualTargets.size(), model->virtualTargets.size()) << i;
    EXPECT_LE(copy.segments.size(), model->segments.size()) << i;
    ++wild;
  }
  EXPECT_GT(wild, 20u);
}

// A segment's stored centre-of-mass fraction is the "%f" text the program wrote: a text of the same
// length that is no number ("0,4", "0.4abc") is a damaged record and fails the read, where its
// leading digits were taken; the same number written another way reads.
TEST_P(KsxRecords, AStoredCentreOfMassTextThatIsNoNumberFailsTheRead) {
  LinkModel_KSX* model = KsxLegWithVirtualTargets(workspace);
  auto* thigh = dynamic_cast<CSegment*>(model->segments[1].get());
  ASSERT_NE(thigh, nullptr);
  thigh->inertiaShape = kShapeCustom;  // its fractions stay as stored
  ASSERT_TRUE(thigh->SetProxCGAxialText("0.433219"));
  const KsxBytes bytes = GetParam().write(*model);
  const std::string stored = "0.433219";
  const auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
  ASSERT_NE(at, bytes.end());
  const struct {
    const char* text;  // as long as the stored one
    bool reads;
  } texts[] = {{"0,433219", false}, {"0.433abc", false}, {"nan     ", false}, {"        ", false},
               {"4.332e-1", true},  {" 0.4332 ", true}};
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    KsxBytes damaged = bytes;
    std::copy(t.text, t.text + stored.size(), damaged.begin() + (at - bytes.begin()));
    LinkModel_KSX copy;
    EXPECT_EQ(GetParam().read(copy, damaged), t.reads);
    if (!t.reads) continue;
    const auto* read = dynamic_cast<const CSegment*>(copy.segments.size() > 1 ? copy.segments[1].get() : nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_NEAR(read->cgFromProxAxial, 0.4332f, 1e-6f);
  }
}

// A calibration range from a damaged workspace record is held to the standing trial's frames
// before the calibration walks it (832,895,749 frames would keep the open busy for minutes).
TEST_P(KsxRecords, ACalibrationRangeBeyondTheTrialIsClampedBeforeItIsWalked) {
  LinkModel_KSX* model = workspace.NewModel();
  ASSERT_TRUE(model->ReadModelFileText(ksxtest::kLegModelFile));
  model->SetCalibrationStartFrame(2);
  model->SetCalibrationEndFrame(832895749);
  const KsxBytes bytes = GetParam().write(*model);
  LinkModel_KSX copy;
  copy.dataTable = g_pDataTable;
  ASSERT_TRUE(GetParam().read(copy, bytes));
  EXPECT_EQ(copy.GetCalibrationEndFrame(), 832895749);
  copy.UpdateSegmentsAfterRead();
  EXPECT_EQ(copy.GetCalibrationStartFrame(), 2);
  EXPECT_EQ(copy.GetCalibrationEndFrame(), workspace.standing->m_FrameCount);
  EXPECT_EQ(copy.staticTargetPositions[1], model->staticTargetPositions[1]);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, KsxRecords, ::testing::ValuesIn(kKsxFlavours),
                         [](const auto& info) { return std::string(info.param.name); });

// With KESTROVA_WRITE_FUZZ_SEEDS set, the record seeds of the fuzz target are written again.
TEST(KsxRecordSeeds, WrittenOnRequest) {
  const char* folder = std::getenv("KESTROVA_WRITE_FUZZ_SEEDS");
  if (folder == nullptr) GTEST_SKIP() << "KESTROVA_WRITE_FUZZ_SEEDS is not set";
  kw::platform::ScriptedUserInterface ui;
  ksxtest::LegWorkspace workspace;
  // The thigh alone with one virtual target keeps the seeds under 4 KB.
  LinkModel_KSX* model = workspace.NewModel();
  std::string thigh;
  std::istringstream lines(ksxtest::kLegModelFile);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("RSK") == std::string::npos) thigh += line + "\n";
  }
  ASSERT_TRUE(model->ReadModelFileText(thigh + "target /seg_name=RTH /type=lat_dist /pt_no=RKNL /xoff=0.01;\n"));
  const std::filesystem::path records = std::filesystem::path(folder) / "ksx_record";
  std::filesystem::create_directories(records);
  const auto save = [&records](const std::string& name, const KsxBytes& bytes, char flavour) {
    std::ofstream out(records / name, std::ios::binary);
    out.put(flavour);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  save("leg_raw.bin", kKsxFlavours[0].write(*model), 1);
  save("leg_archive.bin", kKsxFlavours[1].write(*model), 0);
  const std::filesystem::path files = std::filesystem::path(folder) / "ksx_model_file";
  std::filesystem::create_directories(files);
  std::string text, reason;
  ASSERT_TRUE(model->ModelFileText(text, reason));
  std::ofstream(files / "leg.mod", std::ios::binary) << text;
  std::ofstream(files / "statements.mod", std::ios::binary) << ksxtest::kLegModelFile;
}

}  // namespace
