// Segment force assignments of a motion file and the applied-force slots (FORCE_n, COP_n,
// FREEMOMENT_n) that the link model's force computation builds from them.
#pragma once

#include <array>
#include <string>
#include <vector>

class CRow;
class CSegmentForceAssignment;
class ZIdCapDataFile;

// Per slot, per sample: (structure, platform, surface) of the source holding the slot; (0, 0, 0) free.
using ForceSlotKeys = std::vector<std::vector<std::array<float, 3>>>;

// Sets platform and structure numbers when the three named signals are a platform's or a
// structure output's own signals (the last match wins), else both to 0.
void FindPlatformSignalsOfAssignment(const ZIdCapDataFile& file, CSegmentForceAssignment& assignment);

// Adds samples first..last (1-based) of a platform or structure source into the slots.
void AccumulatePlatformForceIntoSlots(const std::string& folder, ZIdCapDataFile& file,
                                      std::vector<CRow*>& forceRows, std::vector<CRow*>& copRows,
                                      std::vector<CRow*>& freeMomentRows, ForceSlotKeys& keys,
                                      const CRow* sourceForce, const CRow* sourceCop,
                                      const CRow* sourceFreeMoment, int structure, int platform,
                                      int firstSample, int lastSample);

// Copies a custom force over frames first..last into the first free slot of matching rates.
void CopyCustomForceIntoSlot(bool skip, const std::string& folder, ZIdCapDataFile& file,
                             std::vector<CRow*>& forceRows, std::vector<CRow*>& copRows,
                             std::vector<CRow*>& freeMomentRows, const CRow* sourceForce,
                             const CRow* sourceCop, const CRow* sourceFreeMoment, int firstSlotIndex,
                             int firstFrame, int lastFrame);

// "FALSE" becomes "ORIGINAL", "TRUE" becomes "PROCESSED" (any case); other texts unchanged.
std::string CanonicalForceFolderName(const std::string& folder);
