/*
 * Edits the force platform parameters of C3D files from lists given to the command, and converts
 * those lists to and from the values of a dialog. Execute parses the lists once, then for each
 * file checks their lengths, evaluates the items that may be expressions, applies the edit as one
 * unit and recomputes the platform signals. A list that fails its check stops the whole command,
 * while an edit or save that is refused affects that file alone and makes the final result false.
 * The dialog path does not touch any file: it fills the dialog from the parameters and writes them
 * back on acceptance. Both paths set the member calibrationFileMode, which tells whether
 * calibration files are meant instead of motion files.
 */
#include "commands/force/fix_force_platform.h"

#include <algorithm>
#include <cmath>

#include "commands/force/force_command_support.h"
#include "commands/force/force_platform_report.h"
#include "core/message_boxes.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "force/platform_rule.h"
#include "pipeline/command_dialogs.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace kw::force {

// Replaces older type numbers with the current one: 11 and 12 become 3, 13 and 21 become 4, and
// any other is returned unchanged. The position counts from 1 and only names the platform in the
// message. Passing a null log converts without logging, as the dialog does.
int CurrentPlatformType(int type, int position, CProcessingLog* log, bool showBox) {
  const int low = static_cast<uint16_t>(type);
  int message = 0;
  if (low == 11 || low == 12) {
    type = 3;
    message = 20001;
  } else if (low == 13 || low == 21) {
    type = 4;
    message = 20002;
  }
  if (message != 0) {
    const std::string name = FormatStdString("FP%d", position);
    if (showBox) ShowInfoMessageArg(message, nullptr, name);
    if (log != nullptr) log->AddString(FormatMessageText1(message, name), LOG_WARNING);
  }
  return type;
}

}  // namespace kw::force

namespace {

using kw::force::kNoData;

// The index in this array is also the index in the parsed and dialog corner lists, so the order
// must not change.
constexpr const char* kPlatformCornerNames[4] = {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"};

// The largest channel count, matrix rows and matrix columns of a list of types, each from 6.
struct TypeSizes {
  int channels = 6;
  int rows = 6;
  int columns = 6;
  bool anyMatrix = false;  // a type above 3
  bool anyType7 = false;
};

// Each step passes in the largest size so far, so one widest type sets the layout of the whole
// list and narrower platforms are padded to it. An empty list gives 6 for each size and neither
// flag.
TypeSizes SizesOf(const std::vector<int>& types) {
  TypeSizes sizes;
  for (int type : types) {
    sizes.channels = GetForcePlatformChannelCount(sizes.channels, type);
    sizes.rows = GetCalMatrixRows(sizes.rows, type);
    sizes.columns = GetCalMatrixColumns(sizes.columns, type);
    // Compared as an unsigned 16-bit word, so a negative type counts as above 3.
    if (static_cast<uint16_t>(type) > 3) sizes.anyMatrix = true;
    if (type == 7) sizes.anyType7 = true;
  }
  // Twelve is the width of the dialog's matrix grid, which is addressed as 12 * row + column; a
  // larger size would run into the next row.
  sizes.channels = std::min(sizes.channels, 12);
  sizes.rows = std::min(sizes.rows, 12);
  sizes.columns = std::min(sizes.columns, 12);
  return sizes;
}

// Takes the number of values in one platform's matrix. Null means there is no text for that size,
// and the caller then leaves the message out but still fails the check.
const char* MatrixSizeText(int values) {
  switch (values) {
    case 36: return "6 x 6";
    case 48: return "6 x 8";
    case 49: return "7 x 7";
    case 64: return "8 x 8";
    case 144: return "12 x 12";
    default: return nullptr;
  }
}

// The command's parameters read once per Execute.
struct ParsedParameters {
  int used = 0;
  // Tells an FP_USED of 0, which sets the platform count to 0, from one left empty, which keeps
  // the file's own count.
  bool usedGiven = false;
  bool deleteMatrix = false;
  std::vector<int> types;
  std::vector<int> channels;
  std::vector<float> origin;
  std::vector<float> calibration;
  std::vector<float> polynomial;
  std::vector<float> translation;
  std::vector<float> rotation;
  std::string storage = "BYROW";
  bool zeroGiven = false;
  std::vector<std::string> zeroPair{"0", "0"};
  // The zero frames and corners stay as text because an item may be an expression whose value
  // depends on the file; Execute evaluates them again for each one.
  std::vector<std::string> zeros;
  std::array<std::vector<std::string>, 4> corners;
};

ParsedParameters Parse(const CCommandProperties& p, CProcessingLog& log) {
  ParsedParameters s;
  s.usedGiven = !p.GetValue("FP_USED").empty();
  s.used = p.GetIntValue("FP_USED");
  s.deleteMatrix = p.GetBoolValue("FP_DELETE_CALMATRIX");
  // The types are brought up to date here, before anything derives channel counts or matrix sizes
  // from them, and the notice is logged once per run instead of once per file.
  p.GetIntListValue("FP_TYPE", s.types);
  for (size_t i = 0; i < s.types.size(); ++i)
    s.types[i] = kw::force::CurrentPlatformType(s.types[i], static_cast<int>(i) + 1, &log);
  p.GetIntListValue("FP_CHANNEL", s.channels);
  p.GetDoubleListValue("FP_ORIGIN", s.origin);
  p.GetDoubleListValue("FP_CALMATRIX", s.calibration);
  p.GetDoubleListValue("FP_COP_POLYNOMIAL", s.polynomial);
  p.GetDoubleListValue("FP_COP_TRANSLATION", s.translation);
  p.GetDoubleListValue("FP_COP_ROTATION", s.rotation);
  // Any text other than BYCOLUMN, in either case, means BYROW.
  s.storage = kw::pipeline::EqualsNoCase(p.GetValue("STORE_CALMATRIX"), "BYCOLUMN") ? "BYCOLUMN" : "BYROW";
  std::vector<std::string> zero;
  p.GetListValue("FP_ZERO", zero);
  s.zeroGiven = !zero.empty();
  // Items after the second are ignored.
  if (zero.size() >= 2) {
    s.zeroPair = {zero[0], zero[1]};
  } else if (zero.size() == 1) {
    s.zeroPair = {zero[0], "0"};  // the given item is the first frame
  }
  p.GetListValue("FP_ZEROS", s.zeros);
  for (int k = 0; k < 4; ++k) p.GetListValue(kPlatformCornerNames[k], s.corners[static_cast<size_t>(k)]);
  return s;
}

// The consistency checks of one file; every check runs, each failure logs its line.
bool CheckConsistency(ParsedParameters& s, int used, CProcessingLog& log) {
  bool ok = true;
  // Origins and each corner list hold three coordinates per platform, so two platforms need
  // exactly 6 values. An empty list passes, as it means that the parameter is not to be edited.
  const int n3 = 3 * used;
  for (int k = 0; k < 4; ++k) {
    const int n = static_cast<int>(s.corners[static_cast<size_t>(k)].size());
    if (n != 0 && n != n3) {
      log.AddString(FormatMessageText2(25021, std::to_string(k + 1), std::to_string(n)), LOG_INFORMATION);
      ok = false;
    }
  }
  const int origin = static_cast<int>(s.origin.size());
  if (origin != 0 && origin != n3) {
    log.AddString(FormatMessageText1(25022, std::to_string(origin)), LOG_INFORMATION);
    ok = false;
  }
  const TypeSizes sizes = SizesOf(s.types);
  // Matrix values count only when FP_TYPE lists a type above 3; with FP_TYPE empty they are
  // dropped as well. This changes the parsed parameters themselves, so it must come before the
  // length test below and also holds for ApplyEdits.
  if (!sizes.anyMatrix) s.calibration.clear();
  const int values = static_cast<int>(s.calibration.size());
  const int block = sizes.rows * sizes.columns;
  // Every platform takes a block of the widest size: with 6 x 6 blocks and two platforms the list
  // must hold 72 values.
  if (values != 0 && values != block * used) {
    if (const char* text = MatrixSizeText(block))
      log.AddString(FormatMessageText2(25023, std::to_string(values), text), LOG_INFORMATION);
    ok = false;
  }
  const int types = static_cast<int>(s.types.size());
  if (types != 0 && types != used) {
    log.AddString(FormatMessageText2(25024, std::to_string(types), std::to_string(used)), LOG_INFORMATION);
    ok = false;
  }
  const int channels = static_cast<int>(s.channels.size());
  // Only too few channels is a failure; a longer list is accepted. Two platforms at 6 channels
  // each need at least 12.
  if (channels != 0 && channels < sizes.channels * used) {
    log.AddString(FormatMessageText2(25025, std::to_string(channels), std::to_string(sizes.channels * used)),
                  LOG_INFORMATION);
    ok = false;
  }
  // Once one type 7 is listed, the three corrections are required for all platforms in use, not
  // just for that one: two platforms need 24 polynomial values, 6 translations and 6 rotations.
  // Unlike the lists above, an empty one fails here.
  if (sizes.anyType7) {
    const int polynomial = static_cast<int>(s.polynomial.size());
    if (polynomial < 12 * used) {
      log.AddMessageArgs(25026, std::to_string(polynomial), std::to_string(12 * used));
      ok = false;
    }
    if (static_cast<int>(s.translation.size()) < n3) {
      log.AddString("\t\tFP_TRANSLATION : number of cop translations is inconsistent with the types of force platformts.\n",
                    LOG_INFORMATION);
      ok = false;
    }
    if (static_cast<int>(s.rotation.size()) < n3) {
      log.AddString("\t\tFP_ROTATION : number of cop rotations is inconsistent with the types of force platformts.\n",
                    LOG_INFORMATION);
      ok = false;
    }
  }
  return ok;
}

bool AnyPlatformOfType7(const CForceItems& items) {
  // Bounded by both the count in use and the list's length, as the two can differ.
  for (int p = 0; p < items.used && static_cast<size_t>(p) < items.items.size(); ++p)
    if (items.items[static_cast<size_t>(p)].type == 7) return true;
  return false;
}

// The edits of one file, in the fixed order, through the file's FORCE_PLATFORM parameters.
void ApplyEdits(C3DFile& file, const ParsedParameters& s, const std::vector<float>* corners,
                const std::vector<int>* zeros, const std::vector<int>& zeroPair, CProcessingLog& log) {
  CForceItems& items = file.m_ForceItems;
  // The platform list grows before the count is set, so each platform in use has an item to write
  // to. The drawn flags run parallel to the items: going from 2 to 3 adds item 2 and marks it as
  // drawn. A smaller count removes no items here.
  if (s.used > static_cast<int>(items.items.size())) {
    const size_t before = items.items.size();
    file.m_ForcePlatformDrawn.resize(static_cast<size_t>(s.used), false);
    for (size_t i = before; i < static_cast<size_t>(s.used); ++i) {
      items.items.emplace_back();
      file.m_ForcePlatformDrawn[i] = true;
    }
  }
  if (s.usedGiven) {
    SetForcePlatformUsed(file, s.used);
    // With no platforms left there is nothing for the other lists to apply to, so they are
    // ignored.
    if (s.used <= 0) return;
  }
  const TypeSizes sizes = SizesOf(s.types);
  if (!s.types.empty()) SetForcePlatformTypes(file, s.types);
  // Deleting wins over matrix values given in the same command.
  if (s.deleteMatrix) {
    file.DeleteParameter("CAL_MATRIX", "FORCE_PLATFORM");
  } else if (!s.calibration.empty()) {
    // The storage order is set before the values that are laid out in it. STORE_CALMATRIX without
    // matrix values therefore changes nothing.
    file.SetCalMatrixStorage(s.storage);
    SetForcePlatformCalMatrices(file, s.calibration);
  }
  if (!s.channels.empty()) {
    for (int channel : s.channels)
      if (channel > file.m_AnalogUsed)
        log.AddString(FormatStdString("\tWarning! Channel Number %d is greater than the number of analog channels",
                                      channel),
                      LOG_WARNING);
    SetForcePlatformChannels(file, s.channels);
  }
  if (corners != nullptr) SetForcePlatformCorners(file, *corners);
  // The origins are given as the program reads them; the file keeps its own signs.
  if (!s.origin.empty()) SetForcePlatformOrigins(file, OriginsAsStored(items, s.origin));
  if (!s.types.empty()) SetForcePlatformTypes(file, s.types);
  if (zeros != nullptr) {
    std::vector<int> list = *zeros;
    // A short list is completed from the frames the platforms already have, two per platform. With
    // three platforms and only the first pair given, places 2 to 5 come from the second and third,
    // so their zero ranges are kept.
    for (size_t i = list.size(); i < 2 * static_cast<size_t>(items.used) && i / 2 < items.items.size(); ++i)
      list.push_back(items.items[i / 2].zeroRange[i % 2]);
    SetForcePlatformZeros(file, list);
  }
  // ZERO is rewritten only when FP_ZERO was given (else the file keeps its zero range).
  if (s.zeroGiven) SetForcePlatformZero(file, zeroPair);
  // The centre-of-pressure corrections are dropped only when no type-7 platform remains.
  const bool type7Remains = AnyPlatformOfType7(items);
  // Polynomials are written whenever given, but translations and rotations below also need a type
  // 7 in FP_TYPE. If the file still has a type 7 and FP_TYPE lists none, given translations and
  // rotations leave the stored ones as they are.
  if (!s.polynomial.empty()) {
    SetForcePlatformCopPolynomials(file, s.polynomial);
  } else if (!type7Remains && !sizes.anyType7) {
    SetForcePlatformCopPolynomials(file, {});
  }
  if (!s.translation.empty() && sizes.anyType7) {
    SetForcePlatformCopTranslations(file, s.translation);
  } else if (!type7Remains) {
    file.DeleteParameter("FPCOPTRANS", "FORCE_PLATFORM");
  }
  if (!s.rotation.empty() && sizes.anyType7) {
    SetForcePlatformCopRotations(file, s.rotation);
  } else if (!type7Remains) {
    file.DeleteParameter("FPCOPROT", "FORCE_PLATFORM");
  }
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

CCommandFixForcePlatform::CCommandFixForcePlatform() {
  SetNames({"Modify_Force_Platform_Parameters", "Fix_Force_Platforms", "Add_Force_Platforms"});
  InRecalcPipeline = true;
  Description = "Modify Force Platform parameters in a C3D File.";
  AddParameter("FP_USED", PARAM_INT, "", true);
  AddParameter("FP_TYPE", PARAM_INT, "", true);
  AddParameter("FP_CHANNEL", PARAM_INT, "", true);
  AddParameter("FP_ORIGIN", PARAM_REAL, "", true);
  AddParameter("FP_CALMATRIX", PARAM_REAL, "", true);
  AddParameter("STORE_CALMATRIX", PARAM_TEXT, "BYROW", true);
  // Text and not a number, since an item can be an expression; the corners are text for the same
  // reason.
  AddParameter("FP_ZERO", PARAM_TEXT, "", true);
  AddParameter("FP_ZEROS", PARAM_TEXT, "", true);
  for (const char* corner : kPlatformCornerNames) AddParameter(corner, PARAM_TEXT, "", true);
  AddParameter("FP_COP_POLYNOMIAL", PARAM_REAL, "", true);
  AddParameter("FP_COP_TRANSLATION", PARAM_REAL, "", true);
  AddParameter("FP_COP_ROTATION", PARAM_REAL, "", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
  AddParameter("MODIFY_CAL_FILE", PARAM_TEXT, "FALSE", true);
  AddParameter("FP_DELETE_CALMATRIX", PARAM_TEXT, "FALSE", true);
  // The general descriptions come first, and the two calls after it then describe FP_TYPE and
  // FP_ZERO in particular.
  kw::force::DescribePlatformNumbers(*this);
  DescribeNumber("FP_TYPE", kw::force::StoredWord().List());
  DescribeNumber("FP_ZERO", kw::force::ZeroFrameNumber().List().EvaluatedInFilesByCommand());
  IsRealTimeCapable = true;
}

std::unique_ptr<CCommandBase> CCommandFixForcePlatform::CreateInstance() const {
  return std::make_unique<CCommandFixForcePlatform>();
}

bool CCommandFixForcePlatform::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  // Each check stands to the left of the && with the result so far, so all of them run and log
  // their faults even after one has failed.
  bool given = RequiredParametersGiven(log, properties, *this);
  // The values the platforms store as floats and channel numbers, refused before anything changes.
  given = NumberListsGiven(log, properties,
                           {"FP_ORIGIN", "FP_CALMATRIX", "FP_COP_POLYNOMIAL", "FP_COP_TRANSLATION", "FP_COP_ROTATION"}) &&
          given;
  // The upper limit is the largest signed 16-bit number; 0 is allowed because it fills channel
  // places that a type leaves unused.
  return WholeNumberListGiven(log, properties, "FP_CHANNEL", 0, 32767) && given;
}

bool CCommandFixForcePlatform::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) {
    // The flag is a member and outlives the call, so a refused run does not leave the mode of an
    // earlier one behind.
    calibrationFileMode = false;
    return false;
  }
  // Taken before parsing, so PlatformCommandFiles can tell the entries this run has added to the
  // log from older ones.
  const size_t mark = log.entries.size();
  calibrationFileMode = GetBoolValue("MODIFY_CAL_FILE") || g_ApplicationMode == kModeModelBuilder;
  ParsedParameters parsed = Parse(*this, log);
  log.AddMessage(24013);

  std::vector<ZIdCapDataFile*> files;
  const kw::force::PlatformFiles found =
      kw::force::PlatformCommandFiles(calibrationFileMode, "Modify_Force_Platform_Parameters", log, mark, files);
  if (found == kw::force::PlatformFiles::kGlobal) return true;
  if (found == kw::force::PlatformFiles::kMissing) {
    calibrationFileMode = false;
    return false;
  }

  const bool save = GetBoolValue("UPDATE_C3D_FILE");
  std::string rememberedFolder;
  std::vector<std::string> changed;
  bool refused = false;
  for (ZIdCapDataFile* motionFile : files) {
    C3DFile* file = kw::force::PlatformCommandC3D(*motionFile, log, refused);
    if (file == nullptr) continue;
    // An FP_USED that is empty or 0 checks the lists against the file's own count; ApplyEdits
    // later uses usedGiven to tell the two apart.
    const int used = parsed.used != 0 ? parsed.used : file->m_ForceItems.used;
    // Expressions are evaluated against the same file name in either mode, passed as the motion
    // file or as the model.
    const std::string fileContext = calibrationFileMode ? std::string() : file->GetFileName();
    const std::string modelContext = calibrationFileMode ? file->GetFileName() : std::string();
    bool failed = used > 0 && !CheckConsistency(parsed, used, log);
    // A channel number is one of the file's analog channels (0 fills the places a type leaves
    // unused): a platform on another gives no force.
    for (int channel : parsed.channels) {
      if (channel == 0 || kw::force::ChannelInFile(channel, file->m_AnalogUsed)) continue;
      log.AddString(FormatStdString("\tError! FP_CHANNEL holds \"%s\", whose item \"%d\" is not an analog channel of %s "
                                    "(it has %d).",
                                    GetValue("FP_CHANNEL").c_str(), channel, file->GetFileName().c_str(),
                                    static_cast<int>(file->m_AnalogUsed)),
                    LOG_ERROR);
      failed = true;
      break;
    }

    // Stays 0, 0 when FP_ZERO is not given, and ApplyEdits then does not write it.
    std::vector<int> zeroPair(2, 0);
    for (size_t i = 0; i < 2 && parsed.zeroGiven; ++i)
      if (!kw::force::EvaluateZeroFrame(parsed.zeroPair[i], fileContext, modelContext, zeroPair[i])) {
        log.AddString("\tError! FP_ZERO holds \"" + GetValue("FP_ZERO") + "\", whose item \"" + parsed.zeroPair[i] +
                          "\" is no frame number " + kw::force::ZeroFrameSpan() + " for " + file->GetFileName() + ".",
                      LOG_ERROR);
        failed = true;
      }
    std::vector<int> zeros;
    for (const std::string& item : parsed.zeros) {
      int frame = 0;
      if (!kw::force::EvaluateZeroFrame(item, fileContext, modelContext, frame)) {
        log.AddString("\tError! FP_ZEROS holds \"" + GetValue("FP_ZEROS") + "\", whose item \"" + item +
                          "\" is no frame number " + kw::force::ZeroFrameSpan() + " for " + file->GetFileName() + ".",
                      LOG_ERROR);
        failed = true;
      }
      // Pushed even after a failure, so the remaining items are still checked and reported before
      // the command stops.
      zeros.push_back(frame);
    }
    // No edit has been made to this file yet, so stopping here needs no undoing.
    if (failed) {
      // The command stops at the first file it cannot edit; the files before it stay edited.
      log.AddString("\tError! Modify_Force_Platform_Parameters stopped at " + file->GetFileName() +
                        (changed.empty() ? "; no file was changed." : "; files already changed: " + JoinNames(changed)),
                    LOG_ERROR);
      calibrationFileMode = false;
      return false;
    }

    // Weaker than failed: bad corners leave out this file's whole edit, but its report is still
    // logged and the loop goes on to the next file.
    bool cornersFailed = false;
    std::vector<float> corners;
    // FP_CORNER1 decides whether corners are edited at all. Once it is given, an item lacking in
    // any of the other three lists counts as missing data.
    if (!parsed.corners[0].empty()) {
      // Twelve values per platform, with coordinate j of corner k of platform p at 12p + 3k + j.
      // For p = 1, k = 2, j = 1 that is place 19, taken from item 4 of FP_CORNER3, all counted
      // from 0.
      corners.assign(12 * static_cast<size_t>(std::max(used, 0)), 0.0f);
      for (int p = 0; p < used; ++p)
        for (int k = 0; k < 4; ++k)
          for (int j = 0; j < 3; ++j) {
            const std::vector<std::string>& list = parsed.corners[static_cast<size_t>(k)];
            const size_t item = 3 * static_cast<size_t>(p) + static_cast<size_t>(j);
            double value = kNoData;
            if (item >= list.size() || !kw::force::EvaluateNumberText(list[item], fileContext, modelContext, value))
              value = kNoData;
            const float stored = static_cast<float>(value);
            corners[12 * static_cast<size_t>(p) + 3 * static_cast<size_t>(k) + static_cast<size_t>(j)] = stored;
            // Only the first bad item is logged by name, because cornersFailed is set just after;
            // the general line after the loops covers the rest.
            if (stored == kNoData && item < list.size() && !cornersFailed)
              log.AddString(std::string("\tError! ") + kPlatformCornerNames[k] + " holds \"" +
                                GetValue(kPlatformCornerNames[k]) + "\", whose item \"" + list[item] +
                                "\" gives no coordinate for " + file->GetFileName() + ".",
                            LOG_ERROR);
            if (stored == kNoData) cornersFailed = true;
          }
      if (cornersFailed) log.AddString("\tError! One or more of the CORNERS was specified as NO_DATA", LOG_ERROR);
      for (int p = 0; p < used && !cornersFailed; ++p) {
        // A scaled copy used only for the plane test. The values to be written stay in the file's
        // own length unit.
        float platform[4][3];
        for (int k = 0; k < 4; ++k)
          for (int j = 0; j < 3; ++j)
            platform[k][j] = corners[12 * static_cast<size_t>(p) + 3 * static_cast<size_t>(k) + static_cast<size_t>(j)] *
                             static_cast<float>(kw::force::FileLengthFactor(*file));
        const std::string fault = kw::force::CornersFault(platform);
        if (fault.empty()) continue;
        log.AddString(FormatStdString("\tError! The corners FP_CORNER1 to FP_CORNER4 give FP%d corners that span no plane "
                                      "(%s); the platforms of %s are unchanged.",
                                      p + 1, fault.c_str(), file->GetFileName().c_str()),
                      LOG_ERROR);
        cornersFailed = true;
      }
    }

    // Must precede the edit: it holds the parameters as the file stores them, from which untouched
    // values are put back, and the save below needs it too.
    const ForcePlatformSnapshot stored = SnapshotForcePlatformParameters(*file);
    if (!cornersFailed) {
      // The count before the edit, so that signals of platforms that disappear can be found
      // afterwards: going from 3 to 2 leaves those of FP3 to be removed.
      const int before = file->m_ForceItems.used;
      // What the platforms give when written back with no edit. A parameter that comes out the
      // same after the edit was not really changed, and so can keep its stored form.
      const ForcePlatformSnapshot unedited = RegeneratedForcePlatformParameters(*file);
      // The edit is put back whole when a save of the file would then have no room for a list it
      // cannot do without.
      std::string unwritten;
      const bool whole = file->RewriteTogether([&] {
        ApplyEdits(*file, parsed, parsed.corners[0].empty() ? nullptr : &corners,
                   parsed.zeros.empty() ? nullptr : &zeros, zeroPair, log);
        {
          // A value written as the platforms hold it (an origin's sign as the reader settled it)
          // keeps the file's own.
          C3DForceParameterAccess access(*file);
          // When only some platforms were edited, the others get their stored values back; an
          // empty list means that no such limit applies.
          if (!editedPlatforms.empty()) KeepUneditedPlatforms(access, stored, editedPlatforms);
          KeepUneditedValues(access, stored, unedited);
        }
        // Repeated because the two steps above work from the snapshot, which still holds the
        // matrix and could bring it back.
        if (parsed.deleteMatrix) file->DeleteParameter("CAL_MATRIX", "FORCE_PLATFORM");
        // The order matters: the platforms are read again from the parameters, the signals are
        // computed from them, leftover signals are removed, and the groups are then built from
        // what remains.
        file->ReadForcePlatformParameters();
        file->ComputeForcePlatformSignals();
        kw::force::RemoveSignalsOfRemovedPlatforms(*file, before);
        file->UpdateForceGroups();
      }, unwritten);
      if (whole) {
        changed.push_back(file->GetFileName());
      } else {
        // Read before the platforms are loaded again, while they still have the edited count. If
        // an edit from 2 to 3 was put back, this is 3, and the signals of FP3 are removed again.
        const int edited = file->m_ForceItems.used;
        file->ReadForcePlatformParameters();
        file->ComputeForcePlatformSignals();
        kw::force::RemoveSignalsOfRemovedPlatforms(*file, edited);
        kw::core::LogRefusal(log, file->GetFileName() + " is left unchanged: " + unwritten + ".");
        refused = true;
        // A file put back gets no report and no save.
        continue;
      }
    }
    file->UpdateForceGroups();
    LogForcePlatformReport(log, *file);
    // A failed save does not stop the loop, but the command then returns false. The remembered
    // folder is declared outside the loop, so it is shared by all files.
    if (save && !kw::force::SaveForcePlatformEdit(*file, stored, rememberedFolder, log)) refused = true;
  }
  calibrationFileMode = false;
  return !refused;
}

// ---------------------------------------------------------------------------------------------
// The dialog exchange

namespace {

// Grows the list as needed, so a value list longer than the type list adds platforms instead of
// being cut. The reference holds only until a later call grows the list again.
ForcePlatformDialogPlatform& PlatformAt(ForcePlatformDialogValues& v, size_t index) {
  if (index >= v.platforms.size()) v.platforms.resize(index + 1);
  return v.platforms[index];
}

std::vector<int> TypesOf(const ForcePlatformDialogValues& v) {
  std::vector<int> types;
  for (const auto& p : v.platforms) types.push_back(p.type);
  return types;
}

}  // namespace

// Spreads the flat parameter lists over one record per platform. The two forms differ in that
// dialogForm leaves the calibration file mode alone and shows 0, 0 for a platform without zero
// frames, where the other form leaves its pair empty.
ForcePlatformDialogValues CCommandFixForcePlatform::ToDialogValues(bool dialogForm) {
  ForcePlatformDialogValues v;
  v.updateFile = GetBoolValue("UPDATE_C3D_FILE");
  if (!dialogForm) {
    calibrationFileMode = GetBoolValue("MODIFY_CAL_FILE");
    v.calibrationFile = calibrationFileMode;
  }
  std::vector<int> types;
  GetIntListValue("FP_TYPE", types);
  const int used = GetIntValue("FP_USED");
  // The 0 keeps a negative FP_USED from turning into a huge size.
  v.platforms.resize(static_cast<size_t>(std::max({used, static_cast<int>(types.size()), 0})));
  for (size_t i = 0; i < types.size(); ++i)
    PlatformAt(v, i).type = kw::force::CurrentPlatformType(types[i], static_cast<int>(i) + 1, nullptr);

  GetListValue("FP_ZERO", v.zeroPair);
  std::vector<std::string> zeros;
  GetListValue("FP_ZEROS", zeros);
  for (size_t p = 0; p < types.size(); ++p) {
    ForcePlatformDialogPlatform& platform = PlatformAt(v, p);
    // Platform p owns items 2p and 2p + 1 and needs both; half a pair counts as none.
    if (2 * p + 1 < zeros.size())
      platform.zeros = {zeros[2 * p], zeros[2 * p + 1]};
    else if (dialogForm)
      platform.zeros = {"0", "0"};
    else
      platform.zeros.clear();
  }

  std::vector<float> values;
  GetDoubleListValue("FP_COP_POLYNOMIAL", values);
  // Value k belongs to platform k / 12 at place k % 12, so value 14 is the third coefficient of
  // the second platform. The lists below work the same way with 3 values each.
  for (size_t k = 0; k < values.size(); ++k) PlatformAt(v, k / 12).copPolynomial[k % 12] = values[k];
  GetDoubleListValue("FP_COP_TRANSLATION", values);
  for (size_t k = 0; k < values.size(); ++k) PlatformAt(v, k / 3).copTranslation[k % 3] = values[k];
  GetDoubleListValue("FP_COP_ROTATION", values);
  for (size_t k = 0; k < values.size(); ++k) PlatformAt(v, k / 3).copRotation[k % 3] = values[k];

  const TypeSizes sizes = SizesOf(types);
  std::vector<int> channels;
  GetIntListValue("FP_CHANNEL", channels);
  // The list is cut in groups of the widest type's channel count, the same grouping that
  // FromDialogValues writes. With groups of 8, value 9 is the second channel of the second
  // platform.
  const size_t group = static_cast<size_t>(sizes.channels);
  for (size_t k = 0; k < channels.size(); ++k) PlatformAt(v, k / group).channels[k % group] = channels[k];
  GetDoubleListValue("FP_ORIGIN", values);
  for (size_t k = 0; k < values.size(); ++k) PlatformAt(v, k / 3).origin[k % 3] = values[k];

  v.storage = kw::pipeline::EqualsNoCase(GetValue("STORE_CALMATRIX"), "BYCOLUMN") ? "BYCOLUMN" : "BYROW";
  GetDoubleListValue("FP_CALMATRIX", values);
  const size_t rows = static_cast<size_t>(sizes.rows), columns = static_cast<size_t>(sizes.columns);
  const size_t block = rows * columns;
  const bool byColumn = v.storage == "BYCOLUMN";
  // The dialog's grid is always 12 wide, whatever the matrix size. In a 6 x 8 matrix, value 7 is
  // row 0, column 7 by row and goes to cell 7; by column it is row 1, column 1 and goes to cell
  // 13.
  for (size_t k = 0; k < values.size(); ++k) {
    const size_t i = k % block;
    const size_t r = byColumn ? i % rows : i / columns;
    const size_t c = byColumn ? i / rows : i % columns;
    PlatformAt(v, k / block).calMatrix[12 * r + c] = values[k];
  }

  std::array<std::vector<std::string>, 4> corners;
  for (int k = 0; k < 4; ++k) GetListValue(kPlatformCornerNames[k], corners[static_cast<size_t>(k)]);
  const size_t n = corners[0].size();
  // Corners are shown only where the lists match in length: the first three need equal lengths,
  // while the fourth needs just the first two to agree and shows blanks where its own list is
  // short.
  if (n == corners[1].size()) {
    auto item = [](const std::vector<std::string>& list, size_t i) { return i < list.size() ? list[i] : std::string(); };
    if (n == corners[2].size()) {
      if (v.platforms.size() < n / 3) v.platforms.resize(n / 3);
      // Also runs for an incomplete last platform: 7 items give three platforms, the last with one
      // coordinate and two blanks.
      for (size_t p = 0; 3 * p < n; ++p)
        for (size_t k = 0; k < 3; ++k) {
          auto& corner = PlatformAt(v, p).corners[k];
          corner.assign(3, std::string());
          for (size_t j = 0; j < 3; ++j) corner[j] = item(corners[k], 3 * p + j);
        }
    }
    for (size_t p = 0; p < v.platforms.size(); ++p) {
      auto& corner = v.platforms[p].corners[3];
      corner.assign(3, std::string());
      for (size_t j = 0; j < 3; ++j) corner[j] = item(corners[3], 3 * p + j);
    }
  }
  return v;
}

// The reverse of ToDialogValues. Each list is written with the same grouping that is used for
// reading, so values return to the same platform and place.
void CCommandFixForcePlatform::FromDialogValues(const ForcePlatformDialogValues& v) {
  const size_t count = v.platforms.size();
  // No platforms gives an empty value and not 0, because Execute takes a given 0 as an order to
  // set the platform count to 0.
  SetValue("FP_USED", count == 0 ? std::string() : FormatStdString("%d", static_cast<int>(count)));
  SetValue("STORE_CALMATRIX", v.storage);
  SetListValue("FP_ZERO", v.zeroPair);
  std::vector<std::string> zeros;
  bool anyPair = false;
  for (const auto& p : v.platforms) {
    const bool pair = p.zeros.size() == 2;
    anyPair = anyPair || pair;
    // A platform without a pair still takes two blank places, so the pairs after it stay in
    // position. If none has a pair, the whole parameter is left empty.
    zeros.push_back(pair ? p.zeros[0] : std::string());
    zeros.push_back(pair ? p.zeros[1] : std::string());
  }
  SetValue("FP_ZEROS", anyPair ? kw::pipeline::JoinList(zeros, "+") : std::string());
  const std::vector<int> types = TypesOf(v);
  SetIntListValue("FP_TYPE", types);
  const TypeSizes sizes = SizesOf(types);
  // Every platform writes as many channels as the widest type needs, which matches the count
  // CheckConsistency asks for.
  std::vector<int> channels;
  for (const auto& p : v.platforms)
    for (int c = 0; c < sizes.channels; ++c) channels.push_back(p.channels[static_cast<size_t>(c)]);
  SetIntListValue("FP_CHANNEL", channels);
  std::vector<float> origin;
  for (const auto& p : v.platforms) origin.insert(origin.end(), p.origin.begin(), p.origin.end());
  SetDoubleListValue("FP_ORIGIN", origin);
  std::vector<float> matrix;
  // Without a type above 3 the matrix list stays empty, in line with CheckConsistency, which would
  // drop the values anyway.
  if (sizes.anyMatrix) {
    const bool byColumn = v.storage == "BYCOLUMN";
    for (const auto& p : v.platforms) {
      // The outer loop follows the storage order, and r and c below are swapped to match. By
      // column, the second value of a matrix is row 1, column 0, which is cell 12 of the grid.
      const int outer = byColumn ? sizes.columns : sizes.rows;
      const int inner = byColumn ? sizes.rows : sizes.columns;
      for (int a = 0; a < outer; ++a)
        for (int b = 0; b < inner; ++b) {
          const int r = byColumn ? b : a, c = byColumn ? a : b;
          matrix.push_back(p.calMatrix[static_cast<size_t>(12 * r + c)]);
        }
    }
  }
  SetDoubleListValue("FP_CALMATRIX", matrix);
  for (size_t k = 0; k < 4; ++k) {
    std::vector<std::string> texts;
    // Blanks hold the places of missing coordinates, but a corner that is blank on all platforms
    // is written as empty, so it counts as not given.
    bool any = false;
    for (const auto& p : v.platforms)
      for (size_t j = 0; j < 3; ++j) {
        const std::string text = j < p.corners[k].size() ? p.corners[k][j] : std::string();
        any = any || !text.empty();
        texts.push_back(text);
      }
    SetValue(kPlatformCornerNames[k], any ? kw::pipeline::JoinList(texts, "+") : std::string());
  }
  std::vector<float> polynomial, translation, rotation;
  for (const auto& p : v.platforms) {
    polynomial.insert(polynomial.end(), p.copPolynomial.begin(), p.copPolynomial.end());
    translation.insert(translation.end(), p.copTranslation.begin(), p.copTranslation.end());
    rotation.insert(rotation.end(), p.copRotation.begin(), p.copRotation.end());
  }
  SetDoubleListValue("FP_COP_POLYNOMIAL", polynomial);
  SetDoubleListValue("FP_COP_TRANSLATION", translation);
  SetDoubleListValue("FP_COP_ROTATION", rotation);
  SetBoolListValue("UPDATE_C3D_FILE", {v.updateFile});
  // Comes last, once all the parameters hold their new values.
  RefreshScriptText();
}

// Falls back to editing the parameters as text when no dialog is registered for these values. On
// Cancel it returns false before anything is written back to the parameters.
bool CCommandFixForcePlatform::EditWithDialog(bool dialogForm) {
  if (!kw::pipeline::HasCommandDialog<ForcePlatformDialogValues>()) return EditParametersAsText();
  ForcePlatformDialogValues values = ToDialogValues(dialogForm);
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  FromDialogValues(values);
  return true;
}

bool CCommandFixForcePlatform::EditParameters() { return EditWithDialog(false); }

bool CCommandFixForcePlatform::EditParametersDialog() { return EditWithDialog(true); }
