// Event sequences: the search for the next instance of an ordered list of event names in one
// motion file ("BOF" first and "EOF" last standing for the file's first and last frame), with
// events that must not occur inside it; and the offsets placed inside a found instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/processing_log.h"

class ZIdCapDataFile;

// The first instance of the sequence whose first event lies strictly after start: its first and
// last event times replace start and fill end (both left as they were when there is none). An
// endOfFileTime of 0 or more is the time of EOF (and of an empty last name); a negative one
// stands for the time of the file's last frame. Names are compared exactly (case matters).
// Enumerating every instance: start = end = -1, then call again with the start returned.
bool FindEventSequenceRanges(const std::vector<std::string>& names, float& start, const std::string& fileName,
                             const std::vector<std::string>& exclusions, float& end, float endOfFileTime);

// Every instance of the sequence in the file, in order (start and end times).
std::vector<std::pair<float, float>> FindAllEventSequenceRanges(const std::vector<std::string>& names,
                                                                const std::string& fileName,
                                                                const std::vector<std::string>& exclusions);

// The offset in frames of an event placed in the instance start..end of the file: the first
// non-empty text of frame offset, time offset (seconds) and percent offset (of the instance's
// duration) decides; each is a number or an expression of the file. -999999 when none could be
// evaluated. Logs message 24146 with the result.
int32_t EvaluateRangeOffset(ZIdCapDataFile& file, float start, float end, const std::string& frameOffset,
                            const std::string& timeOffset, const std::string& percentOffset, CProcessingLog& log);

namespace kw::events::detail {
// The same search over the whole timeline built by inserting every event one at a time, as the
// search is defined; FindEventSequenceRanges gives the same answers faster. For tests.
bool FindEventSequenceRangesOnFullTimeline(const std::vector<std::string>& names, float& start,
                                           const std::string& fileName, const std::vector<std::string>& exclusions,
                                           float& end, float endOfFileTime);
}  // namespace kw::events::detail
