// One local transform of a mesh part, with the meaning of a VRML 2.0 Transform node. A vector
// whose first component is -1 is not given (its step is left out); an angle of 0 likewise.
#pragma once

struct GeometryTransform {
  float center[3] = {-1.0f, -1.0f, -1.0f};
  float scale[3] = {-1.0f, -1.0f, -1.0f};
  float scaleOrientationAxis[3] = {-1.0f, -1.0f, -1.0f};
  float scaleOrientationAngle = 0.0f;  // degrees
  float rotationAxis[3] = {-1.0f, -1.0f, -1.0f};
  float rotationAngle = 0.0f;  // degrees
  float translation[3] = {-1.0f, -1.0f, -1.0f};

  static bool IsSet(const float v[3]) { return v[0] != -1.0f; }
};
