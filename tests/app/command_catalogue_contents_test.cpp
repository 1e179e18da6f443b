// The program's command catalogue, field by field, against the digest of the catalogue as it was
// known to be: every command's names, category, flags, texts and parameters with their defaults,
// and the order of every list the command reference, the command lists and scripts come from.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/program_commands.h"
#include "core/text_catalogue.h"
#include "support/catalogue_dump.h"

TEST(CommandCatalogueContents, EveryCommandAsBeforeInEveryCatalogueOfTheProcess) {
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  // The first catalogue of a process and a later one (tests and documents make several).
  for (int round = 0; round < 2; ++round) {
    CCommandCatalogue catalogue;
    RegisterAllCommands(catalogue);
    EXPECT_EQ(catalogue.Prototypes.size(), 308u);
    const std::string dump = kw::testing::DumpCatalogue(catalogue);
    const std::string digest = kw::testing::Digest(dump);
    if (digest != "68f851c3086f7c39") {
      const std::string path = ::testing::TempDir() + "command_catalogue_dump.txt";
      std::ofstream(path, std::ios::binary) << dump;
      ADD_FAILURE() << "catalogue " << round << " differs (digest " << digest << "); its dump is in " << path;
    }
  }
}
