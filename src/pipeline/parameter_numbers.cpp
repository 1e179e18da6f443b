/*
 * Checks the texts of command parameters against their number rules and reads numbers, frames and
 * lists from them. A refusal is a phrase that completes a log line, and an empty string means
 * accepted; the checking functions pass such phrases up to NumberRefusalLine.
 * NumberParametersAccepted judges all parameters of a command together, while
 * EvaluateNumberParameter and FrameOf read one parameter for one file. Names are looked up in the
 * global workspace file list and data table, so the answer for a text can change with the files
 * loaded. The functions at the end scan the command text itself, to find which parameters were
 * written, repeated or unknown.
 */
#include "pipeline/parameter_numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "expression/expression.h"
#include "expression/named_metrics.h"
#include "pipeline/parameter_evaluation.h"
#include "workspace/file_list.h"

namespace kw::pipeline {

namespace {

using kw::core::NumberPrecision;
using kw::core::NumberReading;

// %.9g drops trailing zeros, so a limit of 100 appears as "100" and not "100.000000". Its longest
// output is well within the 40 characters.
std::string Shown(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string UnfitPhrase(NumberPrecision precision) {
  return precision == NumberPrecision::kSingle ? "is not a number within a float's range"
                                               : "is not a number within a double's range";
}

// Looks through all registered files, not only the selected ones, so a label in any one of them is
// enough. Without a file list or data table no name counts as a label.
bool NamesAnEventLabel(const std::string& text) {
  std::string name;
  const CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || g_pDataTable == nullptr || !IsBareName(text, name)) return false;
  for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
    if (g_pDataTable->FindSignal(files->GetRegisteredNameAt(i), name, SignalTypes::EVENT_LABEL, false, "") != nullptr)
      return true;
  }
  return false;
}

// True when the text is one of the words that the rule takes in place of a number. The words stand
// in one string, separated by '|', and are compared without regard to case.
bool IsWord(const NumberRule& rule, const std::string& given) {
  const std::string text = Trimmed(given);
  if (rule.eventLabel && NamesAnEventLabel(text)) return true;
  if (rule.words == nullptr) return false;
  const std::string words = rule.words;
  size_t start = 0;
  while (start <= words.size()) {
    const size_t bar = words.find('|', start);
    const std::string word = words.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (EqualsNoCase(word, text)) return true;
    // "EOF*": the last frame, or frames before it ("EOF-10"), as every frame text is read.
    if (EqualsNoCase(word, "EOF*") && kw::core::ReadFrameText(text).kind == kw::core::FrameText::Kind::kFromEnd)
      return true;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return false;
}

// "nan", "inf" or "infinity" in any case, with a sign or none: words the C library reads as numbers.
bool IsNonFiniteWord(std::string text) {
  // Removes one sign only, so "-inf" is recognised and "--inf" is not.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.erase(0, 1);
  return EqualsNoCase(text, "nan") || EqualsNoCase(text, "inf") || EqualsNoCase(text, "infinity");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A character that the expression language takes into a name after a number, making the two one
// name ("0x10", "6abc", "6 5").
bool JoinsName(char c) {
  // The cast is needed because isalnum is undefined for negative values, which bytes from 0x80 up
  // have where char is signed. Those bytes count as letters, so a number followed by a UTF-8
  // letter is joined to it as well.
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80 || c == '_' || c == '$' || c == ':' || c == '"' || c == '\\' || c == '.' ||
         c == '@';
}

// What keeps an expression text from giving one number, seen without evaluating it: a number run
// into letters or a decimal comma outside brackets ("0x10", "6abc", "6,5": the last is two numbers),
// or a text the expression language cannot parse. Empty when it may give one.
std::string ExpressionFault(const std::string& text) {
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    // Text inside quotes is skipped, so digits and commas in a quoted name cause no refusal.
    if (quoted) continue;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    // Inside brackets a comma separates arguments, so "max(1,2)" passes this test while "6,5" is
    // refused.
    if (c == ',' && depth == 0) return "is not one number (decimals are written with a point)";
    const bool starts = IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]));
    // A digit that follows a name character belongs to that name: the 2 in "KNEE2" starts no
    // number.
    if (!starts || (i > 0 && JoinsName(text[i - 1]))) continue;
    const size_t j = kw::core::DecimalNumberEnd(text, i);
    size_t next = j;
    while (next < text.size() && text[next] == ' ') ++next;
    // Blanks were skipped first because they do not end a name: in "6 5" the number ends at index
    // 1, the next character is the 5 at index 2, and the text is refused.
    if (next < text.size() && JoinsName(text[next])) return "is not a number";
    if (next < text.size() && text[next] == ',' && depth == 0)
      return "is not one number (decimals are written with a point)";
    // The loop's own increment then continues right after the number, so its remaining digits are
    // not taken for the start of another.
    i = j - 1;
  }
  CExpression expression;
  // Parse reports success with -1; any other result is treated here as a failure.
  if (expression.Parse(text) != -1) return "is neither a number nor an expression";
  return {};
}

// True also for numbers that do not fit and for words such as "nan". It separates texts that need
// no evaluation from expressions, and does not say that the number is acceptable.
bool IsPlainNumber(const NumberRule& rule, const std::string& text) {
  double value = 0.0;
  return kw::core::ReadNumberIn(text, rule.precision, value) != NumberReading::kNotANumber ||
         IsNonFiniteWord(Trimmed(text));
}

// "is no component (X, Y, Z, R, ALL_COMPONENTS or a whole number from 0)".
std::string NoComponentPhrase(const NumberRule& rule) {
  std::string words = rule.words != nullptr ? rule.words : "";
  for (size_t bar = words.find('|'); bar != std::string::npos; bar = words.find('|', bar)) words.replace(bar, 1, ", ");
  return "is no component (" + (words.empty() ? std::string() : words + " or ") + "a whole number from " +
         Shown(rule.lowest) + ")";
}

std::string RefusedNumberItem(const NumberRule& rule, const std::string& item);

// The refusal of one item (the words after "which" or "whose item "X""); empty when taken.
std::string RefusedItem(const NumberRule& rule, const std::string& item) {
  const std::string refused = RefusedNumberItem(rule, item);
  // For a component the exact reason is replaced by the list of what is allowed, since "is not a
  // number" would mislead where X is a valid answer.
  if (refused.empty() || !rule.component) return refused;
  return NoComponentPhrase(rule);
}

// True for a rule that takes "EOF-N" (a frame counted back from the last).
bool TakesFramesFromEnd(const NumberRule& rule) {
  // The bars added at both ends make the search match a whole word, also when it stands first or
  // last in the list.
  return rule.words != nullptr && std::string("|" + std::string(rule.words) + "|").find("|EOF*|") != std::string::npos;
}

// Tries the readings in a fixed order: allowed words, frames from the end, plain numbers,
// non-finite words, then expressions. Words come first because they would otherwise be refused as
// numbers or taken for expressions.
std::string RefusedNumberItem(const NumberRule& rule, const std::string& item) {
  if (IsWord(rule, item)) return {};
  // Any other text that starts with EOF is no frame counted from the end ("EOF+1", "EOF-0.5").
  if (TakesFramesFromEnd(rule) && StartsWithNoCase(Trimmed(item), "EOF"))
    return "is not EOF or EOF-N (N a whole number of frames before the last)";
  double value = 0.0;
  switch (kw::core::ReadNumberIn(item, rule.precision, value)) {
    case NumberReading::kFits:
      // A number the command evaluates itself is refused by it when outside its range.
      if (rule.evaluated == NumberRule::Evaluated::kByCommand) {
        if (rule.kind == NumberRule::Kind::kWhole && value != std::floor(value)) return "is not a whole number";
        return {};
      }
      return RefusedNumberValue(rule, value);
    case NumberReading::kUnfit:
      return UnfitPhrase(rule.precision);
    case NumberReading::kNotANumber:
      break;
  }
  // Must come before the expression test, where a bare word like "inf" could pass as a name.
  if (IsNonFiniteWord(Trimmed(item))) return UnfitPhrase(rule.precision);
  if (rule.expression) return ExpressionFault(Trimmed(item));
  if (item.find(',') != std::string::npos) return "is not a number (decimals are written with a point)";
  return "is not a number";
}

// When the rule neither allows nor refuses an empty text outright, the default decides: empty is
// taken only if the default is empty too.
bool EmptyTaken(const NumberRule& rule, const std::string& defaultValue) {
  if (rule.empty == NumberRule::Empty::kAllowed) return true;
  if (rule.empty == NumberRule::Empty::kRefused) return false;
  return Trimmed(defaultValue).empty();
}

// Leaves an empty phrase empty, since callers read any other text as a refusal.
std::string Which(const std::string& phrase) { return phrase.empty() ? phrase : "which " + phrase; }

// An expression's value for a whole number is rounded by the command, half away from zero.
std::string RefusedExpressionValue(const NumberRule& rule, double value) {
  // Here the command checks the limits itself, so the value only has to fit the precision.
  if (rule.rangeByCommand)
    return kw::core::FitsPrecision(value, rule.precision) ? std::string() : UnfitPhrase(rule.precision);
  if (rule.kind != NumberRule::Kind::kWhole || !std::isfinite(value)) return RefusedNumberValue(rule, value);
  // Rounding comes before the limits, as the command will use the rounded value: with a lowest of
  // 1, 0.6 becomes 1 and is taken, while 0.4 becomes 0 and is refused.
  return RefusedNumberValue(rule, value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

// An expression tried on the selected files until one gives a number: the refusal of that number,
// or of the text when none gives one; empty when taken or when no file is selected.
std::string RefusedInSelection(const NumberRule& rule, const std::string& text) {
  // Comes before the look at the selection, so an unknown name is refused even when no file is
  // selected.
  if (IsUnknownBareName(text)) return "names no signal, metric or tag";
  const CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr || files->GetSelectedCount() == 0) return {};
  for (int32_t i = 0; i < files->GetSelectedCount(); ++i) {
    bool flag = true;
    const CValueData result = EvaluateExpressionWithValues(files->GetSelectedName(i), "", nullptr, text, &flag);
    // A file without the data proves nothing about the expression, so the next one is tried. The
    // first file that gives a number decides, and later files are not evaluated.
    if (result.IsText() || result.Length() == 0) continue;
    const double value = result.First();
    if (value == kMissingValue) return {};
    return RefusedExpressionValue(rule, value);
  }
  return "gives no number for the files selected";
}


}  // namespace

// True when the whole text parses to a single name without "::". name is written only in that
// case.
bool IsBareName(const std::string& text, std::string& name) {
  CExpression expression;
  if (expression.Parse(text) != -1 || expression.Root() == nullptr) return false;
  const ExpressionNode& root = *expression.Root();
  if (root.op != std::string(1, kNameOp) || root.text.find("::") != std::string::npos) return false;
  name = Trimmed(root.text);
  return true;
}

bool IsUnknownBareName(const std::string& text) {
  std::string name;
  if (!IsBareName(text, name)) return false;
  const CWorkspaceFileList* files = g_pWorkspaceFileList;
  // Without a file list no tag can be confirmed, so every bare name counts as unknown.
  return files == nullptr || !files->IsKnownTag(name);
}

std::string RefusedNumberResult(const NumberRule& rule, const CValueData& result) {
  if (result.IsText() || result.Length() == 0) return "which gives no number";
  // A missing value is accepted here whatever missingTaken says; going on to RefusedNumberValue
  // would refuse it under rules that do not take it.
  if (result.First() == kMissingValue) return {};
  return Which(RefusedNumberValue(rule, result.First()));
}

bool TakesWord(const NumberRule& rule, const std::string& text) { return IsWord(rule, text); }

// A declared rule wins over the type code. Undeclared parameters get a general whole or real rule
// from their type, and the remaining types get a rule for no number, which the checks skip.
NumberRule EffectiveNumberRule(const CCommandParameter& parameter) {
  if (parameter.Number.kind != NumberRule::Kind::kUndeclared) return parameter.Number;
  if (parameter.TypeCode == PARAM_INT) return WholeNumber();
  if (parameter.TypeCode == PARAM_REAL) return RealNumber();
  return NoNumber();
}

std::string RefusedNumberValue(const NumberRule& rule, double value) {
  // The fit is tested first because a NaN compares false with both limits and would pass them.
  if (!kw::core::FitsPrecision(value, rule.precision)) return UnfitPhrase(rule.precision);
  if (value == kMissingValue && !rule.missingTaken) return "is the missing-value mark, and a number is needed";
  if (rule.kind == NumberRule::Kind::kWhole && value != std::floor(value)) return "is not a whole number";
  // An excluded lowest value has its own wording: with a lowest of 0 excluded, both 0 and -1 give
  // "is not above 0"; with 0 included, 0 passes and -1 gives "is below 0". The highest value is
  // always included.
  if (value < rule.lowest || (!rule.lowestIncluded && value == rule.lowest))
    return (rule.lowestIncluded ? "is below " : "is not above ") + Shown(rule.lowest);
  if (value > rule.highest) return "is above " + Shown(rule.highest);
  return {};
}

// The result starts with "which" or "whose", ready for NumberRefusalLine; the one exception is the
// bare "is empty", which that function looks for. Range checks on expressions are not made here,
// as they need a file.
std::string RefusedNumberText(const NumberRule& rule, const std::string& text, const std::string& defaultValue) {
  if (!rule.IsNumber()) return {};
  const std::string trimmed = Trimmed(text);
  if (trimmed.empty()) return EmptyTaken(rule, defaultValue) ? std::string() : std::string("is empty");
  if (!rule.list) return Which(RefusedItem(rule, trimmed));
  // The whole text is tried as a word before it is split into items.
  if (IsWord(rule, trimmed)) return {};
  std::vector<std::string> items = NumberListItems(trimmed);
  // With groups, commas divide an item further: "1,2" becomes 1 and 2, and empty parts are
  // dropped. The count below is therefore that of the single numbers, not of the groups.
  if (rule.groups) {
    std::vector<std::string> grouped;
    for (const std::string& item : items) {
      size_t start = 0;
      for (size_t comma = item.find(','); ; comma = item.find(',', start)) {
        const std::string part = Trimmed(item.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!part.empty()) grouped.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    items = std::move(grouped);
  }
  for (const std::string& item : items) {
    const std::string refused = RefusedItem(rule, item);
    if (refused.empty()) continue;
    // The item is named only when there are several; a single one is already shown as the
    // parameter's text.
    return items.size() == 1 ? Which(refused) : "whose item \"" + item + "\" " + refused;
  }
  // A count of 0 in the rule means that the list may have any length.
  if (rule.count != 0 && items.size() != rule.count)
    return "which is not " + std::to_string(rule.count) + " numbers joined by '+'";
  return {};
}

std::string NumberRefusalLine(const std::string& name, const std::string& text, const std::string& reason,
                              const std::string& consequence) {
  // Matches the reason word for word, so the "is empty" set in RefusedNumberText and
  // EvaluateNumberParameter must keep this exact wording; otherwise the line would read as holding
  // "", is empty.
  if (reason == "is empty") return "\tError! " + name + " is empty, and a number is needed; " + consequence + ".";
  return "\tError! " + name + " holds \"" + text + "\", " + reason + "; " + consequence + ".";
}

// Reports only the first refused field. The empty default passed on means that an empty field is
// taken unless its rule refuses it outright.
std::string NumberFieldsRefusal(const std::vector<NumberField>& fields, const std::string& consequence) {
  for (const NumberField& field : fields) {
    const std::string text = Trimmed(field.text);
    const std::string refused = RefusedNumberText(field.rule, text, "");
    // substr(1) cuts off the tab that NumberRefusalLine puts in front for the log.
    if (!refused.empty()) return NumberRefusalLine(field.name, text, refused, consequence).substr(1);
  }
  return {};
}

bool IsSwitchText(const std::string& text) {
  for (const std::string& item : SplitPlusList(Trimmed(text))) {
    bool known = item.empty();  // an empty item of a list is left to the command
    for (const char* word : {"TRUE", "FALSE", "YES", "NO", "1", "0"}) known = known || EqualsNoCase(item, word);
    if (!known) return false;
  }
  return true;
}

// A declared number is never a switch, even with a default of 1 or 0. A PARAM_SWITCH counts only
// if its own default reads as a switch, and a text parameter only if its default is TRUE or FALSE.
bool IsSwitchParameter(const CCommandParameter& parameter) {
  if (parameter.Number.kind != NumberRule::Kind::kUndeclared) return false;
  if (parameter.TypeCode == PARAM_SWITCH) return IsSwitchText(parameter.DefaultValue);
  return parameter.TypeCode == PARAM_TEXT &&
         (EqualsNoCase(parameter.DefaultValue, "TRUE") || EqualsNoCase(parameter.DefaultValue, "FALSE"));
}

// Goes on after a refusal, so that one run logs every refused parameter, with one line for each.
// undeclaredToo adds parameters whose rule comes only from their type; tryExpressions allows
// expressions to be evaluated on the selected files.
bool NumberParametersAccepted(const CCommandProperties& properties, CProcessingLog& log, bool undeclaredToo,
                              bool tryExpressions) {
  bool accepted = true;
  for (const CCommandParameter& parameter : properties.Parameters) {
    if (IsSwitchParameter(parameter) && !IsSwitchText(parameter.Value)) {
      log.AddString(NumberRefusalLine(parameter.CanonicalName(), parameter.Value, "which is neither TRUE nor FALSE"),
                    LOG_ERROR);
      accepted = false;
      continue;
    }
    if (!undeclaredToo && parameter.Number.kind == NumberRule::Kind::kUndeclared) continue;
    const NumberRule rule = EffectiveNumberRule(parameter);
    if (!rule.IsNumber()) continue;
    std::string reason = RefusedNumberText(rule, parameter.Value, parameter.DefaultValue);
    // These expressions are evaluated later, file by file, so only a name unknown everywhere is
    // refused in advance.
    if (reason.empty() && rule.expression && rule.evaluated == NumberRule::Evaluated::kByCommandInFiles) {
      const std::string text = Trimmed(parameter.Value);
      const std::vector<std::string> items = rule.list ? NumberListItems(text) : std::vector<std::string>{text};
      for (const std::string& item : items) {
        if (IsWord(rule, item) || IsPlainNumber(rule, item) || !IsUnknownBareName(item)) continue;
        const std::string refused = "names no signal, metric or tag";
        reason = rule.list && items.size() > 1 ? "whose item \"" + item + "\" " + refused : Which(refused);
        break;
      }
    }
    if (reason.empty() && tryExpressions && rule.expression && rule.evaluated == NumberRule::Evaluated::kInSelection) {
      const std::string text = Trimmed(parameter.Value);
      const std::vector<std::string> items = rule.list ? NumberListItems(text) : std::vector<std::string>{text};
      for (const std::string& item : items) {
        // Words and plain numbers were already judged by RefusedNumberText; only real expressions
        // are worth evaluating.
        if (item.empty() || IsWord(rule, item) || IsPlainNumber(rule, item)) continue;
        const std::string refused = RefusedInSelection(rule, item);
        if (refused.empty()) continue;
        reason = rule.list && items.size() > 1 ? "whose item \"" + item + "\" " + refused : Which(refused);
        break;
      }
    }
    if (reason.empty()) continue;
    log.AddString(NumberRefusalLine(parameter.CanonicalName(), parameter.Value, reason), LOG_ERROR);
    accepted = false;
  }
  return accepted;
}

// Gives kNumber with the value, kMissing with the missing-value mark, or kRefused after logging
// the reason; value is left alone when refused. A name the command does not have is read under the
// general real-number rule.
NumberOutcome EvaluateNumberParameter(const CCommandProperties& properties, const std::string& name,
                                      const std::string& fileName, double& value, CProcessingLog& log) {
  const CCommandParameter* parameter = properties.Find(name);
  const NumberRule rule = parameter != nullptr ? EffectiveNumberRule(*parameter) : RealNumber();
  const std::string shownName = parameter != nullptr ? parameter->CanonicalName() : name;
  const std::string text = Trimmed(properties.GetValue(name));
  const std::string consequence = "nothing was done for " + fileName;
  std::string reason;
  double read = 0.0;
  const NumberReading reading = kw::core::ReadNumberIn(text, rule.precision, read);
  if (text.empty()) {
    reason = "is empty";
  } else if (reading == NumberReading::kFits) {
    // The limits are applied to any plain number here, including under kByCommand rules, for which
    // RefusedNumberItem leaves them open.
    reason = Which(RefusedNumberValue(rule, read));
  } else if (reading == NumberReading::kUnfit || IsNonFiniteWord(text) || !rule.expression) {
    reason = Which(RefusedItem(rule, text));
  } else {
    // The cheap checks on the text come first, so a malformed text or an unknown name is refused
    // with its own reason and nothing is evaluated.
    reason = Which(ExpressionFault(text));
    if (reason.empty() && IsUnknownBareName(text)) reason = "which names no signal, metric or tag";
    if (reason.empty()) {
      bool flag = true;
      const CValueData result = EvaluateExpressionWithValues(fileName, "", nullptr, text, &flag);
      if (result.IsText() || result.Length() == 0) {
        reason = "which gives no number for " + fileName;
      } else if (result.First() == kMissingValue) {
        value = kMissingValue;
        return NumberOutcome::kMissing;
      } else {
        read = result.First();
        reason = Which(RefusedExpressionValue(rule, read));
      }
    }
  }
  if (!reason.empty()) {
    log.AddString(NumberRefusalLine(shownName, text, reason, consequence), LOG_ERROR);
    return NumberOutcome::kRefused;
  }
  value = read;
  return NumberOutcome::kNumber;
}

std::optional<double> PlainNumberOf(const std::string& text) {
  double value = 0.0;
  if (kw::core::ReadNumberIn(text, NumberPrecision::kDouble, value) != NumberReading::kFits) return std::nullopt;
  return value;
}

// Reads plain numbers only. An absent parameter, an expression and a number that does not fit all
// give nullopt, and the limits of the rule are not checked.
std::optional<double> NumberOf(const CCommandProperties& properties, const std::string& name) {
  const CCommandParameter* parameter = properties.Find(name);
  if (parameter == nullptr) return std::nullopt;
  const NumberRule rule = EffectiveNumberRule(*parameter);
  double value = 0.0;
  if (kw::core::ReadNumberIn(parameter->Value, rule.IsNumber() ? rule.precision : NumberPrecision::kDouble, value) !=
      NumberReading::kFits)
    return std::nullopt;
  return value;
}

std::optional<int32_t> WholeNumberOf(const CCommandProperties& properties, const std::string& name) {
  const std::optional<double> value = NumberOf(properties, name);
  // Fractions are turned down, not rounded: 2.5 gives nullopt. The limits are compared as doubles
  // before the cast, which would be undefined for a value such as 3e9.
  if (!value || *value != std::floor(*value) || *value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*value);
}

// Callers take a negative result to mean that the item names no component.
int32_t ComponentOf(const std::string& item) { return kw::core::ReadComponentText(item); }

// Reads a frame number from an empty text (emptyFrame), a frame text such as "EOF-10", or a number
// or expression. All of them, emptyFrame included, must then pass the range check of FrameOfTrial.
bool FrameOf(const CCommandProperties& properties, const std::string& name, const std::string& fileName,
             int64_t last, int64_t emptyFrame, int64_t& frame, CProcessingLog& log) {
  const std::string text = Trimmed(properties.GetValue(name));
  const kw::core::FrameText read = kw::core::ReadFrameText(text);
  if (text.empty()) {
    frame = emptyFrame;
  } else if (read.kind != kw::core::FrameText::Kind::kNone) {
    frame = read.FrameIn(last);
  } else {
    double value = 0.0;
    switch (EvaluateNumberParameter(properties, name, fileName, value, log)) {
      case NumberOutcome::kRefused:
        // EvaluateNumberParameter has already logged the reason, so no second line is written.
        return false;
      case NumberOutcome::kMissing:
        frame = 0;  // no frame: refused below
        break;
      case NumberOutcome::kNumber:
        // Rounds half away from zero, so 12.5 gives frame 13. The clamp keeps huge values within
        // int64_t, where the cast is defined; they are still far outside the file and get refused.
        frame = static_cast<int64_t>(std::clamp(value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5), -9e15, 9e15));
        break;
    }
  }
  return FrameOfTrial(properties, name, frame, last, fileName, log);
}

// Reads a frame as FrameOf does, but logs nothing and makes no range check, so the caller must
// compare the result with 1 and last.
std::optional<int64_t> FrameNamed(const std::string& text, const std::string& fileName, int64_t last) {
  const kw::core::FrameText read = kw::core::ReadFrameText(text);
  if (read.kind != kw::core::FrameText::Kind::kNone) return read.FrameIn(last);
  double value = 0.0;
  // The finite test matters because clamp lets a NaN through, and casting that to an integer is
  // undefined.
  if (!EvaluateNumberOrExpression(Trimmed(text), fileName, value) || !std::isfinite(value)) return std::nullopt;
  return static_cast<int64_t>(std::clamp(value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5), -9e15, 9e15));
}

bool FrameOfTrial(const CCommandProperties& properties, const std::string& name, int64_t frame, int64_t frames,
                  const std::string& fileName, CProcessingLog& log) {
  // Frames count from 1, so with no frames at all every frame is refused.
  if (frame >= 1 && frame <= frames) return true;
  const CCommandParameter* parameter = properties.Find(name);
  log.AddString(NumberRefusalLine(parameter != nullptr ? parameter->CanonicalName() : name, properties.GetValue(name),
                                  "which is no frame of " + fileName + " (frames 1 to " + std::to_string(frames) + ")",
                                  "nothing was done for " + fileName),
                LOG_ERROR);
  return false;
}

// Items that are not plain numbers are left out, so "1", "X", "3" give two numbers. Their
// positions then no longer match those of NumberItemsOf, which keeps all items.
std::vector<double> NumberListOf(const CCommandProperties& properties, const std::string& name) {
  std::vector<double> numbers;
  for (const std::string& item : NumberListItems(properties.GetValue(name))) {
    double value = 0.0;
    if (kw::core::ReadNumberIn(item, NumberPrecision::kDouble, value) == NumberReading::kFits) numbers.push_back(value);
  }
  return numbers;
}

std::vector<std::string> NumberItemsOf(const CCommandProperties& properties, const std::string& name) {
  return NumberListItems(properties.GetValue(name));
}

namespace {

// Each "/NAME=value" line of a command text, in order: the name and the value (blanks trimmed, the
// value before any comment). visit returns true to stop.
template <typename Visit>
void ForEachParameterLine(const std::string& text, Visit visit) {
  size_t start = 0;
  while (start < text.size()) {
    // min turns "no newline found" into the end of the text, so a last line without a newline is
    // read too, and start then passes the end and stops the loop.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    const size_t equals = line.find('=');
    if (line.empty() || line[0] != '/' || equals == std::string::npos) continue;
    // "/RATE=100 ! note" gives RATE and 100. Without a '!' the unsigned length wraps to a huge
    // number, and substr then takes the rest of the line.
    if (visit(Trimmed(line.substr(1, equals - 1)), Trimmed(line.substr(equals + 1, line.find('!', equals) - equals - 1))))
      return;
  }
}

// True when the text writes the parameter on a line of its own, with a value (or, for empty,
// without one).
bool TextWrites(const std::string& text, const CCommandParameter& parameter, bool empty) {
  bool written = false;
  // Lines that do not match set written back to false and the scan goes on, so a later line for
  // the same parameter can still match.
  ForEachParameterLine(text, [&](const std::string& name, const std::string& value) {
    written = parameter.HasName(name) && value.empty() == empty;
    return written;
  });
  return written;
}

}  // namespace

bool ParameterGiven(const CCommandProperties& properties, size_t index) {
  if (index >= properties.Parameters.size()) return false;
  const CCommandParameter& p = properties.Parameters[index];
  // A value that differs from the default must have been set. An equal one counts as given only if
  // the last parsed text wrote it and that parsed value is still current: with a default of 10,
  // the line "/NAME=10" gives true and a missing line gives false.
  if (p.Value != p.DefaultValue) return true;
  const CCommandProperties::ParsedText& parse = properties.LastParse;
  return !Trimmed(p.Value).empty() && index < parse.Count() && parse.Value(index) == p.Value &&
         TextWrites(parse.text, p, false);
}

// Tells "/NAME=" in the last parsed text from a parameter that was left out, as both leave the
// value empty. It is false once the parameter has a value again.
bool WrittenEmpty(const CCommandProperties& properties, const std::string& name) {
  const CCommandParameter* p = properties.Find(name);
  return p != nullptr && Trimmed(p->Value).empty() && TextWrites(properties.LastParse.text, *p, true);
}

// The name is turned into an index because the parsed values are held by position; an unknown name
// gives false.
bool ParameterGiven(const CCommandProperties& properties, const std::string& name) {
  for (size_t i = 0; i < properties.Parameters.size(); ++i)
    if (properties.Parameters[i].HasName(name)) return ParameterGiven(properties, i);
  return false;
}

// Gives one pair for each parameter written more than once: its canonical name and the first value
// written. Three lines with the values 1, 2 and 3 give a single pair holding 1.
std::vector<std::pair<std::string, std::string>> RepeatedParameters(const CCommandProperties& properties,
                                                                   const std::string& text) {
  std::vector<std::pair<std::string, std::string>> repeated;
  std::vector<std::pair<const CCommandParameter*, std::string>> given;
  ForEachParameterLine(text, [&](const std::string& name, const std::string& value) {
    const CCommandParameter* parameter = properties.Find(name);
    if (parameter == nullptr) return false;
    // Compares parameters, not names, so two spellings that Find leads to the same parameter count
    // as a repetition.
    const auto earlier = std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == parameter; });
    if (earlier == given.end()) {
      given.emplace_back(parameter, value);
      return false;
    }
    const bool said = std::any_of(repeated.begin(), repeated.end(),
                                  [&](const auto& r) { return r.first == parameter->CanonicalName(); });
    if (!said) repeated.emplace_back(parameter->CanonicalName(), earlier->second);
    return false;
  });
  return repeated;
}

// Collects the names of "/NAME=" lines that the command does not know, each once without regard to
// case and in the spelling met first.
std::vector<std::string> UnknownParameterNames(const CCommandProperties& properties, const std::string& text) {
  std::vector<std::string> unknown;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t at = start;
    while (at < end && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
    if (at < end && text[at] == '/') {
      size_t nameEnd = at + 1;
      while (nameEnd < end && (std::isalnum(static_cast<unsigned char>(text[nameEnd])) || text[nameEnd] == '_'))
        ++nameEnd;
      size_t equals = nameEnd;
      while (equals < end && (text[equals] == ' ' || text[equals] == '\t')) ++equals;
      const std::string name = text.substr(at + 1, nameEnd - at - 1);
      // The '=' must follow the name with nothing but blanks between, so a line such as "/some
      // words = 1" is not reported as a parameter.
      if (!name.empty() && equals < end && text[equals] == '=' && properties.Find(name) == nullptr) {
        bool seen = false;
        for (const std::string& earlier : unknown) seen = seen || EqualsNoCase(earlier, name);
        if (!seen) unknown.push_back(name);
      }
    }
    start = end + 1;
  }
  return unknown;
}

}  // namespace kw::pipeline
