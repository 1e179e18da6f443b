#include "expression/named_metrics.h"

#include <cmath>
#include <vector>

#include "core/strings.h"
#include "expression/expression.h"

namespace {

std::string WithoutSpaces(std::string s) {
  EraseAllChars(' ', s);
  return s;
}

std::string Upper(std::string s) {
  MakeUpperLocale(s);
  return s;
}

// Evaluates text with the given named values; the result is a copy by copy construction.
CValueData EvaluateWithMap(const std::string& text, CNamedValueMap& map, bool* flag,
                           const std::string& fileName, const std::string& modelName) {
  CExpression expression;
  expression.namedValues = &map;
  expression.Parse(Upper(text));
  CExpValue bound;
  bound.SetExpression(expression);
  CValueData result = bound.Evaluate(flag, fileName, modelName, 0, 0);
  return CValueData(result);
}

double FirstAsFloat(const CValueData& v) {
  if (v.kind != CValueData::kNumber || v.values.empty() || v.values[0].empty()) return kMissingValue;
  return static_cast<double>(static_cast<float>(v.values[0][0]));
}

}  // namespace

CNamedMetric::CNamedMetric(const CNamedMetric& other)
    : name(other.name),
      expression(other.expression),
      auxText(other.auxText),
      value(other.value ? std::make_unique<CValueData>(*other.value) : nullptr),
      locked(other.locked),
      renamable(other.renamable) {}

CNamedMetric& CNamedMetric::operator=(const CNamedMetric& other) {
  if (this != &other) *this = CNamedMetric(other);
  return *this;
}

int CNamedMetricList::FindItem(const std::string& name) const {
  std::string wanted = WithoutSpaces(name);
  for (size_t i = 0; i < items.size(); ++i) {
    if (CompareNoCase(items[i].name, wanted) == 0) return static_cast<int>(i);
  }
  return -1;
}

void CNamedMetricList::SetItemExpression(const std::string& fileName, const std::string& modelName,
                                         const std::string& name, const std::string& expression, bool locked,
                                         bool renamable) {
  int index = FindItem(name);
  if (index < 0) {
    items.emplace_back();
    items.back().name = name;
    index = static_cast<int>(items.size()) - 1;
  }
  CNamedMetric& item = items[static_cast<size_t>(index)];
  item.locked = locked;
  item.renamable = renamable;
  item.expression = expression;
  EvaluateItem(fileName, modelName, name);
}

void CNamedMetricList::SetItemText(const std::string& fileName, const std::string& modelName,
                                   const std::string& name, const std::string& expression) {
  int index = FindItem(name);
  if (index < 0) {
    items.emplace_back();
    items.back().name = name;
    items.back().renamable = true;
    index = static_cast<int>(items.size()) - 1;
  } else {
    items[static_cast<size_t>(index)].auxText.clear();
  }
  items[static_cast<size_t>(index)].expression = expression;
  EvaluateItem(fileName, modelName, name);
}

void CNamedMetricList::RemoveItem(const std::string& name) {
  for (size_t i = items.size(); i-- > 0;) {
    if (CompareNoCase(items[i].name, name) == 0) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void CNamedMetricList::RemoveItemAt(int index) {
  if (index >= 0 && static_cast<size_t>(index) < items.size()) items.erase(items.begin() + index);
}

std::string CNamedMetricList::GetItemExpression(const std::string& name) const {
  int index = FindItem(name);
  return index < 0 ? std::string() : items[static_cast<size_t>(index)].expression;
}

double CNamedMetricList::GetItemValue(const std::string& name) const {
  int index = FindItem(name);
  if (index < 0) return kMissingValue;
  const auto& value = items[static_cast<size_t>(index)].value;
  return value ? FirstAsFloat(*value) : kMissingValue;
}

CValueData CNamedMetricList::GetItemValueData(const std::string& name) {
  std::string wanted = WithoutSpaces(name);
  for (auto& item : items) {
    if (!item.value || CompareNoCase(item.name, wanted) != 0) continue;
    if (!item.expression.empty() && item.expression[0] == '\'') {
      *item.value = CValueData::Text(item.expression.substr(1));
    }
    CValueData copy;
    copy.values.clear();
    copy.Assign(*item.value);
    return copy;
  }
  return CValueData();
}

void CNamedMetricList::Evaluate(const std::string& fileName, const std::string& modelName,
                                const std::string& name, bool numberShortcut) {
  // The item is the first of the name holding a number (with the shortcut, which needs no other
  // values), else the last of the name, evaluated with the values of all the others.
  CNamedMetric* target = nullptr;
  bool number = false;
  for (auto& item : items) {
    if (CompareNoCase(item.name, name) != 0) continue;
    target = &item;
    if (numberShortcut && IsNumericString(item.expression)) {
      number = true;
      break;
    }
  }
  if (!target) return;
  std::vector<std::unique_ptr<CDataValue>> values;
  CNamedValueMap map;
  if (!number)
    for (auto& item : items) {
      if (!item.value || CompareNoCase(item.name, name) == 0) continue;
      values.push_back(std::make_unique<CDataValue>(*item.value));
      map[Upper(item.name)] = values.back().get();
    }
  bool ignored = true;
  CExpression expression;
  expression.namedValues = &map;
  expression.Parse(Upper(target->expression));
  CExpValue bound;
  bound.SetExpression(expression);
  CValueData result = bound.Evaluate(&ignored, fileName, modelName, 0, 0);
  if (!target->value) target->value = std::make_unique<CValueData>();
  target->value->Assign(result);
}

void CNamedMetricList::EvaluateItem(const std::string& fileName, const std::string& modelName,
                                    const std::string& name) {
  Evaluate(fileName, modelName, name, true);
}

CValueData CNamedMetricList::EvaluateItemData(const std::string& name) {
  bool found = false;
  for (const auto& item : items) found = found || CompareNoCase(item.name, name) == 0;
  if (!found) return CValueData();
  Evaluate("", "", name, false);
  for (size_t i = items.size(); i-- > 0;) {
    if (CompareNoCase(items[i].name, name) == 0 && items[i].value) {
      CValueData copy;
      copy.values.clear();
      copy.Assign(*items[i].value);
      return copy;
    }
  }
  return CValueData();
}

double CNamedMetricList::EvaluateItemValue(const std::string& name) {
  return FirstAsFloat(EvaluateItemData(name));
}

bool CNamedMetricList::EvaluateAll(const std::string& fileName, const std::string& modelName) {
  if (items.empty()) return false;
  bool changed = false;
  for (int pass = 1; pass <= 100; ++pass) {
    bool settled = true;
    for (size_t i = 0; i < items.size(); ++i) {
      const CValueData* before = items[i].value.get();
      bool wasText = before && before->IsText();
      double number = before ? before->First() : kMissingValue;
      std::string text = before ? before->text : std::string();
      EvaluateItem(fileName, modelName, items[i].name);
      const CValueData* after = items[i].value.get();
      bool differs = false;
      if (after && after->IsText()) {
        differs = !wasText || after->text != text;
      } else if (after) {
        differs = std::fabs(after->First() - number) > 1e-6;
      }
      if (differs) {
        settled = false;
        changed = true;
      }
    }
    if (pass == 100) return false;
    if (settled) break;
  }
  return changed;
}

CValueData EvaluateExpressionWithValues(const std::string& fileName, const std::string& modelName,
                                        const CNamedMetricList* list, const std::string& text, bool* flag) {
  if (flag) *flag = true;
  // A plain number needs neither the named values nor a parse.
  if (double plain = 0.0; EvaluatePlainNumber(text, plain)) return CValueData::Number(plain);
  std::vector<std::unique_ptr<CDataValue>> values;
  CNamedValueMap map;
  if (list) {
    for (const auto& item : list->items) {
      if (!item.value) continue;
      values.push_back(std::make_unique<CDataValue>(*item.value));
      map[Upper(item.name)] = values.back().get();
    }
  }
  return EvaluateWithMap(text, map, flag, fileName, modelName);
}

double EvaluateExpressionToFloat(const CNamedMetricList* list, const std::string& text,
                                 const std::string& modelName, bool* flag) {
  CValueData result = EvaluateExpressionWithValues("", modelName, list, text, flag);
  return result.First();
}

CValueData EvaluateExpressionFromNames(const CNamedMetricList* list, const std::string& text,
                                       const std::string& fileName, const std::string& modelName,
                                       bool* flag) {
  return EvaluateExpressionWithValues(fileName, modelName, list, text, flag);
}

int EraseAllChars(char c, std::string& text) {
  size_t before = text.size();
  std::erase(text, c);
  return static_cast<int>(before - text.size());
}

void ConvertSegmentParameterNames(std::string& text) {
  // Every old spelling holds "(": a text without one has nothing to convert.
  if (text.find('(') == std::string::npos) return;
  struct Spelling {
    std::string spaced, bare, target;
  };
  static const std::vector<Spelling> spellings = [] {
    static const char* const names[] = {"Seg_Length",      "SEG_LENGTH",      "seg_length",
                                        "proximal_radius", "PROXIMAL_RADIUS", "Proximal_Radius",
                                        "distal_radius",   "DISTAL_RADIUS",   "Distal_Radius"};
    std::vector<Spelling> list;
    for (int i = 2; i <= 9; ++i)
      for (const char* name : names)
        list.push_back({FormatStdString(" (%d)_%s", i, name), FormatStdString("(%d)_%s", i, name),
                        FormatStdString("_%d_%s", i, name)});
    return list;
  }();
  for (const Spelling& s : spellings) {
    ReplaceAll(text, s.spaced.c_str(), s.target.c_str());
    ReplaceAll(text, s.bare.c_str(), s.target.c_str());
  }
}

void ConvertLegacyParameterNames(std::string& text) {
  ConvertSegmentParameterNames(text);
  ReplaceAll(text, " (", "_");
  ReplaceAll(text, "(", "_");
  ReplaceAll(text, ")", "");
}

std::string GetMetricItemNameAt(const CNamedMetricList& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.items.size()) return std::string();
  return list.items[static_cast<size_t>(index)].name;
}
