// Model statement text from arbitrary bytes: every statement is read, its items looked up and
// written again item by item; a statement the writer accepts must read back with equal values.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  ModelTextStream reader(input);
  for (int statements = 0; statements < 200 && !reader.EndOfInput(); ++statements) {
    reader.ReadStatement();
    const std::string statement = reader.Statement();
    (void)reader.StatementIs("SEGMENT");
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
