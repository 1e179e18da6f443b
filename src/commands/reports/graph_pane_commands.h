// Interactive_Graph_Signals and Interactive_Remove_Graph_Signals: signals put into and taken out
// of the data tree's graph panes (kw::datatree::GraphPaneSignals) of the signal and event
// processing mode. Without a data tree they say so and change nothing.
#pragma once

#include <memory>

#include "pipeline/command_base.h"

class CCommandDataProGraphSignals : public CCommandBase {
 public:
  CCommandDataProGraphSignals();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandDataProGraphSignals>();
  }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

class CCommandDataProRemoveGraphSignals : public CCommandBase {
 public:
  CCommandDataProRemoveGraphSignals();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandDataProRemoveGraphSignals>();
  }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  // Runs the check first: a pane number below 1 removes nothing.
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};
