/*
 * Turns the time ranges of an event sequence into frame ranges of one signal and resamples each to
 * a common number of points. GapFilledCopy supplies the row that is resampled, and
 * CompletedSequence the labels to search for. Callers prepare both first and pass them to
 * FindSignalInstances, which keeps the copy alive through the shared pointer in each instance.
 */
#include "commands/data_management/signal_instances.h"

#include <cmath>

#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "data/motionfile/motion_file.h"
#include "workspace/file_list.h"

namespace kw::datamanagement {

// Carries over the description and rates of the row but not its samples; those come from
// InterpolateGaps, which reads the original row.
std::shared_ptr<CRow> GapFilledCopy(const CRow& row, CProcessingLog& log) {
  auto copy = std::make_shared<CRow>();
  copy->type = row.type;
  copy->fileName = row.fileName;
  copy->signalName = row.signalName;
  copy->processed = row.processed;
  copy->folder = row.folder;
  copy->componentsStored = row.componentsStored;
  copy->componentsUsed = row.componentsUsed;
  copy->rate = row.rate;
  copy->pointRate = row.pointRate;
  copy->history.push_back(CProcessingStep());
  copy->InterpolateGaps(row, log);
  return copy;
}

std::vector<std::string> CompletedSequence(std::vector<std::string> sequence) {
  if (sequence.empty()) return {"BOF", "EOF"};
  if (sequence.size() == 1) sequence.push_back("EOF");
  return sequence;
}

std::vector<SignalInstance> FindSignalInstances(const std::string& fileName, const CRow& row,
                                                const std::shared_ptr<const CRow>& filled,
                                                const std::vector<std::string>& sequence,
                                                const std::vector<std::string>& exclusions, int32_t points,
                                                CProcessingLog& log) {
  std::vector<SignalInstance> instances;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  int32_t index = 0;
  // An unknown file or a failed sequence search gives an empty list, so callers need no separate
  // error check.
  if (files == nullptr || !files->FindSortedName(fileName, index)) return instances;
  const ZIdCapDataFile* file = files->FindFile(fileName);
  if (file == nullptr) return instances;
  std::vector<float> starts, ends;
  if (!kw::commands::SequenceRanges(fileName, sequence, exclusions, log, starts, ends)) return instances;
  // The rate decides which samples the frame numbers count, so it has to fit the row being cut.
  const float rate = row.IsLengthConsistent() ? file->GetAnalogRate() : file->GetPointRate();
  for (size_t i = 0; i < starts.size() && i < ends.size(); ++i) {
    SignalInstance instance;
    instance.fileName = fileName;
    // Seconds become 1-based frames: at rate 100 a start of 0.5 gives 50 + 1 = 51. An end of 0.504
    // also rounds to 51, and such an instance is skipped below.
    instance.first = static_cast<int32_t>(std::lround(rate * starts[i])) + 1;
    instance.last = static_cast<int32_t>(std::lround(rate * ends[i])) + 1;
    if (instance.last <= instance.first) {
      log.AddString("\tWarning! An instance of " + fileName + " from frame " + std::to_string(instance.first) +
                        " to frame " + std::to_string(instance.last) + " has no length and was skipped.",
                    LOG_WARNING);
      continue;
    }
    instance.source = filled;
    instance.points.type = row.type;
    instance.points.fileName = row.fileName;
    instance.points.componentsStored = row.componentsStored;
    instance.points.componentsUsed = row.componentsUsed;
    // The layout fields above are set before resampling. A failure drops this instance without a
    // message here, and the rest are still tried.
    if (!instance.points.ResampleFrom(*filled, points, instance.first, instance.last)) continue;
    instances.push_back(std::move(instance));
  }
  return instances;
}

}  // namespace kw::datamanagement
