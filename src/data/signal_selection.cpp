/*
 * Parses the list parameters of signal commands and manages the records for one output signal and
 * one graph line. List text takes a single path: it is cut at commas into groups, each group at
 * plus signs into items, and every piece is trimmed. Event lists first have "++" turned into a
 * comma, so that it parts groups and does not leave an empty item between two plus signs. The
 * groups then line up by position in the filters, which is why a blank group keeps its place.
 */
#include "data/signal_selection.h"

#include "data/text_fold.h"

using kw::data::TrimWhitespace;

namespace {

// The search resumes behind each inserted text, so a replacement that contains the searched text
// is not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
std::string ReplaceEvery(std::string text, const std::string& from, const std::string& to) {
  size_t position = 0;
  while ((position = text.find(from, position)) != std::string::npos) {
    text.replace(position, from.size(), to);
    position += to.size();
  }
  return text;
}

// Gives at least one part, and empty parts stay: "a,,b" cut at ',' gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<std::string> SplitTrimmed(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(
        TrimWhitespace(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

bool AnyItemNonEmpty(const std::vector<std::vector<std::string>>& groups) {
  for (const auto& group : groups)
    for (const std::string& item : group)
      if (!TrimWhitespace(item).empty()) return true;
  return false;
}

std::vector<std::vector<std::string>> NestedList(const std::string& value) {
  std::vector<std::vector<std::string>> groups;
  if (value.empty()) return groups;
  for (const std::string& group : SplitTrimmed(value, ',')) {
    // The group is added before its text is looked at, so "A+B, ,C" gives {A, B}, {} and {C} and
    // the third group keeps index 2.
    groups.emplace_back();
    if (!group.empty()) groups.back() = SplitTrimmed(group, '+');
  }
  return groups;
}

}  // namespace

void ICommandProperties::GetNestedListValue(std::vector<std::vector<std::string>>& groups,
                                            const std::string& name) const {
  groups = NestedList(GetValue(name));
}

std::vector<std::vector<std::string>> EventListGroups(const std::string& value) {
  // "A++B+C" becomes "A, B+C" and then the groups {A} and {B, C}.
  return NestedList(ReplaceEvery(value, "++", ", "));
}

CSignalOutputSpec::CSignalOutputSpec(const CSignalOutputSpec& other)
    : type(other.type),
      folder(other.folder),
      name(other.name),
      normalizationPoints(other.normalizationPoints),
      precision(other.precision),
      eventSequence(other.eventSequence),
      excludedEvents(other.excludedEvents) {
  // Only the names are taken over; SetNames works the indices out again, so names and indices
  // agree in the copy.
  components.SetNames(other.components.names);
}

CSignalOutputSpec& CSignalOutputSpec::operator=(const CSignalOutputSpec& other) {
  if (this == &other) return *this;
  type = other.type;
  folder = other.folder;
  name = other.name;
  normalizationPoints = other.normalizationPoints;
  precision = other.precision;
  components.SetNames(other.components.names);
  eventSequence = other.eventSequence;
  excludedEvents = other.excludedEvents;
  return *this;
}

// Filter i pairs group i of both parameters. "A+B" with the exclusions "C++D" gives two filters:
// {A, B} without {C}, and an empty sequence without {D}. A parameter with nothing but blank groups
// adds no filter.
void ReadEventSequenceParameters(std::vector<EventSequenceFilter>& filters, ICommandProperties& properties) {
  filters.clear();
  for (const char* parameter : {"EVENT_SEQUENCE", "EXCLUDE_EVENTS"})
    properties.SetValue(ReplaceEvery(properties.GetValue(parameter), "++", ", "), parameter);
  std::vector<std::vector<std::string>> groups = EventListGroups(properties.GetValue("EVENT_SEQUENCE"));
  if (AnyItemNonEmpty(groups)) {
    filters.resize(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) filters[i].eventSequence = groups[i];
  }
  groups = EventListGroups(properties.GetValue("EXCLUDE_EVENTS"));
  if (AnyItemNonEmpty(groups)) {
    // The list may only grow here; shrinking it to the exclusions would drop sequence groups
    // already stored.
    if (filters.size() < groups.size()) filters.resize(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) filters[i].excludedEvents = groups[i];
  }
}

GraphLineSpec::GraphLineSpec() : lineStyle("SOLID"), lineColour("x000000") {
  x.signalType = "NO_SELECTION";
  y.signalType = "NO_SELECTION";
}

void GraphLineSpec::ResetXSelection() {
  x.signalType = "NO_SELECTION";
  x.folder.clear();
  x.name.clear();
  x.component.clear();
}

void GraphLineSpec::ResetYSelection() {
  y.signalType = "NO_SELECTION";
  y.folder.clear();
  y.name.clear();
  y.component.clear();
}

// A cleared record differs from a new one: its line style is empty instead of "SOLID", and its
// extremes hold -999999 instead of 0.
void GraphLineSpec::Reset() {
  owners.clear();
  seriesName.clear();
  reserved1.clear();
  reserved2.clear();
  legend.clear();
  ResetXSelection();
  ResetYSelection();
  lineStyle.clear();
  eventSequence.clear();
  excludedEvents.clear();
  xInstances.clear();
  yInstances.clear();
  xInstanceMaxima.clear();
  xInstanceMinima.clear();
  yInstanceMaxima.clear();
  yInstanceMinima.clear();
  xMaximum = xMinimum = yMaximum = yMinimum = -999999.0f;
}
