/*
 * Stores the recalc pipeline as a command count followed by script texts, and rebuilds commands
 * from those texts on reading. The archive and raw entry points wrap their stream in a RecordIo
 * and share SerializeRecalcScriptRecords; only archive texts pass through MapSegmentNames. Reading
 * adds to the pipeline and does not clear it. Each command added is stamped with g_readOrigin,
 * which a RecalcReadOrigin must set before the read starts.
 */
#include "workspace/document/recalc_script.h"

#include <memory>
#include <string>

#include "core/ini_file.h"
#include "core/persistent_object.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "pipeline/command_properties.h"
#include "pipeline/pipeline.h"
#include "platform/archive.h"
#include "workspace/document/document_globals.h"

namespace {
kw::pipeline::PipelineOrigin g_readOrigin = kw::pipeline::PipelineOrigin::WorkspaceFile;

// The smallest text record: tag, type code and an empty text.
constexpr uint64_t kMinimumTextRecordBytes = 7;

// Compares with the text each command caches, not with a newly generated one; null entries are
// passed over.
bool PipelineHoldsText(const CPipeline& pipeline, const std::string& text) {
  for (const auto& command : pipeline.Commands) {
    if (command && kw::pipeline::EqualsNoCase(command->GetCachedScriptText(), text)) return true;
  }
  return false;
}

// The archive flavour's text as its command makes it: without its comment lines and, for a
// model-based command, with the segment parameters' display names brought back to the segment codes.
void MapSegmentNames(std::string& text) {
  std::unique_ptr<CCommandBase> command = CreateCommandFromText(text);
  // A match at position 0 is a prefix test, and unlike PipelineHoldsText it is case-sensitive.
  // Other commands leave the text as it came in.
  if (!command || command->GetCachedScriptText().rfind("Compute_Model_Based_Data", 0) != 0) return;
  for (const char* name : {"SEGMENT", "REFERENCE_SEGMENT", "RESOLUTION_COORDINATE_SYSTEM"}) {
    const std::string value = command->GetValue(name);
    if (value.empty()) continue;
    command->SetValue(name, GetSegmentNamesKey("Segment Names", value, value));
  }
  // The new values are only in the parameters until the text is regenerated, so this must precede
  // the copy back into text.
  command->RefreshScriptText();
  text = command->GetCachedScriptText();
}
}  // namespace

void SerializeRecalcScriptRecords(RecordIo& io, CPipeline& pipeline, int32_t fileVersion,
                                  bool archiveFlavour) {
  if (io.IsStoring()) {
    io.WriteInt(kRecalcScriptTag, static_cast<int32_t>(pipeline.Commands.size()));
    for (const auto& command : pipeline.Commands)
      io.WriteString(kRecalcScriptTag, command ? command->GetScriptText() : "");
    return;
  }
  // Versions and tags are compared as numbers: a file of version 20050524 has no such section and
  // nothing is read, while 20050525 is read.
  if (fileVersion < kRecalcScriptTag) return;
  int32_t count = 0;
  io.ReadInt(fileVersion, kRecalcScriptTag, count);
  if (count <= 0) return;
  // Each text needs at least 7 bytes, so a count of 100 calls for 700 bytes; a damaged count is
  // stopped before the loop.
  if (!io.HoldsCount("commands of the recalculation pipeline", count, kMinimumTextRecordBytes)) return;
  std::string text;
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    io.ReadString(fileVersion, kRecalcScriptTag, text);
    if (io.Failed()) break;
    if (archiveFlavour) MapSegmentNames(text);
    // Runs after the segment mapping, so the mapped text is compared. Commands appended earlier in
    // this loop are searched too, which also catches repeats within one file.
    if (PipelineHoldsText(pipeline, text)) continue;
    std::string source = text;
    std::unique_ptr<CCommandBase> command = CreateCommandFromText(source);
    if (!command) continue;
    command->Origin = g_readOrigin;
    pipeline.Commands.push_back(std::move(command));
  }
}

namespace kw::document {
// Saving the former origin lets these objects nest, provided they end in reverse order.
RecalcReadOrigin::RecalcReadOrigin(kw::pipeline::PipelineOrigin origin) : previous_(g_readOrigin) {
  g_readOrigin = origin;
}
RecalcReadOrigin::~RecalcReadOrigin() { g_readOrigin = previous_; }
}  // namespace kw::document

void SerializeRecalcScript(CArchive& ar) {
  if (g_pRecalcPipeline == nullptr) return;
  ArchiveRecordIo io(ar);
  // When the archive has no document of this type, the cast gives null and the current file
  // version is assumed.
  auto* document = dynamic_cast<KWSerializeObject*>(ar.m_pDocument);
  SerializeRecalcScriptRecords(io, *g_pRecalcPipeline,
                               document ? document->m_FileVersion : kw::kCurrentFileVersion, true);
}

void SerializeRecalcScriptRaw(CRawStream& stream) {
  if (g_pRecalcPipeline == nullptr) return;
  RawRecordIo io(stream);
  SerializeRecalcScriptRecords(io, *g_pRecalcPipeline, stream.GetHeaderVersion(), false);
}
