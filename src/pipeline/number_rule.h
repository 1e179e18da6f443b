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
  // A frame of a trial: "EOF" and "EOF-N" are taken as core/number_text.h's ReadFrameText reads them,
  // and the command holds the frame to the trial's frames (FrameOf, parameter_numbers.h).
  bool frame = false;
  // A signal component: a word of `words` (X, Y, Z, ...) or a whole number from 0, read by
  // ComponentOf (parameter_numbers.h).
  bool component = false;
  bool groups = false;  // components: groups of '+'-lists joined by ',' (one group per signal)
  // The missing-value mark (-999999) is taken as a number; elsewhere it is no value.
  bool missingTaken = false;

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
  NumberRule& Groups() {
    groups = true;
    return *this;
  }
  NumberRule& MissingTaken() {
    missingTaken = true;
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
// A frame of a trial, from 1: a whole number, "EOF" (the last frame) or "EOF-N" (N frames before it).
inline NumberRule FrameNumber() {
  NumberRule rule = WholeNumber();
  rule.lowest = 1;
  rule.frame = true;
  rule.words = "EOF*";
  return rule;
}
// The words of a signal component: X, Y and Z (components 0, 1 and 2) and R (3, a target's
// residual); the command's own words follow (ALL_COMPONENTS, ...).
inline constexpr const char* kComponentWords = "X|Y|Z|R";
// One signal component: one of the words ("X|Y|Z|R", with a command's own such as "ALL_COMPONENTS")
// or a whole number from 0. An empty text is the command's default.
inline NumberRule SignalComponent(const char* words = kComponentWords) {
  NumberRule rule = WholeNumber();
  rule.lowest = 0;
  rule.component = true;
  rule.words = words;
  rule.empty = NumberRule::Empty::kAllowed;
  rule.precision = kw::core::NumberPrecision::kDouble;
  return rule;
}
// A '+'-list of them.
inline NumberRule SignalComponents(const char* words = kComponentWords) { return SignalComponent(words).List(); }

// The scales and offsets of analog channels: a '+'-list of real scales, a general scale, a '+'-list
// of 16-bit whole offsets.
inline NumberRule AnalogScales() { return RealNumber().List(); }
inline NumberRule AnalogOffsets() { return WholeNumber().List().AtLeast(-32768).AtMost(32767); }

// The points a signal's cycle is normalised to: from 2 to 100000, which no cycle needs more of and
// which keeps what a command allocates for each instance bounded.
inline constexpr double kMostNormalizedPoints = 100000;
inline NumberRule NormalizedPoints() { return WholeNumber().AtLeast(2).AtMost(kMostNormalizedPoints); }

// A parameter of an integer or real type code that holds no number (a word, a name).
inline NumberRule NoNumber() {
  NumberRule rule;
  rule.kind = NumberRule::Kind::kText;
  return rule;
}

}  // namespace kw::pipeline
