// A catalogue with every command, a scratch settings file, scripted message boxes and helpers
// to drive modal dialogs offscreen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/scripted_user_interface.h"

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    CreateTextCatalogue();
    kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
    WriteProfileStdString("Recent Folder", "PluginPath", scratch.path() + "/plugins/");
    RegisterAllCommands(catalogue);
  }
  ~UiTest() override { kw::core::SetSettingsFilePath(""); }

  // Runs action on the next modal dialog that opens (from inside its exec()).
  static void OnNextModal(std::function<void(QWidget*)> action) {
    QTimer::singleShot(0, [action] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr) << "no modal dialog is open";
      action(modal);
    });
  }

  ScratchFolder scratch;
  kw::platform::ScriptedUserInterface ui;
  CCommandCatalogue catalogue;
};

// The text of a pipeline: each command's name, in order.
inline std::vector<std::string> CommandNames(const CPipeline& pipeline) {
  std::vector<std::string> names;
  for (const auto& command : pipeline.Commands) names.push_back(command->ScriptName());
  return names;
}
