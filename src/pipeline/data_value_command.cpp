/*
 * Turns one value source into the text of a pipeline parameter. Execute takes the first selected
 * file and the first resolved signal, then tries the sources in a fixed order: the link model for
 * names starting with MODEL::, a row of the data table, and a C3D parameter through the installed
 * reader. The first source that answers stores its text and ends the command. When none does, an
 * empty string is stored, so the parameter is still assigned. The reader is shared by the whole
 * process and has to be installed before the command runs for the C3D step to take part.
 */
#include "pipeline/data_value_command.h"

#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_commands.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

using kw::pipeline::EqualsNoCase;
using kw::pipeline::StartsWithNoCase;

namespace kw::pipeline {

namespace {
// The local static is built on the first call, so a reader can be installed during static
// initialisation whatever the order of the source files. The reference lets the setter replace it
// in place.
C3DParameterReader& Reader() {
  static C3DParameterReader reader;
  return reader;
}
}  // namespace

// Replaces the previous reader without locking. An empty function switches the C3D step off,
// because Execute tests the reader before calling it.
void SetC3DParameterReader(C3DParameterReader reader) { Reader() = std::move(reader); }

std::string ShortNumberText(float value) {
  std::string text = FormatStdString("%f", static_cast<double>(value));
  // Zeros are stripped only when there is a point to stop at: 100.000000 shrinks to "100." and
  // then to "100", keeping its own zeros. "%f" keeps six decimals, so 0.0000001 ends as "0".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace kw::pipeline

CCommandCreateGlobalParameterFromData::CCommandCreateGlobalParameterFromData() {
  SetNames({"Set_Pipeline_Parameter_To_Data_Value", "Create_Global_Parameter_From_Data"});
  Description =
      "Creates a pipeline parameter with the specified parameter value.  Multiple values may be appended, separated "
      "by an ampersand (&&) .";
  AddParameter("PARAMETER_NAME", PARAM_TEXT, "", false);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  // The name may stay empty: resolving then expands it to matching signals, of which Execute uses
  // the first.
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalComponentsAliases, "ALL_COMPONENTS", PARAM_TEXT, true);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents("X|Y|Z|R|ALL_COMPONENTS").OrExpression());
}

// The new object starts with the constructor's defaults; values set on this one are not carried
// over.
std::unique_ptr<CCommandBase> CCommandCreateGlobalParameterFromData::CreateInstance() const {
  return std::make_unique<CCommandCreateGlobalParameterFromData>();
}

bool CCommandCreateGlobalParameterFromData::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

void CCommandCreateGlobalParameterFromData::StoreEmpty(CProcessingLog& log, const std::string& name,
                                                       const std::string& key) {
  log.AddMessageArg(24017, key);
  log.AddString(FormatStdString("\t::%s \twas assigned an empty string", name.c_str()), LOG_INFORMATION);
  kw::pipeline::StorePipelineParameter(*this, name, "");
}

// The item is the signal name without its MODEL:: prefix. Type and folder are read from the
// properties, so the call has to come after ResolveSignalSelection, which writes the resolved
// lists back there.
void CCommandCreateGlobalParameterFromData::FromModel(CProcessingLog& log, const std::string& name,
                                                      const std::string& item, const std::string& file) {
  const std::string type = GetValue("SIGNAL_TYPES");
  std::string key;
  if (EqualsNoCase(type, "METRIC")) {
    key = FormatStdString("MODEL::%s::%s", type.c_str(), item.c_str());
  } else if (EqualsNoCase(type, "SEGMENT")) {
    // A segment key also carries the folder: item "Mass" in folder "ORIGINAL" with type "SEGMENT"
    // gives MODEL::SEGMENT::ORIGINAL::Mass. Any type other than METRIC and SEGMENT leaves the key
    // empty.
    key = FormatStdString("MODEL::%s::%s::%s", type.c_str(), GetValue("SIGNAL_FOLDER").c_str(), item.c_str());
  }
  IWorkspaceLinkModel* model = nullptr;
  if (g_pWorkspaceModelList) {
    model = g_pWorkspaceModelList->currentModel ? g_pWorkspaceModelList->currentModel
                                                : g_pWorkspaceModelList->GetSingleModel();
  }
  if (!model) {
    log.AddMessageArg(24017, key);
    log.AddTextTriple("\t::", name, "\twas assigned an empty string");
    kw::pipeline::StorePipelineParameter(*this, name, "");
    return;
  }
  bool flag = true;
  // An empty key skips the evaluation and ends as an empty text.
  const CValueData result = key.empty() ? CValueData::Text("")
                                        : EvaluateExpressionWithValues(file, model->GetName(), nullptr, key, &flag);
  // A numeric result contributes only its first value, with six significant digits: 0.1234567 is
  // stored as 0.123457.
  const std::string value = result.IsText() ? result.text : FormatStdString("%g", result.First());
  log.AddString(FormatStdString("\t::%s= \t%s", name.c_str(), value.c_str()), LOG_INFORMATION);
  kw::pipeline::StorePipelineParameter(*this, name, value);
}

// Returns true on every path, so a missing file, signal or model is reported in the log only. The
// two early exits, for no selected file and for rejected parameters, leave the pipeline parameter
// as it was.
bool CCommandCreateGlobalParameterFromData::Execute(CProcessingLog& log, bool) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessageArg(25002, "\tWarning! ");
    return true;
  }
  if (files->GetSelectedCount() > 1) log.AddMessageInt(25097, files->GetSelectedCount());
  const std::string file = files->GetSelectedName(0);
  int32_t index = 0;
  if (files->FindSortedName(file, index)) files->FindFile(file);  // reads an indexed library file
  log.AddMessageArg(24000, file);
  if (!ParametersAccepted(*this, log)) return true;
  const std::string name = GetValue("PARAMETER_NAME");
  std::string own = GetScriptText();
  ParseCommandText(own, *this);

  ResolvedSignals signals;
  ResolveSignalSelection(*this, log, signals);
  std::vector<std::string> components;
  GetListValue("SIGNAL_COMPONENTS", components);
  if (components.empty()) components = {"ALL_COMPONENTS"};
  // The fallbacks keep the later code valid when nothing was resolved; type -1 is the value for no
  // type entry.
  const std::string n = signals.names.empty() ? std::string() : signals.names[0];
  const SignalType t = signals.types.empty() ? -1 : signals.types[0];
  const bool p = !signals.processed.empty() && signals.processed[0];
  const std::string u = signals.folders.empty() ? std::string() : signals.folders[0];

  if (StartsWithNoCase(n, "MODEL::")) {
    FromModel(log, name, n.substr(7), file);
    return true;
  }
  CRow* row = nullptr;
  if (!signals.names.empty() && !signals.types.empty() && !signals.processed.empty() && !signals.folders.empty() &&
      g_pDataTable) {
    row = g_pDataTable->FindSignal(file, n, t, p, u);
    kw::pipeline::NamedSignalLookups::Note(file, 0, signals, row != nullptr);
  }
  const std::string typeName = SignalTypeName(t);
  const std::string folderName = FolderNameFromFlag(p, u);
  // Text for the log. The global prefix moves ahead of type and folder, so GLOBAL::A becomes
  // GLOBAL::type::folder::A.
  const std::string key = HasGlobalPrefix(n)
                              ? FormatStdString("GLOBAL::%s::%s::%s", typeName.c_str(), folderName.c_str(),
                                                std::string(WithoutGlobalPrefix(n)).c_str())
                              : FormatStdString("%s::%s::%s", typeName.c_str(), folderName.c_str(), n.c_str());
  // Only the first entry decides; ALL_COMPONENTS further down the list is evaluated like any other
  // component.
  const bool all = EqualsNoCase(components.front(), "ALL_COMPONENTS");

  if (row) {
    log.AddMessageArg(24014, key);
    const int used = row->componentsUsed;
    std::vector<int> indices;
    std::vector<std::string> shown;
    if (all) {
      for (int c = 0; c < used; ++c) indices.push_back(c);
    } else {
      for (const std::string& item : components) {
        const int k = EvaluateComponentParameter(item, nullptr, log);
        indices.push_back(k);
        // A component beyond those in use is left out of the logged list here and out of the
        // values below.
        if (k < used) shown.push_back(item);
      }
    }
    // Samples lie frame after frame, with componentsStored values each: 12 samples at stride 3 are
    // 4 frames. A stride of 0 counts as no frames, which avoids the division.
    const long long stride = row->componentsStored;
    const long long frames = stride > 0 ? static_cast<long long>(row->samples.size()) / stride : 0;
    std::vector<std::string> texts;
    for (long long f = 0; f < frames; ++f) {
      for (int k : indices) {
        if (k >= used) continue;
        // With stride 3, component 1 of frame 2 is at 2 * 3 + 1 = 7. The stride is the stored
        // count, not the used count, since a frame may hold more components than are in use.
        const long long position = f * stride + k;
        const bool inside = position >= 0 && position < static_cast<long long>(row->samples.size());
        const double value = inside ? row->samples[static_cast<size_t>(position)] : -999999.0;
        texts.push_back(FormatStdString("%.6g", value));
      }
    }
    // Frames are the outer loop, so two frames of X and Y give X1+Y1+X2+Y2.
    const std::string value = kw::pipeline::JoinList(texts, "+");
    log.AddMessageArg(24034, all ? std::string("ALL_COMPONENTS") : kw::pipeline::JoinList(shown, "+"));
    log.AddString(FormatStdString("\t::%s= \t%s", name.c_str(), value.c_str()), LOG_INFORMATION);
    kw::pipeline::StorePipelineParameter(*this, name, value);
    return true;
  }

  // Reached only when no row was found. The folder name serves as the C3D group and the signal
  // name as the parameter name.
  if (EqualsNoCase(typeName, "PARAMETERS") && kw::pipeline::Reader()) {
    std::vector<float> numbers;
    std::vector<std::string> texts;
    int32_t fileIndex = 0;
    if (files->FindSortedName(file, fileIndex) && kw::pipeline::Reader()(file, folderName, n, numbers, texts)) {
      // Texts win over numbers whenever the reader returns any, and the chosen list sets the valid
      // index range.
      const size_t m = texts.empty() ? numbers.size() : texts.size();
      std::vector<int> indices;
      if (all) {
        for (size_t k = 0; k < m; ++k) indices.push_back(static_cast<int>(k));
      } else {
        for (const std::string& item : components) indices.push_back(EvaluateComponentParameter(item, nullptr, log));
      }
      std::vector<std::string> items;
      for (int k : indices) {
        // Indices outside the range are dropped. If none remain, the parameter is still stored
        // from the empty list and StoreEmpty is not reached.
        if (k < 0 || static_cast<size_t>(k) >= m) continue;
        items.push_back(texts.empty() ? kw::pipeline::ShortNumberText(numbers[static_cast<size_t>(k)])
                                      : texts[static_cast<size_t>(k)]);
      }
      const std::string value = kw::pipeline::JoinList(items, "+");
      log.AddString(FormatStdString("\t::%s= \t%s", name.c_str(), value.c_str()), LOG_INFORMATION);
      kw::pipeline::StorePipelineParameter(*this, name, value);
      return true;
    }
  }
  StoreEmpty(log, name, key);
  return true;
}
