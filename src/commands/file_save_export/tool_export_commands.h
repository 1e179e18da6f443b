// The exports for other tools: 3DSSPP batch files with the lifting equation, Acclaim skeleton and
// motion files, HTR files, the HTR-layout chain file of the FBX command and the rotation-matrix
// test animation. The Polygon C3D export is in polygon_export_command.h.
#pragma once

#include <memory>
#include <string>

#include "pipeline/command_base.h"

#define KW_TOOL_EXPORT_COMMAND(Class)                                                                   \
  class Class : public CCommandBase {                                                                   \
   public:                                                                                              \
    Class();                                                                                            \
    std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<Class>(); } \
    bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }                \
    bool Execute(CProcessingLog& log, bool haltOnError) override;                                       \
    std::string GetCategory() const override { return "File Save/Export"; }                             \
  }

KW_TOOL_EXPORT_COMMAND(CCommandExport3DSSPP);
KW_TOOL_EXPORT_COMMAND(CCommandExportAcclaim);
KW_TOOL_EXPORT_COMMAND(CCommandExportHtr);
KW_TOOL_EXPORT_COMMAND(CCommandExportFbx);
KW_TOOL_EXPORT_COMMAND(CCommandTestAnimationExport);

#undef KW_TOOL_EXPORT_COMMAND

namespace kw::exporters {
// The angle of a DERIVED joint-angle signal at the event time (-999999 when there is none, or no
// frame), kept as the one value of a METRIC of that name in the event label's folder.
float ReadJointAngleAtEvent(float eventTime, const std::string& motionFile, const std::string& signal,
                            const std::string& sourceFolder, const std::string& eventLabel);
}  // namespace kw::exporters
