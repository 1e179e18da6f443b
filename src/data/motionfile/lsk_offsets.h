// Offsets of the LSK segment as cubic fits over its rotation angle.
#pragma once

// out[0] = 0; out[1] and out[2] are cubic least-squares fits over tabulated angles, scaled by
// |value / 0.396| and evaluated at the angle (degrees).
void ComputeLskOffsets(float out[3], float angle, float value);
