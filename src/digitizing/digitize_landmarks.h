// The rules of the "Digitize Landmarks" page, which keeps everything in the hybrid model: the
// model's pointer trials, each digitizing point's trial and pointer event, and the landmarks made
// from the pointer tip at those events. The Qt page (modelbuilder/ui) shows what these give and
// calls them; Associate_Digitizing_Landmarks_With_Files computes a trial's landmarks with
// ComputeTrialLandmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CProcessingLog;
class LinkModel_Hybrid;
class ZIdCapDataFile;

namespace kw::digitizing {

// The open motion file of that name (read first when only indexed); null when none.
ZIdCapDataFile* OpenTrial(const std::string& name);

// Creates the landmarks of the points associated with the model's pointer trial of that index,
// from the tip ("Tip", and "<point>_2" from "Tip_Offset2" when the wand has a second offset)
// averaged about each point's event; then rebuilds the model and recomputes the trial. False,
// with an "Error!" line for each reason, when the trial is not open, has no "Tip" signal (a box
// then names the trial), or a point of it got no landmark (a marker unknown to the trial, an event
// outside it, the tip or a marker hidden about the event).
bool ComputeTrialLandmarks(LinkModel_Hybrid& model, size_t trialIndex, CProcessingLog& log);

// The list texts of the pointer trials: the name, or the file name without folder when the trial
// is open and long names are off.
std::vector<std::string> PointerTrialRows(const LinkModel_Hybrid& model, bool longNames);
// "Frame %d" per pointer event of the trial.
std::vector<std::string> PointerEventLines(const ZIdCapDataFile& trial);
// One line per digitizing point: "<name>       (Frame %d)" when it holds an event of the trial,
// else its name. The view changes nothing in the model.
std::vector<std::string> DigitizingPointLines(const LinkModel_Hybrid& model, const ZIdCapDataFile* trial);
// The point holding that event of the trial; -1 when none.
int32_t PointOfEvent(const LinkModel_Hybrid& model, const std::string& trial, int32_t eventIndex);

// Selecting a point with an event of a trial: a point that already holds it lets go (no event,
// no trial); otherwise it takes the event and the point that held it takes this point's old one.
void SelectPointEvent(LinkModel_Hybrid& model, size_t point, const std::string& trial, int32_t eventIndex);

// Adds the files as pointer trials (marked, assigned the model, listed once: names compared
// without regard to case); the number added to the list.
int32_t AddPointerTrials(LinkModel_Hybrid& model, const std::vector<std::string>& names);

// POINTER_DISTANCE and POINTER_TRAVEL of the trial from the wand's trigger markers.
bool ComputeWandPointerSignals(const LinkModel_Hybrid& model, ZIdCapDataFile& trial);

// The message a box shows when nothing was done, or nothing.
using PageProblem = std::optional<std::string>;
// Spring pointer events (travel threshold 0.013) of the trial handed to the waiting points.
PageProblem ScanSpringPointerEvents(LinkModel_Hybrid& model, ZIdCapDataFile& trial, CProcessingLog& log);
// One pointer event at the frame; when one was added, the later events' points move up one and
// the new event goes to the next waiting point. True when an event was added.
bool AddPointerEventAt(LinkModel_Hybrid& model, ZIdCapDataFile& trial, int32_t frame, CProcessingLog& log);

}  // namespace kw::digitizing
