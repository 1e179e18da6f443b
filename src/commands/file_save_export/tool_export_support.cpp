/*
 * Supplies the steps an export shares: picking the model, expanding the file argument, settling
 * the output folder, building paths, reading segment poses and writing the results.
 * ToolExportDestination rewrites the destination string in place, so it has to run before that
 * string goes to ToolExportPath. An empty destination is a valid outcome there and means that the
 * path is resolved from the motion file and the bare output name.
 */
#include "commands/file_save_export/tool_export_support.h"

#include <filesystem>
#include <optional>

#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "exporters/export_paths.h"
#include "models/core/link_model_base.h"
#include "models/core/static_model.h"
#include "numerics/interpolation.h"
#include "pipeline/output_paths.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

namespace kw::exporters {

LinkModelBase* ToolExportModel(const std::string& value, bool expand, bool withSingle) {
  CWorkspaceModelList* models = g_pWorkspaceModelList;
  if (models == nullptr) return nullptr;
  IWorkspaceLinkModel* model = nullptr;
  if (!value.empty()) {
    std::string name = value;
    if (expand) {
      std::vector<std::string> names;
      ExpandFileNamesModels(value, names);
      name = names.empty() ? std::string() : names.front();
    }
    if (!name.empty()) model = models->FindWorkspaceModel(name);
  }
  // With expand off, a name that finds no model ends in null; with expand on, it falls back to the
  // current model just as an empty value does.
  if (model == nullptr && (value.empty() || expand)) {
    model = models->currentModel;
    if (model == nullptr && withSingle) model = models->GetSingleModel();
    // An unloaded model is looked up again by name, and the result replaces the pointer even when
    // it is null.
    if (model != nullptr && !model->IsLoaded()) model = models->FindWorkspaceModel(model->GetName());
  }
  // The cast gives null both for no model and for a model of another type, so callers have one
  // case to test.
  return dynamic_cast<LinkModelWithStaticBase*>(model);
}

std::vector<std::string> ToolExportFiles(const std::vector<std::string>& items) {
  // Only a lone item is expanded; an empty list or several items come back unchanged.
  if (items.size() != 1) return items;
  std::vector<std::string> names;
  ExpandFileNamesMotion(items.front(), names);
  return names;
}

bool ToolExportDestination(std::string& destination, const std::string& firstFile, const std::string& missingText,
                           CProcessingLog& log, const std::string& outputName) {
  if (!destination.empty()) destination = kw::pipeline::ResolveOutputPath(destination, firstFile);
  if (destination.empty()) {
    if (kw::pipeline::OutputFolderGone(outputName, firstFile)) {
      const std::string start = GetProfileStdString("Recent Folder", "FilePath");
      const std::optional<std::string> chosen = kw::pipeline::ChooseOutputFolder(start);
      if (!chosen) return false;
      // Accepting the start folder unchanged leaves the destination empty, so output paths still
      // follow each motion file.
      if (*chosen != start) destination = *chosen;
    }
  }
  if (!destination.empty() && !PathFolderExists(FolderWithSeparator(NativePath(destination) + "/"))) {
    log.AddEntry(missingText, LOG_ERROR);
    return false;
  }
  return true;
}

std::string ToolExportPath(const std::string& motionFile, const std::string& destination, const std::string& extension) {
  const std::string name = WithExtension(NameWithoutFolder(NativePath(motionFile)), extension);
  if (destination.empty()) return kw::pipeline::ResolveOutputPath(name, motionFile);
  return kw::pipeline::ResolveOutputPath((std::filesystem::path(NativePath(destination)) / name).string(), motionFile);
}

// Both end frames are included: first 5 and last 8 give four poses, with frame 8 at index 3. A
// negative segment gives the same number of default poses.
std::vector<SegmentPose> ToolSegmentPoses(ZIdCapDataFile& file, int segment, int first, int last) {
  std::vector<SegmentPose> poses;
  if (last >= first) poses.resize(static_cast<std::size_t>(last - first + 1));
  if (segment < 0) return poses;
  for (int f = first; f <= last; ++f) {
    SegmentPose& pose = poses[static_cast<std::size_t>(f - first)];
    const float* rotation = file.GetSegmentRotation(f, segment);
    const float* origin = file.GetSegmentPosition(f, segment);
    // A frame without data keeps its default pose instead of being dropped, so index f - first
    // stays valid.
    if (rotation == nullptr || origin == nullptr) continue;
    std::copy(rotation, rotation + 9, pose.rotation.begin());
    std::copy(origin, origin + 3, pose.origin.begin());
    pose.residual = file.GetSegmentResidual(f, segment);
  }
  return poses;
}

// Frames count from 1: 0.25 s at 100 frames per second gives 25 + 1 = 26.
int ToolFrameOfTime(float time, float rate) { return RoundHalfAway(time * rate) + 1; }

bool ToolWriteFile(const std::string& path, const std::string& bytes, CProcessingLog& log) {
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, bytes);
  if (written) {
    log.AddMessageArg(24009, path);
    return true;
  }
  log.AddEntry("\tError! " + written.Describe(path), LOG_ERROR);
  return false;
}

bool ToolWriteFilePair(const std::string& firstPath, const std::string& firstBytes, const std::string& secondPath,
                       const std::string& secondBytes, CProcessingLog& log, bool logSecond, const PairCheckOf& check,
                       bool secondNamed) {
  FileSetCheck setCheck;
  // The texts arrive in the order of the file list below, first file at index 0. Capturing check
  // by reference relies on setCheck being used only during this call.
  if (check) setCheck = [&check](const std::vector<std::string>& texts) { return check(texts[0], texts[1]); };
  if (!WriteExportFileSet({{firstPath, firstBytes}, {secondPath, secondBytes}}, log, false, setCheck, secondNamed ? 1 : 0))
    return false;
  // The file written beside the one named is logged where it went.
  const std::string& named = secondNamed ? secondPath : firstPath;
  log.AddMessageArg(24009, secondNamed ? kw::core::WrittenBesidePath(named, firstPath) : firstPath);
  if (logSecond) log.AddMessageArg(24009, secondNamed ? secondPath : kw::core::WrittenBesidePath(named, secondPath));
  return true;
}

}  // namespace kw::exporters
