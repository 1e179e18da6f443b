#include "workspace/c3d_export.h"

#include <memory>

#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace {
bool AnyLandmarkOption(const C3DExportOptions& o) {
  return o.exportAllLandmarks || o.exportDigitizingLandmarks || o.exportFunctionalLandmarks;
}

IWorkspaceLinkModel* ModelOf(const ZIdCapDataFile& file) {
  return g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName()) : nullptr;
}

void SetLandmarks(C3DFile& file, const C3DExportOptions& options) {
  if (!AnyLandmarkOption(options)) {
    file.m_Save.landmarksAsPoints = false;
    file.m_Save.landmarkPoints.clear();
    return;
  }
  IWorkspaceLinkModel* model = ModelOf(file);
  if (model == nullptr) return;
  std::vector<std::string> names;
  if (options.exportAllLandmarks) {
    names = model->AllLandmarkNames();
  } else {
    if (options.exportDigitizingLandmarks) names = model->DigitizingLandmarkNames();
    if (options.exportFunctionalLandmarks) {
      for (const std::string& name : model->FunctionalLandmarkNames()) names.push_back(name);
    }
  }
  file.m_Save.landmarksAsPoints = true;
  file.m_Save.landmarkPoints = names;
}
// What the writer changes in the file object and the export must put back.
struct WrittenState {
  explicit WrittenState(C3DFile& file)
      : points(file.m_PointsUsed),
        dataStart(file.m_PointDataStart),
        scale(file.m_PointScale),
        inputProcessor(file.GetInputProcessor()),
        outputProcessor(file.GetOutputProcessor()),
        save(file.m_Save),
        header(file.HeaderBytes()),
        parameters(file.ParameterBytes()),
        labels(file.m_PointLabels),
        descriptions(file.m_PointDescriptions),
        displayModes(file.m_PointDisplayModes) {}

  void Restore(C3DFile& file) const {
    file.SetProcessors(inputProcessor, outputProcessor);
    C3DSaveSettings restored = file.m_Save;
    restored.fourCharacterLabels = save.fourCharacterLabels;
    restored.writeProcessed = save.writeProcessed;
    restored.sixteenBlocks = save.sixteenBlocks;
    restored.keepEmptyPoints = save.keepEmptyPoints;
    restored.landmarksAsPoints = save.landmarksAsPoints;
    restored.landmarkPoints = save.landmarkPoints;
    file.m_Save = restored;
    file.m_PointsUsed = points;
    file.m_PointDataStart = dataStart;
    file.m_PointScale = scale;
    file.HeaderBytes() = header;
    file.ParameterBytes() = parameters;
    // Landmarks written as targets were points of the file during the save.
    file.m_PointLabels = labels;
    file.m_PointDescriptions = descriptions;
    file.m_PointDisplayModes = displayModes;
  }

  uint16_t points;
  uint16_t dataStart;
  float scale;
  int inputProcessor;
  int outputProcessor;
  C3DSaveSettings save;
  std::vector<uint8_t> header;
  std::vector<uint8_t> parameters;
  std::vector<std::string> labels;
  std::vector<std::string> descriptions;
  std::vector<int32_t> displayModes;
};
}  // namespace

void ReportC3DSaveWarnings(const C3DFile& file, CProcessingLog* log) {
  std::string text;
  for (const std::string& warning : file.GetSaveWarnings()) {
    if (log != nullptr)
      log->AddEntry("\t" + warning, LOG_WARNING);
    else
      text += (text.empty() ? "" : "\n") + warning;
  }
  if (!text.empty()) ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

bool ExportMotionFileToC3D(const C3DExportOptions& options, CProcessingLog* log) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return false;
  ZIdCapDataFile* found = files->FindFile(options.sourceFileName);
  if (found == nullptr) found = files->FindCalibrationFileByPath(options.sourceFileName);
  auto* file = dynamic_cast<C3DFile*>(found);
  if (file == nullptr) return false;

  bool temporary = false;
  if (IsCalibrationFile(file) && AnyLandmarkOption(options)) {
    if (IWorkspaceLinkModel* model = ModelOf(*file)) {
      // Write the calibration file, read it back as a motion file and give it the model, so that
      // the model's landmark signals exist for the export.
      file->UpdateParameterGroups();
      if (!file->SaveC3D(options.newFileName)) return false;
      auto readBack = std::make_unique<C3DFile>(options.newFileName, g_pDataTable);
      C3DFile* copy = readBack.release();
      files->AddFileToWorkspace(copy);
      model->AssignToMotionFile(*copy);
      file = copy;
      temporary = true;
    }
  }
  const WrittenState before(*file);
  SetLandmarks(*file, options);
  const bool written = file->ExportC3D(options, options.newFileName);
  before.Restore(*file);
  if (written) ReportC3DSaveWarnings(*file, log);
  if (temporary) CloseMotionFileByName(options.newFileName);
  return written;
}
