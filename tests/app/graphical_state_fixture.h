// A pipeline with the shell's graphical-state commands registered, for their tests.
#pragma once

#include "app/graphical_state_commands.h"
#include "pipeline/pipeline_fixture.h"

struct GraphicalStateFactories {
  GraphicalStateFactories() { kw::app::RegisterGraphicalStateCommandFactories(); }
};

// The factories are given before the pipeline fixture registers the catalogue.
class GraphicalStateTest : public GraphicalStateFactories, public PipelineTest {
 protected:
  // The one command of the pipeline after RunText.
  template <typename T>
  T* Command(size_t index = 0) {
    return index < pipeline.Commands.size() ? dynamic_cast<T*>(pipeline.Commands[index].get()) : nullptr;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& entry : log.entries) texts.push_back(entry.text);
    return texts;
  }
};
