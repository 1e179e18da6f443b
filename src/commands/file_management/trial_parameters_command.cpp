/*
 * Rewrites the TRIAL texts of the selected C3D files in three stages: gather, check, write.
 * Execute reads the command's values once and gives each file its own copy, to which
 * AddTrialInfoFile adds what FindTrialInfoFiles and ParseTrialInfo get from the ".enf" file. When
 * appending, the file's own rows are merged in, and FitsParameter checks the merged lists before
 * anything is changed. The edit then runs inside WriteC3DEdit, and only a successful one is
 * followed by the group update, the modified mark and the optional save. A file that fails makes
 * the command return false, but the remaining files are still processed.
 */
#include "commands/file_management/trial_parameters_command.h"

#include <filesystem>

#include "commands/file_management/file_command_support.h"
#include "core/ini_file.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "pipeline/command_dialogs.h"
#include "importers/text_bytes.h"
#include "pipeline/file_patterns.h"

namespace kw::files {

// Resets info first, so values of an earlier parse can't survive. On a false return for an
// overlong value info is already filled, so callers must test the result or refusal before using
// it.
bool ParseTrialInfo(const std::string& bytes, TrialInfo& info, std::string& refusal) {
  info = {};
  const std::string text = ImportedIniText(bytes, refusal);
  if (!refusal.empty()) return false;
  CIniFile ini(true);
  std::vector<std::string> messages;
  ini.ParseText(text, messages);
  // A last line without its end is only a warning: the values read so far are kept and the caller
  // logs the text.
  if (const std::string cut = IniUnendedLastLine(text); !cut.empty()) info.warnings.push_back(cut);
  info.notes = ini.GetString("TRIAL_INFO", "NOTES", "");
  info.description = ini.GetString("TRIAL_INFO", "DESCRIPTION", "");
  info.subjects = ini.GetString("TRIAL_INFO", "SUBJECTS", "");
  info.creationDate = ini.GetString("TRIAL_INFO", "CREATIONDATEANDTIME", "");
  // Checks the length here so that the refusal can point at the ".enf" file; FitsParameter repeats
  // the limit later for texts that come from the command or the C3D file. A value of 255
  // characters passes, one of 256 refuses the whole file.
  for (const std::string* text : {&info.notes, &info.description, &info.subjects, &info.creationDate})
    if (text->size() > kMaxTrialText) {
      refusal = FormatStdString("a TRIAL_INFO value has %d characters (at most %d fit a parameter row)",
                                static_cast<int>(text->size()), static_cast<int>(kMaxTrialText));
      return false;
    }
  return true;
}

// For "walk01.c3d" the first try is "walk01.enf" and the second "walk01*.enf", which would also
// take "walk01.Trial.enf".
std::vector<std::string> FindTrialInfoFiles(const std::string& c3dPath, std::string& pattern, std::string* stale) {
  const std::string stem = WithoutExtension(c3dPath);
  std::vector<std::string> found;
  for (const char* ending : {".enf", "*.enf"}) {
    pattern = kw::core::CompanionOf(c3dPath, stem + ending).path;
    kw::core::CompanionFile companion;
    found = kw::pipeline::ListCompanionMatches(c3dPath, stem + ending, &companion);
    // Only the first note is kept: the stale->empty() test stops the wildcard round from
    // overwriting what the exact name reported.
    if (stale != nullptr && stale->empty() && !companion.stale.empty())
      *stale = kw::core::StaleCompanionNote(c3dPath, companion, "trial information file");
    // An exact match ends the search, so the wildcard can't add further files to it.
    if (!found.empty()) return found;
  }
  // Reached with an empty list; pattern then holds the "*.enf" form, which the caller puts in its
  // warning.
  return found;
}

}  // namespace kw::files

namespace {

constexpr const char* kGroup = "TRIAL";

// The working values of one file; the ".enf" entries added. False, with an error line, when the
// ".enf" file is no INI text; the file is then left as it is.
bool AddTrialInfoFile(const C3DFile& file, TrialParametersDialogValues& work, CProcessingLog& log) {
  std::string pattern;
  std::string stale;
  const std::vector<std::string> found = kw::files::FindTrialInfoFiles(file.GetFileName(), pattern, &stale);
  if (!stale.empty()) log.AddString("\tWarning! " + stale, LOG_WARNING);
  if (found.empty()) {
    log.AddString("\tWarning! Enf file not found:  " + pattern, LOG_WARNING);
    // A missing ".enf" file is no failure: the values given to the command are still written.
    return true;
  }
  // Several files can only come from the wildcard round. The first of the sorted list is taken, so
  // the choice doesn't vary between runs.
  if (found.size() > 1)
    kw::files::LogWarning(log, FormatStdString("%d enf files match %s; %s is used.", static_cast<int>(found.size()),
                                               pattern.c_str(), found.front().c_str()));
  std::string bytes, refusal;
  kw::files::TrialInfo info;
  // A file that is no regular file, or cannot be read whole, is refused with the system's reason.
  if (kw::importers::ReadFileBytes(found.front(), bytes, refusal)) kw::files::ParseTrialInfo(bytes, info, refusal);
  // Reading and parsing both report through refusal, so this one test covers either failure. It
  // comes before work is touched, so a refused file adds nothing.
  if (!refusal.empty()) {
    kw::files::LogError(log, "The enf file " + found.front() + " was not used: " + refusal + "; " +
                                 file.GetFileName() + " was left unchanged.");
    return false;
  }
  for (const std::string& warning : info.warnings)
    kw::files::LogWarning(log, "The enf file " + found.front() + ": " + warning + ".");
  // Entries of the ".enf" file go after the command's own values. An empty entry is left out, as
  // it would otherwise become an empty row and make an empty list count as something to write.
  if (!info.notes.empty()) work.notes.push_back(info.notes);
  if (!info.description.empty()) work.descriptions.push_back(info.description);
  if (!info.subjects.empty()) work.subjects.push_back(info.subjects);
  // The date is a single value, so the ".enf" file's date replaces the one given to the command;
  // an empty one leaves the given date in place.
  if (!info.creationDate.empty()) work.creationDate = info.creationDate;
  return true;
}

// The rows a list writes: false, with an error line naming the file, beyond what a character
// array holds.
bool FitsParameter(const std::vector<std::string>& rows, const char* name, const C3DFile& file, CProcessingLog& log) {
  // The count is that of the merged list: 250 existing rows and 6 new ones make 256 and are
  // refused, though each part would fit alone.
  if (rows.size() > kw::files::kMaxTrialRows) {
    kw::files::LogError(log, FormatStdString("TRIAL:%s of %s would hold %d rows (at most %d); the file was left unchanged.",
                                             name, file.GetFileName().c_str(), static_cast<int>(rows.size()),
                                             static_cast<int>(kw::files::kMaxTrialRows)));
    return false;
  }
  for (const std::string& row : rows)
    if (row.size() > kw::files::kMaxTrialText) {
      kw::files::LogError(log, FormatStdString("a TRIAL:%s text of %s has %d characters (at most %d); the file was "
                                               "left unchanged.",
                                               name, file.GetFileName().c_str(), static_cast<int>(row.size()),
                                               static_cast<int>(kw::files::kMaxTrialText)));
      return false;
    }
  return true;
}

}  // namespace

CCommandModifyTrialParameters::CCommandModifyTrialParameters() {
  SetNames({"Modify_C3D_Trial_Parameters"});
  Description = "Modify TRIAL parameters in a C3D File.\nOptionally, overwrite the original file on disk.";
  AddParameter("LOAD_ENF_FILE", PARAM_SWITCH, "FALSE", true);
  AddParameter("NOTES", PARAM_TEXT, "", true);
  AddParameter("DESCRIPTIONS", PARAM_TEXT, "", true);
  AddParameter("SUBJECTS", PARAM_TEXT, "", true);
  AddParameter("CREATION_DATE", PARAM_TEXT, "", true);
  AddParameter("APPEND_TO_EXISTING_DATA", PARAM_SWITCH, "FALSE", true);
  AddParameter("OVERWRITE_C3D_FILE", PARAM_SWITCH, "FALSE", true);
}

std::unique_ptr<CCommandBase> CCommandModifyTrialParameters::CreateInstance() const {
  return std::make_unique<CCommandModifyTrialParameters>();
}

// Reads the parameters into the form shared by the dialog and Execute; ApplyDialogValues is its
// counterpart, so a new field has to be added to both.
TrialParametersDialogValues CCommandModifyTrialParameters::DialogValues() const {
  TrialParametersDialogValues values;
  GetListValue("NOTES", values.notes);
  GetListValue("DESCRIPTIONS", values.descriptions);
  GetListValue("SUBJECTS", values.subjects);
  values.creationDate = GetValue("CREATION_DATE");
  values.overwriteC3DFile = GetBoolValue("OVERWRITE_C3D_FILE");
  values.loadEnfFile = GetBoolValue("LOAD_ENF_FILE");
  values.appendToExistingData = GetBoolValue("APPEND_TO_EXISTING_DATA");
  return values;
}

void CCommandModifyTrialParameters::ApplyDialogValues(const TrialParametersDialogValues& values) {
  SetBoolListValue("LOAD_ENF_FILE", {values.loadEnfFile});
  SetListValue("NOTES", values.notes);
  SetListValue("DESCRIPTIONS", values.descriptions);
  SetListValue("SUBJECTS", values.subjects);
  SetValue("CREATION_DATE", values.creationDate);
  SetBoolListValue("APPEND_TO_EXISTING_DATA", {values.appendToExistingData});
  SetBoolListValue("OVERWRITE_C3D_FILE", {values.overwriteC3DFile});
  RefreshScriptText();
}

bool CCommandModifyTrialParameters::EditParameters() {
  TrialParametersDialogValues values = DialogValues();
  // A dialog that returns false leaves the parameters and the script text untouched.
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  ApplyDialogValues(values);
  return true;
}

bool CCommandModifyTrialParameters::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandModifyTrialParameters::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const TrialParametersDialogValues given = DialogValues();
  kw::files::C3DWriteBack writeBack;
  bool ok = true;
  for (const std::string& name : kw::files::SelectedNames()) {
    auto* file = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
    // A selected name that is not an open C3D file is passed over without a message and without
    // failing the command.
    if (file == nullptr) continue;
    // A fresh copy for each file keeps the ".enf" entries and merged rows of one trial out of the
    // next.
    TrialParametersDialogValues work = given;
    if (work.loadEnfFile && !AddTrialInfoFile(*file, work, log)) {
      ok = false;
      continue;
    }
    const bool append = work.appendToExistingData;
    std::vector<std::string> existing;
    // Existing notes follow the new ones; existing descriptions and subjects precede them.
    if (!work.notes.empty() && append && file->ReadStringArrayParameter(existing, kGroup, "NOTES"))
      work.notes.insert(work.notes.end(), existing.begin(), existing.end());
    // With existing rows C and D and new rows A and B, the descriptions become C, D, A, B, while
    // the notes above become A, B, C, D. An empty new list skips the merge, as there is nothing to
    // write.
    if (!work.descriptions.empty() && append && file->ReadStringArrayParameter(existing, kGroup, "DESCRIPTION"))
      work.descriptions.insert(work.descriptions.begin(), existing.begin(), existing.end());
    if (!work.subjects.empty() && append && file->ReadStringArrayParameter(existing, kGroup, "SUBJECTS"))
      work.subjects.insert(work.subjects.begin(), existing.begin(), existing.end());
    // Runs after the merge and before the edit, so a list that is too long leaves the file as it
    // was. The date is checked as a list of one row, and an empty date passes.
    if (!FitsParameter(work.notes, "NOTES", *file, log) || !FitsParameter(work.descriptions, "DESCRIPTION", *file, log) ||
        !FitsParameter(work.subjects, "SUBJECTS", *file, log) ||
        !FitsParameter({work.creationDate}, "CREATION_DATE", *file, log)) {
      ok = false;
      continue;
    }
    // The group is written whole or left as it was.
    const bool written = kw::files::WriteC3DEdit(*file, log, [&] {
      // An empty list is not written, so the file's existing parameter stays even when
      // APPEND_TO_EXISTING_DATA is off; giving no value can't clear a parameter.
      if (!work.notes.empty()) file->WriteStringArrayParameter(work.notes, kGroup, "NOTES", "Collection Notes");
      if (!work.descriptions.empty())
        file->WriteStringArrayParameter(work.descriptions, kGroup, "DESCRIPTION",
                                        append ? "Collection Description" : "Collection Descriptions");
      if (!work.subjects.empty()) file->WriteStringArrayParameter(work.subjects, kGroup, "SUBJECTS", "Subjects");
      if (!work.creationDate.empty())
        file->WriteStringArrayParameter({work.creationDate}, kGroup, "CREATION_DATE", "CREATION_DATE");
    });
    // Leaving here skips the group update, the modified mark and the save, so a failed edit is not
    // written to disk.
    if (!written) {
      ok = false;
      continue;
    }
    file->UpdateParameterGroups();
    kw::files::MarkDocumentModified();
    // Write stands before "&& ok" on purpose: the other way round, one earlier failure would stop
    // every later file from being saved.
    if (work.overwriteC3DFile) ok = writeBack.Write(*file, log) && ok;
  }
  return ok;
}
