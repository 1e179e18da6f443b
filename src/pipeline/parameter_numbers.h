// The one rule by which every number typed into a command is read (its parameter's NumberRule,
// number_rule.h): a plain decimal number in the C locale, or an expression or word where the
// parameter takes one. A text that is no such number ("6,5", "0x10", "6abc", "abc"), one a field
// of the parameter's precision cannot hold ("1e39" in a float, "1e400", "nan", "inf"), one outside
// the parameter's range, or an empty one where a number is needed is refused with an Error! line
// naming the parameter and the text, before the command changes anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// The typed reads of number parameters. CCommandBase::Run holds every number parameter to its rule
// before Execute; these give the number that check read from the text, and no command reads a number
// from a parameter's text in any other way.
//
// A text (blanks trimmed) as one plain decimal number, as the rule reads it: nothing for any other
// text ("10-2" and "6abc" are none; an expression is evaluated by EvaluateNumberParameter).
std::optional<double> PlainNumberOf(const std::string& text);
// The parameter's text (blanks trimmed) as one plain number: nothing for an empty text, a word of the
// rule or an expression (which the command reads as such).
std::optional<double> NumberOf(const CCommandProperties& properties, const std::string& name);
// The same as a whole number an int holds; nothing for any other text.
std::optional<int32_t> WholeNumberOf(const CCommandProperties& properties, const std::string& name);
// The component an item of a component parameter names (SignalComponents), as
// kw::core::ReadComponentText reads it: 0, 1, 2 and 3 for X, Y, Z and R (any case), a whole number
// from 0 as itself; -1 for any other text.
int32_t ComponentOf(const std::string& item);

// The frame a frame parameter (FrameNumber) names in a file whose last frame is `last`: its whole
// number, EOF or EOF-N, or an expression evaluated for the file (rounded half away from zero). True
// with the frame when it is one of the file's (1 to last); else false after an Error! naming the
// parameter, its text and the file's frames (nothing is done for the file). An empty text is
// emptyFrame.
bool FrameOf(const CCommandProperties& properties, const std::string& name, const std::string& fileName,
             int64_t last, int64_t emptyFrame, int64_t& frame, CProcessingLog& log);

// The frame a frame text names in the file whose last frame is last, as FrameOf reads it, without a
// word: nothing when an expression gives no number there.
std::optional<int64_t> FrameNamed(const std::string& text, const std::string& fileName, int64_t last);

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

// True for a parameter that is a switch: of the switch type code (its default a switch text), or a
// text whose default is TRUE or FALSE, declaring no number rule of its own. Its value is empty, or each '+'-item TRUE, FALSE,
// YES, NO, 1 or 0 (any case); the check before a command runs refuses any other with an Error!
// naming the parameter and the text.
bool IsSwitchParameter(const CCommandParameter& parameter);
bool IsSwitchText(const std::string& text);

// True when the parameter has a value of its own: one other than its default, or one the text the
// block was last parsed from gives ("/THRESHOLD=0" where the default is 0), not left empty.
bool ParameterGiven(const CCommandProperties& properties, const std::string& name);
bool ParameterGiven(const CCommandProperties& properties, size_t index);

// True when the text the block was last parsed from writes the parameter with no value ("/MASS=").
bool WrittenEmpty(const CCommandProperties& properties, const std::string& name);

// The parameters a command text gives a value more than once ("/NAME=" lines, by any of a
// parameter's names), each once, in order, with the first value given (the one the parse takes).
std::vector<std::pair<std::string, std::string>> RepeatedParameters(const CCommandProperties& properties,
                                                                   const std::string& text);

// The unknown parameter names of a command text: every "/NAME=" at the start of a line whose NAME
// is none of the block's parameters, in order, each once.
std::vector<std::string> UnknownParameterNames(const CCommandProperties& properties, const std::string& text);

}  // namespace kw::pipeline
