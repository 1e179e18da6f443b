// One entry of a motion file's list of which force item acts on which link-model segment over
// which inclusive frames.
#pragma once

#include <cstdint>
#include <string>

class CSegmentForceAssignment {
 public:
  // How candidate a overlaps b when both name the same force item on a compatible segment:
  // 0 no conflict, 1 a inside b, 2 a covers b, 3 a starts before b and ends inside it,
  // 4 a starts inside b and ends after it, 5 identical ranges.
  static int Matches(const CSegmentForceAssignment& a, const CSegmentForceAssignment& b);
  // Same platform, structure, types and (ignoring case) folders and names.
  bool SameSource(const CSegmentForceAssignment& other) const;

  int32_t listPosition = -1;  // position of the original in a comparison copy; not stored
  int32_t segmentIndex = 0;   // -1 = no segment
  int32_t originalSegmentIndex = 0;
  int32_t platformNumber = 0;   // FPn, or output n of FSs_n; 0 = none
  int32_t structureNumber = 0;  // 0 = none
  int32_t copType = -1;
  std::string copFolder;
  std::string copName;
  int32_t forceType = -1;
  std::string forceName;
  std::string forceFolder;
  int32_t freeMomentType = -1;
  std::string freeMomentName;
  std::string freeMomentFolder;
  int32_t firstFrame = 0;  // 1-based, inclusive
  int32_t originalFirstFrame = 0;
  int32_t lastFrame = 0;  // inclusive
  int32_t originalLastFrame = 0;
  bool autoFlag = false;
  bool customFlag = false;
  bool modifiedFlag = false;
  // Set when the force, centre of pressure and free moment come from the three named signals
  // rather than from the platform (not stored: a custom entry, with neither a platform nor a
  // structure number, always takes its named signals).
  bool namedSignals = false;

  bool UsesNamedSignals() const { return namedSignals || (platformNumber == 0 && structureNumber == 0); }
};
