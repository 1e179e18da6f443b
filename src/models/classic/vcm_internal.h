// What the conventional gait model's source files share: the joint-centre target names, the
// document's drawing switch and the build's report lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CProcessingLog;
class LinkModel_VCM;

namespace kw::models::vcm {

// The joint-centre targets the model writes into its trials.
inline constexpr const char* kRightHip = "HH_RHIP";
inline constexpr const char* kLeftHip = "HH_LHIP";
inline constexpr const char* kRightKnee = "HH_RKNEE";
inline constexpr const char* kLeftKnee = "HH_LKNEE";
inline constexpr const char* kRightAnkle = "HH_RANKLE";
inline constexpr const char* kLeftAnkle = "HH_LANKLE";
inline constexpr const char* kRightMovedAnkle = "HH_MRANKLE";
inline constexpr const char* kLeftMovedAnkle = "HH_MLANKLE";
inline constexpr const char* kRightToe = "HH_RTOE";
inline constexpr const char* kLeftToe = "HH_LTOE";

// True for one of the ten names above (exact).
bool IsJointCentreName(const char* name);

// True for one of the model's knee alignment device or knee marker names, or a name the marker
// matching looks for in those roles (letter case and trailing blanks ignored).
bool IsKadOrKneeName(const LinkModel_VCM& model, const std::string& label);

// The document's drawing switch (the 3D view skips drawing while it is off).
void SetDocumentSceneReady(bool ready);

// An "Error!" line of the build's report.
void LogBuildError(CProcessingLog& log, const std::string& text);
// The markers (name, role) a build step needs, as its message names them: a role whose marker the
// standing trial has no name for is named by the role.
std::string NeededMarkers(const std::vector<std::pair<std::string, std::string>>& markers);

inline constexpr const char* kTextNoMass =
    "Warning - No total body mass has been entered - Default of 1.0kg is used";

// Shank length adjustments larger than this move the ankle marker.
inline constexpr float kShankAdjustThreshold = 0.001f;

}  // namespace kw::models::vcm
