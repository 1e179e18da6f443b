// The model-assignment dialog's view of the open workspace: its link models and motion files,
// reached through the process-wide file and model lists.
#pragma once

#include "app/model_assignment_dialog.h"

// A forward declaration is enough here, since the class holds only a reference; the source file
// includes the full definition.
class CKestrovaDoc;

namespace kw::app {

class WorkspaceModelAssignment : public IModelAssignmentWorkspace {
 public:
  // Keeps a reference, not a copy, so the document must outlive this object.
  explicit WorkspaceModelAssignment(CKestrovaDoc& document) : document_(document) {}
  std::vector<AssignableModel> Models() override;
  std::string ActiveModelName() override;
  std::vector<AssignableFile> Files() override;
  std::string ActiveFileName() override;
  bool LongFileNames() override;
  std::vector<IkSegment> IkSegments(const std::string& model) override;
  void SetDegreeOfFreedomClass(const std::string& model, const std::string& segment, int dofClass) override;
  std::string FindCalibrationFileByPath(const std::string& path) override;
  void SetFileCalibration(const std::string& file, const std::string& calibrationFile) override;
  // Changes nothing unless both the file and the model are found.
  void AssignToMotionFile(const std::string& model, const std::string& file) override;
  void ClearFileAssignment(const std::string& file) override;
  // With unassigned true the active calibration file is cleared too, and the current model if a
  // file is active.
  void ActiveFileModelChanged(bool unassigned) override;
  // False means the model stayed open and the user has already been told why.
  bool CloseModel(const std::string& model) override;
  void UpdateWorkspaceStatus() override;
  void SetDrawing3D(bool on) override;
  void ShowStatus(const std::string& text) override;
  int ApplicationMode() override;
  void SwitchToMode(int mode) override;
  void HideModelBuilderDialogs() override;
  void OpenHelpTopic(const std::string& topic) override;

 private:
  // Bound once at construction and never reseated, so one object serves one document.
  CKestrovaDoc& document_;
};

}  // namespace kw::app
