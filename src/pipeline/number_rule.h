// What a command parameter that holds a number takes: a real or a whole number, one or a '+'-list
// of them, perhaps an expression evaluated for each file or one of a few words, within a range.
// Every number parameter of every command is read by this one rule (parameter_numbers.h).
#pragma once

#include <cstdint>
#include <limits>

#include "core/number_text.h"

namespace kw::pipeline {

struct NumberRule {
  enum class Kind : uint8_t {
    kUndeclared,  // the parameter's type code decides: integer and real ones hold one plain number
    kText,        // not a number
    kReal,
    kWhole,
  };
  enum class Empty : uint8_t {
    kByDefault,  // taken when the default is empty too (the command then has a meaning for it)
    kAllowed,    // the command gives the empty text a meaning of its own
    kRefused,    // a number is needed
  };
  enum class Evaluated : uint8_t {
    kInSelection,  // an expression is tried on the selected files before the command runs
    kByCommand,    // the command evaluates it in a context of its own (a model's metrics)
    kByCommandInFiles,  // the command evaluates it for files of its own choosing (a bare name is a tag)
  };

  Kind kind = Kind::kUndeclared;
  Empty empty = Empty::kByDefault;
  Evaluated evaluated = Evaluated::kInSelection;
  bool list = false;        // a '+'-list of numbers (an 'e' or 'E' before a '+' keeps it in the number)
  bool expression = false;  // a number, or else an expression
  // An expression's value outside the range is refused by the command, for each file, in words of
  // its own (a plain number is refused by the rule).
  bool rangeByCommand = false;
  kw::core::NumberPrecision precision = kw::core::NumberPrecision::kSingle;
  uint16_t count = 0;  // a list of exactly this many numbers (0: any number of them)
  bool lowestIncluded = true;
  double lowest = -std::numeric_limits<double>::infinity();
  double highest = std::numeric_limits<double>::infinity();
  // Words taken as they are, any case, joined by '|' ("EOF|ALL_FRAMES"); a word ending in '*' is also
  // taken followed by a whole number ("EOF*" takes "EOF-5").
  const char* words = nullptr;
  bool eventLabel = false;  // the name of an event label of some workspace file is taken too

  bool IsNumber() const { return kind == Kind::kReal || kind == Kind::kWhole; }

  NumberRule& AtLeast(double value) {
    lowest = value;
    lowestIncluded = true;
    return *this;
  }
  NumberRule& Above(double value) {
    lowest = value;
    lowestIncluded = false;
    return *this;
  }
  NumberRule& AtMost(double value) {
    highest = value;
    return *this;
  }
  NumberRule& OrExpression() {
    expression = true;
    return *this;
  }
  NumberRule& EvaluatedByCommand() {
    expression = true;
    evaluated = Evaluated::kByCommand;
    rangeByCommand = true;
    return *this;
  }
  // Evaluated by the command for files it chooses (a calibration file, GLOBAL): a plain number is
  // checked by the rule, an expression only for a bare name that is no tag.
  NumberRule& EvaluatedInFilesByCommand() {
    expression = true;
    evaluated = Evaluated::kByCommandInFiles;
    rangeByCommand = true;
    return *this;
  }
  NumberRule& RangeByCommand() {
    rangeByCommand = true;
    return *this;
  }
  NumberRule& OrWords(const char* taken) {
    words = taken;
    return *this;
  }
  NumberRule& OrEventLabel() {
    eventLabel = true;
    return *this;
  }
  NumberRule& List(uint16_t exactly = 0) {
    list = true;
    count = exactly;
    return *this;
  }
  NumberRule& EmptyAllowed() {
    empty = Empty::kAllowed;
    return *this;
  }
  NumberRule& EmptyRefused() {
    empty = Empty::kRefused;
    return *this;
  }
  NumberRule& InDouble() {
    precision = kw::core::NumberPrecision::kDouble;
    return *this;
  }
};

inline NumberRule RealNumber() {
  NumberRule rule;
  rule.kind = NumberRule::Kind::kReal;
  return rule;
}
// A whole number an int holds, unless the range says less.
inline NumberRule WholeNumber() {
  NumberRule rule;
  rule.kind = NumberRule::Kind::kWhole;
  rule.lowest = std::numeric_limits<int32_t>::min();
  rule.highest = std::numeric_limits<int32_t>::max();
  return rule;
}
// The scales and offsets of analog channels: a '+'-list of real scales, a general scale, a '+'-list
// of 16-bit whole offsets.
inline NumberRule AnalogScales() { return RealNumber().List(); }
inline NumberRule AnalogOffsets() { return WholeNumber().List().AtLeast(-32768).AtMost(32767); }

// A parameter of an integer or real type code that holds no number (a word, a name).
inline NumberRule NoNumber() {
  NumberRule rule;
  rule.kind = NumberRule::Kind::kText;
  return rule;
}

}  // namespace kw::pipeline
