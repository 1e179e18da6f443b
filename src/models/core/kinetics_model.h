// What the force assignment and the inverse dynamics read of a link model: its segments (index 0
// the laboratory segment "LAB") with their inertial values, the kinetic chains, the laboratory's
// axial axis, gravity and the largest accepted segment-to-centre-of-pressure distance. A model
// fills one before each step; the steps themselves are plain functions over it and the motion file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct KineticsSegment {
  std::string name;  // also the folder of the segment's signals
  bool kinematicOnly = false;
  float mass = 0.0f;                   // kg; -999999 counts as 0
  std::array<float, 3> inertia{};      // principal moments about the centre of mass, segment axes
  std::array<float, 3> pointA{};       // the centre of gravity in segment coordinates
};

struct KineticsModel {
  std::vector<KineticsSegment> segments;
  // For each segment index, the segment followed by every segment distal to it (the first chain
  // belongs to the laboratory segment and is never used).
  std::vector<std::vector<int32_t>> chains;
  std::array<float, 3> labAxialAxis{0.0f, 0.0f, 1.0f};  // a signed unit coordinate axis
  int32_t labAxialAxisIndex = 2;
  float gravity = 9.81f;
  float segmentToCopDistance = 0.2f;  // metres

  // The index of the segment whose name (blanks trimmed) equals the name ignoring case; -1 when none.
  int32_t FindSegmentIndex(const std::string& name) const;
  // The component of a force that is vertical (the last non-zero one of the axial axis), and the
  // sign that makes it point up; a contact loads a platform while sign x that component reaches
  // the file's threshold.
  int32_t VerticalComponent() const;
  float UpwardSign() const;
};
