// Geometry and muscles on the sample26 model: a Wavefront mesh with its material file from the
// model folder on the right shank, a muscle from the hip landmark over a shank marker to the heel,
// both drawn on the walking trial in the animation scene, and both kept by a saved workspace of
// either flavour even when the mesh file is gone.
#include "scripted_model_road.h"
#include "shape_recorder.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "core/raw_stream.h"
#include "geometry/geometry_io_support.h"
#include "models/core/muscle.h"
#include "models/hybrid/model_template.h"
#include "support/recording_draw_sink.h"
#include "workspace/document/kestrova_doc.h"

namespace road {
namespace {

// A tetrahedron in segment units (the view scales it by the segment length), one material.
constexpr const char* kShankMesh =
    "v 0 0 0\nv 0.2 0 0\nv 0 0.2 0\nv 0 0 -0.5\nusemtl shin\nf 1 2 3\nf 1 2 4\nf 1 3 4\nf 2 3 4\n";
constexpr const char* kShankMaterial = "newmtl shin\nKd 0.8 0.25 0.1\n";
constexpr float kMeshVertices[4][3] = {{0, 0, 0}, {0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, -0.5f}};

class GeometryRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() {
    ScriptedModelRoad::SetUpTestSuite();
    if (workspace_ == nullptr) return;
    WriteMeshFiles();
    g_pWorkspaceModelList->currentModel = Model();
    Run("Set_Segment_Properties\n/SEGMENT_NAME=RSK\n/MODEL_FILE=road_shank.obj\n/MATERIAL_FILE=road_shank.mtl\n;\n"
        "Muscle_KSX\n/MUSCLE_NAME=R_HAMSTRING\n/ORI_LAN=R_HIP\n/TETHER_LAN=R_SHANK_1\n/INS_LAN=R_HEEL\n;\n");
  }
  void SetUp() override {
    ScriptedModelRoad::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(Errors(), "");
    WriteMeshFiles();  // a test before may have taken them away
  }
  // The mesh and its material in the model folder (the road's settings point it at the scratch folder).
  static void WriteMeshFiles() {
    std::ofstream(workspace_->scratch.Path("road_shank.obj")) << kShankMesh;
    std::ofstream(workspace_->scratch.Path("road_shank.mtl")) << kShankMaterial;
  }
};

// Records, in laboratory coordinates, the mesh vertices drawn and the ends of each line drawn
// (the scene loads the camera's modelview matrix, a rotation and a translation, first).
class MeshAndLineRecorder : public RecordingDrawSink {
 public:
  void LoadMatrix(const float m[16]) override {
    RecordingDrawSink::LoadMatrix(m);
    std::copy_n(m, 16, camera.begin());
  }
  // Each part's vertices up to the last one its faces use (a face: its corner count, four indices).
  void DrawMesh(const DrawMeshPart& part) override {
    RecordingDrawSink::DrawMesh(part);
    int32_t used = 0;
    for (size_t f = 0; f < part.faceCount; ++f)
      for (int32_t c = 0; c < part.faces[f * 5]; ++c) used = std::max(used, part.faces[f * 5 + 1 + c] + 1);
    std::vector<Vec> drawn;
    for (int32_t i = 0; i < used; ++i) {
      const float* v = part.vertices + 3 * i;
      drawn.push_back(Laboratory(Where(v[0], v[1], v[2])));
    }
    meshes.push_back(drawn);
  }
  void Begin(DrawPrimitive p) override {
    RecordingDrawSink::Begin(p);
    inLines = p == DrawPrimitive::Lines;
    line.clear();
  }
  void Vertex(float x, float y, float z) override {
    RecordingDrawSink::Vertex(x, y, z);
    if (inLines) line.push_back(Laboratory(Where(x, y, z)));
  }
  void End() override {
    RecordingDrawSink::End();
    if (inLines && line.size() == 2) lines.push_back({line[0], line[1]});
    inLines = false;
  }
  bool HasLine(const Vec& a, const Vec& b) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::array<Vec, 2>& l) {
      return Norm(Sub(l[0], a)) < 1e-3 && Norm(Sub(l[1], b)) < 1e-3;
    });
  }
  std::vector<std::vector<Vec>> meshes;
  std::vector<std::array<Vec, 2>> lines;

 private:
  Vec Laboratory(const std::array<float, 3>& e) const {
    const double d[3] = {e[0] - camera[12], e[1] - camera[13], e[2] - camera[14]};
    Vec w{};
    for (int i = 0; i < 3; ++i) w[i] = camera[i * 4 + 0] * d[0] + camera[i * 4 + 1] * d[1] + camera[i * 4 + 2] * d[2];
    return w;
  }
  Matrix camera = Identity();
  std::vector<Vec> line;
  bool inLines = false;
};

Vec MarkerAt(const std::string& label, SignalType type, int32_t frame) {
  const CRow* row = g_pDataTable->FindSignal(WalkingPath(), label, type, false, "");
  if (row == nullptr || row->GetValue(frame, 0) == -999999.0f) return {-999999.0, 0, 0};
  return {row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2)};
}

TEST_F(GeometryRoad, TheShankMeshAndTheMuscleAreDrawnWhereTheTrialPutsThem) {
  const CSegment_Base* shankSegment = Model()->FindSegment("RSK");
  ASSERT_NE(shankSegment, nullptr);
  ASSERT_NE(shankSegment->graphicsModel, nullptr);
  ASSERT_EQ(shankSegment->graphicsModel->faces.size(), 1u) << "one part";
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  AnimationScene view(walking);
  view.options.Set(VIEW_OPTION_SEGMENT_GEOMETRY, true);
  view.options.Set(VIEW_OPTION_MUSCLES, true);
  view.options.Set(VIEW_OPTION_MUSCLES_AS_LINES, true);
  kw::view3d::Scene& scene = view.scene;

  const int32_t shank = Model()->FindSegmentIndex("RSK");
  const float length = shankSegment->segmentLength;
  const auto posed = [&](int32_t f) {
    return walking->GetSegmentResidual(f, shank) != -999999.0f && MarkerAt("R_HIP", SignalTypes::LANDMARK, f)[0] != -999999.0 &&
           MarkerAt("R_SHANK_1", SignalTypes::TARGET, f)[0] != -999999.0 &&
           MarkerAt("R_HEEL", SignalTypes::TARGET, f)[0] != -999999.0;
  };
  const auto [first, second] = TwoFramesApart(walking->m_FrameCount, posed);
  ASSERT_LE(second, walking->m_FrameCount) << "two frames with the shank posed and the muscle's points present";

  std::vector<Vec> tips;
  for (const int32_t frame : {first, second}) {
    SCOPED_TRACE(frame);
    MeshAndLineRecorder sink;
    scene.currentFrame = frame;
    scene.Render(sink, RenderMode::Normal, 800, 600);
    // The mesh once per frame, in the material of its file (diffuse 0.7 of Kd), each vertex at the shank's pose.
    ASSERT_EQ(sink.meshes.size(), 1u);
    ASSERT_EQ(sink.meshMaterials.size(), 1u);
    EXPECT_FLOAT_EQ(sink.meshMaterials[0].diffuse[0], 0.7f * 0.8f);
    EXPECT_FLOAT_EQ(sink.meshMaterials[0].diffuse[1], 0.7f * 0.25f);
    EXPECT_FLOAT_EQ(sink.meshMaterials[0].diffuse[2], 0.7f * 0.1f);
    const float* p = walking->GetSegmentPosition(frame, shank);
    const float* r = walking->GetSegmentRotation(frame, shank);
    for (size_t i = 0; i < 4; ++i) {
      Vec expected{p[0], p[1], p[2]};
      for (int axis = 0; axis < 3; ++axis)
        expected = Add(expected, Scale(Vec{r[axis * 3], r[axis * 3 + 1], r[axis * 3 + 2]}, length * kMeshVertices[i][axis]));
      EXPECT_LT(Norm(Sub(sink.meshes[0][i], expected)), 1e-4) << "vertex " << i;
    }
    tips.push_back(sink.meshes[0][3]);
    // The tip hangs along the shank towards the ankle markers.
    const Vec ankle = Mid(MarkerAt("R_ANKLE_LAT", SignalTypes::TARGET, frame), MarkerAt("R_ANKLE_MED", SignalTypes::TARGET, frame));
    if (ankle[0] != -999999.0) EXPECT_LT(Norm(Sub(tips.back(), ankle)), 0.6 * length);
    // The muscle: a line from the hip landmark to the shank marker and one on to the heel.
    const Vec hip = MarkerAt("R_HIP", SignalTypes::LANDMARK, frame), shin = MarkerAt("R_SHANK_1", SignalTypes::TARGET, frame),
              heel = MarkerAt("R_HEEL", SignalTypes::TARGET, frame);
    EXPECT_TRUE(sink.HasLine(hip, shin));
    EXPECT_TRUE(sink.HasLine(shin, heel));
  }
  EXPECT_GT(Norm(Sub(tips[1], tips[0])), 0.05) << "the mesh moves with the walking shank";
}

// Each kind of geometry file from the model folder on the left shank through Set_Segment_Properties,
// drawn beside the right shank's mesh; NO_FILE takes the geometry off again.
TEST_F(GeometryRoad, EveryKindOfGeometryFileDrawsOnTheLeftShank) {
  const RoadWorkspace& w = *workspace_;
  std::ofstream(w.scratch.Path("left.obj")) << "v 0 0 0\nv 0.1 0 0\nv 0.1 0.1 0\nv 0 0.1 0\nusemtl skin\nf 1 2 3\n"
                                                "usemtl bone\nf 1 3 4\n";
  std::ofstream(w.scratch.Path("left.mtl")) << "newmtl skin\nKd 1 0.5 0.5\nnewmtl bone\nKd 0.9 0.9 0.8\n";
  std::ofstream(w.scratch.Path("left.col")) << "WIRESHADER: bone\ncolor, 200, 190, 170\nspecular, 0.2\nshininess, 10\n"
                                                "x, 0\ndiffuse, 1\nambient, 0.3\nalpha, 1\n";
  std::ofstream(w.scratch.Path("left.wrl"))
      << "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { diffuseColor 0.2 0.6 0.9 } }\n"
         " geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 0.1 0 0, 0.1 0.1 0, 0 0.1 0 ] }\n"
         "  coordIndex [ 0 1 2 3 -1 ] } }\n";
  GraphicsModel twoParts;
  FillTwoPartModel(twoParts);
  twoParts.partTransforms.clear();  // its parts where its vertices put them
  std::ofstream(w.scratch.Path("left.ksg"), std::ios::binary) << KsgBytes(ArchiveBlock(twoParts), 20130530, 20130530);

  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  AnimationScene view(walking);
  kw::view3d::Scene& scene = view.scene;
  const int32_t left = Model()->FindSegmentIndex("LSK"), right = Model()->FindSegmentIndex("RSK");
  scene.currentFrame = TwoFramesApart(walking->m_FrameCount, [&](int32_t f) {
    return walking->GetSegmentResidual(f, left) != -999999.0f && walking->GetSegmentResidual(f, right) != -999999.0f;
  })[0];
  ASSERT_LE(scene.currentFrame, walking->m_FrameCount);
  const float* origin = walking->GetSegmentPosition(scene.currentFrame, left);
  const CSegment_Base& segment = *Model()->segments[static_cast<size_t>(left)];

  const struct {
    const char* geometry;
    const char* material;
    int32_t type;
    size_t faces;
  } kinds[] = {
      {"left.obj", "left.mtl", kGraphicsMaya, 2},
      {"left.obj", "left.col", kGraphicsMaya, 2},
      {"left.wrl", "", kGraphicsVrml, 1},
      {"left.ksg", "", kGraphicsKsxBinary, 3},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(std::string(kind.geometry) + " " + kind.material);
    Run(std::string("Set_Segment_Properties\n/SEGMENT_NAME=LSK\n/MODEL_FILE=") + kind.geometry +
        "\n/MATERIAL_FILE=" + kind.material + "\n;\n");
    ASSERT_EQ(Errors(), "");
    ASSERT_NE(segment.graphicsModel, nullptr);
    EXPECT_EQ(segment.graphicsModel->graphicsType, kind.type);
    EXPECT_EQ(segment.graphicsModel->DrawnFaceCount(), kind.faces);
    MeshAndLineRecorder sink;
    scene.Render(sink, RenderMode::Normal, 800, 600);
    EXPECT_EQ(sink.meshFaces, 4 + kind.faces) << "the right shank's four faces and the left shank's";
    ASSERT_GE(sink.meshes.size(), 2u);
    // The left shank's parts come after the right shank's, every vertex near the left shank.
    for (size_t m = 1; m < sink.meshes.size(); ++m)
      for (const Vec& v : sink.meshes[m])
        EXPECT_LT(Norm(Sub(v, Vec{origin[0], origin[1], origin[2]})), 1.5 * segment.segmentLength);
  }
  Run("Set_Segment_Properties\n/SEGMENT_NAME=LSK\n/MODEL_FILE=NO_FILE\n;\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(segment.graphicsModel, nullptr);
}

// A geometry file that is missing or does not read is an Error line of the command that names
// it, naming the file, whether Set_Segment_Properties or a template's HYBRID_SEGMENT names it; the
// segment keeps no geometry then.
TEST_F(GeometryRoad, GeometryFilesThatDoNotLoadAreErrorsNamingTheFile) {
  RoadWorkspace& w = *workspace_;
  std::ofstream(w.scratch.Path("broken.wrl")) << "this is no scene\n";
  std::ofstream(w.scratch.Path("open.wrl")) << "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n";
  const struct {
    const char* file;
    const char* said;
  } cases[] = {{"missing.obj", "The geometry file missing.obj was not found"},
               {"missing.wrl", "The geometry file missing.wrl was not found"},
               {"broken.wrl", "Error! This is not a valid VRML file!"},
               {"open.wrl", "Missing end brackets"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    log_ = CProcessingLog();
    Run(std::string("Set_Segment_Properties\n/SEGMENT_NAME=LSK\n/MODEL_FILE=") + c.file + "\n;\n");
    const std::string errors = Errors();
    EXPECT_NE(errors.find("Error! Segment LSK: its geometry file " + std::string(c.file) + " was not loaded"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
  }
  log_ = CProcessingLog();
  Run("Set_Segment_Properties\n/SEGMENT_NAME=LSK\n/MODEL_FILE=NO_FILE\n;\n");
  // A template naming a missing mesh says so when it is applied; the model's own template then
  // brings the right shank's mesh back for the tests after this one.
  const std::string mine = w.scratch.Path("geometry_road.mdh"), missing = w.scratch.Path("missing_mesh.mdh");
  CProcessingLog writing;
  const std::optional<std::string> text = kw::models::ModelTemplateText(*Model(), writing);
  ASSERT_TRUE(text.has_value());
  std::string changed = *text;
  const size_t at = changed.find("/OBJFILE=road_shank.obj");
  ASSERT_NE(at, std::string::npos);
  changed.replace(at, std::string("/OBJFILE=road_shank.obj").size(), "/OBJFILE=nowhere.obj");
  std::ofstream(mine) << *text;
  std::ofstream(missing) << changed;
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + missing + "\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
  const std::string errors = Errors();
  log_ = CProcessingLog();
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + mine + "\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
  EXPECT_NE(errors.find("Error! Segment RSK: its geometry file nowhere.obj was not loaded"), std::string::npos) << errors;
  EXPECT_EQ(Errors(), "");
  ASSERT_NE(Model()->FindSegment("RSK")->graphicsModel, nullptr);
  log_ = CProcessingLog();
}

// The model's own record (raw flavour) as bytes.
std::string GeometryModelBytes(LinkModel_Hybrid& model) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  model.SerializeRaw(stream);
  return stream.WrittenBytes();
}

TEST_F(GeometryRoad, AWorkspaceKeepsTheMeshAndTheMuscleWithoutTheMeshFile) {
  RoadWorkspace& w = *workspace_;
  const std::string before = GeometryModelBytes(*Model());
  const std::string statement = Model()->muscles.at(0)->MuscleText();
  const size_t faces = Model()->FindSegment("RSK")->graphicsModel->faces.at(0).size();
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    const std::string path = w.scratch.Path(std::string("geometry_road") + extension);
    ASSERT_TRUE(w.document->SaveWorkspaceFile(path)) << (w.ui.boxes.empty() ? "" : w.ui.boxes.back().text);
    fs::remove(w.scratch.Path("road_shank.obj"));
    fs::remove(w.scratch.Path("road_shank.mtl"));
    w.document->ClearWorkspace();
    ASSERT_TRUE(w.document->OnOpenDocument(path)) << (w.ui.boxes.empty() ? "" : w.ui.boxes.back().text);
    LinkModel_Hybrid* model = Model();
    ASSERT_NE(model, nullptr);
    const CSegment_Base* shank = model->FindSegment("RSK");
    ASSERT_NE(shank, nullptr);
    ASSERT_NE(shank->graphicsModel, nullptr);
    ASSERT_EQ(shank->graphicsModel->faces.size(), 1u);
    EXPECT_EQ(shank->graphicsModel->faces[0].size(), faces);
    ASSERT_EQ(model->muscles.size(), 1u);
    EXPECT_EQ(model->muscles[0]->MuscleText(), statement);
    EXPECT_TRUE(GeometryModelBytes(*model) == before);
  }
}

}  // namespace
}  // namespace road
