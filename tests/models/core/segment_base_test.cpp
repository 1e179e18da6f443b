/*
 * Checks how a segment derives its defaults from its name, its moments of inertia from its shape,
 * and its graphics model from a file name. The constructor sets type, shape, mass and geometry
 * file; the tests then change public fields and call the method that uses them, so fields must be
 * set before the call. Cone moments are compared with a numerical integration, and ComputeInertia
 * with the same shape function mapped onto the segment's axes. The geometry test works in a
 * temporary folder, which it reaches through the application's settings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings.h"
#include "geometry/geometry_io_support.h"
#include "models/core/classic_segment.h"
#include "models/core/segment_base.h"

namespace {

TEST(SegmentBase, StandardCodesGiveTypeShapeMassAndGeometry) {
  struct Case {
    const char* name;
    int32_t type, shape;
    // Expected masses are a fraction of the 70 given to the constructor: 0.0465 * 70 = 3.255 for
    // the shank, 0.1 * 70 = 7 for the thigh. Case and leading blanks do not matter, but a suffix
    // as in RTH2 keeps the type and shape and loses the mass.
    float mass;
    const char* geometry;
  } cases[] = {
      {"RTH", 3, kShapeCone, 7.0f, "rthigh.ksg"},
      {"  rsk", 2, kShapeCone, 3.255f, "rshank.ksg"},
      {"RTH2", 3, kShapeCone, 0.0f, "rthigh.ksg"},  // the default mass needs the exact code
      {"RPV", 17, kShapeCylinder, 9.94f, "pelvis.ksg"},
      {"LHA", 9, kShapeSphere, 0.42f, "lhand.ksg"},
      {"RHE", 19, kShapeEllipsoid, 5.67f, "head.ksg"},
      {"thoraxab", 0, kShapeUnset, 0.0f, "cylinderThin.ksg"},  // THO is no code
      {"Trunk", 0, kShapeUnset, 0.0f, "cylinderThin.ksg"},
  };
  for (const Case& c : cases) {
    CSegment segment(c.name, 70.0f);
    EXPECT_EQ(segment.segmentTypeCode, c.type) << c.name;
    EXPECT_EQ(segment.inertiaShape, c.shape) << c.name;
    EXPECT_NEAR(segment.mass, c.mass, 1e-5f) << c.name;
    EXPECT_EQ(segment.GetDefaultGraphicsFile(), c.geometry) << c.name;
    EXPECT_EQ(segment.GetName().front() != ' ', true) << c.name;
  }
}

TEST(SegmentBase, DefaultMassFollowsOnlyTheStandardShape) {
  CSegment segment("LSK", 70.0f);
  segment.SetDefaultMass(35.0f);
  EXPECT_NEAR(segment.mass, 0.0465f * 35.0f, 1e-6f);
  segment.inertiaShape = kShapeCylinder;
  segment.SetDefaultMass(80.0f);
  // The standard shape for LSK is the cone. Once the shape is a cylinder the call changes nothing,
  // so the mass stays at 1.6275 instead of becoming 0.0465 * 80 = 3.72.
  EXPECT_NEAR(segment.mass, 0.0465f * 35.0f, 1e-6f);
}

// Moments of a solid frustum about its centre of mass by integrating thin discs along the axis,
// independent of the closed form.
ShapeMoments FrustumByDiscs(double m, double length, double r1, double r2) {
  const int n = 20000;
  // Pi and the disc thickness are left out of both sums because they cancel in the centre and in
  // each disc's share of the mass. At least one radius must be above zero, or the volume is zero
  // and the divisions fail.
  double volume = 0.0, first = 0.0;
  for (int i = 0; i < n; ++i) {
    const double z = (i + 0.5) * length / n;
    const double r = r1 + (r2 - r1) * z / length;
    volume += r * r;
    first += r * r * z;
  }
  const double centre = first / volume;
  double transverse = 0.0, axial = 0.0;
  for (int i = 0; i < n; ++i) {
    const double z = (i + 0.5) * length / n;
    const double r = r1 + (r2 - r1) * z / length;
    const double dm = m * r * r / volume;
    // A thin disc has r * r / 4 per unit mass about its own diameter; the squared distance to the
    // centre of mass is added by the parallel axis theorem.
    transverse += dm * (r * r / 4.0 + (z - centre) * (z - centre));
    axial += dm * r * r / 2.0;
  }
  return {transverse, transverse, axial};
}

TEST(SegmentBase, ConeMomentsAreContinuousDownToTheFullCone) {
  const double m = 3.0, length = 0.4, r2 = 0.05;
  ShapeMoments previous;
  bool havePrevious = false;
  // Runs from a full cone through equal radii at 0.05 to a first radius larger than the second, so
  // both directions of taper are covered.
  for (double r1 : {0.0, 1e-5, 1e-4, 1e-3, 0.02, 0.05, 0.08}) {
    ShapeMoments moments;
    ASSERT_TRUE(ComputeShapeMoments(kShapeCone, m, length, r1, r2, 0.0, moments));
    const ShapeMoments expected = FrustumByDiscs(m, length, r1, r2);
    EXPECT_NEAR(moments.ml, expected.ml, 1e-6) << r1;
    EXPECT_NEAR(moments.ap, expected.ap, 1e-6) << r1;
    EXPECT_NEAR(moments.axial, expected.axial, 1e-7) << r1;
    if (havePrevious && r1 <= 1e-4) {  // no change of formula near the full cone
      EXPECT_NEAR(moments.ml, previous.ml, 0.01 * previous.ml) << "a jump at " << r1;
      EXPECT_NEAR(moments.axial, previous.axial, 0.01 * previous.axial) << "a jump at " << r1;
    }
    previous = moments;
    havePrevious = true;
  }
  // Equal radii: the cylinder's moments.
  ShapeMoments cylinder;
  // A formula dividing by the difference of the radii would break down here. Expected are 0.04 +
  // 0.001875 = 0.041875 across the axis and 0.00375 about it.
  ASSERT_TRUE(ComputeShapeMoments(kShapeCone, m, length, r2, r2, 0.0, cylinder));
  EXPECT_NEAR(cylinder.ml, m * length * length / 12 + m * r2 * r2 / 4, 1e-12);
  EXPECT_NEAR(cylinder.axial, m * r2 * r2 / 2, 1e-12);
  // No radius at all: finite moments, none about the axis.
  ShapeMoments rod;
  ASSERT_TRUE(ComputeShapeMoments(kShapeCone, m, length, 0.0, 0.0, 0.0, rod));
  EXPECT_TRUE(std::isfinite(rod.ml));
  EXPECT_EQ(rod.axial, 0.0);
  // A custom shape has no formula, so the function reports failure.
  EXPECT_FALSE(ComputeShapeMoments(kShapeCustom, m, length, r2, r2, 0.0, rod));
}

TEST(SegmentBase, InertiaGoesToTheAxesOfTheSegment) {
  CSegment segment("RSK", 70.0f);
  segment.segmentLength = 0.4f;
  segment.proximalRadius = 0.05f;
  segment.distalRadius = 0.04f;
  segment.axialDirection = {0, 1, 0};  // axial along y, ML along x, AP along z
  segment.mlDirection = {1, 0, 0};
  // The negative sign must not matter: a moment of inertia is the same about an axis and its
  // reverse.
  segment.apDirection = {0, 0, -1};
  segment.ComputeInertia();
  ShapeMoments moments;
  ComputeShapeMoments(kShapeCone, segment.mass, 0.4, 0.05, 0.04, 0.0, moments);
  EXPECT_FLOAT_EQ(segment.inertiaYY, static_cast<float>(moments.axial));
  EXPECT_FLOAT_EQ(segment.inertiaXX, static_cast<float>(moments.ml));
  EXPECT_FLOAT_EQ(segment.inertiaZZ, static_cast<float>(moments.ap));
}

// Each direction becomes the index of its non-zero component (0 for x, 1 for y, 2 for z) and a
// sign. With axial z and ML x given, the missing AP takes the axis left over, y, with sign 1. Two
// missing directions leave the choice open, so the call returns false.
TEST(SegmentBase, AxisOrderFillsOneMissingDirection) {
  struct Case {
    std::array<float, 3> axial, ml, ap;
    bool ok;
    int axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}, true, 2, 1, 0, 1, 1, 1},
      {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, true, 2, -1, 1, 1, 0, 1},
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true, 2, 1, 0, 1, 1, 1},
      {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, false, 2, 1, -1, 1, -1, 1},  // two missing
  };
  for (const Case& c : cases) {
    CSegment segment;
    segment.axialDirection = c.axial;
    segment.mlDirection = c.ml;
    segment.apDirection = c.ap;
    int a = 0, as = 0, m = 0, ms = 0, p = 0, ps = 0;
    EXPECT_EQ(segment.GetAxisOrder(a, as, m, ms, p, ps), c.ok);
    // The outputs are compared only after a successful call.
    if (!c.ok) continue;
    EXPECT_EQ(a, c.axialIndex);
    EXPECT_EQ(as, c.axialSign);
    EXPECT_EQ(m, c.mlIndex);
    EXPECT_EQ(ms, c.mlSign);
    EXPECT_EQ(p, c.apIndex);
    EXPECT_EQ(ps, c.apSign);
  }
}

TEST(SegmentBase, GeometryFilesLoadIntoTheSegmentsGraphicsModel) {
  namespace fs = std::filesystem;
  // The clock count gives each run its own folder, so files left by another run cannot satisfy a
  // case that expects a missing file.
  const fs::path folder =
      fs::temp_directory_path() /
      ("segment_geometry_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  fs::create_directories(folder);
  GraphicsModel mesh;
  FillTwoPartModel(mesh);
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a segment loads it.
  std::ofstream(folder / "shape.ksg", std::ios::binary) << KsgBytes(ArchiveBlock(mesh), 20130530, 20130530);
  std::ofstream(folder / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  kw::core::SetSettingsApplicationPresent(true);
  // Set before the profile entry is written, so that the entry goes to a settings file in the
  // temporary folder.
  kw::core::SetSettingsFilePath((folder / "settings.ini").string());
  WriteProfileStdString("Recent Folder", "ModelPath", folder.string() + "/");
  struct Case {
    const char* file;
    int32_t type;
    bool model;
    size_t faces;
    const char* after;
  } cases[] = {
      {"shape.obj", 6, true, 3, "shape.ksg"},  // a missing .obj whose .ksg exists switches to it
      {"shape.ksg", 6, true, 3, "shape.ksg"},
      {"tri.obj", 2, true, 1, "tri.obj"},        // the material file is missing: default colours
      {"missing.ksg", 6, true, 0, "missing.ksg"},  // an empty binary shape, with a warning
      {"missing.obj", 2, false, 0, "missing.obj"},
      {"box.qrm", 4, true, 0, "box.qrm"},  // the device shape: no file, no mesh
  };
  for (const Case& c : cases) {
    CSegment segment;
    segment.graphicsFile = c.file;
    segment.materialFile = "material.mtl";
    segment.SetGraphicsFile(nullptr);
    // The type follows the file finally used: shape.obj ends up with type 6, the same as
    // shape.ksg, while tri.obj keeps 2.
    EXPECT_EQ(segment.graphicsType, c.type) << c.file;
    ASSERT_EQ(segment.graphicsModel != nullptr, c.model) << c.file;
    if (c.model) EXPECT_EQ(segment.graphicsModel->DrawnFaceCount(), c.faces) << c.file;
    EXPECT_EQ(segment.graphicsFile, c.after) << c.file;
    // Switching to the binary shape also clears the material file name.
    if (std::string(c.file) == "shape.obj") EXPECT_EQ(segment.materialFile, "");
  }

  // A reload keeps the placement; a file that does not load keeps the model (and its placement)
  // with the reload pending, and no file name leaves no model.
  CSegment segment;
  segment.graphicsFile = "shape.ksg";
  segment.SetGraphicsFile(nullptr);
  ASSERT_NE(segment.graphicsModel, nullptr);
  GeometryPlacement placement;
  placement.rotation = {10, 20, 30};
  placement.uniformScale = 2.0f;
  segment.graphicsModel->SetPlacement(placement);
  segment.graphicsNeedsReload = true;
  segment.ReloadGraphicsModel();
  ASSERT_NE(segment.graphicsModel, nullptr);
  EXPECT_FALSE(segment.graphicsNeedsReload);
  // The placement was set on the earlier model, so finding it here shows the reload carried it
  // over.
  EXPECT_EQ(segment.graphicsModel->Placement(), placement);
  EXPECT_EQ(segment.graphicsModel->DrawnFaceCount(), 3u);
  segment.graphicsFile = "gone.wrl";
  segment.graphicsNeedsReload = true;
  segment.ReloadGraphicsModel();
  ASSERT_NE(segment.graphicsModel, nullptr);
  EXPECT_TRUE(segment.graphicsNeedsReload);
  // The type already follows the new .wrl name although the old mesh is still the one held.
  EXPECT_EQ(segment.graphicsModel->graphicsType, kGraphicsVrml);
  EXPECT_EQ(segment.graphicsModel->Placement(), placement);
  segment.graphicsFile.clear();
  segment.ReloadGraphicsModel();
  EXPECT_EQ(segment.graphicsModel, nullptr);
  // The flag was still set from the failed reload; removing the file name settles it, since there
  // is nothing left to load.
  EXPECT_FALSE(segment.graphicsNeedsReload);
  fs::remove_all(folder);
}

}  // namespace
