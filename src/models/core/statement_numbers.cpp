/*
 * Finds the first number in a statement or script that its rule refuses and words the refusal.
 * StatementNumbersRefusal and ScriptNumbersRefusal each pick the texts to judge and hand them to
 * StatementNumberRefusal, which alone builds the message. An empty string means that nothing was
 * refused, so the loops go on until a message comes back. Nothing here changes the statement or
 * the pipeline.
 */
#include "models/core/statement_numbers.h"

#include "core/strings.h"
#include "models/core/model_text_stream.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/pipeline.h"

namespace kw::models {

kw::pipeline::NumberRule StatementReal() { return kw::pipeline::RealNumber().EmptyRefused(); }
kw::pipeline::NumberRule StatementSize() { return kw::pipeline::RealNumber().AtLeast(0).EmptyRefused(); }
kw::pipeline::NumberRule StatementWhole() { return kw::pipeline::WholeNumber().EmptyRefused(); }

std::string StatementNumberRefusal(const std::string& keyword, const std::string& item, const std::string& text,
                                   const kw::pipeline::NumberRule& rule, const std::string& defaultValue) {
  const std::string given = TrimmedBlanks(text);
  std::string shown = given;
  // One pair of enclosing quotes is dropped for the check only, and the message still shows the
  // text as written. A value of "70,5" in quotes is judged as 70,5 but quoted back with its
  // quotes. A lone quote character stays, as the size test asks for two.
  if (shown.size() >= 2 && shown.front() == '"' && shown.back() == '"') shown = TrimmedBlanks(shown.substr(1, shown.size() - 2));
  const std::string refused = kw::pipeline::RefusedNumberText(rule, shown, defaultValue);
  if (refused.empty()) return "";
  return "its " + keyword + " statement gives " + item + "=" + given + ", " +
         (refused == "is empty" ? "which is no number" : refused);
}

std::string StatementNumbersRefusal(const ModelTextStream& statement, const std::vector<StatementNumber>& numbers) {
  for (const StatementNumber& number : numbers) {
    if (!statement.StatementIs(number.keyword)) continue;
    // The item as the abbreviation rules find it, and the item of that exact name, which a reader
    // may look for first.
    std::string text;
    // The two lookups may find different texts, so a good abbreviated match does not end the
    // check.
    for (const bool exact : {false, true}) {
      if (!(exact ? statement.FindExactValueAsWritten(number.item, text) : statement.FindValueAsWritten(number.item, text)))
        continue;
      if (std::string refusal = StatementNumberRefusal(number.keyword, number.item, text, number.rule); !refusal.empty())
        return refusal;
    }
  }
  return "";
}

std::string ScriptNumbersRefusal(const CPipeline& pipeline) {
  for (const auto& command : pipeline.Commands) {
    if (command == nullptr) continue;
    for (const CCommandParameter& parameter : command->Parameters) {
      // A command that checks its own numbers is still held to the rules its parameters declare;
      // only the undeclared ones are passed over.
      if (command->ChecksOwnNumbers && parameter.Number.kind == kw::pipeline::NumberRule::Kind::kUndeclared) continue;
      const kw::pipeline::NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
      if (!rule.IsNumber() || parameter.Value.find("::") != std::string::npos) continue;
      std::string refusal = StatementNumberRefusal(command->ScriptName(), parameter.CanonicalName(), parameter.Value, rule,
                                                   parameter.DefaultValue);
      if (!refusal.empty()) return refusal;
    }
  }
  return "";
}

}  // namespace kw::models
