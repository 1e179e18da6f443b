// A catalogue with every command registered, scripted user interaction and helpers to load and
// run script text and to read the log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"

class PipelineTest : public ::testing::Test {
 protected:
  PipelineTest() {
    CreateTextCatalogue();
    kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
    RegisterAllCommands(catalogue);
  }
  ~PipelineTest() override { kw::core::SetSettingsFilePath(""); }

  // Loads text (as from memory) into the pipeline and runs it.
  void RunText(const std::string& text, bool halt = false) {
    pipeline.DeleteCommands();
    pipeline.LoadScriptText(text);
    pipeline.Run(nullptr, log, halt, false);
  }

  // Texts of the log entries of one severity, in order.
  std::vector<std::string> Lines(int32_t severity) const {
    std::vector<std::string> lines;
    for (const auto& entry : log.entries) {
      if (entry.severity == severity) lines.push_back(entry.text);
    }
    return lines;
  }
  // The comment lines (severity 2) that are not the runner's own separators.
  std::vector<std::string> Comments() const {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(LOG_SEPARATOR)) {
      if (!line.empty() && line != std::string(75, '-')) lines.push_back(line);
    }
    return lines;
  }
  bool Logged(const std::string& text) const {
    for (const auto& entry : log.entries) {
      if (entry.text == text) return true;
    }
    return false;
  }
  // True when an error line holds the text.
  bool ErrorWith(const std::string& text) const {
    for (const std::string& line : Lines(LOG_ERROR)) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  int ErrorCount() const { return static_cast<int>(Lines(LOG_ERROR).size()); }

  ScratchFolder scratch;
  kw::platform::ScriptedUserInterface ui;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  CCommandCatalogue catalogue;
  CPipeline pipeline;
  CProcessingLog log;
};
