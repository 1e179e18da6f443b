// The one rule for a force platform's parameters, whichever road they come by (a C3D file, an
// importer's trial, a workspace, the force commands): what a platform needs so that its samples
// can be computed into force, centre of pressure and free moment. A platform that breaks it gives
// missing samples, never a number its parameters cannot support.
#pragma once

#include <string>
#include <vector>

#include "force/force_items.h"

namespace kw::force {

// Why four corners (metres) cannot carry a plate, or empty when they can: every coordinate a
// finite number within 1 km of the laboratory's origin; the diagonals of the quadrilateral they
// make crossing with an area of at least a square millimetre and corners 2, 3 and 4 giving the
// axes the force is turned by ("they are at one place or on one line" otherwise); no two corners within
// a millimetre of each other; and no corner further from the plane of the plate than a twentieth
// of its longer diagonal.
std::string CornersFault(const float (&corners)[4][3]);
inline bool CornersSpanAPlane(const float (&corners)[4][3]) { return CornersFault(corners).empty(); }

// "1st", "2nd", "3rd", "4th" ...
std::string OrdinalNumber(int n);

// Whether a channel number names an analog channel of a file of that many channels.
inline bool ChannelInFile(int channel, int analogChannels) { return channel >= 1 && channel <= analogChannels; }

// The channels a platform of the type reads (at most 12): the type's own count, 9 for the
// pass-through type 666, 0 for a type that computes nothing.
int PlatformChannelCount(int type);

// Why the platform gives no force from a file of analogChannels analog channels, or empty when it
// can be computed: what its file's parameters held that it cannot (parameterFault), a type that
// computes nothing, a channel of the type that is no channel of the file, corners that carry no
// plate (CornersFault), an origin that is no number or lies more than 1 km off, a calibration block
// that is no number or nothing but zeros. The text names no platform, so that platforms alike can share it.
std::string PlatformFault(const CForceItem& platform, int analogChannels);

// The lines that say which platforms of the list give no force and why: one for each run of
// consecutive platforms with the same reason ("FP2 gives no force (its samples are missing):
// ...", "FP3 to FP9 give no force ..."); none when every platform can be computed.
std::vector<std::string> PlatformFaultLines(const CForceItems& platforms, int analogChannels);

}  // namespace kw::force
