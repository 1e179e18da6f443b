// Rotation sequences (three successive body-axis rotations) and the helical axis of a transform.
//
// Rotation matrices are nine values stored column by column: element (r, c) at index 3c + r.
// For axes (i, j, k) and angles (a, b, c) the matrix is Ri(a) * Rj(b) * Rk(c). Sequence angles are
// in degrees; the helical-axis angle is in radians. Axis indices: 0 = X, 1 = Y, 2 = Z.
#pragma once

#include <string>

#include "numerics/vector3.h"

// R = Rx(angles.x) * Ry(angles.y) * Rz(angles.z).
void AnglesToRotationMatrix(float* result, const Vector3& angles);
// R = Ry(angles.y) * Rx(angles.x) * Rz(angles.z).
void AnglesToRotationMatrixYXZ(float* result, const Vector3& angles);

void MatrixToXYZAngles(const float* m, float& aboutX, float& aboutY, float& aboutZ);
void MatrixToCardanAngles(const float* m, int first, int second, int third, float& angle1, float& angle2,
                          float& angle3);
void MatrixToCardanAnglesD(const double* m, int first, int second, int third, double& angle1, double& angle2,
                           double& angle3);

// Euler sequences a-b-a. A right side ("R" or "r") reports the middle angle as negative.
void MatrixToZYZAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3);
void MatrixToZXZAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3);
void MatrixToYXYAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3);
void MatrixToYZYAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3);

// True for the one-character side texts "R" and "r".
bool IsRightSide(const std::string& side);

// Helical (screw) axis of x' = R x + t: rotation angle (radians), a point on the axis, the unit axis
// direction and the translation along the axis.
void HelicalAxisFromTransform(const float* rotation, const float* translation, float& angle, Vector3& point,
                              Vector3& direction, float& translationAlongAxis);
