/*
 * Writes named open trials as C3D files through ExportMotionFileToC3D, steered by one
 * C3DExportOptions object. Execute first settles what is common to the whole run: the list of
 * names, the destination folder, the processor type and the switches. It then loops over the names
 * and refreshes the paths, event lines and frame range in that same object before each write. A
 * failure before the loop ends the command with nothing written, while a refused or failed trial
 * inside it makes the result false and the loop goes on. The event line functions read the data
 * table, and the Polygon export uses them too.
 */
#include "commands/file_save_export/export_c3d_command.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/number_text.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/file_patterns.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/command_properties.h"
#include "pipeline/output_paths.h"
#include "pipeline/result_signals.h"
#include "workspace/c3d_export.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

namespace kw::exporters {

// The product is taken in double so that a float rounding cannot tip a time near a half frame to
// the wrong side. A time of 0.5 at a rate of 100 gives 50 + 1 = 51 and the text 0.500000; time 0
// is frame 1.
std::string C3DEventLine(const std::string& label, float time, float rate) {
  const int64_t frame = std::llround(static_cast<double>(time) * static_cast<double>(rate)) + 1;
  return label + "\t" + std::to_string(frame) + "\t" + kw::core::FormatFixed(time);
}

// A label with several samples gives one line for each of its times, at the same rate. A name the
// file does not have adds nothing, a name listed twice adds its lines twice, and without a data
// table the result is empty.
std::vector<std::string> C3DEventLines(const std::string& fileName, float rate, const std::vector<std::string>& labels) {
  std::vector<std::string> lines;
  if (g_pDataTable == nullptr) return lines;
  auto add = [&](const CRow& label) {
    for (const float time : label.samples) lines.push_back(C3DEventLine(label.signalName, time, rate));
  };
  if (!labels.empty()) {
    for (const std::string& name : labels) {
      if (const CRow* label = g_pDataTable->FindSignal(fileName, name, SignalTypes::EVENT_LABEL, false, ""))
        add(*label);
    }
    return lines;
  }
  // With no names given, the entries are searched for the file. The entry's name is trimmed but
  // fileName is not, so the caller has to pass it without surrounding blanks. The loop does not
  // stop at the first match.
  for (const auto& entry : g_pDataTable->FileEntries) {
    if (kw::pipeline::Trimmed(entry->FileName) != fileName) continue;
    if (const DataTableFileEntry::RowList* rows = entry->Slot(SignalTypes::EVENT_LABEL)) {
      for (const auto& row : *rows) add(*row);
    }
  }
  return lines;
}

}  // namespace kw::exporters

namespace {

// Why EXPORT_START_FRAME and EXPORT_END_FRAME name no frames of a trial of that many frames (empty
// when they do, with the frames in first and last): the first frame from 1 to the last, the end
// from the first to the last, each a frame, EOF, EOF-N or an expression for the file. A trial
// without frames is exported without frames over the default range.
std::string FrameRangeRefusal(const std::string& startText, const std::string& endText, const std::string& fileName,
                              int32_t frames, int64_t& first, int64_t& last) {
  const std::string start = kw::pipeline::Trimmed(startText), end = kw::pipeline::Trimmed(endText);
  const bool toEnd = end.empty() || kw::pipeline::EqualsNoCase(end, "EOF");
  // A text that names no frame becomes 0, which fails the first >= 1 test below, so a bad
  // expression needs no branch of its own. A blank start means 1.
  first = start.empty() ? 1 : kw::pipeline::FrameNamed(start, fileName, frames).value_or(0);
  // The lower limit of 1 matters for a trial with no frames, where EOF would otherwise give 0.
  // With 200 frames, a start of 50 and a blank end give 50 to 200; 150 and 100 are refused because
  // the end lies before the start.
  last = toEnd ? std::max(frames, 1) : kw::pipeline::FrameNamed(end, fileName, frames).value_or(0);
  // The general test can't hold with no frames, since first <= frames fails for first = 1. This
  // line has to come before it to let the default range of such a trial through.
  if (frames <= 0 && first == 1 && toEnd) return {};
  if (first >= 1 && first <= frames && last >= first && last <= frames) return {};
  // Blank fields are shown as the 1 and EOF they stand for, so the message names the range that
  // was really tried.
  return "EXPORT_START_FRAME " + (start.empty() ? std::string("1") : start) + " and EXPORT_END_FRAME " +
         (toEnd ? std::string("EOF") : end) + " name no frames from 1 to " + std::to_string(std::max(frames, 0));
}

}  // namespace

CCommandExportC3DFile::CCommandExportC3DFile() {
  SetNames({"Export_C3DFile"});
  Description =
      "Exports ALL_FILES, TAGS, or Wildcards (*) to a C3D file. If NEW_FILE_NAME is empty, SUFFIX is added If "
      "DESTINATION_FOLDER is empty, existing path is used. ENDIANS: PC=1, VAX=2, SGI=3. Default (blank) exports "
      "current endian.";
  AddParameter("OLD_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("NEW_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("DESTINATION_FOLDER", PARAM_TEXT, "", true);
  AddParameter("SUFFIX", PARAM_TEXT, "_", true);
  AddParameter("EXPORT_ENDIAN", PARAM_TEXT, "", true);
  AddParameter("TRUNCATE_POINT_LABELS", PARAM_SWITCH, "FALSE", true);
  AddParameter("USE_ORIGINAL_START_FRAME", PARAM_SWITCH, "FALSE", true);
  AddParameter("EXPORT_START_FRAME", PARAM_TEXT, "1", true);
  AddParameter("EXPORT_END_FRAME", PARAM_TEXT, "EOF", true);
  // The processor of the file written (1 Intel, 2 DEC, 3 MIPS), empty for the source's own.
  DescribeNumber("EXPORT_ENDIAN", kw::pipeline::WholeNumber().AtLeast(1).AtMost(3));
  // This describes the form of the two texts. Whether they lie inside a trial depends on its frame
  // count, so that test waits for FrameRangeRefusal in the loop of Execute.
  for (const char* frame : {"EXPORT_START_FRAME", "EXPORT_END_FRAME"})
    DescribeNumber(frame, kw::pipeline::FrameNumber().OrExpression());
  AddParameter("EXPORT_PROCESSED_DATA", PARAM_SWITCH, "FALSE", true);
  AddParameter("TRUNCATE_PARAMETER_SECTION", PARAM_SWITCH, "FALSE", true);
  // Execute reads this switch as EXPORT_ALL_LANDMARKS and the one for empty targets as
  // EXPORT_EMPTY_TARGETS, so those spellings have to stay in their alias lists.
  AddAliasedParameter({"EXPORT_ALL_LANDMARKS", "EXPORT_LANDMARKS"}, "FALSE", PARAM_SWITCH, false);
  AddParameter("EXPORT_DIGITIZING_LANDMARKS", PARAM_SWITCH, "FALSE", true);
  AddParameter("EXPORT_FUNCTIONAL_LANDMARKS", PARAM_SWITCH, "FALSE", true);
  AddAliasedParameter({"EXPORT_EMPTY_TARGETS", "EXPORT_JUNK_TARGETS"}, "FALSE", PARAM_SWITCH, true);
  AddParameter("EVENT_LABELS", PARAM_TEXT, "", true);
  AddParameter("EXPORT_OLD_EVENT_LABELS", PARAM_SWITCH, "FALSE", true);
}

// Having nothing open to export is logged and counts as success. No matching name, a cancelled
// folder choice or a missing destination folder return false before anything is written.
bool CCommandExportC3DFile::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // A calibration file is exported by its name, also where no motion file is open.
  const auto holdsCalibrationFile = [files] {
    const std::vector<ZIdCapDataFile*> held = files->objectList.MotionFiles();
    return std::any_of(held.begin(), held.end(),
                       [](const ZIdCapDataFile* f) { return IsCalibrationFile(f); });
  };
  // The order of the tests matters: the lambda dereferences files, and the short circuit keeps it
  // from running on a null list. It is asked when no motion file is registered.
  if (files == nullptr || (files->GetRegisteredFileCount() == 0 && !holdsCalibrationFile())) {
    log.AddMessage(21025);
    return true;
  }
  C3DExportOptions options;
  std::vector<std::string> values, names;
  GetListValue("OLD_FILE_NAME", values);
  ExpandFileNameListBoth(values, names);
  // Leaving here on an empty list is what allows the names.front() calls below.
  if (names.empty()) {
    log.AddMessage(25081);
    kw::pipeline::LogNoTrialNamed("OLD_FILE_NAME", values, log);
    return false;
  }
  std::string destination = GetValue("DESTINATION_FOLDER");
  // The folder is resolved once, against the first name, and then serves the whole list.
  if (!destination.empty()) destination = kw::pipeline::ResolveOutputPath(destination, names.front());
  const std::string newFileName = GetValue("NEW_FILE_NAME");
  // The user is asked for a folder when none was given and OutputFolderGone reports the one the
  // output would go to. Cancelling ends the command; a choice takes the place of
  // DESTINATION_FOLDER for every name.
  if (destination.empty() && kw::pipeline::OutputFolderGone(newFileName, names.front())) {
    const std::optional<std::string> chosen =
        kw::pipeline::ChooseOutputFolder(GetProfileStdString("Recent Folder", "FilePath"));
    if (!chosen) return false;
    destination = *chosen;
  }
  if (!destination.empty() && !PathFolderExists(destination)) {
    log.AddMessage(24260);
    return false;
  }

  const std::string suffix = GetValue("SUFFIX");
  const std::string endian = GetValue("EXPORT_ENDIAN");
  // A blank EXPORT_ENDIAN leaves type 1 here and sets keepProcessorType. With a value given, 1 to
  // 3 are taken as they are and anything else falls back to 1, so 3 stays 3 and 7 becomes 1.
  options.processorType = 1;
  options.keepProcessorType = endian.empty();
  if (!endian.empty()) {
    const int32_t type = GetIntValue("EXPORT_ENDIAN");
    options.processorType = type >= 1 && type <= 3 ? type : 1;
  }
  // Both ends stay text until the loop, because EOF or an expression can mean a different frame in
  // each trial.
  const std::string startText = GetValue("EXPORT_START_FRAME");
  const std::string endText = GetValue("EXPORT_END_FRAME");
  options.useOriginalStartFrame = GetBoolValue("USE_ORIGINAL_START_FRAME");
  options.truncatePointLabels = GetBoolValue("TRUNCATE_POINT_LABELS");
  options.exportProcessedData = GetBoolValue("EXPORT_PROCESSED_DATA");
  options.truncateParameterSection = GetBoolValue("TRUNCATE_PARAMETER_SECTION");
  options.exportJunkTargets = GetBoolValue("EXPORT_EMPTY_TARGETS");
  options.exportOldEventLabels = GetBoolValue("EXPORT_OLD_EVENT_LABELS");
  options.exportAllLandmarks = GetBoolValue("EXPORT_ALL_LANDMARKS");
  options.exportDigitizingLandmarks = GetBoolValue("EXPORT_DIGITIZING_LANDMARKS");
  options.exportFunctionalLandmarks = GetBoolValue("EXPORT_FUNCTIONAL_LANDMARKS");
  std::vector<std::string> labels;
  GetListValue("EVENT_LABELS", labels);

  bool allWritten = true;
  // The options object is reused from pass to pass. Whatever depends on the trial (source, target,
  // event lines, first and last frame) has to be set again here, or the values of the trial before
  // would be written.
  for (const std::string& name : names) {
    options.sourceFileName = name;
    log.AddMessageArg(24000, name);
    options.newFileName = kw::exporters::C3DExportPath(name, newFileName, suffix, destination);
    // "Exported File" is said once the file is on disk, never before. A trial of another format is
    // never written over by C3D data: the write guard keeps it, however the output names it.
    log.AddMessageInt(24208, options.processorType);
    log.AddMessageBool(24258, options.useOriginalStartFrame);
    log.AddMessageBool(24209, options.truncatePointLabels);
    log.AddMessageBool(24210, options.exportProcessedData);
    log.AddMessageBool(24211, options.truncateParameterSection);
    log.AddMessageBool(24212, options.exportJunkTargets);
    log.AddMessageBool(24213, options.exportAllLandmarks);
    log.AddMessageBool(24213, options.exportDigitizingLandmarks);
    log.AddMessageBool(24213, options.exportFunctionalLandmarks);
    log.AddMessageBool(24214, options.exportOldEventLabels);
    log.AddMessageBool(24215, true);

    ZIdCapDataFile* file = files->FindFile(name);
    // Calibration files are looked up separately, so a name that is no motion file gets a second
    // try.
    if (file == nullptr) file = files->FindCalibrationFileByPath(name);
    options.eventLabels.clear();
    if (options.exportOldEventLabels && file != nullptr)
      options.eventLabels = kw::exporters::C3DEventLines(name, file->GetPointRate(), labels);
    if (file == nullptr) {
      log.AddMessageArg(24259, options.newFileName);
      continue;
    }
    // The guard is asked when the name, suffix and folder together would make the copy land on the
    // trial itself. It runs before the write, and a refusal skips this trial alone.
    if (kw::pipeline::CopyReplacesTrial(newFileName, suffix, destination) && !kw::pipeline::TrialHasOwnFile(*file, log)) {
      allWritten = false;
      continue;
    }
    // A range outside the trial's frames, or one that ends before it starts, exports no frame of
    // it: nothing is written.
    int64_t first = 1, last = 1;
    if (const std::string outside = FrameRangeRefusal(startText, endText, name, file->PointFrames(), first, last);
        !outside.empty()) {
      log.AddEntry("\tError! " + outside + " of " + name + "; " + options.newFileName + " was not written.", LOG_ERROR);
      allWritten = false;
      continue;
    }
    // The writer is given the frames the parameters name in this trial.
    options.startFrame = std::to_string(first);
    // For a trial without frames the range check has let nothing but the default through, so first
    // is 1 and the end goes to the writer as EOF, not as a frame number that doesn't exist.
    options.endFrame = file->PointFrames() > 0 ? std::to_string(last) : std::string("EOF");
    if (ExportMotionFileToC3D(options, &log)) {
      log.AddMessageArg(24009, options.newFileName);
      continue;
    }
    // The writer's own error text is preferred as the reason. The cast gives null for a trial of
    // another format, which then gets the fixed text.
    const auto* c3d = dynamic_cast<const C3DFile*>(file);
    const std::string reason = c3d != nullptr && !c3d->GetWriteError().empty() ? c3d->GetWriteError()
                                                                               : "the file is not a C3D motion file";
    log.AddEntry("\tError! " + options.newFileName + " was not written: " + reason, LOG_ERROR);
    allWritten = false;
  }
  // The views are refreshed after a partial failure too, since other files of the list may have
  // been written.
  kw::workspace::Views().UpdateFileList();
  files->RebuildSelection(false, false);
  return allWritten;
}
