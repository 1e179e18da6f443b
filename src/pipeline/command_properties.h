// The parameter model of pipeline commands: named text values with defaults, aliases and an
// optional flag, read and written as text, numbers, switches and '+'-lists. The same block holds
// a running pipeline's parameters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pipeline/number_rule.h"

// Parameter type codes (stored and copied; values are always handled as text).
enum CommandParameterType : int32_t {
  PARAM_INT = 0,
  PARAM_REAL = 1,
  PARAM_TEXT = 2,
  PARAM_SWITCH = 3,
};

class CCommandParameter {
 public:
  // Names[0] is the canonical name written into script text; the others are aliases.
  std::vector<std::string> Names;
  int32_t TypeCode = PARAM_TEXT;
  std::string DefaultValue;
  std::string Value;
  bool IsOptional = false;
  std::string Meaning;  // what the value does, for the command reference; empty when self-evident
  kw::pipeline::NumberRule Number;  // what a number parameter takes (parameter_numbers.h)

  void Init(const std::vector<std::string>& names, int32_t typeCode, const std::string& defaultValue,
            bool optional);
  bool HasName(const std::string& name) const;  // case-insensitive
  const std::string& CanonicalName() const;
};

class CCommandProperties {
 public:
  // Values may be written in place; records and their names change through the members below,
  // which keep the name index (KeepNameIndex) in step. A record added or removed in place is
  // noticed by the index; a name changed in place is not.
  std::vector<CCommandParameter> Parameters;
  std::vector<std::string> Names;
  std::string Description;
  bool IsPluginCommand = false;
  int32_t PluginType = -1;
  std::string CachedScriptText;

  // Lookups by name go through an index of the records by name length instead of reading every
  // record (for a block that many commands merge into, such as a pipeline's parameters).
  void KeepNameIndex();

  // Declaration.
  void SetNames(std::vector<std::string> names);
  void AddParameter(std::string name, int32_t typeCode, std::string defaultValue, bool optional);
  void AddAliasedParameter(std::vector<std::string> names, std::string defaultValue, int32_t typeCode,
                           bool optional);
  // Gives the named parameter its meaning; false when the command has no such parameter.
  bool DescribeParameter(const std::string& name, const std::string& meaning);
  // Gives the named parameter the rule its number is read by; false when there is no such parameter.
  bool DescribeNumber(const std::string& name, const kw::pipeline::NumberRule& rule);
  // The same rule for each of the names the block has (the others are passed over).
  void DescribeNumbers(std::initializer_list<const char*> names, const kw::pipeline::NumberRule& rule);
  // Adds the record, or merges it into every record that shares a name with it: those gain its
  // new names, its default (when different) and its current value, and keep place, type and flag.
  void MergeParameter(const CCommandParameter& record);
  static void CopyParameters(std::vector<CCommandParameter>& destination,
                             const std::vector<CCommandParameter>& source);

  const std::string& ScriptName() const;  // Names[0], empty when there is none

  // Reading (names compared without regard to case; a missing parameter reads as empty text).
  const CCommandParameter* Find(const std::string& name) const;
  std::string GetValue(const std::string& name) const;
  std::string GetValueCopy(const std::string& name) const { return GetValue(name); }
  std::string FindParameter(const std::string& name) const { return GetValue(name); }
  std::string GetParameterValueAt(size_t index) const;
  std::string GetDefaultValue(size_t index) const;
  // Throws std::out_of_range past the end.
  CCommandParameter GetParameterAt(size_t index) const;
  // The text as the number rule reads it: the whole text one plain number (a whole number an int
  // holds for GetIntValue), or the first of a '+'-list of them, else 0. A number parameter's rule
  // refuses any other text before the command runs (parameter_numbers.h, which also reads words,
  // expressions and frames).
  int GetIntValue(const std::string& name) const;
  float GetDoubleValue(const std::string& name) const;
  double GetRealValue(const std::string& name) const;  // GetDoubleValue in double precision
  bool GetBoolValue(const std::string& name) const;
  // The items of the value, trimmed, empty ones kept in their places: a number parameter's as its
  // rule cuts them (a list's '+'-items, "1e+2" and "(1+2)" one item each; any other value one item),
  // every other parameter's cut at each '+'. GetIntListValue reads its numbers from the non-empty
  // items of a number list, GetBoolListValue its switch words (TRUE, YES, 1) at each '+'.
  bool GetListValue(const std::string& name, std::vector<std::string>& items) const;
  // The list value of the parameter; empty when it has none.
  std::vector<std::string> ListValue(const std::string& name) const;
  void GetTrimmedListValue(const std::string& name, std::vector<std::string>& items) const;
  void GetIntListValue(const std::string& name, std::vector<int>& items) const;
  void GetDoubleListValue(const std::string& name, std::vector<float>& items) const;
  void GetNumberListValue(const std::string& name, std::vector<float>& items) const {
    GetDoubleListValue(name, items);
  }
  void GetBoolListValue(const std::string& name, std::vector<bool>& items) const;
  void GetNestedListValue(const std::string& name, std::vector<std::vector<std::string>>& groups) const;

  // Writing (never touches CachedScriptText).
  bool SetValue(const std::string& name, const std::string& value);
  bool SetValueLower(const std::string& name, const std::string& value);
  void SetListValue(const std::string& name, const std::vector<std::string>& items);
  void SetIntListValue(const std::string& name, const std::vector<int>& items);
  void SetIntListValueLower(const std::string& name, const std::vector<int>& items);
  void SetDoubleListValue(const std::string& name, const std::vector<float>& items);
  void SetBoolListValue(const std::string& name, const std::vector<bool>& items);
  void SetNestedListValue(const std::string& name, const std::vector<std::vector<std::string>>& groups);

  void SetCachedScriptText(const std::string& text) { CachedScriptText = text; }
  const std::string& GetCachedScriptText() const { return CachedScriptText; }

  // What the last ParseCommandText into this block read: the text it was given, that text without
  // its comments, the records' names and defaults, and the value the parse gave each record. The
  // values a parse gives depend on nothing else, so a parse of the same text into records of the
  // same names and defaults only copies them back (see ParseCommandText).
  struct ParsedText {
    // Names and defaults of the records, in order; never changed once made, so blocks of records
    // declared alike may share one.
    struct Shape {
      std::vector<std::vector<std::string>> names;
      std::vector<std::string> defaults;
    };
    std::string text;
    bool commentFree = false;     // the text had no comments (withoutComments is then left empty)
    std::string withoutComments;
    std::shared_ptr<const Shape> shape;
    std::string values;           // the values one after another, value i ending at ends[i]
    std::vector<size_t> ends;

    size_t Count() const { return ends.size(); }
    std::string_view Value(size_t i) const {
      const size_t begin = i == 0 ? 0 : ends[i - 1];
      return std::string_view(values).substr(begin, ends[i] - begin);
    }
  };
  ParsedText LastParse;

 private:
  // A new empty record at the end of the list.
  CCommandParameter& NewRecord();

  // (key: name length above a case-free hash, record index) of every name, ascending; made when the
  // list's length or storage is not the one it was made for.
  struct NameIndex {
    bool kept = false;
    size_t count = 0;
    const CCommandParameter* storage = nullptr;
    std::vector<std::pair<size_t, size_t>> entries;
    std::vector<size_t> candidates;  // MergeParameter's scratch list
  };
  using IndexRange = std::pair<const std::pair<size_t, size_t>*, const std::pair<size_t, size_t>*>;
  // The entries of the names of length, by key (records ascending within a key, a record twice
  // for two such names); false when no index is kept.
  bool NamesOfLength(size_t length, IndexRange& range) const;
  void IndexChanged() { index_.count = static_cast<size_t>(-1); }
  mutable NameIndex index_;
};

// Value helpers shared by the parameter model and the runner.
namespace kw::pipeline {

bool EqualsNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
// The text without white space at either end.
std::string Trimmed(std::string text);
// The items of a number list, trimmed, empty ones left out; a '+' after an exponent letter, or
// inside brackets or quotes (an expression's), belongs to the item.
std::vector<std::string> NumberListItems(const std::string& value);
// "TRUE", "YES" or "1" in any case.
bool IsTrueText(const std::string& text);
// '+'-list: items cut at every '+' and trimmed; empty items kept; empty text gives no items.
std::vector<std::string> SplitPlusList(const std::string& value);
std::string JoinList(const std::vector<std::string>& items, const char* separator);
// The same into joined, whose storage is reused.
void JoinListInto(std::string& joined, const std::vector<std::string>& items, const char* separator);
// Removes every c from s; returns how many were removed.
int EraseAllChars(std::string& s, char c);

// The numbers of a list parameter, its items split as GetDoubleListValue splits them (empty ones
// left out), each read whole as a number a float holds (kw::core::ReadNumberIn): false at the
// first item that is not one ("abc", "12mm", "nan", "1e39"), its text in refused. For values a
// command stores, where GetDoubleListValue would take a prefix, 0 or infinity in silence.
bool ReadFloatList(const CCommandProperties& properties, const std::string& name, std::vector<float>& items,
                   std::string& refused);
// The same for whole numbers from low to high.
bool ReadIntList(const CCommandProperties& properties, const std::string& name, int low, int high,
                 std::vector<int>& items, std::string& refused);

}  // namespace kw::pipeline

// The component the text names, as kw::pipeline::ComponentOf reads it: "X" 0, "Y" 1, "Z" 2, "R" 3
// (any case), a whole number from 0 as itself, -1 for any other text; 0 (the first) for an empty one.
int ComponentIndexFromName(const std::string& text);
