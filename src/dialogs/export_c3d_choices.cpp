/*
 * Turns a motion file's data and the export dialog's control values into event entries and C3D
 * export options, with no widgets involved. A processor type is mapped to an endian index for the
 * combo, and filling the options maps the index back. The selected event entries are passed on as
 * text, unparsed.
 */
#include "dialogs/export_c3d_choices.h"

#include <cmath>
#include <limits>

#include "core/strings.h"

namespace {

// round(x) + 1 with halves away from zero; nothing when x is not finite or the frame overflows.
std::optional<int> FrameOfProduct(float x) {
  if (!std::isfinite(x)) return std::nullopt;
  // A product of 50 (0.5 s at rate 100) gives frame 51; -2.5 rounds to -3 and gives frame -2.
  const double rounded = x >= 0.0f ? std::trunc(static_cast<double>(x) + 0.5) : std::trunc(static_cast<double>(x) - 0.5);
  const double frame = rounded + 1.0;
  // Casting a double outside the int range is undefined, so the range is tested first; a double
  // holds both int limits exactly, which a float does not.
  if (frame < static_cast<double>(std::numeric_limits<int>::min()) ||
      frame > static_cast<double>(std::numeric_limits<int>::max()))
    return std::nullopt;
  return static_cast<int>(frame);
}

}  // namespace

const std::vector<std::string>& EndianChoices() {
  // The order follows the processor types: entry i stands for type i + 1.
  static const std::vector<std::string> choices{"PC", "VAX", "SGI"};
  return choices;
}

int EndianIndexOfProcessor(int32_t processorType) {
  return processorType >= 1 && processorType <= 3 ? processorType - 1 : -1;
}

std::vector<std::string> ExportEventEntries(const ExportSourceFile& file) {
  std::vector<std::string> entries;
  for (const ExportEventSignal& signal : file.events) {
    for (float t : signal.times) {
      const std::optional<int> frame = FrameOfProduct(t * file.pointRate);
      if (!frame) continue;
      entries.push_back(FormatStdString("%s\t%d\t%f", signal.name.c_str(), *frame, static_cast<double>(t)));
    }
  }
  return entries;
}

// 18 entries start selected; 0 or 19 do not.
bool SelectAllEventEntries(std::size_t count) { return count >= 1 && count < 19; }

bool FillExportOptions(const ExportDialogInputs& in, C3DExportOptions& options) {
  if (in.fileIndex < 0) return false;
  options.useOriginalStartFrame = in.useOriginalStartFrame;
  options.exportAllLandmarks = in.exportAllLandmarks;
  options.exportDigitizingLandmarks = in.exportDigitizingLandmarks;
  options.exportFunctionalLandmarks = in.exportFunctionalLandmarks;
  options.exportJunkTargets = in.exportJunkTargets;
  options.exportProcessedData = in.exportProcessedData;
  options.truncatePointLabels = in.truncatePointLabels;
  options.truncateParameterSection = in.truncateParameterSection;
  options.exportOldEventLabels = in.exportOldEventLabels;
  options.keepProcessorType = false;
  // Inverse of EndianIndexOfProcessor: SGI at index 2 becomes type 3.
  options.processorType = in.endianIndex + 1;
  options.sourceFileName = in.fileFullPath.empty() ? in.fileText : in.fileFullPath;
  options.newFileName = in.newFileName;
  // Cleared first so that a reused options object keeps no labels from an earlier call when old
  // labels are off.
  options.eventLabels.clear();
  if (options.exportOldEventLabels) options.eventLabels = in.selectedEvents;
  // Both frames stay text, which lets "EOF" pass through as the end.
  options.startFrame = in.startFrame;
  options.endFrame = in.endFrame;
  return true;
}

C3DExportOptions InitialExportDialogOptions() {
  C3DExportOptions options;
  options.startFrame = "1";
  options.endFrame = "EOF";
  return options;
}

SaveFileRequest ExportBrowseRequest() {
  SaveFileRequest request;
  request.defaultExtension = "c3d";
  request.filter = "C3D File (*.c3d)|*.c3d|SMT File (*.smt)|*.smt|All Files (*.*)|*.*||";
  request.overwritePrompt = true;
  return request;
}

