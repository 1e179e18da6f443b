// The decisions of the C3D export dialog as plain functions: the files it offers, the endian
// choice and event entries of a chosen file, and the export options built from its controls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/c3d/c3d_export_options.h"

// One EVENT_LABEL signal of a motion file: its name and its event times in seconds.
struct ExportEventSignal {
  std::string name;
  std::vector<float> times;
};

// A motion file the export dialog can export.
struct ExportSourceFile {
  std::string listedName;  // as the file combo lists it (full path or short name)
  std::string fullPath;
  int32_t processorType = 0;  // of its parameter section: 1 PC, 2 VAX, 3 SGI; 0 when it has none
  float pointRate = 1.0f;
  std::vector<ExportEventSignal> events;
};

// Where the export dialog finds its files (the workspace object list in the program).
class IExportFileSource {
 public:
  virtual ~IExportFileSource() = default;
  // The entries of the file combo, in list order.
  virtual std::vector<std::string> ListedFileNames() = 0;
  // The file of entry `index` of ListedFileNames; nothing outside the list. By position, so that
  // two files listed under one short name stay apart.
  virtual std::optional<ExportSourceFile> ListedFile(int index) = 0;
  // The entry the dialog starts on (the workspace's active file); -1 for none.
  virtual int InitialFileIndex() { return -1; }
};

// The endian combo's entries and the index of a processor type (-1 for an unknown type).
const std::vector<std::string>& EndianChoices();
int EndianIndexOfProcessor(int32_t processorType);

// The event list of a chosen file: one "%s\t%d\t%f" entry (name, frame, time) per event sample,
// the frame being round(time x point rate) + 1. Events whose frame cannot be formed (a time or
// rate that is not finite, a frame outside the int range) are left out.
std::vector<std::string> ExportEventEntries(const ExportSourceFile& file);
// All entries start selected when there are at least 1 and fewer than 19.
bool SelectAllEventEntries(std::size_t count);

// What the dialog's controls hold when Export is pressed.
struct ExportDialogInputs {
  int fileIndex = -1;       // selection of the file combo, -1 for none
  std::string fileText;     // the chosen entry's text
  std::string fileFullPath; // the chosen file's full path (empty when it was not found)
  std::string newFileName;
  bool useOriginalStartFrame = false;
  bool exportAllLandmarks = false;
  bool exportDigitizingLandmarks = false;
  bool exportFunctionalLandmarks = false;
  bool exportJunkTargets = false;
  bool exportProcessedData = false;
  bool truncatePointLabels = false;
  bool truncateParameterSection = false;
  bool exportOldEventLabels = false;
  int endianIndex = 0;
  std::vector<std::string> selectedEvents;  // in list order
  std::string startFrame;
  std::string endFrame;
};

// Export: false (options untouched) when no file is chosen; otherwise the options are filled from
// the inputs. The source is the chosen file's full path, so that the export finds it whether the
// list shows full paths or short names.
bool FillExportOptions(const ExportDialogInputs& inputs, C3DExportOptions& options);

// The options the dialog starts with: the defaults, exporting from frame 1 to "EOF".
C3DExportOptions InitialExportDialogOptions();

// The save-file request of Browse and its conversion to a Qt name filter.
struct SaveFileRequest {
  std::string defaultExtension;
  std::string initialName;
  std::string filter;  // "Name (*.x)|*.x|...||"
  bool overwritePrompt = true;
};
SaveFileRequest ExportBrowseRequest();
