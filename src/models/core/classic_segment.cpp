#include "models/core/classic_segment.h"

#include "core/strings.h"

bool CSegment::HasDefaultInertialValues(float totalMass) {
  std::string code = GetName();
  MakeUpper(code);
  const StandardSegmentCode* standard = FindStandardSegmentCode(code.substr(0, 3));
  return standard != nullptr && inertiaShape == standard->shape && mass == standard->massFraction * totalMass;
}

int CSegment::GetTrackingTargetNumber(int index) const {
  return index >= 0 && index < GetTrackingTargetCount() ? trackingTargetNumbers[static_cast<size_t>(index)]
                                                        : -999999;
}
