// Import_Pedar_Data: a pair of pressure-insole recordings into a trial of the workspace (signals
// and laboratory transform of insole_import.h), with the values of its two dialogs: 474, the
// files of the import, and 482, the insole sensors that carry targets in the shoe calibration
// trial.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_open_import/insole_import.h"
#include "pipeline/command_base.h"

namespace kw::insole {

// Dialog 482: the sensors ticked, in the order they were ticked.
struct InsoleSensorSelection {
  std::vector<int32_t> numbers;
  // The dialog as it opens: 7, 11, 28, 31, 35, 39, 83 and 89 ticked.
  static InsoleSensorSelection Defaults();
  // A tick appends the number; an untick removes every occurrence of it.
  void Toggle(int32_t number, bool checked);
  bool IsChecked(int32_t number) const;
};

// Dialog 474. The command fills the four insole paths and the workspace's motion files; the
// dialog fills the rest.
struct InsoleInputValues {
  struct MotionFile {
    std::string path;
    std::string shortName;
  };
  std::string leftDefinition;
  std::string leftOutput;
  std::string rightDefinition;
  std::string rightOutput;
  std::string motionFile;           // full path; empty until chosen
  std::string shoeCalibrationFile;  // full path; empty until chosen
  std::vector<int32_t> targetNumbers;
  bool sameAsLeft = true;
  std::vector<MotionFile> motionFiles;  // the workspace's, in its sorted order

  // A left file chosen with "...": the right one follows while sameAsLeft holds.
  void ChooseLeftOutput(const std::string& path);
  void ChooseLeftDefinition(const std::string& path);
};

}  // namespace kw::insole

class CCommandImportPedarData : public CCommandBase {
 public:
  CCommandImportPedarData();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandImportPedarData>(); }
  // Dialog 474 over the four insole paths; the parameters change only on OK.
  bool EditParameters() override;
  // Never opens a dialog: RIGHT_DEF_FILE is required and every path given must open for reading.
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Open/Import"; }

  // The files of the last run, as read (the pressures as they were turned into forces).
  const kw::insole::InsoleImportData& Data() const { return data_; }

 private:
  kw::insole::InsoleImportData data_;
};

namespace kw::files {
// Registers Import_Pedar_Data with the catalogue.
void AddInsoleImportCommandFactory();
}  // namespace kw::files
