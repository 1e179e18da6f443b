/*
 * Imports gait events from the spreadsheet that lies beside each selected motion file. For each
 * file the companion path is built, its bytes are read and parsed, and the outcome is checked for
 * version, start and offset in turn before any event is added. Frame numbers are turned into times
 * through the open motion file, which must therefore be found first. A spreadsheet refused for its
 * contents only skips that file, while a GLOBAL name or an unreadable spreadsheet ends the run.
 */
#include "commands/event_creation/orthotrak_events.h"

#include <string>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/text_catalogue.h"
#include "data/motionfile/motion_file.h"
#include "importers/event_readers.h"
#include "importers/text_bytes.h"
#include "platform/file_access.h"

namespace {

// One event at a point frame (from 1), with the line that tells what became of it.
void AddOrthotrakEvent(int32_t frame, const std::string& fileName, const std::string& eventName, CProcessingLog& log) {
  // Frames count from 1, so 0 and negative numbers are dropped without a log line, as are empty
  // names.
  if (fileName.empty() || eventName.empty() || frame < 1) return;
  ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
  if (file == nullptr) return;
  const int32_t result =
      kw::events::AddEventTimeToNamedLabel(fileName, eventName, kw::events::FrameTime(*file, frame), 0);
  const std::string at = std::to_string(frame);
  // The value -2 has its own message and must be tested before the general negative case, which
  // would otherwise take it.
  log.AddMessageArgs(result == -2 ? 25041 : result < 0 ? 24038 : 24035, eventName, at);
}

}  // namespace

CCommandEventImportFromOrthotrak::CCommandEventImportFromOrthotrak() {
  SetNames({"Event_Import_From_Orthotrak"});
  Description = std::string("Import Events from an Orthotrak .xls file.") + "\nThe xls and c3d files must have the same prefix";
}

bool CCommandEventImportFromOrthotrak::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  for (const std::string& name : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, name);
    if (kw::events::IsGlobalName(name)) {
      // The entry count taken before the message lets EnsureErrorLogged tell what was logged from
      // here on.
      const size_t mark = log.entries.size();
      log.AddMessage(25038);
      EnsureErrorLogged(log, mark, "events cannot be imported for GLOBAL signals");
      return false;
    }
    if (kw::events::FindMotionFile(name) == nullptr) {
      log.AddEntry("\tInfo! " + name + " is not an open motion file; it is passed over", LOG_INFORMATION);
      continue;
    }
    // Only the text after the last dot is replaced: walk.01.c3d gives walk.01.xls. A name without
    // a dot gets .xls appended.
    const size_t dot = name.rfind('.');
    const kw::core::CompanionFile found =
        kw::core::CompanionOf(name, (dot == std::string::npos ? name : name.substr(0, dot)) + ".xls");
    if (!found.stale.empty())
      log.AddEntry("\tWarning! " + kw::core::StaleCompanionNote(name, found, "spreadsheet"), LOG_WARNING);
    const std::string& path = found.path;
    log.AddMessageArg(24000, path);
    std::string bytes, error;
    if (!kw::importers::ReadFileBytes(NativePath(path), bytes, error)) {
      log.AddMessageArg(22015, path);
      // A file that is there (a folder, a FIFO, one that may not be read) is refused with the reason.
      if (const std::string line = kw::platform::UnreadableFileLine(path, NativePath(path)); !line.empty()) {
        log.AddEntry(line, LOG_ERROR);
      } else if (kw::platform::WhyFileUnreadable(NativePath(path)).empty()) {
        // The reader's own error text is used only when the platform check finds no reason for the
        // failure.
        log.AddEntry("\tError! " + path + " could not be read: " + error, LOG_ERROR);
      }
      return false;
    }
    const kw::importers::OrthotrakEvents events = kw::importers::ReadOrthotrakEvents(bytes);
    for (const std::string& warning : events.warnings)
      log.AddEntry("\tWarning! " + path + ": " + warning, LOG_WARNING);
    using Outcome = kw::importers::OrthotrakEvents::Outcome;
    // The catalogue gives the two refusals their error severity.
    // A refusal names the file; a version or start that is no whole number is said as written.
    auto refuse = [&](int32_t message, const std::string& value) {
      std::string line = FormatMessageText1(message, value);
      // The path goes in after "Error! ", whose length is 7, so "Error! Bad value" becomes "Error!
      // walk.xls: Bad value". A message without that text is logged unchanged.
      if (const size_t at = line.find("Error! "); at != std::string::npos) line.insert(at + 7, path + ": ");
      log.AddEntry(line, LOG_ERROR);
    };
    if (events.outcome == Outcome::badVersion) {
      refuse(22012, events.versionText.empty() ? std::to_string(events.version) : events.versionText);
      continue;
    }
    log.AddMessageArg(22011, std::to_string(events.version));
    if (events.outcome == Outcome::badStart) {
      refuse(22014, events.startText.empty() ? std::to_string(events.startFrame) : events.startText);
      continue;
    }
    log.AddMessageArg(22013, std::to_string(events.startFrame));
    // One bad offset rejects the whole spreadsheet, so a file never gets only part of its events
    // from it.
    if (events.outcome == Outcome::badOffset) {
      log.AddEntry("\tError! The Orthotrak frame offset " + events.badOffset + " gives no frame number; no event of " +
                       path + " is imported",
                   LOG_INFORMATION);
      continue;
    }
    // Each label is tied to its frame list by pointer, so no list is copied; events outlives the
    // table.
    const std::pair<const char*, const std::vector<int32_t>*> lists[] = {
        {"RHS", &events.rhs}, {"RON", &events.ron}, {"RTO", &events.rto},
        {"LHS", &events.lhs}, {"LON", &events.lon}, {"LTO", &events.lto}};
    for (const auto& [label, frames] : lists)
      for (int32_t frame : *frames) AddOrthotrakEvent(frame, name, label, log);
  }
  return true;
}
