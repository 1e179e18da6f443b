#include "simulation/simulation_base.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/processing_log.h"
#include "view3d/scene/scene_fixture.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace {

TEST(SimulationBase, IsFoundByNameAndIsTheActiveSimulationItsAnalysisRunIsRefused) {
  ScratchFolder settings;
  kw::core::SetSettingsFilePath(settings.File("settings.ini"));
  {
    CKestrovaDoc document;
    auto owned = std::make_unique<CSimulationBase>("Balance");
    CSimulationBase* simulation = owned.get();
    document.m_ObjList.Add(std::move(owned));
    EXPECT_EQ(document.FindSimulationByName("BALANCE"), simulation);
    EXPECT_EQ(document.FindSimulationByName("Balanc"), nullptr);

    EXPECT_EQ(ActiveSimulation(), nullptr);
    document.m_pActiveSimulation = simulation;
    EXPECT_EQ(ActiveSimulation(), simulation);
    EXPECT_EQ(kw::view3d::DocumentSceneWorkspace().ActiveSimulation(), &simulation->m_Frames);

    CProcessingLog log;
    simulation->ShowControls(5);
    simulation->RunPerturbed(log);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "Error! No analysis is available for this simulation.");
    EXPECT_EQ(log.entries[0].severity, LOG_ERROR);
    document.m_pActiveSimulation = nullptr;
  }
  EXPECT_EQ(ActiveSimulation(), nullptr);
  kw::core::SetSettingsFilePath("");
}

// The 3D view steps the active simulation each time it draws a frame of the simulation scene mode.
class SimulationPlaybackTest : public scene_test::SceneTest {
 protected:
  SimulationPlaybackTest() {
    simulation.m_Frames.first = 1;
    simulation.m_Frames.count = 100;
    simulation.m_Frames.current = 1;
    simulation.m_Frames.step = 1;
    workspace.simulation = simulation.PlaybackFrames();
    workspace.model = &model;
    scene->SetSceneMode(kw::view3d::kSceneSimulation);
  }
  void Ticks(int times) {
    for (int i = 0; i < times; ++i) Render();
  }
  CSimulationBase simulation{"Walk"};
};

TEST_F(SimulationPlaybackTest, HundredFramesLoopBounceAndStopAtTheirEnd) {
  struct Case {
    bool loop, bi;
    int ticks;
    int32_t current, step;
  } const cases[] = {
      {true, false, 100, 101, 1},  // the range runs to first + count
      {true, false, 101, 1, 1},    // loop: back to the first frame
      {false, true, 101, 100, -1}, // bi-directional: turns back one short of the end
      {false, true, 201, 1, 1},    // ... and forward again below the first frame
      {false, false, 101, 101, 0}, // neither: held at the end
      {false, false, 150, 101, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.loop << " bi " << c.bi << " ticks " << c.ticks);
    simulation.m_Frames.current = 1;
    simulation.m_Frames.step = 1;
    scene->simulationLoop = c.loop;
    scene->simulationBiDirectional = c.bi;
    Ticks(c.ticks);
    EXPECT_EQ(simulation.m_Frames.current, c.current);
    EXPECT_EQ(simulation.m_Frames.step, c.step);
  }
  // Paused, or in another scene mode, or in a pick pass, the frame stays.
  simulation.m_Frames.current = 40;
  simulation.m_Frames.step = 0;
  Ticks(5);
  EXPECT_EQ(simulation.m_Frames.current, 40);
  simulation.m_Frames.step = 1;
  Render(RenderMode::Selection);
  scene->SetSceneMode(kw::view3d::kSceneAnimation);
  Ticks(3);
  EXPECT_EQ(simulation.m_Frames.current, 40);
}

TEST_F(SimulationPlaybackTest, FilePoseIsDrawnAtTheSimulationsFrame) {
  PoseTheShank(2);  // no pose at frame 2
  workspace.simulation = nullptr;
  Render();
  EXPECT_EQ(sink.Count("mesh"), 1);  // the view's own frame 1
  workspace.simulation = simulation.PlaybackFrames();
  Render();  // the simulation moves from frame 1 to 2
  EXPECT_EQ(simulation.m_Frames.current, 2);
  EXPECT_EQ(sink.Count("mesh"), 0);
  Render();
  EXPECT_EQ(sink.Count("mesh"), 1);
}

}  // namespace
