#include "pipeline/result_signals.h"

#include <cmath>
#include <climits>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "pipeline/file_patterns.h"
#include "workspace/file_list.h"

using kw::pipeline::EqualsNoCase;

namespace {

struct SignalAddress {
  std::string file;
  std::string name;
  SignalType type = -1;
  bool processed = false;
  std::string folder;
};

SignalAddress AddressOf(const std::string& file, size_t k, const ResolvedSignals& s) {
  SignalAddress address;
  address.file = file;
  address.name = k < s.names.size() ? s.names[k] : std::string();
  if (s.types.size() == 1) address.type = s.types[0];
  else if (k < s.types.size()) address.type = s.types[k];
  if (s.processed.size() == 1) address.processed = s.processed[0];
  else if (k < s.processed.size()) address.processed = s.processed[k];
  if (s.folders.size() == 1) address.folder = s.folders[0];
  else if (k < s.folders.size()) address.folder = s.folders[k];
  return address;
}

// "GLOBAL::NAME" addresses NAME in the GLOBAL entry.
void ApplyGlobalName(SignalAddress& address) {
  if (kw::pipeline::StartsWithNoCase(address.name, "GLOBAL::")) {
    address.file = "GLOBAL";
    address.name = address.name.substr(8);
  }
}

CRow* Find(const SignalAddress& a) {
  return g_pDataTable ? g_pDataTable->FindSignal(a.file, a.name, a.type, a.processed, a.folder) : nullptr;
}

std::string SelectedName(int32_t fileIndex) {
  return g_pWorkspaceFileList ? g_pWorkspaceFileList->GetSelectedName(fileIndex) : std::string();
}

// The row of that identity, added to the table when missing.
CRow* FindOrAdd(const std::string& file, const std::string& name, SignalType type, bool processed) {
  if (!g_pDataTable) return nullptr;
  if (CRow* row = g_pDataTable->FindSignal(file, name, type, processed, "")) return row;
  auto* row = new CRow(file, name, "", type, processed ? 1 : 0);
  if (g_pDataTable->AddSignal(row)) return row;
  delete row;
  return g_pDataTable->FindSignal(file, name, type, processed, "");
}

void FindSignalAndCompanion(int32_t fileIndex, size_t k, const std::string& companionName, const ResolvedSignals& s,
                            SignalType companionType, bool companionProcessed, CRow*& source, CRow*& companion) {
  companion = nullptr;
  const SignalAddress address = AddressOf(SelectedName(fileIndex), k, s);
  source = Find(address);
  if (source) companion = FindOrAdd(address.file, companionName, companionType, companionProcessed);
}

}  // namespace

CRow* FindSelectedFileSignal(int32_t fileIndex, size_t k, const ResolvedSignals& signals) {
  return FindFileSignal(SelectedName(fileIndex), k, signals);
}

CRow* FindFileSignal(const std::string& fileName, size_t k, const ResolvedSignals& signals) {
  if (!g_pDataTable) return nullptr;
  static const std::string kNone;
  const std::string& name = k < signals.names.size() ? signals.names[k] : kNone;
  if (kw::pipeline::StartsWithNoCase(name, "GLOBAL::")) {
    SignalAddress address = AddressOf(fileName, k, signals);
    ApplyGlobalName(address);
    return Find(address);
  }
  // The address of AddressOf read in place, without copying its texts.
  const auto& types = signals.types;
  const auto& flags = signals.processed;
  const auto& folders = signals.folders;
  const SignalType type = types.size() == 1 ? types[0] : k < types.size() ? types[k] : -1;
  const bool processed = flags.size() == 1 ? flags[0] : k < flags.size() && flags[k];
  const std::string& folder = folders.size() == 1 ? folders[0] : k < folders.size() ? folders[k] : kNone;
  return g_pDataTable->FindSignal(fileName, name, type, processed, folder);
}

CRow* FindSelectionEntrySignal(int32_t workspace, int32_t entry, size_t k, const ResolvedSignals& signals) {
  const std::string file = g_pWorkspaceFileList ? g_pWorkspaceFileList->GetSelectionName(workspace, entry) : std::string();
  SignalAddress address = AddressOf(file, k, signals);
  ApplyGlobalName(address);
  return Find(address);
}

CRow* FindSelectionEntrySignalByName(int32_t workspace, int32_t entry, std::string& name, SignalType type,
                                     bool processed, const std::string& folder) {
  SignalAddress address;
  address.file = g_pWorkspaceFileList ? g_pWorkspaceFileList->GetSelectionName(workspace, entry) : std::string();
  address.name = name;
  address.type = type;
  address.processed = processed;
  address.folder = folder;
  ApplyGlobalName(address);
  name = address.name;
  return Find(address);
}

void FindOrCreateResultSignal(int32_t fileIndex, size_t k, const ResolvedSignals& signals, CRow*& source,
                              CRow*& result) {
  result = nullptr;
  source = FindSelectedFileSignal(fileIndex, k, signals);
  if (!source) return;
  if (source->processed && (source->folder.empty() || EqualsNoCase(source->folder, "PROCESSED"))) {
    result = source;
    return;
  }
  CRow* twin = g_pDataTable->FindSignal(source->fileName, source->signalName, source->type, true, "");
  if (twin) {
    twin->history.clear();
  } else {
    twin = FindOrAdd(source->fileName, source->signalName, source->type, true);
    if (!twin) return;
  }
  twin->rate = source->rate;
  twin->pointRate = source->pointRate;
  twin->modelSignalDefinition = source->modelSignalDefinition;
  twin->history = source->history;
  result = twin;
}

void FindSignalAndEventLabel(int32_t fileIndex, size_t k, const std::string& eventName, const ResolvedSignals& signals,
                             CRow*& source, CRow*& event) {
  FindSignalAndCompanion(fileIndex, k, eventName, signals, SignalTypes::EVENT_LABEL, false, source, event);
}

void FindSignalAndMetric(int32_t fileIndex, size_t k, const std::string& metricName, const ResolvedSignals& signals,
                         CRow*& source, CRow*& metric) {
  FindSignalAndCompanion(fileIndex, k, metricName, signals, SignalTypes::METRIC, true, source, metric);
}

void ExpandFileNamesMotion(const std::string& value, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatterns(value, true, false, "", names);
}

void ExpandFileNamesModels(const std::string& value, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatterns(value, false, true, "", names);
}

void ExpandFileNameListMotion(const std::vector<std::string>& values, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatternList(values, true, false, "", names);
}

void ExpandFileNameListModels(const std::vector<std::string>& values, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatternList(values, false, true, "", names);
}

void ExpandFileNameListBoth(const std::vector<std::string>& values, std::vector<std::string>& names) {
  kw::pipeline::ExpandFileNamePatternList(values, true, true, "", names);
}

void ListMatchingFileList(const std::vector<std::string>& patterns, std::vector<std::string>& paths) {
  for (const std::string& pattern : patterns) {
    std::vector<std::string> found;
    kw::pipeline::ListMatchingFiles(pattern, found);
    kw::pipeline::MergeUniqueFileNames(paths, found);
  }
}

int FrameFromValueText(const std::string& text, const std::string& fileName, CProcessingLog& log) {
  if (EqualsNoCase(text, "EOF")) {
    int32_t index = 0;
    if (!g_pWorkspaceFileList || !g_pWorkspaceFileList->FindSortedName(fileName, index)) return 0;
    const ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(fileName);
    return file ? file->PointFrames() : 0;
  }
  bool flag = true;
  const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
  if (result.kind != CValueData::kNumber || result.values.size() != 1 || result.values[0].size() != 1) return 0;
  const double value = result.values[0][0];
  if (value == -999999.0 || value == 0.0) {
    log.AddString(FormatMessageText1(25089, text), LOG_INFORMATION);
    return 0;
  }
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(value);
  if (truncated >= INT_MAX) return INT_MAX;
  if (truncated <= INT_MIN) return INT_MIN;
  return static_cast<int>(truncated);
}
