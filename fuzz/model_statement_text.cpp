// Model statement text from arbitrary bytes: every statement is read, its items looked up and
// written again item by item; a statement the writer accepts must read back with equal values. The
// statements read and the values found must be those of a reference taking the text character by
// character.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "models/core/model_text_stream.h"

namespace {

// The item names of a statement as read ("/" name "=").
std::vector<std::string> ItemNames(const std::string& statement) {
  std::vector<std::string> names;
  size_t at = statement.find('/');
  while (at != std::string::npos) {
    const size_t equals = statement.find('=', at + 1);
    const size_t next = statement.find('/', at + 1);
    if (equals != std::string::npos && (next == std::string::npos || equals < next))
      names.push_back(statement.substr(at + 1, equals - at - 1));
    at = next;
  }
  return names;
}

// The statements character by character, as the model files' readers define them: line ends and
// characters outside 0x21-0x7F left out (blanks kept between double quotes), "!" to the line end a
// comment, ";" the end of a statement, a NUL the end of the input, at most kStatementLimit
// characters a statement.
struct ReferenceReader {
  std::string_view text;
  size_t at = 0;
  bool end = false;
  std::string statement, quoted;
  void Read() {
    statement.clear();
    quoted.clear();
    bool inQuotes = false, inComment = false;
    for (int consumed = 0; consumed < ModelTextStream::kStatementLimit; ++consumed) {
      if (at >= text.size() || text[at] == '\0') {
        if (at < text.size()) ++at;
        end = true;
        return;
      }
      const auto c = static_cast<unsigned char>(text[at++]);
      if (c == '\n') {
        if (inComment) return;
      } else if (c == '!') {
        inComment = true;
      } else if (c == '"') {
        inQuotes = !inQuotes;
        if (!inComment) quoted += '"';
      } else if (c == ';') {
        if (inComment) continue;
        statement += ';';
        quoted += ';';
        return;
      } else if (c >= 0x21 && c <= 0x7F) {
        if (!inComment) statement += static_cast<char>(c), quoted += static_cast<char>(c);
      } else if (c == ' ' && inQuotes && !inComment) {
        statement += ' ';
        quoted += ' ';
      }
    }
  }
};

// The lookup character by character, as the model files' readers define it: after a "/", the
// letters (case aside) of the name sought, or of a beginning of it, then "="; a match of fewer than
// three letters ends the lookup unfound. The value runs to the next "/" or ";".
bool ReferenceValue(const std::string& statement, const std::string& itemName, std::string& value) {
  const auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  const size_t length = statement.size();
  if (itemName.size() < 3 || length < 5) return false;
  size_t start = std::string::npos;
  for (size_t slash = statement.find('/'); slash != std::string::npos && slash + 5 <= length && start == std::string::npos;
       slash = statement.find('/', slash + 1)) {
    size_t k = 0;
    while (k < itemName.size() && slash + 1 + k < length && upper(statement[slash + 1 + k]) == upper(itemName[k])) ++k;
    const size_t at = slash + 1 + k;
    if (at >= length || statement[at] != '=') continue;
    if (k < 3) return false;
    start = at + 1;
  }
  if (start == std::string::npos || start >= length) return false;
  const size_t end = statement.find_first_of("/;", start);
  if (end == std::string::npos) return false;
  value = statement.substr(start, end - start);
  for (char& c : value) c = upper(c);
  return true;
}

// The reader's lookup must find what the reference finds, for the names of the statement and for
// each name shortened and lengthened.
void CheckLookups(const ModelTextStream& reader, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    for (const std::string& sought : {name, name.substr(0, name.size() / 2 + 1), name + "X"}) {
      std::string expected, found;
      const bool inReference = ReferenceValue(reader.Statement(), sought, expected);
      if (reader.FindValue(sought, found) != inReference || (inReference && found != expected)) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  ModelTextStream reader(input);
  ReferenceReader reference;
  reference.text = std::string_view(reinterpret_cast<const char*>(data), size);
  for (int statements = 0; statements < 200 && !reader.EndOfInput(); ++statements) {
    reader.ReadStatement();
    reference.Read();
    if (reader.Statement() != reference.statement || reader.QuotedStatement() != reference.quoted ||
        reader.EndOfInput() != reference.end)
      __builtin_trap();
    const std::string statement = reader.Statement();
    (void)reader.StatementIs("SEGMENT");
    CheckLookups(reader, ItemNames(statement));
    int32_t link = 0;
    (void)reader.GetLinkNo(link);
    std::ostringstream output;
    ModelTextStream writer(output);
    writer.ClearStatement();
    writer.Append("HEAD");
    std::vector<std::pair<std::string, std::string>> items;
    for (const std::string& name : ItemNames(statement)) {
      std::string value;
      if (!reader.FindValue(name, value)) continue;
      float number = 0.0f;
      (void)reader.GetFloat(name, number);
      (void)ParseSegmentGeometry(value);
      (void)ParseTargetType(value);
      writer.AppendValue(name, value);
      items.emplace_back(name, value);
    }
    if (!writer.EndStatement()) continue;
    std::istringstream back(output.str());
    ModelTextStream again(back);
    again.ReadStatement();
    for (const auto& [name, value] : items) {
      std::string read;
      // The first item of a name (or of a name it begins with) is the one found again.
      if (!again.FindValue(name, read)) __builtin_trap();
      std::string first;
      if (!reader.FindValue(name, first) || read != first) __builtin_trap();
    }
  }
  return 0;
}
