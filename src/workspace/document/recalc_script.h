// The recalc pipeline's section of a workspace file: the command count, then each command's
// script text, all under one tag, in both flavours.
#pragma once

#include <cstdint>

#include "pipeline/pipeline_origin.h"

class CArchive;
class CPipeline;
class CRawStream;
class RecordIo;

inline constexpr int32_t kRecalcScriptTag = 20050525;

// Work on g_pRecalcPipeline (nothing without one). Reading appends each text whose command is
// not already in the pipeline (cached texts compared ignoring case); each command read carries
// the origin of the read (a workspace file, or a library workspace), so that an outside program
// it names is only started once the user agrees.
void SerializeRecalcScript(CArchive& ar);
void SerializeRecalcScriptRaw(CRawStream& stream);
void SerializeRecalcScriptRecords(RecordIo& io, CPipeline& pipeline, int32_t fileVersion, bool archiveFlavour);

namespace kw::document {
// While it lives, recalc commands read from workspace files carry the given origin (the
// library reads its workspaces through the document); otherwise they carry WorkspaceFile.
class RecalcReadOrigin {
 public:
  explicit RecalcReadOrigin(kw::pipeline::PipelineOrigin origin);
  ~RecalcReadOrigin();
  RecalcReadOrigin(const RecalcReadOrigin&) = delete;
  RecalcReadOrigin& operator=(const RecalcReadOrigin&) = delete;

 private:
  kw::pipeline::PipelineOrigin previous_;
};
}  // namespace kw::document
