/*
 * Repairs open C3D files in memory from one CaptureFixSettings. RewriteCaptureParameters resolves
 * names to open files and hands them one by one to RewriteOneFile, which goes through points,
 * markers, analog channels and force platforms in that order, then interprets the parameters again
 * and recomputes the platform signals. RelabelCalibrationFile renames markers for kind 2 and saves
 * the calibration file under a second name. Signal names live in g_pDataTable as well as in the
 * file's parameters, so a rename touches both. Helpers report a short list by throwing
 * std::out_of_range with the list's name, which the two public functions turn into the error text.
 */
#include "workspace/document/capture_repair.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_force_parameters.h"
#include "data/data_table.h"
#include "workspace/c3d_export.h"
#include "workspace/document/workspace_library.h"
#include "workspace/file_list.h"

namespace {
// Appended to a new label while two labels may swap names.
constexpr const char* kTemporarySuffix = "9376";
constexpr int32_t kBigEndianProcessor = 3;
constexpr int kLabelWidth = 20;

// Text of nothing but blanks gives an empty string, and " lasi\t" gives "LASI". The cast to
// unsigned char is needed because toupper is undefined for negative values, which a plain char
// above 127 can have.
std::string TrimUpper(std::string text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  const size_t last = text.find_last_not_of(" \t\r\n");
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The lookup itself loads nothing, so a file that came from the workspace library is loaded here
// before use. The result is null when there is no file list, no such file, or a file that is not a
// C3DFile.
C3DFile* OpenC3DFile(const std::string& name) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return nullptr;
  ZIdCapDataFile* file = files->FindFileNoLoad(name);
  if (file != nullptr && file->m_FromWorkspaceLibrary) LoadIndexedMotionFile(*file);
  return dynamic_cast<C3DFile*>(file);
}

// Renames the file's signals of a type from the old labels to the new ones in two passes, so that a
// new label may be another signal's old one.
void RenameInTwoPasses(C3DFile& file, SignalType type, const std::vector<std::string>& oldLabels,
                       const std::vector<std::string>& newLabels, bool describePoints) {
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return;
  const size_t count = std::min(oldLabels.size(), newLabels.size());
  // This pass parks each signal under its new label plus the suffix. To swap A and B, the signals
  // first become B9376 and A9376, so no lookup by an old label can meet a signal that already has
  // its new one. Labels without a signal are passed over, and the shorter list sets the count.
  for (size_t v = 0; v < count; ++v) {
    if (CRow* row = table->FindSignal(file.GetFileName(), oldLabels[v], type, false, "")) {
      table->RenameSignal(TrimUpper(newLabels[v] + kTemporarySuffix), row);
    }
  }
  for (size_t v = 0; v < count; ++v) {
    // Must be built exactly as in the first pass, or the parked signal is not found and keeps its
    // suffixed name.
    const std::string temporary = TrimUpper(newLabels[v] + kTemporarySuffix);
    CRow* row = table->FindSignal(file.GetFileName(), temporary, type, false, "");
    if (row == nullptr) continue;
    // The second trim matters: for "LASI " the parked name is "LASI 9376", where the suffix
    // shields the blank from the first trim. Cutting four characters leaves "LASI ", which becomes
    // "LASI" here.
    const std::string final = TrimUpper(temporary.substr(0, temporary.size() - std::char_traits<char>::length(kTemporarySuffix)));
    table->RenameSignal(final, row);
    if (describePoints) file.SetPointDescription(final, final);
  }
}

std::vector<std::string> PointLabelsOf(const C3DFile& file) {
  // Entry 0 of the label list holds no label.
  return file.m_PointLabels.size() > 1 ? std::vector<std::string>(file.m_PointLabels.begin() + 1, file.m_PointLabels.end())
                                       : std::vector<std::string>{};
}

void RewritePointParameters(C3DFile& file) {
  // In C3D a negative point scale marks coordinates stored as floating point. Taking fabs first
  // makes the result the same for either sign: 0.1 and -0.1 both give -0.1. The value goes to the
  // member, the header and the POINT group so that the three agree.
  const float scale = -std::fabs(file.m_PointScale);
  file.m_PointScale = scale;
  std::vector<uint8_t>& header = file.HeaderBytes();
  // Byte 17 is the last one written below, hence at least 18 bytes.
  if (header.size() >= 18) {
    file.WriteFloat(header.data() + 12, scale);
    const uint16_t start = file.m_PointDataStart;
    const bool big = file.GetInputProcessor() == kBigEndianProcessor;
    // The word is stored byte by byte in the file's own order, whatever the host's. A start of 258
    // (0x0102) is written as 01 02 for a big-endian file and as 02 01 otherwise.
    header[16] = static_cast<uint8_t>(big ? start >> 8 : start & 0xFF);
    header[17] = static_cast<uint8_t>(big ? start & 0xFF : start >> 8);
  }
  // Each write replaces the record it finds, and keeps it when the section has no room for the new one.
  file.WriteFloatScalar("SCALE", "POINT", scale, "Point Scale");
  file.WriteIntScalar("DATA_START", "POINT", static_cast<int16_t>(file.m_PointDataStart), "Point Data Start");
}

// Given labels come first; without them, kind 2 takes the file's own POINT DESCRIPTIONS as names,
// and other kinds leave the markers alone.
void RenameMarkers(C3DFile& file, const CaptureFixSettings& settings) {
  const int32_t points = file.m_PointsUsed;
  std::vector<std::string> labels;
  if (!settings.pointLabels.empty()) {
    // The list must cover the used points, while surplus entries are ignored: with 40 points, 42
    // labels are cut to the first 40 and 39 labels throw.
    if (settings.pointLabels.size() < static_cast<size_t>(points)) throw std::out_of_range("POINT_LABELS");
    labels.assign(settings.pointLabels.begin(), settings.pointLabels.begin() + points);
  } else if (settings.kind == 2) {
    std::vector<std::string> descriptions;
    if (!file.GetParameterStrings("DESCRIPTIONS", "POINT", descriptions)) return;
    for (std::string& d : descriptions) labels.push_back(TrimUpper(d));
  } else {
    return;
  }
  RenameInTwoPasses(file, SignalTypes::TARGET, PointLabelsOf(file), labels, true);
  file.UpdatePointGroup(false);
}

// Expects scales and offsets with one entry per used channel, as RewriteOneFile builds them. The
// parameters are written first and the samples scaled last.
void RewriteAnalogParameters(C3DFile& file, CaptureFixSettings& settings, const std::vector<float>& scales,
                             const std::vector<int32_t>& offsets) {
  const int32_t channels = file.m_AnalogUsed;
  // The count must match exactly. Unlike a short marker list, a list of another length is no
  // error: the channel names and label records just stay as they are.
  if (static_cast<int32_t>(settings.analogLabels.size()) == channels) {
    RenameInTwoPasses(file, SignalTypes::ANALOG, file.m_AnalogLabels, settings.analogLabels, false);
    for (std::string& label : settings.analogLabels) label += kTemporarySuffix;  // as the settings end up
    std::vector<std::string> labels;
    for (const std::string& label : settings.analogLabels) {
      labels.push_back(TrimUpper(label.substr(0, label.size() - std::char_traits<char>::length(kTemporarySuffix))));
    }
    // Past 255 channels the lists go on in LABELS2, DESCRIPTIONS2 ...
    file.DeleteParameter("LABELS", "ANALOG");
    file.WriteTextChain("LABELS", "ANALOG", labels, kLabelWidth, "Analog labels");
    if (settings.kind == 1 || settings.kind == 4) {
      // Both spellings are deleted, so that no older DESCRIPTION record stays beside the new
      // DESCRIPTIONS.
      file.DeleteParameter("DESCRIPTION", "ANALOG");
      file.DeleteParameter("DESCRIPTIONS", "ANALOG");
      file.WriteTextChain("DESCRIPTIONS", "ANALOG", labels, kLabelWidth, "Analog Descriptions");
    }
  }
  // Zero stands for "not given" and leaves the file's GEN_SCALE in place.
  if (settings.analogGeneralScale != 0.0f) {
    file.DeleteParameter("GEN_SCALE", "ANALOG");
    file.WriteFloatScalar("GEN_SCALE", "ANALOG", settings.analogGeneralScale, "Analog General Scale");
  }
  // For these kinds the file records a scale of 1 per channel. Kinds 1 and 2 use the given scales
  // on the samples in the switch below; kind 4 does not use them at all. Kind 3 records the given
  // scales.
  const bool unitScales = settings.kind == 1 || settings.kind == 2 || settings.kind == 4;
  std::vector<float> written = unitScales ? std::vector<float>(static_cast<size_t>(channels), 1.0f) : scales;
  if (!written.empty()) file.SetAnalogScales(written);
  file.SetAnalogOffsets(offsets);
  int dataStart = 0;
  file.InterpretParameters(&dataStart);
  // The samples are scaled by the general scale given, or else by the file's own.
  const float gen = settings.analogGeneralScale != 0.0f ? settings.analogGeneralScale : file.m_AnalogGenScale;
  // Only kind 1 passes the offsets on to the sample scaling. Kinds other than 1, 2 and 3 leave the
  // samples untouched here.
  switch (settings.kind) {
    case 1: file.ScaleAnalogFromCounts(gen, scales, offsets); break;
    case 2: file.ScaleAnalogNegated(gen, scales); break;
    case 3: file.ScaleAnalog(gen, scales); break;
    default: break;
  }
}

// The number of platform types sets the number of platforms and the last dimension of the
// per-platform arrays. With no types given, the whole FORCE_PLATFORM group is left alone.
void RewriteForcePlatformParameters(C3DFile& file, const CaptureFixSettings& settings) {
  const auto platforms = static_cast<int>(settings.platformTypes.size());
  if (platforms == 0) return;
  const int perPlatform = ChannelsPerPlatform(settings.platformTypes);
  std::vector<int16_t> channels;
  if (!settings.platformChannels.empty()) {
    // Every platform takes as many entries as the most demanding type, so types 1 and 3 together
    // need 2 x 8 = 16 channels, with eight entries for the type 1 platform too.
    const size_t needed = static_cast<size_t>(platforms) * static_cast<size_t>(perPlatform);
    if (settings.platformChannels.size() < needed) throw std::out_of_range("FP_CHANNEL");
    for (size_t i = 0; i < needed; ++i) channels.push_back(static_cast<int16_t>(settings.platformChannels[i]));
  }
  std::vector<float> origins;
  std::vector<float> corners;
  // Origins and corners are each taken whole or not at all. Too few rows, or a single kNotGiven
  // among the values, clears the flag, and the partly filled vector is then not written.
  bool originsComplete = settings.platformOrigins.size() >= static_cast<size_t>(platforms);
  bool cornersComplete = settings.platformCorners.size() >= static_cast<size_t>(platforms);
  for (int p = 0; p < platforms; ++p) {
    if (originsComplete) {
      for (float v : settings.platformOrigins[static_cast<size_t>(p)]) {
        originsComplete = originsComplete && v != kNotGiven;
        origins.push_back(v);
      }
    }
    if (cornersComplete) {
      for (float v : settings.platformCorners[static_cast<size_t>(p)]) {
        cornersComplete = cornersComplete && v != kNotGiven;
        corners.push_back(v);
      }
    }
  }
  std::vector<int16_t> types(settings.platformTypes.begin(), settings.platformTypes.end());
  const int16_t zero[] = {1, 10};
  // What the repair does not give stays the file's, for the platforms the group keeps.
  ResizePlatformParameters(file, file.m_ForceItems.used, platforms);
  // This only deletes. A write must follow each call, or the parameter is gone from the group.
  auto replace = [&](const char* name) { file.DeleteParameter(name, "FORCE_PLATFORM"); };
  replace("USED");
  file.WriteIntScalar("USED", "FORCE_PLATFORM", static_cast<int16_t>(platforms), "Force Platform's Used");
  replace("TYPE");
  const int typeDims[] = {platforms};
  file.WriteIntParameter("TYPE", "FORCE_PLATFORM", typeDims, types.data(), "Force Platform Type");
  replace("ZERO");
  const int zeroDims[] = {2};
  file.WriteIntParameter("ZERO", "FORCE_PLATFORM", zeroDims, zero, "Force Platform zeroing range");
  if (!channels.empty()) {
    replace("CHANNEL");
    // C3D arrays run fastest along the first dimension, so the list holds one platform's channels
    // after another: with six per platform, entries 0 to 5 belong to the first and 6 to 11 to the
    // second.
    const int dims[] = {perPlatform, platforms};
    file.WriteIntParameter("CHANNEL", "FORCE_PLATFORM", dims, channels.data(), "Force Platform channels");
  }
  if (originsComplete) {
    replace("ORIGIN");
    const int dims[] = {3, platforms};
    file.WriteFloatParameter("ORIGIN", "FORCE_PLATFORM", dims, origins.data(), "Force Platform origin");
  }
  if (cornersComplete) {
    replace("CORNERS");
    const int dims[] = {3, 4, platforms};
    file.WriteFloatParameter("CORNERS", "FORCE_PLATFORM", dims, corners.data(), "Force Platform Corners");
  }
  // The flag and a full set of rows are both required; otherwise the group's CAL_MATRIX is not
  // replaced here.
  if (settings.calibrationMatricesGiven && settings.calibrationMatrices.size() >= static_cast<size_t>(platforms)) {
    std::vector<float> matrices;
    for (int p = 0; p < platforms; ++p) {
      const auto& m = settings.calibrationMatrices[static_cast<size_t>(p)];
      matrices.insert(matrices.end(), m.begin(), m.end());
    }
    replace("CAL_MATRIX");
    const int dims[] = {6, 6, platforms};
    file.WriteFloatParameter("CAL_MATRIX", "FORCE_PLATFORM", dims, matrices.data(), "Force Platform Cal Matrix");
  }
}

void RewriteOneFile(C3DFile& file, CaptureFixSettings& settings) {
  const auto channels = static_cast<size_t>(file.m_AnalogUsed);
  // Channels beyond the end of a given list keep neutral values: with 8 channels and 6 scales, the
  // last two get scale 1 and offset 0. Extra entries are ignored.
  std::vector<float> scales(channels, 1.0f);
  std::vector<int32_t> offsets(channels, 0);
  for (size_t k = 0; k < channels; ++k) {
    if (k < settings.analogScales.size()) scales[k] = settings.analogScales[k];
    if (k < settings.analogOffsets.size()) offsets[k] = settings.analogOffsets[k];
  }
  // Tested ahead of the first change, so a short channel list leaves this file untouched. A short
  // marker list is noticed later, after the point scale has been rewritten.
  if (!settings.platformChannels.empty() && !settings.platformTypes.empty() &&
      settings.platformChannels.size() <
          settings.platformTypes.size() * static_cast<size_t>(ChannelsPerPlatform(settings.platformTypes))) {
    throw std::out_of_range("FP_CHANNEL");
  }
  RewritePointParameters(file);
  RenameMarkers(file, settings);
  RewriteAnalogParameters(file, settings, scales, offsets);
  RewriteForcePlatformParameters(file, settings);
  // The platform parameters have just changed, so they are interpreted again before the signals
  // are computed from them.
  int dataStart = 0;
  file.InterpretParameters(&dataStart);
  file.ComputeForcePlatformSignals();
}
}  // namespace

// Types outside the switch need 0 and so cannot lower the result, and an empty list gives 6. For
// {1, 100, 3} the running maximum goes 6, 7, 8.
int32_t ChannelsPerPlatform(const std::vector<int32_t>& types) {
  int32_t channels = 6;
  for (int32_t type : types) {
    int32_t needed = 0;
    switch (type) {
      case 1: case 2: case 4: case 10: needed = 6; break;
      case 3: case 5: case 7: case 8: needed = 8; break;
      case 6: case 9: needed = 12; break;
      case 100: needed = 7; break;
      default: break;
    }
    channels = std::max(channels, needed);
  }
  return channels;
}

std::string CorrectedCalibrationName(const std::string& name) {
  const size_t separator = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // A dot before the last separator belongs to a folder, so "trial.v2/static" counts as having no
  // extension. "run.C3D" gives "runa.c3d".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".c3d" ? name.substr(0, dot) + "a.c3d" : std::string();
}

bool RelabelCalibrationFile(CaptureFixSettings& settings, std::string& error) {
  try {
    // Guards the front() call below, which is undefined on an empty vector.
    if (settings.fileNames.empty()) throw std::out_of_range("FILE_NAME");
    CWorkspaceFileList* files = g_pWorkspaceFileList;
    auto* calibration =
        files != nullptr ? dynamic_cast<C3DFile*>(files->FindCalibrationFileByPath(settings.calibrationFileName)) : nullptr;
    // Called for its loading of a library file; the result is not needed, and a motion file that
    // is not open does not stop the relabelling.
    OpenC3DFile(settings.fileNames.front());
    if (calibration == nullptr) {
      error = "The calibration file " + settings.calibrationFileName + " is not open.";
      return false;
    }
    // Other kinds skip the renaming and go straight to saving the copy.
    if (settings.kind == 2) {
      const int32_t points = calibration->m_PointsUsed;
      std::vector<std::string> names;
      if (!settings.pointLabels.empty()) {
        if (settings.pointLabels.size() < static_cast<size_t>(points)) throw std::out_of_range("POINT_LABELS");
        names.assign(settings.pointLabels.begin(), settings.pointLabels.begin() + points);
      } else {
        names = calibration->m_PointDescriptions;
      }
      const std::vector<std::string> old = PointLabelsOf(*calibration);
      for (size_t v = 0; v < old.size() && v < names.size(); ++v) {
        if (CRow* row = g_pDataTable->FindSignal(calibration->GetFileName(), old[v], SignalTypes::TARGET, false, "")) {
          g_pDataTable->RenameSignal(TrimUpper(names[v]), row);
        }
      }
      calibration->UpdatePointGroup(false);
      int dataStart = 0;
      calibration->InterpretParameters(&dataStart);
    }
    const std::string corrected = CorrectedCalibrationName(calibration->GetFileName());
    // By now the renames of kind 2 are done and remain in memory, although no copy is saved.
    if (corrected.empty()) {
      error = "Error! The calibration file " + calibration->GetFileName() + " has no .c3d extension to name its copy by.";
      return false;
    }
    if (!calibration->SaveC3D(corrected)) {
      error = "Error! " + calibration->GetWriteError();
      return false;
    }
    ReportC3DSaveWarnings(*calibration, nullptr);
  } catch (const std::out_of_range& e) {
    // The exception text is the bare list name, so "POINT_LABELS" reads as "The list POINT_LABELS
    // has fewer entries than the file needs."
    error = std::string("Error! The list ") + e.what() + " has fewer entries than the file needs.";
    return false;
  }
  return true;
}

// Files are handled in list order and the first failure ends the run, so later names are not
// looked at. An empty list succeeds without doing anything.
bool RewriteCaptureParameters(CaptureFixSettings& settings, std::string& error) {
  for (const std::string& name : settings.fileNames) {
    C3DFile* file = OpenC3DFile(name);
    if (file == nullptr) {
      error = "Error! " + name + " is not open in the workspace.";
      return false;
    }
    try {
      RewriteOneFile(*file, settings);
    } catch (const std::out_of_range& e) {
      error = std::string("Error! The list ") + e.what() + " has fewer entries than the file needs.";
      return false;
    }
  }
  return true;
}
