// The event-detection commands: a base that selects one signal component, cuts each selected
// file's signal into windows between events and stores what the derived search finds (events in an
// event label, or times in a METRIC signal for the metric twins); the extremum commands
// (Event_Global_Maximum, Event_Global_Minimum, Event_Maximum, Event_Minimum) and Event_Threshold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/event_search_settings.h"
#include "pipeline/command_base.h"

class CRow;
class ZIdCapDataFile;

// The settings of one run handed by value to every search.
using EventSearchSettings = EventSearchSpec;

class CCommandEventBase : public CCommandBase {
 public:
  CCommandEventBase();

  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }

  // The sample indices (0 = the window's first sample) of the events in one window: one sample
  // list per selected component, in the order of the component indices. Returns 0.
  virtual int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples,
                                     const std::vector<int32_t>& components, std::vector<int32_t>& indices,
                                     EventSearchSettings settings) = 0;

 private:
  void ProcessFile(ZIdCapDataFile& file, const CRow& signal, CRow* label, CRow* metric,
                   const std::vector<std::string>& componentTexts, EventSearchSettings settings,
                   const std::string& thresholdText, const std::string& frameWindowText,
                   const std::string& frameOffsetText, const std::vector<std::string>& sequence,
                   const std::vector<std::string>& exclusions, const std::vector<std::string>& subsequence,
                   const std::vector<std::string>& subExclusions, const std::string& sequenceInstanceText,
                   const std::string& eventInstanceText, CProcessingLog& log);
};

// The single largest (Event_Global_Maximum, Metric_Time_Of_Global_Maximum_From_Event) or smallest
// sample; missing samples are skipped and the first of equal extremes wins. The count written.
int32_t FindGlobalExtremum(const std::vector<float>& samples, const EventSearchSettings& settings,
                           std::vector<int32_t>& indices);
// Local maxima (Event_Maximum, Metric_Time_Of_Maximum_From_Event) or minima: a sample that no
// sample of the frameWindow before it or the frameWindow - 1 after it exceeds (is below), with at
// least one of them different; the next candidate lies frameWindow + 1 further on. The instance
// choice of eventInstance applies. The count written.
int32_t FindLocalExtrema(const EventSearchSettings& settings, const std::vector<float>& samples,
                         std::vector<int32_t>& indices);
// Crossings of the threshold in the chosen directions, at the first sample on the far side, with
// frameWindow as minimum spacing and the two guards. 0 for a window shorter than 2 × frameWindow.
int32_t FindThresholdCrossings(const EventSearchSettings& settings, const std::vector<float>& samples,
                               std::vector<int32_t>& indices);

// The n-th (n > 0), |n|-th from the end (n < 0) or every (0) entry; none when out of range.
std::vector<int32_t> ChooseInstances(const std::vector<int32_t>& found, int32_t instance);

class CCommandEventGlobalMaximum : public CCommandEventBase {
 public:
  CCommandEventGlobalMaximum();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventGlobalMaximum>();
  }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventGlobalMinimum : public CCommandEventBase {
 public:
  CCommandEventGlobalMinimum();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventGlobalMinimum>();
  }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventMaximum : public CCommandEventBase {
 public:
  CCommandEventMaximum();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventMaximum>(); }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventMinimum : public CCommandEventBase {
 public:
  CCommandEventMinimum();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventMinimum>(); }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

class CCommandEventThreshold : public CCommandEventBase {
 public:
  CCommandEventThreshold();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandEventThreshold>(); }
  int32_t FindEventsInSignal(const std::vector<std::vector<float>>& samples, const std::vector<int32_t>& components,
                             std::vector<int32_t>& indices, EventSearchSettings settings) override;
};

// The parameters Event_Threshold adds to the base (also those of its metric twin).
void AddThresholdParameters(CCommandProperties& properties);
// The FRAME_WINDOW (alias RADIUS) of the local-extremum and threshold searches.
void AddFrameWindowParameter(CCommandProperties& properties);
