// The engine half of the locator's pages: the coordinate texts of the jig table (read by
// `ReadJigTable`, jig_definition.h), the "Update Jigs" copy into a locator model and the
// platform assignments.
#pragma once

#include <string>
#include <vector>

#include "calibration/jig_definition.h"

class LinkModel_Hybrid;
class CSegment_Tarvel;

namespace kw::calibration {

// Trailing white space and zeros removed, a trailing "." given a "0" (25.400000 -> 25.4,
// 3.000000 -> 3.0).
std::string FormatJigCoordinate(std::string text);
// The value as "%f" passed through FormatJigCoordinate.
std::string JigCoordinateText(float value);
// Each row's markers copied into the model's body segment of its name (rows without a jig
// segment are skipped; nothing is created or rebuilt). The number of jigs updated.
int UpdateJigs(LinkModel_Hybrid& model, const std::vector<JigDefinition>& table);

// The model's jig segments in segment order.
std::vector<CSegment_Tarvel*> JigSegments(const LinkModel_Hybrid& model);
// The platform's text for a 0-based list entry ("FP1" for 0).
std::string PlatformText(int index);
// The index among JigSegments of the last jig assigned to the platform (case ignored), or -1.
int JigAssignedTo(const LinkModel_Hybrid& model, const std::string& platform);
// The entry a list's search finds (case ignored): an entry equal to the name, else the first that
// begins with it, searching after the first entry and wrapping round to it. -1 when no entry
// begins with it, or the name is empty.
int FindEntryAfterFirst(const std::vector<std::string>& entries, const std::string& prefix);
// Assigns the named jig segment to the platform; null (nothing changed) when the model has no jig
// segment of that name or the platform is empty.
CSegment_Tarvel* AssignJig(LinkModel_Hybrid& model, const std::string& jig, const std::string& platform);

}  // namespace kw::calibration
