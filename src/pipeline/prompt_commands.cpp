/*
 * Two commands that stop a run to ask the user for values and store the answers as pipeline
 * parameters. In both, Execute goes on only when ParametersAccepted agrees, then asks through
 * PipelineInteraction() and hands each value with its type code to StorePipelineParameter. The
 * single prompt offers its default list as suggestions for one value, while the multiple prompt
 * matches three lists by index, one row per parameter. The two treat a dismissed dialog
 * differently: the first still stores a value, the second stores nothing.
 */
#include "pipeline/prompt_commands.h"

#include <algorithm>

#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "pipeline/parameter_commands.h"

using kw::pipeline::EqualsNoCase;

int32_t PromptTypeCode(const std::string& typeWord) {
  if (EqualsNoCase(typeWord, "int")) return PARAM_INT;
  if (EqualsNoCase(typeWord, "float")) return PARAM_REAL;
  if (EqualsNoCase(typeWord, "boolean")) return PARAM_SWITCH;
  // An empty or unknown word is text as well, so a prompt without a type stores its answer as
  // text.
  return PARAM_TEXT;
}

// ---- Prompt_For_Pipeline_Parameter_Value ----

CCommandPromptGlobalParameter::CCommandPromptGlobalParameter() {
  SetNames({"Prompt_For_Pipeline_Parameter_Value", "Prompt_Global_Parameter"});
  Description =
      "Prompts a dialog for user to create a pipeline parameter with the specified parameter value.  A list of "
      "default values may be entered, separated by '+' character to create a list of default options. Valid types "
      "are boolean, float, int or string.";
  // Two names for one parameter; the code below reads it by the first.
  AddAliasedParameter({"PIPELINE_PARAMETER_NAME", "GLOBAL_PARAMETER_NAME"}, "", PARAM_TEXT, false);
  AddParameter("PROMPT", PARAM_TEXT, "", false);
  // Spelled DATA_TYPE here but DATATYPE in the multiple prompt; each command reads its own
  // spelling, so the two are not interchangeable.
  AddParameter("DATA_TYPE", PARAM_TEXT, "", true);
  AddParameter("DEFAULT_VALUE", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandPromptGlobalParameter::CreateInstance() const {
  return std::make_unique<CCommandPromptGlobalParameter>();
}

bool CCommandPromptGlobalParameter::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandPromptGlobalParameter::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("PIPELINE_PARAMETER_NAME");
  const std::string type = GetValue("DATA_TYPE");
  kw::pipeline::ValuePrompt prompt;
  prompt.prompt = GetValue("PROMPT");
  prompt.isBoolean = EqualsNoCase(type, "boolean");
  // The whole list goes to the dialog as choices; none of its entries is stored unless the answer
  // brings it back.
  GetListValue("DEFAULT_VALUE", prompt.suggestions);
  const kw::pipeline::ValuePromptAnswer answer = kw::pipeline::PipelineInteraction().PromptValue(prompt);
  std::string value;
  if (prompt.isBoolean) {
    // A boolean is "1" only for an accepted dialog with the first radio button (index 0); the
    // other button and a dismissed dialog both give "0". For the other types a dismissed dialog
    // leaves the value empty, and that empty value is stored.
    value.assign(1, answer.ok && answer.radio == 0 ? '1' : '0');
  } else if (answer.ok) {
    value = answer.text;
  }
  log.AddMessageArgs(24032, name, value);
  kw::pipeline::StorePipelineParameter(*this, name, value, PromptTypeCode(type));
  return true;
}

// ---- Prompt_For_Multiple_Pipeline_Parameter_Values ----

CCommandPromptMultipleGlobalParameter::CCommandPromptMultipleGlobalParameter() {
  SetNames({"Prompt_For_Multiple_Pipeline_Parameter_Values", "Prompt_Multiple_Global_Parameters"});
  Description = "Prompts the user to enter multiple data values for use in the pipeline/script.";
  AddAliasedParameter({"PIPELINE_PARAMETER_NAME", "GLOBAL_PARAMETER_NAME"}, "", PARAM_TEXT, false);
  AddParameter("DATATYPE", PARAM_TEXT, "", false);
  AddParameter("DEFAULT_VALUE", PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandPromptMultipleGlobalParameter::CreateInstance() const {
  return std::make_unique<CCommandPromptMultipleGlobalParameter>();
}

// Copies the three lists into the members that Execute indexes. Values is cut or padded to the
// number of names, so it can be indexed by any name; TypeWords keeps its own length, and
// CheckParameters refuses one that differs.
void CCommandPromptMultipleGlobalParameter::ReadLists(const CCommandProperties& properties) {
  properties.GetListValue("PIPELINE_PARAMETER_NAME", ParameterNames);
  properties.GetListValue("DATATYPE", TypeWords);
  properties.GetListValue("DEFAULT_VALUE", Values);
  Values.resize(ParameterNames.size());
  EntryCount = ParameterNames.size();
}

namespace {

// Looks at the characters only: "12.5" passes, while "-3" and "1e5" do not, as a sign or an
// exponent letter is neither digit nor point. An empty text passes.
bool IsDigitsAndPoints(const std::string& value) {
  for (char c : value) {
    if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

bool CCommandPromptMultipleGlobalParameter::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, *this);
  std::vector<std::string> names, types, values;
  properties.GetListValue("PIPELINE_PARAMETER_NAME", names);
  properties.GetListValue("DATATYPE", types);
  properties.GetListValue("DEFAULT_VALUE", values);
  // Missing defaults become empty entries: with three names and one default, values[1] and
  // values[2] exist and are empty.
  values.resize(names.size());
  if (names.size() != types.size()) {
    log.AddString("\tError! There must be the same number of PIPELINE_PARAMETER_NAME and DATATYPE!", LOG_INFORMATION);
    ok = false;
  }
  // A count mismatch does not end the check; the rows both lists have are still examined, so their
  // errors are logged in the same pass without reading past the shorter list.
  const size_t checked = std::min(names.size(), types.size());
  for (size_t i = 0; i < checked; ++i) {
    if (names[i].empty()) {
      log.AddMessage(25069);
      ok = false;
    }
    // An empty default is fine for every type, since the user can fill it in at the prompt.
    if (values[i].empty()) continue;
    if (types[i] == "bool" && values[i] != "1" && values[i] != "0") {
      log.AddString("\tError! For the boolean type, the value must be 1 or 0", LOG_INFORMATION);
      ok = false;
    } else if ((types[i] == "int" || types[i] == "float") && !IsDigitsAndPoints(values[i])) {
      log.AddMessage(25070);
      // Ends the check at the first bad number, so later rows are not examined; the other errors
      // only clear ok and let the loop go on.
      return false;
    }
  }
  return ok;
}

bool CCommandPromptMultipleGlobalParameter::Execute(CProcessingLog& log, bool) {
  ReadLists(*this);
  if (!ParametersAccepted(*this, log)) return true;
  std::vector<kw::pipeline::PromptRow> rows;
  for (size_t i = 0; i < EntryCount; ++i) rows.push_back({ParameterNames[i], TypeWords[i], Values[i]});
  const auto answered = kw::pipeline::PipelineInteraction().PromptValues(rows);
  // No answer leaves the pipeline parameters as they were.
  if (!answered) return true;
  // Works from the rows that came back, not from the lists sent, so names, types and values are
  // the dialog's; a row without a name has nothing to be stored under and is passed over.
  for (const kw::pipeline::PromptRow& row : *answered) {
    if (row.name.empty()) continue;
    kw::pipeline::StorePipelineParameter(*this, row.name, row.value, PromptTypeCode(row.type));
    log.AddString(FormatMessageText2(24032, row.name, row.value), LOG_INFORMATION);
  }
  return true;
}

// Edits copies of the lists, so a cancelled dialog leaves the command untouched.
bool CCommandPromptMultipleGlobalParameter::EditParameters() {
  MultiplePromptDefinitions rows;
  GetListValue("PIPELINE_PARAMETER_NAME", rows.names);
  GetListValue("DATATYPE", rows.types);
  GetListValue("DEFAULT_VALUE", rows.defaultValues);
  // The dialog expects lists of equal length: three names with two types give an empty third type,
  // and surplus entries are dropped.
  rows.types.resize(rows.names.size());
  rows.defaultValues.resize(rows.names.size());
  if (!kw::pipeline::RunCommandDialog(rows)) return false;
  // Every row has a name; a list the dialog left shorter reads as empty entries.
  rows.types.resize(rows.names.size());
  rows.defaultValues.resize(rows.names.size());
  SetListValue("PIPELINE_PARAMETER_NAME", rows.names);
  SetListValue("DATATYPE", rows.types);
  SetListValue("DEFAULT_VALUE", rows.defaultValues);
  // Done after all three lists are set, so that the script text is made from the complete new set.
  RefreshScriptText();
  return true;
}
