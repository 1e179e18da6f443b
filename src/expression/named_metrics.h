// Evaluation of expression texts with named values, and the named metric lists of link models
// (subject mass, segment lengths, user metrics), evaluated like a small spreadsheet.
#pragma once

#include <memory>
#include <string>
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
  void WriteRecords(RecordIo& out) const;
  void ReadRecords(RecordIo& in);
  void Evaluate(const std::string& fileName, const std::string& modelName, const std::string& name,
                bool numberShortcut);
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
