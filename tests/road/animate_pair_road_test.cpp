// The standing and walking trials animated together: the walking trial plays over one instance of
// an event sequence, the standing trial is synchronised on the same sequence, and the 3D view
// draws its markers at its own frame, shifted by the offset entered in the synchronised-files rows.
#include "road_fixture.h"
#include "scripted_model_road.h"
#include "shape_recorder.h"

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_management/file_management_commands.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/synchronized_files.h"
#include "view3d/scene/view_options.h"
#include "workspace/animation_view.h"

namespace road {
namespace {

class AnimatePairRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) return;
    kw::files::AddFileManagementCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::events::InstallEventSearches();
    workspace_ = new RoadWorkspace;
    catalogue_ = new CCommandCatalogue;
    interaction_ = new kw::pipeline::ScriptedPipelineInteraction;
    RegisterAllCommands(*catalogue_);
    OpenFileIntoWorkspace(StandingPath());
    OpenFileIntoWorkspace(WalkingPath());
  }
  static void TearDownTestSuite() {
    delete workspace_;
    delete interaction_;
    delete catalogue_;
    workspace_ = nullptr;
    kw::events::RemoveEventSearches();
  }
  void SetUp() override {
    if (workspace_ == nullptr) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    kw::workspace::SetSyncFilesPanel(&rows_);
  }
  void TearDown() override { kw::workspace::SetSyncFilesPanel(nullptr); }

  static ZIdCapDataFile* File(const std::string& path) { return g_pWorkspaceFileList->FindFile(path); }
  std::string Run(const std::string& text) {
    log_ = CProcessingLog();
    RunScriptText(text, log_);
    return ErrorLines(log_);
  }
  bool Logged(const std::string& text) const {
    for (const auto& entry : log_.entries)
      if (entry.text == text) return true;
    return false;
  }
  // The index of the row of the file in the synchronised-files rows, -1 for none.
  int32_t RowOf(const std::string& path) const {
    for (size_t i = 0; i < rows_.Rows().size(); ++i)
      if (rows_.Rows()[i].fileName == path) return static_cast<int32_t>(i);
    return -1;
  }
  static std::array<float, 3> Marker(const std::string& path, const std::string& label, int32_t frame) {
    const CRow* row = g_pDataTable->FindSignal(path, label, SignalTypes::TARGET, false, "");
    if (row == nullptr || row->GetValue(frame, 3) < 0.0f) return {-999999.0f, 0, 0};
    return {row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2)};
  }
  static bool Placed(const ShapeRecorder& sink, const std::array<float, 3>& at) {
    return std::any_of(sink.placed.begin(), sink.placed.end(), [&at](const auto& p) {
      return std::abs(p[0] - at[0]) < 1e-4f && std::abs(p[1] - at[1]) < 1e-4f && std::abs(p[2] - at[2]) < 1e-4f;
    });
  }

  static RoadWorkspace* workspace_;
  static CCommandCatalogue* catalogue_;
  static kw::pipeline::ScriptedPipelineInteraction* interaction_;
  std::vector<kw::view3d::SynchronizedFile> list_;
  kw::view3d::SynchronizedFilesRows rows_{list_};
  CProcessingLog log_;
};

RoadWorkspace* AnimatePairRoad::workspace_ = nullptr;
CCommandCatalogue* AnimatePairRoad::catalogue_ = nullptr;
kw::pipeline::ScriptedPipelineInteraction* AnimatePairRoad::interaction_ = nullptr;

TEST_F(AnimatePairRoad, TheTrialsPlayAlignedOnTheSequenceAtTheirOffsetStartFrameAndColour) {
  ZIdCapDataFile* standing = File(StandingPath());
  ZIdCapDataFile* walking = File(WalkingPath());
  ASSERT_NE(standing, nullptr);
  ASSERT_NE(walking, nullptr);
  ASSERT_GE(standing->m_FrameCount, 200);
  ASSERT_GE(walking->m_FrameCount, 260);
  // The sequence starts at frame 101 of the walking trial and at frame 41 of the standing one.
  const auto events = [](const std::string& path, int32_t start, int32_t stop) {
    return "Select_Active_File\n/FILE_NAME=" + path + "\n;\nEvent_Explicit\n/EVENT_NAME=START\n/FRAME=" +
           std::to_string(start) + "\n;\nEvent_Explicit\n/EVENT_NAME=STOP\n/FRAME=" + std::to_string(stop) + "\n;\n";
  };
  ASSERT_EQ(Run(events(WalkingPath(), 101, 250) + events(StandingPath(), 41, 190)), "");
  EXPECT_EQ(Run("Set_Animate_Multiple_Files\n/FILE_NAME=" + WalkingPath() + "+" + StandingPath() +
                "\n/EVENT_SEQUENCE=START+STOP\n/VIEW_DIALOG=FALSE\n;\n"),
            "");
  EXPECT_TRUE(Logged("\t\tEvent Frame Range : 101 to 250"));
  EXPECT_TRUE(Logged("\t\tEvent Frame Range : 41 to 190"));

  // The walking trial is active over the sequence; the standing trial is synchronised so that its
  // frame 41 is shown at the walking trial's frame 101, in the colour of its row.
  ASSERT_EQ(g_pWorkspaceFileList->GetActiveFile(), walking);
  auto* active = dynamic_cast<C3DFile*>(walking);
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->m_PlayFirstFrame, 101);
  EXPECT_EQ(active->m_PlayLastFrame, 250);
  EXPECT_EQ(active->m_CurrentFrame, 101);
  ASSERT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_[0].name, StandingPath());
  EXPECT_EQ(list_[0].startFrame, 41 - 101 + 1);
  const int32_t row = RowOf(StandingPath());
  ASSERT_EQ(row, 0) << "the standing trial sorts first";
  EXPECT_TRUE(rows_.Rows()[0].checked);
  EXPECT_FALSE(rows_.Rows()[static_cast<size_t>(RowOf(WalkingPath()))].checked);
  EXPECT_EQ(list_[0].colour, 0x0000FFu) << "red, the first row's colour";

  // Shifted by an X offset of a metre entered in the row's menu, the standing markers are drawn at the
  // standing trial's own frame as the walking trial plays.
  ASSERT_TRUE(rows_.ModifyRowValue(row, 1, "1"));
  ASSERT_EQ(list_[0].offset[0], 1.0f);
  AnimationScene view;
  view.options.Set(VIEW_OPTION_TARGETS, true);
  kw::view3d::Scene& scene = view.scene;
  scene.synchronizedFiles = list_;
  for (const std::string label : {"R_ASIS", "L_HEEL"}) {
    for (const int32_t frame : {101, 180}) {
      SCOPED_TRACE(label + " at walking frame " + std::to_string(frame));
      ShapeRecorder sink;
      scene.currentFrame = frame;
      scene.Render(sink, RenderMode::Normal, 800, 600);
      const std::array<float, 3> walked = Marker(WalkingPath(), label, frame);
      std::array<float, 3> stood = Marker(StandingPath(), label, frame - 101 + 41);
      ASSERT_NE(walked[0], -999999.0f);
      ASSERT_NE(stood[0], -999999.0f);
      EXPECT_TRUE(Placed(sink, walked));
      EXPECT_FALSE(Placed(sink, stood)) << "not at its own place";
      stood[0] += 1.0f;
      EXPECT_TRUE(Placed(sink, stood));
      // Not where a start frame of 41 itself would put it (where the marker moved in between).
      std::array<float, 3> unaligned = Marker(StandingPath(), label, 41 + frame - 1);
      unaligned[0] += 1.0f;
      const float moved = std::max({std::abs(unaligned[0] - stood[0]), std::abs(unaligned[1] - stood[1]),
                                    std::abs(unaligned[2] - stood[2])});
      if (moved > 1e-3f) EXPECT_FALSE(Placed(sink, unaligned));
    }
  }
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), walking) << "drawing the synchronised file leaves the active one";
}

}  // namespace
}  // namespace road
