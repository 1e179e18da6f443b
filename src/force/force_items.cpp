/*
 * Turns force platform records into plate geometry, per-channel zero offsets and calibration
 * matrix listings. A record is unpacked from a 764-byte image and taken into an item; geometry and
 * zero offsets are then computed in separate steps, which the item list runs for the platforms in
 * use. The type number drives the rest through one static table of channel counts, matrix sizes
 * and labels. Channel, frame and platform numbers count from 1, and matrices are stored with 12
 * places per row.
 */
#include "force/force_items.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

#include "force/force_math.h"

namespace {

// rows and columns are 0 for a type without a calibration matrix. Labels at or past channels are
// null and must not be read.
struct PlatformTypeInfo {
  int type;
  const char* name;
  int channels;
  int rows;
  int columns;
  const char* labels[12];
};

const PlatformTypeInfo kTypes[] = {
    {1, "1  (Explicit)", 6, 0, 0, {"Fx", "Fy", "Fz", "COPx", "COPy", "Tz"}},
    {2, "2  (AMTI, Bertec)", 6, 0, 0, {"Fx", "Fy", "Fz", "Mx", "My", "Mz"}},
    {3, "3  (Kistler)", 8, 0, 0, {"Fx12", "Fx34", "Fy14", "Fy23", "Fz1", "Fz2", "Fz3", "Fz4"}},
    {4, "4  (Type 2 with Cal-Matrix)", 6, 6, 6, {"Fx", "Fy", "Fz", "Mx", "My", "Mz"}},
    {5, "5  (AMTI 8-channel)", 8, 6, 8, {"CZ", "DZ", "AZ", "BZ", "YAC", "XDC", "XAB", "YBD"}},
    {6,
     "6  (12-channel with Cal-Matrix)",
     12,
     12,
     12,
     {"Fx1", "Fy1", "Fz1", "Fx2", "Fy2", "Fz2", "Fx3", "Fy3", "Fz3", "Fx4", "Fy4", "Fz4"}},
    {7, "7  (Type 3 with Cal-Matrix)", 8, 8, 8, {"Fx12", "Fx34", "Fy14", "Fy23", "Fz1", "Fz2", "Fz3", "Fz4"}},
    {8, "8  (Kyowa-Dengyo)", 8, 6, 8, {"Fz1", "Fz2", "Fz3", "Fz4", "Fx14", "Fx23", "Fy12", "Fy34"}},
    {9,
     "9  (Surrey)",
     12,
     6,
     12,
     {"Fx1", "Fy1", "Fz1", "Fx2", "Fy2", "Fz2", "Fx3", "Fy3", "Fz3", "Fx4", "Fy4", "Fz4"}},
    {10, "10  (Forcelink)", 6, 6, 6, {"Fy1", "Fy2", "Fy3", "Fx1", "Fx2", "Fz1"}},
    {100, "100 (Lokomat Load Cell)", 7, 7, 7, {"Fx", "Fy", "Fz", "Mx", "My", "Mz", "POT"}},
};

const PlatformTypeInfo* FindType(int type) {
  for (const auto& t : kTypes)
    if (t.type == type) return &t;
  return nullptr;
}

// Types are 16-bit values compared as unsigned.
int NormaliseType(int type) {
  return static_cast<uint16_t>(static_cast<int16_t>(type));
}

template <typename T>
void WriteLe(unsigned char*& out, T value) {
  // The value travels as raw bits in a 32-bit word, so T may have at most four bytes. The int16
  // value 258 is written as 2, 1.
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) *out++ = static_cast<unsigned char>(bits >> (8 * i));
}

template <typename T>
T ReadLe(const unsigned char*& in) {
  uint32_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint32_t>(*in++) << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

}  // namespace

CForce_Item_Parameters::CForce_Item_Parameters() {
  Clear();
}

void CForce_Item_Parameters::Clear() {
  // Members must stay plain data, since the memset would overwrite the internals of, say, a
  // string.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  type = -1;
  for (float& s : channelScales) s = 1.0f;
}

// Writes the fields in a fixed order without compiler padding. Twelve channels give 2 + 24 + 2 +
// 48 + 12 + 48 + 576 + 4 + 48 = 764 bytes; a changed array size or order breaks the match with the
// reader.
std::array<unsigned char, 764> ForceItemParametersToBytes(const CForce_Item_Parameters& p) {
  std::array<unsigned char, 764> bytes{};
  unsigned char* out = bytes.data();
  WriteLe<int16_t>(out, p.type);
  for (int16_t c : p.channels) WriteLe<int16_t>(out, c);
  WriteLe<int16_t>(out, p.padding);
  for (float v : p.channelScales) WriteLe<float>(out, v);
  for (float v : p.origin) WriteLe<float>(out, v);
  for (const auto& corner : p.corners)
    for (float v : corner) WriteLe<float>(out, v);
  for (float v : p.calMatrix) WriteLe<float>(out, v);
  for (int16_t z : p.recordZeroRange) WriteLe<int16_t>(out, z);
  for (float v : p.zeroOffsets) WriteLe<float>(out, v);
  return bytes;
}

// Must mirror the writer field by field, since each read starts where the last ended. A null or
// short buffer returns false with p untouched; bytes past 764 are ignored.
bool ForceItemParametersFromBytes(const unsigned char* data, std::size_t size, CForce_Item_Parameters& p) {
  if (data == nullptr || size < 764) return false;
  const unsigned char* in = data;
  p.type = ReadLe<int16_t>(in);
  for (int16_t& c : p.channels) c = ReadLe<int16_t>(in);
  p.padding = ReadLe<int16_t>(in);
  for (float& v : p.channelScales) v = ReadLe<float>(in);
  for (float& v : p.origin) v = ReadLe<float>(in);
  for (auto& corner : p.corners)
    for (float& v : corner) v = ReadLe<float>(in);
  for (float& v : p.calMatrix) v = ReadLe<float>(in);
  for (int16_t& z : p.recordZeroRange) z = ReadLe<int16_t>(in);
  for (float& v : p.zeroOffsets) v = ReadLe<float>(in);
  return true;
}

// ---------------------------------------------------------------------------------------------
// CForceItem

CForceItem::CForceItem() = default;

CForceItem& CForceItem::operator=(const CForceItem& other) {
  if (this == &other) return *this;
  // useForKinetics belongs to the target: copying another platform's data does not switch it on or
  // off here.
  const bool keepKinetics = useForKinetics;
  CForce_Item_Parameters::operator=(other);
  std::memcpy(up, other.up, sizeof(up));
  std::memcpy(rotation, other.rotation, sizeof(rotation));
  std::memcpy(rotationCopy, other.rotationCopy, sizeof(rotationCopy));
  std::memcpy(translation, other.translation, sizeof(translation));
  std::memcpy(copPolynomial, other.copPolynomial, sizeof(copPolynomial));
  std::memcpy(copTranslation, other.copTranslation, sizeof(copTranslation));
  std::memcpy(copRotation, other.copRotation, sizeof(copRotation));
  zeroRange[0] = other.zeroRange[0];
  zeroRange[1] = other.zeroRange[1];
  originStoredUp = other.originStoredUp;
  parameterFault = other.parameterFault;
  useForKinetics = keepKinetics;
  return *this;
}

// Seeds the working zero range, which ComputeZeroOffsets may rewrite while recordZeroRange keeps
// the stored values. rotation, translation and up still describe the former corners until
// ComputeGeometry runs.
void CForceItem::TakeRecord(const CForce_Item_Parameters& record) {
  CForce_Item_Parameters::operator=(record);
  zeroRange[0] = record.recordZeroRange[0];
  zeroRange[1] = record.recordZeroRange[1];
}

void CForceItem::ComputeGeometry() {
  using namespace kw::force;
  const Vector3 c1 = FromFloats(corners[0]), c2 = FromFloats(corners[1]);
  const Vector3 c3 = FromFloats(corners[2]), c4 = FromFloats(corners[3]);
  // Plate X runs from corner 3 to corner 4, and b towards corner 2. Corners 3, 4 and 2 at (0,0,0),
  // (1,0,0) and (0,1,0) give z = (0,0,1) and up = (0,0,-1).
  const Vector3 x = NormalisedIfLong(c4 - c3);
  const Vector3 b = NormalisedIfLong(c2 - c3);
  const Vector3 z = NormalisedIfLong(Cross(x, b));
  // b need not be perpendicular to x when the corners are not a true rectangle, so y is rebuilt
  // from z and x.
  const Vector3 y = Cross(z, x);
  SetColumns(rotation, x, y, z);
  std::memcpy(rotationCopy, rotation, sizeof(rotation));
  for (int r = 0; r < 3; ++r) up[r] = -z[r];
  const Vector3 centre = (c1 + c2 + c3 + c4) * 0.25f;
  // Chosen so that the plate-frame point origin lands on the corner centre: rotation * origin +
  // translation = centre.
  ToFloats(centre - MultiplyRowMajor(rotation, FromFloats(origin)), translation);
}

std::array<float, 3> CForceItem::GetPlateCenter() const {
  std::array<float, 3> c{};
  for (int r = 0; r < 3; ++r) c[r] = (corners[0][r] + corners[1][r] + corners[2][r] + corners[3][r]) * 0.25f;
  return c;
}

int CForceItem::GetDominantNormalAxis() const {
  using namespace kw::force;
  const Vector3 x = NormalisedIfLong(FromFloats(corners[3]) - FromFloats(corners[2]));
  const Vector3 b = NormalisedIfLong(FromFloats(corners[1]) - FromFloats(corners[2]));
  const Vector3 n = Cross(x, b);
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // The largest absolute component selects 1, 2 or 3 for X, Y or Z. The comparisons are strict, so
  // a tie such as (0.7, 0.7, 0) gives -1.
  if (ay < ax && az < ax) return 1;
  if (ay > ax && az < ay) return 2;
  if (ax < az && az > ay) return 3;
  return -1;
}

void CForceItem::ComputeZeroOffsets(const float* const* channelData, int channelCount, int totalSamples,
                                    int samplesPerFrame) {
  int first = zeroRange[0], last = zeroRange[1];
  // After this step (0, 0) stands for no range. (-3, 5) becomes (1, 5), while (5, 2) and (-4, 0)
  // become (0, 0).
  if (last < first || (first <= 0 && last <= 0)) {
    first = last = 0;
  } else if (first <= 0) {
    first = 1;
  }
  zeroRange[0] = first;
  zeroRange[1] = last;
  const int count = ForcePlatformZeroChannelCount(type);
  for (int k = 0; k < count; ++k) {
    zeroOffsets[k] = 0.0f;
    const int ch = channels[k];
    if (ch < 1 || ch > channelCount || channelData == nullptr || channelData[ch - 1] == nullptr) continue;
    if (first == 0 && last == 0) continue;
    if (samplesPerFrame <= 0) continue;
    const float* data = channelData[ch - 1];
    double sum = 0.0;  // a range of many samples at a converter's offset drifts in float
    long long n = 0;
    // A range past the samples ends with them.
    for (long long f = first; f <= last && (f - 1) * samplesPerFrame < totalSamples; ++f) {
      for (int s = 0; s < samplesPerFrame; ++s) {
        // The last frame may be cut short. Frames 1 to 2 at 10 samples each cover indices 0 to 19;
        // with 15 samples in total the mean is taken over 15.
        const long long index = (f - 1) * samplesPerFrame + s;
        if (index >= totalSamples) break;
        sum += data[index];
        ++n;
      }
    }
    // n stays 0 when the range starts past the data; the offset then remains 0.
    if (n > 0) zeroOffsets[k] = static_cast<float>(sum / static_cast<double>(n));
  }
}

// Clears all offsets first, so a channel without a baseline ends at 0. baselines is indexed by
// channel number less one, not by position in the platform.
void CForceItem::SetZerosFromBaselines(const std::vector<float>& baselines, int channelCount) {
  for (float& z : zeroOffsets) z = 0.0f;
  const int count = ForcePlatformZeroChannelCount(type);
  for (int k = 0; k < count; ++k) {
    const int ch = channels[k];
    if (ch >= 1 && ch <= channelCount && static_cast<std::size_t>(ch - 1) < baselines.size())
      zeroOffsets[k] = baselines[static_cast<std::size_t>(ch - 1)];
  }
}

// ---------------------------------------------------------------------------------------------
// CForceItems

CForceItems& CForceItems::operator=(const CForceItems& other) {
  if (this == &other) return *this;
  used = other.used;
  defaultZeroRange[0] = other.defaultZeroRange[0];
  defaultZeroRange[1] = other.defaultZeroRange[1];
  flags[0] = other.flags[0];
  flags[1] = other.flags[1];
  items.resize(other.items.size());
  // Item assignment lets platforms already present keep their own useForKinetics.
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = other.items[i];
  matricesByColumn = other.matricesByColumn;
  return *this;
}

void CForceItems::EnsureItems() {
  if (items.size() < used) items.resize(used);
}

void CForceItems::ComputeGeometry() {
  EnsureItems();
  for (int n = 0; n < used; ++n) items[static_cast<std::size_t>(n)].ComputeGeometry();
}

void CForceItems::ComputeZeroOffsets(const float* const* channelData, int channelCount, int totalSamples,
                                     int samplesPerFrame, const std::vector<float>& baselines) {
  if (used == 0) return;
  EnsureItems();
  for (auto& item : items)
    for (float& z : item.zeroOffsets) z = 0.0f;
  for (int n = 0; n < used; ++n) {
    CForceItem& item = items[static_cast<std::size_t>(n)];
    item.ComputeZeroOffsets(channelData, channelCount, totalSamples, samplesPerFrame);
    // Must follow the call above, which stores an unusable range as (0, 0). A platform with a
    // usable range keeps its own result, even if its channels had no data.
    if (!baselines.empty() && item.zeroRange[0] == 0 && item.zeroRange[1] == 0)
      item.SetZerosFromBaselines(baselines, channelCount);
  }
}

CForceItem* CForceItems::GetPlatform(int number) {
  // Checked against items, not used, so a platform left over past used is still returned. The
  // pointer can dangle once items is resized.
  if (number < 1 || static_cast<std::size_t>(number) > items.size()) return nullptr;
  return &items[static_cast<std::size_t>(number - 1)];
}

const CForceItem* CForceItems::GetPlatform(int number) const {
  return const_cast<CForceItems*>(this)->GetPlatform(number);
}

// ---------------------------------------------------------------------------------------------
// Type vocabulary

void GetForcePlatformTypeNames(std::vector<std::string>& list) {
  for (const auto& t : kTypes) list.emplace_back(t.name);
}

int ForcePlatformTypeToIndex(int type) {
  for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i)
    if (kTypes[i].type == type) return i;
  return -1;
}

int ForcePlatformIndexToType(int index) {
  // Index 0 needs no lookup, as the fallback 1 is also the first entry's type. Index 10 gives 100;
  // 11 falls back to 1.
  if (index >= 1 && index < static_cast<int>(std::size(kTypes))) return kTypes[index].type;
  return 1;
}

int ForcePlatformTypeChannelCount(int type) {
  const PlatformTypeInfo* t = FindType(NormaliseType(type));
  return t ? t->channels : 0;
}

int ForcePlatformTypeMatrixRows(int type) {
  const PlatformTypeInfo* t = FindType(NormaliseType(type));
  return t ? t->rows : 0;
}

int ForcePlatformTypeMatrixColumns(int type) {
  const PlatformTypeInfo* t = FindType(NormaliseType(type));
  return t ? t->columns : 0;
}

int ForcePlatformZeroChannelCount(int type) {
  const int count = ForcePlatformTypeChannelCount(type);
  return count > 0 ? count : 6;
}

int GetForcePlatformChannelCount(int n, int type) {
  const int own = NormaliseType(type) == 666 ? 9 : ForcePlatformTypeChannelCount(type);
  // Taking the larger value lets a caller widen n over several platforms: from 0, type 2 gives 6
  // and type 3 then gives 8.
  return own > n ? own : n;
}

int GetCalMatrixRows(int n, int type) {
  const int own = ForcePlatformTypeMatrixRows(type);
  return own > n ? own : n;
}

int GetCalMatrixColumns(int n, int type) {
  const int own = ForcePlatformTypeMatrixColumns(type);
  return own > n ? own : n;
}

void GetForcePlatformChannelList(int type, std::vector<int>& list, int n, const int16_t* channels) {
  const int own = ForcePlatformTypeChannelCount(type);
  for (int k = 0; k < n; ++k) {
    const int value = (k < 12 && channels) ? channels[k] : 0;
    // An unknown type has no count to cut at, so its channels are listed as stored. Type 2 with n
    // = 8 lists six channels and two zeros.
    if (own == 0)
      list.push_back(value);
    else
      list.push_back(k < own ? value : 0);
  }
}

void GetForcePlatformChannelLabels(int type, std::vector<std::string>& list) {
  const PlatformTypeInfo* t = FindType(NormaliseType(type));
  if (t == nullptr) return;
  // Pads to twelve entries; the count test also keeps null labels from reaching std::string.
  for (int k = 0; k < 12; ++k) list.emplace_back(k < t->channels ? t->labels[k] : "");
}

// ---------------------------------------------------------------------------------------------
// Calibration matrices

bool IsColumnOrder(const std::string& order) {
  std::string upper = order;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "BYCOLUMN";
}

bool IsMomentCalMatrixElement(int type, int i, int j, const std::string& order) {
  const int t = NormaliseType(type);
  // i and j count from 0. Type 4 switches index with the order: (4, 1) counts under BYCOLUMN, (1,
  // 4) under any other text.
  if (t == 5 || t == 9 || t == 10) return i >= 3;
  if (t == 4) return IsColumnOrder(order) ? i >= 3 : j >= 3;
  return false;
}

void ScaleCalMatrixMomentElements(int rows, int columns, float* matrix, float factor, int type,
                                  const std::string& order) {
  if (matrix == nullptr) return;
  // Larger counts would run past the 12 places of a row. The scaling is done in place, so a second
  // call applies the factor again.
  if (rows > 12) rows = 12;
  if (columns > 12) columns = 12;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      if (IsMomentCalMatrixElement(type, i, j, order)) matrix[12 * i + j] *= factor;
}

void ScaleMomentCalMatrixElements(int rows, int columns, float* matrix, float factor,
                                  const std::string& order, int type) {
  ScaleCalMatrixMomentElements(rows, columns, matrix, factor, type, order);
}

void GetCalMatrixDisplayValues(int type, int rows, int columns, std::vector<float>& list, const float* matrix,
                               float factor, const std::string& order) {
  const int t = NormaliseType(type);
  // These types have no matrix in the table, so a full 12 x 12 identity is listed and rows and
  // columns are ignored.
  if (t == 1 || t == 2 || t == 3) {
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c) list.push_back(r == c ? 1.0f : 0.0f);
    return;
  }
  if (!((t >= 4 && t <= 10) || t == 100) || matrix == nullptr) {
    list.push_back(0.0f);
    return;
  }
  if (rows > 12) rows = 12;
  if (columns > 12) columns = 12;
  const bool byColumn = IsColumnOrder(order);
  // For BYCOLUMN the list runs down each column in turn: a 6 x 8 matrix first gives the six values
  // of column 0, at matrix[0], [12] and so on up to [60].
  const int outer = byColumn ? columns : rows;
  const int inner = byColumn ? rows : columns;
  for (int i = 0; i < outer; ++i) {
    for (int k = 0; k < inner; ++k) {
      const int r = byColumn ? k : i;
      const int c = byColumn ? i : k;
      float v = matrix[12 * r + c];
      if (IsMomentCalMatrixElement(type, i, k, order)) v *= factor;
      list.push_back(v);
    }
  }
}

int GetCopPolynomialRowLength(int n, int type) {
  if (NormaliseType(type) == 7) return 6;
  // A length already widened to 6 or more by another platform is kept; anything shorter becomes 0.
  return n > 5 ? n : 0;
}

void GetCopPolynomialValues(std::vector<float>& list, int type, int n, const float* coefficients) {
  const bool own = NormaliseType(type) == 7 && coefficients != nullptr;
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < n; ++k) {
      // The two rows lie back to back: with n = 6 the second starts at index 6. Types other than 7
      // still add 2 x n zeros.
      const int index = r * n + k;
      list.push_back(own && index < 12 ? coefficients[index] : 0.0f);
    }
}
