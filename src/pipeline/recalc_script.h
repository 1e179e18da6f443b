// The recalc pipeline's section of the workspace file, in both flavours: a count record and
// one text record per command, all tagged 20050525.
#pragma once

#include <cstdint>
#include <functional>

class CArchive;
class CPipeline;
class CRawStream;

namespace kw::pipeline {

inline constexpr std::int32_t kRecalcScriptTag = 20050525;

// Files older than the section rebuild the recalc pipeline from the workspace's model-based
// signal definitions; the workspace layer passes that step here (it may be empty).
using RecalcRebuild = std::function<void(CPipeline&)>;

}  // namespace kw::pipeline

// Writes the pipeline's commands when the archive is storing; otherwise reads them (version is
// the workspace file's) and appends every text not already held.
void SerializeRecalcScript(CArchive& ar, CPipeline& recalc, std::int32_t version,
                           const kw::pipeline::RecalcRebuild& rebuild = {});
void SerializeRecalcScriptRaw(CRawStream& stream, CPipeline& recalc, std::int32_t version,
                              const kw::pipeline::RecalcRebuild& rebuild = {});
