#include "core/vicon_mp_file.h"

#include <fstream>
#include <iterator>

#include "core/strings.h"
#include "platform/files_read.h"

namespace kw::core {
namespace {

// Lines end at CR, LF or a byte of 0x80 or more; empty lines are skipped and each line is trimmed.
std::vector<std::string> MpLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  auto flush = [&] {
    std::string trimmed = TrimmedBlanks(line);
    if (!trimmed.empty()) lines.push_back(std::move(trimmed));
    line.clear();
  };
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n' || byte >= 0x80) {
      flush();
    } else {
      line += c;
    }
  }
  flush();
  return lines;
}

// Fields split at tabs and runs of blanks.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(field);
  return fields;
}

bool Same(const std::string& a, const char* b) { return CompareNoCase(a, b) == 0; }

bool Contains(std::string field, const char* word) {
  MakeUpper(field);
  return field.find(word) != std::string::npos;
}

bool FirstLineIsMp(const std::vector<std::string>& lines) {
  if (lines.empty()) return false;
  const std::vector<std::string> f = Fields(lines[0]);
  return f.size() >= 2 && Contains(f[0], "VICON") && Contains(f[1], "BODYLANGUAGE");
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > kMaxMpFileBytes) return false;
  in.seekg(0);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void AddParameter(const std::vector<std::string>& fields, std::vector<MpParameter>& parameters) {
  if (fields.size() != 3) return;
  parameters.push_back({fields[0].substr(1), fields[2]});
}

}  // namespace

bool IsViconMpText(std::string_view text) { return FirstLineIsMp(MpLines(text)); }

bool IsViconMpFile(const std::string& path) {
  std::string text;
  return ReadFile(path, text) && IsViconMpText(text);
}

bool ReadViconMpText(std::string_view text, std::vector<MpParameter>& parameters) {
  parameters.clear();
  const std::vector<std::string> lines = MpLines(text);
  if (!FirstLineIsMp(lines) || lines.size() < 4) return false;
  const std::vector<std::string> units = Fields(lines[3]);
  if (units.size() < 9 || !Same(units[1], "DISTANCE") || units[4].empty() || units[8].empty()) return false;
  size_t i = 4;
  for (; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f.size() >= 2 && Same(f[0], "{*General") && Same(f[1], "Parameters*}")) break;
  }
  if (i == lines.size()) return false;
  ++i;
  for (; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (!f.empty() && Same(f[0], "{*VCM")) break;
    AddParameter(f, parameters);
  }
  for (++i; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (!f.empty() && Same(f[0], "{*Deadband*}")) break;
    AddParameter(f, parameters);
  }
  return true;
}

bool ReadViconMpParameters(const std::string& path, std::vector<MpParameter>& parameters) {
  parameters.clear();
  std::string text;
  return ReadFile(path, text) && ReadViconMpText(text, parameters);
}

}  // namespace kw::core
