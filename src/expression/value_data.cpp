/*
 * Implements copying, merging and construction of expression values, and the named value that
 * hands them to an evaluation. Copy construction and copy assignment drop the items of a text,
 * while Assign keeps them and appends. CDataValue stores through Assign's rules and returns a copy
 * on each request, so callers cannot alter what it holds.
 */
#include "expression/value_data.h"

CValueData::CValueData(int kindIn) : kind(kindIn) {
  if (kind == kText) values.clear();
}

CValueData::CValueData(const CValueData& other) : kind(other.kind) {
  if (kind == kNumber) {
    values = other.values;
    rate = other.rate;
    items = other.items;
  } else {
    values.clear();
    text = other.text;
  }
}

CValueData& CValueData::operator=(const CValueData& other) {
  if (this != &other) {
    // Going through the copy constructor makes assignment drop the same fields.
    CValueData copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void CValueData::Assign(const CValueData& source) {
  if (this == &source) {
    // A vector must not insert its own range, hence the temporary. Two items become four.
    std::vector<CValueData> again = items;
    items.insert(items.end(), again.begin(), again.end());
    return;
  }
  kind = source.kind;
  rate = source.rate;
  text = source.text;
  values = source.values;
  items.insert(items.end(), source.items.begin(), source.items.end());
}

CValueData CValueData::Number(double value, float rateIn) {
  CValueData v;
  v.values[0][0] = value;
  v.rate = rateIn;
  return v;
}

CValueData CValueData::Text(std::string textIn) {
  CValueData v(kText);
  v.text = std::move(textIn);
  return v;
}

double CValueData::First() const {
  if (kind != kNumber || values.empty() || values[0].empty()) return kMissingValue;
  return values[0][0];
}

CValueData CValue::NewValue(bool*, const std::string&, const std::string&, int) {
  return CValueData();
}

void CDataValue::SetValue(const CValueData& value) {
  if (value_ == nullptr) {
    auto fresh = std::make_unique<CValueData>();
    fresh->values.clear();
    fresh->Assign(value);
    value_ = std::move(fresh);
    return;
  }
  // What a fresh value given Assign(value) holds, written over the one held (its storage reused).
  value_->kind = value.kind;
  value_->rate = value.rate;
  value_->text = value.text;
  value_->values = value.values;
  // Replaced, not appended, or items of earlier calls would pile up.
  value_->items = value.items;
}

CValueData CDataValue::NewValue(bool*, const std::string&, const std::string&, int) {
  if (!value_) return CValueData();
  return *value_;
}
