/*
 * Turns target positions into lifting multipliers, a weight limit and an index, and keeps every
 * result in the global signal table rather than in the object. The free functions each map plain
 * numbers to one factor; the class looks up the hand and ankle targets, calls them and stores what
 * they return. Compute reads its own earlier results back from the table, so heights and distances
 * must be stored before the factors, limits and indices built on them. ResultLines only formats
 * what the table holds, so it needs an earlier Compute. An input that cannot be found travels as
 * an empty optional or as the missing marker, and the two are treated differently.
 */
#include "exporters/lifting_equation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace kw::exporters {
namespace {

// Tested with == throughout this code, so the marker must be passed on unchanged: any arithmetic
// on it would make it look like a real value.
constexpr float kNone = kw::numerics::kMissing;

// Lifts per minute of the table's rows, and per row the multipliers for up to 1, 2 and 8 hours,
// each for V below 0.75 m and V of 0.75 m or more.
constexpr float kLiftFrequencies[17] = {0.2f, 0.5f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
// Values never rise from one row to the next within a column, so taking a later row can only lower
// the multiplier. A 0 entry brings the whole weight limit down to 0.
constexpr float kLiftFrequencyTable[17][6] = {
    {1.00f, 1.00f, 0.95f, 0.95f, 0.85f, 0.85f}, {0.97f, 0.97f, 0.92f, 0.92f, 0.81f, 0.81f},
    {0.94f, 0.94f, 0.88f, 0.88f, 0.75f, 0.75f}, {0.91f, 0.91f, 0.84f, 0.84f, 0.65f, 0.65f},
    {0.88f, 0.88f, 0.79f, 0.79f, 0.55f, 0.55f}, {0.84f, 0.84f, 0.72f, 0.72f, 0.45f, 0.45f},
    {0.80f, 0.80f, 0.60f, 0.60f, 0.35f, 0.35f}, {0.75f, 0.75f, 0.50f, 0.50f, 0.27f, 0.27f},
    {0.70f, 0.70f, 0.42f, 0.42f, 0.22f, 0.22f}, {0.60f, 0.60f, 0.35f, 0.35f, 0.18f, 0.18f},
    {0.52f, 0.52f, 0.30f, 0.30f, 0.00f, 0.15f}, {0.45f, 0.45f, 0.26f, 0.26f, 0.00f, 0.13f},
    {0.41f, 0.41f, 0.00f, 0.23f, 0.00f, 0.00f}, {0.37f, 0.37f, 0.00f, 0.21f, 0.00f, 0.00f},
    {0.00f, 0.34f, 0.00f, 0.00f, 0.00f, 0.00f}, {0.00f, 0.31f, 0.00f, 0.00f, 0.00f, 0.00f},
    {0.00f, 0.28f, 0.00f, 0.00f, 0.00f, 0.00f},
};
constexpr double kLiftTolerance = 1e-8;

}  // namespace

// The floor keeps the multiplier at 1 or below (0.25 / 0.25 = 1) and keeps a zero distance out of
// its division.
float LiftHorizontalDistance(float distance) { return std::max(distance, 0.25f); }

// Expects h to have passed through LiftHorizontalDistance. A distance of 0.5 m gives 0.25 / 0.5 =
// 0.5.
float LiftHorizontalMultiplier(float h) { return h > 0.63f ? 0.0f : 0.25f / h; }

// Heights on either side of 0.75 m are reduced alike: V = 0 gives 0.775 and V = 1.75 gives 0.7.
// The missing marker must be filtered out by the caller, because as a large negative height it
// passes the limit test and yields a huge negative factor.
float LiftVerticalMultiplier(float v) { return v > 1.75f ? 0.0f : 1.0f - 0.3f * std::fabs(v - 0.75f); }

// At the 0.25 m floor the distance multiplier is 0.82 + 0.045 / 0.25 = 1, so short travel is not
// penalised.
float LiftTravelDistance(float vOrigin, float vDestination) {
  return std::max(std::fabs(vDestination - vOrigin), 0.25f);
}

float LiftDistanceMultiplier(float d) { return d > 1.75f ? 0.0f : 0.82f + 0.045f / d; }

// Normalises the vector and takes the arc cosine of its Y part. The sign of dx drops out, so left
// and right turns count the same and the result lies in 0 to 180 degrees: (1, 1) and (-1, 1) both
// give 45, (0, -1) gives 180.
float LiftAsymmetryAngle(float dx, float dy) {
  const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  if (length < 1e-15) return 0.0f;
  // Rounding can push the quotient slightly beyond 1, where acos would return NaN.
  const double y = std::clamp(dy / length, -1.0, 1.0);
  return static_cast<float>(std::acos(y) * 180.0 / std::numbers::pi);
}

// 45 degrees gives 1 - 0.144 = 0.856; the factor is still 0.568 at 135 and drops to 0 beyond it.
float LiftAsymmetryMultiplier(float a) { return a > 135.0f ? 0.0f : 1.0f - 0.0032f * a; }

float LiftCouplingMultiplier(const std::string& coupling, float v) {
  if (CompareNoCase(coupling, "GOOD") == 0) return 1.0f;
  if (CompareNoCase(coupling, "FAIR") == 0) return v < 0.75f ? 0.95f : 1.0f;
  return 0.90f;
}

float LiftFrequencyMultiplier(float liftsPerMinute, float hours, float v) {
  int row = -1;
  for (int r = 0; r < 17 && row < 0; ++r)
    if (liftsPerMinute <= kLiftFrequencies[r] + kLiftTolerance) row = r;
  int column = -1;
  if (hours <= 1.0 + kLiftTolerance)
    column = 0;
  else if (hours <= 2.0 + kLiftTolerance)
    column = 2;
  else if (hours <= 8.0 + kLiftTolerance)
    column = 4;
  // More than 15 lifts per minute or more than 8 hours lies outside the table and counts as not
  // permitted.
  if (row < 0 || column < 0) return 0.0f;
  return kLiftFrequencyTable[row][column + (v < 0.75f ? 0 : 1)];
}

CRezovLiftingEquation::CRezovLiftingEquation(std::string fileName, std::string resultFolder, std::string targetFolder,
                                             std::string rightAnkle, std::string leftAnkle, std::string rightHand,
                                             std::string leftHand)
    : fileName_(std::move(fileName)),
      resultFolder_(std::move(resultFolder)),
      targetFolder_(std::move(targetFolder)),
      rightAnkle_(std::move(rightAnkle)),
      leftAnkle_(std::move(leftAnkle)),
      rightHand_(std::move(rightHand)),
      leftHand_(std::move(leftHand)) {}

// Const because it changes the global table and not this object. Does nothing when there is no
// table.
void CRezovLiftingEquation::Store(const std::string& metric, std::optional<float> value) const {
  if (g_pDataTable == nullptr) return;
  const std::string folder = NormalizeFolderName(resultFolder_);
  CRow* row = g_pDataTable->FindSignal(fileName_, metric, SignalTypes::METRIC, true, folder);
  if (row == nullptr) {
    auto made = std::make_unique<CRow>(fileName_, metric, folder, SignalTypes::METRIC, 1);
    made->componentsStored = made->componentsUsed = 1;
    // The row stays owned here until the table has accepted it; if AddSignal fails, the unique_ptr
    // deletes it and the metric stays absent.
    if (!g_pDataTable->AddSignal(made.get())) return;
    row = made.release();
  }
  // Emptied before the value is looked at, so a repeated Compute with missing targets cannot leave
  // a result of the previous run for later steps to read.
  row->samples.clear();
  row->history.clear();
  if (value) row->samples.push_back(*value);
}

// Folds an absent row, an empty row and a stored marker into one empty optional, so callers that
// multiply values need a single test.
std::optional<float> CRezovLiftingEquation::Value(const std::string& metric) const {
  const float v = GetResult(metric);
  if (v == kNone) return std::nullopt;
  return v;
}

float CRezovLiftingEquation::GetResult(const std::string& metric) const {
  if (g_pDataTable == nullptr) return kNone;
  const CRow* row =
      g_pDataTable->FindSignal(fileName_, metric, SignalTypes::METRIC, true, NormalizeFolderName(resultFolder_));
  return row == nullptr || row->samples.empty() ? kNone : row->samples.front();
}

namespace {

// X, Y, Z of the target at a frame, or false when the target is absent, the frame lies outside it
// or its X is missing.
bool LiftTargetAt(CRow* row, int32_t frame, ToolVector& at) {
  // Frames count from 1. When this passes, all three components are written before X is tested, so
  // the output may be changed even when the result is false.
  if (row == nullptr || frame < 1) return false;
  for (int c = 0; c < 3; ++c) at[static_cast<std::size_t>(c)] = row->GetValue(frame, c);
  return at[0] != kNone;
}

}  // namespace

// Finds all four targets and averages them in pairs. The midpoints are written only on success, so
// callers must not use them after false.
bool CRezovLiftingEquation::HandsAndAnkles(float time, ToolVector& handsMid, ToolVector& anklesMid) const {
  if (g_pDataTable == nullptr) return false;
  const bool processed = IsProcessedFolderName(targetFolder_);
  const std::string folder = NormalizeFolderName(targetFolder_);
  auto find = [&](const std::string& name) {
    return g_pDataTable->FindSignal(fileName_, name, SignalTypes::TARGET, processed, folder);
  };
  CRow* ra = find(rightAnkle_);
  CRow* la = find(leftAnkle_);
  CRow* rh = find(rightHand_);
  CRow* lh = find(leftHand_);
  // Only this pointer needs its own test, because it is dereferenced for the frame; LiftTargetAt
  // handles null for the other three. The one frame number is used for every target, which relies
  // on them sharing a time base.
  if (ra == nullptr) return false;
  const int32_t frame = ra->TimeToFrame(time);
  ToolVector a, b, c, d;
  if (!LiftTargetAt(ra, frame, a) || !LiftTargetAt(la, frame, b) || !LiftTargetAt(rh, frame, c) ||
      !LiftTargetAt(lh, frame, d))
    return false;
  for (std::size_t k = 0; k < 3; ++k) {
    anklesMid[k] = (a[k] + b[k]) / 2.0f;
    handsMid[k] = (c[k] + d[k]) / 2.0f;
  }
  return true;
}

// Averages the Z of both hands without using the ankles. An absent hand target gives an empty
// optional, which leaves the metric empty; a target present but missing at that frame gives the
// marker, which is stored as a value. Compute depends on this difference.
std::optional<float> CRezovLiftingEquation::VerticalHeight(float time, bool& stored) const {
  stored = false;
  if (g_pDataTable == nullptr) return std::nullopt;
  const bool processed = IsProcessedFolderName(targetFolder_);
  const std::string folder = NormalizeFolderName(targetFolder_);
  CRow* rh = g_pDataTable->FindSignal(fileName_, rightHand_, SignalTypes::TARGET, processed, folder);
  CRow* lh = g_pDataTable->FindSignal(fileName_, leftHand_, SignalTypes::TARGET, processed, folder);
  if (rh == nullptr || lh == nullptr) return std::nullopt;
  stored = true;
  const int32_t frame = rh->TimeToFrame(time);
  ToolVector c, d;
  if (!LiftTargetAt(rh, frame, c) || !LiftTargetAt(lh, frame, d)) return kNone;
  return (c[2] + d[2]) / 2.0f;
}

void CRezovLiftingEquation::Compute(float originTime, float destinationTime) {
  auto horizontal = [&](float time, const char* h, const char* hm) {
    ToolVector hands, ankles;
    std::optional<float> value;
    // Only X and Y enter, so the height of the hands has no influence: an offset of (0.3, 0.4)
    // gives H = 0.5.
    if (HandsAndAnkles(time, hands, ankles))
      value = LiftHorizontalDistance(std::hypot(hands[0] - ankles[0], hands[1] - ankles[1]));
    Store(h, value);
    Store(hm, value ? std::optional<float>(LiftHorizontalMultiplier(*value)) : std::nullopt);
  };
  horizontal(originTime, "REZOV_HO", "REZOV_HOM");
  horizontal(destinationTime, "REZOV_HD", "REZOV_HDM");
  auto vertical = [&](float time, const char* v, const char* vm) {
    bool stored = false;
    const std::optional<float> value = VerticalHeight(time, stored);
    Store(v, value);
    // The optional may hold the marker here, so both tests are needed to keep it out of the
    // multiplier.
    Store(vm, value && *value != kNone ? std::optional<float>(LiftVerticalMultiplier(*value)) : std::nullopt);
  };
  vertical(originTime, "REZOV_VO", "REZOV_VOM");
  vertical(destinationTime, "REZOV_VD", "REZOV_VDM");
  // Read back through Value, which turns a stored marker into none; otherwise the travel distance
  // would be computed from -999999.
  const std::optional<float> vo = Value("REZOV_VO");
  const std::optional<float> vd = Value("REZOV_VD");
  const std::optional<float> d = vo && vd ? std::optional<float>(LiftTravelDistance(*vo, *vd)) : std::nullopt;
  Store("REZOV_D", d);
  Store("REZOV_DM", d ? std::optional<float>(LiftDistanceMultiplier(*d)) : std::nullopt);
  auto asymmetry = [&](float time, const char* a, const char* am) {
    ToolVector hands, ankles;
    std::optional<float> value;
    if (HandsAndAnkles(time, hands, ankles)) value = LiftAsymmetryAngle(hands[0] - ankles[0], hands[1] - ankles[1]);
    Store(a, value);
    Store(am, value ? std::optional<float>(LiftAsymmetryMultiplier(*value)) : std::nullopt);
  };
  asymmetry(originTime, "REZOV_AO", "REZOV_AOM");
  asymmetry(destinationTime, "REZOV_AD", "REZOV_ADM");
  // The coupling and frequency multipliers read a stored V, the missing marker as below 0.75 m.
  auto storedV = [&](const char* metric) -> std::optional<float> {
    const CRow* row = g_pDataTable == nullptr ? nullptr
                                              : g_pDataTable->FindSignal(fileName_, metric, SignalTypes::METRIC, true,
                                                                         NormalizeFolderName(resultFolder_));
    if (row == nullptr || row->samples.empty()) return std::nullopt;
    return row->samples.front();
  };
  // Unlike Value, storedV lets the marker through, so coupling and frequency factors can exist
  // while the vertical multiplier is empty. The limit still stays empty, because it needs all six
  // factors.
  const std::optional<float> cv = storedV("REZOV_VO");
  Store("REZOV_CM", cv ? std::optional<float>(LiftCouplingMultiplier("GOOD", *cv)) : std::nullopt);
  for (const char place : {'O', 'D'}) {
    const std::string p(1, place);
    const std::optional<float> v = storedV(place == 'O' ? "REZOV_VO" : "REZOV_VD");
    for (const int hours : {1, 2, 8}) {
      const std::string suffix = p + std::to_string(hours);
      // At 0.2 lifts per minute the first table row applies, giving 1.00, 0.95 and 0.85 for 1, 2
      // and 8 hours whatever V is.
      Store("REZOV_FM_" + suffix,
            v ? std::optional<float>(LiftFrequencyMultiplier(0.2f, static_cast<float>(hours), *v)) : std::nullopt);
      // The names are assembled from the place letter, so O gives REZOV_HOM, REZOV_VOM and
      // REZOV_AOM. The distance and coupling factors are shared by origin and destination.
      const std::optional<float> factors[6] = {Value("REZOV_H" + p + "M"), Value("REZOV_V" + p + "M"),
                                               Value("REZOV_DM"), Value("REZOV_A" + p + "M"),
                                               Value("REZOV_FM_" + suffix), Value("REZOV_CM")};
      std::optional<float> rwl;
      // Starts from 23 kg, the limit when every factor is 1. With a horizontal factor of 0.5, a
      // frequency factor of 0.85 and the rest 1, the limit is 9.775 kg, and a load of 23 kg gives
      // an index of about 2.35.
      double product = 23.0;
      bool complete = true;
      for (const auto& factor : factors) {
        // A missing factor voids the limit, whereas a factor of 0 is a valid input and produces a
        // limit of 0.
        if (!factor) complete = false;
        else product *= *factor;
      }
      if (complete) rwl = static_cast<float>(product);
      Store("REZOV_RWL_" + suffix, rwl);
      std::optional<float> li;
      // A zero limit would divide by zero, so the marker is stored instead; ResultLines recognises
      // this case by looking at the limit itself.
      if (rwl) li = *rwl == 0.0f ? kNone : load / *rwl;
      Store("REZOV_LI_" + suffix, li);
    }
  }
}

std::string CRezovLiftingEquation::ResultLines() const {
  struct Line {
    const char* key;
    const char* metric;
    const char* place;
    int conversion;  // 0 none, 1 height, 2 weight
  };
  // The order is the output order, and the first two entries are printed ahead of the load line.
  // Keys with conversion 0 must begin with "LI_", since their tail after three characters is used
  // to build a metric name.
  static const Line kLines[] = {
      {"VO", "REZOV_VO", "Origin", 1},
      {"VD", "REZOV_VD", "Destination", 1},
      {"RWL_O1", "REZOV_RWL_O1", "Origin up to 1 hour", 2},
      {"RWL_O2", "REZOV_RWL_O2", "Origin up to 2 hours", 2},
      {"RWL_O8", "REZOV_RWL_O8", "Origin up to 8 hours", 2},
      {"RWL_D1", "REZOV_RWL_D1", "Destination up to 1 hour", 2},
      {"RWL_D2", "REZOV_RWL_D2", "Destination up to 2 hours", 2},
      {"RWL_D8", "REZOV_RWL_D8", "Destination up to 8 hours", 2},
      {"LI_O1", "REZOV_LI_O1", "Origin up to 1 hour", 0},
      {"LI_O2", "REZOV_LI_O2", "Origin up to 2 hours", 0},
      {"LI_O8", "REZOV_LI_O8", "Origin up to 8 hours", 0},
      {"LI_D1", "REZOV_LI_D1", "Destination up to 1 hour", 0},
      {"LI_D2", "REZOV_LI_D2", "Destination up to 2 hours", 0},
      {"LI_D8", "REZOV_LI_D8", "Destination up to 8 hours", 0},
  };
  std::string out = "COM REZOV Results #";
  auto line = [&](const Line& l) {
    const float value = GetResult(l.metric);
    std::string text;
    if (value != kNone) {
      float converted = value;
      // Heights are stored in metres and printed in centimetres or inches: 0.75 becomes 75 or
      // about 29.55.
      if (l.conversion == 1) converted = value * (metricUnits ? 100.0f : 39.4f);
      if (l.conversion == 2 && !metricUnits) converted = value * 2.2f;
      text = F6(converted);
    } else if (l.conversion == 0 && GetResult(std::string("REZOV_RWL_") + (l.key + 3)) == 0.0f) {
      // The index has no value although its limit was computed: for LI_O1 the key's tail "O1"
      // leads to REZOV_RWL_O1, which holds 0. This separates a lift beyond the limits from absent
      // data.
      text = "RWL_IS_ZERO";
    } else {
      text = "DATA_NOT_FOUND";
    }
    out += "\r\nCOM " + std::string(l.key) + "= " + text + " " + l.place + " #";
  };
  line(kLines[0]);
  line(kLines[1]);
  out += "\r\nCOM LOAD= " + F6(load) + " #";
  for (std::size_t i = 2; i < std::size(kLines); ++i) line(kLines[i]);
  return out;
}

}  // namespace kw::exporters
