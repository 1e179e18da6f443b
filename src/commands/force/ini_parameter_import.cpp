/*
 * Turns INI files into character parameters of open C3D files: a section becomes a group, a key a
 * parameter and its value the text. Execute settles the list of files, then reads and parses each
 * one, finds its target with IniTarget and hands both to ImportIniIntoParameters, which checks the
 * whole file before the first write. Trouble with one file in that loop is logged and the next
 * file follows.
 */
#include "commands/force/ini_parameter_import.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/force/force_command_support.h"
#include "core/ini_file.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "pipeline/file_patterns.h"
#include "platform/files_read.h"
#include "workspace/file_list.h"

namespace kw::force {

// Compares plain ASCII ranges, so the locale has no say and accented letters are refused.
// "PLATE_1" passes; "PLATE 1" fails on the space.
bool IsC3DParameterName(const std::string& name) {
  if (name.empty() || name.size() > 127) return false;
  for (char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// Success is judged by refusal staying empty, so callers should pass an empty string, as Execute
// does with a new one for each file. What the parser puts into messages is not passed on.
bool ParseImportedIni(const std::string& bytes, CIniFile& ini, std::string& refusal) {
  const std::string text = ImportedIniText(bytes, refusal);
  if (!refusal.empty()) return false;
  std::vector<std::string> messages;
  ini.ParseText(text, messages);
  return true;
}

namespace {

// One pending write. Group and name are held in upper case while the description keeps the key as
// spelled: BodyMass in [Subject] becomes SUBJECT:BODYMASS, described as "BodyMass".
struct ImportedParameter {
  std::string group;
  std::string name;
  std::string value;
  std::string description;
};

bool Ignored(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& item : list)
    if (CompareNoCase(item, name) == 0) return true;
  return false;
}

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// have.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Stops at the first write that fails and leaves the earlier ones in place, so a caller that needs
// all or nothing has to try a copy first. On failure, failed points into parameters and is valid
// only as long as that vector; on success it is left alone.
bool WriteAll(C3DParameterStore& store, const std::vector<ImportedParameter>& parameters,
              const ImportedParameter** failed) {
  for (const ImportedParameter& p : parameters) {
    // Removing the old parameter first means that a group and name occurring twice in the list end
    // up with the later value.
    store.DeleteParameter(p.name, p.group);
    // One dimension, the length in bytes: "Left" gives {4}, an empty value {0}.
    const int dimensions[1] = {static_cast<int>(p.value.size())};
    if (store.WriteCharParameter(p.name, p.group, dimensions, p.value.data(), p.description.c_str(), false) ==
        nullptr) {
      *failed = &p;
      return false;
    }
  }
  return true;
}

}  // namespace

// Works in two passes: the first collects and checks the entries, the second writes them. A bad
// name or an overlong value therefore returns before the store is touched. source serves only the
// messages.
bool ImportIniIntoParameters(const CIniFile& ini, C3DParameterStore& store,
                             const std::vector<std::string>& groupsToIgnore,
                             const std::vector<std::string>& parametersToIgnore, const std::string& source,
                             CProcessingLog& log) {
  auto refuse = [&](const std::string& reason) {
    log.AddString("\tError! The INI file " + source + " was not imported: " + reason + ".", LOG_ERROR);
    return false;
  };
  std::vector<ImportedParameter> parameters;
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    const std::string section = ini.GetSectionName(s);
    // Tested before the name check, so listing a section whose name C3D cannot take lets the rest
    // of the file be imported.
    if (Ignored(groupsToIgnore, section)) continue;
    if (!IsC3DParameterName(section))
      return refuse("the section [" + section + "] is no C3D group name (1 to 127 letters, digits or '_')");
    const int keys = ini.GetKeyCount(section);
    for (int k = 0; k < keys; ++k) {
      const std::string key = ini.GetKeyName(s, k);
      if (key.empty() || Ignored(parametersToIgnore, key)) continue;
      if (!IsC3DParameterName(key))
        return refuse("the key " + key + " of [" + section +
                      "] is no C3D parameter name (1 to 127 letters, digits or '_')");
      std::string value = ini.GetString(section, key, "");
      if (value.size() > kMaxIniValueLength)
        return refuse(FormatStdString("the value of %s:%s has %d characters (at most %d fit a parameter)",
                                      section.c_str(), key.c_str(), static_cast<int>(value.size()),
                                      static_cast<int>(kMaxIniValueLength)));
      parameters.push_back({Upper(section), Upper(key), std::move(value), key});
    }
  }
  // The writes are tried on a copy first, so that a section that cannot hold them stays as it was.
  C3DParameterStore trial = store;
  const ImportedParameter* failed = nullptr;
  // The || runs the second call only after the copy took every parameter. Whichever call fails has
  // set failed, so the message can dereference it.
  if (!WriteAll(trial, parameters, &failed) || !WriteAll(store, parameters, &failed))
    return refuse("the parameter section cannot hold " + failed->group + ":" + failed->name +
                  " (at most 99 groups and 255 blocks)");
  return true;
}

// Searching for the dot from the last component on keeps dots in directory names:
// "/my.data/walk.01.ini" gives "/my.data/walk". A name without a dot comes back whole.
std::string IniPrefix(const std::string& path) {
  // The last component ends at the first '/' or '\\' from the right; its first '.' ends the prefix.
  const size_t slash = path.find_last_of("/\\");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find('.', start);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

}  // namespace kw::force

CCommandFileImportParametersFromINIFile::CCommandFileImportParametersFromINIFile() {
  SetNames({"Import_Parameters_From_INI_File"});
  Description =
      "Imports the content of an INI file into C3D parameters. Data imports into the currently active file.  If "
      "multiple files are selected, then the name of the .c3d file is used to match the prefix of the ini (or .enf) "
      "file name.";
  AddAliasedParameter({"FILE_NAME", "FILE"}, "", PARAM_TEXT, false);
  AddParameter("GROUPS_TO_IGNORE", PARAM_TEXT, "", true);
  AddParameter("PARAMETERS_TO_IGNORE", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandFileImportParametersFromINIFile::CreateInstance() const {
  return std::make_unique<CCommandFileImportParametersFromINIFile>();
}

bool CCommandFileImportParametersFromINIFile::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

namespace {

// The open C3D file of the INI file: the one selected file, or the single open file named like
// the INI file's stem with ".c3d" (else with anything before ".c3d").
ZIdCapDataFile* IniTarget(const std::string& path, bool single) {
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  // With a single selection the file's name plays no part in the match.
  if (single) return g_pWorkspaceFileList->GetSelectedFile(0);
  const std::string prefix = kw::force::IniPrefix(path);
  // An empty prefix would turn the second pattern into "*.c3d", which fits any C3D name.
  if (prefix.empty()) return nullptr;
  std::vector<std::string> names;
  kw::pipeline::ExpandFileNamePatterns(prefix + ".c3d", true, false, "", names);
  // Tried only when the exact name finds nothing: for walk.ini, walk.c3d wins even if walk01.c3d
  // is there too. Without walk.c3d, walk01.c3d and walk02.c3d together are ambiguous and give no
  // target.
  if (names.empty()) kw::pipeline::ExpandFileNamePatterns(prefix + "*.c3d", true, false, "", names);
  return names.size() == 1 ? kw::force::FindOpenFile(names[0]) : nullptr;
}

// The error_code overload reports a failed lookup as false instead of throwing. An empty regular
// file counts as read, with no bytes.
bool ReadBytes(const std::string& path, std::string& bytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

// Returns false only for refused parameters or an unreadable named file, both found before
// anything is imported. Later problems are logged per file and the result stays true.
bool CCommandFileImportParametersFromINIFile::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  std::vector<std::string> files, groupsToIgnore, parametersToIgnore;
  GetListValue("FILE_NAME", files);
  GetListValue("GROUPS_TO_IGNORE", groupsToIgnore);
  GetListValue("PARAMETERS_TO_IGNORE", parametersToIgnore);
  // A name that is there but is no readable file (a FIFO, a directory) is refused with the reason.
  for (const std::string& name : files)
    if (const std::string why = kw::pipeline::WhyNamedFileUnreadable(name); !why.empty()) {
      log.AddString("\tError! The INI file " + name + " cannot be read: it " + why + ".", LOG_ERROR);
      return false;
    }
  // A lone entry is treated as a pattern and may grow into several files or shrink to none; two or
  // more entries are used as given.
  if (files.size() == 1) {
    const std::string pattern = files[0];
    std::vector<std::string> matched;
    kw::pipeline::ListMatchingFiles(pattern, matched);
    files.clear();
    std::error_code error;
    for (const std::string& path : matched)
      if (std::filesystem::is_regular_file(path, error)) files.push_back(path);
    if (files.empty()) log.AddString("\tInfo! No INI file matches " + pattern + "; nothing was imported.", LOG_INFORMATION);
  }
  // Evaluated after the expansion, so a pattern that matched two files switches to matching by
  // name even with one file selected.
  const bool single =
      g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetSelectedCount() == 1 && files.size() == 1;
  for (const std::string& path : files) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) {
      log.AddString("\tInfo! The INI file " + path + " cannot be read; nothing was imported from it.", LOG_INFORMATION);
      continue;
    }
    CIniFile ini(true);
    std::string refusal;
    if (!kw::force::ParseImportedIni(bytes, ini, refusal)) {
      log.AddString("\tError! The INI file " + path + " was not imported: " + refusal + ".", LOG_ERROR);
      continue;
    }
    // Only a warning: the import goes on with what was parsed.
    if (const std::string cut = IniUnendedLastLine(bytes); !cut.empty())
      log.AddString("\tWarning! The INI file " + path + ": " + cut + ".", LOG_WARNING);
    // The cast yields null both when no target was found and when the open file is not a C3D file,
    // so one check covers both.
    auto* target = dynamic_cast<C3DFile*>(IniTarget(path, single));
    if (target == nullptr) {
      log.AddString("\tInfo! No single open C3D file matches the INI file " + path + "; it was not imported.",
                    LOG_INFORMATION);
      continue;
    }
    // A refusal has already been logged inside the call, so only success is reported here.
    if (kw::force::ImportIniIntoParameters(ini, *target, groupsToIgnore, parametersToIgnore, path, log))
      log.AddString("\tINI file " + path + " imported into " + target->GetFileName(), LOG_INFORMATION);
  }
  return true;
}
