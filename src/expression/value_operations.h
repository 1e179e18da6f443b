// Operators and built-in functions of the expression language. Every operation returns a new
// value and never fails: what cannot be computed gives the missing-value result, a missing sample
// stays missing.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "expression/value_data.h"

// The comparison tolerance: 1e-7 in single precision, widened.
constexpr double kExpressionEpsilon = static_cast<double>(1.0e-7f);

bool CanCombine(const CValueData& left, const CValueData& right);
// Component count and length of a combined result.
std::pair<size_t, size_t> CombinedShape(const CValueData& left, const CValueData& right);
struct CombinedIndex {
  size_t leftComponent, leftSample, rightComponent, rightSample;
};
CombinedIndex CombinedIndices(size_t i, size_t j, const CValueData& left, const CValueData& right);

CValueData ValueLess(const CValueData& left, const CValueData& right);
CValueData ValueGreater(const CValueData& left, const CValueData& right);
CValueData ValueEqual(const CValueData& left, const CValueData& right);
CValueData ValueAdd(const CValueData& left, const CValueData& right);
CValueData ValueSubtract(const CValueData& left, const CValueData& right);
CValueData ValueMultiply(const CValueData& left, const CValueData& right);
CValueData ValueDivide(const CValueData& left, const CValueData& right);
CValueData ValuePower(const CValueData& left, const CValueData& right);
CValueData ValueOr(const CValueData& left, const CValueData& right);
CValueData ValueAnd(const CValueData& left, const CValueData& right);
CValueData ValueNot(const CValueData& operand);
CValueData ValueAppend(const CValueData& left, const CValueData& right);
CValueData ValueIndex(const CValueData& index, const CValueData& indexed);

CValueData ValueSin(const CValueData& x);
CValueData ValueCos(const CValueData& x);
CValueData ValueTan(const CValueData& x);
CValueData ValueCtan(const CValueData& x);
CValueData ValueAsin(const CValueData& x);
CValueData ValueAcos(const CValueData& x);
CValueData ValueAtan(const CValueData& x);
CValueData ValueExp(const CValueData& x);
CValueData ValueSqrt(const CValueData& x);
CValueData ValueLog(const CValueData& x);
CValueData ValueLog10(const CValueData& x);
CValueData ValueAbs(const CValueData& x);
CValueData ValueInt(const CValueData& x);
CValueData ValueRound(const CValueData& x);
CValueData ValueIsNan(const CValueData& x);

CValueData ValueAddArguments(const CValueData& list);
CValueData ValueAtan2(const CValueData& list);
CValueData ValueFmod(const CValueData& list);
CValueData ValueDistance(const CValueData& list);

// Vector and range functions.
CValueData ValueVector(const CValueData& list);
CValueData ValueUnitVector(const CValueData& list);
CValueData ValueConcatenate(const CValueData& list);
CValueData ValueDot(const CValueData& list);
CValueData ValueCross(const CValueData& list);
CValueData ValueLength(const CValueData& list);
CValueData ValueIntegrate(const CValueData& list);
CValueData ValueMean(const CValueData& list);
CValueData ValueMedian(const CValueData& list);
CValueData ValueStdDev(const CValueData& list);
CValueData ValueResolveDiscontinuity(const CValueData& list);

// Start and end sample indices (0-based, inclusive) of the ranges that optional start and end
// time values select on a signal. A null value is an absent argument.
struct SampleRanges {
  std::vector<long long> starts, ends;
};
SampleRanges RangeFramesFromTimes(const CValueData& signal, const CValueData* startValue,
                                  const CValueData* endValue);

// The arguments of a list value: the value itself, then its items.
std::vector<const CValueData*> ListArguments(const CValueData& list);
