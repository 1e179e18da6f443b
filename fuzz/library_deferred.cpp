// Reads arbitrary bytes as the workspace file of an indexed library motion file: the first byte
// picks the flavour and the parameter block count, the next four the stored position the index
// gave, the rest is the workspace file. The deferred loads must check the position and every
// count they read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "document_fuzz_support.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/workspace_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  fuzzing::QuietDocument();
  const bool raw = (data[0] & 1) != 0;
  const int32_t position =
      static_cast<int32_t>(static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                           static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24);
  // In memory-backed storage where there is one: the file is written and read on every run.
  static const std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string path =
      folder + "/kestrova_fuzz_deferred_" + std::to_string(::getpid()) + (raw ? ".kwz" : ".kwo");
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 5, 1, size - 5, file);
    std::fclose(file);
  }
  kw::platform::ScriptedUserInterface ui;
  {
    // The rows go into a table of this run, so that nothing of the workspace needs clearing.
    CDataTable table;
    C3DFile file;
    file.m_pDataTable = &table;
    file.m_FileName = "lib\\walk.c3d";
    file.m_FromWorkspaceLibrary = true;
    file.m_DataLoaded = false;
    file.m_LibraryWorkspacePath = path;
    file.m_StoredRecordPosition = position;
    file.m_ParameterRecordsPosition = position;
    file.m_ParameterBlockCount = data[0] >> 1;
    LoadIndexedMotionFile(file);
    // The full read may change the block count; the blocks read are always as many as it gives.
    std::vector<char> blocks;
    if (LoadIndexedC3DData(file, blocks) &&
        blocks.size() != static_cast<size_t>(file.m_ParameterBlockCount) * 512)
      __builtin_trap();
  }
  std::remove(path.c_str());
  return 0;
}
