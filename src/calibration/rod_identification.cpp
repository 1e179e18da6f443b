/*
 * Finds which targets of a trial sit at which place on the rod by trying the ordered choices and
 * comparing their fit costs. UsableRodCandidates gathers the targets, SearchRodChoices runs
 * through the choices of one size with RodFitCost, and IdentifyRodMarkers decides between the best
 * four and the best five. Only the rod's marker names are written, and only after a choice has
 * been found; its marker positions serve as the reference geometry and must be set beforehand.
 */
#include "calibration/rod_identification.h"

#include <algorithm>
#include <string>

#include "calibration/rod_segment.h"
#include "core/message_boxes.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/permutations.h"
#include "numerics/rigid_body_fit.h"

namespace kw::calibration {

namespace {

constexpr int32_t kTooFewTargetsMessage = 25072;
constexpr int32_t kTooManyTargetsMessage = 24124;
// Two four-marker assignments whose costs differ by less than this (metres) are ambiguous.
constexpr float kAmbiguousRodFit = 0.001f;

// The residual is the fourth value of each frame, so with four components the loop reads samples
// 3, 7, 11 and so on. The first test also keeps the step from being 0.
bool RowIsUsable(const CRow& row) {
  if (row.componentsStored < 4) return false;
  for (size_t i = 3; i < row.samples.size(); i += static_cast<size_t>(row.componentsStored)) {
    if (row.samples[i] >= 0.0f) return true;
  }
  return false;
}

struct RodSearch {
  float best = kRodFitFailed;
  std::vector<int> choice;
  // The lowest cost of a choice that assigns the roles differently from the best one.
  float runnerUp = kRodFitFailed;
};

// With ten candidates there are 5040 ordered choices of four and 30240 of five, which is why the
// number of candidates is limited.
RodSearch SearchRodChoices(const CSegment_Quorvin& rod, int size, const std::vector<RodCandidate>& candidates) {
  RodSearch search;
  const int n = static_cast<int>(candidates.size());
  CPermutations permutations(n, size);
  for (int i = 0; i < permutations.count(); ++i) {
    const int* items = permutations.Get(i);
    int choice[5];
    // The permutations count from 1, the candidate indices from 0.
    for (int k = 0; k < size; ++k) choice[k] = items[k] - 1;
    const float cost = RodFitCost(rod, size, choice, candidates);
    // Costs 0.004, 0.002, 0.003 in this order end with best 0.002 and runnerUp 0.003. A failed fit
    // costs as much as the starting value and never passes the test, so choice stays empty when
    // all fits fail.
    if (cost < search.best) {
      search.runnerUp = search.best;
      search.best = cost;
      search.choice.assign(choice, choice + size);
    } else if (cost < search.runnerUp) {
      search.runnerUp = cost;
    }
  }
  return search;
}

}  // namespace

std::vector<RodCandidate> UsableRodCandidates(ZIdCapDataFile& trial) {
  std::vector<RodCandidate> candidates;
  CDataTable* table = trial.m_pDataTable;
  if (table == nullptr) return candidates;
  // Points are numbered from 1. The candidates keep bare pointers to the table's rows and must not
  // outlive them.
  for (int32_t i = 1; i <= static_cast<int32_t>(trial.m_PointsUsed); ++i) {
    const std::string label = trial.GetTargetName(i);
    const CRow* row = table->FindSignal(trial.GetFileName(), label, SignalTypes::TARGET, false, "");
    if (row != nullptr && RowIsUsable(*row)) candidates.push_back({row->signalName, row});
  }
  return candidates;
}

float RodFitCost(const CSegment_Quorvin& rod, int size, const int* choice, const std::vector<RodCandidate>& candidates) {
  if (candidates.empty() || size < 1 || size > kRodRoleCount) return kRodFitFailed;
  const CRow* first = candidates.front().row;
  if (first == nullptr || first->componentsStored < 1) return kRodFitFailed;
  // The first candidate's signal sets the number of frames for every choice: 40 samples of 4
  // components are 10 frames, of which 1 to 9 are tried.
  const int64_t frames = static_cast<int64_t>(first->samples.size()) / first->componentsStored;
  if (frames <= 1) return kRodFitFailed;
  float model[3 * kRodRoleCount];
  for (int k = 0; k < size; ++k) std::copy_n(rod.markerPositions[static_cast<size_t>(k)].data(), 3, model + 3 * k);
  for (int32_t f = 1; f < frames; ++f) {
    float measured[3 * kRodRoleCount];
    bool visible = true;
    for (int k = 0; k < size && visible; ++k) {
      const int index = choice[k];
      const CRow* row = index >= 0 && static_cast<size_t>(index) < candidates.size() ? candidates[static_cast<size_t>(index)].row
                                                                                      : nullptr;
      // An index out of range or a row without residuals fails the whole choice at once, while a
      // hidden marker only moves the search on to the next frame.
      if (row == nullptr || row->componentsStored < 4) return kRodFitFailed;
      const float residual = row->GetValue(f, 3);
      if (residual < 0.0f) {
        visible = false;
        break;
      }
      for (int c = 0; c < 3; ++c) measured[3 * k + c] = row->GetValue(f, c);
    }
    if (!visible) continue;
    float rotation[9], translation[3];
    const float cost = FitRigidBody(size, measured, model, rotation, translation);
    // The first frame with all chosen targets visible decides alone, so two choices may be judged
    // on different frames.
    return cost < 0.0f ? kRodFitFailed : cost;
  }
  return kRodFitFailed;
}

bool IdentifyRodMarkers(CSegment_Quorvin& rod, const std::vector<RodCandidate>& candidates, CProcessingLog* log) {
  const int n = static_cast<int>(candidates.size());
  if (n < 4) {
    ShowInfoMessage(kTooFewTargetsMessage);
    if (log != nullptr) log->AddMessage(kTooFewTargetsMessage);
    return false;
  }
  if (n > kMaxRodCandidates) {
    ShowInfoMessageArg(kTooManyTargetsMessage, nullptr, std::to_string(n));
    if (log != nullptr) log->AddMessageArg(kTooManyTargetsMessage, std::to_string(n));
    return false;
  }
  const RodSearch four = SearchRodChoices(rod, 4, candidates);
  RodSearch five;
  if (n >= 5) five = SearchRodChoices(rod, 5, candidates);
  // Five markers need not beat four outright. With four at 0.001 the limit is 0.003, so five at
  // 0.0025 win; with four at 0.004 it is 0.006, so five at 0.007 lose.
  const bool takeFive =
      n >= 5 && !five.choice.empty() && five.best <= std::max(1.5f * four.best, kFiveMarkerTolerance);
  const RodSearch& chosen = takeFive ? five : four;
  if (chosen.choice.empty()) return false;
  for (size_t k = 0; k < kRodRoleCount; ++k) {
    rod.markerNames[k] = k < chosen.choice.size()
                             ? TrimmedBlanks(candidates[static_cast<size_t>(chosen.choice[k])].name)
                             : std::string();
  }
  // Best 0.0012 and runnerUp 0.0018 differ by 0.0006 and give the warning; the names stay set all
  // the same.
  if (!takeFive && log != nullptr && four.runnerUp - four.best < kAmbiguousRodFit) {
    log->AddEntry("Warning! The rod's four markers fit more than one assignment of their roles equally well: "
                  "check the marker assignment.",
                  LOG_WARNING);
  }
  return true;
}

bool IdentifyRodMarkers(CSegment_Quorvin& rod, ZIdCapDataFile& trial, CProcessingLog* log) {
  return IdentifyRodMarkers(rod, UsableRodCandidates(trial), log);
}

}  // namespace kw::calibration
