// Lookups in one frame's target records (kept sorted by name).
#pragma once

#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"

// The record of the name (white space trimmed; exact, else ignoring case), or null.
const TargetDataV2* FindTargetRecord(const std::vector<TargetDataV2>& targets, const std::string& name);
// Writes x, y, z of the named record when it is valid (-999999 three times otherwise); returns
// whether a record of the name was found.
bool FindTargetPosition(const std::vector<TargetDataV2>& targets, const std::string& name, float position[3]);
