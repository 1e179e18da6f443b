// The batch benchmark's anchor: the same open-and-run as "kestrova trial -s script --batch" in a
// process of the engine alone, as the road test's workspace builds it (a document over the
// settings, the link models, the C3D reader, every engine command in the catalogue), with no Qt at
// all and none of the program's own commands. Prints the run's log; exits 0 after a run, 2 when
// the trial or the script was not read.
//
// With --bare first, the floor of a batch run: the same process builds no catalogue, the comment
// command (all the benchmark's script holds) the only command registered.
//
// With --open first, the engine alone reading trials (the first-map benchmark's anchor): the
// files that follow are opened as the command line's are, then the process ends at once, as the
// window timed beside it is ended once its window is mapped; exits 0 when every file was opened.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/engine_commands.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "models/hybrid/link_models.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/parameter_commands.h"
#include "pipeline/pipeline.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

int main(int argc, char** argv) {
  const bool open = argc >= 3 && std::string(argv[1]) == "--open";
  const bool bare = argc == 4 && std::string(argv[1]) == "--bare";
  if (bare) ++argv;
  if (!open && argc != (bare ? 4 : 3)) {
    std::fprintf(stderr, "usage: engine_run [--bare] trial.c3d script.kss | engine_run --open trial...\n");
    return 2;
  }
  kw::core::SetSettingsPersisted(false);
  CreateTextCatalogue();
  kw::models::InstallLinkModels();
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.readC3DFile = [](const std::string& path) -> ZIdCapDataFile* {
    auto* file = new C3DFile(path, g_pDataTable);
    if (file->m_OpenStatus == 0) return file;
    delete file;
    return nullptr;
  };
  readers.openFileByExtension = [](const std::string& path) {
    ZIdCapDataFile* file = kw::workspace::Readers().readC3DFile(path);
    if (file != nullptr) g_pWorkspaceFileList->AddFileToWorkspace(file);
    return file != nullptr;
  };
  int status = 2;
  {
    CKestrovaDoc document;
    document.OnNewDocument();
    if (open) {
      const std::vector<std::string> files(argv + 2, argv + argc);
      const bool all = document.OpenCommandLineFiles(files) == static_cast<int>(files.size());
      _exit(all ? 0 : 2);
    }
    if (bare) {
      g_pCommandCatalogue->RegisterCommand(std::make_unique<CCommandComment>());
    } else {
      kw::app::AddEngineCommandFactories();
      RegisterAllCommands(*g_pCommandCatalogue);
    }
    if (document.OpenCommandLineFiles({argv[1]}) == 1 && g_pMainPipeline != nullptr) {
      g_pMainPipeline->LoadScriptFile(argv[2]);
      CProcessingLog log;
      g_pMainPipeline->Run(nullptr, log, false, false);
      for (const CProcessingLogEntry& entry : log.entries) std::puts(entry.text.c_str());
      status = g_pMainPipeline->Commands.empty() ? 2 : 0;
    }
  }
  kw::workspace::Readers() = WorkspaceReaders();
  return status;
}
