// The transforms of the segment pose queries, shared with the real-time kinetics.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ZIdCapDataFile;

// R^T p + o; missing (-999999 three times) when the residual or p's x is -999999.
std::array<float, 3> TransformSegmentPoint(const float* rotation, const float* point, const float* origin,
                                           float residual);
// R^T p + o; missing only when the residual is -999999.
std::array<float, 3> TransformSegmentPointUnchecked(const float* rotation, const float* point, const float* origin,
                                                    float residual);
// The angular velocity (rad/s, laboratory axes) of a segment whose rotation turns from r1 to r2
// over two sample intervals at the rate.
std::array<float, 3> ComputeAngularVelocityFromRotations(const float* r1, const float* r2, float rate);
// Whether the file's pose buffers hold every frame of the file for the segments below `segments`
// (where the file's accessors find them), so that they may be read and written in place.
bool PoseBuffersHoldEveryFrame(const ZIdCapDataFile& file, size_t segments);
// Segment 0 (the laboratory) of the frame at the identity rotation, the zero origin and residual
// 0, where the file holds poses.
void SetLaboratoryPose(ZIdCapDataFile& file, int32_t frame);
