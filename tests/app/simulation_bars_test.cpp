/*
 * Clicks the buttons of the simulation slider bars and checks what the buttons, the attached view,
 * the simulation and the log hold afterwards. The first three tests build a bar on its own and
 * supply its surroundings themselves: a recording view through AttachView, and hooks for the
 * current simulation, the active file and the log. Those hooks capture local variables by
 * reference, so a test changes what the bar sees by assigning to a local between clicks. The last
 * test starts the whole application instead and follows the bar as the main frame changes mode.
 */
#include "app/simulation_bars.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "core/processing_log.h"
#include "program_session_fixture.h"
#include "simulation/simulation_base.h"
#include "support/shell_test_support.h"
#include "view3d/scene/playback.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace {

// Records the last flags a bar sent. Both start true, a pair that no row of the click tables
// expects, so the first row cannot pass unless SetSimulationFlags has been called.
struct SimulationFlagView : kw::view3d::IPlaybackView {
  bool CaptureRate() const override { return true; }
  int32_t FramesMoving() const override { return 0; }
  void SetFramesMoving(int32_t) override {}
  void SetCurrentFrame(int32_t) override {}
  void SetSimulationFlags(bool l, bool b) override { loop = l, bi = b, ++calls; }
  bool loop = true, bi = true;
  int calls = 0;
};

// One click on Loop or Bi-Direct and what both bars show afterwards.
struct EndModeClick {
  bool onLoop;
  bool loopChecked, biChecked, viewLoop, viewBi;
};

// Rows are cumulative: each click starts from the state the row before it left, so reordering or
// removing a row changes what the later ones must expect. Bar needs only Loop(), BiDirect() and
// EndMode(), which lets both kinds of bar share the table format.
template <class Bar>
void ClickEndModes(Bar& bar, const SimulationFlagView& view, std::initializer_list<EndModeClick> clicks) {
  int n = 0;
  for (const EndModeClick& c : clicks) {
    SCOPED_TRACE(::testing::Message() << "click " << ++n << (c.onLoop ? " Loop" : " Bi-Direct"));
    (c.onLoop ? bar.Loop() : bar.BiDirect())->click();
    EXPECT_EQ(bar.Loop()->isChecked(), c.loopChecked);
    EXPECT_EQ(bar.BiDirect()->isChecked(), c.biChecked);
    EXPECT_EQ(view.loop, c.viewLoop);
    EXPECT_EQ(view.bi, c.viewBi);
    // The condition groups as (loopChecked || biChecked) ? 1 : 0, so EndMode tells that one of the
    // two is on, not which one.
    EXPECT_EQ(bar.EndMode(), c.loopChecked || c.biChecked ? 1 : 0);
  }
}

TEST(SimulationBars, EndModeButtonsAreAThreeWaySwitch) {
  SimulationFlagView view;
  CSimulationSliderBar bar;
  bar.AttachView(&view);
  EXPECT_EQ(bar.objectName(), "IDD_217");
  EXPECT_TRUE(bar.Loop()->isChecked());
  EXPECT_EQ(bar.EndMode(), 1);
  ClickEndModes(bar, view,
            {
                {true, false, false, false, false},  // the active one clicked: off
                {true, true, false, true, false},
                {false, false, true, false, true},  // Bi-Direct over Loop in one click
                {false, false, false, false, false},
                {false, false, true, false, true},  // from off
                {true, true, false, true, false},   // Loop over Bi-Direct
            });

  // The arm bar starts with neither checked; its radio buttons follow the same switch.
  CSimulationSliderBarKinArm arm;
  arm.AttachView(&view);
  EXPECT_EQ(arm.objectName(), "IDD_246");
  EXPECT_FALSE(arm.Loop()->isChecked());
  EXPECT_FALSE(arm.BiDirect()->isChecked());
  ClickEndModes(arm, view,
            {
                {true, true, false, true, false},
                {false, false, true, false, true},
                {false, false, false, false, false},
            });
}

TEST(SimulationBars, PlayPauseTogglesTheStepAndThePicture) {
  CSimulationBase simulation("Walk");
  CSimulationBase* current = nullptr;
  CSimulationSliderBar bar;
  // The hook reads the local at each call, so the assignment below gives the bar its simulation
  // without setting the hook again.
  bar.simulation = [&] { return current; };
  bar.PlayPause()->click();  // no simulation: nothing
  EXPECT_EQ(bar.ShownIcon(), CSimulationSliderBar::kPlayIcon);
  current = &simulation;
  // A step of 0 becomes 1, and any other step here becomes 0: -1 stops rather than turning into 1.
  // The icon shows what the next click would do, so a step of 1 goes with the pause icon.
  struct Case {
    int32_t before, after;
    int icon;
  } const cases[] = {{0, 1, CSimulationSliderBar::kPauseIcon},
                     {1, 0, CSimulationSliderBar::kPlayIcon},
                     {-1, 0, CSimulationSliderBar::kPlayIcon}};
  for (const Case& c : cases) {
    // The step is set without telling the bar. Before the third click the bar still shows the play
    // icon from the second, while the step is -1; the expected 0 is reached only if the click goes
    // by the step and not by the picture.
    simulation.m_Frames.step = c.before;
    bar.PlayPause()->click();
    EXPECT_EQ(simulation.m_Frames.step, c.after) << "from step " << c.before;
    EXPECT_EQ(bar.ShownIcon(), c.icon) << "from step " << c.before;
  }
}

TEST(SimulationBars, ArmRunStoresPerturbationsInOrderAndRunsTheAnalysis) {
  // Nothing hands this object to the bar, yet the bar's messages are expected in its boxes, so it
  // must exist before the first click.
  kw::platform::ScriptedUserInterface ui;
  CSimulationBase simulation("Arm");
  CSimulationSliderBarKinArm bar;
  bool active = true;
  CSimulationBase* current = &simulation;
  bar.simulation = [&] { return current; };
  bar.hasActiveFile = [&] { return active; };
  std::vector<std::string> shown;
  bar.showLog = [&](const CProcessingLog& log) {
    for (const auto& entry : log.entries) shown.push_back(entry.text);
  };
  const std::string missing1 = "You must enter a perturbation for signal 1!";
  const std::string missing2 = "You must enter a perturbation for signal 2!";
  struct Case {
    const char* signal1;
    const char* signal2;
    std::string message;  // empty: none, the analysis runs
    // 9 means the field was not written. In the first row signal 2 holds a good "2" but still
    // stays 9, because a bad signal 1 ends the run before signal 2 is stored.
    float stored1, stored2;
  } const cases[] = {
      {"", "2", missing1, 9, 9},
      {"abc", "2", missing1, 9, 9},  // not a number: as if empty
      {"1.5x", "2", missing1, 9, 9},
      {"1.5", "", missing2, 1.5f, 9},  // signal 1 is kept
      {"1.5", "two", missing2, 1.5f, 9},
      {" -2e-1 ", "+3", "", -0.2f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "'" << c.signal1 << "', '" << c.signal2 << "'");
    // Reset for each case, since a stored 1.5 would otherwise carry over and hide a missing or
    // unwanted write. No input in the table parses to 9.
    simulation.m_PerturbationSignal1 = simulation.m_PerturbationSignal2 = 9;
    ui.boxes.clear();
    shown.clear();
    bar.Signal1Box()->setText(c.signal1);
    bar.Signal2Box()->setText(c.signal2);
    bar.Run()->click();
    EXPECT_EQ(simulation.m_PerturbationSignal1, c.stored1);
    EXPECT_EQ(simulation.m_PerturbationSignal2, c.stored2);
    if (c.message.empty()) {
      EXPECT_TRUE(ui.boxes.empty());
      // This log entry is the evidence that the run got past both boxes and asked the simulation
      // for its analysis.
      EXPECT_EQ(shown, std::vector<std::string>{"Error! No analysis is available for this simulation."});
    } else {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, c.message);
      EXPECT_TRUE(shown.empty());
    }
  }
  // Without an active file, or without a simulation, the run does nothing.
  for (int without = 0; without < 2; ++without) {
    // Pass 0 has a simulation but no active file; pass 1 has an active file but no simulation.
    active = without != 0;
    current = without != 0 ? nullptr : &simulation;
    ui.boxes.clear();
    shown.clear();
    // An empty signal 1 would raise its message if the run got as far as reading the boxes, so the
    // empty ui.boxes below shows that both conditions are checked first.
    bar.Signal1Box()->clear();
    bar.Run()->click();
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(shown.empty());
  }
}

class SimulationModeTest : public ShellTest {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but GoogleTest still calls TearDown.
    ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, ProgramSessionOptions(*session, dialogs, settings.folder.path())));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override { app.ExitInstance(); }

  // Members are destroyed in reverse order: app goes before the session and the dialogs that its
  // start options were built from. Keep this order.
  IDocumentDialogs dialogs;
  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  kw::app::CKestrovaApp app;
  CMainFrame* frame = nullptr;
};

TEST_F(SimulationModeTest, TheSimulationModeHostsItsBarInTheSliderPane) {
  auto* bar = qobject_cast<CSimulationSliderBar*>(frame->Bar(CMainFrame::kSimulationBar));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->parentWidget(), frame->SliderView());
  frame->SwitchToMode(kModeEventProcessing, false);
  EXPECT_FALSE(frame->SliderView()->isVisibleTo(frame));
  frame->SwitchToMode(kModeSimulation, false);
  EXPECT_EQ(g_ApplicationMode, kModeSimulation);
  // isVisibleTo(frame) leaves out whether the frame itself is on the screen, so the check concerns
  // only the pane's own state within it.
  EXPECT_TRUE(frame->SliderView()->isVisibleTo(frame));
  EXPECT_TRUE(bar->isVisibleTo(frame));
  // The viewport gives up exactly the bar's height while the pane is shown, and gets it back as 0
  // once the mode is left.
  EXPECT_EQ(frame->Viewport().sliderHeight, bar->height());
  EXPECT_EQ(bar->width(), frame->SliderView()->width());
  frame->SwitchToMode(kModeModelBuilder, false);
  EXPECT_FALSE(frame->SliderView()->isVisibleTo(frame));
  EXPECT_FALSE(bar->isVisibleTo(frame));
  EXPECT_EQ(frame->Viewport().sliderHeight, 0);
}

}  // namespace
