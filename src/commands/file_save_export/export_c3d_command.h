// Export_C3DFile: open motion files written as C3D files under a new name or with a suffix, into
// their own folder or a destination folder, in any processor format, with the chosen extras.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/c3d/c3d_export_options.h"
#include "pipeline/command_base.h"
#include "pipeline/output_paths.h"

class CCommandExportC3DFile : public CCommandBase {
 public:
  CCommandExportC3DFile();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandExportC3DFile>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Save/Export"; }
};

namespace kw::exporters {
// The C3D file written for a workspace file: kw::pipeline::CopyOutputPath.
inline std::string C3DExportPath(const std::string& name, const std::string& newFileName, const std::string& suffix,
                                 const std::string& destinationFolder) {
  return kw::pipeline::CopyOutputPath(name, newFileName, suffix, destinationFolder);
}
// One event line "<label>\t<frame>\t<time>" of the legacy header event table: frame = the time
// at the rate, halves away from zero, plus 1; the time with six decimals.
std::string C3DEventLine(const std::string& label, float time, float rate);
// The event lines of a workspace file: the named labels in order, or every label of the file.
std::vector<std::string> C3DEventLines(const std::string& fileName, float rate, const std::vector<std::string>& labels);
}  // namespace kw::exporters
