// The recalc pipeline's section of a workspace file: the command count, then each command's
// script text, all under one tag, in both flavours.
#pragma once

#include <cstdint>

class CArchive;
class CPipeline;
class CRawStream;
class RecordIo;

inline constexpr int32_t kRecalcScriptTag = 20050525;

// Work on g_pRecalcPipeline (nothing without one). Reading appends each text whose command is
// not already in the pipeline (cached texts compared ignoring case).
void SerializeRecalcScript(CArchive& ar);
void SerializeRecalcScriptRaw(CRawStream& stream);
void SerializeRecalcScriptRecords(RecordIo& io, CPipeline& pipeline, int32_t fileVersion, bool archiveFlavour);
