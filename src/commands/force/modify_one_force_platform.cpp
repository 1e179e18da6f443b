/*
 * Turns the text parameters of one command into a complete CForceItem and puts it in the platform
 * list of each file the command applies to. CheckParameters refuses malformed lists first; Execute
 * then has FillPlatform build the new item apart from the file, and only a fully checked item goes
 * in, with the parameter group, the items and the signals brought into step in that order. The
 * edit runs inside RewriteTogether, so it is kept whole or put back whole. The dialog half
 * converts the same parameters to OneForcePlatformDialogValues and back; it changes parameters
 * only, never a motion file.
 */
#include "commands/force/modify_one_force_platform.h"

#include <utility>

#include "commands/force/force_command_support.h"
#include "commands/force/force_platform_report.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "force/force_items.h"
#include "force/platform_rule.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/command_dialogs.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace {

// The index here is also the corner row in CForceItem::corners and in the dialog record, so the
// order of the names must not change.
constexpr const char* kOneCornerNames[4] = {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"};

// The sizes of a type as this command uses them (each at least 6).
struct OnePlatformSizes {
  int channels = 6;
  int rows = 6;
  int columns = 6;
};

// The cap of 12 keeps every index inside the fixed layout used below: channels are copied into 12
// places and matrix rows lie 12 apart, so the highest matrix index is 12 * 11 + 11 = 143.
OnePlatformSizes SizesOfType(int type) {
  OnePlatformSizes s;
  s.channels = std::min(12, GetForcePlatformChannelCount(6, type));
  s.rows = std::min(12, GetCalMatrixRows(6, type));
  s.columns = std::min(12, GetCalMatrixColumns(6, type));
  return s;
}

// Cuts as well as pads: with size 3 and fill 0, the list 1, 2 becomes 1, 2, 0 and the list 1, 2,
// 3, 4 becomes 1, 2, 3. Where a wrong count must be refused, the count has to be tested before
// this call, as it hides the difference.
template <typename T>
void Resized(std::vector<T>& list, size_t size, const T& fill) {
  list.resize(size, fill);
}

}  // namespace

// Every value starts empty except the two switches. An empty FP_SELECTED makes Execute do nothing,
// so a command added without any values changes no file.
CCommandModifyOneForcePlatform::CCommandModifyOneForcePlatform() {
  SetNames({"Modify_One_Force_Platform"});
  Description = "Modify Force Platform parameters for one platform in a C3D File.";
  AddParameter("FP_SELECTED", PARAM_INT, "", true);
  AddParameter("FP_TYPE", PARAM_INT, "", true);
  AddParameter("FP_CHANNEL", PARAM_INT, "", true);
  AddParameter("FP_ORIGIN", PARAM_REAL, "", true);
  AddParameter("FP_CALMATRIX", PARAM_REAL, "", true);
  AddParameter("FP_ZEROS", PARAM_TEXT, "", true);
  for (const char* corner : kOneCornerNames) AddParameter(corner, PARAM_TEXT, "", true);
  AddParameter("FP_COP_POLYNOMIAL", PARAM_REAL, "", true);
  AddParameter("FP_COP_TRANSLATION", PARAM_REAL, "", true);
  AddParameter("FP_COP_ROTATION", PARAM_REAL, "", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
  AddParameter("MODIFY_CAL_FILE", PARAM_TEXT, "FALSE", true);
  kw::force::DescribePlatformNumbers(*this);
  IsRealTimeCapable = true;
}

// The new command starts from the constructor's defaults; the values of this one are not carried
// over.
std::unique_ptr<CCommandBase> CCommandModifyOneForcePlatform::CreateInstance() const {
  return std::make_unique<CCommandModifyOneForcePlatform>();
}

// Each check is called on the left of "&& given", so it runs even after an earlier one has failed
// and the log names every bad parameter at once. Turning the operands round would stop at the
// first fault.
bool CCommandModifyOneForcePlatform::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool given = RequiredParametersGiven(log, properties, *this);
  // The values the platform stores as floats and channel numbers, refused before anything changes.
  given = NumberListsGiven(log, properties,
                           {"FP_ORIGIN", "FP_CALMATRIX", "FP_COP_POLYNOMIAL", "FP_COP_TRANSLATION", "FP_COP_ROTATION"}) &&
          given;
  // The upper bound is the largest value of int16_t, the type FillPlatform casts channel numbers
  // to.
  return WholeNumberListGiven(log, properties, "FP_CHANNEL", 0, 32767) && given;
}

// Works through the files one by one: a file that cannot be edited is skipped and the rest are
// still tried. An empty or too small FP_SELECTED counts as success, with only an information line.
bool CCommandModifyOneForcePlatform::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const size_t mark = log.entries.size();
  const bool calibrationMode = GetBoolValue("MODIFY_CAL_FILE") || g_ApplicationMode == kModeModelBuilder;
  if (GetValue("FP_SELECTED").empty()) {
    log.AddString("\tINFO! Command ignored because FP_SELECTED was empty", LOG_INFORMATION);
    return true;
  }
  const int number = GetIntValue("FP_SELECTED");
  // Platform numbers count from 1 and list indexes from 0. Without this test, a number of 0 would
  // give the index -1, which as size_t is a huge value far outside the list.
  if (number < 1) {
    log.AddString("\tINFO! Processing apported because FP_SELECTED was less than 1", LOG_INFORMATION);
    return true;
  }
  // Type 100 and other codes outside 1 to 12 are not applied by this command.
  if (AppliedType() != GetIntValue("FP_TYPE") && !GetValue("FP_TYPE").empty())
    log.AddString(FormatStdString("\tWarning! FP%d: the type %s is not one of 1 to 12; the platform is written as "
                                  "type 1.",
                                  number, GetValue("FP_TYPE").c_str()),
                  LOG_WARNING);
  const bool save = GetBoolValue("UPDATE_C3D_FILE");
  // Declared outside the loop so that every save of this run is handed the same string.
  std::string rememberedFolder;
  log.AddMessage(24013);

  std::vector<ZIdCapDataFile*> files;
  const kw::force::PlatformFiles found =
      kw::force::PlatformCommandFiles(calibrationMode, "Modify_One_Force_Platform", log, mark, files);
  // Having no files to edit is a success only for kGlobal; any other result ends the command as
  // failed.
  if (found != kw::force::PlatformFiles::kFound) return found == kw::force::PlatformFiles::kGlobal;

  bool refused = false;
  for (ZIdCapDataFile* motionFile : files) {
    C3DFile* file = kw::force::PlatformCommandC3D(*motionFile, log, refused);
    if (file == nullptr) continue;
    const double factor = kw::force::FileLengthFactor(*file);
    // Just one of the two contexts carries the file's name: the model context in calibration mode,
    // the file context otherwise. FillPlatform passes both on when it evaluates zero and corner
    // items, which may depend on the file.
    const std::string fileContext = calibrationMode ? std::string() : file->GetFileName();
    const std::string modelContext = calibrationMode ? file->GetFileName() : std::string();
    // A zero or corner item that gives no number keeps what this platform held before; every
    // other value the parameters do not carry is that of a new item.
    const CForceItem previous = file->m_ForceItems.items.size() >= static_cast<size_t>(number)
                                    ? file->m_ForceItems.items[static_cast<size_t>(number - 1)]
                                    : CForceItem();
    // Starting from a default item rather than a copy of the old one keeps leftovers out: a
    // platform changed from type 7 to type 2 does not retain its former centre-of-pressure
    // correction.
    CForceItem item;
    // How the file stores the platform's origin is the file's, not a platform parameter.
    item.originStoredUp = previous.originStoredUp;
    // FillPlatform reads this range back as its starting value, so the copy must be made before
    // that call for an empty FP_ZEROS to keep the old frames.
    for (size_t i = 0; i < 2; ++i) item.zeroRange[i] = previous.zeroRange[i];
    for (size_t k = 0; k < 4; ++k)
      for (size_t j = 0; j < 3; ++j) item.corners[k][j] = previous.corners[k][j];
    // This comes before the list is grown, so a refused parameter leaves the file's platform list
    // at its old length.
    if (!FillPlatform(item, factor, file->m_ForceItems.matricesByColumn, file->m_AnalogUsed, file->GetFileName(),
                      fileContext, modelContext, log))
      continue;
    CForceItems& items = file->m_ForceItems;
    // Selecting platform 4 in a file with 2 grows the list to 4: index 3 receives the new item
    // further down and index 2 stays a default platform. Both new entries are marked as drawn,
    // while the flags of the platforms already there are not switched on.
    if (items.items.size() < static_cast<size_t>(number)) {
      const size_t before = items.items.size();
      items.items.resize(static_cast<size_t>(number));
      file->m_ForcePlatformDrawn.resize(items.items.size(), false);
      for (size_t i = before; i < items.items.size(); ++i) file->m_ForcePlatformDrawn[i] = true;
    }
    // Both snapshots must be taken before the new item is stored. The first is what the file holds
    // now, the second what this program would write for the same unedited items; comparing with
    // the second shows which values the edit really changed, so that the others can keep the
    // file's own form.
    const ForcePlatformSnapshot before = SnapshotForcePlatformParameters(*file);
    const ForcePlatformSnapshot unedited = RegeneratedForcePlatformParameters(*file);
    // One flag per platform, by index: editing platform 2 of 3 gives false, true, false.
    std::vector<bool> edited(items.items.size(), false);
    edited[static_cast<size_t>(number - 1)] = true;
    // The edit is put back whole when a save of the file would then have no room for a list it
    // cannot do without.
    std::string unwritten;
    // The steps in this block depend on their order: the item is stored, the parameters are
    // written from the items, the file's own values are restored where nothing was edited, and
    // then the items are read back from the result. Work that cannot be put back with the
    // parameters stays outside.
    const bool whole = file->RewriteTogether([&] {
      // The count only ever grows: editing platform 2 of 4 leaves 4 in use, while editing platform
      // 4 of 2 raises it to 4.
      if (items.used < number) items.used = static_cast<uint16_t>(number);
      items.items[static_cast<size_t>(number - 1)] = item;
      UpdateForcePlatformParameters(*file);
      // The other platforms keep their parameters as the file holds them (the items hold them as
      // read, an origin's sign settled), and so does every value of the edited one that the edit
      // left as it was.
      {
        // The inner braces end the life of this access object before the parameters are read again
        // below.
        C3DForceParameterAccess access(*file);
        KeepUneditedPlatforms(access, before, edited);
        KeepUneditedValues(access, before, unedited);
      }
      // The two calls above may have put back values that differ from those just generated, so the
      // items are read again to agree with what the parameters now hold.
      file->ReadForcePlatformParameters();
      file->UpdateForceGroups();
    }, unwritten);
    // The block had already stored the new item when the rewrite was refused. Reading the restored
    // parameters again replaces it, and the signals are computed once more from the platforms the
    // file had.
    if (!whole) {
      file->ReadForcePlatformParameters();
      file->ComputeForcePlatformSignals();
      kw::core::LogRefusal(log, file->GetFileName() + " is left unchanged: " + unwritten + ".");
      refused = true;
      continue;
    }
    // The signals follow from the items, so they are computed only once the items are final, and
    // before the report and any save.
    file->ComputeForcePlatformSignals();
    LogForcePlatformReport(log, *file);
    if (save && !kw::force::SaveForcePlatformEdit(*file, before, rememberedFolder, log)) refused = true;
  }
  // One refusal is enough to fail the command, but it is returned only after all the files have
  // had their turn.
  return !refused;
}

// Types 1 to 12 pass through; 0, 13 and 100 all become 1. Execute's warning and FillPlatform both
// use this method, so the type announced is the type written.
int CCommandModifyOneForcePlatform::AppliedType() const {
  const int type = GetIntValue("FP_TYPE");
  return type < 1 || type > 12 ? 1 : type;
}

// Works in two stages. Every parameter is first read into local variables and checked, with each
// refusal returning from there; item is assigned only after the last check. A new check belongs
// before the first assignment, or a refusal could leave item half filled.
bool CCommandModifyOneForcePlatform::FillPlatform(CForceItem& item, double factor, bool matricesByColumn,
                                                  int analogChannels, const std::string& fileName,
                                                  const std::string& fileContext, const std::string& modelContext,
                                                  CProcessingLog& log) const {
  const int number = GetIntValue("FP_SELECTED");
  const int type = AppliedType();
  const OnePlatformSizes sizes = SizesOfType(type);
  const auto scale = static_cast<float>(factor);
  const std::string unchanged = FormatStdString("FP%d of %s is unchanged", number, fileName.c_str());
  std::vector<float> origin, matrix, polynomial, translation, rotation;
  std::vector<int> channels;
  GetDoubleListValue("FP_ORIGIN", origin);
  // Missing origin coordinates become 0 and numbers after the third are dropped, without a
  // message.
  Resized(origin, 3, 0.0f);
  // Each channel of the type is one the file has: a platform without its channels gives no force.
  GetIntListValue("FP_CHANNEL", channels);
  // The exact count is required, since padding would silently assign a channel nobody chose.
  if (channels.size() != static_cast<size_t>(sizes.channels)) {
    log.AddString(FormatStdString("\tError! FP_CHANNEL holds \"%s\": %zu channel numbers, and a type-%d platform has "
                                  "%d; %s.",
                                  GetValue("FP_CHANNEL").c_str(), channels.size(), type, sizes.channels,
                                  unchanged.c_str()),
                  LOG_ERROR);
    return false;
  }
  Resized(channels, static_cast<size_t>(sizes.channels), 0);
  for (int channel : channels) {
    if (kw::force::ChannelInFile(channel, analogChannels)) continue;
    log.AddString(FormatStdString("\tError! FP_CHANNEL holds \"%s\", whose item \"%d\" is not an analog channel of %s "
                                  "(it has %d); %s.",
                                  GetValue("FP_CHANNEL").c_str(), channel, fileName.c_str(), analogChannels,
                                  unchanged.c_str()),
                  LOG_ERROR);
    return false;
  }
  // Types 1 to 3 have no calibration matrix. A matrix given for one of them is refused below
  // rather than ignored, so a wrong FP_TYPE shows up in the log.
  const bool hasMatrix = type >= 4;
  GetDoubleListValue("FP_CALMATRIX", matrix);
  // A type with 6 rows of 6 columns needs exactly 36 numbers; 35 or 37 would shift or lose
  // elements, as the list carries no row marks.
  if (hasMatrix && matrix.size() != static_cast<size_t>(sizes.rows * sizes.columns)) {
    log.AddString(FormatStdString("\tError! FP_CALMATRIX holds %zu numbers, and the calibration matrix of a type-%d "
                                  "platform has %d (%d rows of %d); %s.",
                                  matrix.size(), type, sizes.rows * sizes.columns, sizes.rows, sizes.columns,
                                  unchanged.c_str()),
                  LOG_ERROR);
    return false;
  }
  if (!hasMatrix && !matrix.empty()) {
    log.AddString(FormatStdString("\tError! FP_CALMATRIX holds %zu numbers, and a type-%d platform has no calibration "
                                  "matrix; %s.",
                                  matrix.size(), type, unchanged.c_str()),
                  LOG_ERROR);
    return false;
  }
  Resized(matrix, static_cast<size_t>(sizes.rows * sizes.columns), 0.0f);
  // The centre-of-pressure correction is a type-7 platform's alone, 12, 3 and 3 numbers.
  for (const auto& [name, count] : {std::pair{"FP_COP_POLYNOMIAL", size_t{12}}, std::pair{"FP_COP_TRANSLATION", size_t{3}},
                                    std::pair{"FP_COP_ROTATION", size_t{3}}}) {
    // An absent list is accepted for every type. Each list is judged alone, so a type-7 platform
    // may give just its 12 polynomial numbers; the translation and rotation are then filled with
    // zeros further down.
    const size_t given = kw::pipeline::NumberListOf(*this, name).size();
    if (given == 0 || (type == 7 && given == count)) continue;
    log.AddString(type == 7 ? FormatStdString("\tError! %s holds %zu numbers, and a type-7 platform has %zu; %s.", name,
                                              given, count, unchanged.c_str())
                            : FormatStdString("\tError! %s holds %zu numbers, and only a type-7 platform has a centre of "
                                              "pressure correction (this is type %d); %s.",
                                              name, given, type, unchanged.c_str()),
                  LOG_ERROR);
    return false;
  }
  std::array<std::vector<std::string>, 4> corners;
  for (size_t k = 0; k < 4; ++k) {
    GetListValue(kOneCornerNames[k], corners[k]);
    // A corner given by two items, such as 0.4+0.6, gets a third coordinate of 0. The items stay
    // text here because they are evaluated for each file later.
    Resized(corners[k], 3, std::string("0"));
  }
  // An empty FP_ZEROS (its default) leaves the zero range as the platform holds it.
  const bool zerosGiven = !kw::pipeline::Trimmed(GetValue("FP_ZEROS")).empty();
  std::vector<std::string> zeros;
  GetListValue("FP_ZEROS", zeros);
  // The first and last frames of the zeroing, both or neither.
  if (zerosGiven && zeros.size() != 2) {
    log.AddString("\tError! FP_ZEROS holds \"" + GetValue("FP_ZEROS") +
                      "\", which is not the first and last frame of the zeroing joined by '+'; " + unchanged + ".",
                  LOG_ERROR);
    return false;
  }
  Resized(zeros, 2, std::string("0"));
  GetDoubleListValue("FP_COP_POLYNOMIAL", polynomial);
  GetDoubleListValue("FP_COP_TRANSLATION", translation);
  GetDoubleListValue("FP_COP_ROTATION", rotation);
  Resized(polynomial, 12, 0.0f);
  Resized(translation, 3, 0.0f);
  Resized(rotation, 3, 0.0f);

  // Every zero and corner item gives its number before the platform takes any.
  int zeroFrames[2] = {item.zeroRange[0], item.zeroRange[1]};
  for (size_t i = 0; i < 2 && zerosGiven; ++i) {
    if (kw::force::EvaluateZeroFrame(zeros[i], fileContext, modelContext, zeroFrames[i])) continue;
    log.AddString("\tError! FP_ZEROS holds \"" + GetValue("FP_ZEROS") + "\", whose item \"" + zeros[i] +
                      "\" is no frame number " + kw::force::ZeroFrameSpan() + " for " + fileName + "; " + unchanged + ".",
                  LOG_ERROR);
    return false;
  }
  // Zeroing over frames that end before they start would be none: 0+0 is the way to switch it off.
  if (zerosGiven && zeroFrames[1] < zeroFrames[0]) {
    // Equal frames are accepted: 5+5 passes, while 10+5 is refused here.
    log.AddString("\tError! FP_ZEROS holds \"" + GetValue("FP_ZEROS") + "\", whose last frame " +
                      std::to_string(zeroFrames[1]) + " is before its first " + std::to_string(zeroFrames[0]) + "; " +
                      unchanged + ".",
                  LOG_ERROR);
    return false;
  }
  float cornerValues[4][3];
  for (size_t k = 0; k < 4; ++k)
    for (size_t j = 0; j < 3; ++j) {
      double value = 0.0;
      if (kw::force::EvaluateNumberText(corners[k][j], fileContext, modelContext, value) &&
          static_cast<float>(value) != kw::force::kNoData) {
        // The value is compared with the missing-data marker as given, before scaling, because a
        // scaled marker would no longer be recognised. With a factor of 0.001, a corner coordinate
        // of 400 is held as 0.4.
        cornerValues[k][j] = static_cast<float>(value) * scale;
        continue;
      }
      log.AddString(std::string("\tError! ") + kOneCornerNames[k] + " holds \"" + GetValue(kOneCornerNames[k]) +
                        "\", whose item \"" + corners[k][j] + "\" gives no coordinate for " + fileName + "; " +
                        unchanged + ".",
                    LOG_ERROR);
      return false;
    }
  // The test uses the scaled coordinates, but the message shows the texts as the user gave them,
  // joined by '+', so they can be found in the script.
  if (const std::string fault = kw::force::CornersFault(cornerValues); !fault.empty()) {
    std::string shown;
    for (size_t k = 0; k < 4; ++k)
      shown += std::string(k > 0 ? ", " : "") + kOneCornerNames[k] + "=" + kw::pipeline::JoinList(corners[k], "+");
    log.AddString("\tError! The corners " + shown + " span no plane (" + fault + "); " + unchanged + ".",
                  LOG_ERROR);
    return false;
  }

  // Nothing can be refused from here on, so item receives all its new values or none.
  item.type = static_cast<int16_t>(type);
  for (size_t j = 0; j < 3; ++j) item.origin[j] = origin[j] * scale;
  for (size_t c = 0; c < 12; ++c) item.channels[c] = static_cast<int16_t>(c < channels.size() ? channels[c] : 0);
  // The whole block is cleared first because the loops below reach only the rows and columns of
  // this type.
  std::fill(std::begin(item.calMatrix), std::end(item.calMatrix), 0.0f);
  if (hasMatrix) {
    const std::string storage = matricesByColumn ? "BYCOLUMN" : "BYROW";
    for (int r = 0; r < sizes.rows; ++r)
      for (int c = 0; c < sizes.columns; ++c) {
        // The given list is packed by the type's own column count, while the item's rows are
        // always 12 apart. With 6 columns, row 1, column 2 is read from place 8 and stored at
        // place 14. Moment elements also contain a length, so they take the length scale; the
        // other elements are stored as given.
        float value = matrix[static_cast<size_t>(r * sizes.columns + c)];
        if (IsMomentCalMatrixElement(type, r, c, storage)) value *= scale;
        item.calMatrix[12 * r + c] = value;
      }
  }
  for (size_t i = 0; i < 2; ++i) item.zeroRange[i] = zeroFrames[i];
  for (size_t k = 0; k < 4; ++k)
    for (size_t j = 0; j < 3; ++j) item.corners[k][j] = cornerValues[k][j];
  // Only the translation takes the length scale; the polynomial and rotation are stored as given.
  // For any other type these fields keep what the caller's item held.
  if (type == 7) {
    for (size_t i = 0; i < 12; ++i) item.copPolynomial[i] = polynomial[i];
    for (size_t j = 0; j < 3; ++j) {
      item.copTranslation[j] = translation[j] * scale;
      item.copRotation[j] = rotation[j];
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The dialog exchange

OneForcePlatformDialogValues CCommandModifyOneForcePlatform::ToDialogValues(bool dialogForm) const {
  // Numbers are passed on in the units they were given in, with no length factor applied; scaling
  // belongs to FillPlatform, which knows the file.
  OneForcePlatformDialogValues v;
  v.updateC3DFile = GetBoolValue("UPDATE_C3D_FILE");
  // FP_SELECTED 3 becomes index 2 in both forms. For 0 or a negative number, the dialog form gives
  // index 0 and the other form -1, meaning no platform.
  int selected = GetIntValue("FP_SELECTED");
  if (dialogForm) {
    selected = std::max(selected, 1);
  } else {
    selected = std::max(selected, 0);
  }
  v.selectedPlatform = selected - 1;
  v.editCalibrationFile = GetBoolValue("MODIFY_CAL_FILE") || g_ApplicationMode == kModeModelBuilder;
  ForcePlatformDialogPlatform& record = v.record;
  // The type is taken as written, not through AppliedType, so the dialog receives a code outside 1
  // to 12 unchanged.
  record.type = GetIntValue("FP_TYPE");
  std::vector<float> values;
  GetDoubleListValue("FP_ORIGIN", values);
  Resized(values, 3, 0.0f);
  for (size_t j = 0; j < 3; ++j) record.origin[j] = values[j];
  GetListValue("FP_ZEROS", record.zeros);
  Resized(record.zeros, 2, std::string("0"));
  std::vector<int> channels;
  GetIntListValue("FP_CHANNEL", channels);
  // Numbers after the twelfth are dropped, and places without a number keep the record's initial
  // value.
  for (size_t c = 0; c < channels.size() && c < 12; ++c) record.channels[c] = channels[c];
  for (size_t k = 0; k < 4; ++k) {
    GetListValue(kOneCornerNames[k], record.corners[k]);
    Resized(record.corners[k], 3, std::string("0"));
  }
  GetDoubleListValue("FP_CALMATRIX", values);
  if (record.type >= 4) {
    const OnePlatformSizes sizes = SizesOfType(record.type);
    Resized(values, static_cast<size_t>(sizes.rows * sizes.columns), 0.0f);
    for (int r = 0; r < sizes.rows; ++r)
      for (int c = 0; c < sizes.columns; ++c)
        record.calMatrix[static_cast<size_t>(12 * r + c)] = values[static_cast<size_t>(r * sizes.columns + c)];
  }
  // Every complete group replaces the one before, so the last complete group stays.
  auto groups = [this](const char* name, float* target, size_t size) {
    std::vector<float> list;
    GetDoubleListValue(name, list);
    // With a size of 12 and 26 numbers, groups 0 and 1 fit and group 2 would need 36, so numbers
    // 12 to 23 (counted from 0) remain and the last two are ignored. A list shorter than one group
    // leaves the record's values alone.
    for (size_t g = 0; (g + 1) * size <= list.size(); ++g)
      for (size_t i = 0; i < size; ++i) target[i] = list[g * size + i];
  };
  groups("FP_COP_POLYNOMIAL", record.copPolynomial.data(), 12);
  groups("FP_COP_TRANSLATION", record.copTranslation.data(), 3);
  groups("FP_COP_ROTATION", record.copRotation.data(), 3);
  return v;
}

void CCommandModifyOneForcePlatform::FromDialogValues(const OneForcePlatformDialogValues& v) {
  const ForcePlatformDialogPlatform& record = v.record;
  SetValue("UPDATE_C3D_FILE", v.updateC3DFile ? "TRUE" : "FALSE");
  // The reverse of the index in ToDialogValues: index 2 is written as 3, and -1 as 0, which
  // Execute ignores.
  SetValue("FP_SELECTED", FormatStdString("%d", v.selectedPlatform + 1));
  SetValue("FP_TYPE", FormatStdString("%d", record.type));
  SetDoubleListValue("FP_ORIGIN", std::vector<float>(record.origin.begin(), record.origin.end()));
  SetListValue("FP_ZEROS", record.zeros);
  // Stays empty for types below 4, which clears FP_CALMATRIX; FillPlatform refuses those types if
  // any matrix number is left.
  std::vector<float> matrix;
  const OnePlatformSizes sizes = SizesOfType(record.type);
  if (record.type >= 4) {
    for (int r = 0; r < sizes.rows; ++r)
      for (int c = 0; c < sizes.columns; ++c) matrix.push_back(record.calMatrix[static_cast<size_t>(12 * r + c)]);
  }
  SetDoubleListValue("FP_CALMATRIX", matrix);
  for (size_t k = 0; k < 4; ++k) SetListValue(kOneCornerNames[k], record.corners[k]);
  // Writes just as many channels as the type has, the count FillPlatform insists on. The cap in
  // SizesOfType keeps the end of this range within the 12 places.
  SetIntListValue("FP_CHANNEL", std::vector<int>(record.channels.begin(), record.channels.begin() + sizes.channels));
  SetDoubleListValue("FP_COP_POLYNOMIAL", std::vector<float>(record.copPolynomial.begin(), record.copPolynomial.end()));
  SetDoubleListValue("FP_COP_TRANSLATION",
                     std::vector<float>(record.copTranslation.begin(), record.copTranslation.end()));
  SetDoubleListValue("FP_COP_ROTATION", std::vector<float>(record.copRotation.begin(), record.copRotation.end()));
  // Comes last, when all the parameters have their new values.
  RefreshScriptText();
}

bool CCommandModifyOneForcePlatform::EditWithDialog(bool dialogForm) {
  if (!kw::pipeline::HasCommandDialog<OneForcePlatformDialogValues>()) return EditParametersAsText();
  OneForcePlatformDialogValues values = ToDialogValues(dialogForm);
  // Captures nothing and writes to the command it is handed, so the checked dialog decides which
  // command receives the edited values.
  const auto write = [](CCommandModifyOneForcePlatform& command, const OneForcePlatformDialogValues& edited) {
    command.FromDialogValues(edited);
  };
  // When this fails, the real-time mark below is not set, so the live platforms are not given the
  // parameters again.
  if (!kw::pipeline::EditWithCheckedDialog(*this, values, write)) return false;
  if (dialogForm) changedForRealTime = true;
  return true;
}

bool CCommandModifyOneForcePlatform::EditParameters() { return EditWithDialog(false); }

bool CCommandModifyOneForcePlatform::EditParametersDialog() { return EditWithDialog(true); }
