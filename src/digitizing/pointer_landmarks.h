// Landmarks from the pointer tip: the model set up so that it computes the tip in every pointer
// trial, a landmark defined on three references that keeps a digitised tip position, and the
// bookkeeping that ties digitizing points to the pointer events ("?" events) of a pointer trial.
// The live digitising of the real-time stream uses CreateLandmarkFromPointerTip too.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class LinkModel_Hybrid;
class ZIdCapDataFile;

namespace kw::digitizing {

struct PointerDefinition;

// The name of the pointer events.
inline constexpr const char* kPointerEventName = "?";

// Defines the laboratory landmarks (when missing), the tip and offset landmarks on the tip
// markers, and for a rigid pointer the segment "Wand" with a landmark "TIP" that takes the tip's
// location; then builds the model. The tip name of the definition changes as it says. False,
// model untouched, for a definition without geometry (fewer than two tip markers, three for a
// rigid pointer, or fewer than six offsets).
bool SetUpModelForPointer(LinkModel_Hybrid& model, PointerDefinition& definition);

// Defines (or redefines) the landmark on the three references (kinds 1 TARGET, else LANDMARK) so
// that it lies at the tip when the references stand at the positions given; then builds the
// model. False, model untouched, for a missing position or references that fix no frame.
bool CreateLandmarkFromPointerTip(LinkModel_Hybrid& model, const std::string& name, const std::string references[3],
                                  const int32_t kinds[3], const float positions[9], const float tip[3],
                                  bool calibrationOnly);

// True for a motion file the model takes as a pointer trial: it carries the pointer-trial mark or
// the model lists it among its pointer trials.
bool IsPointerTrial(const LinkModel_Hybrid& model, const ZIdCapDataFile& file);
// Hands each pointer event of the trial that no point of this trial claims to the first point
// waiting for one.
void AssignPointerEventsToPoints(LinkModel_Hybrid& model, ZIdCapDataFile& file);
// After an event was inserted at the frame: the points of this trial whose event index is at or
// after the new event's move up by one.
void ShiftPointEventIndexes(LinkModel_Hybrid& model, ZIdCapDataFile& file, int32_t frame);

}  // namespace kw::digitizing
