// GCD gait-cycle curves over arbitrary bytes into a signal table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/vendor_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kw::importers::GcdContent content;
  std::string error;
  if (!kw::importers::ParseGcdText(text, content, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (const auto& variable : content.variables)
    if (variable.first.size() != variable.second.size()) __builtin_trap();
  CDataTable table;
  // Twice: the second reading writes into the rows of the first.
  kw::importers::StoreGcdVariables(content, "/fuzz/Input.gcd", table);
  kw::importers::StoreGcdVariables(content, "/fuzz/Input.gcd", table);
  return 0;
}
