/*
 * Takes one threshold to three places: the default minimum force, the display settings and the
 * force items of the selected files that are open, whose platform signals are then recomputed. The
 * first two are set even when no file is selected. CheckParameters can accept everything because
 * the number rule set in the constructor has vetted THRESHOLD before Execute reads it.
 */
#include "commands/force/force_threshold.h"

#include <cstdlib>

#include "commands/force/force_command_support.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "workspace/document/display_settings.h"

CCommandSetForcePlatformThreshold::CCommandSetForcePlatformThreshold() {
  SetNames({"Set_Force_Platform_Threshold"});
  InRecalcPipeline = true;
  Description =
      "Set the threshold for Force Platform signals. Force values below this threshold are set to zero. The command "
      "applies to the entire Workspace.";
  AddParameter("THRESHOLD", PARAM_TEXT, "20", true);
  AddParameter("SET_AS_DEFAULT", PARAM_TEXT, "FALSE", true);
  DescribeNumber("THRESHOLD", kw::pipeline::RealNumber().AtLeast(0));
}

std::unique_ptr<CCommandBase> CCommandSetForcePlatformThreshold::CreateInstance() const {
  return std::make_unique<CCommandSetForcePlatformThreshold>();
}

bool CCommandSetForcePlatformThreshold::CheckParameters(CCommandProperties&, CProcessingLog&) { return true; }

bool CCommandSetForcePlatformThreshold::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  // The number rule of THRESHOLD took the text before the command ran: a number from 0 a float holds.
  const float threshold = GetDoubleValue("THRESHOLD");
  kw::motionfile::SetDefaultMinimumForce(threshold);
  GetDisplaySettings().minimumForcePlatformValue = threshold;
  // Stored as text with six decimals, so 20 becomes "20.000000".
  if (GetBoolValue("SET_AS_DEFAULT")) WriteProfileStdString("ForcePlatform", "FPMin", FormatStdString("%f", threshold));
  for (const std::string& name : kw::force::SelectedNames()) {
    log.AddMessageArg(24000, name);
    ZIdCapDataFile* file = kw::force::FindOpenFile(name);
    if (file == nullptr) {
      log.AddString("\tWarning! " + name + " is not an open motion file; it was skipped.", LOG_WARNING);
      // A name without an open file costs only a warning; the remaining files are still handled
      // and the command succeeds.
      continue;
    }
    // Set first, so that the recomputation runs with the new value already in the file.
    file->m_ForceItems.threshold = threshold;
    file->ComputeForcePlatformSignals();
  }
  return true;
}
