/*
 * Manages named items that pair an expression with its latest value, and evaluates texts in which
 * item names stand for those values. A setter finds or appends its item, stores the expression,
 * and Evaluate computes and stores the value. Name searches and evaluations share the lookups in
 * lookups_, which CurrentLookups rebuilds when they no longer fit the items; edits report through
 * ItemAppended, ValueChanged or Invalidate. While an evaluation uses the shared map, its
 * evaluating count makes nested calls walk the items instead, and EndEvaluation has to follow each
 * increment.
 */
#include "expression/named_metrics.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <vector>

#include "core/number_text.h"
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
  // The text is upper-cased because the map keys are, and the lookup by key is exact. Quoted texts
  // inside the expression are upper-cased with it.
  expression.Parse(Upper(text));
  CExpValue bound;
  bound.SetExpression(expression);
  CValueData result = bound.Evaluate(flag, fileName, modelName, 0, 0);
  return CValueData(result);
}

// Names equal as CompareNoCase has them (ASCII letters folded) share this key.
std::string FoldKey(const std::string& name) {
  // Only a to z are folded, whatever the locale, in contrast to Upper. The lookups therefore keep
  // two indexes: this key for finding items, the upper-case one for names inside expressions.
  std::string key = name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// The map entry of a value key: the value of the last item of the key that has one (and that
// skip does not exclude), or none.
template <typename Skip>
const CValueData* LastValue(const std::vector<CNamedMetric>& items, const std::vector<size_t>& ofKey, const Skip& skip) {
  // Walking from the back makes the last of several items with one key win, as it does when a map
  // is filled item by item and later entries overwrite earlier ones.
  for (size_t k = ofKey.size(); k-- > 0;) {
    const CNamedMetric& item = items[ofKey[k]];
    if (item.value && !skip(ofKey[k])) return item.value.get();
  }
  return nullptr;
}

double FirstAsFloat(const CValueData& v) {
  // Text and empty results count as missing. A number is narrowed to float and widened again, so
  // 0.1 comes back as about 0.100000001.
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
  // Builds the full copy first and then moves it in, so a copy that throws leaves this item as it
  // was.
  if (this != &other) *this = CNamedMetric(other);
  return *this;
}

CNamedMetricList::Lookups* CNamedMetricList::CurrentLookups() const {
  Lookups& l = lookups_;
  // The map of an evaluation under way is not shared: what runs within it walks the items.
  if (l.evaluating > 0) return nullptr;
  const std::string locale = std::locale().name();  // the value keys are upper-cased in it
  // Comparing count and storage notices items added, removed or moved without a report. A name or
  // value changed in place alters neither, so such a change has to be reported.
  if (l.valid && l.count == items.size() && l.storage == items.data() && l.locale == locale) return &l;
  l.ofName.clear();
  l.valueKey.clear();
  l.ofValueKey.clear();
  l.values.clear();
  l.map.clear();
  l.valueKey.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    l.ofName[FoldKey(items[i].name)].push_back(i);
    l.valueKey.push_back(Upper(items[i].name));
    l.ofValueKey[l.valueKey.back()].push_back(i);
  }
  for (const auto& [key, ofKey] : l.ofValueKey) SetValueEntry(l, key);
  l.count = items.size();
  l.storage = items.data();
  l.locale = locale;
  l.valid = true;
  l.stale = false;
  return &l;
}

// Gives the key the value of its last item that has one, or removes the key when none has. Callers
// make sure that no evaluation is under way, since the map would otherwise change beneath it.
void CNamedMetricList::SetValueEntry(Lookups& l, const std::string& key) const {
  const auto ofKey = l.ofValueKey.find(key);
  const CValueData* value =
      ofKey == l.ofValueKey.end() ? nullptr : LastValue(items, ofKey->second, [](size_t) { return false; });
  if (value == nullptr) {
    l.values.erase(key);
    l.map.erase(key);
    return;
  }
  // Outside an evaluation the map names the owned value of each key: a value set again in place
  // is named there already.
  auto& owned = l.values[key];
  // The owned object is updated rather than replaced, so the raw pointer in the map stays valid.
  if (owned) {
    owned->SetValue(*value);
    return;
  }
  owned = std::make_unique<CDataValue>(*value);
  l.map[key] = owned.get();
}

void CNamedMetricList::ItemAppended(size_t index, const void* storageBefore) const {
  Lookups& l = lookups_;
  // Extends the lookups only if they were current just before this append: with 3 items indexed,
  // the new index must be 3, the size 4 and storageBefore the recorded storage. Anything else
  // leads to a rebuild, put off through stale while an evaluation is running.
  if (!(l.valid && l.evaluating == 0 && index + 1 == items.size() && l.count == index && l.storage == storageBefore)) {
    if (l.evaluating == 0) l.valid = false;
    else l.stale = true;
    return;
  }
  l.ofName[FoldKey(items[index].name)].push_back(index);
  l.valueKey.push_back(Upper(items[index].name));
  l.ofValueKey[l.valueKey.back()].push_back(index);
  l.count = items.size();
  l.storage = items.data();  // the append may have moved the items
  // An item without a value changes nothing in the map, so an earlier item with the same key goes
  // on supplying its value.
  if (items[index].value) SetValueEntry(l, l.valueKey.back());
}

void CNamedMetricList::ValueChanged(size_t index) const {
  Lookups& l = lookups_;
  if (l.evaluating > 0) {
    l.stale = true;  // the map in use keeps the values it began with
    return;
  }
  if (l.valid && l.count == items.size() && l.storage == items.data() && index < l.valueKey.size())
    SetValueEntry(l, l.valueKey[index]);
  else
    l.valid = false;
}

void CNamedMetricList::EndEvaluation() const {
  Lookups& l = lookups_;
  // The count goes no higher than one, because CurrentLookups hands out nothing during an
  // evaluation. Changes made meanwhile take effect here, by forcing a rebuild at the next use.
  if (--l.evaluating == 0 && l.stale) {
    l.stale = false;
    l.valid = false;
  }
}

// Returns the indices in ascending order on both paths, which the binary search in Evaluate relies
// on. The result is a copy, so callers can keep it while the lookups change.
std::vector<size_t> CNamedMetricList::ItemsNamed(const std::string& name) const {
  if (const Lookups* l = CurrentLookups()) {
    const auto found = l->ofName.find(FoldKey(name));
    return found != l->ofName.end() ? found->second : std::vector<size_t>();
  }
  std::vector<size_t> named;
  for (size_t i = 0; i < items.size(); ++i)
    if (CompareNoCase(items[i].name, name) == 0) named.push_back(i);
  return named;
}

int CNamedMetricList::FindItem(const std::string& name) const {
  // Spaces are removed from the name asked for, not from the stored names. Among duplicates the
  // first item is returned.
  const std::vector<size_t> named = ItemsNamed(WithoutSpaces(name));
  return named.empty() ? -1 : static_cast<int>(named.front());
}

void CNamedMetricList::SetItemExpression(const std::string& fileName, const std::string& modelName,
                                         const std::string& name, const std::string& expression, bool locked,
                                         bool renamable) {
  int index = FindItem(name);
  if (index < 0) {
    // The address is taken before the append, because growing the vector may move the items and
    // ItemAppended compares against the old storage.
    const void* storage = items.data();
    items.emplace_back();
    items.back().name = name;
    index = static_cast<int>(items.size()) - 1;
    ItemAppended(static_cast<size_t>(index), storage);
  }
  CNamedMetric& item = items[static_cast<size_t>(index)];
  // The attributes and the expression are stored before evaluating, as EvaluateItem reads the
  // expression from the list.
  item.locked = locked;
  item.renamable = renamable;
  item.expression = expression;
  EvaluateItem(fileName, modelName, name);
}

void CNamedMetricList::SetItemText(const std::string& fileName, const std::string& modelName,
                                   const std::string& name, const std::string& expression) {
  int index = FindItem(name);
  if (index < 0) {
    const void* storage = items.data();
    items.emplace_back();
    items.back().name = name;
    items.back().renamable = true;
    index = static_cast<int>(items.size()) - 1;
    ItemAppended(static_cast<size_t>(index), storage);
  } else {
    // An existing item loses its auxiliary text but keeps its locked and renamable settings,
    // whereas a new one starts out renamable.
    items[static_cast<size_t>(index)].auxText.clear();
  }
  items[static_cast<size_t>(index)].expression = expression;
  EvaluateItem(fileName, modelName, name);
}

void CNamedMetricList::RemoveItem(const std::string& name) {
  // Searches from the end, so of several items with the name only the last is removed, while
  // FindItem returns the first.
  for (size_t i = items.size(); i-- > 0;) {
    if (CompareNoCase(items[i].name, name) == 0) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      Invalidate();
      return;
    }
  }
}

void CNamedMetricList::RemoveItemAt(int index) {
  if (index >= 0 && static_cast<size_t>(index) < items.size()) {
    items.erase(items.begin() + index);
    Invalidate();
  }
}

void CNamedMetricList::SwapItems(int first, int second) {
  if (first < 0 || second < 0 || static_cast<size_t>(first) >= items.size() || static_cast<size_t>(second) >= items.size())
    return;
  std::swap(items[static_cast<size_t>(first)], items[static_cast<size_t>(second)]);
  // Order matters to the lookups, as the first item of a name is the one found and the last one
  // supplies the value, so a swap makes them outdated.
  Invalidate();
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
  for (const size_t i : ItemsNamed(WithoutSpaces(name))) {
    CNamedMetric& item = items[i];
    if (!item.value) continue;
    // A leading apostrophe marks literal text: the expression 'LEFT, written with only the opening
    // mark, yields the text LEFT. The stored value is refreshed from it, and the lookups are told.
    if (!item.expression.empty() && item.expression[0] == '\'') {
      *item.value = CValueData::Text(item.expression.substr(1));
      ValueChanged(i);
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
  const std::vector<size_t> named = ItemsNamed(name);
  CNamedMetric* target = nullptr;
  size_t targetIndex = 0;
  bool number = false;
  // With expressions "A+1", "5" and "B" under one name, the shortcut stops at "5"; without it, or
  // without any number, the loop runs out and the last item remains the target.
  for (const size_t i : named) {
    target = &items[i];
    targetIndex = i;
    double constant = 0.0;
    if (numberShortcut && kw::core::ReadNumberIn(target->expression, kw::core::NumberPrecision::kDouble, constant) ==
                              kw::core::NumberReading::kFits) {
      number = true;
      break;
    }
  }
  if (!target) return;
  std::vector<std::unique_ptr<CDataValue>> values;
  CNamedValueMap map;
  CNamedValueMap* namedValues = &map;
  // A constant needs no other values, so neither the shared map nor a private one is prepared for
  // it.
  Lookups* l = number ? nullptr : CurrentLookups();
  // The values of the items of the name are left out: where one stands in the kept map, the last
  // other item of its key (or nothing) stands there for this evaluation.
  std::vector<std::pair<std::string, CValue*>> replaced;
  if (l != nullptr) {
    // The target's own name is hidden, so an expression such as "X*2" stored under X does not read
    // its previous value; the name goes on to the data references instead.
    const auto excluded = [&](size_t i) { return std::binary_search(named.begin(), named.end(), i); };
    for (const size_t i : named) {
      const std::string& key = l->valueKey[i];
      // Each key is handled once. A second round would record the substitute as the original entry
      // and restore the wrong pointer afterwards.
      if (std::any_of(replaced.begin(), replaced.end(), [&key](const auto& r) { return r.first == key; })) continue;
      const auto kept = l->map.find(key);
      // Another item can share the key without sharing the name, when the two differ only in
      // letters that the locale upper-cases alike but FoldKey leaves distinct.
      const CValueData* other = LastValue(items, l->ofValueKey[key], excluded);
      replaced.emplace_back(key, kept != l->map.end() ? kept->second : nullptr);
      if (other == nullptr) {
        if (kept != l->map.end()) l->map.erase(kept);
      } else {
        values.push_back(std::make_unique<CDataValue>(*other));
        l->map[key] = values.back().get();
      }
    }
    namedValues = &l->map;
    ++l->evaluating;
  } else if (!number) {
    // Within another evaluation a private map is built from copies, so the one in use stays
    // untouched.
    for (auto& item : items) {
      if (!item.value || CompareNoCase(item.name, name) == 0) continue;
      values.push_back(std::make_unique<CDataValue>(*item.value));
      map[Upper(item.name)] = values.back().get();
    }
  }
  CValueData result;
  // A plain number needs no parse (as EvaluateExpressionWithValues reads one).
  if (double plain = 0.0; EvaluatePlainNumber(target->expression, plain)) {
    result = CValueData::Number(plain);
  } else {
    bool ignored = true;
    CExpression expression;
    expression.namedValues = namedValues;
    expression.Parse(Upper(target->expression));
    CExpValue bound;
    bound.SetExpression(expression);
    result = bound.Evaluate(&ignored, fileName, modelName, 0, 0);
  }
  if (l != nullptr) {
    // The substitutes belong to the local vector values and die on return, so the original
    // pointers have to be back in the map before then.
    for (const auto& [key, value] : replaced) {
      if (value != nullptr) l->map[key] = value;
      else l->map.erase(key);
    }
    EndEvaluation();
  }
  if (!target->value) target->value = std::make_unique<CValueData>();
  target->value->Assign(result);
  // Comes after EndEvaluation so that the shared map can be updated in place; reported earlier,
  // the change would cost a full rebuild.
  ValueChanged(targetIndex);
}

void CNamedMetricList::EvaluateItem(const std::string& fileName, const std::string& modelName,
                                    const std::string& name) {
  Evaluate(fileName, modelName, name, true);
}

CValueData CNamedMetricList::EvaluateItemData(const std::string& name) {
  const std::vector<size_t> named = ItemsNamed(name);
  if (named.empty()) return CValueData();
  // The shortcut is off, so the last item of the name is evaluated even when an earlier one holds
  // a plain number.
  Evaluate("", "", name, false);
  for (size_t k = named.size(); k-- > 0;) {
    const size_t i = named[k];
    // The indices were taken before the evaluation, so each is checked again for range and name
    // before its value is read.
    if (i < items.size() && CompareNoCase(items[i].name, name) == 0 && items[i].value) {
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
  // Repeats because an item may use one that comes later. With A = "B+1" and B = "2", the first
  // pass sets B to 2, the second sets A to 3, and the third finds no change and stops.
  for (int pass = 1; pass <= 100; ++pass) {
    bool settled = true;
    for (size_t i = 0; i < items.size(); ++i) {
      // The old state is copied out first, since the evaluation overwrites the value object in
      // place.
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
        // Only the first number is compared, with a tolerance of 1e-6; a change confined to later
        // values does not cause another pass.
        differs = std::fabs(after->First() - number) > 1e-6;
      }
      if (differs) {
        settled = false;
        changed = true;
      }
    }
    // Items that feed each other, such as A = "B+1" and B = "A+1", would never settle. Reaching
    // the hundredth pass returns false, even though values have changed.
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
  // Without a list the map stays empty but is still passed on, so that names can reach the data
  // references.
  CNamedValueMap map;
  if (list) {
    if (CNamedMetricList::Lookups* l = list->CurrentLookups()) {
      // The whole shared map is used, with no name hidden, because the text belongs to no item.
      // The count protects the map until EndEvaluation.
      ++l->evaluating;
      CValueData result = EvaluateWithMap(text, l->map, flag, fileName, modelName);
      list->EndEvaluation();
      return result;
    }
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
  // Takes the first number as it comes, without the narrowing to float that GetItemValue applies.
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
    // Covers segment numbers 2 to 9 with the nine listed spellings, 72 entries in all. "RTH
    // (2)_Seg_Length" becomes "RTH_2_Seg_Length", which the parser reads as one name; a "(" would
    // end the name.
    for (int i = 2; i <= 9; ++i)
      for (const char* name : names)
        list.push_back({FormatStdString(" (%d)_%s", i, name), FormatStdString("(%d)_%s", i, name),
                        FormatStdString("_%d_%s", i, name)});
    return list;
  }();
  for (const Spelling& s : spellings) {
    // The form with a leading space goes first; otherwise the bare form would match inside it and
    // leave "RTH _2_Seg_Length" with a stray space.
    ReplaceAll(text, s.spaced.c_str(), s.target.c_str());
    ReplaceAll(text, s.bare.c_str(), s.target.c_str());
  }
}

// Meant for a parameter name alone, not for a whole expression: "A (1)" becomes "A_1", but
// "SIN(X)" would become "SIN_X". As above, the spaced parenthesis is replaced before the bare one.
void ConvertLegacyParameterNames(std::string& text) {
  ConvertSegmentParameterNames(text);
  ReplaceAll(text, " (", "_");
  ReplaceAll(text, "(", "_");
  ReplaceAll(text, ")", "");
}

std::string GetMetricItemNameAt(const CNamedMetricList& list, int32_t index) {
  // The sign is tested first, because a negative index cast to size_t would become a huge number.
  // An index outside the list gives an empty name.
  if (index < 0 || static_cast<size_t>(index) >= list.items.size()) return std::string();
  return list.items[static_cast<size_t>(index)].name;
}
