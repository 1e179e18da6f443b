/*
 * Carries out the operators and functions of the expression language on CValueData, returning new
 * values and leaving the operands unchanged. Binary operators run through Combine: CanCombine
 * admits the pair, CombinedShape sizes the result and CombinedIndices says which samples meet, so
 * these three have to agree on the same length cases. Functions of several arguments receive the
 * first as the value itself and the others in its items, the flat layout ValueAppend builds. Time
 * arguments become sample ranges in RangeFramesFromTimes, which the statistics and the integral
 * then clamp to the signal. Missing samples are marked with kMissingValue.
 */
#include "expression/value_operations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "core/strings.h"

namespace {

// The exact comparison works because the marker is a whole number that float and double both hold.
// NaN and infinity are not missing by this test.
bool IsMissing(double v) {
  return v == kMissingValue;
}

// A sample of a value, the missing value outside it.
double SampleAt(const CValueData& v, size_t component, size_t sample) {
  if (component >= v.values.size() || sample >= v.values[component].size()) return kMissingValue;
  return v.values[component][sample];
}

CValueData EmptyText() {
  return CValueData(CValueData::kText);
}

// x truncated toward zero to a 32-bit integer; empty when it does not fit.
std::optional<int32_t> TruncateToInt32(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  // Truncating before the range test lets 2147483647.9 pass as 2147483647. The test has to precede
  // the cast, since converting an out-of-range double is undefined.
  double t = std::trunc(x);
  if (t < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      t > static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return static_cast<int32_t>(t);
}

using SampleRule = std::function<double(double, double)>;
using TextRule = std::function<CValueData(const std::string&, const std::string&)>;

// Applies textRule to two texts, or rule to the paired samples of two numbers. A pair that does
// not fit gives the default missing value. Three components of 100 samples combined with a single
// number give three components of 100 samples.
CValueData Combine(const CValueData& left, const CValueData& right, const SampleRule& rule,
                   const TextRule& textRule, bool zeroDivisorIsMissing = false) {
  // This also guarantees that both numbers have a non-empty first component, which the shape and
  // index calculations rely on.
  if (!CanCombine(left, right)) return CValueData();
  if (left.IsText()) return textRule(left.text, right.text);
  auto [components, length] = CombinedShape(left, right);
  CValueData result;
  size_t a = left.Length(), b = right.Length();
  // The rate follows the operand whose length the result has, the left one on a tie. A constant
  // plus 100 samples at rate 50 therefore gives rate 50.
  result.rate = length == a ? left.rate : (length == b ? right.rate : -1.0f);
  result.values.assign(components, std::vector<double>(length));
  for (size_t i = 0; i < components; ++i) {
    for (size_t j = 0; j < length; ++j) {
      CombinedIndex at = CombinedIndices(i, j, left, right);
      double l = SampleAt(left, at.leftComponent, at.leftSample);
      double r = SampleAt(right, at.rightComponent, at.rightSample);
      // Only a divisor of exactly zero counts here; a tiny one still divides.
      if (IsMissing(l) || IsMissing(r) || (zeroDivisorIsMissing && r == 0.0)) {
        result.values[i][j] = kMissingValue;
      } else {
        result.values[i][j] = rule(l, r);
      }
    }
  }
  return result;
}

CValueData TextNumber(bool value) {
  return CValueData::Number(value ? 1.0 : 0.0, -1.0f);
}
CValueData Concatenated(const std::string& l, const std::string& r) {
  return CValueData::Text(l + r);
}
CValueData NoText(const std::string&, const std::string&) {
  return EmptyText();
}

// Applies rule to the samples that are present and passes missing ones through, so a rule need not
// know the marker. The items of x are not carried over.
CValueData PerSample(const CValueData& x, const std::function<double(double)>& rule) {
  if (x.IsText()) return EmptyText();
  CValueData result;
  result.rate = x.rate;
  result.values = x.values;
  for (auto& component : result.values) {
    for (double& s : component) {
      if (!IsMissing(s)) s = rule(s);
    }
  }
  return result;
}

struct TwoArguments {
  const CValueData* p = nullptr;
  const CValueData* q = nullptr;
};

// The first argument is the list value itself, so two arguments mean exactly one item. The
// pointers refer into list and are valid only as long as it is.
std::optional<TwoArguments> ExactlyTwo(const CValueData& list) {
  if (list.items.size() != 1) return std::nullopt;
  return TwoArguments{&list, &list.items[0]};
}

// ADD, ATAN2, FMOD and DISTANCE: one component, rate -1, operands rounded to single precision.
CValueData TwoArgumentSamples(const CValueData& list, size_t needComponents,
                              const std::function<double(const float*, const float*)>& rule) {
  auto args = ExactlyTwo(list);
  if (!args) return CValueData();
  const CValueData& p = *args->p;
  const CValueData& q = *args->q;
  // Two texts pass CanCombine, so they need a test of their own.
  if (!CanCombine(p, q) || p.IsText()) return CValueData();
  size_t length = CombinedShape(p, q).second;
  CValueData result;
  result.values.assign(1, std::vector<double>(length, kMissingValue));
  // A wrong component count gives a missing sample for each position, not the single missing value
  // returned above.
  if (p.values.size() != needComponents || q.values.size() != needComponents) return result;
  for (size_t j = 0; j < length; ++j) {
    // Only the sample positions are used; the loop below walks the components itself.
    CombinedIndex at = CombinedIndices(0, j, p, q);
    // Three elements suffice because needComponents is 1 or 3 in the calls; a larger count would
    // need larger arrays.
    float pv[3], qv[3];
    bool missing = false;
    for (size_t c = 0; c < needComponents; ++c) {
      double l = SampleAt(p, c, at.leftSample), r = SampleAt(q, c, at.rightSample);
      if (IsMissing(l) || IsMissing(r)) missing = true;
      pv[c] = static_cast<float>(l);
      qv[c] = static_cast<float>(r);
    }
    if (!missing) result.values[0][j] = rule(pv, qv);
  }
  return result;
}

// Index of a time on a signal: time * rate + 0.5 truncated; empty when not representable.
std::optional<long long> TimeToIndex(float time, float rate) {
  // Adding a half before truncation rounds non-negative times to the nearest sample: 0.1 at rate
  // 100 becomes 10.5 and then 10. The product is formed in single precision.
  double index = std::trunc(static_cast<double>(time * rate + 0.5f));
  // The bound keeps the conversion to long long defined.
  if (!std::isfinite(index) || std::fabs(index) > 1e15) return std::nullopt;
  return static_cast<long long>(index);
}

// Times held by a start or end argument: a one-component number value. Empty optional: the
// argument holds no usable times; a single missing sample means "no ranges at all".
struct Times {
  std::vector<float> times;
  bool noRanges = false;
};
// Text or several components leave times empty without setting noRanges; the caller then finds no
// ranges at its later check for empty times.
Times TimesOf(const CValueData& v) {
  Times t;
  if (v.IsText() || v.values.size() != 1) return t;
  const auto& samples = v.values[0];
  if (samples.size() == 1 && IsMissing(samples[0])) {
    t.noRanges = true;
    return t;
  }
  for (double s : samples) t.times.push_back(static_cast<float>(s));
  return t;
}

// Clamps a range to the signal's samples; false when nothing of it lies inside.
bool ClampRange(long long& start, long long& end, size_t length) {
  // Changes both bounds in place, even when it returns false. With 100 samples, -3 to 4 becomes 0
  // to 4, while 120 to 130 becomes 120 to 99 and is refused.
  if (length == 0) return false;
  start = std::max<long long>(start, 0);
  end = std::min<long long>(end, static_cast<long long>(length) - 1);
  return start <= end;
}

// Arguments of a range function: signal, second, third, fourth (null when absent).
struct RangeArguments {
  const CValueData* signal;
  const CValueData* second = nullptr;
  const CValueData* third = nullptr;
  const CValueData* fourth = nullptr;
};
// Maps the argument list to positions. Absent ones stay null, and arguments after the fourth are
// ignored.
RangeArguments RangeArgs(const CValueData& list) {
  RangeArguments r{&list};
  if (list.items.size() >= 1) r.second = &list.items[0];
  if (list.items.size() >= 2) r.third = &list.items[1];
  if (list.items.size() >= 3) r.fourth = &list.items[2];
  return r;
}

// Gathers the samples of one component over the ranges; empty optional when one is missing.
std::optional<std::vector<double>> GatherComponent(const std::vector<double>& component,
                                                   const SampleRanges& ranges) {
  // Ranges are gathered one after another, so a sample lying in two ranges counts twice.
  std::vector<double> samples;
  for (size_t k = 0; k < ranges.starts.size(); ++k) {
    long long start = ranges.starts[k], end = ranges.ends[k];
    // A range wholly outside the signal is skipped, which can leave an empty vector. That differs
    // from the empty optional for a missing sample, and the statistic decides what it means.
    if (!ClampRange(start, end, component.size())) continue;
    for (long long j = start; j <= end; ++j) {
      double s = component[static_cast<size_t>(j)];
      if (IsMissing(s)) return std::nullopt;
      samples.push_back(s);
    }
  }
  return samples;
}

// Reduces each component to one sample, so 3 components of 500 samples become 3 of 1. Only the
// third and fourth arguments are used, as start and end times.
CValueData OverRanges(const CValueData& list,
                      const std::function<double(const std::vector<double>&)>& statistic) {
  if (list.IsText()) return EmptyText();
  RangeArguments args = RangeArgs(list);
  SampleRanges ranges = RangeFramesFromTimes(list, args.third, args.fourth);
  CValueData result;
  result.rate = list.rate;
  result.values.assign(list.values.size(), std::vector<double>(1, kMissingValue));
  for (size_t c = 0; c < list.values.size(); ++c) {
    auto samples = GatherComponent(list.values[c], ranges);
    // A component with a missing sample inside the ranges keeps its missing result; the others are
    // still computed.
    if (samples) result.values[c][0] = statistic(*samples);
  }
  return result;
}

// Stricter than CanCombine: the component counts must match and be at least three, and the lengths
// must match unless one is 1. Lengths 10 and 5 are refused here.
bool DotCrossShape(const CValueData& list, const CValueData*& a, const CValueData*& b, size_t& length) {
  auto args = ExactlyTwo(list);
  if (!args) return false;
  a = args->p;
  b = args->q;
  if (a->IsText() || b->IsText() || a->values.size() != b->values.size() || a->values.size() < 3)
    return false;
  size_t la = a->Length(), lb = b->Length();
  if (la == 0 || lb == 0) return false;
  if (la != lb && la != 1 && lb != 1) return false;
  length = std::max(la, lb);
  return true;
}

}  // namespace

// Puts the list value first and its direct items after it, without descending into items of items.
// The pointers are valid only while list is unchanged.
std::vector<const CValueData*> ListArguments(const CValueData& list) {
  std::vector<const CValueData*> args{&list};
  for (const auto& item : list.items) args.push_back(&item);
  return args;
}

bool CanCombine(const CValueData& left, const CValueData& right) {
  // A text never combines with a number.
  if (left.kind != right.kind && (left.IsText() || right.IsText())) return false;
  if (left.IsText()) return true;
  if (left.kind != CValueData::kNumber) return false;
  if (left.values.empty() || right.values.empty() || left.values[0].empty() || right.values[0].empty())
    return false;
  // A single component of exactly this many samples is accepted with any other non-empty number,
  // whatever its component count or length.
  auto isFrames = [](const CValueData& v) { return v.values.size() == 1 && v.values[0].size() == 10000; };
  if (isFrames(left) || isFrames(right)) return true;
  if (left.values.size() != right.values.size() && left.values.size() != 1 && right.values.size() != 1)
    return false;
  size_t a = left.Length(), b = right.Length();
  if (a == 1 || b == 1 || a == b) return true;
  // Otherwise the longer length must be a multiple of the shorter: 10 and 5 combine, 10 and 4 do
  // not.
  return std::max(a, b) % std::min(a, b) == 0;
}

std::pair<size_t, size_t> CombinedShape(const CValueData& left, const CValueData& right) {
  size_t components = std::max(left.values.size(), right.values.size());
  size_t a = left.Length(), b = right.Length();
  size_t length;
  if (a == 1) {
    length = b;
  } else if (b == 1 || a == b) {
    length = a;
  } else if (a != 0 && b != 0 && std::max(a, b) % std::min(a, b) == 0) {
    // The shorter length wins, so 1000 samples with 100 give 100; CombinedIndices then thins the
    // longer operand.
    length = std::min(a, b);
  } else {
    // After CanCombine, only its exemption for one particular length leads here, for instance
    // 10000 samples with 300, which give 10000.
    length = std::max(a, b);
  }
  return {components, length};
}

CombinedIndex CombinedIndices(size_t i, size_t j, const CValueData& left, const CValueData& right) {
  CombinedIndex at{};
  // An operand without component i supplies component 0, which spreads a one-component operand
  // over all components of the other.
  at.leftComponent = left.values.size() > i ? i : 0;
  at.rightComponent = right.values.size() > i ? i : 0;
  size_t a = left.Length(), b = right.Length();
  if (a == 1) {
    at.leftSample = 0;
    at.rightSample = j;
  } else if (b == 1) {
    at.leftSample = j;
    at.rightSample = 0;
  } else if (a == b) {
    at.leftSample = at.rightSample = j;
  } else if (a != 0 && b != 0 && std::max(a, b) % std::min(a, b) == 0) {
    size_t k = std::max(a, b) / std::min(a, b);
    // Picks every k-th sample of the longer operand without averaging. For 1000 and 100 samples k
    // is 10, so result sample 7 pairs sample 70 with sample 7.
    at.leftSample = a > b ? k * j : j;
    at.rightSample = b > a ? k * j : j;
  } else {
    // Past its end the shorter operand supplies its first sample again, not its last.
    at.leftSample = j < a ? j : 0;
    at.rightSample = j < b ? j : 0;
  }
  return at;
}

// Numbers must differ by more than the tolerance to count as less. Texts are ordered by character
// code, so letter case matters here, unlike in ValueEqual.
CValueData ValueLess(const CValueData& l, const CValueData& r) {
  return Combine(
      l, r, [](double a, double b) { return a - b < -kExpressionEpsilon ? 1.0 : 0.0; },
      [](const std::string& a, const std::string& b) { return TextNumber(a.compare(b) < 0); });
}

CValueData ValueGreater(const CValueData& l, const CValueData& r) {
  return Combine(
      l, r, [](double a, double b) { return a - b > kExpressionEpsilon ? 1.0 : 0.0; },
      [](const std::string& a, const std::string& b) { return TextNumber(a.compare(b) > 0); });
}

CValueData ValueEqual(const CValueData& l, const CValueData& r) {
  return Combine(
      l, r, [](double a, double b) { return std::fabs(a - b) < kExpressionEpsilon ? 1.0 : 0.0; },
      [](const std::string& a, const std::string& b) { return TextNumber(CompareNoCase(a, b) == 0); });
}

CValueData ValueAdd(const CValueData& l, const CValueData& r) {
  return Combine(l, r, std::plus<double>(), Concatenated);
}

CValueData ValueSubtract(const CValueData& l, const CValueData& r) {
  return Combine(l, r, std::minus<double>(), NoText);
}

CValueData ValueMultiply(const CValueData& l, const CValueData& r) {
  return Combine(l, r, std::multiplies<double>(), NoText);
}

// The last argument makes division by zero a missing sample instead of an infinity.
CValueData ValueDivide(const CValueData& l, const CValueData& r) {
  return Combine(l, r, std::divides<double>(), NoText, true);
}

// The result of pow is stored as it comes: -8 to the power 0.5 gives NaN, not the missing value.
CValueData ValuePower(const CValueData& l, const CValueData& r) {
  return Combine(
      l, r, [](double a, double b) { return std::pow(a, b); }, NoText);
}

// Any nonzero sample counts as true. A missing sample on either side makes the result missing,
// even when the other side is true. Two texts are joined, as in ValueAdd.
CValueData ValueOr(const CValueData& l, const CValueData& r) {
  return Combine(
      l, r, [](double a, double b) { return (a != 0.0 || b != 0.0) ? 1.0 : 0.0; }, Concatenated);
}

CValueData ValueAnd(const CValueData& l, const CValueData& r) {
  return Combine(
      l, r, [](double a, double b) { return (a != 0.0 && b != 0.0) ? 1.0 : 0.0; }, Concatenated);
}

// Tests for exactly zero, without the tolerance the comparisons use.
CValueData ValueNot(const CValueData& x) {
  return PerSample(x, [](double s) { return s == 0.0 ? 1.0 : 0.0; });
}

CValueData ValueAppend(const CValueData& left, const CValueData& right) {
  CValueData result;
  // Assign is used because copying a text value would drop its items, and with them the arguments
  // gathered so far.
  result.Assign(left);
  // Copies the fields without the items so that the argument list stays flat: appending b, which
  // itself holds c, to a gives a with the items b and c.
  auto appendWithoutItems = [&result](const CValueData& v) {
    CValueData item;
    item.kind = v.kind;
    item.rate = v.rate;
    item.text = v.text;
    item.values = v.values;
    result.items.push_back(std::move(item));
  };
  appendWithoutItems(right);
  for (const auto& item : right.items) appendWithoutItems(item);
  return result;
}

// Takes one sample of x, numbered from 1 by the first sample of index, for the components its
// items number from 1. Index 5 with items 1 and 3 reads sample 4 of components 0 and 2 and returns
// two components of one sample.
CValueData ValueIndex(const CValueData& index, const CValueData& x) {
  if (x.IsText()) return EmptyText();
  CValueData missing;
  double first = index.IsText() ? 0.0 : SampleAt(index, 0, 0);
  // Zero becomes sample -1 below, so a text or empty index ends as a missing result.
  if (index.IsText() || index.values.empty() || index.values[0].empty()) first = 0.0;
  std::vector<size_t> components;
  for (const auto& item : index.items) {
    // Unsuitable items are passed over, not refused. If none remains, all components are taken.
    if (item.values.size() != 1 || item.IsText()) continue;
    double c = SampleAt(item, 0, 0);
    // Written as a negation so that NaN is refused too. This return still has the default rate,
    // while those below carry the rate of index.
    if (!(c >= 1.0) || c > static_cast<double>(x.values.size())) return missing;
    // A fraction is cut off, so 2.7 selects the second component.
    components.push_back(static_cast<size_t>(c - 1.0));
  }
  missing.rate = index.rate;
  auto n = TruncateToInt32(first);
  if (!n) return missing;
  long long sample = static_cast<long long>(*n) - 1;
  if (sample < 0 || sample >= static_cast<long long>(x.Length())) return missing;
  if (components.empty()) {
    for (size_t c = 0; c < x.values.size(); ++c) components.push_back(c);
  }
  CValueData result;
  result.rate = index.rate;
  result.values.clear();
  for (size_t c : components) result.values.push_back({SampleAt(x, c, static_cast<size_t>(sample))});
  return result;
}

// Angles are in radians, here and in the other trigonometric functions.
CValueData ValueSin(const CValueData& x) {
  return PerSample(x, [](double s) { return std::sin(s); });
}
CValueData ValueCos(const CValueData& x) {
  return PerSample(x, [](double s) { return std::cos(s); });
}
CValueData ValueTan(const CValueData& x) {
  return PerSample(x, [](double s) { return std::tan(s); });
}
CValueData ValueCtan(const CValueData& x) {
  return PerSample(x, [](double s) { return 1.0 / std::tan(s); });
}
CValueData ValueAtan(const CValueData& x) {
  return PerSample(x, [](double s) { return std::atan(s); });
}
CValueData ValueExp(const CValueData& x) {
  return PerSample(x, [](double s) { return std::exp(s); });
}
CValueData ValueAbs(const CValueData& x) {
  return PerSample(x, [](double s) { return std::fabs(s); });
}

// Values outside -1 to 1 become missing, with no tolerance for rounding just beyond the limits.
CValueData ValueAsin(const CValueData& x) {
  return PerSample(x, [](double s) { return (s < -1.0 || s > 1.0) ? kMissingValue : std::asin(s); });
}

CValueData ValueAcos(const CValueData& x) {
  return PerSample(x, [](double s) { return (s < -1.0 || s > 1.0) ? kMissingValue : std::acos(s); });
}

CValueData ValueSqrt(const CValueData& x) {
  return PerSample(x, [](double s) { return s < 0.0 ? kMissingValue : std::sqrt(s); });
}

// Zero is excluded along with negative numbers, so no negative infinity arises.
CValueData ValueLog(const CValueData& x) {
  return PerSample(x, [](double s) { return s <= 0.0 ? kMissingValue : std::log(s); });
}

CValueData ValueLog10(const CValueData& x) {
  return PerSample(x, [](double s) { return s <= 0.0 ? kMissingValue : std::log10(s); });
}

// Cuts toward zero, 2.9 to 2 and -2.9 to -2. Results beyond 32 bits become missing.
CValueData ValueInt(const CValueData& x) {
  return PerSample(x, [](double s) {
    auto n = TruncateToInt32(s);
    return n ? static_cast<double>(*n) : kMissingValue;
  });
}

CValueData ValueRound(const CValueData& x) {
  return PerSample(x, [](double s) {
    // Moving by a half away from zero before truncating turns 2.5 into 3 and -2.5 into -3.
    auto n = TruncateToInt32(s >= 0.0 ? s + 0.5 : s - 0.5);
    return n ? static_cast<double>(*n) : kMissingValue;
  });
}

CValueData ValueIsNan(const CValueData& x) {
  if (x.IsText()) return EmptyText();
  CValueData result;
  result.rate = x.rate;
  result.values = x.values;
  for (auto& component : result.values) {
    // PerSample cannot be used because it skips the missing samples this has to find. Only the
    // marker gives 1; a real NaN gives 0.
    for (double& s : component) s = IsMissing(s) ? 1.0 : 0.0;
  }
  return result;
}

CValueData ValueAddArguments(const CValueData& list) {
  return TwoArgumentSamples(list, 1, [](const float* p, const float* q) {
    return static_cast<double>(p[0]) + static_cast<double>(q[0]);
  });
}

// The first argument is the ordinate and the second the abscissa, in the order of std::atan2.
CValueData ValueAtan2(const CValueData& list) {
  return TwoArgumentSamples(
      list, 1, [](const float* p, const float* q) { return static_cast<double>(std::atan2(p[0], q[0])); });
}

// The result has the sign of the first argument: -7 and 3 give -1.
CValueData ValueFmod(const CValueData& list) {
  return TwoArgumentSamples(
      list, 1, [](const float* p, const float* q) { return static_cast<double>(std::fmod(p[0], q[0])); });
}

// Both points need exactly three components. (0, 0, 0) and (3, 4, 0) give 5.
CValueData ValueDistance(const CValueData& list) {
  return TwoArgumentSamples(list, 3, [](const float* p, const float* q) {
    float dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return static_cast<double>(std::sqrt(dx * dx + dy * dy + dz * dz));
  });
}

// Stacks the components of all arguments in order, so a three-component and a one-component
// argument give four components. The result is as long as the longest argument.
CValueData ValueVector(const CValueData& list) {
  if (list.IsText()) return EmptyText();
  auto args = ListArguments(list);
  size_t length = 0;
  float rate = -1.0f;
  for (const CValueData* a : args) {
    length = std::max(length, a->Length());
    rate = std::max(rate, a->rate);
  }
  CValueData result;
  result.values.clear();
  // When no argument has a rate above -1 the result gets rate 1; otherwise it takes the highest
  // rate.
  result.rate = rate == -1.0f ? 1.0f : rate;
  for (const CValueData* a : args) {
    for (const auto& component : a->values) {
      std::vector<double> out(length, kMissingValue);
      // A single sample is repeated over the full length, while a shorter series is padded with
      // missing samples at its end.
      if (component.size() == 1) {
        std::fill(out.begin(), out.end(), component[0]);
      } else {
        std::copy_n(component.begin(), std::min(component.size(), length), out.begin());
      }
      result.values.push_back(std::move(out));
    }
  }
  return result;
}

CValueData ValueUnitVector(const CValueData& list) {
  CValueData result = ValueVector(list);
  if (result.IsText() || result.values.empty()) return result;
  size_t length = result.values[0].size();
  for (size_t j = 0; j < length; ++j) {
    double s = 0.0;
    // ValueVector gives all components the same length, so j is valid in each. Components 3 and 4
    // have norm 5 and become 0.6 and 0.8.
    for (const auto& component : result.values) s += component[j] * component[j];
    double norm = std::sqrt(s);
    for (auto& component : result.values) component[j] /= norm;
  }
  return result;
}

// Joins the arguments end to end in time: 3 components of 10 samples and 3 of 5 give 3 of 15 at
// the first argument's rate. A different component count in one argument makes the whole result
// missing.
CValueData ValueConcatenate(const CValueData& list) {
  if (list.IsText()) return EmptyText();
  auto args = ListArguments(list);
  size_t components = list.values.size();
  size_t total = 0;
  for (const CValueData* a : args) {
    if (a->values.size() != components) return CValueData();
    total += a->Length();
  }
  CValueData result;
  result.rate = list.rate;
  // At least one sample is kept, so joining empty components still gives a missing sample in each.
  result.values.assign(components, std::vector<double>(std::max<size_t>(total, 1), kMissingValue));
  size_t offset = 0;
  for (const CValueData* a : args) {
    for (size_t c = 0; c < components; ++c) {
      const auto& source = a->values[c];
      // The total was counted from the first components, so a longer later component has to be
      // stopped at the end of the result.
      for (size_t j = 0; j < source.size() && offset + j < total; ++j)
        result.values[c][offset + j] = source[j];
    }
    offset += a->values.empty() ? 0 : a->values.back().size();
  }
  return result;
}

CValueData ValueDot(const CValueData& list) {
  const CValueData *a, *b;
  size_t length;
  if (!DotCrossShape(list, a, b, length)) return CValueData();
  CValueData result;
  result.rate = a->rate;
  result.values.assign(1, std::vector<double>(length, kMissingValue));
  // A step of 0 makes a one-sample argument supply its sample 0 for all positions.
  size_t ka = a->Length() == 1 ? 0 : 1, kb = b->Length() == 1 ? 0 : 1;
  for (size_t j = 0; j < length; ++j) {
    double a0 = SampleAt(*a, 0, j * ka), b0 = SampleAt(*b, 0, j * kb);
    if (IsMissing(a0) || IsMissing(b0)) continue;
    result.values[0][j] = a0 * b0 + SampleAt(*a, 1, j * ka) * SampleAt(*b, 1, j * kb) +
                          SampleAt(*a, 2, j * ka) * SampleAt(*b, 2, j * kb);
  }
  return result;
}

CValueData ValueCross(const CValueData& list) {
  const CValueData *a, *b;
  size_t length;
  if (!DotCrossShape(list, a, b, length)) return CValueData();
  CValueData result;
  result.rate = a->rate;
  // The result has as many components as the arguments, but only the first three are computed;
  // further ones stay missing.
  result.values.assign(a->values.size(), std::vector<double>(length, kMissingValue));
  size_t ka = a->Length() == 1 ? 0 : 1, kb = b->Length() == 1 ? 0 : 1;
  for (size_t j = 0; j < length; ++j) {
    double x[3], y[3];
    for (size_t c = 0; c < 3; ++c) {
      x[c] = SampleAt(*a, c, j * ka);
      y[c] = SampleAt(*b, c, j * kb);
    }
    if (IsMissing(x[0]) || IsMissing(y[0])) continue;
    result.values[0][j] = x[1] * y[2] - x[2] * y[1];
    result.values[1][j] = x[2] * y[0] - x[0] * y[2];
    result.values[2][j] = x[0] * y[1] - x[1] * y[0];
  }
  return result;
}

CValueData ValueLength(const CValueData& list) {
  // Any item means a second argument was given, which is refused. Components after the third do
  // not enter the length: (2, 3, 6) gives 7.
  if (!list.items.empty() || list.IsText() || list.values.size() < 3) return CValueData();
  CValueData result;
  result.rate = list.rate;
  size_t length = list.Length();
  result.values.assign(1, std::vector<double>(length, kMissingValue));
  for (size_t j = 0; j < length; ++j) {
    double x0 = SampleAt(list, 0, j), x1 = SampleAt(list, 1, j), x2 = SampleAt(list, 2, j);
    if (IsMissing(x0)) continue;
    result.values[0][j] = std::sqrt(x0 * x0 + x1 * x1 + x2 * x2);
  }
  return result;
}

// Turns start and end times into pairs of sample indices, both inclusive and not yet clamped to
// the signal. With neither argument the whole signal is one range; with only one, the other side
// is derived from it.
SampleRanges RangeFramesFromTimes(const CValueData& signal, const CValueData* startValue,
                                  const CValueData* endValue) {
  SampleRanges ranges;
  size_t length = signal.Length();
  if (!startValue && !endValue) {
    ranges.starts.push_back(0);
    // For an empty signal this is -1, and ClampRange refuses the range.
    ranges.ends.push_back(static_cast<long long>(length) - 1);
    return ranges;
  }
  // An argument with rate -1 holds sample numbers counted from 0, so it is scaled by 1. With
  // another rate it holds times, scaled by the signal's rate and not its own: 0.5 at a signal rate
  // of 100 is sample 50.
  float rs = (startValue && startValue->rate == -1.0f) ? 1.0f : signal.rate;
  float re = (endValue && endValue->rate == -1.0f) ? 1.0f : signal.rate;
  Times starts, ends;
  float startRate = rs, endRate = re;
  if (startValue) {
    starts = TimesOf(*startValue);
    if (starts.noRanges) return ranges;
  }
  if (endValue) {
    ends = TimesOf(*endValue);
    if (ends.noRanges) return ranges;
  }
  // Each range ends one sample before the next start, and the last at the signal's end. Starts 0
  // and 100 as sample numbers in 250 samples give 0 to 99 and 100 to 249.
  if (startValue && !endValue) {
    for (size_t k = 0; k + 1 < starts.times.size(); ++k)
      ends.times.push_back(starts.times[k + 1] - 1.0f / rs);
    if (!starts.times.empty())
      ends.times.push_back(static_cast<float>(static_cast<double>(length) - 1.0) / rs);
    // The derived ends are in the units of the starts and must be converted at the same rate, even
    // where the signal's rate differs.
    endRate = rs;
  } else if (endValue && !startValue) {
    // The first range begins at 0 and each later one a sample after the previous end, so ends 99
    // and 249 give starts 0 and 100.
    if (!ends.times.empty()) starts.times.push_back(0.0f);
    for (size_t k = 0; k + 1 < ends.times.size(); ++k) starts.times.push_back(ends.times[k] + 1.0f / re);
    startRate = re;
  }
  if (starts.times.empty() || ends.times.empty()) return ranges;
  // The cursor moves only forward, so a start serves at most one range. Both lists are expected in
  // ascending order. Each end takes the latest unused start strictly before it: starts 1, 2, 5
  // with ends 3, 6 give 2 to 3 and 5 to 6, and start 1 is dropped.
  size_t cursor = 0;
  for (float end : ends.times) {
    std::optional<size_t> found;
    while (cursor < starts.times.size() && starts.times[cursor] < end) found = cursor++;
    if (!found) continue;
    auto s = TimeToIndex(starts.times[*found], startRate);
    auto e = TimeToIndex(end, endRate);
    if (!s || !e) continue;
    ranges.starts.push_back(*s);
    ranges.ends.push_back(*e);
  }
  return ranges;
}

// Integrates each component by the trapezoidal rule, separately in each range. Samples outside the
// ranges stay missing.
CValueData ValueIntegrate(const CValueData& list) {
  if (list.IsText()) return EmptyText();
  RangeArguments args = RangeArgs(list);
  CValueData result;
  result.rate = list.rate;
  result.values.clear();
  for (const auto& component : list.values) result.values.emplace_back(component.size(), kMissingValue);
  SampleRanges ranges = RangeFramesFromTimes(list, args.third, args.fourth);
  double rate = list.rate == -1.0f ? 1.0 : static_cast<double>(list.rate);
  // Half the sample interval, so the sum of two neighbours times h is one trapezoid. At rate 100,
  // h is 0.005, and the samples 2 and 4 add 0.03.
  double h = 1.0 / (2.0 * rate);
  for (size_t c = 0; c < list.values.size(); ++c) {
    // The starting value: one component serves all components of the signal, a matching count
    // gives each its own, and other shapes leave 0.
    double constant = 0.0;
    if (args.second && !args.second->IsText()) {
      if (args.second->values.size() == 1) {
        constant = SampleAt(*args.second, 0, 0);
      } else if (args.second->values.size() == list.values.size()) {
        constant = SampleAt(*args.second, c, 0);
      }
    }
    const auto& x = list.values[c];
    for (size_t k = 0; k < ranges.starts.size(); ++k) {
      long long start = ranges.starts[k], end = ranges.ends[k];
      // Remembered before clamping, so a range that begins ahead of the signal is not taken to
      // begin at its first sample.
      long long firstSample = start;
      if (!ClampRange(start, end, x.size())) continue;
      // The sum starts again from the constant in each range.
      float v = static_cast<float>(constant);
      // The same sum in double: where the float's runs past its range, the value it stands for (which
      // the store rule then takes for one a float cannot hold, not for an infinity of the data).
      double exact = constant;
      for (long long j = start; j <= end; ++j) {
        size_t i = static_cast<size_t>(j);
        // A range's first sample has no trapezoid yet and stays missing. The test for 0 must
        // precede the reads, as x[i - 1] would lie before the vector. A gap adds nothing, and the
        // sum goes on once two neighbouring samples are present.
        if (j == firstSample || j == 0 || IsMissing(x[i - 1]) || IsMissing(x[i])) {
          result.values[c][i] = kMissingValue;
        } else {
          v = static_cast<float>(v + (x[i - 1] + x[i]) * h);
          exact += (x[i - 1] + x[i]) * h;
          result.values[c][i] = std::isfinite(v) || !std::isfinite(exact) ? v : exact;
        }
      }
    }
  }
  return result;
}

CValueData ValueMean(const CValueData& list) {
  return OverRanges(list, [](const std::vector<double>& s) {
    // Happens when the ranges are absent or lie wholly outside the signal.
    if (s.empty()) return kMissingValue;
    double sum = 0.0;
    for (double x : s) sum += x;
    return sum / static_cast<double>(s.size());
  });
}

CValueData ValueMedian(const CValueData& list) {
  return OverRanges(list, [](const std::vector<double>& s) {
    // In double, as the values are: a float copy loses whole numbers past 2^24 and overflows
    // adding the two middle values near its top.
    std::vector<double> v(s);
    if (v.empty()) return kMissingValue;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the two middle values: 1, 2, 4, 8 give 3, while 1, 2, 8 give 2.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  });
}

CValueData ValueStdDev(const CValueData& list) {
  return OverRanges(list, [](const std::vector<double>& s) {
    size_t n = s.size();
    // The divisor is n - 1, so a single sample has no deviation. For 2, 4, 6 the squares add up to
    // 8, and the root of 8 / 2 is 2.
    if (n <= 1) return kMissingValue;
    double sum = 0.0;
    for (double x : s) sum += x;
    double m = sum / static_cast<double>(n), squares = 0.0;
    for (double x : s) squares += (m - x) * (m - x);
    return std::sqrt(squares / static_cast<double>(n - 1));
  });
}

// Removes wrap-around jumps by adding multiples of a range to the samples, working outward from a
// reference sample that keeps its value. The optional arguments are the range, start times and the
// 0-based number of the start to use as reference.
CValueData ValueResolveDiscontinuity(const CValueData& list) {
  if (list.IsText()) return EmptyText();
  RangeArguments args = RangeArgs(list);
  CValueData result;
  result.rate = list.rate;
  result.values.clear();
  for (const auto& component : list.values) result.values.emplace_back(component.size(), kMissingValue);
  double range = 360.0;
  if (args.second && !args.second->IsText() && !args.second->values.empty()) {
    double r = SampleAt(*args.second, 0, 0);
    if (!IsMissing(r)) range = r;
  }
  // The reference is index 1 unless a start time selects another; a number outside the list of
  // starts keeps this default.
  long long k0 = 1;
  if (args.third) {
    SampleRanges starts = RangeFramesFromTimes(list, args.third, nullptr);
    long long k = 0;
    if (args.fourth && args.fourth->values.size() == 1 && !args.fourth->IsText()) {
      auto n = TruncateToInt32(SampleAt(*args.fourth, 0, 0));
      k = n ? *n : 0;
    }
    if (k >= 0 && static_cast<size_t>(k) < starts.starts.size()) k0 = starts.starts[static_cast<size_t>(k)];
  }
  for (size_t c = 0; c < list.values.size(); ++c) {
    const auto& x = list.values[c];
    if (x.empty()) continue;
    // Clamping also brings the default 1 down to 0 for a one-sample component.
    long long reference = std::clamp<long long>(k0, 0, static_cast<long long>(x.size()) - 1);
    // Walks from the reference to one end, inclusive, in either direction. The offset d starts at
    // 0 and grows with each jump. With range 360, the samples 170, 179, -178, -170 walked forward
    // from 179 become 179, 182, 190.
    auto pass = [&](long long from, long long to, long long step) {
      float d = 0.0f;
      std::optional<float> previous;
      for (long long j = from; j != to + step; j += step) {
        double s = x[static_cast<size_t>(j)];
        if (!previous && !IsMissing(s)) previous = static_cast<float>(s);
        // Compares with the previous raw sample, not the corrected one, so each jump changes the
        // offset once. More than half the range counts as a jump.
        if (!IsMissing(s) && previous && std::fabs(s - *previous) > range * 0.5) {
          d = *previous < s ? static_cast<float>(d - range) : static_cast<float>(d + range);
        }
        if (IsMissing(s)) {
          // A gap leaves offset and previous sample as they are, so a jump across it is still
          // found.
          result.values[c][static_cast<size_t>(j)] = kMissingValue;
        } else {
          result.values[c][static_cast<size_t>(j)] = d + s;
          previous = static_cast<float>(s);
        }
      }
    };
    // Both passes write the reference sample, and both with offset 0, so their order does not
    // matter.
    pass(reference, 0, -1);
    pass(reference, static_cast<long long>(x.size()) - 1, 1);
  }
  return result;
}
