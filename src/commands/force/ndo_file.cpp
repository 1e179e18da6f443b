#include "commands/force/ndo_file.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "commands/force/force_command_support.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "importers/ndi_readers.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"
#include "platform/user_interface.h"

namespace kw::force {

namespace {

constexpr const char* kKeys[5] = {"Corners", "Type", "Origin", "Channels", "CalMatrix"};
constexpr const char* kZeroOrCount = "Error in ndo output, either zero or count were not found";

// A line as the INI reading of NDO files takes it (core/ini_file.h): the blanks around the line,
// inside a section's brackets and before a key's '=' are no part of its name.
struct NdoLine {
  bool section = false;  // the line opens a section ('[' first)
  std::string name;      // the section's name, or the key of a key line ("" for another line)
};

NdoLine ReadLine(const std::string& line) {
  NdoLine read;
  const std::string text = TrimmedBlanks(line);
  if (!text.empty() && text.front() == '[') {
    read.section = true;
    if (text.size() >= 2 && text.back() == ']') read.name = TrimmedBlanks(text.substr(1, text.size() - 2));
    return read;
  }
  const size_t equals = text.find('=');
  if (equals != std::string::npos && equals > 0 && text.front() != ';') read.name = TrimmedBlanks(text.substr(0, equals));
  return read;
}

bool IsKey(const NdoLine& line, const char* key) { return !line.section && CompareNoCase(line.name, key) == 0; }

// The platform number of a "[ForcePlate<k>]" line; 0 for any other line.
int SectionNumber(const NdoLine& line) {
  const std::string head = "ForcePlate";
  if (!line.section || line.name.size() < head.size() + 1 || CompareNoCase(line.name.substr(0, head.size()), head) != 0)
    return 0;
  const std::string digits = line.name.substr(head.size());
  if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::atoi(digits.c_str());  // not a parameter: the file's section name, its digits checked
}

int KeyIndex(const NdoLine& line) {
  for (int k = 0; k < 5; ++k)
    if (IsKey(line, kKeys[k])) return k;
  return -1;
}

// One old section: its five key lines (empty when absent) and the other lines it held.
struct OldSection {
  std::string header;
  std::array<std::string, 5> lines;
  std::vector<std::string> others;
};

std::string JoinValues(const std::vector<std::string>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
  return text;
}

// The five new lines of platform k (1-based).
std::array<std::string, 5> NewSection(const ZIdCapDataFile& file, int k, int channels, int rows) {
  const CForceItems& items = file.m_ForceItems;
  static const CForceItem kEmpty;
  const CForceItem& item = static_cast<size_t>(k) <= items.items.size() ? items.items[static_cast<size_t>(k - 1)] : kEmpty;
  const double factor = FileLengthFactor(file);
  std::vector<std::string> corners, numbers, matrix;
  for (const auto& corner : item.corners)
    for (float v : corner) corners.push_back(FormatStdString("%f", InFileUnits(v, factor)));
  for (int c = 0; c < channels; ++c) numbers.push_back(FormatStdString("%d", item.channels[c]));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < channels; ++c) matrix.push_back(FormatStdString("%f", item.calMatrix[12 * r + c]));
  return {"Corners=" + JoinValues(corners), FormatStdString("Type=%d", static_cast<uint16_t>(item.type)),
          FormatStdString("Origin=%f,%f,%f", InFileUnits(item.origin[0], factor), InFileUnits(item.origin[1], factor),
                          InFileUnits(item.origin[2], factor)),
          "Channels=" + JoinValues(numbers), "CalMatrix=" + JoinValues(matrix)};
}

}  // namespace

std::vector<std::string> ReadNdoLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      if (i > start) lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

std::string MergeNdoForcePlates(const std::vector<std::string>& given, const ZIdCapDataFile& file,
                                int relocatedPlatform, std::vector<std::string>& notices) {
  // A byte-order mark is no part of the first line: it is matched without it and kept first.
  static const std::string kMark = "\xEF\xBB\xBF";
  std::vector<std::string> lines = given;
  const bool marked = !lines.empty() && lines[0].starts_with(kMark);
  if (marked) lines[0].erase(0, kMark.size());
  const size_t m = lines.size();
  std::string out = marked ? kMark : std::string();
  auto write = [&out](const std::string& line) { out += line + "\r\n"; };

  size_t h = 0;
  while (h < m && !(ReadLine(lines[h]).section && CompareNoCase(ReadLine(lines[h]).name, "ForcePlates") == 0)) ++h;
  for (size_t i = 0; i < h; ++i) write(lines[i]);

  std::vector<std::string> carry;
  std::map<int, OldSection> sections;  // every section of the block, matched by number
  size_t d = m;
  if (h < m) {
    d = h + 1;
    for (int i = 0; i < 2 && d < m && !ReadLine(lines[d]).section; ++i, ++d) {
      if (IsKey(ReadLine(lines[d]), "Zero") || IsKey(ReadLine(lines[d]), "Count")) continue;
      carry.push_back(lines[d]);
      notices.push_back(kZeroOrCount);
    }
    // The block runs until a section line that is not a platform section.
    OldSection* current = nullptr;
    for (; d < m; ++d) {
      const std::string& line = lines[d];
      const NdoLine read = ReadLine(line);
      const int number = SectionNumber(read);
      if (number > 0) {
        current = &sections[number];
        if (current->header.empty()) current->header = line;
        continue;
      }
      if (read.section) break;
      if (current == nullptr) {
        carry.push_back(line);
        continue;
      }
      const int key = KeyIndex(read);
      if (key >= 0)
        current->lines[static_cast<size_t>(key)] = line;
      else
        current->others.push_back(line);
    }
  }

  const CForceItems& items = file.m_ForceItems;
  const int n = items.used;
  bool channels8 = false, matrix6 = false;
  for (int p = 0; p < n && static_cast<size_t>(p) < items.items.size(); ++p) {
    const int type = items.items[static_cast<size_t>(p)].type;
    channels8 = channels8 || type == 3 || type == 5;
    matrix6 = matrix6 || type == 4 || type == 5;
  }
  write("[ForcePlates]");
  write(FormatStdString("Zero=%d,%d", items.defaultZeroRange[0], items.defaultZeroRange[1]));
  write(FormatStdString("Count=%d", n));
  for (const std::string& line : carry) write(line);
  for (int k = 1; k <= n; ++k) {
    const std::array<std::string, 5> fresh = NewSection(file, k, channels8 ? 8 : 6, matrix6 ? 6 : 0);
    const auto old = sections.find(k);
    write(FormatStdString("[ForcePlate%d]", k));
    for (size_t key = 0; key < 5; ++key) {
      const bool keep = k != relocatedPlatform && old != sections.end() && !old->second.lines[key].empty();
      write(keep ? old->second.lines[key] : fresh[key]);
    }
    if (old != sections.end())
      for (const std::string& line : old->second.others) write(line);
  }
  // Sections of platforms the file does not have are kept after the new ones.
  for (const auto& [number, section] : sections) {
    if (number <= n) continue;
    write(section.header);
    for (const std::string& line : section.lines)
      if (!line.empty()) write(line);
    for (const std::string& line : section.others) write(line);
  }
  for (size_t i = d; i < m; ++i) write(lines[i]);
  return out;
}

bool UpdateNdoFile(const std::string& path, const ZIdCapDataFile& file, int relocatedPlatform, std::string& reason) {
  const kw::platform::ScopedReadKind reading(kw::importers::kNdoFileKind);
  std::string text;
  if (const std::string why = ReadWholeFile(path, text); !why.empty() && why != "it does not exist") {
    reason = why;
    return false;
  }
  std::vector<std::string> notices;
  const std::string merged = MergeNdoForcePlates(ReadNdoLines(text), file, relocatedPlatform, notices);
  for (const std::string& notice : notices) {
    kw::platform::MessageBoxRequest request;
    request.text = notice;
    request.style = kw::platform::MB_OK;
    kw::platform::UserInterface().ShowMessageBox(request);
  }
  // The setup read is written back with the platform moved; no other file read is replaced.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kw::importers::kNdoFileKind);
  return static_cast<bool>(kw::core::SafeWriteBytes(path, merged));
}

}  // namespace kw::force
