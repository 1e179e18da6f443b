// Force-platform items: the 764-byte parameter record, the platform item with its
// geometry, and the per-file list of platforms. Force structures live in
// force/force_structures.h (included here, since every motion file holds both).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "force/force_math.h"
#include "force/force_structures.h"
#include "force/segment_force_assignment.h"

inline constexpr float kForceMissing = -999999.0f;

// Platform parameter record; the layout is fixed (also the plug-in table element).
struct CForce_Item_Parameters {
  CForce_Item_Parameters();
  CForce_Item_Parameters(const CForce_Item_Parameters&) = default;
  CForce_Item_Parameters& operator=(const CForce_Item_Parameters&) = default;

  // Back to the cleared state: type -1, channels 0, scales 1, everything else 0.
  void Clear();

  int16_t type;             // platform type, -1 when cleared
  int16_t channels[12];     // 1-based analog channel numbers, 0 = none
  int16_t padding;          // keeps the record layout
  float channelScales[12];  // per-channel multipliers (real time only)
  float origin[3];          // (a, b, c), platform axes, metres
  float corners[4][3];      // laboratory coordinates, metres
  float calMatrix[144];     // row-major, stride 12
  // The zero range as the record holds it (1-based first and last frame; (0, 0) = none). A
  // platform item keeps its own, wider range (CForceItem::zeroRange): frames past 16 bits.
  int16_t recordZeroRange[2];
  float zeroOffsets[12];    // subtracted from each raw channel value
};

static_assert(sizeof(CForce_Item_Parameters) == 764);
static_assert(offsetof(CForce_Item_Parameters, channelScales) == 28);
static_assert(offsetof(CForce_Item_Parameters, origin) == 76);
static_assert(offsetof(CForce_Item_Parameters, corners) == 88);
static_assert(offsetof(CForce_Item_Parameters, calMatrix) == 136);
static_assert(offsetof(CForce_Item_Parameters, recordZeroRange) == 712);
static_assert(offsetof(CForce_Item_Parameters, zeroOffsets) == 716);

// The record as little-endian bytes, and back (false when fewer than 764 bytes).
std::array<unsigned char, 764> ForceItemParametersToBytes(const CForce_Item_Parameters& p);
bool ForceItemParametersFromBytes(const unsigned char* data, std::size_t size, CForce_Item_Parameters& p);

class CForceItem : public CForce_Item_Parameters {
 public:
  CForceItem();
  CForceItem(const CForceItem&) = default;
  virtual ~CForceItem() = default;
  // Copies everything except the use-for-kinetics flag, which keeps the target's value.
  CForceItem& operator=(const CForceItem& other);
  // Takes a platform record (the plug-in table's), its zero range with it.
  void TakeRecord(const CForce_Item_Parameters& record);

  void ComputeGeometry();
  // v from plate to laboratory axes.
  [[gnu::always_inline]] void RotateToLab(float v[3]) const {
    kw::force::ToFloats(kw::force::MultiplyRowMajor(rotationCopy, kw::force::FromFloats(v)), v);
  }
  std::array<float, 3> GetPlateCenter() const;
  int GetDominantNormalAxis() const;

  // channelData[ch - 1] points at totalSamples floats of analog channel ch, or is null.
  void ComputeZeroOffsets(const float* const* channelData, int channelCount, int totalSamples,
                          int samplesPerFrame);
  void SetZerosFromBaselines(const std::vector<float>& baselines, int channelCount);

  // 1-based first and last frame of the zero range; (0, 0) = none. Wider than the record's, since a
  // day-long trial has frames past 32767.
  int32_t zeroRange[2] = {0, 0};
  bool useForKinetics = true;
  // The file holds this platform's ORIGIN with c up (positive), which the reader turned down: it
  // is written back so.
  bool originStoredUp = false;
  // Why the platform gives no force, as far as the file's FORCE_PLATFORM parameters tell what the
  // item cannot hold (a type or channel number past 16 bits, a calibration matrix missing or
  // smaller than the type's); empty when they gave all it needs (kw::force::PlatformFault).
  std::string parameterFault;
  float up[3] = {0.0f, 0.0f, 1.0f};
  float rotation[9] = {};        // row-major, columns are the plate axes in the laboratory
  float rotationCopy[9] = {};    // second copy written by ComputeGeometry
  float translation[3] = {};     // laboratory position of the plate reference point
  float copPolynomial[12] = {};  // FPCOPPOLY, 2 rows of 6
  float copTranslation[3] = {};  // FPCOPTRANS
  float copRotation[3] = {};     // FPCOPROT, degrees
};

class CForceItems {
 public:
  CForceItems() = default;
  CForceItems(const CForceItems&) = default;
  virtual ~CForceItems() = default;
  // Copies all but the threshold and the origin-z offset, which keep the target's values.
  CForceItems& operator=(const CForceItems& other);

  void ComputeGeometry();
  // The platform-to-laboratory frames of every platform (the same as ComputeGeometry).
  void ComputePlatformFrames() { ComputeGeometry(); }
  void ComputeZeroOffsets(const float* const* channelData, int channelCount, int totalSamples,
                          int samplesPerFrame, const std::vector<float>& baselines);
  // Grows the item list to `used` platforms.
  void EnsureItems();

  // 1-based platform lookup; null when out of range.
  CForceItem* GetPlatform(int number);
  const CForceItem* GetPlatform(int number) const;

  uint16_t used = 0;
  float threshold = 20.0f;
  int32_t defaultZeroRange[2] = {1, 10};
  unsigned char flags[2] = {0, 0};
  double originZOffset = 0.0;  // the object height, subtracted from each origin's c
  std::vector<CForceItem> items;
  bool matricesByColumn = false;
};

// Platform-type vocabulary.
void GetForcePlatformTypeNames(std::vector<std::string>& list);
int ForcePlatformTypeToIndex(int type);
int ForcePlatformIndexToType(int index);
// Known types' own figures; 0 when the type has none (or is unknown).
int ForcePlatformTypeChannelCount(int type);
int ForcePlatformTypeMatrixRows(int type);
int ForcePlatformTypeMatrixColumns(int type);
// The channel count used by the zero-offset averaging (6 for unnamed types).
int ForcePlatformZeroChannelCount(int type);
int GetForcePlatformChannelCount(int n, int type);
int GetCalMatrixRows(int n, int type);
int GetCalMatrixColumns(int n, int type);
void GetForcePlatformChannelList(int type, std::vector<int>& list, int n, const int16_t* channels);
void GetForcePlatformChannelLabels(int type, std::vector<std::string>& list);

// Calibration matrices.
// The order of a calibration matrix a file holds without stating it (FORCE_PLATFORM:MATRIX_STORE)
// where the user set none ("ForcePlatform" "CalMatrixStore"): the format's own, the first of the
// parameter's dimensions running over a column's rows (the matrix's rows are the outputs).
inline constexpr const char* kDefaultCalMatrixStore = "BYCOLUMN";
bool IsColumnOrder(const std::string& order);
bool IsMomentCalMatrixElement(int type, int i, int j, const std::string& order);
void ScaleCalMatrixMomentElements(int rows, int columns, float* matrix, float factor, int type,
                                  const std::string& order);
void ScaleMomentCalMatrixElements(int rows, int columns, float* matrix, float factor,
                                  const std::string& order, int type);
void GetCalMatrixDisplayValues(int type, int rows, int columns, std::vector<float>& list, const float* matrix,
                               float factor, const std::string& order);
int GetCopPolynomialRowLength(int n, int type);
void GetCopPolynomialValues(std::vector<float>& list, int type, int n, const float* coefficients);
