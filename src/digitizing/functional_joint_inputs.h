// What surrounds the functional joint centre search for a recorded trial: the moving markers
// expressed in the tracking segment's coordinates, the laboratory sampled by three points, the
// choice of three tracking markers and the temporary tracking segment built on them when the model
// has no tracking segment, and the landmarks written from the search's results.
//
// The marker rows made here are private scratch rows owned by the caller and never added to the
// signal table, so no user signal can be overwritten or deleted by a computation. The live
// computation of functional joints uses the triad, the tracking segment and the landmark writer.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/signal_types.h"
#include "digitizing/joint_centre_search.h"

class CProcessingLog;
class CRow;
class CSegment_Base;
class CSegment_KSX;
class LinkModel_Hybrid;
class ZIdCapDataFile;
struct CFunctionalJoint;

namespace kw::digitizing {

// The prefix of a temporary tracking segment; the segment is "TCS_" and the landmark's name.
inline constexpr const char* kTrackingSegmentPrefix = "TCS_";

// One marker of a side of the joint, as it is looked up in the trial.
struct JointMarker {
  std::string name;
  SignalType type = SignalTypes::TARGET;
  bool processed = false;
  std::string folder;
};

// One scratch row per marker found (in order), each holding per frame the marker's position in
// the tracking segment's coordinates: R (p - o) with the segment's pose, p itself for the
// laboratory (segment index 0); -999999 where the marker or the segment's pose is missing. A marker
// without a signal is skipped; a marker whose signal is not a TARGET, DERIVED or LANDMARK ends the
// preparation (the rows made so far are kept).
void TransformOtherTargetsToSegment(ZIdCapDataFile& file, const std::vector<JointMarker>& markers, int trackingIndex,
                                    std::vector<std::unique_ptr<CRow>>& rows);
// Three scratch rows: the points (0.1, 0, 0), (0, 0.1, 0) and (0, 0, 0.1) of the laboratory in the
// tracking segment's coordinates per frame; -999999 where the segment has no pose.
void CreateLabAxisSignals(ZIdCapDataFile& file, int trackingIndex, std::vector<std::unique_ptr<CRow>>& rows);

// Puts first the three markers that span the largest triangle in the standing trial (the later of
// equal sets wins), ordered so that the longest side comes first: its two ends, then the third.
// The other markers follow in their order. False, lists untouched, with fewer than three markers,
// lists of different lengths or a marker without a standing-trial position.
bool ChooseTrackingTriad(std::vector<std::string>& names, std::vector<std::string>& types,
                         const LinkModel_Hybrid& model);

// The body segment of that name (appended when missing: a generic hybrid segment) set to be
// tracked by the markers and defined by three of them: kinematics only, proximal joint, distal
// joint and additional object (lateral plane) the three markers, radii 0.001. Not calibrated.
CSegment_Base& DefineMarkerTriadSegment(LinkModel_Hybrid& model, const std::string& name, const std::string triad[3],
                                        const std::vector<std::string>& tracking,
                                        const std::vector<std::string>& trackingKinds);

// The body segment of that name with its tracking markers replaced, or a new temporary segment
// (kinematics only, proximal joint, distal joint and additional object the first three markers,
// radii 0.001) appended and calibrated. Null with fewer than three markers.
CSegment_Base* BuildTrackingSegment(LinkModel_Hybrid& model, const std::string& name,
                                    const std::vector<std::string>& names, const std::vector<std::string>& types);
// Removes the segment as the builder's delete does (refused while its landmarks are in use).
void RemoveTrackingSegment(LinkModel_Hybrid& model, const std::string& name, CProcessingLog& log);

// Writes the landmarks of a search (points: the centre first, then representative points;
// directions: the axis), creating or replacing them by name:
// - the joint's name at the centre; "<name>_1" ... for the representative points; "<name>_X" at
//   the centre plus the joint's axis distance along the axis (compute-axis only);
// - on the tracking segment, by offsets in its axis order (as the landmark placement reads them),
//   when the joint uses a tracking segment; otherwise on the segment's first three tracking markers
//   with the offsets that place the point there in the standing trial.
// False (nothing written) when a target-based landmark cannot be placed (missing standing-trial
// positions, markers that fix no frame) or the tracking segment is missing.
bool CreateFunctionalLandmarks(LinkModel_Hybrid& model, const std::string& trackingSegment, const CFunctionalJoint& joint,
                               const std::vector<JointPoint>& points, const std::vector<JointPoint>& directions);

}  // namespace kw::digitizing
