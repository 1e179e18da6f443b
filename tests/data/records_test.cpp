/*
 * Checks the small records that hold statistics, signal selections, event filters, graph lines and
 * event searches. The tests cover three things: the values a new object starts with, how text
 * parameters become lists, and that changing a copy leaves the source alone. The number -999999
 * marks a missing value, and the statistics tests make sure it is ignored as input and returned
 * when there is no result. Parameters come from a map-backed fake, from which the text rewritten
 * by the reader can be read back.
 */
#include <gtest/gtest.h>

#include <map>

#include "data/event_search_settings.h"
#include "data/signal_selection.h"
#include "data/signal_statistics.h"

namespace {

// Parameters held in a map. An unknown name reads as empty text, and setting one is ignored yet
// reported as success, so a reader cannot add parameters the test did not supply.
class FakeProperties : public ICommandProperties {
 public:
  std::map<std::string, std::string> values;
  std::string GetValue(const std::string& name) const override {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }
  bool SetValue(const std::string& value, const std::string& name) override {
    if (values.count(name)) values[name] = value;
    return true;
  }
};

using Texts = std::vector<std::string>;

}  // namespace

TEST(SignalStatistics, AccumulatesAndComputes) {
  SignalStatistics s;
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.sum, -999999.0);
  s.AddValue(-999999.0);
  s.Compute();
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(s.mean, -999999.0);
  EXPECT_EQ(s.GetMedian(), -999999.0f);
  // The sum starts at the marker, so the first value has to replace it: 1 + 2 + 3 must give 6, not
  // -999993.
  for (double v : {1.0, 2.0, 3.0}) s.AddValue(v);
  EXPECT_EQ(s.sum, 6.0);
  EXPECT_EQ(s.minimum, 1.0);
  EXPECT_EQ(s.maximum, 3.0);
  s.Compute();
  EXPECT_DOUBLE_EQ(s.mean, 2.0);
  // Divides by n - 1: the squared deviations 1, 0 and 1 sum to 2, and 2 / 2 gives 1. A single
  // value leaves no divisor, which is why the case below stays at -999999.
  EXPECT_DOUBLE_EQ(s.standardDeviation, 1.0);

  SignalStatistics one;
  one.AddValue(-5.0);
  EXPECT_EQ(one.minimum, -5.0);
  EXPECT_EQ(one.maximum, -5.0);
  one.Compute();
  EXPECT_EQ(one.mean, -5.0);
  EXPECT_EQ(one.standardDeviation, -999999.0);
  EXPECT_EQ(one.GetMedian(), -5.0f);
  SignalStatistics copy = s;
  copy.Reset();
  EXPECT_EQ(s.values.size(), 3u);
  EXPECT_TRUE(copy.values.empty());
}

TEST(SignalStatistics, MedianRules) {
  auto median = [](std::initializer_list<double> values) {
    SignalStatistics s;
    for (double v : values) s.AddValue(v);
    return s.GetMedian();
  };
  // Four values take the upper of the middle pair, here 3 from 1, 2, 3, 4, without averaging.
  // Exactly two values are treated differently: 7 and 9 give 8.
  EXPECT_EQ(median({4, 1, 3, 2}), 3.0f);
  EXPECT_EQ(median({7, 9}), 8.0f);
  EXPECT_EQ(median({7}), 7.0f);
  EXPECT_EQ(median({5, -1, 3}), 3.0f);
}

TEST(SignalSelection, OutputSpecDefaultsAndCopies) {
  CSignalOutputSpec spec;
  EXPECT_EQ(spec.type, -1);
  EXPECT_EQ(spec.normalizationPoints, "101");
  EXPECT_TRUE(spec.components.names.empty());
  spec.components.names = {"ALL", "y"};  // indices not yet parsed
  spec.eventSequence = {"LHS", "LTO"};
  const CSignalOutputSpec copy(spec);
  // Copying resolves the names into indices, ALL to -1 and y to 1, and the assignment below does
  // the same.
  EXPECT_EQ(copy.components.indices, (std::vector<int32_t>{-1, 1}));
  CSignalOutputSpec assigned;
  assigned = spec;
  EXPECT_EQ(assigned.components.indices, (std::vector<int32_t>{-1, 1}));
  EXPECT_EQ(assigned.eventSequence, spec.eventSequence);
}

TEST(SignalSelection, EventSequenceParameters) {
  FakeProperties properties;
  properties.values = {{"EVENT_SEQUENCE", "LHS+LTO++RHS+RTO"}, {"EXCLUDE_EVENTS", ""}};
  std::vector<EventSequenceFilter> filters(5);
  ReadEventSequenceParameters(filters, properties);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].eventSequence, (Texts{"LHS", "LTO"}));
  EXPECT_EQ(filters[1].eventSequence, (Texts{"RHS", "RTO"}));
  // A doubled plus splits groups like a comma, and the normalised text is written back to the
  // parameter.
  EXPECT_EQ(properties.values["EVENT_SEQUENCE"], "LHS+LTO, RHS+RTO");

  properties.values = {{"EVENT_SEQUENCE", "   "}, {"EXCLUDE_EVENTS", "A"}};
  ReadEventSequenceParameters(filters, properties);
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_TRUE(filters[0].eventSequence.empty());
  EXPECT_EQ(filters[0].excludedEvents, (Texts{"A"}));

  properties.values = {{"EVENT_SEQUENCE", "LHS"}, {"EXCLUDE_EVENTS", "A,B+C,D"}};
  ReadEventSequenceParameters(filters, properties);
  // The longer of the two lists sets the count: one sequence and three exclusions make three
  // filters, and the shorter side is padded with empty lists.
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_TRUE(filters[1].eventSequence.empty());
  EXPECT_EQ(filters[1].excludedEvents, (Texts{"B", "C"}));

  properties.values = {{"EVENT_SEQUENCE", "A,B,C"}, {"EXCLUDE_EVENTS", "X"}};
  ReadEventSequenceParameters(filters, properties);
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].excludedEvents, (Texts{"X"}));
  EXPECT_TRUE(filters[2].excludedEvents.empty());

  properties.values = {};
  ReadEventSequenceParameters(filters, properties);
  EXPECT_TRUE(filters.empty());
}

TEST(SignalSelection, NestedListsKeepEmptyGroups) {
  FakeProperties properties;
  properties.values = {{"P", " a + b ,, c"}};
  std::vector<std::vector<std::string>> groups;
  properties.GetNestedListValue(groups, "P");
  // The empty text between the commas stays a group, so later groups keep their position.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], (Texts{"a", "b"}));
  EXPECT_TRUE(groups[1].empty());
  EXPECT_EQ(groups[2], (Texts{"c"}));
}

TEST(SignalSelection, GraphLineDefaultsResetAndDeepCopies) {
  GraphLineSpec line;
  EXPECT_EQ(line.x.signalType, "NO_SELECTION");
  EXPECT_EQ(line.y.signalType, "NO_SELECTION");
  EXPECT_EQ(line.lineStyle, "SOLID");
  EXPECT_EQ(line.lineColour, "x000000");
  EXPECT_EQ(line.xMaximum, 0.0f);
  EXPECT_TRUE(line.owners.empty() && line.legend.empty() && line.x.range.empty());

  line.owners = "o";
  line.seriesName = "Line_0";
  line.x = {"TARGET", "ORIGINAL", "RKNE", "X", "EXPLICIT", "0", "1"};
  line.y.signalType = "ANALOG";
  line.lineColour = "#ff0000";
  line.legend = "L";
  line.eventSequence = {"LHS", "LHS"};
  line.excludedEvents = {"LTO"};
  line.xInstances = {std::vector<float>(101, 1.0f), std::vector<float>(101, 2.0f), std::vector<float>(101, 3.0f)};
  line.yMaximum = 5.0f;
  GraphLineSpec copy = line;
  copy.xInstances[1][50] = 9.0f;
  EXPECT_EQ(line.xInstances[1][50], 2.0f);
  EXPECT_EQ(copy.xInstances.size(), 3u);

  line.Reset();
  EXPECT_EQ(line.x.signalType, "NO_SELECTION");
  EXPECT_EQ(line.x.name, "");
  EXPECT_EQ(line.x.range, "EXPLICIT");
  EXPECT_EQ(line.x.maximum, "1");
  // Reset is not a return to the initial state: the colour survives, the line style becomes empty
  // instead of SOLID, and the extremes go to -999999 where a new line has xMaximum at 0.
  EXPECT_EQ(line.lineColour, "#ff0000");
  EXPECT_TRUE(line.owners.empty() && line.seriesName.empty() && line.legend.empty() && line.lineStyle.empty());
  EXPECT_TRUE(line.eventSequence.empty() && line.excludedEvents.empty() && line.xInstances.empty());
  for (float extreme : {line.xMaximum, line.xMinimum, line.yMaximum, line.yMinimum}) EXPECT_EQ(extreme, -999999.0f);
}

TEST(EventSearchSpec, DefaultsAndIndependentCopies) {
  EventSearchSpec spec;
  EXPECT_EQ(spec.reserved36, 1);
  EXPECT_EQ(spec.reserved37, -1);
  EXPECT_EQ(spec.eventInstance, 0);
  EXPECT_EQ(spec.frameWindow, 0);
  EXPECT_FALSE(spec.onAscent);
  EXPECT_TRUE(spec.commandName.empty());
  EXPECT_TRUE(spec.components.empty());
  spec.commandName = std::string(200, 'E');
  spec.components = {0, 3};
  spec.frameWindow = -999999;
  EventSearchSpec copy = spec;
  EXPECT_EQ(copy, spec);
  copy.components.clear();
  copy.commandName = "Event_Maximum";
  EXPECT_EQ(spec.components, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(spec.commandName.size(), 200u);
}
