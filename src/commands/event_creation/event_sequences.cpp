#include "commands/event_creation/event_sequences.h"

#include <algorithm>
#include <limits>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "pipeline/parameter_numbers.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "numerics/interpolation.h"

namespace {

constexpr int32_t kMissingInt = -999999;

// One list of times that goes into the timeline under one name. Entries of equal time are
// ordered by rank, the higher first: a later-inserted entry goes before the earlier ones.
struct TimelineSource {
  const std::string* label = nullptr;
  std::vector<float> ownTimes;  // a sorted copy, when the row's own times are not ascending
  const float* times = nullptr;
  size_t count = 0;
  size_t stride = 1;
  int rank = 0;
  bool dedupe = false;  // a sequence label holds each of its times once

  float At(size_t i) const { return times[i * stride]; }
};

// What the timeline of one search is built from, in the order of insertion.
struct TimelinePlan {
  std::vector<const CRow*> labelRows;  // parallel to labelNames
  std::vector<std::string> labelNames;
  std::vector<bool> labelAscending;
  float latestLabelTime = -std::numeric_limits<float>::infinity();
  std::vector<const CRow*> exclusionRows;
  std::vector<std::string> exclusionNames;
  std::vector<bool> exclusionAscending;
  bool front = false;  // the pseudo-event at time 0 (BOF or an empty first name)
  std::string frontLabel;
  bool back = false;  // EOF, or an empty last name, appended after the sequence's labels
  std::string backLabel;
  float backTime = 0.0f;
};

// Whether a row's times are ascending (equal neighbours allowed); a row written by the label
// operations always is. The plain single-component case is one branch-free pass.
bool TimesAscending(const CRow& row) {
  const size_t stride = row.componentsStored > 0 ? static_cast<size_t>(row.componentsStored) : 1;
  const float* t = row.samples.data();
  const size_t n = row.samples.size();
  if (stride == 1) {
    size_t descents = 0;
    for (size_t i = 1; i < n; ++i) descents += t[i] < t[i - 1] ? 1 : 0;
    return descents == 0;
  }
  for (size_t i = stride; i < n; i += stride) {
    if (t[i] < t[i - stride]) return false;
  }
  return true;
}

const CRow* FindLabel(const std::string& file, const std::string& name) {
  return g_pDataTable->FindSignal(file, name, SignalTypes::EVENT_LABEL, false, "");
}

size_t TimeCount(const CRow& row) {
  const size_t stride = row.componentsStored > 0 ? static_cast<size_t>(row.componentsStored) : 1;
  return (row.samples.size() + stride - 1) / stride;
}

float EndOfFileTime(const std::string& fileName, float endOfFileTime, bool& found) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(fileName);
  found = file != nullptr;
  if (!file) return 0.0f;
  if (endOfFileTime >= 0.0f) return endOfFileTime;
  return static_cast<float>(file->PointFrames() - 1) / file->GetPointRate();
}

// False when a label of the sequence is missing or holds no time.
bool MakePlan(const std::vector<std::string>& names, const std::string& fileName,
              const std::vector<std::string>& exclusions, float endOfFileTime, TimelinePlan& plan) {
  if (g_pDataTable == nullptr || names.empty()) return false;
  const size_t n = names.size();
  for (size_t k = 0; k < n; ++k) {
    const std::string& s = names[k];
    if (s.empty() && k == 0) {
      plan.front = true;
      plan.frontLabel.clear();
    }
    if (s == "BOF" && k == 0) {
      plan.front = true;
      plan.frontLabel = s;
      continue;
    }
    if ((s.empty() || s == "EOF") && k == n - 1) {
      bool found = false;
      const float time = EndOfFileTime(fileName, endOfFileTime, found);
      if (found) {
        plan.back = true;
        plan.backLabel = s;
        plan.backTime = time;
      }
      continue;
    }
    if (std::find(plan.labelNames.begin(), plan.labelNames.end(), s) != plan.labelNames.end()) continue;
    const CRow* row = s.empty() ? nullptr : FindLabel(fileName, s);
    if (row == nullptr || TimeCount(*row) == 0) return false;
    plan.labelRows.push_back(row);
    plan.labelNames.push_back(s);
    const bool ascending = TimesAscending(*row);
    plan.labelAscending.push_back(ascending);
    if (ascending) {
      const size_t stride = row->componentsStored > 0 ? static_cast<size_t>(row->componentsStored) : 1;
      plan.latestLabelTime = std::max(plan.latestLabelTime, row->samples[(TimeCount(*row) - 1) * stride]);
    } else {
      for (float t : kw::events::EventTimes(*row)) plan.latestLabelTime = std::max(plan.latestLabelTime, t);
    }
  }
  for (const std::string& name : exclusions) {
    const CRow* row = name.empty() ? nullptr : FindLabel(fileName, name);
    if (row == nullptr) continue;
    plan.exclusionRows.push_back(row);
    plan.exclusionNames.push_back(name);
    plan.exclusionAscending.push_back(TimesAscending(*row));
  }
  return true;
}

// True when the instance starting at entry e matches the sequence.
template <typename Labels>
bool MatchesAt(const Labels& labels, size_t e, const std::vector<std::string>& names) {
  for (size_t j = 0; j < names.size(); ++j) {
    if (e + j >= labels.size() || *labels[e + j] != names[j]) return false;
  }
  return true;
}

// The search as defined: the whole timeline, each event inserted before the first entry whose
// time is its time or more.
bool SearchFullTimeline(const TimelinePlan& plan, const std::vector<std::string>& names, float& start,
                        float& end) {
  std::vector<float> times;
  std::vector<const std::string*> labels;
  auto insertAt = [&](float t) {
    size_t i = 0;
    while (i < times.size() && times[i] < t) ++i;
    return i;
  };
  if (plan.front) {
    times.push_back(0.0f);
    labels.push_back(&plan.frontLabel);
  }
  for (size_t s = 0; s < plan.labelRows.size(); ++s) {
    for (float t : kw::events::EventTimes(*plan.labelRows[s])) {
      const size_t i = insertAt(t);
      if (i < times.size() && times[i] == t && *labels[i] == plan.labelNames[s]) continue;
      times.insert(times.begin() + static_cast<std::ptrdiff_t>(i), t);
      labels.insert(labels.begin() + static_cast<std::ptrdiff_t>(i), &plan.labelNames[s]);
    }
  }
  if (plan.back) {
    times.push_back(plan.backTime);
    labels.push_back(&plan.backLabel);
  }
  for (size_t s = 0; s < plan.exclusionRows.size(); ++s) {
    for (float t : kw::events::EventTimes(*plan.exclusionRows[s])) {
      const size_t i = insertAt(t);
      times.insert(times.begin() + static_cast<std::ptrdiff_t>(i), t);
      labels.insert(labels.begin() + static_cast<std::ptrdiff_t>(i), &plan.exclusionNames[s]);
    }
  }
  size_t first = 0;
  while (first < times.size() && !(times[first] > start)) ++first;
  for (size_t e = first; e < times.size(); ++e) {
    if (MatchesAt(labels, e, names)) {
      start = times[e];
      end = times[e + names.size() - 1];
      return true;
    }
  }
  return false;
}

void AddSource(std::vector<TimelineSource>& sources, const CRow& row, bool sorted, const std::string& label,
               int rank, bool dedupe, float after) {
  TimelineSource source;
  source.label = &label;
  source.rank = rank;
  source.dedupe = dedupe;
  source.stride = row.componentsStored > 0 ? static_cast<size_t>(row.componentsStored) : 1;
  source.times = row.samples.data();
  source.count = TimeCount(row);
  if (!sorted) {
    source.ownTimes = kw::events::EventTimes(row);
    std::sort(source.ownTimes.begin(), source.ownTimes.end());
    source.times = source.ownTimes.data();
    source.stride = 1;
  }
  // Only times after the start can begin or continue an instance.
  size_t lo = 0, hi = source.count;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (source.At(mid) > after) hi = mid;
    else lo = mid + 1;
  }
  source.times += lo * source.stride;
  source.count -= lo;
  sources.push_back(std::move(source));  // a moved vector keeps its buffer
}

// The timeline after start, merged from the sorted lists; valid when it is sorted by time, that
// is when the appended end pseudo-event comes no earlier than any event of the sequence.
bool SearchMergedTimeline(const TimelinePlan& plan, const std::vector<std::string>& names, float& start,
                          float& end) {
  std::vector<TimelineSource> sources;
  sources.reserve(plan.labelRows.size() + plan.exclusionRows.size());
  int rank = 1;
  for (size_t s = 0; s < plan.labelRows.size(); ++s)
    AddSource(sources, *plan.labelRows[s], plan.labelAscending[s], plan.labelNames[s], rank++, true, start);
  for (size_t s = 0; s < plan.exclusionRows.size(); ++s)
    AddSource(sources, *plan.exclusionRows[s], plan.exclusionAscending[s], plan.exclusionNames[s], rank++, false,
              start);
  const float frontTime = 0.0f;
  bool frontPending = plan.front && frontTime > start;
  bool backPending = plan.back && plan.backTime > start;
  std::vector<size_t> cursor(sources.size(), 0);
  std::vector<float> lastTaken(sources.size(), 0.0f);

  std::vector<float> times;
  std::vector<const std::string*> labels;
  // Appends the next entry of the timeline; false when there is none.
  auto next = [&]() {
    int best = -3;  // -1 front, -2 back, else a source
    float bestTime = 0.0f;
    int bestRank = 0;
    auto consider = [&](int who, float t, int r) {
      if (best == -3 || t < bestTime || (t == bestTime && r > bestRank)) {
        best = who;
        bestTime = t;
        bestRank = r;
      }
    };
    for (size_t s = 0; s < sources.size(); ++s) {
      TimelineSource& source = sources[s];
      while (source.dedupe && cursor[s] > 0 && cursor[s] < source.count &&
             source.At(cursor[s]) == lastTaken[s]) {
        ++cursor[s];
      }
      if (cursor[s] < source.count) consider(static_cast<int>(s), source.At(cursor[s]), source.rank);
    }
    if (frontPending) consider(-1, frontTime, -1);
    if (backPending) consider(-2, plan.backTime, -2);
    if (best == -3) return false;
    times.push_back(bestTime);
    if (best == -1) {
      labels.push_back(&plan.frontLabel);
      frontPending = false;
    } else if (best == -2) {
      labels.push_back(&plan.backLabel);
      backPending = false;
    } else {
      const auto s = static_cast<size_t>(best);
      labels.push_back(sources[s].label);
      lastTaken[s] = bestTime;
      ++cursor[s];
    }
    return true;
  };
  const size_t n = names.size();
  for (size_t e = 0;; ++e) {
    while (times.size() < e + n && next()) {
    }
    if (e >= times.size()) return false;
    if (MatchesAt(labels, e, names)) {
      start = times[e];
      end = times[e + n - 1];
      return true;
    }
  }
}

// The merged timeline equals the one built by insertion when the end pseudo-event, appended after
// the sequence's events, comes no earlier than any of them.
bool EndComesLast(const TimelinePlan& plan) {
  if (!plan.back) return true;
  if (plan.front && plan.backTime < 0.0f) return false;
  return !(plan.latestLabelTime > plan.backTime);
}

}  // namespace

bool FindEventSequenceRanges(const std::vector<std::string>& names, float& start, const std::string& fileName,
                             const std::vector<std::string>& exclusions, float& end, float endOfFileTime) {
  TimelinePlan plan;
  if (!MakePlan(names, fileName, exclusions, endOfFileTime, plan)) return false;
  float s = start, e = end;
  const bool found = EndComesLast(plan) ? SearchMergedTimeline(plan, names, s, e) : SearchFullTimeline(plan, names, s, e);
  if (found) {
    start = s;
    end = e;
  }
  return found;
}

std::vector<std::pair<float, float>> FindAllEventSequenceRanges(const std::vector<std::string>& names,
                                                                const std::string& fileName,
                                                                const std::vector<std::string>& exclusions) {
  std::vector<std::pair<float, float>> found;
  float start = -1.0f, end = -1.0f;
  while (FindEventSequenceRanges(names, start, fileName, exclusions, end, -1.0f)) found.emplace_back(start, end);
  return found;
}

namespace kw::events::detail {
bool FindEventSequenceRangesOnFullTimeline(const std::vector<std::string>& names, float& start,
                                           const std::string& fileName, const std::vector<std::string>& exclusions,
                                           float& end, float endOfFileTime) {
  TimelinePlan plan;
  if (!MakePlan(names, fileName, exclusions, endOfFileTime, plan)) return false;
  float s = start, e = end;
  if (!SearchFullTimeline(plan, names, s, e)) return false;
  start = s;
  end = e;
  return true;
}
}  // namespace kw::events::detail

int32_t EvaluateRangeOffset(ZIdCapDataFile& file, float start, float end, const std::string& frameOffset,
                            const std::string& timeOffset, const std::string& percentOffset, CProcessingLog& log) {
  enum { kFrames, kTime, kPercent } mode;
  std::string text;
  if (!frameOffset.empty()) {
    mode = kFrames;
    text = frameOffset;
  } else if (!timeOffset.empty()) {
    mode = kTime;
    text = timeOffset;
  } else if (!percentOffset.empty()) {
    mode = kPercent;
    text = percentOffset;
  } else {
    return kMissingInt;
  }
  const float rate = file.GetPointRate();
  // Logged as a number when it is one by the rule its value is read by.
  const bool numeric = kw::pipeline::PlainNumberOf(text).has_value();
  float v = 0.0f;
  if (!kw::events::EvaluateNumberOrExpression(text, file.GetFileName(), v)) {
    log.AddMessageArg(24146, text + " = DATA_NOT_FOUND");
    return kMissingInt;
  }
  int32_t offset = 0;
  switch (mode) {
    case kFrames: offset = RoundHalfAway(v); break;
    case kTime: offset = RoundHalfAway(v * rate); break;
    // A negative percent counts back from the instance's start, written as a number or not.
    case kPercent: offset = RoundHalfAway((end - start) * v / 100.0f * rate); break;
  }
  if (numeric) log.AddMessageArg(24146, std::to_string(offset));
  else log.AddMessageArg(24146, FormatStdString("%s = %d", text.c_str(), offset));
  return offset;
}
