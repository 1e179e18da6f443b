// A workspace of hand-made motion files with the event commands registered and the event searches
// installed, over the pipeline fixture (catalogue, scripted interaction, log helpers).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_services.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/pipeline_fixture.h"
#include "support/missing_sample.h"
#include "workspace/workspace_fixture.h"

// Names the event tests share (a unity batch holds several of their files).
inline constexpr const char* kTrialA = "/data/a.c3d";
inline constexpr const char* kWalkTrial = "/data/walk.c3d";
// The time of a 1-based frame at 100 Hz.
inline float At(int32_t frame) {
  return static_cast<float>(frame - 1) / 100.0f;
}

// Registers the event command factories before the pipeline fixture fills its catalogue.
struct EventFactoriesFirst {
  explicit EventFactoriesFirst(void (*more)() = nullptr) {
    kw::events::AddEventCreationCommandFactories();
    if (more) more();
  }
};

class EventTest : private EventFactoriesFirst, public PipelineTest {
 protected:
  explicit EventTest(void (*moreFactories)() = nullptr) : EventFactoriesFirst(moreFactories) {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    kw::events::InstallEventSearches();
  }
  ~EventTest() override {
    kw::events::RemoveEventSearches();
    kw::events::SetEventEditorState(nullptr);
  }

  // A motion file of that many frames at that rate, selected with every file.
  ZIdCapDataFile* AddFile(const std::string& name, int32_t frames, float rate) {
    ZIdCapDataFile* file = workspace.Add(name);
    file->m_FrameCount = frames;
    file->m_PointRate = rate;
    workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }
  // A label holding these times as they are (no checks).
  CRow* AddLabel(const std::string& file, const std::string& name, const std::vector<float>& times) {
    CRow* row = kw::events::FindOrAddEventLabel(file, name);
    row->samples = times;
    return row;
  }
  // A one-component signal (or more, frame-major) of the file, in place of one of its identity.
  CRow* AddSignal(const std::string& file, const std::string& name, SignalType type, const std::vector<float>& samples,
                  int32_t components = 1, bool processed = false, const std::string& folder = "") {
    auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
    row->componentsStored = row->componentsUsed = components;
    if (type == SignalTypes::TARGET) {
      row->componentsStored = 5;
      row->componentsUsed = 3;
    }
    row->samples = samples;
    g_pDataTable->DeleteSignal(row->signalName, type, file, processed, folder);
    EXPECT_TRUE(g_pDataTable->AddSignal(row));
    return row;
  }
  // The times of the file's label, or none when it has no such label.
  std::vector<float> Times(const std::string& file, const std::string& name) const {
    const CRow* row = kw::events::FindEventLabel(file, name);
    return row ? kw::events::EventTimes(*row) : std::vector<float>{};
  }
  bool HasLabel(const std::string& file, const std::string& name) const {
    return kw::events::FindEventLabel(file, name) != nullptr;
  }
  // Runs script text over a fresh log.
  void Run(const std::string& text) {
    log.entries.clear();
    RunText(text);
  }

  WorkspaceFixture workspace;
};
