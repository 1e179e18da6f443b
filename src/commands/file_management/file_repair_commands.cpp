/*
 * Writes repaired copies of C3D files through ExportMotionFileToC3D. The MAC and Peak repair
 * changes the parameters of the open files and then exports them; the Eva7 repair reads each file
 * anew in a repair mode and exports that reading. Both hand each file to ReplaceWithCopy, which
 * closes the source and opens the copy in its place, and both test extensions and output paths
 * before the first copy is written. The Hulbos command exports copies and leaves the open files as
 * they are. All of them work on the workspace's global file list, and their results are reported
 * through the processing log.
 */
#include "commands/file_management/file_repair_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "commands/file_management/file_command_support.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_export_options.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "numerics/interpolation.h"
#include "pipeline/file_patterns.h"
#include "pipeline/output_paths.h"
#include "platform/user_interface.h"
#include "workspace/c3d_export.h"
#include "workspace/document/brevant_doc.h"
#include "workspace/document/capture_repair.h"
#include "workspace/document/folder_choice.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

using kw::files::LogError;

namespace {

constexpr const char* kC3DFilter = "C3D File (*.c3d)|*.c3d|";

bool SamePathText(const std::string& a, const std::string& b) { return NativePath(a) == NativePath(b); }

// Writes the repaired copy and puts it in the workspace in place of the source. A file open under
// the copy's name is closed only after the user agreed. False, with the source kept open, when the
// copy was not written.
bool ReplaceWithCopy(const std::string& sourceName, const std::string& output, C3DExportOptions options,
                     CProcessingLog& log) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return false;
  // When the copy goes over the source itself, the open file of that name is the source, which is
  // closed below anyway, so there is nothing to ask.
  const bool overSource = SamePathText(output, sourceName);
  if (!overSource && files->FindFile(output) != nullptr) {
    const int answer = kw::document::ShowDocumentMessage(
        "The file " + output + " is open in the workspace.\n\nClose it (unsaved changes in it are lost) and put the "
        "repaired copy of " + sourceName + " in its place?",
        kw::platform::MB_YESNO | kw::platform::MB_ICONQUESTION);
    if (answer != kw::platform::IDYES) {
      LogError(log, output + " was not written: a file of that name is open in the workspace and was kept.");
      return false;
    }
  }
  // Comes before the export so that rows whose loading was put off are there when the file is
  // written.
  kw::files::LoadDeferredRows(sourceName);
  // The options were passed by value, so these names do not leak into the caller's set, which it
  // uses again for the next file.
  options.sourceFileName = sourceName;
  options.newFileName = output;
  if (!ExportMotionFileToC3D(options)) {
    // The write error is kept by the C3DFile object. A file of another type, or one no longer
    // found, gives a message without a reason.
    auto* source = dynamic_cast<C3DFile*>(files->FindFile(sourceName));
    const std::string reason = source != nullptr && !source->GetWriteError().empty() ? " (" + source->GetWriteError() + ")" : "";
    LogError(log, "The repaired file " + output + " could not be written" + reason + "; " + sourceName +
                      " stays open as it is.");
    return false;
  }
  // The source is closed only now that its copy is written. Source and any file open under the
  // copy's name must both be gone before the copy is opened, so that the name is free. If the copy
  // went over the source, the second lookup finds nothing left to close.
  CloseMotionFileByName(sourceName);
  if (files->FindFile(output) != nullptr) CloseMotionFileByName(output);
  std::string name;
  // A false result from here on means that the copy was written and the source closed, but the
  // copy could not be opened.
  const bool opened = kw::files::OpenFileByExtension(output, false, "", name, log);
  CompleteOpenFiles();
  return opened;
}

// The paths a repair works on: FILE_NAME, or the files the user chooses (written back into it).
bool ChooseDataFiles(CCommandBase& command, std::vector<std::string>& paths, CProcessingLog& log, bool& prompted) {
  command.GetListValue("FILE_NAME", paths);
  prompted = paths.empty();
  if (!prompted) return true;
  // Created before the prompt so that it can tell afterwards whether the prompt already reported
  // that nobody could answer; the error below is then not logged a second time.
  const FileQuestion question;
  GetFileNamesOrPrompt(paths, "Open Data Files", kC3DFilter, false, "");
  if (paths.empty()) {
    if (!question.SaidUnanswerable()) log.AddText("\tError! No Data Files were Specified", LOG_INFORMATION);
    return false;
  }
  // The choice becomes the command's FILE_NAME value, so the command now names the files it works
  // on.
  command.SetListValue("FILE_NAME", paths);
  return true;
}

// Every path must end in ".c3d" (any case) for its copy to be named.
bool CheckC3DPaths(const std::vector<std::string>& paths, CProcessingLog& log) {
  for (const std::string& path : paths) {
    if (!kw::files::HasC3DExtension(path)) {
      LogError(log, path + " has no .c3d extension: the name of its repaired copy cannot be formed. Nothing was "
                           "repaired.");
      return false;
    }
  }
  return true;
}

// The open motion file of the path: the one open already, else the file read now. Empty when it
// cannot be opened.
std::string OpenDataFile(const std::string& path, CProcessingLog& log, int repairMode = 0) {
  // An open file is reused only in mode 0; any other mode asks for a fresh reading even if the
  // path is open already.
  if (repairMode == 0 && kw::files::FindMotionFile(path) != nullptr) return path;
  std::string name;
  if (!kw::files::OpenFileByExtension(path, false, "", name, log, repairMode)) return {};
  CompleteOpenFiles();
  return name;
}

// The copies a repair writes are refused before any is written: one that a safe write would refuse
// (the write guard keeps it, a file the run read through any name; a folder of its name; a link in
// a loop of links; a file that may not be replaced) stops the repair, so that no copy is written
// beside one that cannot be (a Peak repair writes the calibration's copy first), nor two copies
// that reach one file.
bool CopiesWritable(const std::vector<std::string>& copies, CProcessingLog& log) {
  if (const std::string shared = kw::core::FilesReachingOneFile(copies); !shared.empty()) {
    LogError(log, shared + "; nothing was repaired.");
    return false;
  }
  for (const std::string& copy : copies) {
    const kw::core::SafeWriteResult refusal = kw::core::SafeWriteRefusal(copy);
    // A result that tests true means the copy may be written; the others carry the reason that is
    // logged.
    if (refusal) continue;
    LogError(log, copy + " was not written: " + refusal.Reason() + "; nothing was repaired.");
    return false;
  }
  return true;
}

std::vector<float> FloatList(const CCommandProperties& properties, const char* name) {
  // The list is filled with floats although the call is named for doubles. ReadPlatformSettings
  // takes an empty list to mean that the parameter was not given.
  std::vector<float> values;
  properties.GetDoubleListValue(name, values);
  return values;
}

}  // namespace

namespace kw::files {

bool ReadPlatformSettings(const CCommandProperties& properties, CaptureFixSettings& settings, CProcessingLog& log) {
  std::vector<int> types;
  std::vector<int> channels;
  properties.GetIntListValue("FP_TYPE", types);
  properties.GetIntListValue("FP_CHANNEL", channels);
  settings.platformTypes.assign(types.begin(), types.end());
  settings.platformChannels.assign(channels.begin(), channels.end());
  // The number of FP_TYPE entries sets the number of platforms, and the other lists are measured
  // against it. With two types, FP_ORIGIN needs 6 values, FP_CALMATRIX 72 and each corner list 6.
  // Without types, a list of origins, matrices or corners that holds values is refused.
  const size_t platforms = types.size();
  auto fits = [&](const std::vector<float>& values, size_t perPlatform, const char* name) {
    if (values.empty() || values.size() == perPlatform * platforms) return true;
    LogError(log, FormatStdString("%s holds %d values; the %d force platforms of FP_TYPE need %d.", name,
                                  static_cast<int>(values.size()), static_cast<int>(platforms),
                                  static_cast<int>(perPlatform * platforms)));
    return false;
  };
  const std::vector<float> origins = FloatList(properties, "FP_ORIGIN");
  const std::vector<float> matrices = FloatList(properties, "FP_CALMATRIX");
  bool ok = fits(origins, 3, "FP_ORIGIN") && fits(matrices, 36, "FP_CALMATRIX");
  // A lower bound, unlike the exact lengths above: extra channel numbers are accepted. One
  // per-platform count, taken from the whole list of types, holds for all platforms; were it 6,
  // two platforms would need at least 12 numbers.
  if (!channels.empty() && channels.size() < static_cast<size_t>(ChannelsPerPlatform(settings.platformTypes)) * platforms) {
    LogError(log, FormatStdString("FP_CHANNEL holds %d channel numbers; the force platforms need %d.",
                                  static_cast<int>(channels.size()),
                                  ChannelsPerPlatform(settings.platformTypes) * static_cast<int>(platforms)));
    ok = false;
  }
  std::array<std::vector<float>, 4> corners;
  bool anyCorner = false;
  for (int k = 0; k < 4; ++k) {
    const std::string name = FormatStdString("FP_CORNER%d", k + 1);
    corners[static_cast<size_t>(k)] = FloatList(properties, name.c_str());
    anyCorner = anyCorner || !corners[static_cast<size_t>(k)].empty();
    // The length test stands before && so that it runs, and logs its message, for each corner list
    // even after an earlier one has failed.
    ok = fits(corners[static_cast<size_t>(k)], 3, name.c_str()) && ok;
  }
  // A list of another length than the platforms need is not read past its end.
  if (!ok) return false;
  settings.platformOrigins.clear();
  // Testing for an empty list inside the condition leaves the result empty when no origins were
  // given. Otherwise platform p takes the values 3p to 3p + 2, so the second platform takes 3, 4
  // and 5.
  for (size_t p = 0; !origins.empty() && p < platforms; ++p) {
    settings.platformOrigins.push_back({origins[3 * p], origins[3 * p + 1], origins[3 * p + 2]});
  }
  settings.calibrationMatrices.clear();
  for (size_t p = 0; !matrices.empty() && p < platforms; ++p) {
    std::array<float, 36> matrix{};
    // The matrices follow one another in the flat list: the first platform takes the values 0 to
    // 35, the second 36 to 71.
    std::copy_n(matrices.begin() + static_cast<std::ptrdiff_t>(36 * p), 36, matrix.begin());
    settings.calibrationMatrices.push_back(matrix);
  }
  settings.calibrationMatricesGiven = !matrices.empty();
  settings.platformCorners.clear();
  for (size_t p = 0; anyCorner && p < platforms; ++p) {
    std::array<float, 12> platform;
    // Each platform starts with all 12 values marked as not given, so a corner whose list is empty
    // can be told from one placed at zero.
    platform.fill(kNotGiven);
    for (size_t k = 0; k < 4; ++k) {
      if (corners[k].empty()) continue;
      // The source lists go corner by corner, the result platform by platform. For the third
      // corner of the second platform (k = 2, p = 1) the values 3, 4 and 5 of FP_CORNER3 land in
      // places 6, 7 and 8.
      for (size_t c = 0; c < 3; ++c) platform[3 * k + c] = corners[k][3 * p + c];
    }
    settings.platformCorners.push_back(platform);
  }
  return ok;
}

std::vector<std::string> ExportEventLines(const std::string& fileName) {
  std::vector<std::string> lines;
  ZIdCapDataFile* file = FindMotionOrCalibrationFile(fileName);
  // Without an open file of that name the rate falls back to 1, so a frame is then counted per
  // second.
  const float rate = file != nullptr ? file->GetPointRate() : 1.0f;
  for (CRow* row : FileRows(g_pDataTable, fileName, SignalTypes::EVENT_LABEL)) {
    // Demands the exact spelling of the file name, whatever looser match FileRows may have made.
    if (row->fileName != fileName) continue;
    for (float time : row->samples) {
      // Frames count from 1: at 100 frames per second an event at 0.25 s gives 25 + 1 = 26, and
      // one at time 0 gives frame 1.
      const int frame = RoundHalfAway(time * rate) + 1;
      lines.push_back(FormatStdString("%s\t%d\t%f", row->signalName.c_str(), frame, static_cast<double>(time)));
    }
  }
  return lines;
}

}  // namespace kw::files

// ============================== Open_MAC_C3DFile, Open_Peak_C3DFile ==============================

CCommandFixCaptureFile::CCommandFixCaptureFile(int kind) : kind_(kind) {
  // The kind is 2 for Peak and 3 for MAC, as the two derived constructors pass it. Peak alone has
  // a CAL_FILE_NAME parameter and a default for FP_TYPE.
  const bool peak = kind == 2;
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  if (peak) AddParameter("CAL_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("POINT_LABEL", PARAM_TEXT, "", true);
  AddParameter("ANALOG_LABEL", PARAM_TEXT, "", true);
  AddParameter("ANALOG_OFFSET", PARAM_INT, "", true);
  AddParameter("ANALOG_GEN_SCALE", PARAM_REAL, "", true);
  AddParameter("ANALOG_SCALE", PARAM_REAL, "", true);
  AddParameter("FP_TYPE", PARAM_INT, peak ? "2" : "", true);
  AddParameter("FP_CHANNEL", PARAM_INT, "", true);
  AddParameter("FP_ORIGIN", PARAM_REAL, "", true);
  AddParameter("FP_CALMATRIX", PARAM_REAL, "", true);
  for (const char* corner : {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"}) AddParameter(corner, PARAM_REAL, "", true);
  AddParameter("MOVE3D", PARAM_SWITCH, peak ? "2" : "FALSE", true);
  DescribeNumber("ANALOG_OFFSET", kw::pipeline::AnalogOffsets());
  DescribeNumber("ANALOG_SCALE", kw::pipeline::AnalogScales());
  // Each type is written as a 16-bit word of FORCE_PLATFORM:TYPE.
  DescribeNumber("FP_TYPE", kw::pipeline::WholeNumber().List().AtLeast(-32768).AtMost(32767));
  DescribeNumber("FP_CHANNEL", kw::pipeline::WholeNumber().List().AtLeast(0).AtMost(32767));
  for (const char* list : {"FP_ORIGIN", "FP_CALMATRIX", "FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"})
    DescribeNumber(list, kw::pipeline::RealNumber().List());
}

CCommandFixMACFile::CCommandFixMACFile() : CCommandFixCaptureFile(3) {
  SetNames({"Open_MAC_C3DFile", "Fix_MAC_File"});
  Description = "Open a MAC C3D File.";
}

CCommandFixPeakFile::CCommandFixPeakFile() : CCommandFixCaptureFile(2) {
  SetNames({"Open_Peak_C3DFile", "Fix_Peak_File"});
  Description = "Open a Peak C3D File.";
}

bool CCommandFixCaptureFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  const bool ok = RequiredParametersGiven(log, properties, *this);
  // The other three corners are demanded once FP_CORNER1 is given. Without it this test is passed
  // over, and ReadPlatformSettings marks absent corners with kNotGiven.
  if (properties.GetValue("FP_CORNER1").empty()) return ok;
  for (const char* corner : {"FP_CORNER2", "FP_CORNER3", "FP_CORNER4"}) {
    if (properties.GetValue(corner).empty()) {
      log.AddText("\tError! One of the Force Platform Corners is Missing!", LOG_INFORMATION);
      return false;
    }
  }
  return ok;
}

bool CCommandFixCaptureFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const bool peak = kind_ == 2;
  CaptureFixSettings settings;
  settings.kind = kind_;
  GetListValue("POINT_LABEL", settings.pointLabels);
  GetListValue("ANALOG_LABEL", settings.analogLabels);
  std::vector<int> offsets;
  GetIntListValue("ANALOG_OFFSET", offsets);
  settings.analogOffsets.assign(offsets.begin(), offsets.end());
  settings.analogGeneralScale = GetDoubleValue("ANALOG_GEN_SCALE");
  GetDoubleListValue("ANALOG_SCALE", settings.analogScales);
  // Read before the files are asked for, so a list of the wrong length ends the run before the
  // user has to choose anything.
  if (!kw::files::ReadPlatformSettings(*this, settings, log)) return false;
  settings.move3d = GetBoolValue("MOVE3D");

  std::vector<std::string> paths;
  bool prompted = false;
  if (!ChooseDataFiles(*this, paths, log, prompted)) return false;
  if (!prompted) {
    if (peak)
      log.AddMessageArg(24000, GetValue("FILE_NAME"));
    else
      log.AddString("FILE_NAME : \t\t\t" + GetValue("FILE_NAME"), LOG_INFORMATION);
  } else if (peak) {
    // The folder of the first chosen file is remembered for Peak only; a MAC repair leaves the
    // stored folder alone.
    WriteProfileStdString("Recent Folder", "FilePath", FolderWithSeparator(paths.front()));
  }
  if (peak) {
    // Peak needs a static calibration file besides the data files. One chosen in the prompt is
    // written back into CAL_FILE_NAME, just as ChooseDataFiles does with FILE_NAME.
    settings.calibrationFileName = GetValue("CAL_FILE_NAME");
    if (settings.calibrationFileName.empty()) {
      std::vector<std::string> chosen;
      const FileQuestion question;
      GetFileNamesOrPrompt(chosen, "Open Static Calibration File", kC3DFilter, true, "");
      if (chosen.empty()) {
        if (!question.SaidUnanswerable()) log.AddText("\tError! No Calibration File was Specified", LOG_INFORMATION);
        return false;
      }
      settings.calibrationFileName = chosen.front();
      SetValue("CAL_FILE_NAME", settings.calibrationFileName);
      WriteProfileStdString("Recent Folder", "FilePath", FolderWithSeparator(settings.calibrationFileName));
    }
  }
  // The calibration file gets a copy of its own, so its path has to pass the extension test too.
  std::vector<std::string> checked = paths;
  if (peak) checked.push_back(settings.calibrationFileName);
  if (!CheckC3DPaths(checked, log)) return false;

  for (const std::string& path : paths) {
    const std::string name = OpenDataFile(path, log);
    // A file that does not open is left out and the repair goes on with the rest. The name the
    // opener reports is kept, since later steps find the file by it.
    if (!name.empty()) settings.fileNames.push_back(name);
  }
  if (settings.fileNames.empty()) {
    LogError(log, "None of the data files could be opened; nothing was repaired.");
    return false;
  }
  std::vector<std::string> copies;
  for (const std::string& name : settings.fileNames)
    if (const std::optional<std::string> copy = kw::files::ReplaceC3DExtension(name, "a")) copies.push_back(*copy);
  if (peak) copies.push_back(CorrectedCalibrationName(settings.calibrationFileName));
  // Has to stay ahead of the calibration step, which writes the first copy of a Peak repair.
  if (!CopiesWritable(copies, log)) return false;
  bool ok = true;
  std::string error;
  if (peak) {
    std::string calibration;
    if (kw::files::OpenFileByExtension(settings.calibrationFileName, false, "", calibration, log)) {
      ZIdCapDataFile* file = kw::files::FindMotionFile(calibration);
      if (file != nullptr) {
        const std::string requested = settings.calibrationFileName;
        // RelabelCalibrationFile takes the file from the settings, so they carry the name it was
        // opened under for the length of the call. The requested name is put back below, after the
        // file has been closed.
        settings.calibrationFileName = calibration;
        // The file counts as a calibration file only while it is relabelled; the flag is taken off
        // again before the file is closed, also after a failure.
        SetCalibrationFileFlag(file, true);
        if (!RelabelCalibrationFile(settings, error)) {
          // Cuts the six characters of Error! from the front of the message, and TrimmedBlanks
          // removes the blank left behind. A failed relabelling makes the result false but does
          // not stop the repair of the data files.
          LogError(log, TrimmedBlanks(error.starts_with("Error!") ? error.substr(6) : error));
          ok = false;
        }
        SetCalibrationFileFlag(file, false);
        CloseMotionFileByName(calibration);
        settings.calibrationFileName = requested;
      }
    } else {
      ok = false;
    }
  }
  // Works on all opened files in one call, ahead of the export loop, so a failure here returns
  // before any data file's copy is written.
  if (!RewriteCaptureParameters(settings, error)) {
    LogError(log, TrimmedBlanks(error.starts_with("Error!") ? error.substr(6) : error) + " Nothing was written.");
    return false;
  }
  C3DExportOptions options;
  options.truncatePointLabels = settings.move3d;
  options.exportOldEventLabels = true;
  options.processorType = 1;
  options.keepProcessorType = false;
  options.startFrame = "1";
  options.endFrame = "EOF";
  for (const std::string& name : settings.fileNames) {
    // The same rule that built the list for CopiesWritable, so the name written here is one that
    // was checked there.
    const std::optional<std::string> output = kw::files::ReplaceC3DExtension(name, "a");
    if (!output) {
      LogError(log, name + " has no .c3d extension: its repaired copy was not written.");
      ok = false;
      continue;
    }
    // Gathered while the source is still open, because ReplaceWithCopy closes it.
    options.eventLabels = kw::files::ExportEventLines(name);
    // The call stands before && ok so that an earlier failure does not keep the remaining files
    // from being written. The Eva7 loop does the same.
    ok = ReplaceWithCopy(name, *output, options, log) && ok;
  }
  CompleteOpenFiles();
  kw::files::RefreshFileSelection();
  kw::files::MarkDocumentModified();
  return ok;
}

// ============================== Fix_MAC_Eva7_C3DFile ==============================

CCommandFixMAC_Eva7_C3DFile::CCommandFixMAC_Eva7_C3DFile() {
  SetNames({"Fix_MAC_Eva7_C3DFile"});
  Description = "Fixes a MAC Eva7 C3D File.If the file was modified in the C3D editor use ORIGINAL_EVA7=false";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("SUFFIX", PARAM_TEXT, "_", true);
  AddParameter("ORIGINAL_EVA7", PARAM_SWITCH, "TRUE", true);
}

bool CCommandFixMAC_Eva7_C3DFile::Execute(CProcessingLog& log, bool) {
  // Mode 1 reads a file as Eva7 wrote it, mode 2 one changed since in the C3D editor. Both differ
  // from 0, the mode of an ordinary opening.
  const int mode = GetBoolValue("ORIGINAL_EVA7") ? 1 : 2;
  const std::string suffix = GetValue("SUFFIX");
  std::vector<std::string> paths;
  bool prompted = false;
  if (!ChooseDataFiles(*this, paths, log, prompted)) return false;
  if (!prompted) log.AddString("FILE_NAME : \t\t\t" + GetValue("FILE_NAME"), LOG_INFORMATION);
  if (!CheckC3DPaths(paths, log)) return false;
  std::vector<std::string> copies;
  for (const std::string& path : paths)
    if (const std::optional<std::string> copy = kw::files::ReplaceC3DExtension(path, suffix)) copies.push_back(*copy);
  if (!CopiesWritable(copies, log)) return false;
  C3DExportOptions options;
  options.processorType = 1;
  options.keepProcessorType = true;
  options.startFrame = "1";
  options.endFrame = "EOF";
  bool ok = true;
  for (const std::string& path : paths) {
    // A file of that name open already stays as it is; the repaired reading is entered beside it.
    std::string name;
    // The name reported back belongs to the repaired reading, not to a file already open from the
    // same path, and is the one handed on as the source. A file that cannot be read is skipped and
    // makes the result false.
    if (!kw::files::OpenFileByExtension(path, true, "Eva7", name, log, mode)) {
      ok = false;
      continue;
    }
    CompleteOpenFiles();
    // Formed from the path, not from the name of the repaired reading, so it equals the copy
    // tested above. Every path has passed CheckC3DPaths by now, and the dereference below relies
    // on that.
    const std::optional<std::string> output = kw::files::ReplaceC3DExtension(path, suffix);
    options.eventLabels.clear();
    ok = ReplaceWithCopy(name, *output, options, log) && ok;
  }
  CompleteOpenFiles();
  kw::files::RefreshFileSelection();
  kw::files::MarkDocumentModified();
  return ok;
}

// ============================== Fix_Hulbos_C3DFile ==============================

CCommandFixHulbosC3DFile::CCommandFixHulbosC3DFile() {
  SetNames({"Fix_Hulbos_C3DFile"});
  Description = "Modfiies the ANALOG Frame Rate for ALL_FILES, TAGS, or Wildcards (*). ";
  AddParameter("OLD_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("NEW_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("DESTINATION_FOLDER", PARAM_TEXT, "", true);
  AddParameter("SUFFIX", PARAM_TEXT, "_", true);
  // Marks the command as hidden; it is still registered and runs like the others.
  IsHidden = true;
}

namespace {

// The files of one OLD_FILE_NAME entry: a motion file's path, ALL_FILES, a '*' pattern or a tag.
std::vector<std::string> ResolveCopyEntry(const std::string& entry) {
  std::vector<std::string> names;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return names;
  // A full path is tried first, so an entry that equals an open file's path, ignoring case, gives
  // that file alone and is not read as a pattern or a tag.
  for (ZIdCapDataFile* file : files->objectList.MotionFiles()) {
    if (CompareNoCase(file->GetFileName(), entry) == 0) return {file->GetFileName()};
  }
  if (CompareNoCase(entry, "ALL_FILES") == 0) return files->sortedNames;
  if (entry.find('*') != std::string::npos) {
    std::vector<std::string> pieces;
    std::string piece;
    // The star added at the end closes the last piece, so walk*01 gives walk and 01. Empty pieces
    // are dropped, and a lone star leaves none.
    for (char c : entry + "*") {
      if (c != '*') {
        piece += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      } else if (!piece.empty()) {
        pieces.push_back(piece);
        piece.clear();
      }
    }
    for (ZIdCapDataFile* file : files->objectList.MotionFiles()) {
      std::string lower = file->GetFileName();
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Each piece must occur somewhere in the lower-cased path, in any order and without being
      // tied to its start or end: walk*01 also takes c:\01\walk.c3d. With no pieces the test holds
      // for every motion file.
      if (std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return lower.find(p) != std::string::npos; }))
        names.push_back(file->GetFileName());
    }
    return names;
  }
  for (const std::string& name : files->sortedNames) {
    ZIdCapDataFile* file = files->FindFile(name);
    if (file != nullptr && file->IsInFileSet(entry)) names.push_back(name);
  }
  return names;
}

}  // namespace

bool CCommandFixHulbosC3DFile::Execute(CProcessingLog& log, bool) {
  std::vector<std::string> given, names;
  GetListValue("OLD_FILE_NAME", given);
  // A single entry may be a path, ALL_FILES, a pattern or a tag. Several entries are taken as file
  // names just as they stand.
  names = given.size() == 1 ? ResolveCopyEntry(given.front()) : given;
  if (names.empty()) {
    log.AddText("WARNING! - File Export Failed!  File not found!", LOG_INFORMATION);
    kw::pipeline::LogNoTrialNamed("OLD_FILE_NAME", given, log, given.size() == 1);
    return false;
  }
  // A DESTINATION_FOLDER takes every copy; without one a copy is written where its name says
  // (a name without a folder beside its trial), in a folder chosen when the trial's is gone.
  std::string destination = GetValue("DESTINATION_FOLDER");
  if (!destination.empty()) destination = kw::pipeline::ResolveOutputPath(destination, names.front());
  const std::string newFileName = GetValue("NEW_FILE_NAME");
  // Asked once, judged by the first file, and the chosen folder then takes the copies of all
  // files.
  if (destination.empty() && kw::pipeline::OutputFolderGone(newFileName, names.front())) {
    destination = kw::document::ChooseFolder("Select a directory", GetProfileStdString("Recent Folder", "FilePath"));
    if (destination.empty()) {
      LogError(log, "Fix_Hulbos_C3DFile: the folder of " + names.front() + " no longer exists and no folder was chosen.");
      return false;
    }
  }
  if (!destination.empty() && !PathFolderExists(destination)) {
    log.AddText("WARNING! - File Export Failed!  Destination Folder Does Not Exist!", LOG_INFORMATION);
    return false;
  }
  C3DExportOptions options;
  options.exportJunkTargets = true;
  options.processorType = 1;
  options.keepProcessorType = true;
  options.startFrame = "1";
  options.endFrame = "EOF";
  const std::string suffix = GetValue("SUFFIX");
  bool ok = true;
  for (const std::string& name : names) {
    // Name, suffix and folder are combined anew for each file, so one set of parameters serves the
    // whole list.
    const std::string output = kw::pipeline::CopyOutputPath(name, newFileName, suffix, destination);
    if (const ZIdCapDataFile* trial = kw::files::FindMotionOrCalibrationFile(name);
        trial != nullptr && kw::pipeline::CopyReplacesTrial(newFileName, suffix, destination) &&
        !kw::pipeline::TrialHasOwnFile(*trial, log)) {
      ok = false;
      continue;
    }
    kw::files::LoadDeferredRows(name);
    options.sourceFileName = name;
    options.newFileName = output;
    options.eventLabels.clear();
    if (ExportMotionFileToC3D(options)) {
      log.AddString(FormatStdString("\tFile %s Export Successful", output.c_str()), LOG_INFORMATION);
    } else if (auto* file = dynamic_cast<C3DFile*>(kw::files::FindMotionOrCalibrationFile(name))) {
      std::string reason = file->GetWriteError().empty() ? "Unable to write " + output : file->GetWriteError();
      // Here the blank after Error! is part of the prefix, so seven characters go and no trimming
      // is needed.
      if (reason.starts_with("Error! ")) reason.erase(0, 7);
      LogError(log, "File Export Failed!  " + reason);
      ok = false;
    } else {
      log.AddText("\tError! File Export Failed!  File not found!", LOG_INFORMATION);
    }
  }
  // The sources stay open and no copy is opened, so the document is not marked as modified, unlike
  // after the other repairs.
  kw::files::RefreshFileSelection();
  return ok;
}
