// A pipeline fixture with every signal command registered, a workspace of hand-made motion files
// and the program's event-sequence search over the files' EVENT_LABEL rows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/event_creation/event_services.h"
#include "commands/metric/dft_metric_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_filter/signal_filter_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "commands/signal_process/signal_process_commands.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/pipeline_fixture.h"
#include "support/missing_sample.h"
#include "workspace/workspace_fixture.h"

// The motion file the signal-command tests open.
inline const std::string kWalk = "/data/walk.c3d";

// Registers the factories before the pipeline fixture fills its catalogue.
struct SignalCommandFactories {
  SignalCommandFactories() {
    kw::commands::AddSignalMathCommandFactories();
    kw::commands::AddSignalFilterCommandFactories();
    kw::commands::AddSignalProcessCommandFactories();
    kw::commands::AddDftMetricCommandFactories();
    kw::commands::AddMetricCommandFactories();
  }
};

// C++ constructs base classes in the order they are listed, so SignalCommandFactories must stay
// ahead of PipelineTest. Swapped, the catalogue would be filled before these commands are
// registered.
class SignalCommandTest : private SignalCommandFactories, public PipelineTest {
 protected:
  SignalCommandTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    // The program's one event-sequence search, over the files' EVENT_LABEL rows.
    kw::events::InstallEventSearches();
  }
  // Undoes the constructor's InstallEventSearches, so the search does not outlast the test. The
  // body runs before the workspace member is destroyed.
  ~SignalCommandTest() override { kw::events::RemoveEventSearches(); }

  ZIdCapDataFile* AddFile(const std::string& path, int32_t frames, float rate, uint16_t analogPerFrame = 0) {
    ZIdCapDataFile* file = workspace.Add(path);
    file->m_FrameCount = frames;
    file->m_PointRate = rate;
    file->m_AnalogSamplesPerFrame = analogPerFrame;
    // Selecting again after each add makes the new file active too. A test that wants no active
    // file must therefore change the selection after its last AddFile.
    workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }

  // A row of `used` components per frame (TARGET rows store five: x, y, z, residual 0, 0).
  static CRow* AddRow(const std::string& file, const std::string& name, SignalType type,
                      const std::vector<std::vector<float>>& frames, float rate = 0.0f,
                      bool processed = false, const std::string& folder = "") {
    auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
    // The first frame sets the width for the whole row, and an empty series counts as one
    // component. The samples are stored frame after frame, so each frame must have the same number
    // of values.
    const int32_t used = frames.empty() ? 1 : static_cast<int32_t>(frames[0].size());
    row->componentsUsed = used;
    row->componentsStored = type == SignalTypes::TARGET ? 5 : used;
    row->rate = rate;
    for (const auto& frame : frames) {
      row->samples.insert(row->samples.end(), frame.begin(), frame.end());
      // The TARGET frame {1, 1, 1} is stored as 1, 1, 1, 0, 0, while one with a missing x gets
      // residual -1. Only x is tested, so {3, 3, kNo} still gets residual 0. A TARGET frame has to
      // supply exactly x, y and z, or the stored count of five no longer fits the samples.
      if (type == SignalTypes::TARGET)
        row->samples.insert(row->samples.end(), {frame[0] == kNo ? -1.0f : 0.0f, 0.0f});
    }
    // A failed add is reported but does not stop the test, because EXPECT continues and the
    // pointer is still returned.
    EXPECT_TRUE(g_pDataTable->AddSignal(row));
    return row;
  }
  // Wraps each value in a frame of its own, so {1, 2, 3} becomes three frames of one component.
  // TARGET rows need three values per frame and so go through AddRow.
  static CRow* AddSeries(const std::string& file, const std::string& name, SignalType type,
                         const std::vector<float>& values, float rate = 0.0f, bool processed = false,
                         const std::string& folder = "") {
    std::vector<std::vector<float>> frames;
    for (float v : values) frames.push_back({v});
    return AddRow(file, name, type, frames, rate, processed, folder);
  }
  // Stores one event time in seconds per sample, in an original row with no rate. That is the kind
  // of row the installed event search reads.
  static void AddEvents(const std::string& file, const std::string& name, const std::vector<float>& times) {
    AddSeries(file, name, SignalTypes::EVENT_LABEL, times);
  }

  // Looks for a processed row by default, whereas AddRow and AddSeries create an original one by
  // default. A bare Find after a command thus sees the result and not the source of the same name.
  static CRow* Find(const std::string& file, const std::string& name, SignalType type, bool processed = true,
                    const std::string& folder = "") {
    return g_pDataTable->FindSignal(file, name, type, processed, folder);
  }
  // A null row gives an empty vector, so a result that was never made shows up as a failed
  // comparison instead of a crash.
  static std::vector<float> Component(const CRow* row, int32_t component = 0) {
    return row ? row->CopyComponentToArray(component) : std::vector<float>{};
  }
  static std::vector<float> Values(const std::string& file, const std::string& name, SignalType type,
                                   int32_t component = 0, bool processed = true,
                                   const std::string& folder = "") {
    return Component(Find(file, name, type, processed, folder), component);
  }

  // Built after PipelineTest but before the constructor body, which is why that body can already
  // reset it.
  WorkspaceFixture workspace;
};

// Element-wise closeness of two series (missing samples must match exactly).
inline void ExpectNear(const std::vector<float>& actual, const std::vector<double>& expected,
                       double tolerance, const char* what = "") {
  // The size check has to be an ASSERT, since the loop indexes actual by the length of expected.
  // It leaves only this helper, and the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == kNo)
      EXPECT_EQ(actual[i], kNo) << what << " sample " << i;
    else
      EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " sample " << i;
  }
}
