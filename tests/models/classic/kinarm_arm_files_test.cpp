// The robot-arm model's file and workspace records: a written file reads back to the same model
// and the same bytes; the reader's statement rules; refused reads and writes leave the model and
// the disk alone; both record flavours rebuild the stored segments with their stored dynamics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/scratch_folder.h"
#include "models/classic/kinarm_arm_model.h"
#include "models/core/muscle.h"
#include "platform/scripted_user_interface.h"
#include "support/model_record_bytes.h"

namespace {

std::string Text(const LinkModel_KinArm& model) {
  std::string text, reason;
  EXPECT_TRUE(model.ModelFileText(text, reason)) << reason;
  return text;
}

CSegment& Segment(LinkModel_KinArm& model, const char* code) {
  return *dynamic_cast<CSegment*>(model.FindSegment(code));
}

// Landmarks, a muscle of three landmarks, one of one, two motors, a SCALE statement and edited
// segments.
constexpr const char* kArmFile =
    "weight /kgs=5.5;\n"
    "height /meters=0.8;\n"
    "segment /seg_name=\"rfa\" /mass=0.7 /length=0.3 /prox_cg_axial=-0.05 /prox_cg_ml=0.1 /izz=0.006;\n"
    "segment /seg_name=\"LK3\" /len=0.25;\n"
    "Landmark /LANDMARK_NAME=\"elbow\" /SEG_NAME=\"RFA\" /MCSX=\"0.0\" /MCSY=\"0.0\" /MCSZ=\"0.01\";\n"
    "Landmark /LANDMARK_NAME=\"wrist\" /SEG_NAME=\"RHA\";\n"
    "Landmark /LANDMARK_NAME=\"ELBOW\" /SEG_NAME=\"RAR\" /MCSZ=\"0.02\";\n"
    "Muscle /MUSCLE_NAME=\"bic\" /ORI_LAN=\"elbow\";\n"
    "Muscle /MUSCLE_NAME=\"bic\" /TETHER_LAN=\"wrist\";\n"
    "Muscle /MUSCLE_NAME=\"bic\" /INS_LAN=\"elbow\";\n"
    "Muscle /MUSCLE_NAME=\"lone\" /ORI_LAN=\"elbow\";\n"
    "Motor /DAMPING_H=9.0;\n"
    "Motor /MOTOR_NAME=SHOULDER /DAMPING_D=0.5;\n"
    "Motor /DAMPING_H=2.0 /MOTOR_SIGNAL=SHOTORV;\n"
    "Motor /MOTOR_NAME=ELBOW /INERTIA=0.25;\n"
    "scale /factor=2.0;\n";

TEST(KinArmModelFile, StatementsReadAndWrittenTextReadsBackToTheSameBytes) {
  CDataTable table;
  LinkModel_KinArm model(&table);
  model.modelName = "arm";
  ASSERT_TRUE(model.ReadModelFileText(kArmFile));
  EXPECT_FLOAT_EQ(static_cast<float>(model.GetSubjectMass()), 5.5f);
  EXPECT_FLOAT_EQ(static_cast<float>(model.GetSubjectHeight()), 0.8f);
  CSegment& forearm = Segment(model, "RFA");
  EXPECT_FLOAT_EQ(forearm.mass, 0.7f);
  EXPECT_FLOAT_EQ(forearm.segmentLength, 0.3f);
  EXPECT_NEAR(std::atof(forearm.GetProxCGAxialText().c_str()), -0.05, 1e-6);
  EXPECT_NEAR(std::atof(forearm.GetProxCGMLText().c_str()), 0.1, 1e-6);
  // A statement without an axial item keeps the fraction; LEN is LENGTH.
  EXPECT_NEAR(std::atof(Segment(model, "LK3").GetProxCGAxialText().c_str()), -0.062, 1e-6);
  EXPECT_FLOAT_EQ(Segment(model, "LK3").segmentLength, 0.25f);
  // The reference pose follows the new lengths.
  EXPECT_NEAR(Segment(model, "RHA").currentOrigin[0], 0.613f, 1e-5);
  // A landmark named twice is one, with the second statement's values.
  ASSERT_EQ(model.landmarks.size(), 2u);
  EXPECT_EQ(model.landmarks[0]->segmentName, "RAR");
  EXPECT_EQ(model.landmarks[0]->offsetExpressions[2], "0.02");
  ASSERT_EQ(model.muscles.size(), 2u);
  EXPECT_EQ(model.muscles[0]->path.size(), 3u);
  // A nameless first motor statement is ignored; later ones edit the last named motor.
  ASSERT_EQ(model.motors.size(), 2u);
  EXPECT_EQ(model.motors[0].signal, "SHOTORV");
  EXPECT_FLOAT_EQ(model.motors[0].dampingD, 0.5f);
  EXPECT_FLOAT_EQ(model.motors[0].dampingH, 2.0f);
  EXPECT_FLOAT_EQ(model.motors[1].dampingH, 1.42f);
  EXPECT_FLOAT_EQ(model.motors[1].inertia, 0.25f);
  ASSERT_EQ(model.unknownStatements.size(), 1u);

  const std::string first = Text(model);
  EXPECT_NE(first.find("Motor /MOTOR_NAME=SHOULDER /MOTOR_SIGNAL=SHOTORV /DAMPING_D=0.500000"), std::string::npos);
  EXPECT_EQ(first.find("\"lone\""), std::string::npos) << "a one-landmark muscle is not written";
  LinkModel_KinArm again(&table);
  again.modelName = "arm";
  ASSERT_TRUE(again.ReadModelFileText(first));
  EXPECT_EQ(Text(again), first);
  EXPECT_EQ(again.motors, model.motors);
  EXPECT_EQ(again.muscles.size(), 1u);

  // Through the disk: a muscle starting again replaces the old path.
  ScratchFolder scratch;
  CProcessingLog log;
  ASSERT_TRUE(again.SaveModelFile(scratch.File("arm.mod"), log));
  EXPECT_EQ(scratch.ReadBytes("arm.mod"), first);
  LinkModel_KinArm fromDisk(&table);
  ASSERT_TRUE(fromDisk.LoadModelFile(scratch.File("arm.mod"), false, 0));
  EXPECT_EQ(Text(fromDisk), first);
}

TEST(KinArmModelFile, RefusedReadsAndWritesLeaveTheModelAndTheDisk) {
  CDataTable table;
  LinkModel_KinArm model(&table);
  ScratchFolder scratch;
  ASSERT_TRUE(model.ReadModelFileText("segment /seg_name=RFA /mass=0.9;\n"));
  const std::string before = Text(model);
  struct Case {
    const char* what;
    std::function<bool()> refused;
  };
  const std::vector<Case> cases = {
      {"missing file", [&] { return model.LoadModelFile(scratch.File("none.mod"), false, 0); }},
      {"axes not at right angles",
       [&] { return model.ReadModelFileText("segment /seg_name=RFA /ap_direction=+x /axial_direction=+x;\n"); }},
      {"an A/P axis alone along the axial axis an earlier statement set",
       [&] {
         return model.ReadModelFileText(
             "segment /seg_name=RFA /ap_direction=+Y /axial_direction=+Z;\nsegment /seg_name=RFA /mass=2 "
             "/ap_direction=-Z;\n");
       }},
      // A centre of mass or a motor's number that is no number, first, between and after others.
      {"a centre of mass that is no number",
       [&] { return model.ReadModelFileText("segment /seg_name=RFA /prox_cg=0.4abc /mass=2;\n"); }},
      {"an exact side item behind the axial one",
       [&] { return model.ReadModelFileText("segment /seg_name=RFA /mass=2 /prox_cg=0.4 /prox_cg_ap=0,1;\n"); }},
      {"a motor's damping that is no number",
       [&] { return model.ReadModelFileText("segment /seg_name=RFA /mass=2;\nmotor /motor_name=M1 /damping_d=1e;\n"); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.refused()) << c.what;
    EXPECT_EQ(Text(model), before) << c.what;
  }
  // A value the file cannot hold is refused with an "Error!" line and nothing is written.
  model.landmarks.clear();
  model.AddLandmark("A\";segment /seg_name=\"RTK", "RFA", {"0.0", "0.0", "0.0"}, false);
  CProcessingLog log;
  EXPECT_FALSE(model.SaveModelFile(scratch.File("bad.mod"), log));
  EXPECT_FALSE(std::filesystem::exists(scratch.File("bad.mod")));
  ASSERT_FALSE(log.entries.empty());
  EXPECT_NE(log.entries.back().text.find("Error!"), std::string::npos);
  model.landmarks.clear();
  EXPECT_FALSE(model.SaveModelFile(scratch.File("no/such/folder/arm.mod"), log));
}

struct ArmFlavour {
  const char* name;
  std::function<std::vector<std::uint8_t>(LinkModel_KinArm&)> write;
  std::function<bool(LinkModel_KinArm&, const std::vector<std::uint8_t>&)> read;
};

class KinArmRecords : public ::testing::TestWithParam<ArmFlavour> {};

TEST_P(KinArmRecords, StoredSegmentsComeBackWithTheirDynamics) {
  CDataTable table;
  LinkModel_KinArm model(&table);
  model.modelName = "arm";
  model.SetSubjectMass(6.0);
  Segment(model, "RFA").inertiaZZ = 0.0123f;
  Segment(model, "RFA").SetProxCGAxialText("-0.07");
  model.motors.push_back({"SHOULDER", "", 1, 2, 3, 4});
  const auto bytes = GetParam().write(model);
  model.ComputeRobotDynamicParameters();
  const auto stored = model.dynamics;

  // Read into a new model (and into one whose model file added a segment): the list is the
  // stored one; the fractions and moments are not recomputed from the shapes.
  for (bool grown : {false, true}) {
    LinkModel_KinArm read(&table);
    if (grown) read.segments.push_back(std::make_unique<CSegment>("RXX", 1.0f));
    ASSERT_TRUE(GetParam().read(read, bytes));
    EXPECT_EQ(read.modelName, "arm");
    EXPECT_FLOAT_EQ(static_cast<float>(read.GetSubjectMass()), 6.0f);
    ASSERT_EQ(read.segments.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(read.segments[i]->GetName(), model.segments[i]->GetName());
    EXPECT_TRUE(read.motors.empty());
    read.ComputeRobotDynamicParameters();
    EXPECT_DOUBLE_EQ(read.dynamics.IA, stored.IA);
    EXPECT_DOUBLE_EQ(read.dynamics.IB, stored.IB);
    EXPECT_DOUBLE_EQ(read.dynamics.P2, stored.P2);
    EXPECT_DOUBLE_EQ(read.dynamics.P4, stored.P4);
    EXPECT_EQ(GetParam().write(read), bytes);
  }
  // A model of the laboratory only comes back as stored; a cut record fails without harm.
  LinkModel_KinArm labOnly(&table);
  labOnly.segments.resize(1);
  const auto labBytes = GetParam().write(labOnly);
  LinkModel_KinArm read(&table);
  ASSERT_TRUE(GetParam().read(read, labBytes));
  EXPECT_EQ(read.segments.size(), 1u);
  for (size_t cut = 0; cut < bytes.size(); cut += std::max<size_t>(1, bytes.size() / 60)) {
    // The bare model of the class factory, as the workspace readers make it.
    LinkModel_KinArm partial;
    EXPECT_FALSE(GetParam().read(partial, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut))) << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flavours, KinArmRecords,
    ::testing::Values(
        ArmFlavour{"raw",
                   [](LinkModel_KinArm& model) {
                     const std::string bytes = recordtest::RawBytes(model);
                     return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
                   },
                   recordtest::ReadWholeRaw<LinkModel_KinArm>},
        ArmFlavour{"archive", [](LinkModel_KinArm& model) { return recordtest::ArchiveBytes(model); },
                   recordtest::ReadWholeArchive<LinkModel_KinArm>}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored segment count the arm cannot take is refused with its reason in both flavours: the arm
// model's name, the count and the limit (past the largest the program reads) or the bytes left
// (more segments than the rest of the record can hold).
TEST(KinArmRecordRefusals, ASegmentCountPastWhatTheRecordHoldsIsRefusedNamingIt) {
  CDataTable table;
  LinkModel_KinArm model(&table);
  model.modelName = "arm";
  const std::string raw = recordtest::RawBytes(model);
  const std::vector<std::uint8_t> archive = recordtest::ArchiveBytes(model);
  // The count record: tag 20000522, type 9, the eight segments.
  std::string count(10, '\0');
  const int32_t tag = 20000522, segments = 8;
  const int16_t type = 9;
  std::memcpy(count.data(), &tag, 4);
  std::memcpy(count.data() + 4, &type, 2);
  std::memcpy(count.data() + 6, &segments, 4);
  const struct {
    int32_t count;
    const char* said;
  } cases[] = {
      {5000, "the count of segments of the arm model arm, 5000, is past the largest this program reads, 4096"},
      {4000, "the count of segments of the arm model arm stored after its laboratory, 3999, is more than the"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    std::string damaged = raw;
    const size_t at = damaged.find(count);
    ASSERT_NE(at, std::string::npos);
    std::memcpy(damaged.data() + at + 6, &c.count, 4);
    {
      kw::platform::ScriptedUserInterface ui;
      LinkModel_KinArm read(&table);
      EXPECT_FALSE(recordtest::ReadWholeRaw(read, std::vector<std::uint8_t>(damaged.begin(), damaged.end())));
      ASSERT_FALSE(ui.boxes.empty());
      EXPECT_NE(ui.boxes.back().text.find(c.said), std::string::npos) << ui.boxes.back().text;
    }
    std::string bytes(archive.begin(), archive.end());
    const size_t in = bytes.find(count);
    ASSERT_NE(in, std::string::npos);
    std::memcpy(bytes.data() + in + 6, &c.count, 4);
    CMemFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    CArchive ar(&file, CArchive::load);
    LinkModel_KinArm read(&table);
    std::string reason;
    try {
      read.Serialize(ar);
    } catch (const CArchiveException& e) {
      reason = e.m_reason;
    }
    EXPECT_NE(reason.find(c.said), std::string::npos) << reason;
  }
}

}  // namespace

namespace {

// With KESTROVA_WRITE_FUZZ_SEEDS set, the seeds of the robot-arm fuzz target are written again
// (first byte: 0 model file, 1 raw record, 2 archive record).
TEST(KinArmFuzzSeeds, WrittenOnRequest) {
  const char* folder = std::getenv("KESTROVA_WRITE_FUZZ_SEEDS");
  if (folder == nullptr) GTEST_SKIP() << "KESTROVA_WRITE_FUZZ_SEEDS is not set";
  CDataTable table;
  LinkModel_KinArm model(&table);
  ASSERT_TRUE(model.ReadModelFileText(kArmFile));
  const std::filesystem::path seeds = std::filesystem::path(folder) / "kinarm_arm_files";
  std::filesystem::create_directories(seeds);
  const auto save = [&seeds](const std::string& name, char kind, const std::string& bytes) {
    std::ofstream out(seeds / name, std::ios::binary);
    out.put(kind);
    out << bytes;
  };
  save("statements.mod", 0, kArmFile);
  // The laboratory and the trunk keep the record seeds under 4 KB.
  model.segments.resize(2);
  save("arm_raw.bin", 1, recordtest::RawBytes(model));
  const auto archive = recordtest::ArchiveBytes(model);
  save("arm_archive.bin", 2, std::string(archive.begin(), archive.end()));
}

}  // namespace
