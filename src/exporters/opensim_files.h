// The OpenSim files of an inverse-kinematics pass: the 42-column motion file, the 19-column
// ground-reaction file (newest version only) and the scale-set file brought up to the subject's
// dimensions. The texts are built in memory (CRLF line ends); OpenSimFileExport writes them
// beside the workspace and is what the program installs as the pass's OpenSim writer. Positions,
// forces and the pelvis come in the laboratory's axes as the workspace orients it (medio-lateral,
// anterior-posterior, vertical), which are OpenSim's z, x (forward) and y (up).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exporters/tool_text.h"
#include "models/core/inverse_kinematics.h"

namespace kw::exporters {

// Each trial's export has files of its own: "<trial>.mot" and "<trial>_grf.mot", the trial's file
// name without folder and extension. The scale set belongs to the subject: one a folder.
std::string OpenSimMotionName(const std::string& trial);
std::string OpenSimGroundName(const std::string& trial);
inline constexpr const char* kOpenSimScaleSetName = "Kestrova_Scale_ScaleSet.xml";

// The motion file: its header (datarows = the rows written, range their first and last time,
// inDegrees=yes) and one row per frame of the range. The coordinates are those of an OpenSim
// lower-limb model: each joint's values less `neutral` (the link's values in the calibration
// trial's standing pose, empty: none), so that the standing pose is every joint's 0 as it is the
// model's; the pelvis as solved.
std::string OpenSimMotionText(const kw::models::OpenSimExportSettings& settings, int32_t startFrame, int32_t endFrame,
                              const std::vector<kw::models::OpenSimFrame>& frames,
                              const std::vector<double>& neutral = {});
// The neutral of the link being exported: its values in the calibration's standing pose, as the
// export model's calibration fit solved them (empty when there is none).
std::vector<double> OpenSimNeutralValues();
// The ground-reaction file (empty unless the version is "2.3 Beta and newer").
std::string OpenSimGroundText(const kw::models::OpenSimExportSettings& settings, int32_t startFrame, int32_t endFrame,
                              const std::vector<kw::models::OpenSimFrame>& frames);

// The ground-reaction text with a header line naming the motion text's contents
// ("motionFileStamp=" and kw::core::ContentHashText of it, before "endheader"), and the check of a
// pair by it: a motion and ground-reaction file left of two exports (one cut short between its
// renames) differ.
std::string StampOpenSimGround(std::string ground, std::string_view motion);
PairCheck CheckOpenSimPair(std::string_view motion, std::string_view ground);

// The text of an element written on one line: after the tag's name and one character, up to its
// closing tag (or the line's end).
std::string XmlElementText(const std::string& line, const std::string& tag);
// The scale-set text with the <scales> line after each "Scale name" line set from the factors
// (pelvis, right and left femur, right and left tibia) by the body its <segment> line names;
// every other byte is kept, line ends included.
std::string UpdateOpenSimScaleSet(const std::string& text, const std::array<float, 5>& factors);

// Writes the trial's files into the saved workspace's folder (an unsaved workspace asks for a
// folder), each through a safe write, and logs each path; an open or write failure, or a range
// without a solved frame, ends the export with an "Error!" line. A scale set beside the files is
// brought up to date; without one the motion files stand alone (the log says so). A trial whose
// pelvis travels along the laboratory's medio-lateral axis rather than forward gets a warning.
class OpenSimFileExport : public kw::models::IOpenSimMotionExport {
 public:
  bool Export(const kw::models::OpenSimExportSettings& settings, int32_t startFrame, int32_t endFrame,
              const std::vector<kw::models::OpenSimFrame>& frames, CProcessingLog& log) override;
};

// Installs one OpenSimFileExport as the program's OpenSim writer.
void InstallOpenSimFileExport();

}  // namespace kw::exporters
