/*
 * Saves and loads the recalc pipeline as a count record followed by one script text per command,
 * once for a CArchive and once for a CRawStream. Loading turns each text back into a command and
 * adds it to what the pipeline already holds, leaving out texts it has. Data of a version below
 * kRecalcScriptTag has no such records, so the rebuild callback, when given, fills the pipeline
 * instead.
 */
#include "pipeline/recalc_script.h"

#include "core/ini_file.h"
#include "core/raw_stream.h"
#include "core/tagged_records.h"
#include "pipeline/command_properties.h"
#include "pipeline/pipeline.h"

using kw::pipeline::EqualsNoCase;
using kw::pipeline::kRecalcScriptTag;

namespace {

// Compares whole texts, ignoring case only; a different blank or parameter order makes a different
// command here.
bool HoldsText(const CPipeline& recalc, const std::string& text) {
  for (const auto& command : recalc.Commands) {
    if (EqualsNoCase(command->GetCachedScriptText(), text)) return true;
  }
  return false;
}

// AppendCommand has no duplicate test, so it is done here first. The text is taken by value
// because CreateCommandFromText changes it in place.
void AppendUnlessHeld(CPipeline& recalc, std::string text) {
  if (HoldsText(recalc, text)) return;
  recalc.AppendCommand(CreateCommandFromText(text));
}

// Segment values written with display names come back as the keys of the segment-names file.
std::string WithSegmentKeys(std::string text) {
  std::string stripped = text;
  std::unique_ptr<CCommandBase> command = CreateCommandFromText(stripped);
  // A prefix test: rfind from position 0 can match only at the start. Other commands keep their
  // text, less comments and leading blanks.
  if (command->GetCachedScriptText().rfind("Compute_Model_Based_Data", 0) != 0) return stripped;
  for (const char* name : {"SEGMENT", "REFERENCE_SEGMENT", "RESOLUTION_COORDINATE_SYSTEM"}) {
    const std::string value = command->GetValue(name);
    command->SetValue(name, GetSegmentNamesKey("Segment Names", value, value));
  }
  // The caller gets the text, not this temporary command, so the new values must be written into
  // it first.
  command->RefreshScriptText();
  return command->GetCachedScriptText();
}

}  // namespace

void SerializeRecalcScript(CArchive& ar, CPipeline& recalc, std::int32_t version,
                           const kw::pipeline::RecalcRebuild& rebuild) {
  if (ar.IsStoring()) {
    // The count goes first because the reader relies on it: three commands make four records.
    ArchiveWriteIntRecord(ar, static_cast<std::int32_t>(recalc.Commands.size()), kRecalcScriptTag);
    for (const auto& command : recalc.Commands) ArchiveWriteStringRecord(ar, command->GetScriptText(), kRecalcScriptTag);
    return;
  }
  if (version < kRecalcScriptTag) {
    if (rebuild) rebuild(recalc);
    return;
  }
  std::int32_t count = 0;
  ArchiveReadIntRecord(version, ar, kRecalcScriptTag, count);
  std::string text;
  // Every read consumes a record, so a damaged count ends with the archive's end-of-file error.
  for (std::int32_t i = 0; i < count; ++i) {
    ArchiveReadStringRecord(version, ar, kRecalcScriptTag, text);
    // Keys are put in before the duplicate test, so a text with display names matches a held
    // command that already uses the keys.
    AppendUnlessHeld(recalc, WithSegmentKeys(text));
  }
}

void SerializeRecalcScriptRaw(CRawStream& stream, CPipeline& recalc, std::int32_t version,
                              const kw::pipeline::RecalcRebuild& rebuild) {
  if (stream.IsStoring()) {
    stream.WriteIntRecord(kRecalcScriptTag, static_cast<std::int32_t>(recalc.Commands.size()));
    for (const auto& command : recalc.Commands) stream.WriteStringRecord(kRecalcScriptTag, command->GetScriptText());
    return;
  }
  if (version < kRecalcScriptTag) {
    if (rebuild) rebuild(recalc);
    return;
  }
  std::int32_t count = 0;
  stream.ReadIntRecord(version, kRecalcScriptTag, count);
  std::string text;
  // A failed read of the count, or a count of zero or less, loads nothing.
  for (std::int32_t i = 0; i < count && !stream.Failed(); ++i) {
    stream.ReadStringRecord(version, kRecalcScriptTag, text);
    if (stream.Failed()) break;  // the stream ended before the count it gave
    AppendUnlessHeld(recalc, text);
  }
}
