// The exports for other tools on hand-made fixtures: golden bytes of every text file they write
// (line ends included), the revised lifting equation against a hand computation, the frequency
// table, and the commands' refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "exporters/acclaim_files.h"
#include "exporters/batch_3dsspp.h"
#include "exporters/htr_file.h"
#include "exporters/lifting_equation.h"
#include "exporters/polygon_export.h"
#include "export_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace kw::exporters;
constexpr float kMissing = -999999.0f;

// The golden file of the name, written anew with KESTROVA_WRITE_GOLDEN set.
void ExpectGolden(const std::string& name, const std::string& bytes) {
  const fs::path path = fs::path(KESTROVA_GOLDEN) / name;
  if (std::getenv("KESTROVA_WRITE_GOLDEN") != nullptr) ASSERT_TRUE(kw::core::SafeWriteBytes(path.string(), bytes));
  std::ifstream in(path, std::ios::binary);
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(golden == bytes) << name << " differs from its golden file; it is now:\n" << bytes;
}

ToolMatrix AboutZ(float degrees) {
  const float r = degrees * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}
SegmentPose Posed(const ToolMatrix& rotation, const ToolVector& origin) {
  SegmentPose pose;
  pose.rotation = rotation;
  pose.origin = origin;
  pose.residual = 0.0f;
  return pose;
}

// The two-segment model: a pelvis and a thigh 0.4 m below it, three frames, the thigh's third
// frame missing.
HtrExport TwoSegmentHtr() {
  HtrExport htr;
  htr.frameRate = 100.0f;
  htr.frameCount = 3;
  htr.records.resize(2);
  htr.records[0].name = "RPV";
  htr.records[0].parentName = "LAB";
  htr.records[1].name = "RTH";
  htr.records[1].parentName = "RPV";
  htr.segments.resize(2);
  htr.segments[0].calibrationOrigin = {0.1f, 0.2f, 1.0f};
  htr.segments[0].length = 0.15f;
  htr.segments[1].calibrationOrigin = {0.1f, 0.2f, 0.6f};
  htr.segments[1].length = 0.4f;
  for (int f = 0; f < 3; ++f) {
    htr.segments[0].frames.push_back(Posed(AboutZ(10.0f * f), {0.1f + 0.01f * f, 0.2f, 1.0f}));
    htr.segments[1].frames.push_back(Posed(AboutZ(-5.0f * f), {0.1f + 0.01f * f, 0.2f, 0.6f}));
  }
  htr.segments[1].frames[2].residual = kMissing;
  return htr;
}

TEST(ToolExportFiles, GoldenBytesOfHtrChainAndRotationMatrixFiles) {
  HtrExport htr = TwoSegmentHtr();
  const std::string text = WriteHtrFile(htr);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ExpectGolden("two_segments.htr", text);
  htr = TwoSegmentHtr();
  htr.studioMax = true;
  ExpectGolden("two_segments_studio_max.htr", WriteHtrFile(htr));
  const std::vector<FbxChainSegment> chain = {{"RPV", {0, 0, 1}, {0, 0, 0.9f}, 0.15f},
                                              {"RTH", {0.1f, 0, 0.9f}, {0.1f, 0, 0.5f}, 0.4f},
                                              {"RSK", {0.1f, 0, 0.5f}, {0.1f, 0, 0.1f}, 0.4f},
                                              {"RFT", {0.1f, 0, 0.1f}, {0.1f, 0.2f, 0}, 0.22f}};
  ExpectGolden("chain_fbx.htr", WriteFbxChainFile(chain, 12, 120.0f));
  const std::string matrices = WriteRotationMatrixTestFile(30.0f);
  EXPECT_EQ(std::count(matrices.begin(), matrices.end(), '\n'), 105);
  ExpectGolden("rotation_matrices.txt", matrices);
}

AcclaimSegment Bone(const ToolVector& proximal, const ToolVector& distal, float turn, int frames) {
  AcclaimSegment bone;
  bone.present = true;
  bone.proximalEnd = proximal;
  bone.distalEnd = distal;
  bone.length = std::fabs(proximal[2] - distal[2]);
  for (int f = 0; f < frames; ++f) bone.frames.push_back(Posed(AboutZ(turn * f), proximal));
  return bone;
}

TEST(ToolExportFiles, GoldenBytesOfAcclaimSkeletonAndMotion) {
  AcclaimExport acclaim;
  acclaim.baseName = "lift";
  acclaim.frameCount = 2;
  acclaim.pelvis = Bone({0, 0, 1.0f}, {0, 0, 0.9f}, 4.0f, 2);
  acclaim.right = {Bone({0.1f, 0, 0.9f}, {0.1f, 0, 0.5f}, -6.0f, 2), Bone({0.1f, 0, 0.5f}, {0.1f, 0, 0.1f}, 3.0f, 2),
                   Bone({0.1f, 0, 0.1f}, {0.1f, 0, 0.0f}, 0.0f, 2)};
  acclaim.lab = Bone({0, 0, 0}, {0, 0, 0}, 0.0f, 2);
  acclaim.pelvisDistalEnd = {{0, 0, 0.9f}, {kMissing, kMissing, kMissing}};
  const std::string asf = WriteAsfFile(acclaim), amc = WriteAmcFile(acclaim);
  EXPECT_EQ(asf.find("\n"), asf.find("\r\n") + 1) << "CRLF";
  EXPECT_EQ(asf.find("left_hip"), std::string::npos) << "no left chain, no left bones";
  ExpectGolden("lift.asf", asf);
  ExpectGolden("lift.amc", amc);
}

// A standard Acclaim reader: each dof of a bone a rotation about the bone's fixed axis (ASF "axis 0 0 0
// xyz"), applied in the order the ASF lists them; here "rx ry rz", so R = Rz Ry Rx acting on columns.
using Matrix3 = std::array<std::array<double, 3>, 3>;
Matrix3 Product(const Matrix3& a, const Matrix3& b) {
  Matrix3 m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i][j] += a[i][k] * b[k][j];
  return m;
}
Matrix3 About(int axis, double degrees) {
  const double r = degrees * 3.141592653589793 / 180.0, c = std::cos(r), s = std::sin(r);
  Matrix3 m{};
  m[axis][axis] = 1.0;
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  m[a][a] = c;
  m[a][b] = -s;
  m[b][a] = s;
  m[b][b] = c;
  return m;
}
Matrix3 AcclaimRead(const std::array<double, 3>& rxRyRz) {
  Matrix3 m = About(0, rxRyRz[0]);
  m = Product(About(1, rxRyRz[1]), m);
  return Product(About(2, rxRyRz[2]), m);
}
// The angle (degrees) of the rotation between two rotations: |a - b| = 2 sqrt(2) sin(angle / 2).
double AngleBetween(const Matrix3& a, const Matrix3& b) {
  double squares = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) squares += (a[i][k] - b[i][k]) * (a[i][k] - b[i][k]);
  return 2.0 * std::asin(std::min(1.0, std::sqrt(squares) / (2.0 * std::sqrt(2.0)))) * 180.0 / 3.141592653589793;
}

// Bones turned about all three axes at once: the AMC values, composed as a standard reader does,
// give each segment's rotation relative to its parent, in the skeleton's axes (x, y, z) -> (-x, z, y).
TEST(ToolExportFiles, AcclaimMotionComposesInTheDeclaredOrderToTheRelativeRotations) {
  // Segment poses as the model stores them: rows the segment's axes in the laboratory.
  const auto pose = [](double x, double y, double z) {
    const Matrix3 columns = Product(About(0, x), Product(About(1, y), About(2, z)));  // axes as columns
    ToolMatrix rows{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) rows[3 * r + c] = static_cast<float>(columns[c][r]);
    return rows;
  };
  const std::array<std::array<double, 3>, 4> angles = {{{5, -8, 20}, {35, 12, -25}, {-60, 4, 9}, {15, -20, 40}}};
  AcclaimExport acclaim;
  acclaim.baseName = "turns";
  acclaim.frameCount = 1;
  const auto bone = [&](const ToolVector& proximal, const ToolVector& distal, const std::array<double, 3>& a) {
    AcclaimSegment segment = Bone(proximal, distal, 0.0f, 0);
    segment.frames.push_back(Posed(pose(a[0], a[1], a[2]), proximal));
    return segment;
  };
  acclaim.pelvis = bone({0, 0, 1.0f}, {0, 0, 0.9f}, angles[0]);
  acclaim.right = {bone({0.1f, 0, 0.9f}, {0.1f, 0, 0.5f}, angles[1]), bone({0.1f, 0, 0.5f}, {0.1f, 0, 0.1f}, angles[2]),
                   bone({0.1f, 0, 0.1f}, {0.1f, 0, 0.0f}, angles[3])};
  acclaim.lab = bone({0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  acclaim.pelvisDistalEnd = {{0, 0, 0.9f}};
  const std::string asf = WriteAsfFile(acclaim);
  ASSERT_NE(asf.find("    dof rx ry rz\r\n"), std::string::npos);
  ASSERT_NE(asf.find("    order tx ty tz rx ry rz\r\n"), std::string::npos);
  std::map<std::string, std::array<double, 3>> lines;
  std::istringstream amc(WriteAmcFile(acclaim));
  for (std::string line; std::getline(amc, line);) {
    std::istringstream words(line);
    std::string name;
    std::vector<double> values;
    words >> name;
    for (double v; words >> v;) values.push_back(v);
    if (values.size() >= 3) lines[name] = {values[values.size() - 3], values[values.size() - 2], values.back()};
  }
  // The skeleton's axes M, and each segment's axes as columns (A: from its axes into the laboratory's).
  const Matrix3 m{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}};
  const Matrix3 mt{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}};
  const auto axes = [](const std::array<double, 3>& a) { return Product(About(0, a[0]), Product(About(1, a[1]), About(2, a[2]))); };
  const auto transposed = [](Matrix3 a) {
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) std::swap(a[i][j], a[j][i]);
    return a;
  };
  const struct {
    const char* bone;
    int segment, parent;  // into angles; -1 the laboratory
  } bones[] = {{"root", 0, -1}, {"right_hip", 1, 0}, {"right_knee", 2, 1}, {"right_ankle", 3, 2}};
  for (const auto& b : bones) {
    SCOPED_TRACE(b.bone);
    ASSERT_EQ(lines.count(b.bone), 1u);
    const Matrix3 parent = b.parent < 0 ? About(0, 0) : axes(angles[static_cast<size_t>(b.parent)]);
    const Matrix3 relative = Product(transposed(parent), axes(angles[static_cast<size_t>(b.segment)]));
    const Matrix3 expected = Product(m, Product(relative, mt));
    EXPECT_LT(AngleBetween(AcclaimRead(lines[b.bone]), expected), 0.01);
  }
}

TEST(ToolExportFiles, GoldenBytesOfTheMarkerSet) {
  PolygonQuantityLists lists;
  lists.angles = {"LKneeAngles", "RKneeAngles"};
  lists.forces = {"RHipForce"};
  lists.angularVelocities = {"not written"};
  lists.landmarks = {"not written either"};
  const std::string text = WritePolygonMarkerSet(
      lists, {{"", "PEL", "RPV"}, {"", "pel", "RPV"}, {"thigh", "RFE", "RTH"}, {"", "XYZ", "RSK"}});
  EXPECT_EQ(text,
            "!MKR#2\r\n[Autolabel]\r\n\r\n\r\n[Angles]\r\nLKneeAngles\r\nRKneeAngles\r\n\r\n\r\n[Forces]\r\nRHipForce\r\n"
            "\r\n\r\n[Moments]\r\n\r\n\r\n[Powers]\r\n\r\n\r\n[Bones]\r\nPELO\r\nPELP\r\nPELA\r\nPELL\r\nRFEO\r\nRFEP\r\n"
            "RFEA\r\nRFEL\r\n\r\n\r\nPelvis = PELO,PELP,PELA,PELL\r\nRightFemur = RFEO,RFEP,RFEA,RFEL\r\n\r\n\r\n"
            "[Centre of Mass]\r\n\r\n\r\n");
  ExpectGolden("trial.mkr", text);
}

// The published multipliers computed here, for a lift between two hand positions over the ankles'
// midpoint at the origin.
struct Lift {
  const char* name;
  ToolVector originHands, destinationHands;
  bool leftHandMissing = false;
};

class LiftingEquationTest : public ExportTest {
 protected:
  static constexpr const char* kFile = "/lifts/lift.c3d";
  void Place(const Lift& lift) {
    AddFile(kFile, 2, 100.0f);
    auto target = [&](const char* name, const ToolVector& a, const ToolVector& b, bool missing) {
      std::vector<float> s = {a[0], a[1], a[2], 0.0f, 0.0f, b[0], b[1], b[2], 0.0f, 0.0f};
      if (missing) s[3] = s[8] = -1.0f, s[0] = s[5] = kMissing;
      AddSignal(kFile, name, SignalTypes::TARGET, s, 5, true);
    };
    target("RANK", {0.1f, 0, 0.05f}, {0.1f, 0, 0.05f}, false);
    target("LANK", {-0.1f, 0, 0.05f}, {-0.1f, 0, 0.05f}, false);
    const ToolVector o = lift.originHands, d = lift.destinationHands;
    target("RHAN", {o[0] + 0.05f, o[1], o[2]}, {d[0] + 0.05f, d[1], d[2]}, false);
    target("LHAN", {o[0] - 0.05f, o[1], o[2]}, {d[0] - 0.05f, d[1], d[2]}, lift.leftHandMissing);
  }
};

double Hm(double x, double y) {
  const double h = std::max(std::hypot(x, y), 0.25);
  return h > 0.63 ? 0.0 : 0.25 / h;
}
double Vm(double v) { return v > 1.75 ? 0.0 : 1.0 - 0.3 * std::fabs(v - 0.75); }
double Dm(double vo, double vd) {
  const double d = std::max(std::fabs(vd - vo), 0.25);
  return d > 1.75 ? 0.0 : 0.82 + 0.045 / d;
}
double Am(double x, double y) {
  const double length = std::hypot(x, y);
  const double a = length == 0.0 ? 0.0 : std::acos(y / length) * 180.0 / M_PI;
  return a > 135.0 ? 0.0 : 1.0 - 0.0032 * a;
}

TEST_F(LiftingEquationTest, MultipliersWeightLimitsAndIndicesFollowThePublishedEquation) {
  const Lift lifts[] = {
      {"inside the limits", {0, 0.40f, 0.80f}, {0, 0.45f, 1.20f}},
      {"H at its limit", {0, 0.63f, 0.75f}, {0, 0.30f, 1.10f}},
      {"H beyond its limit", {0, 0.70f, 0.75f}, {0, 0.30f, 1.10f}},
      {"hands closer than 0.25 m", {0, 0.10f, 0.60f}, {0, 0.20f, 0.70f}},
      {"V at its limit", {0, 0.30f, 1.75f}, {0, 0.30f, 0.70f}},
      {"V beyond its limit", {0, 0.30f, 1.80f}, {0, 0.30f, 0.70f}},
      {"asymmetric", {0.30f, 0.30f, 0.80f}, {-0.20f, 0.35f, 1.00f}},
      {"asymmetric beyond 135 degrees", {0.20f, -0.50f, 0.80f}, {0, 0.35f, 1.00f}},
      {"hands above the ankles", {0, 0, 0.80f}, {0, 0, 1.40f}},
  };
  for (const Lift& lift : lifts) {
    SCOPED_TRACE(lift.name);
    Place(lift);
    CRezovLiftingEquation equation(kFile, "REZOV", "PROCESSED", "RANK", "LANK", "RHAN", "LHAN");
    equation.load = 10.0f;
    equation.Compute(0.0f, 0.01f);
    const ToolVector& o = lift.originHands;
    const ToolVector& d = lift.destinationHands;
    const double dm = Dm(o[2], d[2]);
    EXPECT_NEAR(equation.GetResult("REZOV_HOM"), Hm(o[0], o[1]), 1e-5);
    EXPECT_NEAR(equation.GetResult("REZOV_VDM"), Vm(d[2]), 1e-5);
    EXPECT_NEAR(equation.GetResult("REZOV_DM"), dm, 1e-5);
    EXPECT_NEAR(equation.GetResult("REZOV_AOM"), Am(o[0], o[1]), 1e-5);
    EXPECT_NEAR(equation.GetResult("REZOV_CM"), 1.0, 1e-7);
    const double fm[3] = {1.0, 0.95, 0.85};
    const char* hours[3] = {"1", "2", "8"};
    for (int h = 0; h < 3; ++h) {
      const double rwl = 23.0 * Hm(o[0], o[1]) * Vm(o[2]) * dm * Am(o[0], o[1]) * fm[h];
      EXPECT_NEAR(equation.GetResult(std::string("REZOV_FM_O") + hours[h]), fm[h], 1e-6);
      EXPECT_NEAR(equation.GetResult(std::string("REZOV_RWL_O") + hours[h]), rwl, 1e-4);
      if (rwl == 0.0) {
        EXPECT_EQ(equation.GetResult(std::string("REZOV_LI_O") + hours[h]), kMissing);
        EXPECT_NE(equation.ResultLines().find(std::string("COM LI_O") + hours[h] + "= RWL_IS_ZERO"), std::string::npos);
      } else {
        EXPECT_NEAR(equation.GetResult(std::string("REZOV_LI_O") + hours[h]), 10.0 / rwl, 1e-4);
      }
    }
  }
  // A missing hand leaves every result of the origin without data.
  Place({"a missing hand", {0, 0.4f, 0.8f}, {0, 0.45f, 1.2f}, true});
  CRezovLiftingEquation equation(kFile, "REZOV", "PROCESSED", "RANK", "LANK", "RHAN", "LHAN");
  equation.Compute(0.0f, 0.01f);
  EXPECT_EQ(equation.GetResult("REZOV_HO"), kMissing);
  EXPECT_EQ(equation.GetResult("REZOV_RWL_O1"), kMissing);
  EXPECT_NE(equation.ResultLines().find("COM RWL_O1= DATA_NOT_FOUND Origin up to 1 hour #"), std::string::npos);
}

TEST(LiftFrequencyMultiplier, TheAuthoritativeTable) {
  struct Case {
    float lifts, hours, v, expected;
  };
  const Case cases[] = {
      {0.2f, 1, 0.5f, 1.00f},  {0.2f, 8, 0.9f, 0.85f},  {0.5f, 1, 0.5f, 0.97f}, {0.5f, 2, 0.9f, 0.92f},
      {0.6f, 1, 0.5f, 0.94f},  {1, 8, 0.5f, 0.75f},     {2, 2, 0.5f, 0.84f},    {3, 8, 0.9f, 0.55f},
      {9, 8, 0.5f, 0.00f},     {9, 8, 0.9f, 0.15f},     {10, 8, 0.9f, 0.13f},   {11, 2, 0.5f, 0.00f},
      {11, 2, 0.9f, 0.23f},    {12, 2, 0.9f, 0.21f},    {13, 1, 0.5f, 0.00f},   {13, 1, 0.9f, 0.34f},
      {15, 1, 0.9f, 0.28f},    {16, 1, 0.9f, 0.00f},    {5, 1.5f, 0.9f, 0.60f}, {5, 2, 0.9f, 0.60f},
      {5, 2.5f, 0.9f, 0.35f},  {5, 9, 0.9f, 0.00f},     {8, 1, 0.74f, 0.60f},   {8, 8, 0.75f, 0.18f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(LiftFrequencyMultiplier(c.lifts, c.hours, c.v), c.expected)
        << c.lifts << " lifts/min, " << c.hours << " h, V " << c.v;
}

// The batch command writes both posture files beside the trial, with the result block; a missing
// target abandons the file with an error.
TEST_F(LiftingEquationTest, BatchFilesOfALift) {
  ScratchFolder scratch;
  const std::string file = scratch.File("lift.c3d");
  AddFile(file, 2, 100.0f);
  for (const auto& [name, x] : {std::pair{"RANK", 0.1f}, {"LANK", -0.1f}, {"RHAN", 0.05f}, {"LHAN", -0.05f}}) {
    const bool hand = name[1] == 'H';
    AddSignal(file, name, SignalTypes::TARGET,
              {x, hand ? 0.4f : 0.0f, hand ? 0.8f : 0.05f, 0, 0, x, hand ? 0.45f : 0.0f, hand ? 1.2f : 0.05f, 0, 0}, 5,
              true);
  }
  AddLabel(file, "ORIGIN", {0.0f});
  AddLabel(file, "DEST", {0.01f});
  Run("Export_3DSSPP_Batch_File\n/FILE_NAME=" + file +
      "\n/ANALYST_NAME=A. Lifter\n/ANALYST_COMMENTS=twolines\n/LOAD=12\n/SEX=MALE\n;\n");
  // The trial's path (a new scratch folder each run) stands as <trial> in the golden files, and the
  // destination's stamp of the origin (of that path) as <stamp>.
  auto named = [&](std::string bytes) {
    const size_t at = bytes.find(file);
    if (at != std::string::npos) bytes.replace(at, file.size(), "<trial>");
    const std::string stamp = "COM Origin file stamp = ";
    if (const size_t from = bytes.find(stamp); from != std::string::npos) bytes.replace(from + stamp.size(), 16, "<stamp>");
    return bytes;
  };
  ExpectGolden("lift_O.txt", named(scratch.ReadBytes("lift_O.txt")));
  ExpectGolden("lift_D.txt", named(scratch.ReadBytes("lift_D.txt")));
  // The destination is the origin's posture file and a line naming the origin: the pair of one
  // export, which a pair of two (another origin) is told from.
  EXPECT_EQ(Lines(scratch.ReadBytes("lift_O.txt")).size() + 1, Lines(scratch.ReadBytes("lift_D.txt")).size());
  EXPECT_EQ(kw::exporters::CheckBatchPair(scratch.ReadBytes("lift_O.txt"), scratch.ReadBytes("lift_D.txt")),
            kw::exporters::PairCheck::matches);
  EXPECT_EQ(kw::exporters::CheckBatchPair(scratch.ReadBytes("lift_O.txt") + " ", scratch.ReadBytes("lift_D.txt")),
            kw::exporters::PairCheck::differs);
  EXPECT_EQ(kw::exporters::CheckBatchPair(scratch.ReadBytes("lift_O.txt"), scratch.ReadBytes("lift_O.txt")),
            kw::exporters::PairCheck::unstamped);

  g_pDataTable->DeleteSignal("LHAN", SignalTypes::TARGET, file, true, "");
  Run("Export_3DSSPP_Batch_File\n/FILE_NAME=" + file + "\n;\n");
  EXPECT_TRUE(Logged("\t\tProcessing Aborted for this file! Signal LHAN is missing"));
}

// The DES line's three quoted fields (the motion file, analyst and comments) as a reader of the
// batch format takes them: each from one double quote to the next.
std::vector<std::string> DesFields(const std::string& batch) {
  const size_t line = batch.find("\r\nDES ");
  std::vector<std::string> fields;
  if (line == std::string::npos) return fields;
  const std::string des = batch.substr(line + 2, batch.find("\r\n", line + 2) - line - 2);
  for (size_t open = des.find('"'); open != std::string::npos && fields.size() < 3;) {
    const size_t close = des.find('"', open + 1);
    if (close == std::string::npos) break;
    fields.push_back(des.substr(open + 1, close - open - 1));
    open = des.find('"', close + 1);
  }
  return fields;
}

// The texts of the DES line as a trial from another lab gives them (its path, and the analyst and
// comments of its 3DSSPP group): hostile-but-valid ones come back from the line as they were, the
// path first, the others after it; a quote or a line end in any of them, which would end its field
// or its line, refuses the trial's pair with an Error! line naming the file and the text, and
// nothing is written.
TEST_F(LiftingEquationTest, TextsOfTheBatchFileComeBackAsGivenOrTheFileIsRefused) {
  ScratchFolder scratch;
  struct Case {
    const char* trial;
    const char* analyst;
    const char* comments;
    const char* refused;  // the text as the refusal shows it; null: written
  };
  const Case cases[] = {
      {"lift.c3d", "A. Lifter; #2, + 'x'", "two, three\tfour! / =", nullptr},
      {"li ft;+,#.c3d", "a", "b", nullptr},
      {"lift.c3d", "A. \"Lifter\"", "fine", "A. \"Lifter\""},
      {"lift.c3d", "fine", "two\rlines", "two\\rlines"},
      {"lift.c3d", "fine", "two\nlines", "two\\nlines"},
      {"li\"ft.c3d", "fine", "fine", "li\"ft.c3d"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trial + std::string(" / ") + c.analyst + " / " + c.comments);
    const std::string folder = std::to_string(++k);
    fs::create_directories(scratch.File(folder));
    const std::string file = scratch.File(folder + "/" + c.trial);
    const std::string base = file.substr(0, file.size() - 4);
    std::unique_ptr<C3DFile> trial = C3DFile::CreateEmpty(file, g_pDataTable, 5);
    trial->m_FrameCount = 2;
    trial->SetPointRate(100.0f);
    trial->WriteTextParameter("ANALYST", "3DSSPP", c.analyst, "Analyst Name");
    trial->WriteTextParameter("COMMENTS", "3DSSPP", c.comments, "Analyst Comments");
    workspace.files->AddFileToWorkspace(trial.release());
    workspace.files->SetSelection(file, false);
    for (const auto& [name, x] : {std::pair{"RANK", 0.1f}, {"LANK", -0.1f}, {"RHAN", 0.05f}, {"LHAN", -0.05f}}) {
      const bool hand = name[1] == 'H';
      AddSignal(file, name, SignalTypes::TARGET,
                {x, hand ? 0.4f : 0.0f, hand ? 0.8f : 0.05f, 0, 0, x, hand ? 0.45f : 0.0f, hand ? 1.2f : 0.05f, 0, 0},
                5, true);
    }
    AddLabel(file, "ORIGIN", {0.0f});
    AddLabel(file, "DEST", {0.01f});
    Run("Export_3DSSPP_Batch_File\n/FILE_NAME=ALL_FILES\n/ANALYST_NAME=\n/ANALYST_COMMENTS=\n/LOAD=12\n/SEX=MALE\n;\n");
    workspace.files->RemoveFile(file);
    std::string said;
    for (const auto& entry : log.entries) said += entry.text + "\n";
    if (c.refused != nullptr) {
      const std::string words[] = {"Error!", base + "_O.txt was not written", std::string(c.refused) + "\" holds"};
      const bool refusedSo = std::any_of(log.entries.begin(), log.entries.end(), [&](const auto& entry) {
        return std::all_of(std::begin(words), std::end(words),
                           [&](const std::string& word) { return entry.text.find(word) != std::string::npos; });
      });
      EXPECT_TRUE(refusedSo) << said;
      EXPECT_FALSE(fs::exists(base + "_O.txt"));
      EXPECT_FALSE(fs::exists(base + "_D.txt"));
    } else {
      for (const char* suffix : {"_O.txt", "_D.txt"}) {
        const std::vector<std::string> fields = DesFields(scratch.ReadBytes(folder + "/" + fs::path(base + suffix).filename().string()));
        EXPECT_EQ(fields, (std::vector<std::string>{file, c.analyst, c.comments})) << suffix << "\n" << said;
      }
    }
  }
}

// The body's height and mass come from the trial's HEIGHT and MASS metrics (a model gives MASS only
// once the subject's mass is given): a metric there is written as it is, whatever the other; one
// that is missing or holds no value is named in the file and in a "Warning!" of the log, and its
// default stands in.
TEST_F(LiftingEquationTest, BatchFilesTakeTheHeightAndMassGivenAndSayWhichWereNot) {
  ScratchFolder scratch;
  const std::string file = scratch.File("lift.c3d");
  AddFile(file, 2, 100.0f);
  for (const auto& [name, x] : {std::pair{"RANK", 0.1f}, {"LANK", -0.1f}, {"RHAN", 0.05f}, {"LHAN", -0.05f}})
    AddSignal(file, name, SignalTypes::TARGET, {x, 0.4f, 0.8f, 0, 0, x, 0.45f, 1.2f, 0, 0}, 5, true);
  AddLabel(file, "ORIGIN", {0.0f});
  AddLabel(file, "DEST", {0.01f});
  const struct {
    const char* name;
    std::vector<float> mass, height;  // the metrics' values; none: no metric
    const char* anthropometry;        // the ANT line, male, metric units
    const char* comment;              // the line before it, when there is one
    std::vector<std::string> missing;
  } cases[] = {
      {"both given", {70.0f}, {1.75f}, "ANT 0 3 175.0 70.0 #", nullptr, {}},
      {"no mass", {}, {1.75f}, "ANT 0 3 175.0 50.0 #", "COM WARNING Metric for Mass did not exist. Using default. #", {"MASS"}},
      {"a mass without a value", {kMissing}, {1.75f}, "ANT 0 3 175.0 50.0 #",
       "COM WARNING Metric for Mass did not exist. Using default. #", {"MASS"}},
      {"no height", {70.0f}, {}, "ANT 0 3 136.0 70.0 #", "COM WARNING Metric for Height did not exist. Using default. #",
       {"HEIGHT"}},
      {"neither", {}, {}, "ANT 0 3 136.0 50.0 #", "COM WARNING Metrics for Mass and Height did not exist. Using defaults. #",
       {"MASS", "HEIGHT"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [metric, values] : {std::pair{"MASS", c.mass}, std::pair{"HEIGHT", c.height}}) {
      g_pDataTable->DeleteSignal(metric, SignalTypes::METRIC, file, true, "");
      if (!values.empty()) AddSignal(file, metric, SignalTypes::METRIC, values, 1, true);
    }
    Run("Export_3DSSPP_Batch_File\n/FILE_NAME=" + file + "\n/SEX=MALE\n;\n");
    for (const char* written : {"lift_O.txt", "lift_D.txt"}) {
      const std::vector<std::string> lines = Lines(scratch.ReadBytes(written));
      const auto ant = std::find(lines.begin(), lines.end(), std::string(c.anthropometry) + "\r");
      ASSERT_NE(ant, lines.end()) << written << "\n" << scratch.ReadBytes(written);
      EXPECT_EQ(*(ant - 1), c.comment != nullptr ? std::string(c.comment) + "\r" : std::string("DES 1 \"" + file + "\" \"Analyst\" \"Comments\" #\r"));
    }
    std::vector<std::string> warned;
    for (const auto& entry : log.entries) {
      if (entry.text.find("Warning!") == std::string::npos || entry.text.find(file) == std::string::npos) continue;
      for (const char* metric : {"MASS", "HEIGHT"})
        if (entry.text.find(std::string("no ") + metric + " metric") != std::string::npos) warned.push_back(metric);
    }
    EXPECT_EQ(warned, c.missing);
  }
}

TEST_F(ExportTest, RotationMatrixTestRefusesARateThatIsNoPositiveNumber) {
  ScratchFolder scratch;
  for (const char* rate : {"0", "-30", "thirty", "nan", ""}) {
    SCOPED_TRACE(rate);
    Run("Test_Animation_Export\n/OUTPUT_FILE_NAME=" + scratch.File("m.txt") + "\n/FRAME_RATE=" + rate + "\n;\n");
    EXPECT_FALSE(fs::exists(scratch.File("m.txt")));
  }
  Run("Test_Animation_Export\n/OUTPUT_FILE_NAME=" + scratch.File("m.txt") + "\n/FRAME_RATE=60\n;\n");
  EXPECT_EQ(scratch.ReadBytes("m.txt"), WriteRotationMatrixTestFile(60.0f));
}

}  // namespace
