// Writes the manual's command reference (Markdown) from the program's command catalogue into the
// folder given: the build runs it, so that the reference lists exactly the commands of the build.
#include <cstdio>

#include "app/command_reference.h"
#include "app/kestrova_application.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  if (!kw::app::WriteCommandReference(catalogue, argv[1])) {
    std::fprintf(stderr, "the command reference could not be written into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
