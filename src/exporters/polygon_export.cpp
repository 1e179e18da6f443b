/*
 * Builds the marker-set text and the C3D parameter writes of a Polygon export, and keeps the
 * mapping tables behind them. PolygonMappingEditor merges stored mappings into predefined rows
 * with free rows after them, and its GetUsed methods give back the filled ones. Used event
 * mappings become timed entries in PolygonEventEntries, which PolygonEventGroupWrites turns into
 * queued writes; nothing here writes a file itself. A hash of the marker-set text ties it to the
 * C3D file, so the text must be final before its stamp is made.
 */
#include "exporters/polygon_export.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/number_text.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"

namespace kw::exporters {

const std::vector<std::string> kPolygonSegmentCodes = {"PEL", "RFE", "RTI", "RFO", "LFE", "LTI", "LFO", "HED",
                                                       "RHU", "RRA", "RHN", "LHU", "LRA", "LHN", "TRX"};
const std::vector<std::string> kPolygonItemNames = {
    "RAnkleAngle",  "RKneeAngle",  "RHipAngle",  "LAnkleAngle",  "LKneeAngle",  "LHipAngle",  "PelvisAngle",
    "RAnkleMoment", "RKneeMoment", "RHipMoment", "LAnkleMoment", "LKneeMoment", "LHipMoment", "RAnkleForce",
    "RKneeForce",   "RHipForce",   "LAnkleForce", "LKneeForce",  "LHipForce",   "RAnklePower", "RKneePower",
    "RHipPower",    "LAnklePower", "LKneePower", "LHipPower"};

namespace {

struct PolygonBone {
  const char* code;
  const char* bone;
};
constexpr PolygonBone kPolygonBones[] = {
    {"PEL", "Pelvis"},       {"RFE", "RightFemur"},   {"RTI", "RightTibia"},  {"RFO", "RightFoot"},
    {"LFE", "LeftFemur"},    {"LTI", "LeftTibia"},    {"LFO", "LeftFoot"},    {"HED", "Head"},
    {"RHU", "RightHumerus"}, {"RRA", "RightRadius"},  {"RHN", "RightHand"},   {"LHU", "LeftHumerus"},
    {"LRA", "LeftRadius"},   {"LHN", "LeftHand"},     {"TRX", "Thorax"},
};

bool PolygonContains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

const char* PolygonIconText(const std::string& polygonEvent) {
  if (CompareNoCase(polygonEvent, "Foot Strike") == 0) return "1";
  if (CompareNoCase(polygonEvent, "Foot Off") == 0) return "2";
  return "0";
}

// Lets a short list stand for a longer one: past its end the last entry repeats, so {"Right",
// "Left"} gives "Left" at index 5. An empty list gives an empty text. The result refers into the
// list or to a static string, so it must not be kept after the list changes.
const std::string& PolygonEntryAt(const std::vector<std::string>& list, std::size_t i) {
  static const std::string kEmpty;
  if (list.empty()) return kEmpty;
  return i < list.size() ? list[i] : list.back();
}

}  // namespace

bool IsPolygonFootEvent(const std::string& event) { return event == "Foot Strike" || event == "Foot Off"; }

const char* PolygonBoneName(const std::string& code) {
  for (const PolygonBone& b : kPolygonBones)
    if (code == b.code) return b.bone;
  return nullptr;
}

bool PolygonMappingEditor::IsPolygonSegmentCode(const std::string& text) const {
  return PolygonContains(segmentCodes, text);
}

bool PolygonMappingEditor::IsPolygonItemName(const std::string& text) const {
  return PolygonContains(itemNames, text);
}

// The four foot events take rows 0 to 3 whether or not anything is stored for them, and the row
// numbers below depend on that order. A stored mapping must match context and event exactly; it
// fills in only the event name, description and subject, so the predefined icon wins over a stored
// one. Of two mappings for the same foot event the last wins. Others, such as a foot strike with
// the context "General", follow in their stored order.
void PolygonMappingEditor::MergeEventMappings(const std::vector<PolygonEventMapping>& stored) {
  events.clear();
  for (const auto& [context, event, icon] : {std::tuple{"Right", "Foot Strike", "1"}, std::tuple{"Right", "Foot Off", "2"},
                                             std::tuple{"Left", "Foot Strike", "1"}, std::tuple{"Left", "Foot Off", "2"}}) {
    PolygonEventMapping row;
    row.context = context;
    row.polygonEvent = event;
    row.icon = icon;
    events.push_back(row);
  }
  std::vector<PolygonEventMapping> others;
  for (const PolygonEventMapping& m : stored) {
    int row = -1;
    if (m.context == "Right" && m.polygonEvent == "Foot Strike") row = 0;
    if (m.context == "Right" && m.polygonEvent == "Foot Off") row = 1;
    if (m.context == "Left" && m.polygonEvent == "Foot Strike") row = 2;
    if (m.context == "Left" && m.polygonEvent == "Foot Off") row = 3;
    if (row < 0) {
      others.push_back(m);
      continue;
    }
    PolygonEventMapping& target = events[static_cast<std::size_t>(row)];
    target.kestrovaEvent = m.kestrovaEvent;
    target.description = m.description;
    target.subject = m.subject;
  }
  events.insert(events.end(), others.begin(), others.end());
}

void PolygonMappingEditor::MergeSegmentMappings(const std::vector<CStringTriple>& stored,
                                                const std::function<std::string(const std::string&)>& displayName) {
  // The codes must be loaded before the rows are made: row i belongs to code i, and a position
  // found in segmentCodes is used directly as the row index.
  LoadPolygonSegmentCodes();
  segments.clear();
  for (const std::string& code : segmentCodes) segments.push_back({"", code, ""});
  for (const CStringTriple& t : stored) {
    const std::string shown = displayName ? displayName(t.third) : t.third;
    const auto at = std::find(segmentCodes.begin(), segmentCodes.end(), t.second);
    if (at != segmentCodes.end()) {
      CStringTriple& row = segments[static_cast<std::size_t>(at - segmentCodes.begin())];
      row.third = shown;
      row.first = t.first;
    } else {
      segments.push_back({t.first, t.second, shown});
    }
  }
}

void PolygonMappingEditor::MergeItemMappings(const std::vector<SignalIdentity>& stored) {
  LoadPolygonItemNames();
  items.clear();
  for (const std::string& name : itemNames) items.push_back({name, "", "", ""});
  for (const SignalIdentity& s : stored) {
    const auto at = std::find(itemNames.begin(), itemNames.end(), s.item);
    if (at == itemNames.end()) {
      items.push_back(s);
      continue;
    }
    // An incomplete mapping of a predefined item is dropped, so that it cannot replace a complete
    // one read earlier. Incomplete mappings of other items are kept by the branch above.
    if (s.type.empty() || s.folder.empty() || s.name.empty()) continue;
    items[static_cast<std::size_t>(at - itemNames.begin())] = s;
  }
}

std::vector<PolygonEventMapping> PolygonMappingEditor::GetUsedEventMappings() const {
  std::vector<PolygonEventMapping> used;
  for (const auto& m : events)
    if (!m.kestrovaEvent.empty()) used.push_back(m);
  return used;
}

std::vector<CStringTriple> PolygonMappingEditor::GetUsedSegmentMappings() const {
  std::vector<CStringTriple> used;
  for (const auto& m : segments)
    if (!m.third.empty()) used.push_back(m);
  return used;
}

std::vector<SignalIdentity> PolygonMappingEditor::GetUsedItemMappings() const {
  std::vector<SignalIdentity> used;
  for (const auto& m : items)
    if (!m.type.empty() && !m.folder.empty() && !m.name.empty()) used.push_back(m);
  return used;
}

// A predefined code already has its row from MergeSegmentMappings, and adding it would list the
// code twice; ModifySegment fills that row instead. The description may be empty.
bool PolygonMappingEditor::AddSegment(const std::string& code, const std::string& segment,
                                      const std::string& description) {
  if (IsPolygonSegmentCode(code) || code.empty() || segment.empty()) return false;
  segments.push_back({description, code, segment});
  return true;
}

bool PolygonMappingEditor::ModifySegment(int row, const std::string& code, const std::string& segment,
                                         const std::string& description) {
  if (row < 0 || row >= static_cast<int>(segments.size())) return false;
  CStringTriple& target = segments[static_cast<std::size_t>(row)];
  // A predefined code is accepted only for the row that already has it: "PEL" is refused for the
  // "LFE" row, which would otherwise become a second "PEL" row. The test comes before the
  // assignment, so a refusal changes nothing.
  if (IsPolygonSegmentCode(code) && CompareNoCase(code, target.second) != 0) return false;
  if (code.empty() && segment.empty() && description.empty()) {
    segments.erase(segments.begin() + row);
    return true;
  }
  target = {description, code, segment};
  return true;
}

bool PolygonMappingEditor::AddEvent(const std::string& kestrovaEvent, const std::string& polygonEvent,
                                    const std::string& context, const std::string& subject,
                                    const std::string& description) {
  if (IsPolygonFootEvent(polygonEvent)) return false;
  // The braces follow the member order of PolygonEventMapping, which differs from the argument
  // order. The members are all strings, so two swapped ones would compile unnoticed.
  events.push_back({polygonEvent, context, PolygonIconText(polygonEvent), subject, kestrovaEvent, description});
  return true;
}

bool PolygonMappingEditor::ModifyEvent(int row, const std::string& kestrovaEvent, const std::string& polygonEvent,
                                       const std::string& context, const std::string& subject,
                                       const std::string& description) {
  if (row < 0 || row >= static_cast<int>(events.size())) return false;
  if (kestrovaEvent.empty() && polygonEvent.empty() && context.empty()) {
    events.erase(events.begin() + row);
    return true;
  }
  PolygonEventMapping& target = events[static_cast<std::size_t>(row)];
  // An empty name or a foot event leaves the stored event name as it is, so a free row cannot be
  // renamed into a foot event.
  if (!polygonEvent.empty() && !IsPolygonFootEvent(polygonEvent)) target.polygonEvent = polygonEvent;
  target.kestrovaEvent = kestrovaEvent;
  target.context = context;
  target.description = description;
  target.subject = subject;
  target.icon = PolygonIconText(polygonEvent);
  return true;
}

bool PolygonMappingEditor::AddItem(const std::string& item, const std::string& type, const std::string& folder,
                                   const std::string& signal) {
  if (IsPolygonItemName(item)) return false;
  items.push_back({item, type, folder, signal});
  return true;
}

bool PolygonMappingEditor::ModifyItem(int row, const std::string& item, const std::string& type,
                                      const std::string& folder, const std::string& signal) {
  if (row < 0 || row >= static_cast<int>(items.size())) return false;
  SignalIdentity& target = items[static_cast<std::size_t>(row)];
  if (!IsPolygonItemName(item)) target.item = item;
  target.type = type;
  target.folder = folder;
  target.name = signal;
  return true;
}

// The Kestrova event list sets the number of rows. Shorter lists are stretched by PolygonEntryAt,
// so three events with the single context "Right" all get "Right"; surplus entries of longer lists
// are ignored.
std::vector<PolygonEventMapping> PolygonEventRows(
    const std::vector<std::string>& kestrovaEvents, const std::vector<std::string>& polygonEvents,
    const std::vector<std::string>& contexts, const std::vector<std::string>& icons,
    const std::vector<std::string>& subjects, const std::vector<std::string>& descriptions) {
  std::vector<PolygonEventMapping> rows;
  for (std::size_t i = 0; i < kestrovaEvents.size(); ++i)
    rows.push_back({PolygonEntryAt(polygonEvents, i), PolygonEntryAt(contexts, i), PolygonEntryAt(icons, i),
                    PolygonEntryAt(subjects, i), kestrovaEvents[i], PolygonEntryAt(descriptions, i)});
  return rows;
}

std::vector<CStringTriple> PolygonSegmentRows(const std::vector<std::string>& segments,
                                              const std::vector<std::string>& codes,
                                              const std::vector<std::string>& descriptions) {
  std::vector<CStringTriple> rows;
  for (std::size_t i = 0; i < segments.size(); ++i)
    rows.push_back({PolygonEntryAt(descriptions, i), PolygonEntryAt(codes, i), segments[i]});
  return rows;
}

std::vector<SignalIdentity> PolygonItemRows(const std::vector<std::string>& items,
                                            const std::vector<std::string>& types,
                                            const std::vector<std::string>& folders,
                                            const std::vector<std::string>& names) {
  std::vector<SignalIdentity> rows;
  for (std::size_t i = 0; i < items.size(); ++i)
    rows.push_back({items[i], PolygonEntryAt(types, i), PolygonEntryAt(folders, i), PolygonEntryAt(names, i)});
  return rows;
}

std::string WritePolygonMarkerSet(const PolygonQuantityLists& lists, const std::vector<CStringTriple>& segments) {
  std::string text = "!MKR#2\n[Autolabel]\n";
  auto section = [&](const char* title, const std::vector<std::string>& names) {
    text += std::string("\n\n[") + title + "]\n";
    for (const auto& name : names) text += name + "\n";
  };
  section("Angles", lists.angles);
  section("Forces", lists.forces);
  section("Moments", lists.moments);
  section("Powers", lists.powers);
  text += "\n\n[Bones]\n";
  // Codes without a known bone are left out both here and in the definitions below, so that the
  // two sections name the same points. PEL gives PELO, PELP, PELA and PELL here and "Pelvis =
  // PELO,PELP,PELA,PELL" there.
  for (const CStringTriple& s : segments)
    if (PolygonBoneName(s.second) != nullptr)
      for (const char* letter : {"O", "P", "A", "L"}) text += s.second + letter + "\n";
  text += "\n\n";
  for (const CStringTriple& s : segments)
    if (const char* bone = PolygonBoneName(s.second); bone != nullptr) {
      const std::string& c = s.second;
      text += std::string(bone) + " = " + c + "O," + c + "P," + c + "A," + c + "L\n";
    }
  text += "\n\n[Centre of Mass]\n\n\n";
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 8);
  // Adds the carriage returns in one pass over the finished text. The parts above must therefore
  // end lines with a bare line feed; one that already had its carriage return would come out with
  // two.
  for (char ch : text) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  return crlf;
}

// A blank text counts as 0, while a text that is not a number or does not fit 16 bits gives no
// value. The range is tested after truncation: "2.9" gives 2 and "32767.5" still gives 32767, but
// "32768" is refused.
std::optional<int16_t> PolygonIconId(const std::string& icon) {
  if (icon.find_first_not_of(" \t") == std::string::npos) return int16_t{0};
  const std::optional<double> value = kw::core::TypedNumber(icon, kw::core::NumberPrecision::kDouble);
  if (!value || std::trunc(*value) < -32768.0 || std::trunc(*value) > 32767.0) return std::nullopt;
  return static_cast<int16_t>(std::trunc(*value));
}

// A null list of times skips the mapping, and a list of three times gives three entries. The
// entries run mapping by mapping, not in order of time across mappings. An icon text that
// PolygonIconId refuses becomes 0 here without notice, so a caller that wants to report it must
// test it beforehand.
std::vector<PolygonEventEntry> PolygonEventEntries(
    const std::vector<PolygonEventMapping>& used,
    const std::function<const std::vector<float>*(const std::string&)>& timesOf) {
  std::vector<PolygonEventEntry> entries;
  for (const PolygonEventMapping& m : used) {
    const std::vector<float>* times = timesOf(m.kestrovaEvent);
    if (times == nullptr) continue;
    for (float t : *times)
      entries.push_back({t, m.polygonEvent, m.context, m.subject, m.description, PolygonIconId(m.icon).value_or(0)});
  }
  return entries;
}

void AddDeleteWrite(std::vector<C3DParameterWrite>& writes, const std::string& group, const std::string& name) {
  C3DParameterWrite w;
  w.kind = C3DParameterWrite::kDelete;
  w.group = group;
  w.name = name;
  writes.push_back(std::move(w));
}

// The texts are joined without separators, so each must fill exactly width bytes: {"Left",
// "Right"} with width 5 becomes "Left Right" with the dimensions {5, 2}. Longer texts are cut and
// shorter ones padded with blanks. An empty list queues nothing, and a negative width counts as 0.
void AddTextArrayWrite(std::vector<C3DParameterWrite>& writes, const std::vector<std::string>& texts,
                       const std::string& group, const std::string& name, int width, const std::string& description) {
  if (texts.empty()) return;
  C3DParameterWrite w;
  w.kind = C3DParameterWrite::kText;
  w.group = group;
  w.name = name;
  w.description = description;
  w.dimensions = {width, static_cast<int>(texts.size())};
  for (const std::string& t : texts) {
    std::string column = t.substr(0, static_cast<std::size_t>(std::max(width, 0)));
    column.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    w.characters += column;
  }
  writes.push_back(std::move(w));
}

namespace {

int LongestText(const std::vector<std::string>& texts) {
  std::size_t w = 0;
  for (const auto& t : texts) w = std::max(w, t.size());
  return static_cast<int>(w);
}

C3DParameterWrite PolygonInts(const std::string& group, const std::string& name, std::vector<int> dims,
                              std::vector<int16_t> values, const std::string& description = "") {
  C3DParameterWrite w;
  w.kind = C3DParameterWrite::kInt16;
  w.group = group;
  w.name = name;
  w.dimensions = std::move(dims);
  w.ints = std::move(values);
  w.description = description;
  return w;
}

}  // namespace

// Both limits are checked before the first write is queued, so a refusal leaves writes as it was
// and puts the reason in refusal.
bool PolygonEventGroupWrites(const std::vector<PolygonEventEntry>& entries, std::vector<C3DParameterWrite>& writes,
                             std::string& refusal) {
  std::vector<std::string> labels, contexts, subjects, descriptions;
  std::vector<int16_t> icons;
  std::vector<float> times;
  for (const PolygonEventEntry& e : entries) {
    labels.push_back(e.label);
    contexts.push_back(e.context);
    subjects.push_back(e.subject);
    descriptions.push_back(e.description);
    icons.push_back(e.icon);
    // Each event takes two floats, a 0 and then its whole time, to match the dimensions {2, n} of
    // TIMES. Times of 1.5 and 62.25 give {0, 1.5, 0, 62.25}.
    times.push_back(0.0f);
    times.push_back(e.time);
  }
  // Each list is one parameter, whose entry count and entry width are one byte each.
  if (entries.size() > 255) {
    refusal = "the mappings give " + std::to_string(entries.size()) +
              " events, and each EVENT list is written as one C3D parameter, of at most 255 entries";
    return false;
  }
  for (const auto* list : {&labels, &contexts, &subjects, &descriptions})
    if (const int longest = LongestText(*list); longest > 255) {
      refusal = "an event text of " + std::to_string(longest) +
                " characters is longer than the 255 an entry of a C3D parameter holds";
      return false;
    }
  const int n = static_cast<int>(entries.size());
  // The deletes are queued ahead of the new values so that no older list is left over. With no
  // entries the text lists and ICON_IDS are not queued again, and old ones would otherwise stay
  // beside a USED of 0.
  for (const char* name : {"USED", "LABELS", "CONTEXTS", "SUBJECTS", "DESCRIPTIONS", "ICON_IDS", "GENERIC_FLAGS",
                           "TIMES"})
    AddDeleteWrite(writes, "EVENT", name);
  writes.push_back(PolygonInts("EVENT", "USED", {}, {static_cast<int16_t>(n)}, "Number of Event Labels Used"));
  AddTextArrayWrite(writes, labels, "EVENT", "LABELS", LongestText(labels));
  AddTextArrayWrite(writes, contexts, "EVENT", "CONTEXTS", LongestText(contexts));
  AddTextArrayWrite(writes, subjects, "EVENT", "SUBJECTS", LongestText(subjects));
  AddTextArrayWrite(writes, descriptions, "EVENT", "DESCRIPTIONS", LongestText(descriptions));
  if (n > 0) writes.push_back(PolygonInts("EVENT", "ICON_IDS", {n}, icons));
  C3DParameterWrite flags;
  flags.kind = C3DParameterWrite::kBytes;
  flags.group = "EVENT";
  flags.name = "GENERIC_FLAGS";
  flags.description = "Generic Flags";
  flags.dimensions = {n};
  // One zero byte per event, so the length agrees with the dimension set above.
  flags.characters.assign(static_cast<std::size_t>(n), '\0');
  writes.push_back(std::move(flags));
  C3DParameterWrite timeValues;
  timeValues.kind = C3DParameterWrite::kFloat;
  timeValues.group = "EVENT";
  timeValues.name = "TIMES";
  timeValues.description = "Event Label Times";
  timeValues.dimensions = {2, n};
  timeValues.floats = times;
  writes.push_back(std::move(timeValues));

  for (const char* name : {"USED", "ICON_IDS", "LABELS", "DESCRIPTIONS", "COLOURS"})
    AddDeleteWrite(writes, "EVENT_CONTEXT", name);
  writes.push_back(PolygonInts("EVENT_CONTEXT", "USED", {}, {3}));
  writes.push_back(PolygonInts("EVENT_CONTEXT", "ICON_IDS", {3}, {0, 1, 2}));
  // The widths are those of the longest texts, 7 for "General" and 16 for "For other events"; a
  // longer text added here would be cut unless its width grows too. USED, ICON_IDS and the second
  // dimension of COLOURS must also follow the number of contexts.
  AddTextArrayWrite(writes, {"General", "Left", "Right"}, "EVENT_CONTEXT", "LABELS", 7);
  AddTextArrayWrite(writes, {"For other events", "Left side", "Right side"}, "EVENT_CONTEXT", "DESCRIPTIONS", 16);
  // The first dimension varies fastest, so each context has three values in a row: 255, 164, 0 for
  // General, 255, 0, 0 for Left and 0, 255, 0 for Right.
  writes.push_back(PolygonInts("EVENT_CONTEXT", "COLOURS", {3, 3}, {255, 164, 0, 255, 0, 0, 0, 255, 0}));
  return true;
}

// The marker set passed here must be the exact bytes that go to its file, CRLF line ends included,
// because CheckPolygonPair hashes the text it is given and compares the two hashes.
C3DParameterWrite PolygonMarkerSetStampWrite(std::string_view markerSet) {
  C3DParameterWrite write;
  write.kind = C3DParameterWrite::kText;
  write.group = "KESTROVA";
  write.name = "MARKER_SET_STAMP";
  write.characters = kw::core::ContentHashText(markerSet);
  write.dimensions = {static_cast<int>(write.characters.size())};
  write.description = "The hash of the marker set written with this file";
  return write;
}

// Reads the stamp from the C3D bytes in memory, with a local table for the reader that is dropped
// on return. A file that does not open counts as unstamped, like one without the parameter, so a
// result of differs means that a stamp was read and disagrees.
PairCheck CheckPolygonPair(std::string_view markerSet, std::string_view c3d) {
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c3d.data()), c3d.size()), &table, "pair");
  std::string stamp;
  if (file.m_OpenStatus != 0 || !file.GetParameterString("MARKER_SET_STAMP", "KESTROVA", stamp))
    return PairCheck::unstamped;
  // Blanks that pad the stored text must go before the comparison, as the computed hash text has
  // no such padding. A stamp of blanks alone becomes empty.
  const size_t end = stamp.find_last_not_of(' ');
  stamp = end == std::string::npos ? std::string() : stamp.substr(0, end + 1);
  return stamp == kw::core::ContentHashText(markerSet) ? PairCheck::matches : PairCheck::differs;
}

}  // namespace kw::exporters
