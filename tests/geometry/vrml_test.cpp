#include <gtest/gtest.h>

#include "core/text_catalogue.h"
#include "geometry/vrml_model.h"
#include "geometry/vrml_reader.h"
#include "platform/scripted_user_interface.h"

namespace {

class VrmlTest : public ::testing::Test {
 protected:
  VrmlTest() { CreateTextCatalogue(); }
  VRMLFile Read(const std::string& body, bool header = true) {
    VRMLFile file;
    file.ReadBytes((header ? "#VRML V2.0 utf8\n" : "") + body);
    return file;
  }
  kw::platform::ScriptedUserInterface ui;
};

const char kShape[] =
    "Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 transparency 0.25 ambientIntensity 0.5 } }\n"
    "  geometry IndexedFaceSet {\n"
    "    coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
    "    coordIndex [ 0 1 2 -1 0 2 3 4 -1 0 1 -1 5 6 7 ]\n"
    "    solid TRUE\n"
    "  }\n"
    "}\n";

TEST_F(VrmlTest, AShapeBecomesATreeOfClassifiedBlocks) {
  VRMLFile file = Read(kShape);
  ASSERT_TRUE(file.valid);
  ASSERT_EQ(file.topLevel.size(), 1u);
  VRMLNode& shape = *file.topLevel[0];
  EXPECT_EQ(shape.kind, kVrmlShape);
  ASSERT_EQ(shape.children.size(), 2u);
  EXPECT_EQ(shape.children[0]->kind, kVrmlAppearance);
  ASSERT_EQ(shape.children[0]->children.size(), 1u);
  EXPECT_EQ(shape.children[0]->children[0]->kind, kVrmlMaterial);
  VRMLNode& geometry = *shape.children[1];
  EXPECT_EQ(geometry.kind, kVrmlGeometry);
  EXPECT_TRUE(geometry.solid);
  ASSERT_EQ(geometry.children.size(), 2u);
  EXPECT_EQ(geometry.children[0]->kind, kVrmlCoordinate);
  ASSERT_EQ(geometry.children[0]->children.size(), 1u);
  EXPECT_EQ(geometry.children[0]->children[0]->kind, kVrmlPointList);
  EXPECT_EQ(geometry.children[0]->children[0]->points.size(), 4u);
  // Polygons: a triangle, a quad; the 2-vertex polygon and the unterminated one are dropped.
  const VRMLNode& faces = *geometry.children[1];
  EXPECT_EQ(faces.kind, kVrmlCoordIndex);
  ASSERT_EQ(faces.triangles.size(), 1u);
  ASSERT_EQ(faces.quads.size(), 1u);
  EXPECT_EQ(faces.quads[0], (std::array<int32_t, 4>{0, 2, 3, 4}));
  EXPECT_EQ(file.shapes.size(), 1u);
  EXPECT_EQ(file.CountPoints(), 4u);
}

TEST_F(VrmlTest, NumbersAndTransformFieldsAreReadAsTheRulesSay) {
  VRMLFile file = Read(
      "Transform { translation 1 2 children [ Transform { rotation 0 1 0 1.5707963 children [ "
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 1 2 3 4 5 6 7 8 ] } coordIndex [ 0 1 2 3 4 -1 ] } "
      "appearance Appearance { material Material { transparency .5 shininess +0.5 specularColor 0.1 } } } ] } ] }\n"
      "Transform { translation 7 children [ ] }\n");
  ASSERT_EQ(file.shapes.size(), 1u);
  VRMLNode* shape = file.shapes[0];
  // The outer translation 1 2 is in the outer children block; the inner rotation likewise.
  ASSERT_EQ(shape->transforms.size(), 2u);
  EXPECT_EQ(shape->transforms[0].translation[0], 1.0f);
  EXPECT_EQ(shape->transforms[0].translation[1], 2.0f);
  EXPECT_EQ(shape->transforms[0].translation[2], 0.0f);
  EXPECT_NEAR(shape->transforms[1].rotationAngle, 90.0f, 1e-4);
  EXPECT_EQ(shape->transforms[1].rotationAxis[1], 1.0f);
  // A single translation number adds no record.
  ASSERT_EQ(file.topLevel.size(), 2u);
  EXPECT_TRUE(file.topLevel[1]->children[0]->transforms.empty());
  const VRMLNode* points = file.FindPointList(shape);
  ASSERT_EQ(points->points.size(), 3u);
  EXPECT_EQ(points->points[2], (std::array<float, 3>{7, 8, 0}));
  EXPECT_EQ(file.FindCoordIndex(shape)->quads.size(), 1u);  // five indices make the quad of four
  const VRMLNode* material = file.FindMaterial(shape);
  ASSERT_NE(material, nullptr);
  EXPECT_FLOAT_EQ(material->transparency, 0.5f);  // ".5" reads as written
  EXPECT_FLOAT_EQ(material->shininess, 0.5f);
  EXPECT_FLOAT_EQ(material->specularColor[0], 0.1f);
  EXPECT_FLOAT_EQ(material->specularColor[1], 0.4f);  // missing numbers keep the default
}

TEST_F(VrmlTest, UseReferencesAndSubstringKeywordsFollowTheTexts) {
  VRMLFile file = Read(
      "Shape { geometry DEF box IndexedFaceSet { coord DEF pts Coordinate { point [ 0 0 0 1 0 0 0 1 0 ] } "
      "coordIndex [ 0 1 2 -1 ] } }\n"
      "Shape { geometry USE box }\n"
      "Shape { geometry USE nothing }\n"
      "Viewpoint { position 0 0 10 }\n");
  ASSERT_EQ(file.shapes.size(), 3u);
  EXPECT_EQ(file.FindGeometry(file.shapes[1]), file.FindGeometry(file.shapes[0]));
  EXPECT_EQ(file.FindGeometry(file.shapes[2]), file.shapes[2]);
  EXPECT_EQ(file.FindPointList(file.shapes[2]), file.shapes[2]);
  // The Coordinate block named "pts" holds no "point" word of its own; the DEF name decides nothing
  // here, and a Viewpoint is never a point list.
  EXPECT_EQ(file.topLevel[3]->kind, kVrmlUnclassified);
  VRMLFile named = Read("Shape { geometry IndexedFaceSet { coord DEF mypoints Coordinate { point [ 1 2 3 ] } } }");
  EXPECT_EQ(named.topLevel[0]->children[0]->children[0]->kind, kVrmlPointList);
}

TEST_F(VrmlTest, SwitchContentIsNotCollected) {
  VRMLFile file = Read("Switch { whichChoice 0 choice [ Shape { geometry IndexedFaceSet { } } ] }");
  EXPECT_EQ(file.topLevel[0]->kind, kVrmlSwitch);
  EXPECT_TRUE(file.shapes.empty());
}

// A bad file keeps its message for the loader, which reports it: the reader shows no box.
TEST_F(VrmlTest, BadFilesKeepTheirMessage) {
  VRMLFile invalid = Read(kShape, false);
  EXPECT_FALSE(invalid.valid);
  EXPECT_TRUE(invalid.topLevel.empty());
  EXPECT_EQ(invalid.readError, "Error! This is not a valid VRML file!");
  VRMLFile open = Read("Shape { geometry IndexedFaceSet { }\nShape {");
  EXPECT_TRUE(open.topLevel.empty());
  EXPECT_EQ(open.readError, "Error parsing VRML! - Missing end brackets!");
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "Group { ";
  for (int i = 0; i < 300; ++i) deep += "} ";
  VRMLFile tooDeep = Read(deep);
  EXPECT_TRUE(tooDeep.topLevel.empty());
  EXPECT_EQ(tooDeep.readError, "Error parsing VRML! - Missing end brackets!");
  EXPECT_TRUE(Read(kShape).readError.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(VrmlTest, TheModelTakesColoursPointsAndNamesPerShape) {
  VRMLFile file = Read(std::string(kShape) +
                       "Shape { geometry IndexedFaceSet { coord USE nothing coordIndex [ 0 1 2 -1 ] } }\n"
                       "DEF shared Shape { geometry IndexedFaceSet { coord DEF c Coordinate { point [ 0 0 0 0 0 1 0 1 1 ] } coordIndex [ 0 1 2 -1 ] } }\n"
                       "Shape { geometry IndexedFaceSet { coord USE c coordIndex [ 2 1 0 -1 9 1 0 -1 ] } }\n");
  GrModelVRML model;
  model.BuildFromFile(file, "/some/folder/arm.wrl");
  ASSERT_EQ(model.partCount, 4);
  EXPECT_EQ(model.partNames[0], "arm.wrl_0");
  EXPECT_EQ(model.partNames[3], "arm.wrl_3");
  EXPECT_EQ(model.vertexCount, 7);  // the shared point list counts once
  // Shape 0: diffuse (1, 0, 0, 0.75), ambient 0.5 x diffuse.
  EXPECT_FLOAT_EQ(model.diffuse[3], 0.75f);
  EXPECT_FLOAT_EQ(model.ambient[0], 0.5f);
  EXPECT_FLOAT_EQ(model.ambient[1], 0.0f);
  // Shape 1 has no material: the defaults, shininess 0.7 x 128.
  EXPECT_FLOAT_EQ(model.ambient[4], 0.24f);
  EXPECT_FLOAT_EQ(model.diffuse[4], 0.6f);
  EXPECT_FLOAT_EQ(model.shininess[1], 89.6f);
  // Shapes 2 and 3 share their vertices; the face indexing point 9 is dropped.
  EXPECT_EQ(model.faces[2][0].index[0], 4);
  EXPECT_EQ(model.faces[3][0].index[0], 6);
  EXPECT_EQ(model.faces[3].size(), 1u);
  EXPECT_FALSE(model.oneSided);  // the last part's geometry has no solid field
  // Vertex 4 lies on both x-plane triangles; the later part, wound the other way, sets it.
  EXPECT_FLOAT_EQ(model.normals[4 * 3], 1.0f);
  const std::string long40(40, 'x');
  GrModelVRML longNamed;
  longNamed.BuildFromFile(file, long40);
  EXPECT_EQ(longNamed.partNames[0], std::string(34, 'x') + "_0");
}

}  // namespace
