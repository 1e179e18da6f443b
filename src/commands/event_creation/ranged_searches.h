// Searches over the frame ranges between a start event and an end event of a signal's motion file:
// the ranges themselves, threshold crossings and local extrema. The searches add their times to a
// result label through AddEventTime and log nothing. (Their windows and rules differ from those of
// the detection commands' searches on purpose: the value before a range counts as 0, the extremum
// window is symmetric.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/event_creation/event_labels.h"

class CRow;

// The 1-based frame ranges (at the signal's own rate: analog frames for an analog-rate signal) from
// each start event to the following end event. Only a start name: one range from its last event to
// the last frame; only an end name: one range from the first frame to its first event (each through
// a temporary label of a free dummy name). Both names empty: the lists are left as they were.
void FindEventBoundedFrameRanges(const CRow& signal, const std::string& startName, const std::string& endName,
                                 std::vector<int32_t>& startFrames, std::vector<int32_t>& endFrames);

// The crossings of settings.thresholdValue in the chosen directions within each range (the whole
// signal when both range names are empty), kept by the frame window rules and the instance choice;
// each is dated at its frame plus settings.frameOffset. Always 1.
int32_t FindThresholdCrossingEvents(const CRow& signal, const EventCommandSettings& settings, CRow& label);

// The local minima ("Event_Maximum" as command name: maxima) within each range: a frame that no
// frame of the settings.frameWindow frames on either side is below (above), with at least one
// different; the instance choice applies per range.
void FindLocalExtremumEvents(const CRow& signal, const EventCommandSettings& settings, CRow& label);
