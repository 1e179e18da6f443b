// Modify_C3D_Trial_Parameters: notes, descriptions, subjects and a creation date written into the
// TRIAL group of the selected C3D files, from the command's parameters and optionally from the
// trial's ".enf" information file beside each C3D file; the new lists replace the file's or are
// appended to them, and each changed file can be saved at once.
#pragma once

#include <string>
#include <vector>

#include "pipeline/command_base.h"

// The values the "Modify C3D Trial Parameters" dialog (502) edits.
struct TrialParametersDialogValues {
  std::vector<std::string> notes;
  std::vector<std::string> descriptions;
  std::vector<std::string> subjects;
  std::string creationDate;
  bool overwriteC3DFile = false;
  bool loadEnfFile = false;
  bool appendToExistingData = false;
};

class CCommandModifyTrialParameters : public CCommandBase {
 public:
  CCommandModifyTrialParameters();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "File Management"; }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;

  TrialParametersDialogValues DialogValues() const;
  // Stores the values as the command's parameters and rebuilds its script text.
  void ApplyDialogValues(const TrialParametersDialogValues& values);
};

namespace kw::files {

// The TRIAL_INFO entries of a trial's ".enf" file (a missing key is empty).
struct TrialInfo {
  std::string notes;
  std::string description;
  std::string subjects;
  std::string creationDate;  // CREATIONDATEANDTIME
  std::vector<std::string> warnings;  // what the reading says of the text (a last line without its end)
};

// Reads the ".enf" text; false with the reason when it is no INI text a command imports (core's
// ImportedIniText: an empty file is refused too).
bool ParseTrialInfo(const std::string& bytes, TrialInfo& info, std::string& refusal);

// The ".enf" files of a C3D file: the path without its extension followed by ".enf" when that
// file exists, else the sorted files matching the path without its extension followed by
// "*.enf"; through a link, those beside the file it names (kw::core::CompanionOf). pattern
// receives the last pattern tried, stale (when given) what is said of a file of the first name
// beside the link, which is not read.
std::vector<std::string> FindTrialInfoFiles(const std::string& c3dPath, std::string& pattern, std::string* stale = nullptr);

// The longest text, and the most texts, one character-array parameter row list holds.
inline constexpr size_t kMaxTrialText = 255;
inline constexpr size_t kMaxTrialRows = 255;

}  // namespace kw::files
