// The real-time forms of the force-platform commands: they write into the live platforms of the
// real-time engine (workspace/real_time_signals.h) instead of a motion file, and log nothing.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstdlib>

#include "commands/force/fix_force_platform.h"
#include "commands/force/force_command_support.h"
#include "commands/force/modify_one_force_platform.h"
#include "commands/force/update_force_corners.h"
#include "core/strings.h"
#include "force/force_math.h"
#include "force/platform_rule.h"
#include "workspace/real_time_signals.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"
#include "core/number_text.h"
#include "pipeline/parameter_numbers.h"

namespace {

using kw::workspace::RealTimeForcePlatforms;

// The live platforms the command's real-time form may change: null when there is no engine or
// the platforms come from the active motion file. Platforms from the plug-in are taken over (the
// re-apply flag set) and then stay as the commands set them.
RealTimeForcePlatforms* TakeLivePlatforms(IRealTimeSignals*& signals) {
  signals = kw::workspace::RealTimeSignals();
  RealTimeForcePlatforms* live = signals != nullptr ? signals->ForcePlatforms() : nullptr;
  if (live == nullptr || live->source == kw::workspace::kForcesFromCalibrationFile) return nullptr;
  if (live->source == kw::workspace::kForcesFromPlugin) live->reapply = true;
  live->source = kw::workspace::kForcesAsCommandsSet;
  if (live->reapply) {
    ++live->reloads;
    live->reapply = false;
  }
  return live;
}

// Capture units per metre of the live platforms (1 when the engine gives none usable).
float CaptureUnitsPerMetre(const RealTimeForcePlatforms& live) {
  return live.captureUnitsPerMetre > 0.0f && std::isfinite(live.captureUnitsPerMetre) ? live.captureUnitsPerMetre
                                                                                        : 1.0f;
}

long RoundedFactor(float factor) { return std::lround(static_cast<double>(factor) * 100000.0); }

// Whether a real-time form applies its parameters now: after a reload of the live platforms since
// it last applied them (appliedReload then takes the reload), when its own change flag is set, or
// when the capture units changed at five decimals.
bool ApplicationDue(const RealTimeForcePlatforms& live, uint32_t& appliedReload, bool changed, float lastFactor) {
  const bool reloaded = appliedReload != live.reloads;
  appliedReload = live.reloads;
  return reloaded || changed || RoundedFactor(CaptureUnitsPerMetre(live)) != RoundedFactor(lastFactor);
}

// The command's parameter check with a log of its own, which nobody sees.
bool ParametersPassQuietly(CCommandBase& command) {
  CProcessingLog scratch;
  scratch.minimumSeverity = 1;
  return command.CheckParameters(command, scratch);
}

// What a command would have logged, as the engine's report lines.
void ReportLines(IRealTimeSignals& signals, const CProcessingLog& messages) {
  for (const CProcessingLogEntry& entry : messages.entries) signals.ReportLine(TrimmedBlanks(entry.text));
}

// The most platforms the live streams carry (the count of a stream is a byte).
constexpr int kMaxLivePlatforms = 255;

// The largest of the per-type numbers of the platforms, from 6.
int LargestChannelCount(const CForceItems& items) {
  int count = 6;
  for (const CForceItem& item : items.items) count = GetForcePlatformChannelCount(count, item.type);
  return std::min(count, 12);
}

}  // namespace

void CCommandFixForcePlatform::PrepareRealTime() {
  IRealTimeSignals* signals = nullptr;
  RealTimeForcePlatforms* live = TakeLivePlatforms(signals);
  if (live == nullptr) return;
  const float f = CaptureUnitsPerMetre(*live);
  if (!ApplicationDue(*live, appliedRealTimeReload, realTimePending, appliedCaptureUnitFactor)) return;

  // Every corner and zero item gives its number as the batch form reads it (an expression evaluated
  // without a file); one that gives none leaves the live platforms as they were, said in a line.
  static constexpr const char* kCorners[4] = {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"};
  std::array<std::vector<float>, 4> cornerValues;
  std::vector<int32_t> zeroFrames, zerosFrames;
  std::string unread;
  auto number = [&](const char* name, const std::string& item, double& value) {
    if (kw::force::EvaluateNumberText(item, std::string(), std::string(), value) && value != kw::force::kNoData)
      return true;
    if (unread.empty())
      unread = FormatStdString("Modify_Force_Platform_Parameters: %s holds \"%s\", whose item \"%s\" gives no number "
                               "in the stream; the live platforms were not changed.",
                               name, GetValue(name).c_str(), item.c_str());
    return false;
  };
  auto frames = [&](const char* name, std::vector<int32_t>& out) {
    std::vector<std::string> list;
    GetListValue(name, list);
    for (const std::string& item : list) {
      int frame = 0;
      if (!kw::force::EvaluateZeroFrame(item, std::string(), std::string(), frame) && unread.empty())
        unread = FormatStdString("Modify_Force_Platform_Parameters: %s holds \"%s\", whose item \"%s\" is no frame "
                                 "number %s in the stream; the live platforms were not changed.",
                                 name, GetValue(name).c_str(), item.c_str(), kw::force::ZeroFrameSpan().c_str());
      out.push_back(frame);
    }
  };
  for (size_t k = 0; k < 4; ++k) {
    std::vector<std::string> corner;
    GetListValue(kCorners[k], corner);
    for (const std::string& item : corner) {
      double value = 0.0;
      number(kCorners[k], item, value);
      cornerValues[k].push_back(static_cast<float>(value));
    }
  }
  frames("FP_ZERO", zeroFrames);
  frames("FP_ZEROS", zerosFrames);
  if (!unread.empty()) signals->ReportLine(unread);

  if (unread.empty() && ParametersPassQuietly(*this)) {
    CForceItems& items = live->platforms;
    // The count FP_USED gives; an empty one leaves no platforms.
    const int used = GetValue("FP_USED").empty() ? 0 : std::clamp(GetIntValue("FP_USED"), 0, kMaxLivePlatforms);
    items.used = static_cast<uint16_t>(used);
    items.items.resize(static_cast<size_t>(used));
    std::vector<CForceItem>& platforms = items.items;
    const size_t count = platforms.size();

    // Types; the changed ones are reported as lines, never in a box.
    std::vector<int> types;
    GetIntListValue("FP_TYPE", types);
    CProcessingLog messages;
    messages.minimumSeverity = 1;
    for (size_t i = 0; i < types.size() && i < count; ++i)
      platforms[i].type = static_cast<int16_t>(
          kw::force::CurrentPlatformType(types[i], static_cast<int>(i) + 1, &messages, false));
    ReportLines(*signals, messages);

    std::vector<int> channels;
    GetIntListValue("FP_CHANNEL", channels);
    const size_t group = static_cast<size_t>(LargestChannelCount(items));
    for (size_t p = 0; p < count && (p + 1) * group <= channels.size(); ++p)
      for (size_t c = 0; c < group; ++c) platforms[p].channels[c] = static_cast<int16_t>(channels[p * group + c]);

    // Origins: x and y in capture units; the z of each origin is kept.
    std::vector<float> origin;
    GetDoubleListValue("FP_ORIGIN", origin);
    for (size_t p = 0; p < count && (p + 1) * 3 <= origin.size(); ++p) {
      platforms[p].origin[0] = origin[3 * p] / f;
      platforms[p].origin[1] = origin[3 * p + 1] / f;
    }

    const std::string storage = CompareNoCase(GetValue("STORE_CALMATRIX"), "BYCOLUMN") == 0 ? "BYCOLUMN" : "BYROW";
    items.matricesByColumn = storage == "BYCOLUMN";
    std::vector<float> matrix;
    GetDoubleListValue("FP_CALMATRIX", matrix);
    if (!matrix.empty()) {
      int rows = 6, columns = 6;
      for (const CForceItem& item : platforms)
        if (item.type >= 4 && item.type <= 100) {
          rows = GetCalMatrixRows(rows, item.type);
          columns = GetCalMatrixColumns(columns, item.type);
        }
      const size_t r = static_cast<size_t>(std::min(rows, 12)), c = static_cast<size_t>(std::min(columns, 12));
      const bool byRow = storage == "BYROW";
      for (size_t p = 0; p < count && (p + 1) * r * c <= matrix.size(); ++p)
        for (size_t i = 0; i < r; ++i)
          for (size_t j = 0; j < c; ++j) {
            float value = byRow ? matrix[(p * r + i) * c + j] : matrix[(p * c + j) * r + i];
            if (IsMomentCalMatrixElement(platforms[p].type, static_cast<int>(i), static_cast<int>(j), storage))
              value /= f;
            platforms[p].calMatrix[12 * i + j] = value;
          }
    }

    // Corners: three values per platform, in capture units.
    for (size_t k = 0; k < 4; ++k) {
      const std::vector<float>& corner = cornerValues[k];
      for (size_t p = 0; p < count && (p + 1) * 3 <= corner.size(); ++p)
        for (size_t a = 0; a < 3; ++a) platforms[p].corners[k][a] = corner[3 * p + a] / f;
    }

    if (zeroFrames.size() == 2)
      for (size_t k = 0; k < 2; ++k) items.defaultZeroRange[k] = zeroFrames[k];
    for (size_t p = 0; p < count && (p + 1) * 2 <= zerosFrames.size(); ++p)
      for (size_t k = 0; k < 2; ++k) platforms[p].zeroRange[k] = zerosFrames[2 * p + k];

    // The centre-of-pressure corrections: the polynomial and translation in capture units; the
    // rotation is in degrees and is taken as it is.
    std::vector<float> polynomial, translation, rotation;
    GetDoubleListValue("FP_COP_POLYNOMIAL", polynomial);
    GetDoubleListValue("FP_COP_TRANSLATION", translation);
    GetDoubleListValue("FP_COP_ROTATION", rotation);
    for (size_t p = 0; p < count && (p + 1) * 12 <= polynomial.size(); ++p)
      for (size_t k = 0; k < 12; ++k) platforms[p].copPolynomial[k] = polynomial[12 * p + k] / f;
    for (size_t p = 0; p < count && (p + 1) * 3 <= translation.size(); ++p)
      for (size_t k = 0; k < 3; ++k) platforms[p].copTranslation[k] = translation[3 * p + k] / f;
    for (size_t p = 0; p < count && (p + 1) * 3 <= rotation.size(); ++p)
      for (size_t k = 0; k < 3; ++k) platforms[p].copRotation[k] = rotation[3 * p + k];
  }
  realTimePending = false;
  appliedCaptureUnitFactor = f;
}

void CCommandModifyOneForcePlatform::PrepareRealTime() {
  IRealTimeSignals* signals = nullptr;
  RealTimeForcePlatforms* live = TakeLivePlatforms(signals);
  if (live == nullptr) return;
  const float f = CaptureUnitsPerMetre(*live);
  if (!ApplicationDue(*live, appliedRealTimeReload, changedForRealTime, lastRealTimeScale)) return;

  const int number = GetIntValue("FP_SELECTED");
  if (ParametersPassQuietly(*this) && !GetValue("FP_SELECTED").empty() && number >= 1) {
    if (number > kMaxLivePlatforms) {
      signals->ReportLine(FormatStdString("Modify_One_Force_Platform: FP%d is beyond the %d live platforms a stream "
                                          "may have; the live platforms were not changed.",
                                          number, kMaxLivePlatforms));
    } else {
      CForceItems& items = live->platforms;
      const auto n = static_cast<size_t>(number);
      if (items.items.size() < n) items.items.resize(n);
      if (items.used < number) items.used = static_cast<uint16_t>(number);
      CProcessingLog messages;
      messages.minimumSeverity = 1;
      // The stream's channels are numbered as it sends them: any 16-bit channel number is one.
      FillPlatform(items.items[n - 1], 1.0 / f, items.matricesByColumn, 32767, "the live platforms", std::string(),
                   std::string(), messages);
      ReportLines(*signals, messages);
    }
  }
  changedForRealTime = false;
  lastRealTimeScale = f;
}

void CCommandUpdateForceCorners::PrepareRealTime() {
  IRealTimeSignals* signals = nullptr;
  RealTimeForcePlatforms* live = TakeLivePlatforms(signals);
  if (live == nullptr || g_pWorkspaceModelList == nullptr) return;
  const IWorkspaceLinkModel* model = g_pWorkspaceModelList->currentModel;
  if (model == nullptr) return;
  if (!ParametersPassQuietly(*this)) return;
  static constexpr const char* kLists[4] = {"CORNER_LANDMARK_1", "CORNER_LANDMARK_2", "CORNER_LANDMARK_3",
                                            "CORNER_LANDMARK_4"};
  std::array<std::vector<std::string>, 4> lists;
  for (size_t k = 0; k < 4; ++k) GetTrimmedListValue(kLists[k], lists[k]);
  const std::vector<std::string> known = model->AllLandmarkNames();
  for (const auto& list : lists)
    for (const std::string& landmark : list)
      if (std::none_of(known.begin(), known.end(),
                       [&landmark](const std::string& k) { return CompareNoCase(k, landmark) == 0; }))
        return;
  std::vector<std::string> objects;
  GetTrimmedListValue("FORCE_OBJECT_NAMES", objects);
  CForceItems& items = live->platforms;
  const int platforms = std::min<int>(items.used, static_cast<int>(items.items.size()));
  size_t next = 0;
  for (const std::string& object : objects) {
    if (next >= lists[0].size()) break;
    if (CompareNoCase(object.substr(0, 2), "FP") != 0) continue;
    const int n = kw::force::ForceObjectNumber(object);
    if (n < 1 || n > platforms) continue;
    // A landmark without a location, or landmarks that give no plane, leave the platform's corners
    // as they were.
    std::array<std::array<float, 3>, 4> corners{};
    bool located = true;
    for (size_t k = 0; k < 4 && located; ++k) located = model->GetLandmarkStaticLocation(lists[k][next], corners[k]);
    ++next;
    if (!located) continue;
    // Corners that span no plane would give the live platform no force: it keeps its own.
    float plane[4][3];
    for (size_t k = 0; k < 4; ++k)
      for (size_t a = 0; a < 3; ++a) plane[k][a] = corners[k][a];
    if (!kw::force::CornersSpanAPlane(plane)) {
      signals->ReportLine("Update_Force_Corners: the landmarks of " + object +
                          " span no plane; the live platform keeps its corners.");
      continue;
    }
    CForceItem& item = items.items[static_cast<size_t>(n - 1)];
    for (size_t k = 0; k < 4; ++k)
      for (size_t a = 0; a < 3; ++a) item.corners[k][a] = corners[k][a];
  }
}
