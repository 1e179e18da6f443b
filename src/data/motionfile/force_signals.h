// Names and helpers of the force-platform (FPn) and force-structure (FSs_n) signals of a
// motion file. The signal computations themselves are members of ZIdCapDataFile.
#pragma once

#include <string>
#include <vector>

class CForceItems;
class ZIdCapDataFile;

// "FP%1d"
std::string ForcePlatformSignalName(int platform);
// "FS%1d_%1d"
std::string ForceStructureSignalName(int structure, int output);
// The largest of 6 and the channels of the platforms' types (kw::force::PlatformChannelCount).
int ForcePlatformFrameWidth(const CForceItems& items);
// rate / pointRate rounded half away from zero and truncated (0 for a non-positive point rate).
int ForcePlatformRatio(float rate, float pointRate);
// What a platform whose loads read out of the plate (ZIdCapDataFile::m_ReversedPlatformLoads)
// loses, as a sentence starting with "force platform n"; empty for a platform whose loads read as
// they should.
std::string ReversedPlatformLoadText(const ZIdCapDataFile& file, int platform);
// After an import gave the file the samples of analog channels (numbers from 1), added or in
// place of its own: the platforms that read any of them are computed again from the samples the
// file now holds (every platform's signals, ComputeForcePlatformSignals), so that their force and
// the file a save writes are one. The sentence that says so ("<source> replaces the samples of
// the channels A001 and A002 of <file>, which FP1 reads: its force is computed again from them");
// empty, and nothing computed, when no platform reads one.
std::string RecomputePlatformsReading(ZIdCapDataFile& file, const std::vector<int>& channels, const std::string& source);
