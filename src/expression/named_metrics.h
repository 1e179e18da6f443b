// Evaluation of expression texts with named values, and the named metric lists of link models
// (subject mass, segment lengths, user metrics), evaluated like a small spreadsheet.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/persistent_object.h"
#include "expression/value_data.h"

class CArchive;
class CRawStream;
class RecordIo;

struct CNamedMetric {
  std::string name;
  std::string expression;  // a number, a formula, or a text written with a leading apostrophe
  std::string auxText;
  std::unique_ptr<CValueData> value;  // none until first evaluated
  bool locked = false;
  bool renamable = false;

  CNamedMetric() = default;
  CNamedMetric(const CNamedMetric& other);
  CNamedMetric& operator=(const CNamedMetric& other);
  CNamedMetric(CNamedMetric&&) noexcept = default;
  CNamedMetric& operator=(CNamedMetric&&) noexcept = default;
};

class CNamedMetricList : public KWSerializeObject {
 public:
  // Names, order and values change through the list's operations (and MoveItem); the items may be
  // read as they are, or cleared or appended to (the list notices that its length or storage
  // changed).
  std::vector<CNamedMetric> items;

  // Writes or reads the list in the archive flavour (archive exceptions on damaged data).
  void Serialize(CArchive& ar);
  // The raw flavour; false when the stream failed.
  bool SerializeRaw(CRawStream& stream);

  // Index of the first item named like name with its spaces removed (letter case ignored); -1 if none.
  int FindItem(const std::string& name) const;
  void SetItemExpression(const std::string& fileName, const std::string& modelName, const std::string& name,
                         const std::string& expression, bool locked, bool renamable);
  void SetItemText(const std::string& fileName, const std::string& modelName, const std::string& name,
                   const std::string& expression);
  void RemoveItem(const std::string& name);
  void RemoveItemAt(int index);
  // Swaps the items at the two indices (nothing for an index outside the list).
  void SwapItems(int first, int second);
  std::string GetItemExpression(const std::string& name) const;
  double GetItemValue(const std::string& name) const;
  CValueData GetItemValueData(const std::string& name);
  void EvaluateItem(const std::string& fileName, const std::string& modelName, const std::string& name);
  CValueData EvaluateItemData(const std::string& name);
  double EvaluateItemValue(const std::string& name);
  // Re-evaluates every item in passes until nothing changes (at most 100 passes). True when some
  // value changed and the passes settled before the limit.
  bool EvaluateAll(const std::string& fileName, const std::string& modelName);

 private:
  friend CValueData EvaluateExpressionWithValues(const std::string&, const std::string&, const CNamedMetricList*,
                                                 const std::string&, bool*);
  void WriteRecords(RecordIo& out) const;
  void ReadRecords(RecordIo& in);
  void Evaluate(const std::string& fileName, const std::string& modelName, const std::string& name,
                bool numberShortcut);

  // What lookups by name and evaluations need, kept between them while the list is unchanged, so
  // that neither walks every item: the items of each name (letter case ignored, as the lookups
  // compare) and the named values an evaluation sees (every item with a value under its
  // upper-cased name, the last of a name winning), brought up to date as values change and made
  // again after any other change. A copy of the list starts without them.
  struct Lookups {
    Lookups() = default;
    Lookups(const Lookups&) {}
    Lookups& operator=(const Lookups&) {
      valid = false;
      return *this;
    }
    bool valid = false;
    size_t count = 0;
    const void* storage = nullptr;
    std::unordered_map<std::string, std::vector<size_t>> ofName;   // ASCII letters upper-cased
    std::vector<std::string> valueKey;                              // per item, its upper-cased name
    std::unordered_map<std::string, std::vector<size_t>> ofValueKey;
    std::map<std::string, std::unique_ptr<CDataValue>> values;
    CNamedValueMap map;
    std::string locale;   // the locale the value keys were upper-cased in
    int evaluating = 0;   // evaluations with the map in use
    bool stale = false;   // the list changed while one was
  };
  // The lookups, made again when the list changed; null while an evaluation uses them and they
  // would have to be made again (the caller then walks the items).
  Lookups* CurrentLookups() const;
  void Invalidate() const {
    if (lookups_.evaluating > 0) lookups_.stale = true;
    else lookups_.valid = false;
  }
  void SetValueEntry(Lookups& lookups, const std::string& key) const;
  void EndEvaluation() const;
  // The items named like name (letter case ignored), ascending.
  std::vector<size_t> ItemsNamed(const std::string& name) const;
  // After item index was appended (the items were at storageBefore until then) or its value changed.
  void ItemAppended(size_t index, const void* storageBefore) const;
  void ValueChanged(size_t index) const;
  mutable Lookups lookups_;
};

// The name of the list's item at index (0 the first); empty for an index outside the list.
std::string GetMetricItemNameAt(const CNamedMetricList& list, int32_t index);

// Evaluates text (upper-cased) with every item of the list as a named value. flag is set true
// and cleared by what clears the evaluation flag.
CValueData EvaluateExpressionWithValues(const std::string& fileName, const std::string& modelName,
                                        const CNamedMetricList* list, const std::string& text, bool* flag);
double EvaluateExpressionToFloat(const CNamedMetricList* list, const std::string& text,
                                 const std::string& modelName, bool* flag);
CValueData EvaluateExpressionFromNames(const CNamedMetricList* list, const std::string& text,
                                       const std::string& fileName, const std::string& modelName, bool* flag);

// Removes every occurrence of c from text; returns how many were removed.
int EraseAllChars(char c, std::string& text);
// Rewrites legacy segment-metric references such as RTH (2)_Seg_Length to RTH_2_Seg_Length.
void ConvertSegmentParameterNames(std::string& text);
// As ConvertSegmentParameterNames, then " (" and "(" become "_" and ")" is removed (for names only).
void ConvertLegacyParameterNames(std::string& text);
