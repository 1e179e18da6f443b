/*
 * Converts platform values to and from the texts that edits show, and maps platform types and grid
 * positions to sizes, captions and control ids. Texts are read by one number rule, PlainNumberOf;
 * a corner text that fails it passes unchanged in both directions, so an expression survives
 * showing and storing. The edited file is looked up in the workspace globals on each call.
 */
#include "dialogs/force_platform_fields.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "commands/force/force_command_support.h"
#include "core/strings.h"
#include "force/force_items.h"
#include "pipeline/parameter_numbers.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace kw::dialogs {

namespace {

// Needs a text with a decimal point, which stops the stripping: "100.00000" becomes "100.", while
// a bare "100" would shrink to "1".
std::string WithoutTrailingZeros(std::string text) {
  const size_t last = text.find_last_not_of('0');
  if (last != std::string::npos) text.erase(last + 1);
  return text;
}

// The text as a number when the whole of it is one.
bool NumberOf(const std::string& text, double& value) {
  const std::optional<double> number = kw::pipeline::PlainNumberOf(text);
  if (number) value = *number;
  return number.has_value();
}

}  // namespace

std::string TrimmedNumber(double value) { return WithoutTrailingZeros(FormatStdString("%0.5f", value)); }

std::string CornerShownText(const std::string& stored, double scale) {
  double value = 0.0;
  if (!NumberOf(stored, value)) return stored;
  const double shown = value * scale;
  return WithoutTrailingZeros(FormatStdString(shown > 10.0 ? "%0.3f" : "%0.5f", shown));
}

// Inverse of CornerShownText for the same scale, which must not be 0: with 0.001, a stored "400"
// shows as "0.4" and comes back as "400.". The result keeps five decimals at most.
std::string CornerStoredText(const std::string& shown, double scale) {
  double value = 0.0;
  if (!NumberOf(shown, value)) return shown;
  return TrimmedNumber(value / scale);
}

double FieldNumber(const std::string& text) { return kw::pipeline::PlainNumberOf(text).value_or(0.0); }

// 2.5 gives 3 and -2.5 gives -3, whatever the current rounding mode. The rounded value must fit an
// int.
int RoundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

// Where a type has a matrix, its columns equal its channels, and neither dimension exceeds the 12
// by 12 grid. Types up to 3 keep the struct's defaults, except that 3 has 8 channels.
PlatformTypeSizes SizesOfPlatformType(int type) {
  PlatformTypeSizes sizes;
  switch (type) {
    case 3: sizes.channels = 8; break;
    case 5:
    case 8: sizes = {8, 6, 8, false}; break;
    case 6: sizes = {12, 12, 12, false}; break;
    case 7: sizes = {8, 8, 8, true}; break;
    case 9: sizes = {12, 6, 12, false}; break;
    case 100: sizes = {7, 7, 7, false}; break;
    default:
      if (type > 3) sizes = {6, 6, 6, false};  // 4, 10 and any other code above 3
      break;
  }
  return sizes;
}

std::array<std::string, 12> PlatformRowCaptions(int type) {
  std::array<std::string, 12> captions;
  std::vector<std::string> labels;
  GetForcePlatformChannelLabels(type, labels);
  // All or nothing: a label list of any other length leaves the 12 captions empty.
  if (labels.size() == 12)
    for (size_t i = 0; i < 12; ++i) captions[i] = labels[i];
  return captions;
}

// Position 12 * r + c holds the id of row r, column c, also for smaller matrices: the last cell of
// a 6 by 8 one is 12 * 5 + 7 = 67, id 1557. The first seven rows follow no single formula, so they
// are listed.
const std::array<int, 144> kCalMatrixCellIds = [] {
  std::array<int, 144> ids{};
  const int first[7][12] = {
      {1507, 1510, 1513, 1525, 1528, 1531, 1543, 1545, 1571, 1577, 1578, 1579},
      {1508, 1511, 1514, 1526, 1529, 1532, 1548, 1553, 1580, 1581, 1582, 1583},
      {1509, 1512, 1515, 1527, 1530, 1533, 1549, 1554, 1584, 1585, 1586, 1587},
      {1516, 1519, 1522, 1534, 1537, 1540, 1550, 1555, 1588, 1589, 1590, 1591},
      {1517, 1520, 1523, 1535, 1538, 1541, 1551, 1556, 1592, 1593, 1594, 1595},
      {1518, 1521, 1524, 1536, 1539, 1542, 1552, 1557, 1596, 1566, 1598, 1599},
      {1558, 1559, 1560, 1561, 1562, 1563, 1564, 1565, 1597, 1567, 1568, 1569}};
  for (size_t r = 0; r < 7; ++r)
    for (size_t c = 0; c < 12; ++c) ids[12 * r + c] = first[r][c];
  for (size_t c = 0; c < 11; ++c) ids[12 * 7 + c] = 1601 + static_cast<int>(c);
  // The eighth row runs from 1601 to 1611 and then ends with 1600, so its last column is set
  // apart.
  ids[12 * 7 + 11] = 1600;
  for (size_t r = 8; r < 12; ++r)
    for (size_t c = 0; c < 12; ++c) ids[12 * r + c] = 1612 + 12 * static_cast<int>(r - 8) + static_cast<int>(c);
  return ids;
}();
const std::array<int, 12> kChannelEditIds = {1128, 1129, 1130, 1131, 1132, 1133, 1570, 1572, 1573, 1574, 1575, 1576};
const std::array<int, 12> kRowCaptionIds = {1784, 1785, 1786, 1787, 1788, 1789, 1790, 1791, 1792, 1793, 1794, 1795};
// The ids are not in ascending order (the sixth is 1844), so go by position here, not by id
// arithmetic.
const std::array<int, 12> kCopCellIds = {1835, 1836, 1837, 1838, 1839, 1844, 1840, 1841, 1842, 1843, 1846, 1847};
const std::array<std::array<int, 3>, 4> kCornerEditIds = {
    {{1495, 1496, 1497}, {1498, 1499, 1500}, {1501, 1502, 1503}, {1504, 1505, 1506}}};
const std::array<int, 4> kCornerOrderIds = {1746, 1747, 1748, 1749};
const std::array<int, 3> kOriginEditIds = {1491, 1492, 1493};

// Gives null without a workspace file list. Model-builder mode selects the calibration file even
// when the flag is false.
ZIdCapDataFile* ForcePlatformEditedFile(bool editCalibrationFile) {
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  if (editCalibrationFile || g_ApplicationMode == kModeModelBuilder) return g_pWorkspaceFileList->activeCalibrationFile;
  return g_pWorkspaceFileList->GetActiveFile();
}

double PointUnitScale(const ZIdCapDataFile& file) { return kw::force::FileLengthFactor(file); }

}  // namespace kw::dialogs
