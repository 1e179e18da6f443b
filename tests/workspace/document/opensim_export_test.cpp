// File > Export > Export OpenSim Motion File, with and without the clean-up, over a model that
// records what the export asks of it.
#include <gtest/gtest.h>

#include <cmath>

#include "document_fixture.h"
#include "workspace/workspace_model.h"

namespace {
// One list shared by a model and its copy, so that their calls appear in the order in which they
// really interleave.
struct ExportLog {
  std::vector<std::string> calls;
};

// A model that computes nothing: it records calls under its role, "model" or "copy", and returns
// what the test put in its fields. The role prefix is what shows which of the two objects the
// export worked on.
class ExportModel : public KWObject, public IWorkspaceLinkModel {
 public:
  ExportModel(std::string name, ExportLog& log, std::string role)
      : name_(std::move(name)), log_(log), role_(role) {}
  std::string GetName() const override { return name_; }
  void SetName(const std::string& name) override { name_ = name; }
  // The copy writes to the same log under its own role. It takes over the rotations and the pose
  // method, while openSim, the foot angles and choice start from their defaults.
  std::unique_ptr<IWorkspaceLinkModel> CopyToNewHybridModel() const override {
    auto copy = std::make_unique<ExportModel>(name_, log_, "copy");
    copy->rotations = rotations;
    copy->poseMethod = poseMethod;
    return copy;
  }
  int32_t GetPoseMethod() const override { return poseMethod; }
  void SetPoseMethod(int32_t method) override {
    poseMethod = method;
    Log("pose method " + std::to_string(method));
  }
  void CreateDefaultIKLinks(const std::string& name) override { Log("links " + name); }
  void AssignDefaultIKDegreesOfFreedom() override { Log("degrees of freedom"); }
  void UpdateIKProperties(CProcessingLog&) override { Log("ik properties"); }
  void ClearIKFlag() override { Log("ik flag off"); }
  bool IsOpenSimExport() const override { return openSim; }
  void SetOpenSimExport(bool on) override {
    openSim = on;
    Log(on ? "opensim on" : "opensim off");
  }
  // A missing name returns false and leaves rotation untouched. Lookups are not logged, so the
  // order in which names are tried shows through the resulting angles.
  bool FindBodySegmentRotation(const std::string& name, std::array<float, 9>& rotation) const override {
    auto it = rotations.find(name);
    if (it == rotations.end()) return false;
    rotation = it->second;
    return true;
  }
  // Stores the angles without a log entry; a test reads right and left directly.
  void SetFootAngles(float r, float l) override {
    right = r;
    left = l;
  }
  void AdjustPelvisAndFeetForExport() override { Log("adjust"); }
  // Adds "exporting" if the global export model is this object at the moment of the call. This
  // shows that the global is set while the copy is posed and is cleared again before the original
  // is.
  void ComputePoseForFile(ZIdCapDataFile& file) override {
    Log("pose " + file.GetFileName() + (g_pOpenSimExportModel == this ? " exporting" : ""));
  }
  // Goes through the same logging as a direct pose, so the log does not distinguish the two calls.
  void RecomputeFile(ZIdCapDataFile& file, CProcessingLog&) override { ComputePoseForFile(file); }
  void BuildModel(CProcessingLog&) override { Log("build"); }
  void RecomputeAssignedFiles(CProcessingLog&) override { Log("recompute"); }
  FrameRangeChoice ChooseOpenSimFrameRanges(const std::vector<ZIdCapDataFile*>& files, CProcessingLog&) override {
    std::string names;
    // The space goes before the name, so an empty list logs exactly "ranges of" with nothing after
    // it.
    for (const ZIdCapDataFile* file : files) names += " " + file->GetFileName();
    Log("ranges of" + names);
    return choice;
  }
  void TakeOpenSimFrameRanges(IWorkspaceLinkModel& from) override {
    // Compares addresses: "copy" means the object was handed itself, and "model" means it was
    // handed another object.
    Log(std::string("ranges taken from the ") + (&from == this ? "copy" : "model"));
  }

  std::map<std::string, std::array<float, 9>> rotations;
  int32_t poseMethod = 1;
  bool openSim = false;
  // Starts at -1 so that an angle of 0 set by the export can be told from one that was never set.
  float right = -1.0f;
  float left = -1.0f;
  FrameRangeChoice choice = FrameRangeChoice::kChosen;

 private:
  void Log(const std::string& text) const { log_.calls.push_back(role_ + ": " + text); }
  std::string name_;
  ExportLog& log_;
  std::string role_;
};

// A rotation of angle degrees about X, column by column.
std::array<float, 9> AboutX(double degrees) {
  const auto c = static_cast<float>(std::cos(degrees * M_PI / 180.0));
  const auto s = static_cast<float>(std::sin(degrees * M_PI / 180.0));
  // For 90 degrees this is about {1,0,0, 0,0,1, 0,-1,0}: the second column turns Y into Z.
  return {1, 0, 0, 0, c, s, 0, -s, c};
}

struct ExportFixture {
  ExportModel* AddModel(const std::string& name) {
    auto* model = new ExportModel(name, log, "model");
    // The object goes into the global list, where the document can find it by name; the fixture
    // keeps no pointer and deletes nothing itself.
    g_pObjList->Add(model);
    return model;
  }
  ZIdCapDataFile* AddTrial(const std::string& name, const std::string& model) {
    ZIdCapDataFile* file = f.AddTrial(name, 10);
    // Trial and model are tied by name alone, so a trial can name a model that was never added, as
    // the refusal test does.
    file->SetModelName(model);
    return file;
  }
  DocumentFixture f;
  ExportLog log;
};
}  // namespace

TEST(OpenSimExport, RefusesWithoutExactlyOneActiveFileOrWithoutItsModel) {
  ExportFixture x;
  x.f.document->OnExportOpenSimMotion();
  x.AddTrial("/data/walk1.c3d", "/data/static.c3d");
  x.AddTrial("/data/walk2.c3d", "/data/static.c3d");
  g_pWorkspaceFileList->SelectFiles("", {"/data/walk1.c3d", "/data/walk2.c3d"});
  x.f.document->OnExportOpenSimMotion();
  // The new selection replaces the earlier pair, which moves the refusal on from the file count to
  // the missing model.
  g_pWorkspaceFileList->SelectFiles("", {"/data/walk1.c3d"});
  x.f.document->OnExportOpenSimMotion();
  x.f.document->OnExportOpenSimMotionNoCleanUp();
  std::vector<std::string> texts;
  for (const auto& box : x.f.ui.boxes) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "No Action Taken! There are no active files.",
                       "No Action Taken! Only one active file can be exported at a time",
                       "No Action Taken! Link Model no active!", "No Action Taken! Link Model no active!"}));
  EXPECT_TRUE(x.log.calls.empty());
}

TEST(OpenSimExport, ExportsWithACopyAndCleansUp) {
  ExportFixture x;
  ExportModel* model = x.AddModel("/data/static.c3d");
  model->rotations["ksx_lab"] = AboutX(90.0);
  model->rotations["RFT"] = AboutX(120.0);
  model->rotations["LFT"] = AboutX(60.0);
  x.AddTrial("/data/walk1.c3d", "/data/static.c3d");
  // Assigned to the same model but not active, so it must appear neither in the range question nor
  // in a pose.
  x.AddTrial("/data/walk2.c3d", "/data/static.c3d");
  g_pWorkspaceFileList->SelectFiles("", {"/data/walk1.c3d"});
  x.f.document->OnExportOpenSimMotion();
  EXPECT_TRUE(x.f.ui.boxes.empty());
  // The order matters: ranges are chosen on the original before the copy takes them, the copy is
  // switched to export before it is adjusted and posed, and the original is then built and posed
  // again without the export mark.
  EXPECT_EQ(x.log.calls,
            (std::vector<std::string>{
                "model: ranges of /data/walk1.c3d", "copy: ranges taken from the model",
                "copy: pose method 2", "copy: links default", "copy: degrees of freedom",
                "copy: ik properties", "copy: ik flag off", "copy: opensim on", "copy: adjust",
                "copy: pose /data/walk1.c3d exporting", "model: build", "model: pose /data/walk1.c3d"}));
  EXPECT_EQ(g_pOpenSimExportModel, nullptr);
  EXPECT_EQ(g_pWorkspaceModelList->currentModel, model);
  // The model itself keeps its settings.
  EXPECT_EQ(model->poseMethod, 1);
  EXPECT_FALSE(model->openSim);
}

TEST(OpenSimExport, WithoutCleanUpTheCurrentModelKeepsItsFootAngles) {
  ExportFixture x;
  ExportModel* model = x.AddModel("/data/static.c3d");
  model->rotations["ksx_lab_cal"] = AboutX(90.0);
  // Were this matrix used, the right foot would come out at 120 - 10 = 110 degrees instead of 120
  // - 90 = 30.
  model->rotations["ksx_lab"] = AboutX(10.0);  // the calibrated laboratory goes first
  model->rotations["RFT"] = AboutX(120.0);
  // Differs from the default 1 and from the export's 2, so the last log entry proves that the
  // earlier value was put back.
  model->poseMethod = 3;
  // No trial is active here; this variant works on the current model itself, so no "copy" entry
  // may appear.
  g_pWorkspaceModelList->currentModel = model;
  x.f.document->OnExportOpenSimMotionNoCleanUp();
  EXPECT_EQ(x.log.calls,
            (std::vector<std::string>{"model: ranges of", "model: pose method 2", "model: links default",
                                      "model: degrees of freedom", "model: ik properties",
                                      "model: ik flag off", "model: opensim on", "model: adjust",
                                      "model: recompute", "model: opensim off", "model: pose method 3"}));
  EXPECT_NEAR(model->right, 30.0f, 1e-3f);
  EXPECT_EQ(model->left, 0.0f);  // no left foot
  EXPECT_EQ(model->poseMethod, 3);
  EXPECT_EQ(g_pOpenSimExportModel, nullptr);
}

// The frame ranges are asked before anything is computed: a cancel (or a refused range) leaves
// the model, its files and the workspace as they were, with no question after it.
TEST(OpenSimExport, ACancelledFrameRangeComputesNothing) {
  for (const auto choice : {IWorkspaceLinkModel::FrameRangeChoice::kCancelled, IWorkspaceLinkModel::FrameRangeChoice::kRefused}) {
    // A new fixture for each outcome, so the log and the modified flag of the first round cannot
    // leak into the second.
    ExportFixture x;
    ExportModel* model = x.AddModel("/data/static.c3d");
    model->choice = choice;
    x.AddTrial("/data/walk1.c3d", "/data/static.c3d");
    g_pWorkspaceFileList->SelectFiles("", {"/data/walk1.c3d"});
    // The variant without clean-up takes its model from here; the other finds it through the
    // active trial.
    g_pWorkspaceModelList->currentModel = model;
    // Cleared after the setup, so a flag found set afterwards can come just from the two exports.
    x.f.document->SetModifiedFlag(false);
    x.f.document->OnExportOpenSimMotion();
    x.f.document->OnExportOpenSimMotionNoCleanUp();
    // Two exports ran, and each stopped right after its one question.
    EXPECT_EQ(x.log.calls, (std::vector<std::string>{"model: ranges of /data/walk1.c3d", "model: ranges of /data/walk1.c3d"}));
    EXPECT_TRUE(x.f.ui.boxes.empty());
    EXPECT_FALSE(x.f.document->IsModified());
    EXPECT_EQ(model->poseMethod, 1);
  }
}
