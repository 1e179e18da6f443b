/*
 * Tells whether two entries of the assignment list collide and how their frame ranges lie to each
 * other. Matches settles the source with SameSource, then the segments, then the inclusive ranges,
 * and its answer is seen from its first argument, so swapping the arguments can change the code.
 */
#include "force/segment_force_assignment.h"

#include <cctype>

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool CSegmentForceAssignment::SameSource(const CSegmentForceAssignment& o) const {
  return platformNumber == o.platformNumber && structureNumber == o.structureNumber &&
         forceType == o.forceType && copType == o.copType && freeMomentType == o.freeMomentType &&
         EqualNoCase(forceFolder, o.forceFolder) && EqualNoCase(forceName, o.forceName) &&
         EqualNoCase(copFolder, o.copFolder) && EqualNoCase(copName, o.copName) &&
         EqualNoCase(freeMomentFolder, o.freeMomentFolder) && EqualNoCase(freeMomentName, o.freeMomentName);
}

int CSegmentForceAssignment::Matches(const CSegmentForceAssignment& a, const CSegmentForceAssignment& b) {
  if (!a.SameSource(b)) return 0;
  // An entry without a segment can only meet another without one; two different real segments, say
  // 3 and 5, still go on to the frame tests.
  if (a.segmentIndex != b.segmentIndex && (a.segmentIndex == -1 || b.segmentIndex == -1)) return 0;
  if (a.lastFrame < b.firstFrame || a.firstFrame > b.lastFrame) return 0;
  if (a.firstFrame == b.firstFrame && a.lastFrame == b.lastFrame) return 5;
  if (a.firstFrame >= b.firstFrame && a.lastFrame <= b.lastFrame) return 1;
  // Both ends must pass b strictly: 10 to 30 gives 2 against 15 to 20, but 4 against 10 to 20 and
  // 3 against 15 to 30.
  if (a.firstFrame < b.firstFrame && a.lastFrame > b.lastFrame) return 2;
  if (a.firstFrame < b.firstFrame) return 3;
  return 4;
}
