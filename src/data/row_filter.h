#pragma once

// Filtering of several rows at once. The per-row operations (CRow::ButterworthFilter, FftFilter,
// RemoveSlope, MovingAverage, MovingRms, MovingMedian) are declared in data/row.h.

#include <cstdint>
#include <span>

class CProcessingLog;
class CRow;

struct RowFilterJob {
  CRow* result = nullptr;        // settings come from its last history entry
  const CRow* source = nullptr;  // may be the result itself
};

// CRow::ButterworthFilter for every job, with the runs of all rows that share their settings filtered
// side by side. The rows of different jobs must be distinct (a job's result is no other job's source).
// Returns the number of jobs that stopped on an error (the per-row result 1).
int32_t ButterworthFilterRows(std::span<const RowFilterJob> jobs, const double* coefficients, int32_t kind,
                              int32_t mode, CProcessingLog& log);
