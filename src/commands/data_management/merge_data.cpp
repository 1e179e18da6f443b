/*
 * Copies the samples of several selected signals into one frame-by-column grid per selected file
 * and stores that grid as a processed row. Each file passes through the same stages: find every
 * source, size the grid, fill it, then create or refill the result row. The sizing pass and the
 * filling pass count columns and frames by the same rule, so the two must change together. A file
 * that lacks one of the signals is skipped with a warning, and the run goes on to the next file.
 */
#include "commands/data_management/merge_data.h"

#include <algorithm>
#include <vector>

#include "commands/data_management/folder_commands.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"

using kw::pipeline::EqualsNoCase;

namespace {

using kw::data::kMissing;

// One signal to merge within the current file. The row is borrowed from the signal table and is
// not deleted here.
struct MergeSource {
  const CRow* row = nullptr;
  int32_t component = -1;  // -1: every used component
  // Width the source takes in the merged row: a row with 3 used components counts 3 when component
  // is -1, and 1 when a single component is chosen.
  int32_t Columns() const { return component < 0 ? row->componentsUsed : 1; }
};

}  // namespace

CCommandMergeData::CCommandMergeData() {
  SetNames({"Merge_Data"});
  Description =
      "Merges data from more than one data name into a single one, either by APPEND_TO_END or "
      "MERGE_AS_NEW_COMPONENTS.";
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, false);
  AddAliasedParameter(g_SignalFolderAliases, "", PARAM_TEXT, false);
  // Letters or numbers per signal, so not an integer in spite of the type it was declared with.
  AddAliasedParameter({"SIGNAL_COMPONENTS", "SIGNAL_COMPONENT"}, "", PARAM_INT, false);
  DescribeNumber("SIGNAL_COMPONENTS", kw::pipeline::SignalComponents());
  AddParameter("RESULT_NAME", PARAM_TEXT, "", false);
  AddParameter("RESULT_TYPE", PARAM_TEXT, "DERIVED", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("MERGE_TYPE", PARAM_TEXT, "APPEND_TO_END", true);
}

std::unique_ptr<CCommandBase> CCommandMergeData::CreateInstance() const {
  return std::make_unique<CCommandMergeData>();
}

bool CCommandMergeData::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // Each test below only clears ok, so one pass logs every wrong parameter instead of stopping at
  // the first.
  bool ok = CheckSignalParametersWithComponents(properties, log, true);
  const std::string resultType = properties.GetValue("RESULT_TYPE");
  if (!EqualsNoCase(resultType, "DERIVED") && !EqualsNoCase(resultType, "METRIC")) {
    log.AddText("\tError! Result type must be DERIVED or METRIC!", LOG_ERROR);
    ok = false;
  }
  if (EqualsNoCase(properties.GetValue("RESULT_FOLDER"), "ORIGINAL")) {
    log.AddText("\tError! Result folder cannot be ORIGINAL!", LOG_ERROR);
    ok = false;
  }
  const std::string mergeType = properties.GetValue("MERGE_TYPE");
  if (!EqualsNoCase(mergeType, "APPEND_TO_END") && !EqualsNoCase(mergeType, "MERGE_AS_NEW_COMPONENTS")) {
    log.AddText("\tError! MERGE_TYPE must be APPEND_TO_END or MERGE_AS_NEW_COMPONENTS!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

bool CCommandMergeData::Execute(CProcessingLog& log, bool) {
  // Both early exits return true, so a refused parameter or an empty selection does not show in
  // the return value.
  if (!ParametersAccepted(*this, log)) return true;
  if (kw::datamanagement::NoActiveFiles(log)) return true;
  const SignalType resultType = SignalTypeFromName(GetValue("RESULT_TYPE"));
  std::string resultName = GetValue("RESULT_NAME");
  const std::string resultFolder = NormalizeFolderName(GetValue("RESULT_FOLDER"));
  std::string text = GetScriptText();
  ParseCommandText(text, *this);
  ResolvedSignals signals;
  ResolveSignalSelectionWithComponents(*this, signals);
  // A global prefix on the result name sends the result to the GLOBAL entry, and the name is
  // stored without the prefix. Every selected file then targets the same row.
  const bool toGlobal = HasGlobalPrefix(resultName);
  if (toGlobal) resultName = std::string(WithoutGlobalPrefix(resultName));
  // Anything but APPEND_TO_END means side by side; CheckParameters lets only the two known words
  // through.
  const bool newComponents = !EqualsNoCase(GetValue("MERGE_TYPE"), "APPEND_TO_END");
  log.AddMessage(newComponents ? 25051 : 25052);
  const CProcessingStep step = kw::commands::MakeProcessingStep(*this);

  for (int32_t a = 0; a < g_pWorkspaceFileList->GetSelectedCount(); ++a) {
    const std::string fileName = g_pWorkspaceFileList->GetSelectedName(a);
    const std::string entry = toGlobal ? std::string("GLOBAL") : fileName;
    log.AddMessageArg(24000, fileName);
    std::vector<MergeSource> sources;
    for (size_t k = 0; k < signals.size(); ++k) {
      const CRow* row = FindSelectedFileSignal(a, k, signals);
      // Stopping at the first missing signal leaves sources shorter than signals, which the size
      // test below turns into a skipped file. No partial merge is written.
      if (row == nullptr) break;
      const std::string componentText = k < signals.components.size() ? signals.components[k] : std::string();
      sources.push_back({row, componentText.empty() ? -1 : ComponentIndexFromLetter(componentText)});
    }
    if (sources.size() != signals.size() || sources.empty()) {
      log.AddString("\tWarning! All data not found in file, skipping merge for file " + fileName + "!",
                    LOG_INFORMATION);
      continue;
    }
    // Sizes: every write below is bounded by the columns and frames the merged row holds.
    int32_t columns = 0, frames = 0;
    // Example: a signal of 3 components and 100 frames with one of 1 component and 80 frames. Side
    // by side gives 3 + 1 = 4 columns and max(100, 80) = 100 frames; appended gives max(3, 1) = 3
    // columns and 100 + 80 = 180 frames.
    for (const MergeSource& source : sources) {
      const int32_t count = source.row->GetFrameCount();
      if (newComponents) {
        columns += source.Columns();
        frames = std::max(frames, count);
      } else {
        columns = std::max(columns, source.Columns());
        frames += count;
      }
    }
    // The result is built in a local row and copied to the table at the end, so a result that is
    // also one of the sources is not overwritten while it is being read.
    CRow merged;
    merged.componentsStored = merged.componentsUsed = columns;
    // Filling with kMissing first covers the cells no source reaches: the tail of a shorter signal
    // placed side by side, or the extra columns beside a narrower appended one.
    merged.samples.assign(static_cast<size_t>(frames) * static_cast<size_t>(columns), kMissing);
    merged.history.push_back(step);
    // Appended signals keep the rate they share; signals of different rates give the point rate.
    bool sameRate = true;
    // The comparison with sources[0] is possible because an empty list has already been skipped.
    for (const MergeSource& source : sources) sameRate = sameRate && source.row->rate == sources[0].row->rate;
    if (newComponents || sameRate) {
      merged.rate = sources[0].row->rate;
      merged.pointRate = sources[0].row->pointRate;
    }
    int32_t firstColumn = 0, firstFrame = 0;
    for (size_t k = 0; k < sources.size(); ++k) {
      const MergeSource& source = sources[k];
      const CRow& row = *source.row;
      log.AddString("\t" + SignalTypeName(row.type) + "::" + FolderNameFromFlag(row.processed, row.folder) +
                        "::" + row.signalName + "::" + (k < signals.components.size() ? signals.components[k] : ""),
                    LOG_INFORMATION);
      const int32_t count = row.GetFrameCount();
      // Frames lie componentsStored values apart, though only componentsUsed of them are read.
      // With 4 stored, component 1 of frame 2 is at 2 * 4 + 1 = 9.
      const size_t stored = static_cast<size_t>(std::max(row.componentsStored, 0));
      for (int32_t f = 0; f < count; ++f) {
        // Side by side keeps the frame and shifts the column; appended shifts the frame and starts
        // again at column 0. In the example above, frame 5 of the second signal goes to frame 5,
        // column 3, or to frame 105, column 0.
        const int32_t targetFrame = newComponents ? f : firstFrame + f;
        int32_t column = newComponents ? firstColumn : 0;
        for (int32_t j = 0; j < row.componentsUsed; ++j) {
          // Skipped components do not advance column, so a single chosen component lands in the
          // first column of its block.
          if (source.component >= 0 && j != source.component) continue;
          const size_t at = static_cast<size_t>(f) * stored + static_cast<size_t>(j);
          // A row holding fewer samples than its frames and components imply yields kMissing
          // instead of a read past the end.
          const float value = at < row.samples.size() ? row.samples[at] : kMissing;
          if (column < columns && targetFrame < frames)
            merged.samples[static_cast<size_t>(targetFrame) * static_cast<size_t>(columns) +
                           static_cast<size_t>(column)] = value;
          ++column;
        }
      }
      // The step equals what the sizing loop added for this source, so the blocks meet without gap
      // or overlap.
      if (newComponents)
        firstColumn += source.Columns();
      else
        firstFrame += count;
      // The history starts with this merge step, followed by the histories of the sources in
      // selection order.
      merged.history.insert(merged.history.end(), row.history.begin(), row.history.end());
    }
    // An existing result row is reused; a new one is made only when the lookup finds none.
    CRow* result = g_pDataTable->FindSignal(entry, resultName, resultType, true, resultFolder);
    if (result == nullptr) {
      result = new CRow(entry, resultName, resultFolder, resultType, 1);
      if (!g_pDataTable->AddSignal(result)) {
        // The row still belongs to this function when AddSignal refuses it, so it is deleted here;
        // the other files are still processed.
        delete result;
        log.AddString("\tError! The result " + resultName + " could not be added for file " + entry, LOG_ERROR);
        continue;
      }
    }
    result->CopyAttributes(merged);
  }
  return true;
}
