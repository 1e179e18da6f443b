// A test suite with the command catalogue of the real-time commands, made once per suite.
#pragma once

#include <gtest/gtest.h>

#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_commands.h"

namespace kw::realtime::testing {

class RealTimeCatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CreateTextCatalogue();
    AddRealTimeCommandFactories();
    catalogue_ = new CCommandCatalogue;
    RegisterAllCommands(*catalogue_);
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    catalogue_ = nullptr;
  }
  static inline CCommandCatalogue* catalogue_ = nullptr;
};

}  // namespace kw::realtime::testing
