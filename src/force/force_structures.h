// Force structures: rigid objects standing on force platforms, with walking surfaces
// of their own onto which the platform forces are moved.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "numerics/vector3.h"

class CForceItems;

using ForceVector3 = Vector3;

class CStructureSurface {
 public:
  CStructureSurface() = default;
  CStructureSurface(const CStructureSurface&) = default;
  CStructureSurface& operator=(const CStructureSurface&) = default;
  virtual ~CStructureSurface() = default;

  bool ComputeCenter();
  bool ComputeNormal();

  float corners[4][3] = {};  // laboratory coordinates, metres
  float normal[3] = {0.0f, 0.0f, 1.0f};
  float center[3] = {};
  float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major, columns are the surface axes
};

bool ComputePlateRotationFromCorners(CStructureSurface& surface);

class CForceStructureItem {
 public:
  CForceStructureItem() = default;
  CForceStructureItem(const CForceStructureItem&) = default;
  CForceStructureItem& operator=(const CForceStructureItem&) = default;
  virtual ~CForceStructureItem() = default;

  int16_t type = 0;
  std::vector<int32_t> inputPlatforms;  // 1-based platform numbers (FP_INDEX)
  std::vector<CStructureSurface> surfaces;
  bool combineForces = false;
  bool secondFlag = true;
  float speedValue = 0.0f;
  int32_t speedChannel = 0;  // -999999 = none
  float directionOfMovement[3] = {0.0f, 0.0f, 0.0f};
  float speedScale = 0.0f;
  float speedOffset = 0.0f;
  bool useForKinetics = true;
};

class CForceStructureItems {
 public:
  CForceStructureItems() = default;
  CForceStructureItems(const CForceStructureItems&) = default;
  CForceStructureItems& operator=(const CForceStructureItems& other);
  virtual ~CForceStructureItems() = default;

  // 1-based structure lookup; null when out of range.
  CForceStructureItem* GetStructure(int number);
  const CForceStructureItem* GetStructure(int number) const;

  std::vector<CForceStructureItem> items;
};

void ScaleForceStructureCorners(float factor, CForceStructureItem& structure);

void ComputeForceStructureSignals(CForceStructureItem& structure, const std::vector<ForceVector3>& forces,
                                  const std::vector<ForceVector3>& cops,
                                  const std::vector<ForceVector3>& freeMoments,
                                  std::vector<ForceVector3>& outForces, std::vector<ForceVector3>& outCops,
                                  std::vector<ForceVector3>& outFreeMoments,
                                  std::vector<int>& surfaceIndices);

void CombineForces(ForceVector3& force, ForceVector3& point, ForceVector3& moment,
                   const ForceVector3& addedForce, const ForceVector3& addedPoint,
                   const ForceVector3& addedMoment, const float rotation[9]);

// An entity is a platform (structure 0, 1-based platform) or a surface (1-based
// structure, 0-based surface index).
bool AreForceSurfacesCoplanar(const CForceStructureItems& structures, const CForceItems& platforms,
                              int structure1, int platform1, int surface1, int structure2, int platform2,
                              int surface2);
