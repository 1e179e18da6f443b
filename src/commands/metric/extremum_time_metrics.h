// The times of a signal's global and local extrema and threshold crossings within event-bounded
// ranges as METRIC rows: the metric twins of the event-detection commands, whose base stores times
// in a METRIC row for these script names.
#pragma once

#include <memory>
#include <string>

#include "commands/event_creation/event_detection.h"

// Wraps event-detection commands so that they appear as metric commands: the detector passed as
// template argument becomes the base class and keeps its parameters and its Execute, while the
// wrapper replaces name, description and category and turns live processing off. The concrete
// classes supply a detector, a script name and a description, and create copies of themselves
// through CreateInstance. The threshold variant also sets a default for the crossing direction.
template <typename Detector>
class CCommandMetricTimeFromEvent : public Detector {
 public:
  // The detector's constructor has already run, so these assignments override what it set. The
  // this-> is required, because members of a base that depends on a template parameter aren't
  // found by plain name lookup.
  CCommandMetricTimeFromEvent(const char* name, const char* description) {
    this->SetNames({name});
    this->Description = description;
    this->IsRealTimeCapable = false;
  }
  std::string GetCategory() const override { return "Metric"; }
  // Empty on purpose: it hides the detector's live processing, so a call does nothing even if the
  // flag above is ignored.
  void PrepareRealTime() override {}
};

class CCommandMetricTimeGlobalMaximumFromEvent : public CCommandMetricTimeFromEvent<CCommandEventGlobalMaximum> {
 public:
  CCommandMetricTimeGlobalMaximumFromEvent()
      : CCommandMetricTimeFromEvent("Metric_Time_Of_Global_Maximum_From_Event",
                                    "Compute the time of a Global Maximum value within an Event_Sequence.") {}
  // Has to be overridden in each concrete class, so that the new object has this class's name and
  // settings and not just those of the detector.
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricTimeGlobalMaximumFromEvent>();
  }
};

class CCommandMetricTimeGlobalMinimumFromEvent : public CCommandMetricTimeFromEvent<CCommandEventGlobalMinimum> {
 public:
  CCommandMetricTimeGlobalMinimumFromEvent()
      : CCommandMetricTimeFromEvent("Metric_Time_Of_Global_Minimum_From_Event",
                                    "Compute the time of a Global Minimum value within an Event_Sequence.") {}
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricTimeGlobalMinimumFromEvent>();
  }
};

class CCommandMetricTimeMaximumFromEvent : public CCommandMetricTimeFromEvent<CCommandEventMaximum> {
 public:
  CCommandMetricTimeMaximumFromEvent()
      : CCommandMetricTimeFromEvent("Metric_Time_Of_Maximum_From_Event",
                                    "Compute the time of a Maximum value within an Event_Sequence.") {}
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricTimeMaximumFromEvent>();
  }
};

class CCommandMetricTimeMinimumFromEvent : public CCommandMetricTimeFromEvent<CCommandEventMinimum> {
 public:
  CCommandMetricTimeMinimumFromEvent()
      : CCommandMetricTimeFromEvent("Metric_Time_Of_Minimum_From_Event",
                                    "Compute the time of a Minimum value within an Event_Sequence.") {}
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricTimeMinimumFromEvent>();
  }
};

class CCommandMetricTimeThresholdFromEvent : public CCommandMetricTimeFromEvent<CCommandEventThreshold> {
 public:
  // The detector and wrapper constructors finish first, so the parameter call in the body acts on
  // the set that the detector has already declared.
  CCommandMetricTimeThresholdFromEvent()
      : CCommandMetricTimeFromEvent("Metric_Time_Of_Threshold_From_Event",
                                    "Compute the time of a threshold crossing within an Event_Sequence.") {
    // Upward crossings unless told otherwise.
    AddAliasedParameter({"ON_ASCENT", "ASCENDING"}, "TRUE", PARAM_TEXT, true);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandMetricTimeThresholdFromEvent>();
  }
};
