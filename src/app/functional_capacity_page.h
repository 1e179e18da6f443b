// The page of the functional-capacity lift test: the workspace's models, the trials assigned to
// the chosen model with their lift tag and events, the protocol's steps, and summaries of the
// standing and movement trials.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace kw::app {

struct ProtocolStep {
  std::string displayName;
  std::string scriptFile;
  std::string category;
};

struct CapacityModel {
  std::string name;       // the path of its calibration file
  std::string shortName;
  std::vector<std::string> targetNames;
  std::vector<std::string> calibratedSegments;  // body segments that are calibrated
};

struct CapacityFile {
  std::string name;       // full name
  std::string shortName;
  std::string calibrationFileName;
  std::vector<std::string> tags;
  std::vector<std::string> eventLabels;  // ORIGINAL EVENT_LABEL signal names
  std::vector<std::string> targetLabels;  // targets 1 to N
  bool hasProcessedL4 = false;            // a PROCESSED TARGET signal L4
  std::vector<std::string> l4History;     // its processing steps
};

class IFunctionalCapacityWorkspace {
 public:
  virtual ~IFunctionalCapacityWorkspace() = default;
  virtual std::vector<CapacityModel> Models() = 0;
  virtual void SetActiveModel(const std::string& model) = 0;
  // The motion files of the workspace file list in name order.
  virtual std::vector<CapacityFile> Files() = 0;
  virtual void AddTag(const std::string& file, const std::string& tag) = 0;
  virtual void RemoveTag(const std::string& file, const std::string& tag) = 0;
  virtual void RefreshModelessWindows() = 0;
  virtual void SwitchToMode(int mode) = 0;
  // Makes the file the current selection and refreshes the active-file bar.
  virtual void SelectFile(const std::string& file) = 0;
  // Runs the script in a pipeline of its own and shows its log.
  virtual void RunScript(const std::string& path) = 0;
  // The script text of each command of the script file.
  virtual std::vector<std::string> ReadScriptCommands(const std::string& path) = 0;
  // The modal text dialog.
  virtual void ShowText(const std::string& caption, const std::string& text) = 0;
};

const std::vector<std::string>& ExpectedMarkers();
const std::vector<std::string>& ExpectedSegments();

struct TrialRow {
  std::string name;
  std::string tag;
  bool events[5] = {};  // START, DOWN, BOTTOM, UP, TOP
};

// The first of FTW, KTW and WTO the file carries, else empty.
std::string LiftTag(const std::vector<std::string>& tags);
// The model's name up to its last separator, or the whole name.
std::string DataFolderOf(const std::string& modelName);
std::vector<TrialRow> TrialRows(const CapacityModel& model, const std::vector<CapacityFile>& files);
std::string StandingTrialSummary(const CapacityModel& model);
std::string MovementTrialSummary(const std::string& path, const CapacityFile& file);

}  // namespace kw::app

class CFunctionalCapacityPP : public QWidget {
 public:
  explicit CFunctionalCapacityPP(kw::app::IFunctionalCapacityWorkspace& workspace, QWidget* parent = nullptr);

  std::vector<kw::app::ProtocolStep> steps;
  std::vector<std::string> categoryNames;

  void OnSetActive();
  void RefreshModelsAndTrials();
  void RefreshSteps();
  bool ExecuteSelectedStep();
  void ShowStepInfo();
  void ShowStandingTrialSummary();
  void ShowMovementTrialSummary();
  void AssignTag(const std::string& tag);

 private:
  const kw::app::ProtocolStep* SelectedStep() const;
  const kw::app::CapacityFile* SelectedTrialFile(std::vector<kw::app::CapacityFile>& files) const;

  kw::app::IFunctionalCapacityWorkspace& workspace_;
  QTreeWidget* trials_ = nullptr;
  QLineEdit* dataFolder_ = nullptr;
  QListWidget* models_ = nullptr;
  QTreeWidget* steps_ = nullptr;
  std::string chosenModel_;
  bool filling_ = false;
};
