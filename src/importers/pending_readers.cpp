/*
 * Answers false to these format tests and reads of KWAsciiBasedC3DFile without looking at the text
 * or changing the object, and a read that fails here leaves no reason through Refuse.
 */
#include "importers/ascii_import.h"
namespace kw::importers {
bool KWAsciiBasedC3DFile::IsMarkerTsvFile() const { return false; }
bool KWAsciiBasedC3DFile::ReadMarkerTsvFile() { return false; }
bool KWAsciiBasedC3DFile::CheckCompanionAnalogTsvFile() const { return false; }
bool KWAsciiBasedC3DFile::IsAnalogTsvFile() const { return false; }
bool KWAsciiBasedC3DFile::ReadAnalogTsvFile() { return false; }
bool KWAsciiBasedC3DFile::IsEmgRawAdcFile() const { return false; }
bool KWAsciiBasedC3DFile::ReadEmgRawAdcFile() { return false; }
bool KWAsciiBasedC3DFile::IsTrignoTextFile() const { return false; }
bool KWAsciiBasedC3DFile::ReadTrignoTextFile() { return false; }
bool KWAsciiBasedC3DFile::IsTrackerTextFile() const { return false; }
bool KWAsciiBasedC3DFile::ReadTrackerTextFile() { return false; }
// A program may hold one definition of each member, so the signal-text and P2D ones here and those
// in signal_text_reader.cpp are alternatives in a link.
bool KWAsciiBasedC3DFile::IsSignalTextFile() const { return false; }
bool KWAsciiBasedC3DFile::CheckSignalTextFile() const { return false; }
bool KWAsciiBasedC3DFile::ReadSignalTextFile() { return false; }
bool KWAsciiBasedC3DFile::IsP2DNormalDataFile() const { return false; }
}
