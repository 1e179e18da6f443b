// Values of the expression language: numbers (components by samples) and texts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr double kMissingValue = -999999.0;

// A number value (kind 1: components, each a sequence of samples, with a rate) or a text value
// (kind 2). The default value is the missing-value result: one component holding one missing
// sample, rate -1. The list operator "," gathers further operands into `items`.
struct CValueData {
  enum Kind : int { kNumber = 1, kText = 2 };

  int kind = kNumber;
  std::vector<std::vector<double>> values{{kMissingValue}};
  float rate = -1.0f;
  std::string text;
  std::vector<CValueData> items;

  CValueData() = default;
  explicit CValueData(int kindIn);
  // Copies the kind; a number value also its components, rate and items, any other only its text.
  CValueData(const CValueData& other);
  CValueData(CValueData&&) noexcept = default;
  CValueData& operator=(const CValueData& other);
  CValueData& operator=(CValueData&&) noexcept = default;

  // Takes kind, rate, text and components of the source and appends copies of its items.
  void Assign(const CValueData& source);

  static CValueData Number(double value, float rate = -1.0f);
  static CValueData Text(std::string text);
  bool IsText() const { return kind == kText; }
  // Length of the value: the sample count of its first component (0 when it has none).
  size_t Length() const { return values.empty() ? 0 : values[0].size(); }
  // The first sample of a number value, the missing value otherwise.
  double First() const;
};

class CExpression;

// A named input of an evaluation. NewValue returns a new value owned by the caller.
class CValue {
 public:
  virtual ~CValue() = default;
  virtual void Set(const void*) {}
  virtual CValueData NewValue(bool* flag, const std::string& text1, const std::string& text2, int number);
  virtual int Reparse() { return 0; }
};

// A named value holding a copy of a value.
class CDataValue : public CValue {
 public:
  CDataValue() = default;
  explicit CDataValue(const CValueData& value) { SetValue(value); }
  void SetValue(const CValueData& value);
  CValueData NewValue(bool* flag, const std::string& text1, const std::string& text2, int number) override;

 private:
  std::unique_ptr<CValueData> value_;
};

// Names to values; the map does not own the values.
using CNamedValueMap = std::map<std::string, CValue*>;
