#include "core/vicon_mp_file.h"

#include <fstream>
#include <iterator>

#include "core/strings.h"
#include "platform/file_access.h"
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

// "" when the whole file was read into text, else why not (a phrase after "It ...").
std::string ReadFile(const std::string& path, std::string& text) {
  if (const std::string why = kw::platform::WhyFileUnreadable(path); !why.empty()) return why;
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return "cannot be opened";
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return "cannot be read";
  if (static_cast<std::size_t>(size) > kMaxMpFileBytes) return "is larger than 16 MB";
  in.seekg(0);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? "cannot be read" : "";
}

// A line of a read section: a "$name = value" line is a parameter; another of three fields (a
// name without its "$", a field other than "=" between) is noted and left out, as are lines of
// another count of fields.
void AddParameter(const std::string& line, const std::vector<std::string>& fields, std::vector<MpParameter>& parameters,
                  std::vector<std::string>* notes) {
  if (fields.size() != 3) return;
  if (fields[0].size() < 2 || fields[0][0] != '$' || fields[1] != "=") {
    if (notes != nullptr) notes->push_back("the line \"" + line + "\" is no \"$name = value\" line and is left out");
    return;
  }
  parameters.push_back({fields[0].substr(1), fields[2]});
}

// Why the layout is not valid ("" when it is).
std::string LayoutFault(const std::vector<std::string>& lines) {
  if (!FirstLineIsMp(lines)) return "its first line is not the heading of the format";
  if (lines.size() < 4) return "it ends before its units line";
  const std::vector<std::string> units = Fields(lines[3]);
  if (units.size() < 9 || !Same(units[1], "DISTANCE") || units[4].empty() || units[8].empty())
    return "its fourth line is no units line of DISTANCE";
  return {};
}

bool ReadMp(std::string_view text, std::vector<MpParameter>& parameters, std::vector<std::string>* notes,
            std::string& fault) {
  parameters.clear();
  const std::vector<std::string> lines = MpLines(text);
  fault = LayoutFault(lines);
  if (!fault.empty()) return false;
  size_t i = 4;
  for (; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f.size() >= 2 && Same(f[0], "{*General") && Same(f[1], "Parameters*}")) break;
  }
  if (i == lines.size()) {
    fault = "it has no {*General Parameters*} section";
    return false;
  }
  ++i;
  for (; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (!f.empty() && Same(f[0], "{*VCM")) break;
    AddParameter(lines[i], f, parameters, notes);
  }
  for (++i; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (!f.empty() && Same(f[0], "{*Deadband*}")) break;
    AddParameter(lines[i], f, parameters, notes);
  }
  // A last line without its line end may be cut inside: it is read as it stands, and said.
  if (notes != nullptr && !text.empty() && text.back() != '\n' && text.back() != '\r' && !lines.empty())
    notes->push_back("it ends inside its last line (\"" + lines.back() +
                     "\") without a line end: it may have been cut there; the line is read as it stands");
  return true;
}

}  // namespace

bool IsViconMpText(std::string_view text) { return FirstLineIsMp(MpLines(text)); }

bool IsViconMpFile(const std::string& path) {
  std::string text;
  return ReadFile(path, text).empty() && IsViconMpText(text);
}

bool ReadViconMpText(std::string_view text, std::vector<MpParameter>& parameters, std::vector<std::string>* notes) {
  std::string fault;
  return ReadMp(text, parameters, notes, fault);
}

bool ReadViconMpParameters(const std::string& path, std::vector<MpParameter>& parameters) {
  parameters.clear();
  std::string text;
  return ReadFile(path, text).empty() && ReadViconMpText(text, parameters);
}

std::string ReadViconMpFile(const std::string& path, std::vector<MpParameter>& parameters,
                            std::vector<std::string>& notes) {
  parameters.clear();
  notes.clear();
  std::string text;
  if (std::string why = ReadFile(path, text); !why.empty()) return why;
  std::string fault;
  if (!ReadMp(text, parameters, &notes, fault)) return "is not a valid .mp file (" + fault + ")";
  return {};
}

}  // namespace kw::core
