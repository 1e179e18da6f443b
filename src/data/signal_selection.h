// Signal selections of the output and export commands (CSignalOutputSpec), the event groups read
// from EVENT_SEQUENCE and EXCLUDE_EVENTS, and the record of one exported graph line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/signal_types.h"

// What the signal model needs of a command's parameters. The pipeline's parameter list
// implements GetValue and SetValue.
class ICommandProperties {
 public:
  virtual ~ICommandProperties() = default;
  // The value of the first parameter with that name (ignoring case); empty when none.
  virtual std::string GetValue(const std::string& name) const = 0;
  // Sets every parameter of that name; returns true.
  virtual bool SetValue(const std::string& value, const std::string& name) = 0;
  // The value split at "," into trimmed groups, each split at "+" into trimmed items.
  void GetNestedListValue(std::vector<std::vector<std::string>>& groups, const std::string& name) const;
};

struct CSignalOutputSpec {
  CSignalOutputSpec() = default;
  CSignalOutputSpec(const CSignalOutputSpec& other);
  CSignalOutputSpec& operator=(const CSignalOutputSpec& other);

  SignalType type = -1;
  std::string folder;
  std::string name;  // empty: every signal of the type and folder
  std::string normalizationPoints = "101";
  std::string precision;
  ComponentList components;
  std::vector<std::string> eventSequence;
  std::vector<std::string> excludedEvents;
};

struct EventSequenceFilter {
  std::vector<std::string> eventSequence;
  std::vector<std::string> excludedEvents;
};

// The groups of an event list (one per signal selection, separated by "++" or ","), each cut at
// "+" into trimmed items; a blank group has no items.
std::vector<std::vector<std::string>> EventListGroups(const std::string& value);
// Reads EVENT_SEQUENCE and EXCLUDE_EVENTS by EventListGroups, rewriting "++" as ", " in both
// parameters.
void ReadEventSequenceParameters(std::vector<EventSequenceFilter>& filters, ICommandProperties& properties);

// One axis signal of an exported graph line: type name ("NO_SELECTION" when none), folder, name,
// component word, and the axis range (NORMALIZE, MAXMIN or EXPLICIT) with its two limits as text.
struct GraphAxisSelection {
  std::string signalType;
  std::string folder;
  std::string name;
  std::string component;
  std::string range;
  std::string minimum;
  std::string maximum;
};

// One line of an exported 2D graph: its definition (owner, X and Y signals, drawing, events) and,
// once a graph writer has gathered them, its curves (one X and one Y list per instance) with their
// extremes. Copies are deep.
struct GraphLineSpec {
  GraphLineSpec();
  // Prepares the record for the next line: empties the owner, series name, reserved texts,
  // legend, line style, both signal identities, the event lists and every data list, and sets
  // the four extreme values to -999999. The line colour and both axis ranges with their limits
  // are kept.
  void Reset();
  // The axis signal becomes "NO_SELECTION" with empty folder, name and component; the range and
  // its limits stay.
  void ResetXSelection();
  void ResetYSelection();

  std::string owners;      // a motion-file name or pattern, a model name, or GLOBAL
  std::string seriesName;  // "Line_<position>"
  GraphAxisSelection x;
  GraphAxisSelection y;
  std::string lineStyle;
  std::string lineColour;
  std::string reserved1;
  std::string reserved2;
  std::string legend;
  std::vector<std::string> eventSequence;   // BOF and EOF stand for the first and last frame
  std::vector<std::string> excludedEvents;
  std::vector<std::vector<float>> xInstances;  // one curve per instance
  std::vector<std::vector<float>> yInstances;
  std::vector<float> xInstanceMaxima;
  std::vector<float> xInstanceMinima;
  std::vector<float> yInstanceMaxima;
  std::vector<float> yInstanceMinima;
  float xMaximum = 0.0f;
  float xMinimum = 0.0f;
  float yMaximum = 0.0f;
  float yMinimum = 0.0f;
};
