/*
 * Runs the script commands that build a text and keep it as a named parameter in their own
 * parameter list: from a given value, a folder, an expression or a saved value. One more command
 * only writes its comment to the log. A storing command reads its inputs from that same list,
 * works out the final text and hands it to StorePipelineParameter, which adds it and parses the
 * command's refreshed text back in. Several values in one parameter are joined with "+". The
 * expression and folder commands learn about the workspace through functions kept in process-wide
 * statics, which have to be installed before such a command runs.
 */
#include "pipeline/parameter_numbers.h"
#include "pipeline/parameter_commands.h"

#include <cmath>
#include <climits>
#include <cstdlib>

#include "core/number_text.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "pipeline/file_patterns.h"
#include "pipeline/output_paths.h"
#include "pipeline/pipeline.h"
#include "workspace/file_list.h"

using kw::pipeline::EqualsNoCase;

namespace kw::pipeline {

namespace {

// One context for the whole process, created empty at first use. SetExpressionContext replaces it
// and the expression command reads it.
ExpressionContext& Context() {
  static ExpressionContext context;
  return context;
}

// The nearest integer, halves away from zero, within the int range.
int RoundToInt(double x) {
  // 2.5 gives 3 and -2.5 gives -3. Negative numbers need the ceil branch, since floor(-2.5 + 0.5)
  // would give -2.
  const double r = x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
  // Casting a double that int cannot hold is undefined, so the range is tested before the cast.
  // The negated comparison catches NaN because every ordered comparison with NaN is false.
  if (!(r > INT_MIN)) return INT_MIN;  // also NaN
  if (r >= INT_MAX) return INT_MAX;
  return static_cast<int>(r);
}

// "%f", unless its six decimals keep x less well than "%.6g" does (1e-7 is not "0.000000"): then
// the parameter text that reads back as x.
std::string NumberText(double x, bool asInteger) {
  if (asInteger) return FormatStdString("%d", RoundToInt(x));
  std::string fixed = FormatStdString("%f", x);
  // Infinity and NaN have no rounding error to compare, so their "%f" text is returned as it is.
  if (!std::isfinite(x)) return fixed;
  double asFixed = 0.0, asShort = 0.0;
  const auto precision = kw::core::NumberPrecision::kDouble;
  // Both texts are read back and the one nearer to x decides; a tie keeps the fixed form. 0.5
  // reads back exactly from "0.500000" and from "0.5", so it stays "0.500000". 1234567.5 is exact
  // as "%f" but becomes 1.23457e+06 as "%.6g", so it stays fixed too. 1e-7 reads back as 0 from
  // the fixed text and falls through to the last line.
  if (kw::core::ReadNumberIn(fixed, precision, asFixed) == kw::core::NumberReading::kFits &&
      kw::core::ReadNumberIn(FormatStdString("%.6g", x), precision, asShort) == kw::core::NumberReading::kFits &&
      std::fabs(asFixed - x) <= std::fabs(asShort - x))
    return fixed;
  return kw::core::ParameterNumberText(x, precision);
}

}  // namespace

// Holds the function that gives the path, not the path itself, so a caller gets the answer valid
// at the time of its call. It may be empty, and calling an empty std::function throws, so callers
// test it first.
std::function<std::string()>& DocumentPath() {
  static std::function<std::string()> path;
  return path;
}

// The selected files of the process-wide file list.
std::vector<std::string> WorkspaceSelectedFiles() {
  std::vector<std::string> names;
  // Without a file list the result is the same as for an empty selection.
  if (!g_pWorkspaceFileList) return names;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) names.push_back(g_pWorkspaceFileList->GetSelectedName(i));
  return names;
}

// The expression in the file, with no model and no extra named values.
std::optional<std::vector<float>> EvaluateInWorkspace(const std::string& expression, const std::string& file) {
  bool flag = true;
  // The empty string and the null pointer stand for the absent model and named values.
  const CValueData result = EvaluateExpressionWithValues(file, "", nullptr, expression, &flag);
  // A text result gives nullopt, which the caller can tell from a numeric result without samples.
  if (result.IsText()) return std::nullopt;
  std::vector<float> samples;
  for (const auto& component : result.values) {
    // Components follow one another: {1, 2} and {3, 4} become 1, 2, 3, 4. Samples are narrowed to
    // float, the type ExpressionContext::evaluate returns.
    for (double sample : component) samples.push_back(static_cast<float>(sample));
  }
  return samples;
}

// Replaces both functions together. A member left empty makes the expression command use its
// workspace fallback for that member.
void SetExpressionContext(ExpressionContext context) { Context() = std::move(context); }

void SetWorkspaceDocumentPath(std::function<std::string()> path) { DocumentPath() = std::move(path); }

std::string WorkspaceDocumentPath() { return DocumentPath() ? DocumentPath()() : std::string(); }

void StorePipelineParameter(CCommandBase& command, const std::string& name, const std::string& value,
                            int32_t typeCode) {
  // The order matters: the parameter goes into the list, the text is refreshed with it, and that
  // text is then parsed back into the same command. Parsing before the refresh would read a text
  // without the new value.
  command.AddParameter(name, typeCode, value, true);
  command.RefreshScriptText();
  std::string text = command.GetScriptText();
  ParseCommandText(text, command);
}

int ReplaceAllNoCase(std::string& text, const std::string& search, const std::string& replacement) {
  // An empty search text would be found at every position without moving start forward, and the
  // loop would not end.
  if (search.empty()) return 0;
  std::string upperText = text;
  std::string upperSearch = search;
  MakeUpper(upperText);
  MakeUpper(upperSearch);
  std::string result;
  int count = 0;
  size_t start = 0;
  while (true) {
    // Positions found in the upper-case copy are used to cut the original text, which relies on
    // MakeUpper keeping the length unchanged. Replacing "x" by "xx" in "aXbx" gives "axxbxx" and
    // returns 2: start moves on in the unchanged source, so inserted text is not searched.
    const size_t at = upperText.find(upperSearch, start);
    if (at == std::string::npos) break;
    result += text.substr(start, at - start) + replacement;
    start = at + search.size();
    ++count;
  }
  result += text.substr(start);
  text = result;
  return count;
}

}  // namespace kw::pipeline

using kw::pipeline::StorePipelineParameter;

// ---- Set_Pipeline_Parameter ----

CCommandCreateGlobalParameter::CCommandCreateGlobalParameter() {
  SetNames({"Set_Pipeline_Parameter", "Create_Global_Parameter"});
  Description =
      "Create a pipeline parameter with the specified parameter value.  Multiple values may be appended, separated "
      "by an ampersand (&&) .";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  AddParameter("PARAMETER_VALUE", PARAM_TEXT, "", false);
  AddParameter("PARAMETER_VALUE_SEARCH_FOR", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_VALUE_REPLACE_WITH", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_VALUE_PREFIX", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_VALUE_APPEND", PARAM_TEXT, "", true);
}

// The new instance starts with the constructor's parameters; nothing is copied from this one.
std::unique_ptr<CCommandBase> CCommandCreateGlobalParameter::CreateInstance() const {
  return std::make_unique<CCommandCreateGlobalParameter>();
}

bool CCommandCreateGlobalParameter::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandCreateGlobalParameter::Execute(CProcessingLog& log, bool) {
  // Parameters that are not accepted set nothing, yet the command returns true.
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("PARAMETER_NAME");
  std::string value = GetValue("PARAMETER_VALUE");
  ReplaceAll(value, "&", "");

  std::vector<std::string> search;
  // "+" separates list items, so a plus sign to search for is written as a backslash and a plus,
  // and is put in the list directly instead of being split.
  if (GetValue("PARAMETER_VALUE_SEARCH_FOR") == "\\+") {
    search = {"+"};
  } else {
    GetListValue("PARAMETER_VALUE_SEARCH_FOR", search);
  }
  std::erase(search, std::string());
  std::vector<std::string> replace;
  GetListValue("PARAMETER_VALUE_REPLACE_WITH", replace);
  // Gives each search entry a replacement, so that replace[i] below is in range. With searches "A"
  // and "B" and the single replacement "X", "B" gets an empty one and is deleted from the value.
  // Surplus replacements are dropped.
  replace.resize(search.size());
  const std::string prefix = GetValue("PARAMETER_VALUE_PREFIX");
  const std::string append = GetValue("PARAMETER_VALUE_APPEND");

  std::string working = value;
  kw::pipeline::EraseAllChars(working, '"');
  // The pairs work in order on the result of the pair before: "a" to "b" followed by "b" to "c"
  // turns "a" into "c".
  for (size_t i = 0; i < search.size(); ++i) {
    if (i == 0 && search[0] == "+") {
      if (!working.empty()) working.erase(0, 1);
    } else {
      kw::pipeline::ReplaceAllNoCase(working, search[i], replace[i]);
    }
  }
  // The edited value is written back because GetListValue splits what the parameter holds. Prefix
  // and appended text then go on each item: Walk1 and Walk2 with the prefix "S_" and the appended
  // ".c3d" become "S_Walk1.c3d+S_Walk2.c3d".
  SetValue("PARAMETER_VALUE", working);
  std::vector<std::string> items;
  GetListValue("PARAMETER_VALUE", items);
  for (std::string& item : items) item = prefix + item + append;
  const std::string final = kw::pipeline::JoinList(items, "+");

  log.AddMessage(24033);
  log.AddMessageArgs(24032, name, final);
  StorePipelineParameter(*this, name, final);
  return true;
}

// ---- Set_Pipeline_Parameter_To_Folder_Path ----

namespace {

// Ties a word a script may give in place of a folder to the setting under "Recent Folder" that
// holds the real path, and to the name the log shows for it.
struct FolderKeyword {
  const char* keyword;
  const char* settingKey;
  const char* logName;
};

// Searched from the top, first match taken. Two keywords share the data folder setting.
const FolderKeyword kFolderKeywords[] = {
    {"KESTROVA_DEFAULT_FOLDER", "DefaultDataPath", "Kestrova Default Data Folder"},
    {"KESTROVA_DEFAULT_DATA_FOLDER", "DefaultDataPath", "Kestrova Default Data Folder"},
    {"KESTROVA_DEFAULT_REPORT_FOLDER", "DefaultReportPath", "Kestrova Default Report Template Folder"},
    {"KESTROVA_DEFAULT_MODEL_FOLDER", "DefaultModelPath", "Kestrova Default Model Template Folder"},
    {"KESTROVA_DEFAULT_PIPELINE_FOLDER", "ScriptsAndWizardsPath", "Kestrova Default Pipelines Folder"},
};

// Keeps the trailing separator, so a name can be appended directly: "C:/data/walk.c3d" gives
// "C:/data/". A name without a separator gives an empty text.
std::string FolderPart(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

}  // namespace

CCommandCreateGlobalFolderParameter::CCommandCreateGlobalFolderParameter() {
  SetNames({"Set_Pipeline_Parameter_To_Folder_Path", "Create_Global_Folder_Parameter"});
  Description =
      "Creates a pipeline parameter for a Folder Path. If the name is blank, the user is prompted for the folder."
      "\nThe following default folders are available: KESTROVA_DEFAULT_DATA_FOLDER, KESTROVA_DEFAULT_REPORT_FOLDER, "
      "KESTROVA_DEFAULT_MODEL_FOLDER";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  AddParameter("PARAMETER_VALUE", PARAM_TEXT, "KESTROVA_DEFAULT_DATA_FOLDER", true);
  AddParameter("PARAMETER_VALUE_MOTION_FILE", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_VALUE_SEARCH_FOR", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_VALUE_REPLACE_WITH", PARAM_TEXT, "", true);
  AddParameter("PARAMETER_VALUE_APPEND", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandCreateGlobalFolderParameter::CreateInstance() const {
  return std::make_unique<CCommandCreateGlobalFolderParameter>();
}

bool CCommandCreateGlobalFolderParameter::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = RequiredParametersGiven(log, properties, *this);
  std::vector<std::string> search, replace;
  properties.GetListValue("PARAMETER_VALUE_SEARCH_FOR", search);
  properties.GetListValue("PARAMETER_VALUE_REPLACE_WITH", replace);
  // Search and replacement texts are paired by position, so unequal counts are refused here,
  // whereas Set_Pipeline_Parameter fills up the shorter replacement list. The required parameters
  // are checked first, so one call covers both checks.
  if (search.size() != replace.size()) {
    log.AddMessage(25095);
    return false;
  }
  return ok;
}

// Steps up to the folder match: the value, or the folder of the motion file, or a keyword's
// setting, matched against the folders on disk.
std::string CCommandCreateGlobalFolderParameter::WorkingFolder(CProcessingLog& log) const {
  std::string value = GetValue("PARAMETER_VALUE");
  ReplaceAll(value, "&", "");
  std::string folder = value;
  std::string motionFile = GetValue("PARAMETER_VALUE_MOTION_FILE");
  std::vector<std::string> expanded;
  kw::pipeline::ExpandFileNamePatterns(motionFile, true, false, "", expanded);
  // Only the first file found counts. Without a match the text stays as given.
  if (!expanded.empty()) motionFile = expanded.front();
  // The motion file matters only when the value is blank. The constructor sets PARAMETER_VALUE to
  // a keyword, so a script has to blank it to use the motion file's folder.
  if (value.empty() && !motionFile.empty()) {
    // "*.kwo" stands for the open workspace document. With no path function installed the folder
    // ends up empty, and Execute then asks for one.
    if (EqualsNoCase(motionFile, "*.kwo")) motionFile = kw::pipeline::DocumentPath() ? kw::pipeline::DocumentPath()() : "";
    folder = FolderPart(motionFile);
  }
  for (const FolderKeyword& keyword : kFolderKeywords) {
    // The whole text must be the keyword, in any case; a keyword followed by a subfolder is not
    // replaced. The loop stops after a match because folder then holds the setting's path.
    if (!EqualsNoCase(folder, keyword.keyword)) continue;
    folder = GetProfileStdString("Recent Folder", keyword.settingKey);
    log.AddMessageArgs(25094, keyword.logName, folder);
    break;
  }
  std::vector<std::string> matches;
  kw::pipeline::ListMatchingFolders(folder, matches);
  // Clearing the folder makes Execute ask for another. A single match replaces the text by the
  // folder found on disk; with several matches the text stays as it was and has to pass the
  // existence test in Execute.
  if (!folder.empty() && matches.empty()) {
    log.AddTextTriple("Folder : ", folder, "cannot be found; Parameter is not set");
    folder.clear();
  } else if (matches.size() == 1) {
    folder = matches.front();
    log.AddTextTriple("Folder : ", folder, "");
  }
  return folder;
}

bool CCommandCreateGlobalFolderParameter::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("PARAMETER_NAME");
  std::string folder = WorkingFolder(log);
  kw::pipeline::EraseAllChars(folder, '"');
  std::vector<std::string> search, replace;
  GetListValue("PARAMETER_VALUE_SEARCH_FOR", search);
  GetListValue("PARAMETER_VALUE_REPLACE_WITH", replace);
  // Each search text is tried as written, then in upper case, then in lower case. "Data" thus also
  // finds "DATA" and "data", but not "dAta".
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = 0; i < search.size() && i < replace.size(); ++i) {
      std::string from = search[i];
      if (pass == 1) MakeUpperLocale(from);
      if (pass == 2) MakeLower(from);
      ReplaceAll(folder, from.c_str(), replace[i].c_str());
    }
  }
  // Tested after the replacements, since they can turn an existing folder into one that is not on
  // disk, or the reverse.
  const bool exists = !folder.empty() && PathFolderExists(folder);
  if (!folder.empty() && !exists) log.AddMessageArg(25096, folder);
  if (folder.empty() || !exists) {
    // No parameter is set from a question no one answered (its Error! line says so).
    const std::optional<std::string> chosen = kw::pipeline::ChooseOutputFolder(RecentFolderOrDefault("FilePath"), "PARAMETER_VALUE");
    // This exit returns false, while parameters that are not accepted return true.
    if (!chosen) return false;
    // The chosen folder is used as it is; the search and replacement texts are not applied to it.
    folder = *chosen;
  }
  log.AddMessage(24033);
  SetValue("PARAMETER_VALUE", folder);
  std::string final = folder;
  const std::string append = GetValue("PARAMETER_VALUE_APPEND");
  // The value is split into items only when there is text to append: "C:/data/" with "raw" becomes
  // "C:/data/raw". Otherwise the folder is stored whole.
  if (!append.empty()) {
    std::vector<std::string> items;
    GetListValue("PARAMETER_VALUE", items);
    for (std::string& item : items) item += append;
    final = kw::pipeline::JoinList(items, "+");
  }
  log.AddMessageArgs(24032, name, final);
  StorePipelineParameter(*this, name, final);
  return true;
}

// ---- Set_Pipeline_Parameter_From_Expression ----

CCommandCreateGlobalParameterFromExpression::CCommandCreateGlobalParameterFromExpression() {
  SetNames({"Set_Pipeline_Parameter_From_Expression"});
  Description = "Creates a pipeline parameter from an expression.";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  AddParameter("EXPRESSION", PARAM_TEXT, "", false);
  AddParameter("AS_INTEGER", PARAM_SWITCH, "TRUE", true);
}

std::unique_ptr<CCommandBase> CCommandCreateGlobalParameterFromExpression::CreateInstance() const {
  return std::make_unique<CCommandCreateGlobalParameterFromExpression>();
}

bool CCommandCreateGlobalParameterFromExpression::CheckParameters(CCommandProperties& properties,
                                                                  CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandCreateGlobalParameterFromExpression::Execute(CProcessingLog& log, bool) {
  const std::string name = GetValue("PARAMETER_NAME");
  std::string expression = GetValue("EXPRESSION");
  const bool asInteger = GetBoolValue("AS_INTEGER");

  // A plain number needs no trial, so it is handled before the file selection and works with no
  // file open. With AS_INTEGER on, its initial value, "2.5" is stored as "3".
  if (const std::optional<double> number = kw::pipeline::PlainNumberOf(expression)) {
    // A parameter without a name could never be referenced.
    if (name.empty()) {
      // The result is not needed, as nothing is stored either way.
      ParametersAccepted(*this, log);
      return true;
    }
    const std::string value = kw::pipeline::NumberText(*number, asInteger);
    log.AddMessageArgs(24032, name, value);
    StorePipelineParameter(*this, name, value);
    return true;
  }

  const auto& context = kw::pipeline::Context();
  // Each installed function is used if present; otherwise the process-wide file list and evaluator
  // serve, each chosen independently of the other.
  const std::vector<std::string> files =
      context.selectedFiles ? context.selectedFiles() : kw::pipeline::WorkspaceSelectedFiles();
  // Without a selected file no parameter is stored, and the command still returns true.
  if (files.empty()) {
    log.AddMessageArg(25002, "\tWarning! ");
    return true;
  }
  // Only the first selected file is evaluated; with more, their number is logged.
  if (files.size() > 1) log.AddMessageInt(25097, static_cast<int32_t>(files.size()));
  log.AddMessageArg(24000, files.front());
  if (!ParametersAccepted(*this, log)) return true;
  log.AddMessageArgs(24011, name, expression);
  std::string value;
  const auto evaluate = context.evaluate ? context.evaluate : kw::pipeline::EvaluateInWorkspace;
  {
    // A result that is not numeric leaves value empty, and the parameter is still stored with that
    // empty value. Samples 1.6 and 2.4 taken as integers give "2+2".
    if (const auto samples = evaluate(expression, files.front())) {
      std::vector<std::string> texts;
      for (float sample : *samples) texts.push_back(kw::pipeline::NumberText(sample, asInteger));
      value = kw::pipeline::JoinList(texts, "+");
    }
  }
  log.AddMessageArgs(24032, name, value);
  StorePipelineParameter(*this, name, value);
  return true;
}

// ---- Save_Global_Parameter ----

CCommandSaveGlobalParameter::CCommandSaveGlobalParameter() {
  SetNames({"Save_Global_Parameter"});
  Description = "Saves the current value of a pipeline parameter.";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  AddParameter("PARAMETER_VALUE", PARAM_TEXT, "", false);
  AddParameter("OPTIONAL_PATH", PARAM_TEXT, "", true);
  IsHidden = true;
}

std::unique_ptr<CCommandBase> CCommandSaveGlobalParameter::CreateInstance() const {
  return std::make_unique<CCommandSaveGlobalParameter>();
}

bool CCommandSaveGlobalParameter::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandSaveGlobalParameter::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("PARAMETER_NAME");
  const std::string value = GetValue("PARAMETER_VALUE");
  // The stored value includes OPTIONAL_PATH, while the log line below shows PARAMETER_VALUE alone.
  StorePipelineParameter(*this, name, kw::pipeline::JoinPath(GetValue("OPTIONAL_PATH"), value));
  log.AddString(FormatStdString("::%s = %s", name.c_str(), value.c_str()), LOG_INFORMATION);
  return true;
}

// ---- **__Add_a_Comment__** ----

CCommandComment::CCommandComment() {
  SetNames({"**__Add_a_Comment__**"});
  Description = "An empty command that can be used to insert a comment";
  AddParameter("COMMENT", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandComment::CreateInstance() const { return std::make_unique<CCommandComment>(); }

// Stores no parameter, and CheckParameters accepts everything, so an empty COMMENT is passed to
// the log as well.
bool CCommandComment::Execute(CProcessingLog& log, bool) {
  log.AddString(GetValue("COMMENT"), LOG_SEPARATOR);
  return true;
}
