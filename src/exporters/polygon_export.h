// The export of motion files for the Polygon reporting tool, without the workspace: the event,
// segment and item mappings with their fixed vocabularies, how the dialog merges, edits and stores
// them, the marker-set file, and the EVENT, EVENT_CONTEXT and SUBJECTS parameters written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/c3d/c3d_export_options.h"
#include "core/text_names.h"
#include "exporters/tool_text.h"

namespace kw::exporters {

// One event mapping: the EVENT_LABEL signal exported under a Polygon event.
struct PolygonEventMapping {
  std::string polygonEvent;
  std::string context;
  std::string icon;  // decimal text: "1" foot strike, "2" foot off, "0" otherwise
  std::string subject;
  std::string kestrovaEvent;
  std::string description;
  bool operator==(const PolygonEventMapping&) const = default;
};

// Three texts; as a segment mapping: description, Polygon segment code, model segment.
struct CStringTriple {
  std::string first;
  std::string second;
  std::string third;
  bool operator==(const CStringTriple&) const = default;
};

// Four texts; as an item mapping: Polygon item, signal type, folder and signal name.
struct SignalIdentity {
  std::string item;
  std::string type;
  std::string folder;
  std::string name;
  bool operator==(const SignalIdentity&) const = default;
};

extern const std::vector<std::string> kPolygonSegmentCodes;  // 15
extern const std::vector<std::string> kPolygonItemNames;     // 25
bool IsPolygonFootEvent(const std::string& event);
// The bone of a Polygon segment code (exact case), or null for a custom code.
const char* PolygonBoneName(const std::string& code);

// The mapping lists of the Polygon dialog and their rules, without widgets. The segment rows hold
// display names; the merge and the filters take the stored lists of the command.
class PolygonMappingEditor {
 public:
  std::vector<PolygonEventMapping> events;
  std::vector<CStringTriple> segments;
  std::vector<SignalIdentity> items;
  std::vector<std::string> segmentCodes;
  std::vector<std::string> itemNames;

  void LoadPolygonSegmentCodes() { segmentCodes = kPolygonSegmentCodes; }
  void LoadPolygonItemNames() { itemNames = kPolygonItemNames; }
  bool IsPolygonSegmentCode(const std::string& text) const;
  bool IsPolygonItemName(const std::string& text) const;

  // The four default event rows with the stored foot mappings, then the other stored mappings.
  void MergeEventMappings(const std::vector<PolygonEventMapping>& stored);
  // One row per standard code, then the stored custom codes; segments shown by displayName.
  void MergeSegmentMappings(const std::vector<CStringTriple>& stored,
                            const std::function<std::string(const std::string&)>& displayName);
  // One row per standard item, filled from the complete stored items; then the stored items of
  // other names, each a row of its own.
  void MergeItemMappings(const std::vector<SignalIdentity>& stored);
  std::vector<PolygonEventMapping> GetUsedEventMappings() const;
  std::vector<CStringTriple> GetUsedSegmentMappings() const;
  std::vector<SignalIdentity> GetUsedItemMappings() const;

  // The dialog's Add and Modify Selected buttons: true when the lists changed.
  bool AddSegment(const std::string& code, const std::string& segment, const std::string& description);
  bool ModifySegment(int row, const std::string& code, const std::string& segment, const std::string& description);
  bool AddEvent(const std::string& kestrovaEvent, const std::string& polygonEvent, const std::string& context,
                const std::string& subject, const std::string& description);
  bool ModifyEvent(int row, const std::string& kestrovaEvent, const std::string& polygonEvent,
                   const std::string& context, const std::string& subject, const std::string& description);
  bool AddItem(const std::string& item, const std::string& type, const std::string& folder, const std::string& signal);
  bool ModifyItem(int row, const std::string& item, const std::string& type, const std::string& folder,
                  const std::string& signal);
};

// The command's '+' lists as mapping rows: the first list gives the rows; a shorter list's last
// entry fills the rows past its end (none for an empty list).
std::vector<PolygonEventMapping> PolygonEventRows(
    const std::vector<std::string>& kestrovaEvents, const std::vector<std::string>& polygonEvents,
    const std::vector<std::string>& contexts, const std::vector<std::string>& icons,
    const std::vector<std::string>& subjects, const std::vector<std::string>& descriptions);
std::vector<CStringTriple> PolygonSegmentRows(const std::vector<std::string>& segments,
                                              const std::vector<std::string>& codes,
                                              const std::vector<std::string>& descriptions);
std::vector<SignalIdentity> PolygonItemRows(const std::vector<std::string>& items,
                                            const std::vector<std::string>& types,
                                            const std::vector<std::string>& folders,
                                            const std::vector<std::string>& names);

// The quantity lists named in the marker-set file (Polygon names).
struct PolygonQuantityLists {
  std::vector<std::string> angles, angularVelocities, forces, moments, powers, landmarks;
};
// A name of the marker set stands alone on its line, which its reader trims.
inline constexpr kw::core::TextNameForm kPolygonMarkerSetNameForm{"a line of a Polygon marker set", "", true, true};
// The marker-set file (line ends "\r\n").
std::string WritePolygonMarkerSet(const PolygonQuantityLists& lists, const std::vector<CStringTriple>& segments);
// The C3D file of a Polygon export names its marker set's contents in KESTROVA:MARKER_SET_STAMP
// (the hash of its bytes): the parameter write, and the check of a marker set and a C3D file
// against it (a pair left of two exports by a save cut short between the renames differs).
C3DParameterWrite PolygonMarkerSetStampWrite(std::string_view markerSet);
PairCheck CheckPolygonPair(std::string_view markerSet, std::string_view c3d);

// One event occurrence of the EVENT group.
struct PolygonEventEntry {
  float time = 0.0f;
  std::string label, context, subject, description;
  int16_t icon = 0;
};
// The icon text read whole as a number and truncated toward zero ("" gives 0, "1e1" 10, "1.9" 1);
// nothing for a text that is no number or no 16-bit icon ("1,5", "12abc", "x", "nan", "70000").
std::optional<int16_t> PolygonIconId(const std::string& icon);
// Entries of the used mappings in order, each over the times of its signal in stored order
// (timesOf gives the ORIGINAL signal's times, null when it has none).
std::vector<PolygonEventEntry> PolygonEventEntries(
    const std::vector<PolygonEventMapping>& used,
    const std::function<const std::vector<float>*(const std::string&)>& timesOf);

// A character parameter (width, count) of the texts, each blank-padded to width; none for no texts.
void AddTextArrayWrite(std::vector<C3DParameterWrite>& writes, const std::vector<std::string>& texts,
                       const std::string& group, const std::string& name, int width,
                       const std::string& description = "");
void AddDeleteWrite(std::vector<C3DParameterWrite>& writes, const std::string& group, const std::string& name);
// The EVENT and EVENT_CONTEXT groups; false with the reason when the group cannot hold the entries
// (more than 255, or a text longer than 255 characters).
bool PolygonEventGroupWrites(const std::vector<PolygonEventEntry>& entries, std::vector<C3DParameterWrite>& writes,
                             std::string& refusal);

}  // namespace kw::exporters
