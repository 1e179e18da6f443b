// The rules the model builder's pages apply to the active hybrid model, without widgets: segment
// naming, duplication, copying to the other side, moves and deletion (Segments page), the landmark
// deletion check and renames (Landmarks pages), the subject data edits, the IK linkage edits and
// the muscle deletion (Muscles page). Pages keep no model data: each rule reads the model anew.
#pragma once

#include <array>
#include <string>
#include <vector>

class CIKLink;
class CMuscle;
class CProcessingLog;
class CSegment_Base;
class LinkModelBase;
class CSegment_Hybrid_Base;
class LinkModel_Hybrid;

namespace kw::modelbuilder {

// --- Segments ---
// The name itself when no segment has it (case ignored), else name_2, name_3, ...
std::string UniqueSegmentName(const LinkModel_Hybrid& model, const std::string& name);
// A new segment of the kind ("Kestrova", "Helen Hayes", "Coda"; case ignored) under a unique name,
// appended; null for a missing subject mass (-999999 or 0), an unknown kind or a name model texts
// cannot hold.
CSegment_Hybrid_Base* CreateSegment(LinkModel_Hybrid& model, const std::string& name, const std::string& kind,
                                    bool kinematicOnly);
// The copy (kinematic only, unique name) of a body segment with its definition; its radius
// properties name its own "<name>_Proximal_Radius"/"_Distal_Radius" metrics, which take the
// source's expressions. Null when the source is not a body segment.
CSegment_Hybrid_Base* DuplicateSegment(LinkModel_Hybrid& model, const std::string& source);
// The other side's copy: the mirrored code, the definition with each side name turned to the other
// side, metric properties mirrored into metrics of their own; null when the name has no mirror.
CSegment_Hybrid_Base* CopyAndReflectSegment(LinkModel_Hybrid& model, const std::string& source);
// Moves segment index one place (delta < 0 toward the start); the laboratory segment never moves
// and nothing moves into its place. The segment's index afterwards.
int MoveSegment(LinkModel_Hybrid& model, int index, int delta);
// The display rows of the segment list: name, kind, calibrated ("N/A" for the laboratory), kinetic.
std::vector<std::vector<std::string>> SegmentRows(const LinkModel_Hybrid& model);

// The new-segment dialog of classic models: the refusal of a name (the chosen code, or the typed
// text upper-cased), empty when it is accepted.
std::string NewClassicSegmentRefusal(const std::string& name);
// A classic segment of the name with the model's subject mass, appended; null for a missing mass
// (0 or -999999) or a refused name.
CSegment_Base* CreateClassicSegment(LinkModelBase& model, const std::string& name, bool kinematicOnly);

// --- Landmarks ---
// The users of a landmark (case ignored): segment properties and tracking lists of kind LANDMARK,
// other landmarks' targets and reference items, muscle paths and metric expressions naming it.
std::vector<std::string> LandmarkUsers(const LinkModel_Hybrid& model, const std::string& landmark);
// True when nothing uses the landmark.
bool CanDeleteLandmark(const LinkModel_Hybrid& model, const std::string& landmark);
// Renames a landmark; refused (false, reason set) for an empty or unstorable name or one another
// landmark has.
bool RenameLandmark(LinkModel_Hybrid& model, const std::string& from, const std::string& to, std::string& reason);

// --- Subject data ---
// Sets a metric from the Subject Data page: Mass and Height through the model's subject mass and
// height (the segment masses follow), any other through its expression; an existing metric keeps
// its protected flag. False (reason set) for a name with blanks or one model texts cannot hold.
bool SetSubjectMetric(LinkModel_Hybrid& model, const std::string& name, const std::string& expression,
                      std::string& reason);
// The Subject Data page's rows, one per metric: expression, name, "YES"/"NO" editable, value (a
// quoted text without its quote, a text value, "No Data" for none, else the number as "%.6g").
std::vector<std::vector<std::string>> SubjectDataRows(const LinkModel_Hybrid& model);
// Deletes a metric the page may delete (not protected); false otherwise.
bool DeleteSubjectMetric(LinkModel_Hybrid& model, const std::string& name);

// --- Inverse kinematics ---
// A new link; refused for an empty name or one a link has (case ignored). Blanks become '_'.
bool AddIKLinkage(LinkModel_Hybrid& model, std::string name, std::string& reason);
// Renames link index; refused as AddIKLinkage refuses. Blanks become '_'.
bool RenameIKLinkage(LinkModel_Hybrid& model, int link, std::string name, std::string& reason);
// Puts the segment into link index (out of any place it had) with the parent; refused, the
// segment and the links as they were, when the linkage rule refuses the link as it would be.
bool AddSegmentToLinkage(LinkModel_Hybrid& model, int link, const std::string& segment, const std::string& parent,
                         std::string& reason);
// The link emptied with its degree-of-freedom numbers released and its counter reset.
void ResetLinkage(LinkModel_Hybrid& model, int link);
// The linkage rule, in order: every name and every parent is a segment of the model (message
// 24116 for each missing one), "LAB" is not in the link, one segment hangs from "LAB", no segment
// is in two places of the model's links (24255 for each repeat while the log is on) and every
// parent chain reaches "LAB". A null log logs nothing.
bool CheckIKLinkage(const LinkModelBase& model, const CIKLink& link, CProcessingLog* log);
// Every link checked; a model without links passes.
bool CheckAllIKLinkages(const LinkModelBase& model, CProcessingLog* log);
// The tracking targets each segment of the links needs: none without target checking, else 1 for
// one free degree of freedom, 2 for two or three, 3 for none or more.
void AssignRequiredTrackingTargets(LinkModelBase& model);
// The chain list's texts of a segment: its translations and its rotations.
std::array<std::string, 2> ChainTexts(const CSegment_Base& segment);
// A rotation axis as the rotation order dialog stores it: scaled to unit length unless shorter
// than 1e-15 (then as it is).
std::array<float, 3> NormalizedAxisRow(std::array<float, 3> row);

// --- Muscles ---
// Deletes the muscle (case ignored) and the landmarks of its path that nothing else uses.
bool DeleteMuscle(LinkModel_Hybrid& model, const std::string& name);
// Gives a muscle the name typed for it (the muscle page's Close Tab, the muscle dialog's Done):
// refused (reason set, nothing changed) for "Unnamed" on a new muscle, a name another muscle of
// the model has (case ignored), and an empty name or one model texts cannot hold. The groups that
// list the muscle list it under its new name.
bool NameMuscle(LinkModel_Hybrid& model, CMuscle& muscle, const std::string& name, bool newMuscle, std::string& reason);
inline constexpr const char* kNameTheNewMuscleMessage = "You must give the new muscle a name!";
inline constexpr const char* kMuscleNameTakenMessage = "There is already a muscle with that name!";
inline constexpr const char* kUnstorableMuscleNameMessage =
    "A muscle name may not be empty or hold \";\", \"!\", \"/\", \"+\", a quote or a line end.";
// The muscle editor's rows: name, origin (the first path entry) and insertion (the last, for a
// path of two or more), groups among them.
std::vector<std::vector<std::string>> MuscleEditorRows(const LinkModel_Hybrid& model);

// --- Muscle paths (origin, tethers, insertion) ---
// The path list's rows: "Origin" (row 0), "Insertion" (the last of two or more), "Tether", and
// the name.
std::vector<std::vector<std::string>> MusclePathRows(const std::vector<std::string>& path);
// Append Landmark: the marked entry becomes the name, or the name is appended (the new insertion)
// when no entry is marked; false (nothing changed) for an empty name or one model texts cannot
// hold.
bool SetMusclePathEntry(std::vector<std::string>& path, int marked, const std::string& name);
bool DeleteMusclePathEntry(std::vector<std::string>& path, int marked);
// Moves the marked entry one place (delta < 0 toward the origin); its index afterwards.
int MoveMusclePathEntry(std::vector<std::string>& path, int marked, int delta);
// A point picked in the 3D view: it takes the insertion away when it is the insertion, else it is
// appended.
void TogglePickedMusclePoint(std::vector<std::string>& path, const std::string& name);

}  // namespace kw::modelbuilder
