#include "workspace/c3d_export.h"

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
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

  C3DFile* source = file;
  bool temporary = false;
  // The calibration file as a save writes it waits in a temporary beside the output (never in the
  // output itself, so that a refused export leaves the file there as it was) while the copy read
  // from it is exported; the temporary is removed after.
  kw::core::PreparedWrite saved;
  std::string copyName;
  if (IsCalibrationFile(file) && AnyLandmarkOption(options)) {
    if (IWorkspaceLinkModel* model = ModelOf(*file)) {
      // Read back as a motion file and given the model, the copy holds the model's landmark
      // signals for the export, and its rows the words they were saved with.
      file->UpdateParameterGroups();
      std::string bytes;
      if (!file->SaveC3DToBytes(bytes)) return false;
      {
        // Asked of the guard as a save of the calibration file there would be.
        std::optional<kw::core::ScopedWriteBack> readFrom;
        if (!source->IsSecondTrialOfInput()) readFrom.emplace(source->InputPath());
        saved = kw::core::PrepareSafeWriteBytes(options.newFileName, bytes);
      }
      if (!saved) {
        source->SetWriteError(saved.Result().Describe(options.newFileName));
        return false;
      }
      // The copy's rows are its own: a name the workspace holds (the calibration file's, where it is
      // written in place) gets a suffix.
      copyName = options.newFileName;
      const auto taken = [files](const std::string& name) {
        int32_t entry = 0;
        return files->FindFileNoLoad(name) != nullptr || files->FindCalibrationFileByPath(name) != nullptr ||
               (g_pDataTable != nullptr && g_pDataTable->FindFileEntry(name, entry));
      };
      for (int n = 1; taken(copyName); ++n)
        copyName = options.newFileName + " Copy" + (n > 1 ? " " + std::to_string(n) : std::string());
      // A device or a pipe has no temporary: the copy is read from the bytes.
      auto copy =
          saved.TemporaryPath().empty()
              ? std::make_unique<C3DFile>(
                    std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                    g_pDataTable, copyName)
              : std::make_unique<C3DFile>(saved.TemporaryPath(), g_pDataTable, copyName);
      if (!copy->ReadSucceeded()) {
        source->SetWriteError("the calibration file as saved could not be read back for its landmarks (" +
                              (copy->GetReadReason().empty() ? copy->GetReadError() : copy->GetReadReason()) +
                              ")");
        return false;
      }
      file = copy.release();
      files->AddFileToWorkspace(file);
      model->AssignToMotionFile(*file);
      temporary = true;
    }
  }
  const WrittenState before(*file);
  SetLandmarks(*file, options);
  // The copy is open under the output's name (or the calibration file is, written in place): its
  // export is a write-back of that name.
  std::optional<kw::core::ScopedWriteBack> ownName;
  if (temporary) ownName.emplace(options.newFileName);
  const bool written = file->ExportC3D(options, options.newFileName);
  ownName.reset();
  before.Restore(*file);
  if (written) ReportC3DSaveWarnings(*file, log);
  // The copy's reason is the export's.
  if (temporary && !written) source->SetWriteError(file->GetWriteError());
  if (temporary) CloseMotionFileByName(copyName);
  return written;
}
