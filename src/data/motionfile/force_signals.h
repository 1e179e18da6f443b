// Names and helpers of the force-platform (FPn) and force-structure (FSs_n) signals of a
// motion file. The signal computations themselves are members of ZIdCapDataFile.
#pragma once

#include <string>

class CForceItems;
class ZIdCapDataFile;

// "FP%1d"
std::string ForcePlatformSignalName(int platform);
// "FS%1d_%1d"
std::string ForceStructureSignalName(int structure, int output);
// The largest of 6 and the channel counts of the platforms' types (known types only).
int ForcePlatformFrameWidth(const CForceItems& items);
// rate / pointRate rounded half away from zero and truncated (0 for a non-positive point rate).
int ForcePlatformRatio(float rate, float pointRate);
// What a platform whose loads read out of the plate (ZIdCapDataFile::m_ReversedPlatformLoads)
// loses, as a sentence starting with "force platform n"; empty for a platform whose loads read as
// they should.
std::string ReversedPlatformLoadText(const ZIdCapDataFile& file, int platform);
