// Parameter texts read as numbers, components, signals and processing ranges in the context of
// one motion file: a plain number, or an expression evaluated in that file; explicit frame
// ranges and event-sequence ranges.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/number_text.h"
#include "core/processing_log.h"

class CRow;

struct EventRangeRequest {
  std::string FileName;
  float Rate = 0.0f;
  std::string StartText;
  std::string EndText;
  std::vector<float>* EndTimes = nullptr;
  bool AllowOverlap = false;
  std::vector<std::string> Sequence;
  std::vector<std::string> Exclusions;
};

struct SequenceRangeRequest {
  int32_t Instance = 0;
  float MinTime = -1.0f;
  float MaxTime = -1.0f;
  std::vector<std::string> Sequence;
  std::vector<std::string> Exclusions;
};

// The number-or-expression rule of command parameters: true when the whole text, blanks trimmed,
// reads as one finite number in the C locale ("10-2" and "e1" are not numbers; they are
// evaluated as expressions).
bool ReadNumberText(const std::string& text, double& value);
// The text as a number (ReadNumberText), or else evaluated as an expression for the file: the first
// number of the first component of a numeric result. False when the expression gives no number
// (or the missing-value marker);
// `expression` tells which way the value was read.
bool EvaluateNumberOrExpression(const std::string& text, const std::string& fileName, double& value,
                                bool* expression = nullptr);

// A number-or-expression parameter that is stored or used as a float, for the file: kFits with the
// value; kUnfit for a number a float cannot hold ("1e39", "1e400", "nan", "inf") or an
// expression whose first number is one; kNotANumber when the text gives no number (an expression
// with no numeric result, or the missing-value marker).
kw::core::NumberReading ReadFloatParameter(const std::string& text, const std::string& fileName, double& value);
// The refusal every numeric parameter gives of a value it cannot hold (no "\n"):
// "\tError! NAME holds "TEXT", which is not a number within a float's range".
std::string UnfitNumberLine(const std::string& name, const std::string& text);

// A number-or-expression parameter read for many files and signals: a plain number is read once and
// then reused, an expression is evaluated anew at each call (it may read the file's changing data).
class CNumberOrExpression {
 public:
  explicit CNumberOrExpression(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }
  // As EvaluateNumberOrExpression of the text for that file.
  bool Evaluate(const std::string& fileName, double& value);
  // True when the text is a plain number: evaluating it reads no data.
  bool IsNumber();

 private:
  std::string text_;
  bool read_ = false;
  bool number_ = false;
  double value_ = 0.0;
};

// The instances of event sequences come from the motion files' event-sequence search
// (kw::motionfile::SetEventSequenceSearch, installed by the event commands); without one only the
// sequence BOF, EOF (the whole file) is known.
bool ComputeEventFrameRanges(EventRangeRequest request, CProcessingLog& log, std::vector<float>& starts);
bool ListEventSequenceRanges(SequenceRangeRequest request, const std::string& fileName,
                             std::vector<std::pair<float, float>>& ranges);
int ComponentListSelects(const std::vector<std::string>& components, int index);
int EvaluateIntParameter(std::string text, const std::string& fileName, CProcessingLog& log);
double EvaluateRealParameter(std::string text, const std::string& fileName, CProcessingLog& log);
int EvaluateComponentParameter(std::string text, const CRow* signal, CProcessingLog& log);
bool ExtractComponentSamples(std::vector<std::vector<float>>& samples, const CRow& signal,
                             const std::vector<int>& components, float startTime, float endTime);
// A number comes back as the result; an expression is evaluated into a new signal (owned by the
// caller) and 0 is returned.
int EvaluateSignalParameter(std::string text, const std::string& fileName, std::unique_ptr<CRow>& signal);
