/*
 * Writes a motion file's force platforms into the log as tab-indented text and supplies the array
 * sizes that text needs for a platform type. The figures come from the file's force items, which
 * hold lengths in metres, and lengths such as origins and corners are converted to the file's
 * point unit on the way out. General lines come first, then a block per platform, then warnings
 * for platforms that cannot be computed.
 */
#include "commands/force/force_platform_report.h"

#include <algorithm>
#include <string>

#include "commands/force/force_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/motionfile/motion_file.h"
#include "force/force_items.h"
#include "force/platform_rule.h"

namespace kw::force {

// The floor of 6 applies when the lookup gives a smaller figure for the type.
int ReportChannelCount(int type) { return std::max(6, ForcePlatformTypeChannelCount(type)); }
int ReportMatrixRows(int type) { return std::max(6, ForcePlatformTypeMatrixRows(type)); }
int ReportMatrixColumns(int type) { return std::max(6, ForcePlatformTypeMatrixColumns(type)); }

}  // namespace kw::force

namespace {

// "\t" before the first value, " ,\t" before each later one.
std::string ValueList(const std::vector<double>& values) {
  // The values 1.5 and 2 give "\t1.500000 ,\t2.000000"; an empty list gives an empty text.
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) line += (i == 0 ? "\t" : " ,\t") + FormatStdString("%f", values[i]);
  return line;
}

}  // namespace

bool LogForcePlatformReport(CProcessingLog& log, const ZIdCapDataFile& file) {
  const CForceItems& items = file.m_ForceItems;
  const int count = items.used;
  // The label and its value are joined by "%s %d" (and "%s %s"): two blanks stand before each value.
  log.AddString(FormatStdString("\t\tNumber of Force Platforms=  %d", count), LOG_INFORMATION);
  const auto* c3d = dynamic_cast<const C3DFile*>(&file);
  // The test for moment elements below depends on the storage order, so a file that is not a C3D
  // file is taken as BYROW.
  const std::string storage = c3d != nullptr ? c3d->m_CalMatrixStorage : std::string("BYROW");
  const double factor = kw::force::FileLengthFactor(file);
  log.AddString(FormatStdString("\t\tCalMatrix is stored  %s", storage.c_str()), LOG_INFORMATION);
  log.AddString(FormatStdString("\t\tZERO= %d , %d", items.defaultZeroRange[0], items.defaultZeroRange[1]),
                LOG_INFORMATION);
  // The count, storage and ZERO lines are already in the log here.
  if (count == 0) return false;
  static const CForceItem kEmpty;
  for (int p = 1; p <= count; ++p) {
    // The count may exceed the items held; a platform past the end is reported from the empty item
    // instead of reading outside the vector.
    const CForceItem& item = static_cast<size_t>(p) <= items.items.size() ? items.items[static_cast<size_t>(p - 1)] : kEmpty;
    // A negative type is read as an unsigned word: -1 shows as 65535 and, being above 3, gets a
    // matrix too.
    const int type = static_cast<uint16_t>(item.type);
    log.AddString(FormatStdString("\t\tForce Platform FP%d", p), LOG_INFORMATION);
    log.AddString(FormatStdString("\t\t\tTYPE=\t\t%d", type), LOG_INFORMATION);
    log.AddString(FormatStdString("\t\t\tZEROS=\t\t%d , %d", item.zeroRange[0], item.zeroRange[1]), LOG_INFORMATION);
    log.AddString(FormatStdString("\t\t\tORIGIN=\t\t%f ,\t%f ,\t%f", kw::force::InFileUnits(item.origin[0], factor),
                                  kw::force::InFileUnits(item.origin[1], factor),
                                  kw::force::InFileUnits(item.origin[2], factor)),
                  LOG_INFORMATION);
    std::string channels = "\t\t\tCHANNEL=";
    const int chans = std::min(12, kw::force::ReportChannelCount(type));
    for (int c = 0; c < chans; ++c) channels += (c == 0 ? "\t" : " ,\t") + FormatStdString("%d", item.channels[c]);
    log.AddString(channels, LOG_INFORMATION);
    for (int k = 0; k < 4; ++k) {
      std::vector<double> corner;
      for (int j = 0; j < 3; ++j) corner.push_back(kw::force::InFileUnits(item.corners[k][j], factor));
      log.AddString((k == 0 ? "\t\t\tCORNERS=" : "\t\t\t\t") + ValueList(corner), LOG_INFORMATION);
    }
    if (type > 3) {
      const int rows = std::min(12, kw::force::ReportMatrixRows(type));
      const int columns = std::min(12, kw::force::ReportMatrixColumns(type));
      for (int r = 0; r < rows; ++r) {
        std::vector<double> row;
        for (int c = 0; c < columns; ++c) {
          // Matrix rows lie 12 apart whatever the type: with 8 columns, row 1 still starts at
          // index 12. Moment elements contain a length, so at 0.001 m per unit 0.5 is printed as
          // 500.
          const double value = item.calMatrix[12 * r + c];
          row.push_back(IsMomentCalMatrixElement(type, r, c, storage)
                            ? kw::force::InFileUnits(item.calMatrix[12 * r + c], factor)
                            : value);
        }
        log.AddString((r == 0 ? "\t\t\tCAL_MATRIX=" : "\t\t\t\t") + ValueList(row), LOG_INFORMATION);
      }
    }
    if (type == 7) {
      // The two rows lie back to back, the second starting at index length.
      const int length = GetCopPolynomialRowLength(0, type);
      for (int half = 0; half < 2; ++half) {
        std::vector<double> values;
        for (int i = 0; i < length; ++i) values.push_back(item.copPolynomial[half * length + i]);
        log.AddString((half == 0 ? "\t\t\tFPCOPPOLY=" : "\t\t\t\t") + ValueList(values), LOG_INFORMATION);
      }
    }
  }
  // The platforms the parameters now cannot compute, and why.
  for (const std::string& line : kw::force::PlatformFaultLines(items, file.m_AnalogUsed))
    log.AddString("\tWarning! " + file.GetFileName() + ": " + line, LOG_WARNING);
  // Platform warnings do not turn the result false.
  return true;
}
