// Parses and evaluates arbitrary expression texts, with one named value; a plain number's value
// without a parse must be the parsed one.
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
  // A plain number evaluated without a parse gives what the parse gives.
  double plain = 0.0;
  if (EvaluatePlainNumber(text, plain) && !(plain == result.First() && flag)) __builtin_trap();
  return 0;
}
