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

// Reads EVENT_SEQUENCE and EXCLUDE_EVENTS (groups separated by "++" or ","), rewriting "++" as
// ", " in both parameters.
void ReadEventSequenceParameters(std::vector<EventSequenceFilter>& filters, ICommandProperties& properties);

struct GraphAxisSelection {
  std::string signalType;
  std::string folder;
  std::string name;
  std::string component;
  std::string range;
  std::string minimum;
  std::string maximum;
};

struct GraphLineSpec {
  // Empties the owners, event sequence and line texts and every list, resets both selections
  // and sets the range limits to −999999.
  void Reset();
  void ResetXSelection();
  void ResetYSelection();

  std::string owners;
  std::string ownersDetail;
  GraphAxisSelection x;
  GraphAxisSelection y;
  std::string eventSequence;
  std::string excludedEvents;
  std::string lineColour;
  std::string lineStyle;
  std::string legend;
  std::vector<std::string> selectedTexts;
  std::vector<std::vector<float>> selectedValues;
  float rangeLimits[4] = {-999999.0f, -999999.0f, -999999.0f, -999999.0f};
};
