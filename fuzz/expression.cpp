// Parses and evaluates arbitrary expression texts, with one named value; a plain number's value
// without a parse must be the number rule's reading of it, and the parsed one where the parse gives
// a number.
#include "core/number_text.h"
#include "expression/expression.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CDataValue mass(CValueData::Number(70.0));
  CNamedValueMap map{{"MASS", &mass}};
  bool flag = true;
  const CValueData result = ParseAndEvaluate(text, &map, &flag);
  // A plain number evaluated without a parse gives what the number rule reads, and what the parse
  // gives when it gives a number (it refuses a leading "+" and blanks other than space, tab and
  // line feed, which the rule takes).
  double plain = 0.0;
  if (EvaluatePlainNumber(text, plain)) {
    double ruled = 0.0;
    if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, ruled) != kw::core::NumberReading::kFits ||
        ruled != plain)
      __builtin_trap();
    if (flag && result.kind == CValueData::kNumber && result.First() != kMissingValue && result.First() != plain)
      __builtin_trap();
  }
  return 0;
}
