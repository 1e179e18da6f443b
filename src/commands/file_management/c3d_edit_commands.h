// Corrections of the C3D files of the selection, written back to disk when asked: point labels
// (Modify_Point_Parameters), point and analog rates (Modify_Point_Rate), the SUBJECTS group
// (Modify_C3D_Subjects_Parameters), the analog calibration (Modify_Analog_Parameters) and the
// MANUFACTURER group (Modify_C3D_Manufacturer). Each edit changes the file's model and the named
// parameter records together and leaves every other record as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class C3DFile;

// ---------------------------------------------------------------------------------------------
// The subjects dialog's values.
struct SubjectEntry {
  std::string name;
  std::string labelPrefix;
  std::string markerSet;
  std::string displaySet;
  std::string model;
  std::string modelParams;
  bool operator==(const SubjectEntry&) const = default;
};

struct SubjectsDialogValues {
  int used = 0;
  int isStatic = 0;
  int usesPrefixes = 0;
  int overwrite = 0;  // "Update C3D file on disk automatically"
  std::vector<SubjectEntry> subjects;
};

// The SUBJECTS group of a C3D file: USED (unsigned 16-bit, 0 when missing), the two flags and the
// six text lists (trailing blanks removed), as many subjects as USED says.
SubjectsDialogValues ReadSubjectsParameters(C3DFile& file);

// The manufacturer dialog's values.
struct ManufacturerDialogValues {
  std::string company;
  std::string software;
  std::string versionLabel;
  std::vector<std::string> versions;
};

// ---------------------------------------------------------------------------------------------
class CCommandModifyPointParameters : public CCommandBase {
 public:
  CCommandModifyPointParameters();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandModifyPointParameters>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandModifyPointRate : public CCommandBase {
 public:
  CCommandModifyPointRate();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandModifyPointRate>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandModifySubjectParameters : public CCommandBase {
 public:
  CCommandModifySubjectParameters();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandModifySubjectParameters>();
  }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }

  SubjectsDialogValues DialogValues() const;
  void ApplyDialogValues(const SubjectsDialogValues& values);
};

class CCommandModifyAnalogParameters : public CCommandBase {
 public:
  CCommandModifyAnalogParameters();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandModifyAnalogParameters>();
  }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandModifyC3DManufacturer : public CCommandBase {
 public:
  CCommandModifyC3DManufacturer();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandModifyC3DManufacturer>();
  }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

namespace kw::files {
// A rate parameter for one file: a number as written, or an expression for the file whose single
// numeric result is truncated toward zero. Nothing when the text is empty or cannot be evaluated
// to one number.
std::optional<double> RateFromText(const std::string& text, const std::string& fileName);
}  // namespace kw::files
