// The one rule by which every number typed into a command is read (its parameter's NumberRule,
// number_rule.h): a plain decimal number in the C locale, or an expression or word where the
// parameter takes one. A text that is no such number ("6,5", "0x10", "6abc", "abc"), one a field
// of the parameter's precision cannot hold ("1e39" in a float, "1e400", "nan", "inf"), one outside
// the parameter's range, or an empty one where a number is needed is refused with an Error! line
// naming the parameter and the text, before the command changes anything.
#pragma once

#include <string>
#include <vector>

#include "pipeline/command_properties.h"
#include "pipeline/number_rule.h"

class CProcessingLog;
struct CValueData;

namespace kw::pipeline {

// The parameter's rule: its own, or for one of integer or real type code that declares none, one
// plain number of that kind.
NumberRule EffectiveNumberRule(const CCommandParameter& parameter);

// Why the text is no value the rule takes, read without evaluating an expression: empty when it
// is one (an expression that may give a number is one here), else the words that follow
// `NAME holds "TEXT", ` in the refusal ("which is not a number", "whose item "2,5" is not a number").
// defaultValue decides, for an empty text, whether the command has a meaning for it.
std::string RefusedNumberText(const NumberRule& rule, const std::string& text, const std::string& defaultValue);

// True when the text is one of the rule's words ("EOF", "NO_DATA"), taken as it is.
bool TakesWord(const NumberRule& rule, const std::string& text);

// The words that follow `NAME holds "TEXT", ` for a value an expression gave (the first sample of
// its result), or empty when the rule takes it.
std::string RefusedNumberValue(const NumberRule& rule, double value);

// The refusal line: "\tError! NAME holds "TEXT", REASON; the command was not run." (an empty text:
// "\tError! NAME is empty, and a number is needed; the command was not run.").
std::string NumberRefusalLine(const std::string& name, const std::string& text, const std::string& reason,
                              const std::string& consequence = "the command was not run");

// One number field of a dialog or page that its OK checks: the field's name, its text and the rule.
struct NumberField {
  std::string name;
  std::string text;
  NumberRule rule;
};
// The first field whose text (blanks around it trimmed) its rule refuses, as the line a box shows:
// "Error! Origin X holds "6,5", which ...; nothing was changed."; "" when every text is taken.
std::string NumberFieldsRefusal(const std::vector<NumberField>& fields,
                                const std::string& consequence = "nothing was changed");

// Every number parameter of the block checked by its rule before a command runs: an Error! line
// for each one refused. An expression the rule evaluates in the selection is tried on the selected
// files: refused when it gives a number for none of them, or one outside the rule (unless
// tryExpressions is false: a real-time pass leaves them to the command). undeclaredToo: whether
// parameters that declare no rule are read by their type code's. True when all are taken.
bool NumberParametersAccepted(const CCommandProperties& properties, CProcessingLog& log, bool undeclaredToo = true,
                              bool tryExpressions = true);

// The number an expression parameter gives for one file (its text a number, or else evaluated
// there). kNumber with the value; kMissing when it gives the missing value; kRefused after an
// Error! line naming the parameter, the text and the file when it gives no number or one the rule
// refuses.
enum class NumberOutcome { kNumber, kMissing, kRefused };
NumberOutcome EvaluateNumberParameter(const CCommandProperties& properties, const std::string& name,
                                      const std::string& fileName, double& value, CProcessingLog& log);

// True when a frame a command read from the parameter is one of the file's (1 to frames); else false
// after an Error! naming the parameter, its text and the file's frames (nothing is done for it).
bool FrameOfTrial(const CCommandProperties& properties, const std::string& name, int64_t frame, int64_t frames,
                  const std::string& fileName, CProcessingLog& log);

// The numbers of a list parameter its rule has taken ('+'-items, empty ones left out); the items
// of an expression list as texts.
std::vector<double> NumberListOf(const CCommandProperties& properties, const std::string& name);
std::vector<std::string> NumberItemsOf(const CCommandProperties& properties, const std::string& name);

// True when the text is a single name of the expression language without "::" (a metric, a tag
// or a mistyped number such as "abc" or "6abc"), given back in name.
bool IsBareName(const std::string& text, std::string& name);
// A bare name in a file's expression asks whether the file carries that tag (it gives 1 or 0): true
// for one that is no tag of the workspace, which a number parameter refuses ("abc", "6abc").
bool IsUnknownBareName(const std::string& text);

// The words that follow `NAME holds "TEXT", ` for the result of an evaluation a command made in a
// context of its own (a model's metrics): "which gives no number" for a text or empty result, the
// refusal of its first number by the rule, or empty when taken (the missing value is taken: the
// command says what it does without one).
std::string RefusedNumberResult(const NumberRule& rule, const CValueData& result);

// The unknown parameter names of a command text: every "/NAME=" at the start of a line whose NAME
// is none of the block's parameters, in order, each once.
std::vector<std::string> UnknownParameterNames(const CCommandProperties& properties, const std::string& text);

}  // namespace kw::pipeline
