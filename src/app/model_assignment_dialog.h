// "Assign Models to Motion Data": pick a link model and tick the motion files to build with it.
// The marks are collected per model while the dialog is open and applied to the workspace on OK;
// Cancel leaves every file's model as it was.
#pragma once

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;

namespace kw::app {

struct AssignableModel {
  std::string name;       // full name (path of the model)
  std::string shortName;  // name without folder
  bool hasStaticBase = false;  // a LinkModelWithStaticBase: files get its calibration file
  std::string calibrationFilePath;
  bool inverseKinematics = false;
  bool showsStatus = false;    // the model's status flag: progress goes to the status window
};

struct AssignableFile {
  std::string fullName;
  std::string shortName;
  std::string assignedModelName;
  std::string calibrationFileName;
};

struct IkSegment {
  std::string name;
  int switchesOn = 0;  // how many of the segment's six degree-of-freedom switches are on
};

// What the dialog reads and changes in the workspace.
class IModelAssignmentWorkspace {
 public:
  virtual ~IModelAssignmentWorkspace() = default;
  virtual std::vector<AssignableModel> Models() = 0;
  virtual std::string ActiveModelName() = 0;
  // The motion files of the workspace file list in name order (indexed files loaded first).
  virtual std::vector<AssignableFile> Files() = 0;
  virtual std::string ActiveFileName() = 0;
  virtual bool LongFileNames() = 0;
  // Segments of the model's inverse-kinematics links, and the class computed for each.
  virtual std::vector<IkSegment> IkSegments(const std::string& model) = 0;
  virtual void SetDegreeOfFreedomClass(const std::string& model, const std::string& segment, int dofClass) = 0;
  // The workspace file whose path is the calibration path; empty when there is none.
  virtual std::string FindCalibrationFileByPath(const std::string& path) = 0;
  virtual void SetFileCalibration(const std::string& file, const std::string& calibrationFile) = 0;
  // LinkModelBase::AssignToMotionFile.
  virtual void AssignToMotionFile(const std::string& model, const std::string& file) = 0;
  // Clears the file's model and calibration file names.
  virtual void ClearFileAssignment(const std::string& file) = 0;
  // The active file's model changed: clear its calibration file when unassigned, re-determine
  // the current model, refill the segment lists and update the views.
  virtual void ActiveFileModelChanged(bool unassigned) = 0;
  // Closes the model; false (after telling the user) while files are assigned to it.
  virtual bool CloseModel(const std::string& model) = 0;
  virtual void UpdateWorkspaceStatus() = 0;
  virtual void SetDrawing3D(bool on) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  virtual int ApplicationMode() = 0;
  virtual void SwitchToMode(int mode) = 0;
  virtual void HideModelBuilderDialogs() = 0;
  virtual void OpenHelpTopic(const std::string& topic) = 0;
};

// The degree-of-freedom class of an inverse-kinematics segment.
int DegreeOfFreedomClass(bool modelUsesInverseKinematics, int switchesOn);

// The combo texts: full names, or short names made unique (ignoring case) with " (2)", " (3)", ...
std::vector<std::string> ModelComboTexts(const std::vector<AssignableModel>& models, bool longFileNames);

// Assigns the model to the file as the pipeline's Assign_Calibration_File does too.
void AssignModelToFile(IModelAssignmentWorkspace& workspace, const std::string& file,
                       const std::string& calibrationFile, const AssignableModel& model);

// The decisions of the dialog, without a window.
class ModelAssignmentSession {
 public:
  explicit ModelAssignmentSession(IModelAssignmentWorkspace& workspace) : workspace_(workspace) {}

  // The model chosen when the lists are filled (empty: the active model).
  void SetPreselectedModel(const std::string& name) { currentModelName_ = name; }
  // FillLists: returns whether any model exists.
  bool Fill();
  const std::vector<std::string>& ComboTexts() const { return comboTexts_; }
  const std::vector<std::string>& FileTexts() const { return fileTexts_; }
  const std::vector<std::string>& ListedFiles() const { return listedFiles_; }
  int CurrentModel() const { return currentModel_; }
  // Check marks of the listed files for the current model.
  std::vector<bool> Checks() const;
  void SetCheck(int item, bool checked);
  // The combo's selection changed (-1: none).
  void SelectModel(int index);
  // Commits the marks to the workspace (OK).
  void Apply();
  enum class DeleteResult { Nothing, Refused, Closed, NoModelsLeft };
  // Commits, then asks the workspace to close the model of the combo selection.
  DeleteResult DeleteModel(int comboIndex);

 private:
  void StoreChecks(const std::vector<bool>& checks);
  std::string& EffectiveModel(const std::string& file);

  IModelAssignmentWorkspace& workspace_;
  std::vector<AssignableModel> models_;
  std::vector<std::string> comboTexts_;
  std::vector<std::string> fileTexts_;
  std::vector<std::string> listedFiles_;
  std::string currentModelName_;
  int currentModel_ = -1;
  std::vector<bool> checks_;
  std::map<std::string, std::string> original_;   // file -> model name when the dialog opened
  std::map<std::string, std::string> effective_;  // file -> model name after the marks so far
};

}  // namespace kw::app

class CAssignModelsToMotionFilesDlg : public QDialog {
 public:
  CAssignModelsToMotionFilesDlg(kw::app::IModelAssignmentWorkspace& workspace, QWidget* parent = nullptr);

  int exec() override;
  void accept() override;
  void reject() override;

  kw::app::ModelAssignmentSession& Session() { return session_; }
  void SetPreselectedModel(const std::string& name) { session_.SetPreselectedModel(name); }
  // The help request (F1): the topic on assigning static trials to movement trials.
  bool OnHelp();

 private:
  bool OnInitDialog();
  void ShowLists();
  void ReadChecks();
  void OnModelSelected(int index);
  void OnDeleteModel();

  kw::app::IModelAssignmentWorkspace& workspace_;
  kw::app::ModelAssignmentSession session_;
  QListWidget* files_ = nullptr;
  QComboBox* models_ = nullptr;
  bool filling_ = false;
};
