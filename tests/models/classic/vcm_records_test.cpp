// The conventional gait model's workspace records in both flavours: a built model reads back
// whole, the tracking-name lists are rebuilt, the shank adjustment renames the foot's ankle, and
// bad counts or joints are refused.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/raw_stream.h"
#include "models/classic/vcm_model.h"
#include "models/classic/vcm_test_support.h"
#include "models/core/classic_segment.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both flavours: written bytes, and a read of them into a model.
struct Flavour {
  const char* name;
  std::function<Bytes(LinkModel_VCM&)> write;
  std::function<bool(LinkModel_VCM&, const Bytes&)> read;
};

const Flavour kFlavours[] = {
    {"raw",
     [](LinkModel_VCM& model) {
       const std::string bytes = vcmtest::RawBytes(model);
       return Bytes(bytes.begin(), bytes.end());
     },
     [](LinkModel_VCM& copy, const Bytes& bytes) {
       CRawStream stream;
       stream.OpenMemory(std::string(bytes.begin(), bytes.end()));
       const bool read = copy.SerializeRaw(stream) && !stream.Failed();
       return read && stream.BytesLeft() == 0;
     }},
    {"archive", [](LinkModel_VCM& model) { return vcmtest::ArchiveBytes(model); },
     [](LinkModel_VCM& copy, const Bytes& bytes) {
       CMemFile file(bytes);
       CArchive ar(&file, CArchive::load);
       try {
         copy.Serialize(ar);
       } catch (...) {
         return false;
       }
       return file.GetPosition() == bytes.size();
     }},
};

class VcmRecords : public ::testing::TestWithParam<Flavour> {
 protected:
  kw::platform::ScriptedUserInterface ui;
  vcmtest::Workspace workspace{vcmtest::StandingMarkersWithKad()};
};

TEST_P(VcmRecords, ABuiltModelReadsBackWhole) {
  LinkModel_VCM* model = workspace.NewModel();
  model->gaitMeasurements.leftThighRotation = 3.0f;
  model->gaitMeasurements.calculated[GaitMeasurements::kAPDistance] = false;
  // Lists that are not the rebuilt ones: loading rebuilds them from the names.
  model->rightLeg.shankTracking = {"RANK"};
  const Bytes bytes = GetParam().write(*model);
  LinkModel_VCM copy;
  copy.dataTable = g_pDataTable;
  ASSERT_TRUE(GetParam().read(copy, bytes));
  EXPECT_EQ(copy.GetName(), model->GetName());
  EXPECT_EQ(copy.useKad, model->useKad);
  // The hip offset is not stored: every build computes it from the leg lengths.
  copy.gaitMeasurements.hipOffset = model->gaitMeasurements.hipOffset;
  EXPECT_EQ(copy.gaitMeasurements, model->gaitMeasurements);
  EXPECT_EQ(copy.pelvisMarkers, model->pelvisMarkers);
  EXPECT_EQ(copy.rightLeg.kadMarkers, model->rightLeg.kadMarkers);
  EXPECT_EQ(copy.rightLeg.kneeLab, model->rightLeg.kneeLab);
  EXPECT_EQ(copy.leftLeg.toeLocal, model->leftLeg.toeLocal);
  EXPECT_EQ(copy.rightLeg.shankTracking, (std::vector<std::string>{"RANK", "RTIB", "HH_RKNEE"}));
  EXPECT_EQ(copy.joints, model->joints);
  ASSERT_EQ(copy.segments.size(), model->segments.size());
  for (size_t i = 1; i < copy.segments.size(); ++i) {
    const auto& a = dynamic_cast<const CSegment&>(*copy.segments[i]);
    const auto& b = dynamic_cast<const CSegment&>(*model->segments[i]);
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.isBuilt, b.isBuilt) << b.GetName();
    EXPECT_EQ(a.trackingTargetNumbers, b.trackingTargetNumbers) << b.GetName();
    EXPECT_EQ(a.calibratedTargetPositions, b.calibratedTargetPositions) << b.GetName();
    EXPECT_EQ(a.currentRotation, b.currentRotation) << b.GetName();
  }
  EXPECT_EQ(copy.kineticChains, model->kineticChains);
  // The copy writes the same bytes, but for the shank list the load rebuilt.
  model->rightLeg.shankTracking = copy.rightLeg.shankTracking;
  EXPECT_EQ(GetParam().write(copy), GetParam().write(*model));
}

TEST_P(VcmRecords, OnlyTheLaboratoryAndTheShankAdjustments) {
  struct Case {
    float rightAdjust;
    const char* ankle;
  } cases[] = {{0.0005f, "RANK"}, {0.002f, "HH_MRANKLE"}};
  for (const Case& c : cases) {
    LinkModel_VCM model(g_pDataTable);
    model.rightLeg.foot = {"RANK", "RTOE"};
    model.gaitMeasurements.rightShankLengthAdjust = c.rightAdjust;
    const Bytes bytes = GetParam().write(model);
    LinkModel_VCM copy;
    ASSERT_TRUE(GetParam().read(copy, bytes));
    EXPECT_EQ(copy.segments.size(), 1u) << "the laboratory segment only";
    EXPECT_EQ(copy.rightLeg.foot.first, c.ankle);
    EXPECT_EQ(copy.rightLeg.footTracking[1], c.ankle);
  }
}

TEST_P(VcmRecords, AJointNamingNoSegmentIsDropped) {
  LinkModel_VCM* model = workspace.NewModel();
  const size_t joints = model->joints.size();
  model->joints.push_back({"GHOST", "RPV", "XYZ"});
  const Bytes bytes = GetParam().write(*model);
  LinkModel_VCM copy;
  copy.dataTable = g_pDataTable;
  ASSERT_TRUE(GetParam().read(copy, bytes));
  EXPECT_EQ(copy.joints.size(), joints);
  ASSERT_FALSE(copy.modelLog->entries.empty());
  EXPECT_NE(copy.modelLog->entries.back().text.find("GHOST names no segment"), std::string::npos);
}

TEST_P(VcmRecords, ACountTheBytesCannotHoldIsRefused) {
  LinkModel_VCM* model = workspace.NewModel();
  Bytes bytes = GetParam().write(*model);
  // The joint count is the first record after the joint centres: find it by its tag and type
  // (20020508, int32) and make it huge.
  const std::uint8_t head[] = {0x1C, 0x7D, 0x31, 0x01};  // 20020508 little-endian
  size_t at = 0;
  for (size_t i = 0; i + 10 <= bytes.size(); ++i) {
    if (std::equal(std::begin(head), std::end(head), bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
      at = i;
      break;
    }
  }
  ASSERT_NE(at, 0u);
  const size_t value = at + 6;
  bytes[value] = 0xFF;
  bytes[value + 1] = 0xFF;
  bytes[value + 2] = 0xFF;
  bytes[value + 3] = 0x0F;
  LinkModel_VCM copy;
  copy.dataTable = g_pDataTable;
  EXPECT_FALSE(GetParam().read(copy, bytes));
  EXPECT_TRUE(copy.joints.empty());
}

// A cone's centre of mass from radii a record may hold (zero, of either sign, huge, no number)
// is a fraction the record's text can hold and read back.
TEST_P(VcmRecords, AConesCentreOfMassFromAnyRadiiReadsBack) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float proximal, distal;
    double fraction;
  } cases[] = {{0.05f, 0.04f, 0.4631}, {0.0f, 0.04f, 0.75},   {-0.04f, 0.0f, 0.25}, {0.0f, -0.04f, 0.75},
               {-3e38f, 1e-30f, 0.25}, {-0.04f, 0.01f, 11.0 / 52.0}, {nan, 0.04f, 0.5},  {0.04f, -inf, 0.75},
               {inf, -inf, 0.5}};
  LinkModel_VCM* model = workspace.NewModel();
  auto& thigh = dynamic_cast<CSegment&>(*model->segments.back());
  for (const Case& c : cases) {
    thigh.inertiaShape = kShapeCone;
    thigh.SetProximalRadius(c.proximal);
    thigh.SetDistalRadius(c.distal);
    thigh.ComputeLocalGeometry(true, "");
    EXPECT_NEAR(thigh.cgFromProxAxial, c.fraction, 1e-4) << c.proximal << " " << c.distal;
    const Bytes bytes = GetParam().write(*model);
    LinkModel_VCM copy;
    copy.dataTable = g_pDataTable;
    ASSERT_TRUE(GetParam().read(copy, bytes)) << c.proximal << " " << c.distal << ": " << ui.boxes.back().text;
    // The record holds the fraction's text to six places.
    EXPECT_NEAR(copy.segments.back()->cgFromProxAxial, thigh.cgFromProxAxial, 1e-6) << c.proximal << " " << c.distal;
  }
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, VcmRecords, ::testing::ValuesIn(kFlavours),
                         [](const ::testing::TestParamInfo<Flavour>& info) { return std::string(info.param.name); });

}  // namespace
