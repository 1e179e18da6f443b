/*
 * Builds, for each C3D file a command works on, a list of old and new labels and hands it to
 * RenameInTwoPasses, which renames the rows in the data table. A negative result marks the run as
 * failed and moves on to the next file; otherwise the workspace document is marked modified and,
 * when OVERWRITE_C3D_FILE is set, the file is saved over its own path. The rename has to come
 * before that save, or the old labels would be written. Names that lead to no C3D file are skipped
 * without failing the run.
 */
#include "commands/file_management/c3d_label_commands.h"

#include <vector>

#include "commands/file_management/file_command_support.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

using kw::files::SignalRename;

namespace {

// Null stands both for an unknown name and for a file that is not C3D; the callers skip either.
C3DFile* FindC3DFileOrCalibration(const std::string& name) {
  return dynamic_cast<C3DFile*>(kw::files::FindMotionOrCalibrationFile(name));
}


// Writes the edited file over its own path; false with an error line when it cannot.
bool SaveOverOwnPath(C3DFile& file, CProcessingLog& log) {
  return kw::files::SaveC3DChecked(file, file.GetFileName(), log);
}

// An index outside the descriptions gives an empty text, which RenameRows answers with a warning
// and the old name. A description list shorter than the label list therefore leaves the last
// points as they were.
std::string PointDescription(const C3DFile& file, int k) {
  return k >= 0 && k < static_cast<int>(file.m_PointDescriptions.size()) ? file.m_PointDescriptions[static_cast<size_t>(k)]
                                                                         : std::string();
}

}  // namespace

namespace kw::files {
// Searching from the right drops nested prefixes in one go: "A:B:LASI" becomes "LASI". A label
// that ends in a colon becomes empty, and the rename then keeps the old label.
std::string WithoutPrefix(const std::string& label) {
  const size_t colon = label.rfind(':');
  return colon == std::string::npos ? label : label.substr(colon + 1);
}
}  // namespace kw::files

// ============================== Copy_Analog_Descriptions_To_Analog_Labels ==============================

CCommandCopyAnalogDescriptionsToAnalogLabels::CCommandCopyAnalogDescriptionsToAnalogLabels() {
  SetNames({"Copy_Analog_Descriptions_To_Analog_Labels"});
  Description =
      "Copy the c3d parameter ANALOG:DESCRIPTIONS to the c3d parameter ANALOG:LABELS.This is useful if the "
      "manufacturer chooses to export only four character labels to the c3d file.";
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
}

// Compares each pair of channels once, as j starts at i + 1; three equal labels thus give three
// lines. Two empty descriptions compare equal as well and refuse the file.
bool CCommandCopyAnalogDescriptionsToAnalogLabels::CheckParameters(CCommandProperties&, CProcessingLog& log) {
  bool ok = true;
  for (const std::string& name : kw::files::SelectedNames()) {
    C3DFile* file = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (file == nullptr) continue;
    // The file is named ahead of its refusals only: the run names every file it works on itself.
    bool named = false;
    // Records the refusal and lets the loops run on, so that one run lists the duplicates of all
    // selected C3D files.
    const auto refuse = [&](const std::string& line) {
      if (!named) log.AddMessageArg(24000, name);
      named = true;
      log.AddString(line, LOG_INFORMATION);
      ok = false;
    };
    const int n = file->m_AnalogUsed;
    for (int i = 0; i < n; ++i) {
      for (int j = i + 1; j < n; ++j) {
        if (CompareNoCase(file->GetAnalogLabel(j), file->GetAnalogLabel(i)) == 0)
          refuse(FormatStdString("\tError! Duplicate analog label found: %s!  Cannot use descriptions to "
                                 "rename the labels!\n",
                                 file->GetAnalogLabel(i).c_str()));
        if (CompareNoCase(file->GetAnalogDescription(j), file->GetAnalogDescription(i)) == 0)
          refuse(FormatStdString("\tError! Duplicate analog description found: %s!  Cannot use descriptions "
                                 "to rename the labels!\n",
                                 file->GetAnalogDescription(i).c_str()));
      }
    }
  }
  return ok;
}

bool CCommandCopyAnalogDescriptionsToAnalogLabels::Execute(CProcessingLog& log, bool) {
  const bool overwrite = GetBoolValue("OVERWRITE_C3D_FILE");
  if (!ParametersAccepted(*this, log)) return true;
  bool ok = true;
  for (const std::string& name : kw::files::SelectedNames()) {
    log.AddMessageArg(24000, name);
    C3DFile* file = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    if (file == nullptr) continue;
    std::vector<SignalRename> renames;
    for (int k = 0; k < file->m_AnalogUsed; ++k) {
      // The old label is trimmed here because it is the search key; the description goes in raw,
      // as RenameRows trims new names itself.
      renames.push_back({TrimmedBlanks(file->GetAnalogLabel(k)), file->GetAnalogDescription(k)});
    }
    if (kw::files::RenameInTwoPasses(file->GetFileName(), SignalTypes::ANALOG, renames, "Copy of ", log) < 0) {
      ok = false;
      continue;
    }
    kw::files::MarkDocumentModified();
    // The save stands left of && so that it still runs after an earlier file has failed.
    if (overwrite) ok = SaveOverOwnPath(*file, log) && ok;
  }
  return ok;
}

// ============================== Copy_Point_Descriptions_To_Point_Labels ==============================

CCommandCopyPointDescriptionsToPointLabels::CCommandCopyPointDescriptionsToPointLabels() {
  SetNames({"Copy_Point_Descriptions_To_Point_Labels"});
  Description =
      "Copy the c3d parameter POINT:DESCRIPTIONS to the c3d parameter POINT:LABELS.This is useful if the "
      "manufacturer chooses to export only four character labels to the c3d file. WARNING!! The original c3d file "
      "is modified automatically";
  AddParameter("USE_CALFILE", PARAM_SWITCH, "FALSE", true);
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
}

bool CCommandCopyPointDescriptionsToPointLabels::Execute(CProcessingLog& log, bool) {
  const bool overwrite = GetBoolValue("OVERWRITE_C3D_FILE");
  const bool useCalibrationFiles = GetBoolValue("USE_CALFILE");
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  std::vector<std::string> paths;
  // The files come from one of three places: the selection itself, the calibration files of the
  // selection, or, with USE_CALFILE set and nothing selected, the active file's calibration file
  // if the workspace holds it.
  if (!useCalibrationFiles) {
    paths = kw::files::SelectedNames();
  } else if (files != nullptr && files->GetSelectedCount() > 0) {
    for (int32_t k = 0; k < files->CountSelectedCalibrationFiles(); ++k) {
      if (ZIdCapDataFile* calibration = files->GetSelectedCalibrationFile(k)) paths.push_back(calibration->GetFileName());
    }
  } else if (files != nullptr && files->GetActiveFile() != nullptr &&
             files->FindCalibrationFileByPath(files->GetActiveFile()->GetCalibrationFileName()) != nullptr) {
    paths.push_back(files->GetActiveFile()->GetCalibrationFileName());
  }
  if (paths.empty()) {
    log.AddString(GetMessageText(21025), LOG_PLAIN);
    return true;
  }
  bool ok = true;
  for (const std::string& path : paths) {
    log.AddString(FormatMessageText1(24000, path), LOG_PLAIN);
    C3DFile* file = FindC3DFileOrCalibration(path);
    if (file == nullptr) continue;
    // Only a calibration file has a model to bring up to date; the model is looked up under the
    // same path as the file.
    IWorkspaceLinkModel* model = IsCalibrationFile(file) ? kw::files::FindModel(path) : nullptr;
    // Points count from 1 here, so five stored labels mean points 1 to 4. The cast comes before
    // the subtraction: an empty list gives -1, raised to 0, and not a huge unsigned number.
    const int count = std::max(static_cast<int>(file->m_PointLabels.size()) - 1, 0);
    std::vector<SignalRename> renames;
    for (int k = 1; k <= count; ++k) renames.push_back({file->GetTargetName(k), PointDescription(*file, k)});
    // Repeated descriptions are not refused beforehand for points, so clashes are numbered: two
    // points described as "KNEE" end up as "KNEE" and "KNEE_2".
    if (kw::files::RenameInTwoPasses(file->GetFileName(), SignalTypes::TARGET, renames, "Copy of ", log, true) < 0) {
      ok = false;
      continue;
    }
    // The model is calibrated again from the renamed file so that it works with the new labels;
    // its calibrated flag is down while that runs.
    if (model != nullptr) {
      model->SetCalibrated(false);
      model->CalibrateFromStaticTrial(*file);
      model->SetCalibrated(true);
    }
    kw::files::MarkDocumentModified();
    if (overwrite) ok = SaveOverOwnPath(*file, log) && ok;
  }
  return ok;
}

// ============================== Remove_Prefix_From_Point_Labels ==============================

CCommandRemovePrefixFromPointLabels::CCommandRemovePrefixFromPointLabels() {
  SetNames({"Remove_Prefix_From_Point_Labels"});
  Description =
      "Remove the prefix from the Point Labels.This is useful because the prefix may cause the model template to "
      "fail.";
  AddParameter("INCLUDE_CAL_FILE", PARAM_SWITCH, "TRUE", true);
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
}

bool CCommandRemovePrefixFromPointLabels::Execute(CProcessingLog& log, bool) {
  const bool includeCalibration = GetBoolValue("INCLUDE_CAL_FILE");
  const bool overwrite = GetBoolValue("OVERWRITE_C3D_FILE");
  std::vector<std::string> names;
  // Several trials can share one calibration file; entering it once, with letter case ignored,
  // keeps it from being renamed and saved again for each of them.
  auto addOnce = [&](const std::string& name) {
    for (const std::string& known : names) {
      if (CompareNoCase(known, name) == 0) return;
    }
    names.push_back(name);
  };
  for (const std::string& name : kw::files::SelectedNames()) {
    addOnce(name);
    if (!includeCalibration) continue;
    // The trial's model name serves as the path under which its calibration file is looked up in
    // the loop below.
    if (ZIdCapDataFile* file = kw::files::FindMotionFile(name); file != nullptr && !file->GetModelName().empty()) {
      addOnce(file->GetModelName());
    }
  }
  bool ok = true;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    C3DFile* file = FindC3DFileOrCalibration(name);
    if (file == nullptr) continue;
    std::vector<SignalRename> renames;
    for (int k = 1; k <= file->m_PointsUsed; ++k) {
      const std::string label = TrimmedBlanks(file->GetTargetName(k));
      // A label without a colon maps to itself and is passed over by the rename. Of "A:LASI" and
      // "B:LASI" the first becomes "LASI"; the second keeps its full label with a warning, as
      // clashes are not numbered here.
      renames.push_back({label, kw::files::WithoutPrefix(label)});
    }
    if (kw::files::RenameInTwoPasses(file->GetFileName(), SignalTypes::TARGET, renames, "Copy of", log) < 0) {
      ok = false;
      continue;
    }
    kw::files::MarkDocumentModified();
    if (overwrite) ok = SaveOverOwnPath(*file, log) && ok;
  }
  return ok;
}
