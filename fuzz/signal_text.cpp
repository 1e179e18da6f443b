// The tab-delimited signal text read from arbitrary bytes into a workspace with one open motion
// file and GLOBAL.
#include "workspace/signal_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/processing_log.h"
#include "workspace_fuzz_support.h"

namespace fuzzing {
KW_IMPLEMENT_DYNCREATE(FuzzMotionFile, ZIdCapDataFile)
KW_IMPLEMENT_DYNCREATE(FuzzModel, KWObject)
}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzWorkspace workspace;
  ZIdCapDataFile* file = workspace.files->FindFileNoLoad("a.c3d");
  file->m_FrameCount = 20;
  file->m_PointRate = 100.0f;
  file->m_AnalogSamplesPerFrame = 4;
  CProcessingLog log;
  ImportTabDelimitedText(std::string(reinterpret_cast<const char*>(data), size), log);
  return 0;
}
