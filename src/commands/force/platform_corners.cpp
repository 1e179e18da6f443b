/*
 * Moves the corners of one force platform in each selected C3D file to where four landmarks put
 * it. CheckParameters reads names, coordinates and sizes into the member fields and Execute works
 * from those fields, so the check has to run first on the same object. Execute fits the platform's
 * own system to the measured landmarks, sets the corners half a width and half a length from its
 * origin, and writes the corners of all platforms back in one step. The parameters are then read
 * again and the force signals computed anew; an NDO file, if one is named, is updated last from
 * the changed motion file.
 */
#include "commands/force/platform_corners.h"

#include <string>

#include "commands/force/force_command_support.h"
#include "commands/force/ndo_file.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "data/data_table.h"
#include "data/row.h"
#include "force/platform_rule.h"
#include "numerics/rigid_body_fit.h"
#include "platform/file_access.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

using kw::force::kNoData;

// Corner k of the platform in its own system, in units of half the width and length.
constexpr float kCornerSigns[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// The size test comes first because size() - 4 would wrap around on a shorter path and substr
// would throw. Case does not matter, so "A.NDO" passes.
bool EndsWithNdo(const std::string& path) {
  return path.size() >= 4 && CompareNoCase(path.substr(path.size() - 4), ".ndo") == 0;
}

}  // namespace

CCommandLocateForcePlatformCorners::CCommandLocateForcePlatformCorners() {
  SetNames({"Locate_Force_Platform_Corners"});
  Description =
      "Locate the Force Platform Corners using 4 Landmarks,and the location of each landmark in the force platform "
      "coordinate system";
  AddParameter("FORCE_PLATFORM_NUMBER", PARAM_INT, "1", true);
  AddParameter("FORCE_PLATFORM_WIDTH", PARAM_REAL, "454", true);
  AddParameter("FORCE_PLATFORM_LENGTH", PARAM_REAL, "508", true);
  // CheckParameters builds the same names from the same patterns with n + 1, so a change of
  // spelling here has to be made there too.
  for (int n = 1; n <= 4; ++n) AddParameter(FormatStdString("LANDMARK%d", n), PARAM_TEXT, "", true);
  for (int n = 1; n <= 4; ++n) AddParameter(FormatStdString("LANDMARK%d_FP_COORDS", n), PARAM_REAL, "", true);
  AddParameter("NDO_FILENAME", PARAM_TEXT, "", true);
  DescribeNumber("FORCE_PLATFORM_NUMBER", kw::pipeline::WholeNumber().AtLeast(1));
  DescribeNumber("FORCE_PLATFORM_WIDTH", kw::pipeline::RealNumber().Above(0));
  DescribeNumber("FORCE_PLATFORM_LENGTH", kw::pipeline::RealNumber().Above(0));
  for (int n = 1; n <= 4; ++n)
    DescribeNumber(FormatStdString("LANDMARK%d_FP_COORDS", n), kw::pipeline::RealNumber().List());
  IsHidden = true;
}

std::unique_ptr<CCommandBase> CCommandLocateForcePlatformCorners::CreateInstance() const {
  return std::make_unique<CCommandLocateForcePlatformCorners>();
}

// Runs through all the tests before it returns, so one call logs every fault it finds. The fields
// are filled even when the result is false.
bool CCommandLocateForcePlatformCorners::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = RequiredParametersGiven(log, p, *this);
  bool anyGiven = false, anyMissing = false;
  for (int n = 0; n < 4; ++n) {
    landmarks_[static_cast<size_t>(n)] = p.GetValue(FormatStdString("LANDMARK%d", n + 1));
    (landmarks_[static_cast<size_t>(n)].empty() ? anyMissing : anyGiven) = true;
  }
  // Reports a mix of given and empty names; four empty names pass this test and are left to the
  // result of RequiredParametersGiven.
  if (anyGiven && anyMissing) {
    log.AddString("WARNING! - One or more of the Landmarks is Missing!", LOG_INFORMATION);
    ok = false;
  }
  for (int n = 0; n < 4; ++n) {
    p.GetNumberListValue(FormatStdString("LANDMARK%d_FP_COORDS", n + 1), coordinates_[static_cast<size_t>(n)]);
    // Execute reads elements 0 to 2 of each list, so a shorter one would be read past its end. A
    // longer list is accepted and its further elements are ignored.
    if (coordinates_[static_cast<size_t>(n)].size() < 3) {
      log.AddString(FormatStdString("\tWarning! Landmark%d in the Force Platform Coordinate System has fewer than 3 "
                                    "elements!",
                                    n + 1),
                    LOG_INFORMATION);
      ok = false;
    }
  }
  width_ = p.GetDoubleValue("FORCE_PLATFORM_WIDTH");
  // Written as a negated comparison so that a NaN fails as well; width_ <= 0 would let it through.
  if (!(width_ > 0.0f)) {
    log.AddString("\tWarning! FORCE_PLATFORM_WIDTH must be greater than zero!", LOG_INFORMATION);
    ok = false;
  }
  length_ = p.GetDoubleValue("FORCE_PLATFORM_LENGTH");
  if (!(length_ > 0.0f)) {
    log.AddString("\tWarning! FORCE_PLATFORM_LENGTH must be greater than zero!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

bool CCommandLocateForcePlatformCorners::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  // The NDO path is tested before any motion file is touched, so a wrong path ends the command
  // with all of them unchanged.
  const std::string ndo = GetValue("NDO_FILENAME");
  if (!ndo.empty()) {
    if (const std::string why = kw::platform::WhyFileUnreadable(ndo); !why.empty()) {
      // Depends on the exact wording WhyFileUnreadable returns: any other reason takes the branch
      // below, which quotes it.
      if (why == "does not exist") {
        log.AddString("\tWarning! Processing aborted because NDO file specified could not be found", LOG_INFORMATION);
        log.AddString("\tError! The NDO file " + ndo + " does not exist; processing aborted.", LOG_ERROR);
      } else {
        log.AddString(kw::platform::UnreadableFileLine(ndo, ndo) + "; processing aborted", LOG_ERROR);
      }
      return false;
    }
    if (!EndsWithNdo(ndo)) {
      log.AddString("\tError! Processing aborted because the NDO file " + ndo + " does not end in .ndo", LOG_ERROR);
      return false;
    }
  }
  const int number = GetIntValue("FORCE_PLATFORM_NUMBER");
  if (number < 1) {
    log.AddString("\tWarning! Processing aborted because the Force Platform Number is less than 1", LOG_INFORMATION);
    return false;
  }
  log.AddMessage(24013);
  const std::vector<std::string> names = kw::force::SelectedNames();
  if (names.empty()) {
    log.AddMessage(21025);
    return false;
  }
  bool refused = false;
  for (const std::string& name : names) {
    log.AddMessageArg(24000, name);
    if (g_pWorkspaceFileList == nullptr) continue;
    for (ZIdCapDataFile* motionFile : g_pWorkspaceFileList->objectList.MotionFiles()) {
      auto* file = dynamic_cast<C3DFile*>(motionFile);
      if (file == nullptr || IsCalibrationFile(file) || file->GetFileName() != name) continue;
      const int count = file->m_ForceItems.used;
      // Keeps items[number - 1] within the file's platforms. The file is skipped and the loop goes
      // on with the others.
      if (number > count) {
        log.AddString("\tWarning! No action taken because the Force Platform Number is greater that the number of "
                      "force platforms in the file",
                      LOG_INFORMATION);
        continue;
      }
      file->m_ForceItems.EnsureItems();
      float measured[12], model[12];
      bool located = true;
      // Factor from the file's length unit to the unit of the landmarks and of item.corners:
      // lengths are multiplied by it on the way in and divided by it before they are written. With
      // a factor of 0.001, a width of 454 gives corners at 0.227 from the middle.
      const double s = kw::force::FileLengthFactor(*file);
      for (int n = 0; n < 4; ++n) {
        const CRow* row = file->m_pDataTable
                              ? file->m_pDataTable->FindSignal(name, landmarks_[static_cast<size_t>(n)],
                                                               SignalTypes::LANDMARK, false, "")
                              : nullptr;
        // A landmark that is not found ends the whole command, while one without data, below,
        // skips just this file. Files handled earlier in the loop keep their new corners.
        if (row == nullptr) {
          log.AddString(FormatStdString("\tWarning! Processing aborted. Landmark%d was not found", n + 1),
                        LOG_INFORMATION);
          return false;
        }
        for (int c = 0; c < 3; ++c) {
          // One frame decides the position: the value at index 1 is read and later frames have no
          // influence.
          measured[3 * n + c] = row->GetValue(1, c);
          model[3 * n + c] = static_cast<float>(s * coordinates_[static_cast<size_t>(n)][static_cast<size_t>(c)]);
          if (measured[3 * n + c] == kNoData) located = false;
        }
      }
      float rotation[9], translation[3];
      // FitRigidBody is called only with complete data, since a kNoData value would enter the fit
      // as a coordinate. Its result maps model to measured, that is platform to laboratory
      // coordinates.
      if (located) located = FitRigidBody(4, measured, model, rotation, translation) != kNoData;
      if (!located) {
        log.AddString("\tWarning! The landmarks give no position of force platform " + std::to_string(number) +
                          " in " + name + "; its corners were left unchanged.",
                      LOG_WARNING);
        continue;
      }
      // Holds 12 values per platform in the order platform, corner, component, because the
      // parameter is rewritten for all platforms at once. With two platforms there are 24 values
      // and platform 2 owns 12 to 23.
      std::vector<float> corners;
      float placed[4][3] = {};
      for (int p = 1; p <= count; ++p) {
        const CForceItem& item = file->m_ForceItems.items[static_cast<size_t>(p - 1)];
        for (int k = 0; k < 4; ++k) {
          float lab[3] = {item.corners[k][0], item.corners[k][1], item.corners[k][2]};
          if (p == number) {
            const float local[3] = {static_cast<float>(s * kCornerSigns[k][0] * width_ / 2),
                                    static_cast<float>(s * kCornerSigns[k][1] * length_ / 2), 0.0f};
            // The fit's rotation is stored column by column: element (r, c) at 3 c + r.
            for (int r = 0; r < 3; ++r) {
              // Row r of the rotation times the local point, plus the translation: for r = 1 the
              // elements are 1, 4 and 7. The local z is 0, so the corners lie in the plane z = 0
              // of the system the landmark coordinates are given in.
              lab[r] = rotation[r] * local[0] + rotation[3 + r] * local[1] + rotation[6 + r] * local[2] + translation[r];
              placed[k][r] = lab[r];
            }
          }
          for (float v : lab) corners.push_back(static_cast<float>(v / s));
        }
      }
      // Corners that carry no plate (a width or length of 0) would leave the platform no force.
      if (const std::string fault = kw::force::CornersFault(placed); !fault.empty()) {
        log.AddString("\tWarning! The corners the landmarks give force platform " + std::to_string(number) + " in " +
                          name + " carry no plate (" + fault + "); its corners were left unchanged.",
                      LOG_WARNING);
        continue;
      }
      // The corners are written whole, or the file keeps the ones it has.
      std::string unwritten;
      const bool whole = file->RewriteTogether([&] { SetForcePlatformCorners(*file, corners); }, unwritten);
      // Both calls come before the test of whole, so the items and signals in memory are rebuilt
      // from the file's parameters after a refused rewrite too.
      file->ReadForcePlatformParameters();
      file->ComputeForcePlatformSignals();
      if (!whole) {
        kw::core::LogRefusal(log, file->GetFileName() + " is left unchanged: " + unwritten + ".");
        refused = true;
        continue;
      }
      std::string reason;
      // Comes after the parameters are read again, so the merge is given the file with its new
      // corners. A failure here is logged but does not change the result. A reason that is not
      // empty must have at least three characters, as substr(3) throws on a shorter one.
      if (!ndo.empty() && !kw::force::UpdateNdoFile(ndo, *file, number, reason))
        log.AddString("\tWarning! Ndo file could not be updated" + (reason.empty() ? std::string() : ": " + ndo + " " + reason.substr(3)),
                      LOG_INFORMATION);
    }
  }
  // False here means at least one file refused the rewrite; files skipped with a warning do not
  // count.
  return !refused;
}
