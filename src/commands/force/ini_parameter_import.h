// Import_Parameters_From_INI_File: the sections of INI files (".ini", a trial's ".enf") written
// into the C3D parameter section of motion files, each section a group and each key a character
// parameter holding the key's value. An INI file goes into the one selected file, or into the open
// C3D file whose name matches the INI file's stem.
#pragma once

#include <string>
#include <vector>

#include "pipeline/command_base.h"

class C3DParameterStore;
class CIniFile;

class CCommandFileImportParametersFromINIFile : public CCommandBase {
 public:
  CCommandFileImportParametersFromINIFile();

  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "File Open/Import"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
};

namespace kw::force {

// C3D's limits on a group or parameter name: 1 to 127 characters of letters, digits and '_'.
bool IsC3DParameterName(const std::string& name);
// The longest value text one character dimension holds.
inline constexpr size_t kMaxIniValueLength = 255;

// Reads the INI text of bytes into ini (sorted). False, with the reason, when the text is not
// an INI file a command imports (core's ImportedIniText).
bool ParseImportedIni(const std::string& bytes, CIniFile& ini, std::string& refusal);

// Writes every section of ini that is not ignored into the store: a group per section (names
// upper-cased), a character parameter per key (described by the key's name) holding its value,
// any parameter of that name replaced. Nothing is written, and false comes back with an
// "Error! ..." line naming source, when a name or value lies outside C3D's limits or the section
// cannot hold them (groups, blocks).
bool ImportIniIntoParameters(const CIniFile& ini, C3DParameterStore& store,
                             const std::vector<std::string>& groupsToIgnore,
                             const std::vector<std::string>& parametersToIgnore, const std::string& source,
                             CProcessingLog& log);

// The path up to the first '.' of its last component: "/data/v1.2/trial1.enf" gives
// "/data/v1.2/trial1" (a '.' in a folder name does not shorten it).
std::string IniPrefix(const std::string& path);

}  // namespace kw::force
