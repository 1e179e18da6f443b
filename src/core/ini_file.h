// One INI file held in memory: an ordered list of sections, each with an ordered list of key and
// value pairs, looked up without regard to letter case, changed in memory and written back whole.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CIniFile {
 public:
  // An empty object with the sorted flag; nothing is read.
  explicit CIniFile(bool sorted = false);
  // Reads path into a new object; the messages list receives the reason when it can't be read.
  CIniFile(const std::string& path, bool sorted, std::vector<std::string>& messages);
  ~CIniFile();

  // Adds the sections and keys of the file at path to this object. False when the file can't be
  // opened (the message "Error! Unable to open the ini file ; <path>" is appended); a file
  // without sections appends "There were no Sections in the Ini file" and gives true.
  bool Read(const std::string& path, std::vector<std::string>& messages);
  // Replaces the file at path with the whole object (lines end with "\r\n"). False when the file
  // can't be opened or written, with the message appended.
  bool Write(const std::string& path, std::vector<std::string>& messages) const;

  // Read's parsing of the bytes of a file; adds what content holds to this object.
  void ParseText(const std::string& content, std::vector<std::string>& messages);
  // The bytes of the file at path as Read takes them; false when it can't be read, why then saying
  // why when given (ReadWholeFile's reason: "it holds more than 16 MiB" for a file past
  // kIniFileLimit, which is not read past it).
  static bool ReadBytes(const std::string& path, std::string& bytes, std::string* why = nullptr);
  // The most bytes of an INI file that are read (a settings file of gigabytes, a link to a device
  // that never ends, is not taken into memory).
  static constexpr std::size_t kIniFileLimit = std::size_t{16} << 20;
  // The bytes Write puts into the file.
  std::string ToText() const;

  bool IsSorted() const { return sorted_; }
  int GetSectionCount() const { return static_cast<int>(sectionNames_.size()); }
  // Name of section i in list order; empty when i is out of range.
  std::string GetSectionName(int i) const;
  const std::vector<std::string>& SectionNames() const { return sectionNames_; }

  // Index of the section, or -1.
  int FindSection(const std::string& name) const;
  // Index in section s of the key (the first of that name when unsorted), or -1; -1 also when s is
  // out of range.
  int FindKey(int section, const std::string& key) const;
  // Number of keys of the section; 0 when the section is missing.
  int GetKeyCount(const std::string& section) const;
  // Text of key k of section s; empty when either index is out of range.
  std::string GetKeyName(int section, int key) const;
  // Value of key k of section s; empty when either index is out of range.
  std::string GetValue(int section, int key) const;

  std::string GetString(const std::string& section, const std::string& key,
                        const std::string& defaultValue) const;
  // The key's value read whole by the number rule ("3e2" is 300); the default when the key is
  // missing, and also when its value is no number ("12abc", "1,5", "", "1e39" for a float; for an
  // int any number that is not whole or beyond int32), which NumberFaults then names. GetFloat's
  // default passes through "%f", so it comes back rounded to six decimal places.
  int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
  float GetFloat(const std::string& section, const std::string& key, float defaultValue) const;
  // One line for each value GetInt or GetFloat found no number in, once, in the order first read:
  // "Error! <file>: [Section] Key holds "12abc", which is not a number; 0 is used".
  const std::vector<std::string>& NumberFaults() const { return numberFaults_; }

  // Replaces the value of the key, or adds the key (and the section) when missing; then Sort.
  void SetString(const std::string& section, const std::string& key, const std::string& value);
  void SetFloat(const std::string& section, const std::string& key, float value);

  // Puts sections and keys in order (CompareNoCase) when the sorted flag is set.
  void Sort();

  // Lines Write puts before the first section (comments such as "; Mass is measured in kg").
  // Read never fills them.
  std::vector<std::string> headerLines;

 private:
  int AddSection(const std::string& name);
  void AddNumberFault(const std::string& fault) const;

  bool sorted_ = false;
  std::vector<std::string> sectionNames_;
  std::vector<std::vector<std::string>> keyLists_;
  std::vector<std::vector<std::string>> valueLists_;
  std::string path_;  // the file last read, for NumberFaults
  mutable std::vector<std::string> numberFaults_;
};

// Why content is not an INI text that a command may import (empty when it is one): a zero byte,
// a key line before the first section, an empty section or key name, or a line that is neither
// blank, a ';' comment, a "[section]" header nor "key=value". Lines end at a line feed; a
// carriage return and blanks around each line are ignored.
std::string IniTextRefusal(const std::string& content);
// Whether content holds no section, key or comment: nothing but blanks and line ends (a file that
// is empty).
bool IniTextEmpty(const std::string& content);
// The text of an INI file a command imports, without a UTF-8 byte-order mark before its first line;
// refusal says why the file is not taken (empty when it is): "it is empty" for a file of blanks
// and line ends alone, else IniTextRefusal's reason.
std::string ImportedIniText(const std::string& bytes, std::string& refusal);
// The warning for an INI text whose last line has no line end after it (the file may have been cut
// inside that line): where the file ends and the line, which is read as it stands, e.g. "the file
// ends inside line 6 without a line end, in the row of the value Height ("Height=1.7"), which is
// kept". Empty when the text ends with a line end.
std::string IniUnendedLastLine(const std::string& content);

// Process-wide INI files of the workspace document: "segment_names.ini" and "custom_text.ini"
// from the configuration folder, both sorted. Null until the document creates them.
extern CIniFile* g_pSegmentNamesIni;
extern CIniFile* g_pCustomTextIni;

// The key of g_pSegmentNamesIni in section whose value equals value (CompareNoCase) when exactly
// one key has it; defaultKey otherwise (also when the section or the object is missing).
std::string GetSegmentNamesKey(const std::string& section, const std::string& value,
                               const std::string& defaultKey);
