// Export_Polygon_C3DFile: open motion files written as C3D files for the Polygon reporting tool,
// with model-based points under Polygon's names, four points per mapped segment, the mapped gait
// events, the EVENT_CONTEXT and SUBJECTS groups and a marker-set file beside each file.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "exporters/polygon_export.h"
#include "pipeline/command_base.h"

class CProcessingLog;

// The Polygon dialog's model: the file settings, the mapping lists (segments by display name) and
// the workspace's vocabulary the dialog offers.
struct PolygonExportDialogValues {
  std::string fileToExport;
  std::string destinationFolder;
  std::string newFileName;
  std::string suffix;
  int endian = 2;
  kw::exporters::PolygonMappingEditor mappings;
  std::vector<std::string> workspaceEvents;  // every EVENT_LABEL name, each once
  std::vector<std::string> segmentNames;     // display names of every model's segments
  std::vector<std::string> subjects;         // SUBJECTS:NAMES of the models' calibration files
  // Per signal type of the type box (LINK_MODEL_BASED, LANDMARKS, DERIVED): names and folders.
  struct SignalChoices {
    std::vector<std::string> names;
    std::vector<std::string> folders;
  };
  std::array<SignalChoices, 3> signalChoices;
};

class CCommandExportPolygonC3DFile : public CCommandBase {
 public:
  CCommandExportPolygonC3DFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandExportPolygonC3DFile>();
  }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Save/Export"; }
};

namespace kw::exporters {

// One file's Polygon export.
struct PolygonExportOptions {
  int processorType = 0;
  std::string sourceFile;
  std::string destination;
  std::vector<CStringTriple> segments;
  std::vector<PolygonEventMapping> events;
  std::vector<SignalIdentity> items;
};

// Writes the Polygon C3D file and its marker set; the motion file keeps its section, settings and
// signals (the model keeps the landmarks added). False, with the reason logged as an error, when
// the source is no C3D motion file of the workspace or a file cannot be written.
bool WritePolygonC3DFile(const PolygonExportOptions& options, CProcessingLog& log);

// The dialog's model from the command's parameters, and back (with the script text rebuilt).
PolygonExportDialogValues ReadPolygonDialogValues(const CCommandBase& command);
void WritePolygonDialogValues(CCommandBase& command, const PolygonExportDialogValues& values);

}  // namespace kw::exporters
