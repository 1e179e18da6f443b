/*
 * Moves force platform and force structure descriptions between the FORCE_PLATFORM and
 * FORCE_STRUCTURE parameter groups of a C3D file and the item lists the program computes with.
 * Reading takes the platform count, then the types, because channel counts, origin signs and
 * matrix sizes follow from them; the matrix order is settled before the matrices. Lengths are
 * multiplied by the file's length factor on reading and divided by it when memory is written back.
 * The setters write one parameter, several of them updating the items too, and the full update
 * ends by reading everything back. Snapshots of the group taken around an edit let later steps put
 * back values the edit did not touch.
 */
#include "data/c3d/c3d_force_parameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_layout.h"
#include "data/c3d/c3d_parameters.h"
#include "force/platform_rule.h"

namespace {

const char* const kPlatformGroup = "FORCE_PLATFORM";
const char* const kStructureGroup = "FORCE_STRUCTURE";

// Message numbers for the notice ReadTypes shows: the first when type 11 or 12 becomes 3, the
// second when type 13 or 21 becomes 4.
constexpr int32_t kTypes1112Retired = 20001;
constexpr int32_t kTypes1321Retired = 20002;
// A parameter dimension is one byte: TYPE and CHANNEL describe at most this many platforms,
// FP_INDEX lists at most this many input platforms per structure and CORNERS holds at most this
// many surfaces in all.
constexpr int kMaxDimension = 255;

using Kind = C3DForceParameterKind;

std::string Trim(std::string s) {
  const char* blanks = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(blanks);
  // A text of blanks ends here; going on with npos as the start would make substr throw.
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return CompareNoCase(a, b) == 0;
}

// The size test keeps a text shorter than the prefix from matching. An empty prefix matches
// whatever the text is.
bool PrefixNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Saturates instead of wrapping, since casting a float outside the target's range is undefined. A
// fraction is cut towards zero: 40000 gives 32767, -3.7 gives -3 and NaN gives 0.
int16_t ToInt16(float v) {
  if (!(v == v)) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int16_t>(v);
}

// A frame number as a platform item holds it: past its 32 bits (and NaN) gives the nearest it holds
// (0 for NaN), a fraction its whole part. ZeroFramesFault says where a value is none of these.
int32_t ToFrame(float v) {
  // NaN is the one value that differs from itself. It has to be caught first, because both range
  // tests below are false for it and the cast would be undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 2147483647;  // the largest float below 2^31
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// A dimension the parameter does not have counts as 1, so dimensions {6, 6} read as a matrix list
// describe one platform. A negative dimension counts as 0, which lets callers cast the result to
// size_t.
int Dim(const ForceParameterData& d, size_t i) {
  return i < d.dims.size() ? std::max(d.dims[i], 0) : 1;
}

// Value at index, or false when the parameter holds no such value.
bool ValueAt(const ForceParameterData& d, size_t index, float& out) {
  // On a missing value out stays untouched. Callers that ignore the result rely on this to keep
  // what the target held before.
  if (index >= d.values.size()) return false;
  out = d.values[index];
  return true;
}

// Readers multiply by the factor and writers divide by it, so 0, infinity and NaN are replaced by
// 1, which leaves lengths in the file's own unit.
float SafeFactor(float factor) {
  return factor != 0.0f && std::isfinite(factor) ? factor : 1.0f;
}

ForceParameterData Numbers(Kind kind, std::vector<int32_t> dims, std::vector<float> values) {
  ForceParameterData d;
  d.kind = kind;
  d.dims = std::move(dims);
  d.values = std::move(values);
  return d;
}

// Gives exactly count values, cutting a longer list and filling a shorter one with zeros: {1, 2}
// for a count of 3 gives {1, 2, 0}. Writers use it so that the values match the dimensions they
// declare.
std::vector<float> Padded(const std::vector<float>& values, size_t count) {
  std::vector<float> out(count, 0.0f);
  std::copy_n(values.begin(), std::min(count, values.size()), out.begin());
  return out;
}

// The count field and the list can differ, so loops run to the smaller of the two and index the
// list within its bounds.
int ItemCount(const CForceItems& items) {
  return std::min<int>(items.used, static_cast<int>(items.items.size()));
}

// Width a platform takes in CHANNEL. A type without a channel count of its own, and type 666, take
// 6.
int TypeChannels(int type) {
  const int n = ForcePlatformTypeChannelCount(type);
  return n > 0 && static_cast<uint16_t>(type) != 666 ? n : 6;
}

// A type without a matrix still counts as 6 here, and likewise for columns, so the size shared by
// the platforms does not fall to zero.
int TypeRows(int type) {
  const int n = ForcePlatformTypeMatrixRows(type);
  return n > 0 ? n : 6;
}

int TypeColumns(int type) {
  const int n = ForcePlatformTypeMatrixColumns(type);
  return n > 0 ? n : 6;
}

// Takes a plain function pointer, so a test cannot capture anything. With no platforms the answer
// is false.
bool AnyType(const CForceItems& items, bool (*test)(int)) {
  for (int p = 0; p < ItemCount(items); ++p)
    if (test(items.items[static_cast<size_t>(p)].type)) return true;
  return false;
}

bool IsType7(int type) {
  return type == 7;
}
// Not the opposite of IsMatrixFreeType: a type of 0 or below is neither, so it gets no CAL_MATRIX
// written on its own account but does not count as matrix-free when the storage order is chosen.
bool HasMatrixType(int type) {
  return type >= 4;
}
bool IsMatrixFreeType(int type) {
  return type >= 1 && type <= 3;
}

// Whether a parameter value is a whole number from low to high.
bool WholeNumberWithin(float v, float low, float high) {
  // NaN and the infinities fail the first test. A fraction fails the last one: 5.5 truncates to 5,
  // which is not equal to it.
  return std::isfinite(v) && v >= low && v <= high && std::trunc(v) == v;
}

std::string ValueText(float v) {
  // Nine significant digits are enough to tell two different floats apart, so the message shows
  // the value as stored rather than a rounded neighbour.
  return FormatStdString("%.9g", static_cast<double>(v));
}

// The first thing the file's parameters hold for a platform that it cannot be computed from.
void NoteFault(CForceItem& item, const std::string& fault) {
  // A later fault does not replace an earlier one, so the order of the read steps decides which is
  // kept: TYPE before CHANNEL before CAL_MATRIX.
  if (item.parameterFault.empty()) item.parameterFault = fault;
}

// The matrix is 12 x 12 by rows, so the diagonal element of row i lies at 12 * i + i = 13 * i; for
// i = 2 that is element 26.
void SetIdentity(float* matrix) {
  std::fill(matrix, matrix + 144, 0.0f);
  for (int i = 0; i < 12; ++i) matrix[13 * i] = 1.0f;
}

// Step 3: TYPE with the retired types mapped to current ones.
void ReadTypes(IC3DForceParameterStore& store, CForceItems& items) {
  ForceParameterData d;
  // Without TYPE the items keep the types they already have, and the steps that follow work with
  // those.
  if (!store.Read(kPlatformGroup, "TYPE", d)) return;
  bool replaced = false;
  // When TYPE lists fewer values than there are platforms, the remaining platforms keep their
  // type; surplus values are ignored.
  const size_t count = std::min(d.values.size(), static_cast<size_t>(ItemCount(items)));
  for (size_t i = 0; i < count; ++i) {
    int type = ToInt16(d.values[i]);
    int32_t message = 0;
    if (type == 11 || type == 12) {
      type = 3;
      message = kTypes1112Retired;
    } else if (type == 13 || type == 21) {
      type = 4;
      message = kTypes1321Retired;
    }
    if (message != 0) {
      // The user sees platforms counted from 1, so index 0 is announced as FP1.
      ShowInfoMessageArg(message, nullptr, FormatStdString("FP%d", static_cast<int>(i) + 1));
      replaced = true;
    }
    items.items[i].type = static_cast<int16_t>(type);
    // The test looks at the raw value, not at the converted one. A stored 2.5 becomes type 2 in
    // the item, and the fault is what records that the file did not say so.
    if (!WholeNumberWithin(d.values[i], -32768.0f, 32767.0f))
      NoteFault(items.items[i], "FORCE_PLATFORM:TYPE gives " + ValueText(d.values[i]) + ", which is no platform type");
  }
  // The store is written only after a replacement. The whole list goes back then, so a second read
  // of the same store finds current types and shows no message again.
  if (!replaced) return;
  std::vector<int> types;
  for (int p = 0; p < ItemCount(items); ++p) types.push_back(items.items[static_cast<size_t>(p)].type);
  SetForcePlatformTypes(store, items, types);
}

void ReadChannels(IC3DForceParameterStore& store, CForceItems& items) {
  ForceParameterData d;
  if (!store.Read(kPlatformGroup, "CHANNEL", d)) return;
  // The width the types call for, which is why the types have to be read first. The file may have
  // been written with another width, and that one is the step between platforms.
  const int m = ForcePlatformParameterChannelCount(items);
  const size_t column = static_cast<size_t>(Dim(d, 0));
  // Reads no more channels than both widths hold. With 8 stored per platform and 6 needed,
  // platform index 1 starts at value 8 and takes values 8 to 13.
  const size_t take = std::min(static_cast<size_t>(m), column);
  for (int p = 0; p < ItemCount(items); ++p) {
    CForceItem& item = items.items[static_cast<size_t>(p)];
    // Faults concern the channels the type itself uses; entries that merely pad the row up to the
    // shared width are not judged.
    const size_t own = static_cast<size_t>(kw::force::PlatformChannelCount(item.type));
    for (size_t k = 0; k < take; ++k) {
      float v = 0.0f;
      if (!ValueAt(d, static_cast<size_t>(p) * column + k, v)) break;
      const int16_t channel = ToInt16(v);
      // A negative entry becomes 0 in the item, while the raw value still decides about the fault
      // below.
      item.channels[k] = channel < 0 ? 0 : channel;
      // A channel of the type the item cannot hold as the file gives it (past 16 bits, a fraction,
      // below 0) would read another channel's samples.
      if (k < own && !WholeNumberWithin(v, 0.0f, 32767.0f))
        NoteFault(item, "the " + kw::force::OrdinalNumber(static_cast<int>(k) + 1) + " channel of FORCE_PLATFORM:CHANNEL is " + ValueText(v) +
                            ", which is no channel number");
    }
  }
}

// The zeroing range at a pair's place in ZERO or ZEROS, over what the range held before; a pair of
// words that names no frame read signed is the unsigned words another program stored.
void ReadZeroPair(const ForceParameterData& d, size_t at, int32_t (&range)[2]) {
  float v = 0.0f;
  // Each half of the pair is taken on its own, so a missing second value leaves the earlier end of
  // the range in place.
  if (ValueAt(d, at, v)) range[0] = ToFrame(v);
  if (ValueAt(d, at + 1, v)) range[1] = ToFrame(v);
  // Applies to 16-bit parameters, as a float states its value directly. The word for 40000 reads
  // as -25536 when taken as signed, since 40000 - 65536 = -25536. Both words of the pair are
  // converted together.
  if (d.kind == Kind::Int16 && c3d::PairNeedsUnsignedWords(range[0], range[1]))
    for (int32_t& frame : range) frame = c3d::UnsignedWord(frame);
}

void ReadZeroRanges(IC3DForceParameterStore& store, CForceItems& items) {
  ForceParameterData d;
  // Cleared before reading, so a file without ZERO gets 0, 0 and not the range of whatever the
  // items described earlier.
  items.defaultZeroRange[0] = items.defaultZeroRange[1] = 0;
  if (store.Read(kPlatformGroup, "ZERO", d)) ReadZeroPair(d, 0, items.defaultZeroRange);
  if (store.Read(kPlatformGroup, "ZEROS", d)) {
    // ZEROS holds two frames per platform, so platform index 3 takes values 6 and 7. A platform
    // past the end of the list keeps the range its item already has.
    for (int p = 0; p < ItemCount(items); ++p)
      ReadZeroPair(d, 2 * static_cast<size_t>(p), items.items[static_cast<size_t>(p)].zeroRange);
    return;
  }
  // Without ZEROS every platform takes the common range; the file keeps its records.
  for (CForceItem& item : items.items) {
    item.zeroRange[0] = items.defaultZeroRange[0];
    item.zeroRange[1] = items.defaultZeroRange[1];
  }
}

// The sign check is on unless the setting says "false" in any letter case; another text, even a
// misspelt one, leaves it on.
bool CheckOriginSigns() {
  const std::string setting = Trim(GetProfileStdStringDefault("laboratory", "checkFpOffset", "true"));
  return !EqualNoCase(setting, "false");
}

// Needs the types, because the type decides which components are turned. The values are put in the
// program's length unit first, then their sign is settled, then the object height is taken off.
void ReadOrigins(IC3DForceParameterStore& store, CForceItems& items, float factor) {
  ForceParameterData d;
  if (!store.Read(kPlatformGroup, "ORIGIN", d)) return;
  const bool checkSigns = CheckOriginSigns();
  for (int p = 0; p < ItemCount(items); ++p) {
    CForceItem& item = items.items[static_cast<size_t>(p)];
    float o[3];
    bool complete = true;
    for (int r = 0; r < 3; ++r) complete = complete && ValueAt(d, 3 * static_cast<size_t>(p) + r, o[r]);
    // The triples follow one another without gaps, so when one is incomplete there is nothing for
    // the platforms after it either. Their items keep the origins they had.
    if (!complete) break;
    for (int r = 0; r < 3; ++r) item.origin[r] = o[r] * factor;
    // Remembers whether the file's sign was turned, so that OriginsAsStored can write the origin
    // back the way the file had it.
    item.originStoredUp = false;
    // An origin above the surface is taken as stored with the opposite sign. Types 2 and 4 turn
    // all three components, types 3 and 7 the vertical one. With factor 1, a type-4 origin (1, -2,
    // 40) becomes (-1, 2, -40).
    if (checkSigns && item.origin[2] > 0.0f) {
      if (item.type == 2 || item.type == 4) {
        for (float& v : item.origin) v = -v;
        item.originStoredUp = true;
      } else if (item.type == 3 || item.type == 7) {
        item.origin[2] = -item.origin[2];
        item.originStoredUp = true;
      }
    }
    // Subtracted after the sign check, which has to see the file's own value. With an offset of 10
    // the -40 of a turned origin becomes -50; UpdateForcePlatformParameters adds the offset back
    // before writing.
    item.origin[2] = static_cast<float>(item.origin[2] - items.originZOffset);
  }
}

void ReadCorners(IC3DForceParameterStore& store, CForceItems& items, float factor) {
  ForceParameterData d;
  if (!store.Read(kPlatformGroup, "CORNERS", d)) return;
  for (int p = 0; p < ItemCount(items); ++p) {
    // Collected in a local array first, so a platform whose twelve values are incomplete keeps its
    // earlier corners instead of a mixture.
    float c[12];
    bool complete = true;
    for (int k = 0; k < 12; ++k) complete = complete && ValueAt(d, 12 * static_cast<size_t>(p) + k, c[k]);
    if (!complete) break;
    CForceItem& item = items.items[static_cast<size_t>(p)];
    // Four corners of x, y and z in a row: k = 7 is corner 7 / 3 = 2, component 7 % 3 = 1.
    for (int k = 0; k < 12; ++k) item.corners[k / 3][k % 3] = c[k] * factor;
  }
}

// Step 11: the storage order, from MATRIX_STORE or from the setting and the manufacturer.
void ReadStorageOrder(IC3DForceParameterStore& store, CForceItems& items, C3DForceFileContext& file) {
  ForceParameterData d;
  if (store.Read(kPlatformGroup, "MATRIX_STORE", d)) {
    const size_t width = static_cast<size_t>(Dim(d, 0));
    // The stored text is padded with blanks to the parameter's width, so it is cut to that width
    // and trimmed before comparing.
    const std::string text = Trim(d.text.substr(0, std::min(width, d.text.size())));
    // A text other than BYCOLUMN counts as BYROW. The result is written back, so the store and
    // file.storageText agree on one spelling.
    SetCalMatrixStorage(store, file, EqualNoCase(text, "BYCOLUMN") ? "BYCOLUMN" : "BYROW");
    return;
  }
  bool allMatrixFree = true;
  for (int p = 0; p < ItemCount(items); ++p)
    allMatrixFree = allMatrixFree && IsMatrixFreeType(items.items[static_cast<size_t>(p)].type);
  // With types 1 to 3 alone the order has no meaning and the parameter is dropped.
  // file.storageText is left as it was.
  if (allMatrixFree) {
    store.Delete(kPlatformGroup, "MATRIX_STORE");
    return;
  }
  // A matrix the file holds without saying its order is read in the order the user set, else in the
  // format's own; without a matrix the order is only that of the matrices an edit writes.
  ForceParameterData matrix;
  const std::string setting = GetProfileStdStringDefault(
      "ForcePlatform", "CalMatrixStore", store.Read(kPlatformGroup, "CAL_MATRIX", matrix) ? kDefaultCalMatrixStore : "BYROW");
  std::string order = EqualNoCase(setting, "BYCOLUMN") ? "BYCOLUMN" : "BYROW";
  const std::string& company = file.manufacturerCompany;
  // A manufacturer matched here overrides the setting; for others the setting stands. The first
  // branch asks for the software name as well, and when that differs the setting also stands,
  // because the later branches are then skipped.
  if (PrefixNoCase(company, "Motion Analysis Corp")) {
    if (EqualNoCase(file.manufacturerSoftware, "CORTEX")) order = "BYCOLUMN";
  } else if (EqualNoCase(company, "Motion Lab Systems")) {
    order = "BYCOLUMN";
  } else if (PrefixNoCase(company, "qualisys")) {
    // The order holds for the whole file, so a single type-5 platform decides it for the others
    // too.
    order = AnyType(items, [](int t) { return t == 5; }) ? "BYROW" : "BYCOLUMN";
  }
  SetCalMatrixStorage(store, file, order);
}

// Step 12: CAL_MATRIX, never outside the 12 x 12 matrices.
void ReadCalMatrices(IC3DForceParameterStore& store, CForceItems& items, const C3DForceFileContext& file,
                     float factor) {
  ForceParameterData d;
  const bool present = store.Read(kPlatformGroup, "CAL_MATRIX", d);
  // A missing parameter gives sizes of 0, which lets the checks below run before the early return.
  const size_t d1 = present ? static_cast<size_t>(Dim(d, 0)) : 0, d2 = present ? static_cast<size_t>(Dim(d, 1)) : 0;
  const size_t d3 = present ? static_cast<size_t>(Dim(d, 2)) : 0;
  // The smaller dimension is taken as the rows whichever comes first, so a parameter declared 8 x
  // 6 is read as 6 rows of 8 columns.
  const size_t rows = std::min(d1, d2), columns = std::max(d1, d2);
  const size_t perPlatform = rows * columns;
  // A platform whose type computes through a matrix has its own, of the type's size at least, or
  // none: the identity the items start with would stand in for it.
  for (int p = 0; p < ItemCount(items); ++p) {
    CForceItem& item = items.items[static_cast<size_t>(p)];
    const size_t need = static_cast<size_t>(ForcePlatformTypeMatrixRows(item.type));
    const size_t needColumns = static_cast<size_t>(ForcePlatformTypeMatrixColumns(item.type));
    // A type without a matrix has nothing to be checked, whatever CAL_MATRIX holds.
    if (need == 0 || needColumns == 0) continue;
    const std::string sized = std::to_string(need) + " x " + std::to_string(needColumns);
    const std::string type = "a type-" + std::to_string(item.type) + " platform needs its " + sized +
                             " calibration matrix";
    // A matrix has to be there completely. With 6 x 6 values per platform, platform index 1 needs
    // a last dimension of at least 2 and at least 72 values; otherwise the fault states the sizes
    // found and the size needed.
    if (!present) {
      NoteFault(item, "FORCE_PLATFORM:CAL_MATRIX is missing, and " + type);
    } else if (rows < need || columns < needColumns || static_cast<size_t>(p) >= d3 ||
               d.values.size() < (static_cast<size_t>(p) + 1) * perPlatform) {
      NoteFault(item, "FORCE_PLATFORM:CAL_MATRIX holds " + std::to_string(d1) + " x " + std::to_string(d2) +
                          " values for " + std::to_string(d3) + " platform" + (d3 == 1 ? "" : "s") +
                          ", and " + type);
    }
  }
  // The return stands after the loop so that a missing parameter is still noted as a fault. The
  // items then keep the identity matrices set before this step.
  if (!present) return;
  const bool byColumn = IsColumnOrder(file.storageText);
  // Kept with the items because UpdateForcePlatformParameters writes the matrices back in the
  // order they were read in.
  items.matricesByColumn = byColumn;
  const size_t platforms = std::min(d3, static_cast<size_t>(ItemCount(items)));
  for (size_t p = 0; p < platforms; ++p) {
    CForceItem& item = items.items[p];
    const size_t base = p * perPlatform;
    // Rows and columns past 12 are skipped, but the index still steps by the file's own sizes, so
    // the elements that are read come from their true places.
    for (size_t r = 0; r < rows && r < 12; ++r) {
      for (size_t c = 0; c < columns && c < 12; ++c) {
        // In memory the matrix lies by rows with a step of 12 whatever the file's order. For 6
        // rows and 8 columns, row 1 column 2 is value 2 * 6 + 1 = 13 of a matrix stored by column,
        // or 1 * 8 + 2 = 10 by row; both go to element 14.
        const size_t index = base + (byColumn ? c * rows + r : r * columns + c);
        float v = 0.0f;
        // An element the file does not give keeps its identity value.
        if (ValueAt(d, index, v)) item.calMatrix[12 * r + c] = v;
      }
    }
    // Moment elements carry a length unit and take the factor here; the update divides the same
    // kind of element by it again. Running this twice on one matrix would scale it twice, so it
    // relies on the values having just been read.
    ScaleMomentCalMatrixElements(static_cast<int>(std::min<size_t>(rows, 12)),
                                 static_cast<int>(std::min<size_t>(columns, 12)), item.calMatrix, factor,
                                 file.storageText, item.type);
  }
}

// Shared by the COP translation and rotation, which differ only in name and target. Values missing
// at the end leave the target's components as they are.
void ReadTriples(IC3DForceParameterStore& store, CForceItems& items, const char* name, bool translation) {
  ForceParameterData d;
  if (!store.Read(kPlatformGroup, name, d)) return;
  for (int p = 0; p < ItemCount(items); ++p) {
    CForceItem& item = items.items[static_cast<size_t>(p)];
    float* target = translation ? item.copTranslation : item.copRotation;
    for (int r = 0; r < 3; ++r) ValueAt(d, 3 * static_cast<size_t>(p) + r, target[r]);
  }
}

// Step 13: the Kistler COP correction, read without a unit factor.
void ReadCopCorrection(IC3DForceParameterStore& store, CForceItems& items) {
  ForceParameterData d;
  if (store.Read(kPlatformGroup, "FPCOPPOLY", d)) {
    // The layout depends on the types. With a type-7 platform there are 12 values per platform;
    // without one, the first six serve every platform and both rows. For p = 1 and k = 7 that is
    // value 19 in the first case and value 1 in the second.
    const bool perPlatform = AnyType(items, IsType7);
    for (int p = 0; p < ItemCount(items); ++p) {
      CForceItem& item = items.items[static_cast<size_t>(p)];
      for (int k = 0; k < 12; ++k) {
        const size_t index = perPlatform ? 12 * static_cast<size_t>(p) + k : static_cast<size_t>(k % 6);
        ValueAt(d, index, item.copPolynomial[k]);
      }
    }
  }
  ReadTriples(store, items, "FPCOPTRANS", true);
  ReadTriples(store, items, "FPCOPROT", false);
}

void WriteNumbers(IC3DForceParameterStore& store, const char* group, const char* name, Kind kind,
                  std::vector<int32_t> dims, std::vector<float> values, const char* description) {
  store.Write(group, name, Numbers(kind, std::move(dims), std::move(values)), description);
}

// A float holds whole numbers exactly up to 16777216; a larger int may be rounded to a neighbour
// on this way.
template <typename T>
std::vector<float> AsFloats(const std::vector<T>& values) {
  return std::vector<float>(values.begin(), values.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sizes

int ForcePlatformParameterChannelCount(const CForceItems& items) {
  // Starting from 6 gives the parameter six channels even with no platforms; a type with more
  // widens it for all of them, since a parameter has a single width.
  int m = 6;
  for (int p = 0; p < ItemCount(items); ++p)
    m = std::max(m, TypeChannels(items.items[static_cast<size_t>(p)].type));
  return m;
}

int ForcePlatformParameterMatrixRows(const CForceItems& items) {
  // Rows and columns grow independently, so the shared size can be that of no single platform: 6 x
  // 8 beside 8 x 6 would give 8 x 8.
  int r = 6;
  for (int p = 0; p < ItemCount(items); ++p)
    r = std::max(r, TypeRows(items.items[static_cast<size_t>(p)].type));
  return r;
}

int ForcePlatformParameterMatrixColumns(const CForceItems& items) {
  int k = 6;
  for (int p = 0; p < ItemCount(items); ++p)
    k = std::max(k, TypeColumns(items.items[static_cast<size_t>(p)].type));
  return k;
}

// ---------------------------------------------------------------------------------------------
// Readers

void ReadForcePlatformParameters(IC3DForceParameterStore& store, CForceItems& items,
                                 C3DForceFileContext& file) {
  const float factor = SafeFactor(file.lengthFactor);
  ForceParameterData d;
  int count = 0;
  // A missing or empty USED means no platforms. The value is saturated to 16 bits and then
  // limited, so 300 gives 255 and -1 gives 0.
  if (store.Read(kPlatformGroup, "USED", d) && !d.values.empty())
    count = std::clamp<int>(ToInt16(d.values[0]), 0, kMaxDimension);
  items.used = static_cast<uint16_t>(count);
  // Without platforms the parameters that describe them are removed from the store too, so reading
  // can change the parameter section.
  if (count == 0) {
    items.items.clear();
    for (const char* name :
         {"TYPE", "CHANNEL", "ZERO", "ZEROS", "BASELINE", "ORIGIN", "CORNERS", "MATRIX_STORE", "CAL_MATRIX",
          "FPPCSCOORDINATES", "FPCOPPOLY", "FPCOPTRANS", "FPCOPROT"})
      store.Delete(kPlatformGroup, name);
    return;
  }
  // Resizing keeps the existing items, so a field the file does not give retains its earlier value
  // after a second read.
  items.items.resize(static_cast<size_t>(count));
  // NoteFault keeps the first fault it is given, so one left from an earlier read would hide those
  // of this one.
  for (CForceItem& item : items.items) item.parameterFault.clear();

  // The types come first: channel width, origin signs, storage order and matrix checks all look at
  // them.
  ReadTypes(store, items);
  ReadChannels(store, items);
  ReadZeroRanges(store, items);
  ReadOrigins(store, items, factor);
  ReadCorners(store, items, factor);
  // Runs once origins and corners hold what this file gives.
  items.ComputePlatformFrames();
  // Resetting all 144 elements keeps a smaller or missing matrix from leaving elements of an
  // earlier read behind.
  for (CForceItem& item : items.items) SetIdentity(item.calMatrix);
  // Has to precede the matrices, which are unpacked by the storage text this step puts into the
  // context.
  ReadStorageOrder(store, items, file);
  ReadCalMatrices(store, items, file, factor);
  ReadCopCorrection(store, items);
}

void ReadForceStructureParameters(IC3DForceParameterStore& store, CForceStructureItems& structures,
                                  const C3DForceFileContext& file) {
  const float factor = SafeFactor(file.lengthFactor);
  ForceParameterData d;
  // Without a usable count the structures stay as they are; the list is not emptied. The same
  // holds for a count of zero or less below.
  if (!store.Read(kStructureGroup, "USED", d) || d.values.empty()) return;
  // As for platforms: the per-structure parameters cannot describe more than a dimension holds.
  const int n = std::clamp<int>(ToInt16(d.values[0]), 0, kMaxDimension);
  if (n <= 0) return;
  structures.items.resize(static_cast<size_t>(n));
  auto& list = structures.items;

  const bool hasType = store.Read(kStructureGroup, "TYPE", d);
  for (size_t k = 0; k < list.size(); ++k) {
    float v = 0.0f;
    // Unlike the other fields, a type the file does not give is set to 0 and not kept.
    list[k].type = hasType && k < static_cast<size_t>(Dim(d, 0)) && ValueAt(d, k, v) ? ToInt16(v) : 0;
  }
  if (store.Read(kStructureGroup, "NUM_FP_IN", d))
    for (size_t j = 0; j < list.size(); ++j) {
      float v = 0.0f;
      // NUM_FP_IN sets the length of each input list and fills new places with 0. It has to run
      // before FP_INDEX, which fills just the places that exist.
      if (ValueAt(d, j, v))
        list[j].inputPlatforms.resize(static_cast<size_t>(std::clamp<int>(ToInt16(v), 0, kMaxDimension)), 0);
    }
  if (store.Read(kStructureGroup, "FP_INDEX", d)) {
    // The first dimension is the step between structures, as the lists are padded to a common
    // width. With a width of 3, input 2 of structure 1 is value 1 * 3 + 2 = 5.
    const size_t width = static_cast<size_t>(Dim(d, 0));
    for (size_t j = 0; j < list.size(); ++j)
      for (size_t k = 0; k < list[j].inputPlatforms.size() && k < width; ++k) {
        float v = 0.0f;
        if (ValueAt(d, j * width + k, v)) list[j].inputPlatforms[k] = ToInt16(v);
      }
  }
  if (store.Read(kStructureGroup, "SPEED_VALUES", d))
    for (size_t j = 0; j < list.size(); ++j) ValueAt(d, j, list[j].speedValue);
  if (store.Read(kStructureGroup, "COMBINE_FORCES", d))
    for (size_t j = 0; j < list.size(); ++j) {
      float v = 0.0f;
      // Any value other than 0 switches the option on; a missing value leaves it unchanged.
      // USE_FOR_KINETICS is read the same way.
      if (ValueAt(d, j, v)) list[j].combineForces = v != 0.0f;
    }
  if (store.Read(kStructureGroup, "USE_FOR_KINETICS", d))
    for (size_t j = 0; j < list.size(); ++j) {
      float v = 0.0f;
      if (ValueAt(d, j, v)) list[j].useForKinetics = v != 0.0f;
    }
  if (store.Read(kStructureGroup, "NUM_SURFACES", d)) {
    // The surfaces of all structures share one dimension of CORNERS, so the limit applies to their
    // sum. Counts of 200 and 100 give 200 and 55 surfaces.
    int surfacesLeft = kMaxDimension;
    for (size_t j = 0; j < list.size(); ++j) {
      float v = 0.0f;
      if (!ValueAt(d, j, v)) continue;
      const int surfaces = std::clamp<int>(ToInt16(v), 0, surfacesLeft);
      list[j].surfaces.resize(static_cast<size_t>(surfaces));
      surfacesLeft -= surfaces;
    }
  }
  if (store.Read(kStructureGroup, "CORNERS", d)) {
    // The corners of all surfaces follow one another with no padding per structure, so a single
    // running index finds them. This depends on the surface counts just read, and the index
    // advances even where a value is missing.
    size_t next = 0;
    for (auto& structure : list)
      for (auto& surface : structure.surfaces)
        for (int k = 0; k < 12; ++k, ++next) {
          float v = 0.0f;
          if (ValueAt(d, next, v)) surface.corners[k / 3][k % 3] = v * factor;
        }
  }
}

// ---------------------------------------------------------------------------------------------
// Zero ranges

C3DForceParameterKind ZeroFramesKind(const std::vector<float>& frames) {
  // A negative word reads as an unsigned one where its pair names no frame: such values go as floats.
  for (const float f : frames)
    if (!WholeNumberWithin(f, 0.0f, 32767.0f)) return Kind::Float;
  // One value that does not qualify makes the whole parameter float, because a parameter has one
  // kind: {1, 40000} goes as Float, {1, 400} as Int16. An empty list ends here as well.
  return Kind::Int16;
}

C3DForceParameterKind ZeroFramesKind(const std::vector<int>& frames) {
  return ZeroFramesKind(AsFloats(frames));
}

// Writes the store alone. The ranges held by the platform items do not change until they are read
// again.
void WriteZeroFrames(C3DParameterStore& store, const char* name, const std::vector<int>& dims,
                     const std::vector<float>& frames) {
  C3DForceParameterAccess access(store);
  WriteNumbers(access, kPlatformGroup, name, ZeroFramesKind(frames), std::vector<int32_t>(dims.begin(), dims.end()),
               frames, "Force Platform zeroing range");
}

void WriteZeroFrames(C3DParameterStore& store, const char* name, const std::vector<int>& dims,
                     const std::vector<int>& frames) {
  WriteZeroFrames(store, name, dims, AsFloats(frames));
}

// Returns the frames as the platform reader understands them, but keeps float values as stored, so
// a fraction or an oversized value remains visible to the caller. False means the parameter could
// not be read, and the list is then empty.
bool ReadZeroFrames(C3DParameterStore& store, const char* name, std::vector<float>& frames) {
  C3DForceParameterAccess access(store);
  ForceParameterData d;
  frames.clear();
  if (!access.Read(kPlatformGroup, name, d)) return false;
  frames = d.values;
  // Signed or unsigned is decided for a pair at a time; a single value left over at the end stays
  // as read.
  for (size_t at = 0; at + 1 < frames.size(); at += 2) {
    int32_t range[2] = {0, 0};
    ReadZeroPair(d, at, range);
    if (d.kind == Kind::Int16)
      for (size_t k = 0; k < 2; ++k) frames[at + k] = static_cast<float>(range[k]);
  }
  return true;
}

std::string ZeroFramesFault(IC3DForceParameterStore& store, const char* name) {
  // An empty result means no fault, which includes a missing parameter. The first offending value
  // is reported with what it is read as: 12.5 is read as 12.
  ForceParameterData d;
  if (!store.Read(kPlatformGroup, name, d)) return {};
  for (const float v : d.values)
    if (!WholeNumberWithin(v, -2147483648.0f, 2147483520.0f))
      return std::string("FORCE_PLATFORM:") + name + " gives " + ValueText(v) + ", which is no frame number; it is read as " +
             std::to_string(ToFrame(v));
  return {};
}

// ---------------------------------------------------------------------------------------------
// FORCE_PLATFORM writers

void SetForcePlatformUsed(IC3DForceParameterStore& store, CForceItems& items, int count) {
  // Limited to what the 16-bit parameter holds. The count is written as a scalar, without
  // dimensions, and the item list follows it: growing appends default items, shrinking drops the
  // last ones.
  count = std::clamp(count, 0, 32767);
  WriteNumbers(store, kPlatformGroup, "USED", Kind::Int16, {}, {static_cast<float>(count)},
               "Force Platform's Used");
  items.used = static_cast<uint16_t>(count);
  items.items.resize(static_cast<size_t>(count));
}

void SetForcePlatformTypes(IC3DForceParameterStore& store, CForceItems& items,
                           const std::vector<int>& types) {
  WriteNumbers(store, kPlatformGroup, "TYPE", Kind::Int16, {static_cast<int32_t>(types.size())},
               AsFloats(types), "Force Platform Type");
  // Items take the same saturated 16-bit value the store gets. Items past the end of the list keep
  // their type.
  for (size_t i = 0; i < types.size() && i < items.items.size(); ++i)
    items.items[i].type = static_cast<int16_t>(ToInt16(static_cast<float>(types[i])));
}

void SetForcePlatformZero(IC3DForceParameterStore& store, CForceItems& items, const std::vector<int>& range) {
  WriteNumbers(store, kPlatformGroup, "ZERO", ZeroFramesKind(range), {static_cast<int32_t>(range.size())},
               AsFloats(range), "Force Platform zeroing range");
  // The whole list is written, but the items have room for one pair, so just the first two values
  // are copied.
  for (size_t i = 0; i < 2 && i < range.size(); ++i) items.defaultZeroRange[i] = range[i];
}

void SetForcePlatformZeros(IC3DForceParameterStore& store, CForceItems& items,
                           const std::vector<int>& ranges) {
  // Deleted first, so an empty list leaves no ZEROS behind and the next read gives the platforms
  // the common range from ZERO.
  store.Delete(kPlatformGroup, "ZEROS");
  const int n = ItemCount(items);
  if (ranges.empty() || n == 0) return;
  // Two frames a platform: the first dimension is the pair, the last the platform.
  WriteNumbers(store, kPlatformGroup, "ZEROS", ZeroFramesKind(ranges), {static_cast<int32_t>(ranges.size()) / n, n},
               AsFloats(ranges), "Force Platform zeroing range");
  for (int p = 0; p < n; ++p) {
    const size_t i = 2 * static_cast<size_t>(p);
    if (i + 1 >= ranges.size()) break;
    items.items[static_cast<size_t>(p)].zeroRange[0] = ranges[i];
    items.items[static_cast<size_t>(p)].zeroRange[1] = ranges[i + 1];
  }
}

void SetForcePlatformChannels(IC3DForceParameterStore& store, CForceItems& items,
                              const std::vector<int>& channels) {
  // The width comes from the types in the items, so types have to be set before channels. The list
  // passed in must use this width as its step.
  const int m = ForcePlatformParameterChannelCount(items);
  const int n = ItemCount(items);
  WriteNumbers(store, kPlatformGroup, "CHANNEL", Kind::Int16, {m, n},
               Padded(AsFloats(channels), static_cast<size_t>(m) * static_cast<size_t>(n)),
               "Force Platform channels");
  for (int p = 0; p < n; ++p)
    for (int k = 0; k < m; ++k) {
      // With a width of 6, channel 2 of platform 1 is value 6 + 2 = 8.
      const size_t i = static_cast<size_t>(p) * static_cast<size_t>(m) + static_cast<size_t>(k);
      if (i < channels.size())
        items.items[static_cast<size_t>(p)].channels[k] = ToInt16(static_cast<float>(channels[i]));
    }
}

// Reverses the sign change of ReadOrigins for platforms it marked. It expects origins with the
// object height already added back. A marked type-4 origin (-1, 2, -40) is returned as (1, -2,
// 40), a type-3 one (1, 2, -40) as (1, 2, 40).
std::vector<float> OriginsAsStored(const CForceItems& items, std::vector<float> origins) {
  for (size_t p = 0; p < items.items.size() && 3 * p + 2 < origins.size(); ++p) {
    const CForceItem& item = items.items[p];
    float* o = &origins[3 * p];
    // Only a c below the surface is stored up: the reader turns that down again.
    if (!item.originStoredUp || !(o[2] < 0.0f)) continue;
    if (item.type == 2 || item.type == 4) {
      for (int r = 0; r < 3; ++r) o[r] = -o[r];
    } else if (item.type == 3 || item.type == 7) {
      o[2] = -o[2];
    }
  }
  return origins;
}

// Takes the values in the file's unit and sign and leaves the items alone; their origins change at
// the next read. The corner and matrix setters work the same way.
void SetForcePlatformOrigins(IC3DForceParameterStore& store, const CForceItems& items,
                             const std::vector<float>& origins) {
  const int n = ItemCount(items);
  WriteNumbers(store, kPlatformGroup, "ORIGIN", Kind::Float, {3, n},
               Padded(origins, 3 * static_cast<size_t>(n)), "Force Platform origin");
}

void SetForcePlatformCorners(IC3DForceParameterStore& store, const CForceItems& items,
                             const std::vector<float>& corners) {
  const int n = ItemCount(items);
  WriteNumbers(store, kPlatformGroup, "CORNERS", Kind::Float, {3, 4, n},
               Padded(corners, 12 * static_cast<size_t>(n)), "Force Platform Corners");
}

// Divides by the factor ReadCorners multiplied by, so unedited corners return to the file's unit.
void WriteForcePlatformCornersFromItems(IC3DForceParameterStore& store, const CForceItems& items,
                                        const C3DForceFileContext& file) {
  const float factor = SafeFactor(file.lengthFactor);
  std::vector<float> corners;
  for (int p = 0; p < ItemCount(items); ++p)
    for (const auto& corner : items.items[static_cast<size_t>(p)].corners)
      for (float v : corner) corners.push_back(v / factor);
  SetForcePlatformCorners(store, items, corners);
}

void SetForcePlatformCalMatrices(IC3DForceParameterStore& store, const CForceItems& items,
                                 const std::vector<float>& values) {
  // One matrix size serves all platforms, taken from the widest types. The values are written as
  // given, so the caller has to arrange them for this size and for the order in MATRIX_STORE.
  const int r = ForcePlatformParameterMatrixRows(items), k = ForcePlatformParameterMatrixColumns(items);
  const int n = ItemCount(items);
  // Deleting first means that a group left with types below 4 ends up without a matrix parameter.
  store.Delete(kPlatformGroup, "CAL_MATRIX");
  if (!AnyType(items, HasMatrixType)) return;
  WriteNumbers(store, kPlatformGroup, "CAL_MATRIX", Kind::Float, {r, k, n},
               Padded(values, static_cast<size_t>(n) * static_cast<size_t>(r) * static_cast<size_t>(k)),
               "Force Platform Cal Matrix");
}

void SetCalMatrixStorage(IC3DForceParameterStore& store, C3DForceFileContext& file, const std::string& text) {
  // The context and the store are set together, because the matrix reader takes the order from the
  // context.
  file.storageText = text;
  ForceParameterData d;
  d.kind = Kind::Char;
  d.dims = {8};
  d.text = std::string(8, ' ');
  // The field stays eight characters long, as the same number is taken out as put in: BYROW fills
  // five and leaves three blanks, and a longer text is cut.
  d.text.replace(0, std::min<size_t>(8, text.size()), text.substr(0, 8));
  store.Write(kPlatformGroup, "MATRIX_STORE", d, "CalMatrix Array Storage");
}

void SetForcePlatformCopPolynomials(IC3DForceParameterStore& store, CForceItems& items,
                                    const std::vector<float>& values) {
  // An empty list therefore means removal, which is how the full update clears the correction when
  // no type-7 platform remains.
  store.Delete(kPlatformGroup, "FPCOPPOLY");
  if (values.empty()) return;
  // Six coefficients per row with a type-7 platform present. Without one b is 0 and the loops
  // below add no values.
  const int b = AnyType(items, IsType7) ? 6 : 0;
  const int n = ItemCount(items);
  std::vector<float> written;
  for (int p = 0; p < n; ++p)
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < b; ++i) {
        // Two rows of six per platform: row 1, coefficient 2 of platform 1 is value 6 * 3 + 2 = 20
        // of the list and element 8 of the item.
        const size_t index =
            static_cast<size_t>(b) * static_cast<size_t>(row + 2 * p) + static_cast<size_t>(i);
        const float v = index < values.size() ? values[index] : 0.0f;
        items.items[static_cast<size_t>(p)].copPolynomial[6 * row + i] = v;
        written.push_back(v);
      }
  WriteNumbers(store, kPlatformGroup, "FPCOPPOLY", Kind::Float, {b, 2, n}, written, "Kistler COP Polynomial");
}

namespace {

void SetCopTriples(IC3DForceParameterStore& store, CForceItems& items, const std::vector<float>& values,
                   const char* name, const char* description, bool translation) {
  // As with the polynomials, an empty list leaves the parameter deleted.
  store.Delete(kPlatformGroup, name);
  if (values.empty()) return;
  const int n = ItemCount(items);
  WriteNumbers(store, kPlatformGroup, name, Kind::Float, {3, n}, Padded(values, 3 * static_cast<size_t>(n)),
               description);
  for (int p = 0; p < n; ++p) {
    CForceItem& item = items.items[static_cast<size_t>(p)];
    float* target = translation ? item.copTranslation : item.copRotation;
    for (int r = 0; r < 3; ++r) {
      const size_t i = 3 * static_cast<size_t>(p) + static_cast<size_t>(r);
      if (i < values.size()) target[r] = values[i];
    }
  }
}

}  // namespace

void SetForcePlatformCopTranslations(IC3DForceParameterStore& store, CForceItems& items,
                                     const std::vector<float>& values) {
  SetCopTriples(store, items, values, "FPCOPTRANS", "Kistler COP Translation", true);
}

void SetForcePlatformCopRotations(IC3DForceParameterStore& store, CForceItems& items,
                                  const std::vector<float>& values) {
  SetCopTriples(store, items, values, "FPCOPROT", "Kistler COP Rotation", false);
}

// Rewrites the platform group from the items. Types go out before channels and matrices because
// their sizes depend on them, and the count goes first because it fixes how many platforms the
// rest describes.
void UpdateForcePlatformParameters(IC3DForceParameterStore& store, CForceItems& items,
                                   C3DForceFileContext& file) {
  const float factor = SafeFactor(file.lengthFactor);
  // Also makes the item list as long as the count says, so the loops below can index it up to n.
  SetForcePlatformUsed(store, items, items.used);
  const int n = ItemCount(items);
  const auto& list = items.items;

  SetForcePlatformZero(store, items, {items.defaultZeroRange[0], items.defaultZeroRange[1]});
  std::vector<int> types, zeros, channels;
  std::vector<float> origins, corners, matrices, polynomials, translations, rotations;
  for (int p = 0; p < n; ++p) {
    types.push_back(list[static_cast<size_t>(p)].type);
    zeros.push_back(list[static_cast<size_t>(p)].zeroRange[0]);
    zeros.push_back(list[static_cast<size_t>(p)].zeroRange[1]);
  }
  SetForcePlatformTypes(store, items, types);
  SetForcePlatformZeros(store, items, zeros);

  // The reader lowers each origin by the object height; the file keeps it unlowered, and with its
  // own sign.
  for (int p = 0; p < n; ++p) {
    const CForceItem& item = list[static_cast<size_t>(p)];
    origins.push_back(item.origin[0] / factor);
    origins.push_back(item.origin[1] / factor);
    // Reverses ReadOrigins in opposite order: height first, unit second, sign last. An origin held
    // as -50 with an offset of 10 gives -40 at factor 1, and OriginsAsStored turns that to 40 if
    // the file had it so.
    origins.push_back(static_cast<float>((item.origin[2] + items.originZOffset) / factor));
  }
  SetForcePlatformOrigins(store, items, OriginsAsStored(items, origins));

  const int m = ForcePlatformParameterChannelCount(items);
  for (int p = 0; p < n; ++p) {
    const CForceItem& item = list[static_cast<size_t>(p)];
    const int own = TypeChannels(item.type);
    // Places beyond the type's own channels are written as 0. The channel setter copies them back
    // into the items, so stale numbers there are cleared as well.
    for (int k = 0; k < m; ++k) channels.push_back(k < own && k < 12 ? item.channels[k] : 0);
  }
  SetForcePlatformChannels(store, items, channels);

  for (int p = 0; p < n; ++p)
    for (const auto& corner : list[static_cast<size_t>(p)].corners)
      for (float v : corner) corners.push_back(v / factor);
  SetForcePlatformCorners(store, items, corners);

  // The order follows how the matrices were read, not the context's text. If only types 1 to 3
  // remain, the read at the end removes the parameter again.
  const std::string order = items.matricesByColumn ? "BYCOLUMN" : "BYROW";
  SetCalMatrixStorage(store, file, order);

  const int rows = ForcePlatformParameterMatrixRows(items),
            columns = ForcePlatformParameterMatrixColumns(items);
  const bool byColumn = IsColumnOrder(order);
  for (int p = 0; p < n; ++p) {
    const CForceItem& item = list[static_cast<size_t>(p)];
    // The inner index runs fastest. By column with 6 rows, the third value (i = 0, j = 2) is row 2
    // of column 0; by row it is column 2 of row 0.
    const int outer = byColumn ? columns : rows, inner = byColumn ? rows : columns;
    for (int i = 0; i < outer; ++i)
      for (int j = 0; j < inner; ++j) {
        const int r = byColumn ? j : i, c = byColumn ? i : j;
        float v = item.calMatrix[12 * r + c];
        // Undoes the unit factor that ReadCalMatrices applied to the moment elements; the others
        // carry no length and go out unchanged.
        if (IsMomentCalMatrixElement(item.type, r, c, order)) v /= factor;
        matrices.push_back(v);
      }
  }
  SetForcePlatformCalMatrices(store, items, matrices);

  // The COP correction is stored as read: no unit conversion.
  if (AnyType(items, IsType7)) {
    for (int p = 0; p < n; ++p) {
      const CForceItem& item = list[static_cast<size_t>(p)];
      polynomials.insert(polynomials.end(), std::begin(item.copPolynomial), std::end(item.copPolynomial));
      translations.insert(translations.end(), std::begin(item.copTranslation), std::end(item.copTranslation));
      rotations.insert(rotations.end(), std::begin(item.copRotation), std::end(item.copRotation));
    }
  }
  // Without a type-7 platform these three lists are empty, and the calls remove the parameters.
  SetForcePlatformCopPolynomials(store, items, polynomials);
  SetForcePlatformCopTranslations(store, items, translations);
  SetForcePlatformCopRotations(store, items, rotations);

  // Reading back leaves the items holding what a later read of this store would give, including
  // the limits and roundings of the stored kinds, and renews the faults.
  ReadForcePlatformParameters(store, items, file);
}

// Writes the structure group from the list. Each path returns true.
bool WriteForceStructureParameters(IC3DForceParameterStore& store, const CForceStructureItems& structures,
                                   const C3DForceFileContext& file) {
  const float factor = SafeFactor(file.lengthFactor);
  const auto& list = structures.items;
  const int s = static_cast<int>(std::min<size_t>(list.size(), 32767));
  // A file that never had structures gains no record saying it has none.
  ForceParameterData present;
  if (s < 1 && !store.Read(kStructureGroup, "USED", present)) return true;
  WriteNumbers(store, kStructureGroup, "USED", Kind::Int16, {}, {static_cast<float>(s)},
               "Force Structures Used");
  // Everything but the count is removed first, so that no parameter sized for an earlier number of
  // structures survives, also when none are left.
  for (const char* name : {"TYPE", "NUM_FP_IN", "FP_INDEX", "COMBINE_FORCES", "USE_FOR_KINETICS",
                           "SPEED_VALUES", "NUM_SURFACES", "CORNERS"})
    store.Delete(kStructureGroup, name);
  if (s < 1) return true;

  std::vector<float> types, inputs, indices, combine, kinetics, speeds, surfaces, corners;
  size_t width = 0;
  // FP_INDEX is a rectangle, so it is as wide as the longest input list. With lists of 2 and 3 the
  // first row is padded with one 0, and NUM_FP_IN tells the reader that just two entries count.
  for (int j = 0; j < s; ++j) width = std::max(width, list[static_cast<size_t>(j)].inputPlatforms.size());
  int totalSurfaces = 0;
  for (int j = 0; j < s; ++j) {
    const CForceStructureItem& item = list[static_cast<size_t>(j)];
    types.push_back(item.type);
    inputs.push_back(static_cast<float>(item.inputPlatforms.size()));
    for (size_t k = 0; k < width; ++k)
      indices.push_back(k < item.inputPlatforms.size()
                            ? static_cast<float>(ToInt16(static_cast<float>(item.inputPlatforms[k])))
                            : 0.0f);
    combine.push_back(item.combineForces ? 1.0f : 0.0f);
    kinetics.push_back(item.useForKinetics ? 1.0f : 0.0f);
    speeds.push_back(item.speedValue);
    surfaces.push_back(static_cast<float>(item.surfaces.size()));
    for (const auto& surface : item.surfaces) {
      // The sum over all structures is the last dimension of CORNERS; NUM_SURFACES is what divides
      // it among them again.
      ++totalSurfaces;
      for (const auto& corner : surface.corners)
        for (float v : corner) corners.push_back(v / factor);
    }
  }
  WriteNumbers(store, kStructureGroup, "TYPE", Kind::Int16, {s}, types, "ForceStructure Type");
  WriteNumbers(store, kStructureGroup, "NUM_FP_IN", Kind::Int16, {s}, inputs, "ForceStructure Forces In");
  WriteNumbers(store, kStructureGroup, "FP_INDEX", Kind::Int16, {static_cast<int32_t>(width), s}, indices,
               "ForceStructure channels");
  WriteNumbers(store, kStructureGroup, "COMBINE_FORCES", Kind::Byte, {s}, combine,
               "Force Structure Combine Forces");
  WriteNumbers(store, kStructureGroup, "USE_FOR_KINETICS", Kind::Byte, {s}, kinetics,
               "Force Structure Use For Kinetics");
  WriteNumbers(store, kStructureGroup, "SPEED_VALUES", Kind::Float, {s}, speeds,
               "ForceStructure Speed Values");
  WriteNumbers(store, kStructureGroup, "NUM_SURFACES", Kind::Int16, {s}, surfaces, "ForceStructure Surfaces");
  WriteNumbers(store, kStructureGroup, "CORNERS", Kind::Float, {3, 4, totalSurfaces}, corners,
               "ForceStructure Corners");
  return true;
}

// ---------------------------------------------------------------------------------------------
// Edits of some platforms

ForcePlatformSnapshot SnapshotForcePlatformParameters(C3DParameterStore& store) {
  ForcePlatformSnapshot snapshot;
  C3DParameterSection section;
  // The raw section is parsed to learn which names and descriptions the group has; the values are
  // then read by name through the store.
  section.Parse(store.ParameterBytes());
  const int group = section.FindGroupId(kPlatformGroup);
  // Without the group the snapshot is empty, which the comparing functions treat as no parameters
  // at all.
  if (group == 0) return snapshot;
  C3DForceParameterAccess access(store);
  for (const C3DParameterRecord& record : section.m_Parameters) {
    if (record.groupId != group) continue;
    ForceParameterEntry entry;
    entry.description = record.description;
    // A parameter that cannot be read is left out, so later steps neither restore nor compare it.
    if (access.Read(kPlatformGroup, record.name, entry.data)) snapshot.emplace(record.name, std::move(entry));
  }
  return snapshot;
}

bool SameForceParameter(const ForceParameterData& a, const ForceParameterData& b) {
  if (a.kind != b.kind || a.dims != b.dims || a.text != b.text || a.values.size() != b.values.size()) return false;
  // Bits are compared, not numbers: a NaN equals the same NaN, and 0 differs from -0. With a
  // numeric comparison an untouched NaN would look like an edit.
  for (size_t i = 0; i < a.values.size(); ++i)
    if (std::memcmp(&a.values[i], &b.values[i], sizeof(float)) != 0) return false;
  return true;
}

// Puts back the stored values of platforms the edit did not concern, after an edit has rewritten
// whole parameters. The platform count must be the one the snapshot was taken with, as values are
// matched by position.
void KeepUneditedPlatforms(IC3DForceParameterStore& store, const ForcePlatformSnapshot& before,
                           const std::vector<bool>& edited) {
  ForceParameterData used;
  if (!store.Read(kPlatformGroup, "USED", used) || used.values.empty()) return;
  const size_t n = static_cast<size_t>(std::max(0, static_cast<int>(used.values.front())));
  // A platform past the end of the list counts as edited, so its new values stand.
  const auto kept = [&](size_t p) { return p < edited.size() && !edited[p]; };
  for (const auto& [name, entry] : before) {
    const ForceParameterData& old = entry.data;
    ForceParameterData now;
    // USED and ZERO (the file's zero range) belong to no platform.
    if (EqualNoCase(name, "USED") || EqualNoCase(name, "ZERO")) continue;
    // A parameter belongs to platforms when its last dimension is their number. Texts such as
    // MATRIX_STORE have no part per platform.
    if (old.kind == Kind::Char || old.dims.empty() || static_cast<size_t>(old.dims.back()) != n) continue;
    // If the edit changed kind or dimensions, the old positions no longer name the same values, so
    // the parameter stays as edited.
    if (!store.Read(kPlatformGroup, name, now) || now.kind != old.kind || now.dims != old.dims) continue;
    // CORNERS of 3 x 4 x 2 holds 24 values, so the stride is 12 and platform 1 owns values 12 to
    // 23.
    const size_t stride = n > 0 ? old.values.size() / n : 0;
    if (stride == 0 || old.values.size() != stride * n || now.values.size() != old.values.size()) continue;
    bool changed = false;
    for (size_t p = 0; p < n; ++p) {
      if (!kept(p)) continue;
      for (size_t k = p * stride; k < (p + 1) * stride; ++k) {
        if (std::memcmp(&now.values[k], &old.values[k], sizeof(float)) == 0) continue;
        now.values[k] = old.values[k];
        changed = true;
      }
    }
    // An untouched parameter is not rewritten.
    if (changed) store.Write(kPlatformGroup, name, now, entry.description);
  }
}

namespace {

bool SameLayout(const ForceParameterData& a, const ForceParameterData& b) {
  return a.kind == b.kind && a.dims == b.dims && a.values.size() == b.values.size();
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

}  // namespace

// Compares three states: what the file held, what the platforms would give without the edit, and
// what the store holds now. Where the last two agree the edit changed nothing and the file's own
// value returns; where they differ the edit's value stays.
void KeepUneditedValues(IC3DForceParameterStore& store, const ForcePlatformSnapshot& held,
                        const ForcePlatformSnapshot& unedited) {
  // Covers names from both snapshots, since a record may exist in just one of them.
  std::vector<std::string> names;
  for (const auto& [name, entry] : held) names.push_back(name);
  for (const auto& [name, entry] : unedited)
    if (held.count(name) == 0) names.push_back(name);
  for (const std::string& name : names) {
    const auto was = held.find(name);
    const auto gave = unedited.find(name);
    ForceParameterData now;
    const bool present = store.Read(kPlatformGroup, name, now);
    if (!present) {
      // Neither the edit nor the platforms want it (a calibration of plates without one): the
      // record the group held stays.
      if (gave == unedited.end() && was != held.end())
        store.Write(kPlatformGroup, name, was->second.data, was->second.description);
      // A record the platforms would give but the store lacks was removed by the edit, and it
      // stays removed.
      continue;
    }
    // A record the platforms do not give is the edit's own (or a value of the file's the
    // platforms never held): it stays as it is now.
    if (gave == unedited.end()) continue;
    const ForceParameterData& u = gave->second.data;
    if (SameForceParameter(now, u)) {
      // The edit left the whole record as the platforms gave it.
      if (was == held.end()) {
        // The order a matrix the group now holds is read by stays with it, once a platform uses one.
        ForceParameterData matrix, types;
        if (name == "MATRIX_STORE" && store.Read(kPlatformGroup, "CAL_MATRIX", matrix) &&
            store.Read(kPlatformGroup, "TYPE", types) &&
            std::any_of(types.values.begin(), types.values.end(),
                        [](float t) { return !IsMatrixFreeType(static_cast<int>(t)); }))
          continue;
        // The file had no such record and the edit did not ask for it; it came from rewriting the
        // group.
        store.Delete(kPlatformGroup, name);
      } else if (!SameForceParameter(now, was->second.data)) {
        store.Write(kPlatformGroup, name, was->second.data, was->second.description);
      }
      continue;
    }
    // The edit changed part of the record. Values can be matched one by one only when all three
    // states have the same layout, and a text is not merged; otherwise the edited record stands
    // whole.
    if (was == held.end() || now.kind == Kind::Char || !SameLayout(now, u) || !SameLayout(now, was->second.data))
      continue;
    ForceParameterData merged = now;
    bool changed = false;
    for (size_t i = 0; i < now.values.size(); ++i) {
      // Say the file held 1.00001 and the platforms give 1.0. If the store now has 1.0, the
      // 1.00001 returns; if it has 2.0, that is the edit's and stays.
      if (!SameBits(now.values[i], u.values[i]) || SameBits(now.values[i], was->second.data.values[i])) continue;
      merged.values[i] = was->second.data.values[i];
      changed = true;
    }
    if (changed) store.Write(kPlatformGroup, name, merged, was->second.description);
  }
}

// Changes platform values inside the bytes of a C3D file without moving anything else. Work is
// done on a copy of the parameter section, so a false return leaves bytes as they were and why
// says the reason.
bool PatchForcePlatformSection(std::string& bytes, const ForcePlatformSnapshot& before,
                               const ForcePlatformSnapshot& after, std::string& why) {
  constexpr std::size_t kBlock = c3d::kBlockSize;
  if (bytes.size() < kBlock) {
    why = "it is shorter than a C3D header";
    return false;
  }
  // The first header byte gives the section's block counted from 1. The cast matters because a
  // plain char may be signed and a value above 127 would turn negative.
  const std::size_t first = static_cast<uint8_t>(bytes[0]);
  const std::size_t at = (first - 1) * kBlock;
  // A value of 0 makes the subtraction above wrap round, so it is tested before the offset is
  // used.
  if (first < 1 || at + kBlock > bytes.size()) {
    why = "its parameter section is not where its header says";
    return false;
  }
  const std::size_t blocks = static_cast<uint8_t>(bytes[at + 2]);
  const int kind = static_cast<uint8_t>(bytes[at + 3]) - c3d::kProcessorByteBase;
  // The section's third byte counts its blocks and the fourth gives the processor. Both are
  // checked, along with the section's end, before a range of that length is copied.
  if (kind < c3d::kIntel || kind > c3d::kMips || blocks < 1 || at + blocks * kBlock > bytes.size()) {
    why = "its parameter section is not readable";
    return false;
  }
  C3DParameterStore disk;
  disk.SetParameterSection(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(at + blocks * kBlock)));
  disk.SetProcessors(kind, kind);
  C3DForceParameterAccess access(disk);
  // Adding or removing a record would change the layout of the section, so a parameter present on
  // one side only ends the patch.
  for (const auto& [name, entry] : before)
    if (after.count(name) == 0) {
      why = "the edit removes FORCE_PLATFORM:" + name;
      return false;
    }
  for (const auto& [name, entry] : after) {
    const auto old = before.find(name);
    if (old == before.end()) {
      why = "the edit adds FORCE_PLATFORM:" + name;
      return false;
    }
    // Parameters the edit left alone are not written, so their bytes do not depend on a conversion
    // there and back.
    if (SameForceParameter(old->second.data, entry.data)) continue;
    ForceParameterData held;
    // The layout has to agree before the edit, after it and on disk, because changed values are
    // carried over by position.
    if (!SameLayout(old->second.data, entry.data) || !access.Read(kPlatformGroup, name, held) ||
        !SameLayout(held, entry.data)) {
      why = "the edit changes the size of FORCE_PLATFORM:" + name + " as the file holds it";
      return false;
    }
    // Only the values the edit changed; the file's own stay bit for bit.
    if (entry.data.kind == Kind::Char) {
      held.text = entry.data.text;
    } else {
      for (size_t i = 0; i < held.values.size(); ++i)
        if (!SameBits(old->second.data.values[i], entry.data.values[i])) held.values[i] = entry.data.values[i];
    }
    access.Write(kPlatformGroup, name, held, entry.description);
  }
  const std::vector<uint8_t>& section = disk.ParameterBytes();
  // The section is copied back over the same blocks. A different size would overwrite the data
  // behind it or leave part of the old section.
  if (section.size() != blocks * kBlock) {
    why = "the edited parameters do not fit the records of its parameter section";
    return false;
  }
  std::copy(section.begin(), section.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

// ---------------------------------------------------------------------------------------------
// C3D parameter section access

bool C3DForceParameterAccess::Read(const std::string& group, const std::string& name,
                                   ForceParameterData& out) {
  // Cleared first, so nothing of a parameter read earlier into the same object survives a failure.
  out = ForceParameterData();
  if (store_.FindParameter(name, group) == nullptr) return false;
  // Describes the parameter the lookup above has just found, so it is taken before another lookup
  // can replace it.
  const C3DLastFoundParameter found = store_.LastFound();
  for (int i = 0; i < found.storedDimensionCount && static_cast<size_t>(i) < found.dimensions.size(); ++i)
    out.dims.push_back(found.dimensions[static_cast<size_t>(i)]);
  switch (found.type) {
    case -1: {
      out.kind = Kind::Char;
      std::vector<std::string> texts;
      if (!store_.GetParameterStrings(name, group, texts)) return false;
      // Just the first string is kept; a parameter with none gives an empty text and still counts
      // as read.
      if (!texts.empty()) out.text = texts.front();
      return true;
    }
    case 1:
      out.kind = Kind::Byte;
      break;
    case 2:
      out.kind = Kind::Int16;
      break;
    case 4:
      out.kind = Kind::Float;
      break;
    default:
      // A type code outside these four counts as unreadable, although the parameter exists.
      return false;
  }
  return store_.GetParameterFloats(name, group, out.values);
}

void C3DForceParameterAccess::Delete(const std::string& group, const std::string& name) {
  store_.DeleteParameter(name, group);
}

void C3DForceParameterAccess::Write(const std::string& group, const std::string& name,
                                    const ForceParameterData& data, const std::string& description) {
  std::vector<int> dims(data.dims.begin(), data.dims.end());
  size_t count = 1;
  // The dimensions decide how many values are written, whatever the list holds. Without dimensions
  // the product is 1, a scalar; {3, 4, 2} gives 24. Each is limited to 255 because it is stored in
  // one byte.
  for (int d : dims) count *= static_cast<size_t>(std::clamp(d, 0, 255));
  switch (data.kind) {
    case Kind::Char: {
      // A text without dimensions gets one, its own length, and the count is worked out again from
      // it.
      if (dims.empty()) dims.push_back(static_cast<int>(data.text.size()));
      count = 1;
      for (int d : dims) count *= static_cast<size_t>(std::clamp(d, 0, 255));
      std::string bytes = data.text;
      bytes.resize(count, ' ');
      store_.WriteCharParameter(name, group, dims, bytes.data(), description.c_str(), false);
      return;
    }
    case Kind::Byte: {
      // At least one element is allocated even when a dimension is 0, so data() points to a real
      // element. Values the list lacks are written as 0.
      std::vector<char> bytes(std::max<size_t>(count, 1), 0);
      for (size_t i = 0; i < count && i < data.values.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<uint8_t>(std::clamp<int>(ToInt16(data.values[i]), 0, 255)));
      store_.WriteCharParameter(name, group, dims, bytes.data(), description.c_str(), true);
      return;
    }
    case Kind::Int16: {
      std::vector<int16_t> values(std::max<size_t>(count, 1), 0);
      // Values outside 16 bits are saturated by ToInt16, so 40000 is stored as 32767; this is why
      // frame lists choose their kind before they get here.
      for (size_t i = 0; i < count && i < data.values.size(); ++i) values[i] = ToInt16(data.values[i]);
      store_.WriteIntParameter(name, group, dims, values.data(), description.c_str());
      return;
    }
    case Kind::Float: {
      std::vector<float> values = Padded(data.values, std::max<size_t>(count, 1));
      store_.WriteFloatParameter(name, group, dims, values.data(), description.c_str());
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// C3D files

C3DForceFileContext ForceFileContext(const C3DFile& file) {
  // The result is a copy. A storage order set in it reaches the file only where the caller copies
  // it back, as WithFile does.
  C3DForceFileContext context;
  context.lengthFactor = file.m_PointUnitFactor;
  context.manufacturerCompany = file.GetCompany();
  context.manufacturerSoftware = file.GetSoftware();
  context.storageText = file.m_CalMatrixStorage;
  return context;
}

namespace {

// Runs an operation with the file's store and context and keeps the storage text it sets.
template <typename Operation>
void WithFile(C3DFile& file, Operation operation) {
  C3DForceParameterAccess access(file);
  C3DForceFileContext context = ForceFileContext(file);
  operation(access, context);
  // Without this the order chosen during the operation would be lost with the local context, and a
  // later call would start from the old text.
  file.m_CalMatrixStorage = context.storageText;
}

}  // namespace

void C3DFile::ReadForcePlatformParameters() {
  WithFile(*this, [this](IC3DForceParameterStore& s, C3DForceFileContext& c) {
    ::ReadForcePlatformParameters(s, m_ForceItems, c);
    // A count the platform parameters cannot describe is said with the count read.
    ForceParameterData used;
    // The reader limits the count but does not rewrite USED, so the raw value is still there to
    // compare. A USED of 300 is reported together with the 255 platforms read.
    if (s.Read(kPlatformGroup, "USED", used) && !used.values.empty() &&
        !WholeNumberWithin(used.values[0], 0.0f, static_cast<float>(kMaxDimension)))
      ReportReadWarning("FORCE_PLATFORM:USED of " + ValueText(used.values[0]) +
                        " is no platform count from 0 to 255 (the most its parameters can describe); " +
                        std::to_string(m_ForceItems.used) + " platforms are read");
    for (const char* name : {"ZERO", "ZEROS"})
      if (const std::string fault = ZeroFramesFault(s, name); !fault.empty()) ReportReadWarning(fault);
  });
}

void C3DFile::ReadForceStructureParameters() {
  WithFile(*this, [this](IC3DForceParameterStore& s, C3DForceFileContext& c) {
    ::ReadForceStructureParameters(s, m_ForceStructureItems, c);
  });
}

void C3DFile::WriteForceStructureParameters() {
  WithFile(*this, [this](IC3DForceParameterStore& s, C3DForceFileContext& c) {
    ::WriteForceStructureParameters(s, m_ForceStructureItems, c);
  });
}

void C3DFile::SetCalMatrixStorage(const std::string& storage) {
  WithFile(*this, [&storage](IC3DForceParameterStore& s, C3DForceFileContext& c) {
    ::SetCalMatrixStorage(s, c, storage);
  });
}

void UpdateForcePlatformParameters(C3DFile& file) {
  WithFile(file, [&file](IC3DForceParameterStore& s, C3DForceFileContext& c) {
    UpdateForcePlatformParameters(s, file.m_ForceItems, c);
  });
}

ForcePlatformSnapshot RegeneratedForcePlatformParameters(const C3DFile& file) {
  // Works on copies of the store and the items, so the file does not change. The result is what a
  // full update without an edit would write, the state KeepUneditedValues compares against.
  C3DParameterStore copy(file);
  CForceItems items(file.m_ForceItems);
  C3DForceFileContext context = ForceFileContext(file);
  C3DForceParameterAccess access(copy);
  UpdateForcePlatformParameters(access, items, context);
  return SnapshotForcePlatformParameters(copy);
}

// This and the setters after it pass on the file's own items, which are updated along with the
// store where the setter does so. They need no WithFile, because none of them changes the storage
// text.
void SetForcePlatformUsed(C3DFile& file, int count) {
  C3DForceParameterAccess access(file);
  SetForcePlatformUsed(access, file.m_ForceItems, count);
}

void SetForcePlatformTypes(C3DFile& file, const std::vector<int>& types) {
  C3DForceParameterAccess access(file);
  SetForcePlatformTypes(access, file.m_ForceItems, types);
}

void SetForcePlatformZero(C3DFile& file, const std::vector<int>& range) {
  C3DForceParameterAccess access(file);
  SetForcePlatformZero(access, file.m_ForceItems, range);
}

void SetForcePlatformZeros(C3DFile& file, const std::vector<int>& ranges) {
  C3DForceParameterAccess access(file);
  SetForcePlatformZeros(access, file.m_ForceItems, ranges);
}

void SetForcePlatformChannels(C3DFile& file, const std::vector<int>& channels) {
  C3DForceParameterAccess access(file);
  SetForcePlatformChannels(access, file.m_ForceItems, channels);
}

void SetForcePlatformOrigins(C3DFile& file, const std::vector<float>& origins) {
  C3DForceParameterAccess access(file);
  SetForcePlatformOrigins(access, file.m_ForceItems, origins);
}

void SetForcePlatformCorners(C3DFile& file, const std::vector<float>& corners) {
  C3DForceParameterAccess access(file);
  SetForcePlatformCorners(access, file.m_ForceItems, corners);
}

void WriteForcePlatformCornersFromItems(C3DFile& file) {
  C3DForceParameterAccess access(file);
  WriteForcePlatformCornersFromItems(access, file.m_ForceItems, ForceFileContext(file));
}

void SetForcePlatformCalMatrices(C3DFile& file, const std::vector<float>& values) {
  C3DForceParameterAccess access(file);
  SetForcePlatformCalMatrices(access, file.m_ForceItems, values);
}

void SetForcePlatformCopPolynomials(C3DFile& file, const std::vector<float>& values) {
  C3DForceParameterAccess access(file);
  SetForcePlatformCopPolynomials(access, file.m_ForceItems, values);
}

void SetForcePlatformCopTranslations(C3DFile& file, const std::vector<float>& values) {
  C3DForceParameterAccess access(file);
  SetForcePlatformCopTranslations(access, file.m_ForceItems, values);
}

void SetForcePlatformCopRotations(C3DFile& file, const std::vector<float>& values) {
  C3DForceParameterAccess access(file);
  SetForcePlatformCopRotations(access, file.m_ForceItems, values);
}

// Changes the platform dimension of stored parameters without going through the items. USED is not
// touched, so setting the new count remains with the caller.
void ResizePlatformParameters(C3DFile& file, int from, int to) {
  if (from == to || from < 1 || to < 0) return;
  // Taken before the first write, so the loop walks a copy while the store changes.
  const ForcePlatformSnapshot held = SnapshotForcePlatformParameters(file);
  C3DForceParameterAccess access(file);
  for (const auto& [name, entry] : held) {
    const ForceParameterData& d = entry.data;
    if (EqualNoCase(name, "USED") || EqualNoCase(name, "ZERO")) continue;
    // A parameter counts as per platform when its last dimension equals the old number; others
    // stay as they are.
    if (d.kind == Kind::Char || d.dims.empty() || d.dims.back() != from) continue;
    const size_t stride = d.values.size() / static_cast<size_t>(from);
    // Values that do not divide evenly among the platforms cannot be assigned to them, so such a
    // parameter is left alone.
    if (stride * static_cast<size_t>(from) != d.values.size()) continue;
    if (to == 0) {
      access.Delete(kPlatformGroup, name);
      continue;
    }
    ForceParameterData resized = d;
    resized.dims.back() = std::min(to, kMaxDimension);
    // Growing appends zeros and shrinking drops the last platforms. CHANNEL of 6 x 2 taken to 3
    // platforms keeps its 12 values and gains six zeros.
    resized.values = Padded(d.values, stride * static_cast<size_t>(resized.dims.back()));
    access.Write(kPlatformGroup, name, resized, entry.description);
  }
}
