/*
 * Parses INI text into three parallel lists (section names, and for each section its keys and its
 * values), looks entries up and turns the lists back into text for a whole-file write. A look-up
 * by name finds the section's index first, then the key's index within it. In a sorted object both
 * steps are binary searches, so ParseText and SetString end with Sort, and an index found earlier
 * may then point elsewhere. GetInt and GetFloat are const yet record unreadable values in a
 * mutable list. The functions for imported text work on the bytes alone, without an object.
 */
#include "core/ini_file.h"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <utility>

#include "core/file_rows.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/strings.h"

CIniFile* g_pSegmentNamesIni = nullptr;
CIniFile* g_pCustomTextIni = nullptr;

namespace {

const char kIniBlanks[] = " \t\n\r\f\v";

std::string TrimmedRight(const std::string& text) {
  size_t last = text.find_last_not_of(kIniBlanks);
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// One line from content starting at pos: up to a line feed, a zero byte or the end, none of
// which is kept. Tabs and 0xFF bytes are dropped; a carriage return is kept (and trimmed later).
std::string NextLine(const std::string& content, size_t& pos) {
  std::string line;
  while (pos < content.size()) {
    char c = content[pos++];
    if (c == '\n' || c == '\0') break;
    // A tab inside a name or value vanishes too: "a\tb=1" is read as "ab=1". The cast matters
    // where char is signed, since the byte 0xFF would then compare as -1.
    if (c == '\t' || static_cast<unsigned char>(c) == 0xFF) continue;
    line += c;
  }
  return line;
}

// The index in list of name: binary search with clamped bounds when sorted, the first equal
// entry otherwise; -1 when absent.
int FindInList(const std::vector<std::string>& list, const std::string& name, bool sorted) {
  const int count = static_cast<int>(list.size());
  if (!sorted) {
    for (int i = 0; i < count; ++i) {
      if (CompareNoCase(list[i], name) == 0) return i;
    }
    return -1;
  }
  // An empty list has no entry for the comparison after the loop to read, so it is answered here.
  if (count == 0) return -1;
  int low = 0;
  int high = count - 1;
  int middle = (low + high) / 2;
  // The loop can end with middle not yet compared, hence the comparison in the last return.
  // Looking for "E" in A, C, E: middle 1 is too small, low becomes 2, middle becomes 2, the loop
  // ends and the return finds it. Among equal names any one may be found, not necessarily the
  // first.
  while (low < high) {
    int order = CompareNoCase(list[middle], name);
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
      if (low > count - 1) low = count - 1;
    } else {
      high = middle - 1;
      if (high < 0) high = 0;
    }
    middle = (low + high) / 2;
  }
  return CompareNoCase(list[middle], name) == 0 ? middle : -1;
}

// Exchange sort of names by CompareNoCase, applying every swap to the parallel lists as well.
template <typename... Parallel>
void ExchangeSort(std::vector<std::string>& names, Parallel&... parallel) {
  // Written as i + 1 < size because size() - 1 would wrap for an empty list. After pass i the
  // smallest remaining name stands at i. Equal names may still change their order: B, b, A becomes
  // A, b, B when the first and last are swapped.
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      if (CompareNoCase(names[i], names[j]) > 0) {
        std::swap(names[i], names[j]);
        (std::swap(parallel[i], parallel[j]), ...);
      }
    }
  }
}

std::string OpenFailure(const std::string& path) {
  return "Error! Unable to open the ini file ; " + path;
}

}  // namespace

CIniFile::CIniFile(bool sorted) : sorted_(sorted) {}

// Read's result is dropped, so after a failure the object has no sections and messages holds the
// only sign of it.
CIniFile::CIniFile(const std::string& path, bool sorted, std::vector<std::string>& messages)
    : sorted_(sorted) {
  Read(path, messages);
}

CIniFile::~CIniFile() = default;

bool CIniFile::ReadBytes(const std::string& path, std::string& bytes, std::string* why) {
  std::string reason = ReadWholeFile(path, bytes, kIniFileLimit);
  if (why != nullptr) *why = reason;
  return reason.empty();
}

// A failed read returns before path_ or the lists change, so the object keeps what it held. A
// second successful read adds to the first, and path_ then names the later file.
bool CIniFile::Read(const std::string& path, std::vector<std::string>& messages) {
  std::string content;
  std::string why;
  // Of the reasons ReadBytes gives, only the size limit reaches the message; rfind at position 0
  // tests for that prefix.
  if (!ReadBytes(path, content, &why)) {
    // A file past the limit is named with it.
    messages.push_back(OpenFailure(path) + (why.rfind("it holds more than", 0) == 0 ? " (" + why + ")" : std::string()));
    return false;
  }
  path_ = path;
  ParseText(content, messages);
  return true;
}

// Lenient by design of its checks: a line that fits no form is skipped without a message, where
// IniTextRefusal would name it.
void CIniFile::ParseText(const std::string& content, std::vector<std::string>& messages) {
  // Starts at -1 on each call, so keys at the top of a second file don't join the last section of
  // the first; they are dropped until a header comes.
  int current = -1;
  bool sawSection = false;
  size_t pos = 0;
  while (pos < content.size()) {
    std::string line = TrimmedBlanks(NextLine(content, pos));
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // A header without its closing bracket leaves current alone: after "[A]", the keys below a
      // line "[B" go to A. "[]" passes and gives a section with an empty name.
      if (line.back() != ']' || line.size() < 2) continue;
      sawSection = true;
      std::string name = TrimmedBlanks(line.substr(1, line.size() - 2));
      // A repeated header continues the section of that name.
      int existing = FindInList(sectionNames_, name, false);
      // The search is linear even in a sorted object, because sections appended during the parse
      // are out of order until Sort runs at the end.
      current = existing >= 0 ? existing : AddSection(name);
      continue;
    }
    // Only the first equals sign splits the line: "a=b=c" gives the key "a" and the value "b=c".
    size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    if (current < 0 || current >= GetSectionCount()) continue;
    // Both lists grow together, since a key and its value share one index. A repeated key is added
    // again, not merged.
    keyLists_[current].push_back(TrimmedRight(line.substr(0, equals)));
    valueLists_[current].push_back(TrimmedBlanks(line.substr(equals + 1)));
  }
  // Judged for this call alone: text without a header is reported even when the object already has
  // sections.
  if (!sawSection) messages.push_back("There were no Sections in the Ini file");
  Sort();
}

std::string IniTextRefusal(const std::string& content) {
  if (content.find('\0') != std::string::npos) return "it holds a zero byte (it is not a text file)";
  bool inSection = false;
  size_t pos = 0;
  int number = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    const std::string line = TrimmedBlanks(content.substr(pos, end - pos));
    // Steps past the line feed; for a last line without one, pos becomes size + 1 and the loop
    // ends.
    pos = end + 1;
    ++number;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.size() < 2 || line.back() != ']') return "line " + std::to_string(number) + " is not a section header";
      if (TrimmedBlanks(line.substr(1, line.size() - 2)).empty())
        return "line " + std::to_string(number) + " names no section";
      inSection = true;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return "line " + std::to_string(number) + " is neither a section nor key=value";
    if (TrimmedBlanks(line.substr(0, equals)).empty()) return "line " + std::to_string(number) + " names no key";
    if (!inSection) return "line " + std::to_string(number) + " comes before the first section";
  }
  return {};
}

bool IniTextEmpty(const std::string& content) {
  return content.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::string ImportedIniText(const std::string& bytes, std::string& refusal) {
  // With the mark left on, a first line "[A]" would not start with a bracket and would be refused.
  // The text is returned even when refused, so refusal must be checked.
  std::string text = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
  refusal = IniTextEmpty(text) ? "it is empty" : IniTextRefusal(text);
  return text;
}

std::string IniUnendedLastLine(const std::string& content) {
  if (!kw::core::EndsWithoutLineEnd(content)) return {};
  const std::string_view text(content);
  size_t start = text.find_last_of("\r\n");
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string_view line = text.substr(start);
  // On a line of blanks alone the search gives npos, and min turns that into removing the whole
  // line. The next statement then gets npos + 1, which is 0, and the line stays empty.
  line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t\f\v")));
  line = line.substr(0, line.find_last_not_of(" \t\f\v") + 1);
  const size_t equals = line.find('=');
  // For "[A]\r\nHeight=1.7" the last line starts at 5 and is called "the value Height".
  const std::string what = equals != std::string_view::npos
                               ? "the value " + TrimmedBlanks(std::string(line.substr(0, equals)))
                               : "the line";
  return kw::core::CheckLastRow(text, line, 0, 0, what).warning;
}

// Comments and blank lines of a file read earlier don't come back, as ParseText keeps none; only
// headerLines can put comments in.
std::string CIniFile::ToText() const {
  std::string text;
  for (const std::string& line : headerLines) text += line + "\r\n";
  for (size_t s = 0; s < sectionNames_.size(); ++s) {
    text += "[" + sectionNames_[s] + "]\r\n";
    for (size_t k = 0; k < keyLists_[s].size(); ++k)
      text += keyLists_[s][k] + "=" + valueLists_[s][k] + "\r\n";
  }
  return text;
}

bool CIniFile::Write(const std::string& path, std::vector<std::string>& messages) const {
  const kw::core::SafeWriteResult result = kw::core::SafeWriteBytes(path, ToText());
  if (result) return true;
  const std::string reason = result.error ? " (" + result.error.message() + ")" : std::string();
  // A failure to create the temporary file is told as failing to open; any later stage is told as
  // failing to write.
  messages.push_back((result.stage == kw::core::SafeWriteStage::createTemporary
                          ? OpenFailure(path)
                          : "Error! Unable to write the ini file ; " + path) +
                     reason);
  return false;
}

std::string CIniFile::GetSectionName(int i) const {
  return i >= 0 && i < GetSectionCount() ? sectionNames_[i] : std::string();
}

int CIniFile::FindSection(const std::string& name) const {
  return FindInList(sectionNames_, name, sorted_);
}

int CIniFile::FindKey(int section, const std::string& key) const {
  if (section < 0 || section >= GetSectionCount()) return -1;
  return FindInList(keyLists_[static_cast<size_t>(section)], key, sorted_);
}

// Resizes the key and value lists with the names, so one index fits all three. The index returned
// holds until the next Sort.
int CIniFile::AddSection(const std::string& name) {
  sectionNames_.push_back(name);
  keyLists_.resize(sectionNames_.size());
  valueLists_.resize(sectionNames_.size());
  return GetSectionCount() - 1;
}

int CIniFile::GetKeyCount(const std::string& section) const {
  int s = FindSection(section);
  return s < 0 ? 0 : static_cast<int>(keyLists_[s].size());
}

std::string CIniFile::GetKeyName(int section, int key) const {
  if (section < 0 || section >= GetSectionCount()) return {};
  const std::vector<std::string>& keys = keyLists_[section];
  return key >= 0 && key < static_cast<int>(keys.size()) ? keys[key] : std::string();
}

std::string CIniFile::GetValue(int section, int key) const {
  if (section < 0 || section >= GetSectionCount()) return {};
  const std::vector<std::string>& values = valueLists_[section];
  return key >= 0 && key < static_cast<int>(values.size()) ? values[key] : std::string();
}

// A key that exists with nothing after its equals sign gives an empty string, not the default.
std::string CIniFile::GetString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  int s = FindSection(section);
  if (s < 0) return defaultValue;
  int k = FindKey(s, key);
  return k < 0 ? defaultValue : valueLists_[s][k];
}

namespace {
std::string NumberFault(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& text, const char* wanted, const std::string& used) {
  // The path is empty when the object was filled without a successful Read, for example by
  // SetString.
  return "Error! " + (path.empty() ? std::string("ini file") : path) + ": [" + section + "] " + key + " holds \"" +
         text + "\", which is not " + wanted + "; " + used + " is used";
}
}  // namespace

// Each fault once: an object read from many times (a database) names a field once.
void CIniFile::AddNumberFault(const std::string& fault) const {
  if (std::find(numberFaults_.begin(), numberFaults_.end(), fault) == numberFaults_.end()) numberFaults_.push_back(fault);
}

int CIniFile::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
  const int s = FindSection(section);
  const int k = s < 0 ? -1 : FindKey(s, key);
  if (k < 0) return defaultValue;
  const std::string& text = valueLists_[static_cast<size_t>(s)][static_cast<size_t>(k)];
  if (const std::optional<int32_t> value = kw::core::TypedWholeNumber(text)) return *value;
  AddNumberFault(NumberFault(path_, section, key, text, "a whole number", std::to_string(defaultValue)));
  return defaultValue;
}

float CIniFile::GetFloat(const std::string& section, const std::string& key, float defaultValue) const {
  // Formatted before the look-up because both results use it: 0.0000004 becomes "0.000000", so the
  // default returned is 0 and a fault line shows that same text. value_or keeps the raw default if
  // the text doesn't read back as a number.
  std::string fallback;
  FormatString(fallback, "%f", static_cast<double>(defaultValue));
  const float defaultRead = static_cast<float>(kw::core::TypedNumber(fallback, kw::core::NumberPrecision::kDouble)
                                                   .value_or(static_cast<double>(defaultValue)));
  const int s = FindSection(section);
  const int k = s < 0 ? -1 : FindKey(s, key);
  if (k < 0) return defaultRead;
  const std::string& text = valueLists_[static_cast<size_t>(s)][static_cast<size_t>(k)];
  if (const std::optional<double> value = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle))
    return static_cast<float>(*value);
  AddNumberFault(NumberFault(path_, section, key, text, "a number", fallback));
  return defaultRead;
}

// The look-ups need the order that the last Sort left. Where a key occurs more than once, only the
// entry FindKey gives is changed.
void CIniFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
  int s = FindSection(section);
  if (s < 0) {
    s = AddSection(section);
    keyLists_[s].push_back(key);
    valueLists_[s].push_back(value);
  } else if (int k = FindKey(s, key); k >= 0) {
    valueLists_[s][k] = value;
  } else {
    keyLists_[s].push_back(key);
    valueLists_[s].push_back(value);
  }
  Sort();
}

// "%f" keeps six decimal places, so 0.00000012 is stored as "0.000000".
void CIniFile::SetFloat(const std::string& section, const std::string& key, float value) {
  std::string text;
  FormatString(text, "%f", static_cast<double>(value));
  SetString(section, key, text);
}

void CIniFile::Sort() {
  if (!sorted_) return;
  // Sections go first, each taking its whole key and value lists along; the loop then orders the
  // keys inside each section.
  ExchangeSort(sectionNames_, keyLists_, valueLists_);
  for (size_t s = 0; s < sectionNames_.size(); ++s) {
    if (keyLists_[s].size() > 1) ExchangeSort(keyLists_[s], valueLists_[s]);
  }
}

std::string GetSegmentNamesKey(const std::string& section, const std::string& value,
                               const std::string& defaultKey) {
  if (g_pSegmentNamesIni == nullptr) return defaultKey;
  const CIniFile& ini = *g_pSegmentNamesIni;
  int s = ini.FindSection(section);
  if (s < 0) return defaultKey;
  std::string found;
  int matches = 0;
  // Runs through all keys without stopping at a match, since a second one makes the answer
  // ambiguous: with L1=Hand and L2=hand, "HAND" matches twice and gives defaultKey.
  for (int k = 0; k < ini.GetKeyCount(section); ++k) {
    if (CompareNoCase(ini.GetValue(s, k), value) == 0) {
      found = ini.GetKeyName(s, k);
      ++matches;
    }
  }
  return matches == 1 ? found : defaultKey;
}
