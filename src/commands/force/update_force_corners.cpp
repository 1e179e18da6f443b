/*
 * Moves landmark positions of a link model into the corner tables of force platforms and
 * force-structure surfaces. CheckParameters judges the shape of the lists; Execute then finds the
 * model, confirms that it knows every landmark, and walks the motion files. In each file the force
 * objects draw landmark sets in order from the four parallel lists, and SetLocations must accept a
 * set before a corner is overwritten. Changed corners are then written to the C3D parameters as a
 * unit, platform signals are recomputed, the file's model reassigns forces, and the file is saved
 * if requested.
 */
#include "commands/force/update_force_corners.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "commands/force/force_command_support.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "force/force_math.h"
#include "force/platform_rule.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace {

// List k holds corner k of every set, so entry i across the four lists makes up set i. With lists
// of two names each, the first platform takes the first name of each list and the second platform
// the second.
constexpr const char* kLandmarkLists[4] = {"CORNER_LANDMARK_1", "CORNER_LANDMARK_2", "CORNER_LANDMARK_3",
                                           "CORNER_LANDMARK_4"};

using Corners = std::array<std::array<float, 3>, 4>;

// The landmark locations of one set; false (with an error line) when one has no location.
bool SetLocations(const IWorkspaceLinkModel& model, const std::array<std::string, 4>& set, const std::string& object,
                  Corners& corners, CProcessingLog& log) {
  // The corners are filled as the landmarks are found, so after a false return they may be partly
  // set. Callers must copy them into an item only on true.
  for (size_t k = 0; k < 4; ++k) {
    std::array<float, 3> location{};
    if (!model.GetLandmarkStaticLocation(set[k], location)) {
      log.AddString("\tError! Landmark " + set[k] + " has no location; the corners of " + object +
                        " were left unchanged",
                    LOG_ERROR);
      return false;
    }
    corners[k] = location;
  }
  // Corners that span no plane (equal, on one line, off one plane, far away) carry no force.
  float plane[4][3];
  for (size_t k = 0; k < 4; ++k)
    for (size_t c = 0; c < 3; ++c) plane[k][c] = corners[k][c];
  // CornersFault returns an empty text for usable corners and otherwise the reason, which goes
  // into the message. Testing here, before the caller touches the item, is what keeps the old
  // corners in place.
  if (const std::string fault = kw::force::CornersFault(plane); !fault.empty()) {
    log.AddString("\tError! The landmarks " + set[0] + ", " + set[1] + ", " + set[2] + " and " + set[3] +
                      " span no plane (" + fault + "); the corners of " + object +
                      " were left unchanged",
                  LOG_ERROR);
    return false;
  }
  return true;
}

void LogLandmarks(const std::array<std::string, 4>& set, CProcessingLog& log) {
  for (const std::string& name : set) log.AddString("\t\t\t" + name, LOG_INFORMATION);
}

}  // namespace

CCommandUpdateForceCorners::CCommandUpdateForceCorners() {
  SetNames({"Update_Force_Corners"});
  Description = "Update the corner locations of Force Platforms and Force Structures \nbased on landmarks defining the "
                "corners";
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "MODEL_NAME", "CALIBRATION_FILE_NAME"}, "", PARAM_TEXT,
                      true);
  AddParameter("MOTION_FILE_NAMES", PARAM_TEXT, "", true);
  AddParameter("FORCE_OBJECT_NAMES", PARAM_TEXT, "", true);
  for (const char* list : kLandmarkLists) AddParameter(list, PARAM_TEXT, "", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
  IsRealTimeCapable = true;
}

std::unique_ptr<CCommandBase> CCommandUpdateForceCorners::CreateInstance() const {
  return std::make_unique<CCommandUpdateForceCorners>();
}

// Needs at least one force object and four non-empty landmark lists of equal length. Whether the
// landmarks exist is left to Execute, because that takes the loaded model.
bool CCommandUpdateForceCorners::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  std::vector<std::string> objects;
  p.GetTrimmedListValue("FORCE_OBJECT_NAMES", objects);
  if (objects.empty()) {
    log.AddString(GetMessageText(24112), LOG_INFORMATION);
    return false;
  }
  size_t length = 0;
  for (int k = 0; k < 4; ++k) {
    std::vector<std::string> names;
    p.GetTrimmedListValue(kLandmarkLists[k], names);
    if (names.empty()) {
      log.AddString(FormatStdString("Error! Processing aborted because Landmark%d was not specified", k + 1),
                    LOG_INFORMATION);
      return false;
    }
    // The first list sets the length and each later one is compared with its predecessor: lengths
    // 3, 3, 2 stop at the third list. Equal lengths let takeSet in Execute test only the first
    // list before indexing all four.
    if (k > 0 && names.size() != length) {
      log.AddString("Error! Processing aborted because the number of landmarks is inconsistent", LOG_INFORMATION);
      return false;
    }
    length = names.size();
  }
  return true;
}

bool CCommandUpdateForceCorners::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  // Saving is chosen by TRUE or YES in any letter case, or by exactly 1, after trimming; other
  // texts leave it off.
  std::string update = GetValue("UPDATE_C3D_FILE");
  TrimLeftChars(update, " \t\n\r\f\v");
  TrimRightChars(update, " \t\n\r\f\v");
  const bool save = CompareNoCase(update, "TRUE") == 0 || CompareNoCase(update, "YES") == 0 || update == "1";

  const std::string calibration = GetValue("CALIBRATION_FILE");
  if (calibration.empty()) {
    log.AddString(GetMessageText(24111), LOG_INFORMATION);
    return false;
  }
  std::vector<std::string> models;
  ExpandFileNamesModels(calibration, models);
  if (models.empty()) {
    log.AddString(FormatMessageText1(24094, calibration), LOG_INFORMATION);
    return false;
  }
  // The expansion may give several models, but only the first supplies landmarks. It must be found
  // both as a workspace model and as a loaded calibration file, or the command stops before a
  // motion file is touched.
  const std::string modelName = models.front();
  IWorkspaceLinkModel* model =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(modelName) : nullptr;
  if (model == nullptr || g_pWorkspaceFileList == nullptr ||
      g_pWorkspaceFileList->FindCalibrationFileByPath(modelName) == nullptr) {
    log.AddString(FormatMessageText1(24094, modelName), LOG_INFORMATION);
    return false;
  }
  log.AddString(FormatMessageText1(24010, modelName), LOG_INFORMATION);

  std::vector<std::string> values, names;
  GetListValue("MOTION_FILE_NAMES", values);
  ExpandFileNameListBoth(values, names);
  if (names.empty()) {
    log.AddString(FormatMessageText1(26020, GetValue("MOTION_FILE_NAMES")), LOG_INFORMATION);
    return false;
  }
  std::array<std::vector<std::string>, 4> lists;
  for (int k = 0; k < 4; ++k) GetTrimmedListValue(kLandmarkLists[k], lists[static_cast<size_t>(k)]);
  // Every landmark is looked up, ignoring case, before the file loop, so a misspelt name ends the
  // command with no file partly updated.
  const std::vector<std::string> known = model->AllLandmarkNames();
  for (const auto& list : lists)
    for (const std::string& landmark : list)
      if (std::none_of(known.begin(), known.end(),
                       [&landmark](const std::string& k) { return CompareNoCase(k, landmark) == 0; })) {
        log.AddString("Error! Processing aborted because Landmark " + landmark + " did not exist", LOG_INFORMATION);
        return false;
      }
  std::vector<std::string> objects;
  GetTrimmedListValue("FORCE_OBJECT_NAMES", objects);

  std::string rememberedFolder;
  bool refused = false;
  for (const std::string& name : names) {
    ZIdCapDataFile* file = kw::force::FindOpenFile(name);
    if (file != nullptr) {
      log.AddString("\t\t" + name, LOG_INFORMATION);
    } else {
      // A name that is not an open motion file may still be a loaded calibration file, whose own
      // corners can then be updated.
      file = g_pWorkspaceFileList->FindCalibrationFileByPath(name);
      if (file == nullptr) {
        log.AddString("\tWarning! Motion file " + name + " is not loaded... Skipping.", LOG_INFORMATION);
        continue;
      }
    }
    const int platforms = file->m_ForceItems.used;
    const int structures = static_cast<int>(file->m_ForceStructureItems.items.size());
    // EnsureItems comes before the copies, so the state put back after a failed write is the one
    // the edits below started from.
    file->m_ForceItems.EnsureItems();
    const CForceItems platformsBefore = file->m_ForceItems;
    const auto structuresBefore = file->m_ForceStructureItems;
    // The set counter starts again for each file, so all files receive the same sets. For FP1 and
    // a two-surface FS1, FP1 takes set 0, FS1_1 set 1 and FS1_2 set 2.
    size_t next = 0;
    bool updated = false;
    auto takeSet = [&lists, &next](std::array<std::string, 4>& set) {
      if (next >= lists[0].size()) return false;
      for (size_t k = 0; k < 4; ++k) set[k] = lists[k][next];
      ++next;
      return true;
    };
    for (const std::string& object : objects) {
      const std::string prefix = object.substr(0, 2);
      // Object numbers count from 1 while the items are indexed from 0, so FP2 is items[1]. A name
      // with neither prefix is passed over without a message and takes no set.
      const int n = kw::force::ForceObjectNumber(object);
      const bool platform = CompareNoCase(prefix, "FP") == 0, structure = CompareNoCase(prefix, "FS") == 0;
      if (!platform && !structure) continue;
      if (n < 1 || n > (platform ? platforms : structures)) {
        log.AddString("\tError! " + object + " is an invalid Force Object", LOG_INFORMATION);
        continue;
      }
      std::array<std::string, 4> set;
      if (platform) {
        if (!takeSet(set)) {
          log.AddString("\tError! " + object + " doesn't have any Landmarks", LOG_INFORMATION);
          continue;
        }
        Corners corners;
        // The set is already taken when its locations are refused, so the next object still gets
        // its own set and not this one.
        if (!SetLocations(*model, set, object, corners, log)) continue;
        CForceItem& item = file->m_ForceItems.items[static_cast<size_t>(n - 1)];
        for (size_t k = 0; k < 4; ++k)
          for (size_t c = 0; c < 3; ++c) item.corners[k][c] = corners[k][c];
        updated = true;
        log.AddString("\t\tInfo : Updated " + object + " Corners using Landmarks :", LOG_INFORMATION);
        LogLandmarks(set, log);
        continue;
      }
      CForceStructureItem& item = file->m_ForceStructureItems.items[static_cast<size_t>(n - 1)];
      // Each surface takes its own set. Running out of sets ends the structure, since later
      // surfaces could get none either, whereas a refused set skips just that surface.
      for (size_t j = 0; j < item.surfaces.size(); ++j) {
        const std::string surface = FormatStdString("%s_%d", object.c_str(), static_cast<int>(j + 1));
        if (!takeSet(set)) {
          log.AddString(FormatStdString("\t\tWarning! %s surface %d doesn't have any Landmarks", object.c_str(),
                                        static_cast<int>(j + 1)),
                        LOG_INFORMATION);
          break;
        }
        Corners corners;
        if (!SetLocations(*model, set, surface, corners, log)) continue;
        for (size_t k = 0; k < 4; ++k)
          for (size_t c = 0; c < 3; ++c) item.surfaces[j].corners[k][c] = corners[k][c];
        updated = true;
        log.AddString("\t\tInfo : Updated " + surface + " Corners", LOG_INFORMATION);
        LogLandmarks(set, log);
      }
    }
    // A file none of whose corners changed is neither rewritten nor saved.
    if (!updated) {
      log.AddString("\tInfo! No corner of " + file->GetFileName() + " was updated; the file was left as it was.",
                    LOG_INFORMATION);
      continue;
    }
    // For a file that is not C3D the pointer is null: its corners change in memory only and the
    // parameter rewrite is skipped.
    auto* c3d = dynamic_cast<C3DFile*>(file);
    if (c3d != nullptr) {
      // The corners are written whole, or the file keeps the ones it has.
      std::string unwritten;
      const bool whole = c3d->RewriteTogether([&] {
        if (platforms > 0) WriteForcePlatformCornersFromItems(*c3d);
        if (structures > 0) c3d->WriteForceStructureParameters();
        c3d->UpdateForceGroups();
      }, unwritten);
      // When the rewrite fails, both item tables return to their copies and the signals are
      // recomputed from them, so that memory agrees with the corners the file keeps. The loop then
      // goes on to the next file without saving this one.
      if (!whole) {
        file->m_ForceItems = platformsBefore;
        file->m_ForceStructureItems = structuresBefore;
        file->ComputeForcePlatformSignals();
        kw::core::LogRefusal(log, file->GetFileName() + " is left unchanged: " + unwritten + ".");
        refused = true;
        continue;
      }
    }
    // The platform signals follow the new corners before the model takes its forces from them.
    file->ComputeForcePlatformSignals();
    // This is the model belonging to the motion file, which need not be the one that supplied the
    // landmarks. Without one, no forces are reassigned.
    if (IWorkspaceLinkModel* own = kw::force::ModelOfFile(*file)) own->AssignForcesToFile(*file);
    if (save) {
      // The save call stands to the left of the or, so it runs even when an earlier file was
      // refused; the other order would skip it.
      if (c3d != nullptr)
        refused = !kw::force::SaveIntoOwnFolder(*c3d, rememberedFolder, log) || refused;
      else
        log.AddString("\tWarning! " + file->GetFileName() + " is not a C3D file and was not saved.", LOG_WARNING);
    }
  }
  // False means that some file's rewrite or save failed. Skipped files, invalid objects and
  // refused landmark sets are logged but do not change the result.
  return !refused;
}
