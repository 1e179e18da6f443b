/*
 * Stores a command's parameters as text under case-insensitive names and aliases, and converts
 * that text to and from numbers, switches, lists and nested lists. Declarations pass through
 * AddParameter or AddAliasedParameter, which merge into existing records when a name is already
 * taken. Reads go through Find, which takes the first record with the name, while SetValue and
 * SetListValue write to every record that has it. An optional sorted name index, rebuilt on
 * demand, replaces the linear scan in Find, SetValue and MergeParameter. The typed getters turn
 * unreadable numbers into 0, whereas ReadFloatList and ReadIntList at the end refuse them and name
 * the item.
 */
#include "pipeline/command_properties.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "core/number_text.h"
#include "core/strings.h"
#include "core/untraced.h"
#include "pipeline/parameter_numbers.h"

namespace kw::pipeline {

namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, which bytes above 127 would give where char is signed.
KW_UNTRACED char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// A name's index key: its length above its first and last bytes upper-cased, so names equal
// without regard to case share a key and names of one length stay together.
size_t NameIndexKey(const std::string& name) {
  if (name.empty()) return 0;
  const auto upper = [](char c) { return static_cast<size_t>(static_cast<unsigned char>(Upper(c))); };
  // "RESULT" and "Result" both give 6 in the high half and 'R', 'T' in the low bytes. So does
  // "REPORT", as the middle is not in the key; a key match must still be confirmed with HasName.
  return (static_cast<size_t>(name.size()) << 32) | (upper(name.front()) << 8) | upper(name.back());
}

}  // namespace

std::string Trimmed(std::string s) {
  TrimLeftWhitespace(s);
  TrimRightWhitespace(s);
  return s;
}

namespace {

// Equal bytes are equal after any case conversion, so only differing bytes go through the locale.
KW_UNTRACED bool EqualBytesNoCase(const char* a, const char* b, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (a[i] != b[i] && Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

}  // namespace

bool EqualsNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first, since EqualBytesNoCase reads the same number of bytes from both
  // texts.
  return a.size() == b.size() && EqualBytesNoCase(a.data(), b.data(), a.size());
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualBytesNoCase(text.data(), prefix.data(), prefix.size());
}

bool IsTrueText(const std::string& text) {
  return EqualsNoCase(text, "TRUE") || EqualsNoCase(text, "YES") || text == "1";
}

std::vector<std::string> SplitPlusList(const std::string& value) {
  std::vector<std::string> items;
  // An empty text has no items, but empty pieces around a '+' are kept: "A+" gives "A" and "", and
  // "+" gives two empty items.
  if (value.empty()) return items;
  size_t start = 0;
  while (true) {
    const size_t cut = value.find('+', start);
    items.push_back(Trimmed(value.substr(start, cut == std::string::npos ? std::string::npos : cut - start)));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return items;
}

namespace {

// Copies text to out and returns the end of the copy; the short texts of lists (names, words)
// in two overlapping moves of a few bytes each, longer ones by memcpy.
char* CopyBytes(char* out, const std::string& text) {
  const char* from = text.data();
  const size_t n = text.size();
  // The parameter serves as type tag and buffer. With n = 11 and an 8-byte word, the first move
  // covers bytes 0 to 7 and the second bytes 3 to 10, so the overlap replaces a loop over the
  // rest.
  const auto move = [&](auto word) {
    constexpr size_t size = sizeof(word);
    std::memcpy(&word, from, size);
    decltype(word) last;
    std::memcpy(&last, from + n - size, size);
    std::memcpy(out, &word, size);
    std::memcpy(out + n - size, &last, size);
  };
  // Each word size takes lengths from its own size up to at most twice that: a shorter text would
  // be read out of bounds, a longer one would keep a gap in the middle. An empty text matches no
  // branch and copies nothing.
  if (n >= 8 && n <= 16) move(uint64_t{});
  else if (n >= 4 && n < 8) move(uint32_t{});
  else if (n >= 2 && n < 4) move(uint16_t{});
  else if (n == 1) *out = *from;
  else if (n > 16) std::memcpy(out, from, n);
  return out + n;
}

}  // namespace

void JoinListInto(std::string& joined, const std::vector<std::string>& items, const char* separator) {
  const std::string_view between(separator);
  // The exact length is computed up front because the copies below write through a raw pointer
  // without checks; any change to what they write must change this sum too. The joined string must
  // not be one of the items, as resizing it would alter a text still to be copied.
  size_t size = items.empty() ? 0 : between.size() * (items.size() - 1);
  for (const std::string& item : items) size += item.size();
  joined.resize(size);
  char* out = joined.data();
  if (between.size() == 1) {  // the usual '+': written as a byte rather than copied
    const char cut = between.front();
    for (size_t i = 0; i < items.size(); ++i) {
      if (i > 0) *out++ = cut;
      out = CopyBytes(out, items[i]);
    }
    return;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out = std::copy(between.begin(), between.end(), out);
    out = std::copy(items[i].begin(), items[i].end(), out);
  }
}

std::string JoinList(const std::vector<std::string>& items, const char* separator) {
  std::string joined;
  JoinListInto(joined, items, separator);
  return joined;
}

int EraseAllChars(std::string& s, char c) {
  const size_t before = s.size();
  std::erase(s, c);
  return static_cast<int>(before - s.size());
}

}  // namespace kw::pipeline

using kw::pipeline::EqualsNoCase;
using kw::pipeline::NameIndexKey;

namespace {

// The entries of a length's range (see NamesOfLength) whose key is the name's.
std::pair<const std::pair<size_t, size_t>*, const std::pair<size_t, size_t>*> EntriesOfName(
    const std::pair<size_t, size_t>* begin, const std::pair<size_t, size_t>* end, const std::string& name) {
  // Entries are pairs of key and record index in sorted order, so the span from (key, 0) to (key,
  // largest index) holds each record filed under this key, lowest index first.
  const size_t key = NameIndexKey(name);
  const auto* first = std::lower_bound(begin, end, std::make_pair(key, size_t{0}));
  return {first, std::upper_bound(first, end, std::make_pair(key, static_cast<size_t>(-1)))};
}

}  // namespace

// Resets names, type, default, value and the optional flag; Meaning and Number keep what they
// held.
void CCommandParameter::Init(const std::vector<std::string>& names, int32_t typeCode,
                             const std::string& defaultValue, bool optional) {
  Names = names;
  TypeCode = typeCode;
  DefaultValue = defaultValue;
  Value = defaultValue;
  IsOptional = optional;
}

bool CCommandParameter::HasName(const std::string& name) const {
  for (const std::string& own : Names) {
    if (EqualsNoCase(own, name)) return true;
  }
  return false;
}

const std::string& CCommandParameter::CanonicalName() const {
  // A static empty string lets the method return a reference even when the parameter has no names.
  static const std::string kEmpty;
  return Names.empty() ? kEmpty : Names.front();
}

void CCommandProperties::SetNames(std::vector<std::string> names) { Names = std::move(names); }

const std::string& CCommandProperties::ScriptName() const {
  static const std::string kEmpty;
  return Names.empty() ? kEmpty : Names.front();
}

CCommandParameter& CCommandProperties::NewRecord() {
  // Most commands declare a few parameters: room for them at once spares the first regrowths.
  constexpr size_t kFirstRoom = 8;
  if (Parameters.capacity() == 0) Parameters.reserve(kFirstRoom);
  // The reference holds only until Parameters grows again, so callers fill the record before
  // adding another.
  return Parameters.emplace_back();
}

void CCommandProperties::AddParameter(std::string name, int32_t typeCode, std::string defaultValue, bool optional) {
  // A name already declared, in any case, makes no second record: the existing one takes the new
  // default and has its value set to it.
  if (Find(name) != nullptr) {
    CCommandParameter record;
    record.Init({name}, typeCode, defaultValue, optional);
    MergeParameter(record);
    return;
  }
  // A name of its own, the usual case: the record is made in place, as MergeParameter would add it.
  CCommandParameter& record = NewRecord();
  record.Names.push_back(std::move(name));
  record.TypeCode = typeCode;
  // The value is copied before the next line moves the text away.
  record.Value = defaultValue;
  record.DefaultValue = std::move(defaultValue);
  record.IsOptional = optional;
}

void CCommandProperties::AddAliasedParameter(std::vector<std::string> names, std::string defaultValue,
                                             int32_t typeCode, bool optional) {
  bool shared = false;
  // One name in common with an existing record is enough to merge the whole alias group into it.
  for (const std::string& name : names) shared = shared || Find(name) != nullptr;
  if (shared) {
    CCommandParameter record;
    record.Init(names, typeCode, defaultValue, optional);
    MergeParameter(record);
    return;
  }
  CCommandParameter& record = NewRecord();
  record.Names = std::move(names);
  record.TypeCode = typeCode;
  record.Value = defaultValue;
  record.DefaultValue = std::move(defaultValue);
  record.IsOptional = optional;
}

bool CCommandProperties::DescribeParameter(const std::string& name, const std::string& meaning) {
  for (CCommandParameter& p : Parameters) {
    if (!p.HasName(name)) continue;
    p.Meaning = meaning;
    return true;
  }
  return false;
}

void CCommandProperties::DescribeNumbers(std::initializer_list<const char*> names, const kw::pipeline::NumberRule& rule) {
  for (const char* name : names) DescribeNumber(name, rule);
}

// Unlike DescribeParameter, which stops at the first match, this sets the rule on every record
// with the name; false means there was none.
bool CCommandProperties::DescribeNumber(const std::string& name, const kw::pipeline::NumberRule& rule) {
  bool found = false;
  for (CCommandParameter& p : Parameters) {
    if (!p.HasName(name)) continue;
    p.Number = rule;
    found = true;
  }
  return found;
}

// From here on lookups use the index. It is built at the next lookup rather than here, so
// parameters may still be added afterwards.
void CCommandProperties::KeepNameIndex() {
  index_.kept = true;
  IndexChanged();
}

bool CCommandProperties::NamesOfLength(size_t length, IndexRange& range) const {
  // False tells the caller that no index is kept and that it has to scan Parameters itself.
  if (!index_.kept) return false;
  // A different record count or a moved array shows that the entries are out of date. This runs
  // inside const lookups, so even a read may rebuild the index.
  if (index_.count != Parameters.size() || index_.storage != Parameters.data()) {
    index_.entries.clear();
    for (size_t i = 0; i < Parameters.size(); ++i) {
      for (const std::string& name : Parameters[i].Names) index_.entries.emplace_back(NameIndexKey(name), i);
    }
    // Sorting by key and then by record index makes an indexed Find return the same record as a
    // scan from the front.
    std::sort(index_.entries.begin(), index_.entries.end());
    index_.count = Parameters.size();
    index_.storage = Parameters.data();
  }
  const auto* begin = index_.entries.data();
  const auto* end = begin + index_.entries.size();
  // The length sits above bit 32 of a key, so names of length 4 lie from 4 << 32 up to, but not
  // including, 5 << 32.
  const size_t lowest = static_cast<size_t>(length) << 32;
  const size_t past = static_cast<size_t>(length + 1) << 32;
  range.first = std::lower_bound(begin, end, std::make_pair(lowest, size_t{0}));
  range.second = std::lower_bound(range.first, end, std::make_pair(past, size_t{0}));
  return true;
}

void CCommandProperties::MergeParameter(const CCommandParameter& record) {
  // With an index, only the records with a name of the key of one of the record's are read
  // (names of other keys never match), in their order.
  std::vector<size_t>& candidates = index_.candidates;
  // The buffer belongs to the index and is reused, which saves an allocation for each merge.
  candidates.clear();
  const bool indexed = index_.kept;
  if (indexed) {
    for (const std::string& name : record.Names) {
      IndexRange range;
      NamesOfLength(name.size(), range);
      range = EntriesOfName(range.first, range.second, name);
      // The record numbers are copied out because adding a name and calling SetValue in the loop
      // below can rebuild the entries that the range points into.
      for (const auto* at = range.first; at != range.second; ++at) candidates.push_back(at->second);
    }
    // Two aliases can lead to the same record, which must be merged once, and sorting restores the
    // order of declaration that the plain scan follows.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  }
  bool shared = false;
  const size_t records = indexed ? candidates.size() : Parameters.size();
  for (size_t k = 0; k < records; ++k) {
    const size_t i = indexed ? candidates[k] : k;
    bool sharesName = false;
    // This also weeds out candidates that share only the key and not the name.
    for (const std::string& name : record.Names) sharesName = sharesName || Parameters[i].HasName(name);
    if (!sharesName) continue;
    shared = true;
    for (const std::string& name : record.Names) {
      if (Parameters[i].HasName(name)) continue;
      Parameters[i].Names.push_back(name);
      // The count and address of the records do not change when a name is added to one of them, so
      // the index has to be told.
      IndexChanged();
    }
    if (Parameters[i].DefaultValue != record.DefaultValue) Parameters[i].DefaultValue = record.DefaultValue;
    // An empty meaning, or an undeclared number rule on the next line, leaves what the existing
    // record already has.
    if (!record.Meaning.empty()) Parameters[i].Meaning = record.Meaning;
    if (record.Number.kind != kw::pipeline::NumberRule::Kind::kUndeclared) Parameters[i].Number = record.Number;
    // SetValue changes values only: the name it is given stays in place.
    SetValue(Parameters[i].CanonicalName(), record.Value);
  }
  // Only a record that shares no name with the others becomes a new one, which keeps names unique
  // across merged declarations.
  if (!shared) Parameters.push_back(record);
}

void CCommandProperties::CopyParameters(std::vector<CCommandParameter>& destination,
                                        const std::vector<CCommandParameter>& source) {
  destination = source;
}

// The pointer is good until Parameters grows or is replaced; null means that no record has the
// name.
const CCommandParameter* CCommandProperties::Find(const std::string& name) const {
  IndexRange range;
  if (NamesOfLength(name.size(), range)) {
    range = EntriesOfName(range.first, range.second, name);
    for (const auto* at = range.first; at != range.second; ++at) {
      if (Parameters[at->second].HasName(name)) return &Parameters[at->second];
    }
    // The index covers every name of every record, so a miss here is final and needs no scan.
    return nullptr;
  }
  for (const CCommandParameter& p : Parameters) {
    if (p.HasName(name)) return &p;
  }
  return nullptr;
}

// An unknown name and an empty value both give an empty text; use Find to tell them apart.
std::string CCommandProperties::GetValue(const std::string& name) const {
  const CCommandParameter* p = Find(name);
  return p ? p->Value : std::string();
}

std::string CCommandProperties::GetParameterValueAt(size_t index) const {
  return index < Parameters.size() ? Parameters[index].Value : std::string();
}

std::string CCommandProperties::GetDefaultValue(size_t index) const {
  return index < Parameters.size() ? Parameters[index].DefaultValue : std::string();
}

// Throws std::out_of_range for an index past the end, where the two getters above return an empty
// text.
CCommandParameter CCommandProperties::GetParameterAt(size_t index) const { return Parameters.at(index); }

namespace {

// The whole text as one plain number, as the number rule reads it; for a '+'-list of them (a value
// per signal) its first; 0 for any other text.
double WholeTextNumber(const std::string& text) {
  double value = 0.0;
  const auto plain = [&value](const std::string& item) {
    return kw::core::ReadNumberIn(item, kw::core::NumberPrecision::kDouble, value) == kw::core::NumberReading::kFits;
  };
  if (plain(text)) return value;
  const std::vector<std::string> items = kw::pipeline::NumberListItems(text);
  // "3+4" gives 3, while "x+4" gives 0 because only the first item is tried. The fallback is a
  // literal 0.0, so nothing a refused read may have left in value gets out.
  return items.size() >= 2 && plain(items.front()) ? value : 0.0;
}

// The same when it is a whole number an int holds.
int WholeTextInt(const std::string& text) {
  const double value = WholeTextNumber(text);
  // "2.5" gives 0 rather than 2, and so does 3000000000, which is above INT_MAX. The range is
  // tested before the cast because converting a double that an int cannot hold is undefined.
  return value == std::floor(value) && value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : 0;
}

}  // namespace

int CCommandProperties::GetIntValue(const std::string& name) const { return WholeTextInt(GetValue(name)); }

// Returns a float despite its name; GetRealValue reads the same text and keeps double precision.
float CCommandProperties::GetDoubleValue(const std::string& name) const {
  return kw::core::DoubleToFloat(WholeTextNumber(GetValue(name)));
}

double CCommandProperties::GetRealValue(const std::string& name) const { return WholeTextNumber(GetValue(name)); }

bool CCommandProperties::GetBoolValue(const std::string& name) const {
  return kw::pipeline::IsTrueText(GetValue(name));
}

std::vector<std::string> CCommandProperties::ListValue(const std::string& name) const {
  std::vector<std::string> items;
  GetListValue(name, items);
  return items;
}

namespace {

// The items of a number list, trimmed: a '+' after an exponent letter, or inside brackets or quotes
// (an expression's), belongs to the item. keepEmpty keeps the empty items in their places (an empty
// text has none).
std::vector<std::string> CutNumberList(const std::string& value, bool keepEmpty) {
  std::vector<std::string> items;
  if (value.empty()) return items;
  std::string item;
  auto flush = [&] {
    TrimLeftWhitespace(item);
    TrimRightWhitespace(item);
    if (keepEmpty || !item.empty()) items.push_back(item);
    item.clear();
  };
  // A '+' inside brackets or quotes belongs to an expression ("(1+2)").
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '(' || c == '[')) ++depth;
    // A closing bracket without an opening one is ignored, so depth never drops below zero and
    // later items are still cut.
    if (!quoted && (c == ')' || c == ']') && depth > 0) --depth;
    // "1e+2+3" is cut into "1e+2" and "3", and "(1+2)+4" into "(1+2)" and "4".
    if (c == '+' && depth == 0 && !quoted && !(i > 0 && (value[i - 1] == 'e' || value[i - 1] == 'E'))) {
      flush();
    } else {
      item += c;
    }
  }
  // The last item has no '+' after it and is stored here. For "5+" this adds an empty second item
  // when keepEmpty is set and nothing otherwise.
  flush();
  return items;
}

// The items of a parameter's value, empty ones kept in their places. A parameter with a number rule
// has them as its check cut them: a list's by the number list's rule ("1e+2" and "(1+2)" are one
// item each), any other its whole text as one; every other parameter's are cut at each '+'.
std::vector<std::string> ValueItems(const CCommandParameter* parameter) {
  if (parameter == nullptr) return {};
  const kw::pipeline::NumberRule& rule = parameter->Number;
  if (!rule.IsNumber()) return kw::pipeline::SplitPlusList(parameter->Value);
  // Kept empties hold the positions: "1++3" gives three items, so the 3 stays third.
  if (rule.list) return CutNumberList(parameter->Value, true);
  std::string whole = kw::pipeline::Trimmed(parameter->Value);
  // A blank text has no items at all, rather than one empty item.
  if (whole.empty()) return {};
  return {std::move(whole)};
}

}  // namespace

// Replaces whatever items held. False means an unknown name or a value without items; a value of
// just empty pieces, such as "+" in a plain text parameter, still returns true.
bool CCommandProperties::GetListValue(const std::string& name, std::vector<std::string>& items) const {
  items = ValueItems(Find(name));
  return !items.empty();
}

void CCommandProperties::GetTrimmedListValue(const std::string& name, std::vector<std::string>& items) const {
  items = ValueItems(Find(name));
}

void CCommandProperties::GetIntListValue(const std::string& name, std::vector<int>& items) const {
  items.clear();
  // Empty items are dropped, but unreadable ones stay as 0: "4+x+6" gives 4, 0, 6. ReadIntList is
  // the strict counterpart.
  for (const std::string& item : kw::pipeline::NumberListItems(GetValue(name))) items.push_back(WholeTextInt(item));
}

std::vector<std::string> kw::pipeline::NumberListItems(const std::string& value) {
  return CutNumberList(value, false);
}

void CCommandProperties::GetDoubleListValue(const std::string& name, std::vector<float>& items) const {
  items.clear();
  for (const std::string& item : kw::pipeline::NumberListItems(GetValue(name)))
    items.push_back(kw::core::DoubleToFloat(WholeTextNumber(item)));
}

void CCommandProperties::GetBoolListValue(const std::string& name, std::vector<bool>& items) const {
  items.clear();
  // Each item as the switch check takes it (TRUE, YES or 1 in any case, blanks around); an empty
  // last item is none.
  std::vector<std::string> texts = kw::pipeline::SplitPlusList(GetValue(name));
  // Just one trailing empty item is removed. "TRUE+NO+" gives true and false, while the empty
  // middle of "TRUE++1" counts as false.
  if (!texts.empty() && texts.back().empty()) texts.pop_back();
  for (const std::string& text : texts) items.push_back(kw::pipeline::IsTrueText(text));
}

void CCommandProperties::GetNestedListValue(const std::string& name,
                                            std::vector<std::vector<std::string>>& groups) const {
  groups.clear();
  const CCommandParameter* parameter = Find(name);
  // The number rule is looked up once for the whole value and decides how each comma-separated
  // piece is cut at '+'.
  const bool number = parameter != nullptr && parameter->Number.IsNumber();
  const std::string value = GetValue(name);
  if (value.empty()) return;
  size_t start = 0;
  while (true) {
    const size_t cut = value.find(',', start);
    std::string piece = value.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    TrimLeftWhitespace(piece);
    TrimRightWhitespace(piece);
    // "A+B, C" gives the groups {A, B} and {C}. An empty piece, as in "A,,B", becomes an empty
    // group, so later groups keep their positions.
    groups.push_back(number ? CutNumberList(piece, true) : kw::pipeline::SplitPlusList(piece));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
}

// Returns true even when no record has the name, so the result does not tell whether anything was
// set.
bool CCommandProperties::SetValue(const std::string& name, const std::string& value) {
  IndexRange range;
  if (NamesOfLength(name.size(), range)) {
    range = EntriesOfName(range.first, range.second, name);
    for (const auto* at = range.first; at != range.second; ++at) {
      CCommandParameter& p = Parameters[at->second];
      // Only the value changes here, never a name or the number of records, so the index range
      // stays valid throughout the loop.
      if (p.HasName(name) && p.Value != value) p.Value = value;
    }
    return true;
  }
  for (CCommandParameter& p : Parameters) {
    if (p.HasName(name) && p.Value != value) p.Value = value;
  }
  return true;
}

// Compares lower-cased copies of the names and always scans all records, without the index. Like
// SetValue it returns true whether or not a name matched.
bool CCommandProperties::SetValueLower(const std::string& name, const std::string& value) {
  std::string lowerName = name;
  MakeLower(lowerName);
  for (CCommandParameter& p : Parameters) {
    for (std::string own : p.Names) {
      MakeLower(own);
      if (own == lowerName) {
        p.Value = value;
        break;
      }
    }
  }
  return true;
}

void CCommandProperties::SetListValue(const std::string& name, const std::vector<std::string>& items) {
  // Joined straight into the first record named so (its storage reused), then copied to the others.
  const CCommandParameter* joined = nullptr;
  // The joined pointer refers into Parameters, which must not grow during this loop. An empty list
  // sets the value to an empty text.
  for (CCommandParameter& p : Parameters) {
    if (!p.HasName(name)) continue;
    if (joined) {
      p.Value = joined->Value;
    } else {
      kw::pipeline::JoinListInto(p.Value, items, "+");
      joined = &p;
    }
  }
}

namespace {

std::vector<std::string> IntTexts(const std::vector<int>& items) {
  std::vector<std::string> texts;
  for (int n : items) texts.push_back(FormatStdString("%d", n));
  return texts;
}

}  // namespace

void CCommandProperties::SetIntListValue(const std::string& name, const std::vector<int>& items) {
  SetListValue(name, IntTexts(items));
}

void CCommandProperties::SetIntListValueLower(const std::string& name, const std::vector<int>& items) {
  // Goes through SetValueLower, so the whole text is joined first instead of being built in the
  // record as SetListValue does.
  SetValueLower(name, kw::pipeline::JoinList(IntTexts(items), "+"));
}

void CCommandProperties::SetDoubleListValue(const std::string& name, const std::vector<float>& items) {
  std::vector<std::string> texts;
  for (float v : items) texts.push_back(kw::core::ParameterNumberText(v, kw::core::NumberPrecision::kSingle));
  SetListValue(name, texts);
}

void CCommandProperties::SetBoolListValue(const std::string& name, const std::vector<bool>& items) {
  std::vector<std::string> texts;
  // Both words survive a round trip: IsTrueText accepts TRUE, and FALSE is read as false like
  // every text it does not accept.
  for (bool b : items) texts.push_back(b ? "TRUE" : "FALSE");
  SetListValue(name, texts);
}

void CCommandProperties::SetNestedListValue(const std::string& name,
                                            const std::vector<std::vector<std::string>>& groups) {
  std::vector<std::string> texts;
  for (const auto& group : groups) texts.push_back(kw::pipeline::JoinList(group, "+"));
  // The groups {A, B} and {C} become "A+B, C"; GetNestedListValue trims the blank after the comma
  // when it reads them back.
  SetValue(name, kw::pipeline::JoinList(texts, ", "));
}

int ComponentIndexFromName(const std::string& text) {
  // A blank text is answered with 0 here and never reaches ComponentOf.
  return kw::pipeline::Trimmed(text).empty() ? 0 : kw::pipeline::ComponentOf(text);
}

namespace kw::pipeline {

// Stops at the first item that does not fit: refused then holds its text, and items keeps the
// numbers read before it. An empty value succeeds with no items, and on success refused is left as
// it was.
bool ReadFloatList(const CCommandProperties& properties, const std::string& name, std::vector<float>& items,
                   std::string& refused) {
  items.clear();
  for (const std::string& item : NumberListItems(properties.GetValue(name))) {
    double value = 0.0;
    // The item is judged at single precision because it is stored as a float just below.
    if (kw::core::ReadNumberIn(item, kw::core::NumberPrecision::kSingle, value) != kw::core::NumberReading::kFits) {
      refused = item;
      return false;
    }
    items.push_back(static_cast<float>(value));
  }
  return true;
}

// Both low and high are allowed values. With 1 and 8, "3+9" returns false with refused set to "9"
// and items holding just 3.
bool ReadIntList(const CCommandProperties& properties, const std::string& name, int low, int high,
                 std::vector<int>& items, std::string& refused) {
  items.clear();
  for (const std::string& item : NumberListItems(properties.GetValue(name))) {
    double value = 0.0;
    // Fractions and values outside the limits are turned away before the cast below, which is
    // defined only for numbers an int can hold.
    if (kw::core::ReadNumberIn(item, kw::core::NumberPrecision::kDouble, value) != kw::core::NumberReading::kFits ||
        value != std::floor(value) || value < low || value > high) {
      refused = item;
      return false;
    }
    items.push_back(static_cast<int>(value));
  }
  return true;
}

}  // namespace kw::pipeline
