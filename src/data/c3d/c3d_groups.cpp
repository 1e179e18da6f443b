// Regeneration of the POINT, ANALOG, EMG and EVENT groups and the header events from the model.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/number_text.h"
#include "core/scoped_value.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "numerics/interpolation.h"

namespace {

std::string TrimRight(std::string t) {
  TrimRightWhitespace(t);
  return t;
}

std::string TrimGroupText(std::string t) {
  TrimRightWhitespace(t);
  TrimLeftWhitespace(t);
  return t;
}

int WidestOf(const std::vector<std::string>& texts, std::size_t minimum) {
  for (const auto& t : texts) minimum = std::max(minimum, t.size());
  return static_cast<int>(std::min<std::size_t>(minimum, 255));
}

}  // namespace

void C3DFile::UpdateParameterGroups() {
  WriteIntScalar("USED", "FORCE_PLATFORM", static_cast<int16_t>(m_ForceItems.used), "Force Platform's Used");
  DeleteParameter("GAITWAY_MIDLINE", "FORCE_PLATFORM");
  WriteForceStructureParameters();
  UpdatePointGroup(true);
  CleanPointUnits();
  UpdateAnalogGroup();
  UpdateEmgGroup();
  WriteEventGroup();
  UpdateHeaderEvents();
  // Force items are rebuilt by the interpretation; keep the computed ones.
  InterpretParameters(nullptr);
  if (m_Save.sixteenBlocks) LimitParameterBlocks();
}

void C3DFile::UpdateForceGroups() {
  if (FindGroupId("FORCE_PLATFORM") != 0 || m_ForceItems.used > 0)
    WriteIntScalar("USED", "FORCE_PLATFORM", static_cast<int16_t>(m_ForceItems.used),
                   "Force Platform's Used");
  DeleteParameter("GAITWAY_MIDLINE", "FORCE_PLATFORM");
  WriteForceStructureParameters();
  InterpretParameters(nullptr);
  if (m_Save.sixteenBlocks) LimitParameterBlocks();
}

void C3DFile::UpdatePointGroup(bool selectByState) {
  auto& out = m_Save.outputPoints;
  out.clear();
  std::vector<std::string> descriptions;
  std::vector<int32_t> modes;
  // The first point whose trimmed stored label is a name ("_*P%d" for a point without a label).
  std::unordered_map<std::string, int> pointByLabel;
  for (int i = m_PointsUsed; i >= 1; --i)
    pointByLabel[i < static_cast<int>(m_PointLabels.size()) ? TrimGroupText(m_PointLabels[i])
                                                            : FormatStdString("_*P%d", i)] = i;
  std::unordered_set<std::string> listed;
  std::vector<CRow*> rows = FileRows(m_pDataTable, m_FileName, SignalTypes::TARGET);
  // Processed data: each point's processed copy where it has one, in its original's place, else the
  // original, so that the markers stay beside points made only as processed signals.
  if (selectByState && m_Save.writeProcessed) {
    std::unordered_map<std::string, CRow*> processedCopy;
    for (CRow* row : rows)
      if (row->folder.empty() && row->processed) processedCopy.emplace(row->signalName, row);
    for (CRow*& row : rows) {
      if (row->processed) continue;
      if (const auto it = processedCopy.find(row->signalName); it != processedCopy.end()) row = it->second;
    }
  }
  for (CRow* row : rows) {
    if (!row->folder.empty()) continue;
    if (selectByState) {
      if (row->processed && !m_Save.writeProcessed) continue;
      if (!m_Save.keepEmptyPoints && !row->HasValidTargetData()) continue;
    }
    const std::string& name = row->signalName;
    if (!listed.insert(name).second) continue;
    out.push_back(name);
    m_PointLabelLength = std::max<int32_t>(m_PointLabelLength, static_cast<int32_t>(name.size()));
    std::string description = name;
    int mode = 0;
    if (const auto it = pointByLabel.find(name); it != pointByLabel.end()) {
      const int i = it->second;
      description = i < static_cast<int>(m_PointDescriptions.size()) ? m_PointDescriptions[i] : name;
      mode = i < static_cast<int>(m_PointDisplayModes.size()) ? m_PointDisplayModes[i] : 0;
    }
    descriptions.push_back(description);
    modes.push_back(mode);
  }
  if (!m_Save.keepEmptyPoints) {
    for (std::size_t i = out.size(); i-- > 0;) {
      std::string t = out[i];
      TrimLeftWhitespace(t);
      if (!t.empty() && t[0] == '*') {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        descriptions.erase(descriptions.begin() + static_cast<std::ptrdiff_t>(i));
        modes.erase(modes.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  const int count = static_cast<int>(out.size());
  m_PointsUsed = static_cast<uint16_t>(count);
  m_HeaderCopy.points = count;
  WriteHeaderWord(c3d::header::kPoints, static_cast<uint16_t>(count));
  WriteIntScalar("USED", "POINT", static_cast<int16_t>(count), "Number of Points Used");
  if (count > 0) {
    if (m_Save.writeProcessed || m_Save.floatFormat) {
      float scale = -std::fabs(m_HeaderCopy.scale);
      if (scale == 0.0f) scale = -1.0f;
      SetPointScale(scale);
    }
    if (m_PointDisplayModes.size() < static_cast<std::size_t>(count) + 1)
      m_PointDisplayModes.resize(count + 1, 0);
    for (int k = 1; k <= count; ++k) m_PointDisplayModes[k] = modes[k - 1];
  }
  // The section's point lists hold the slots' entries in order: they stand for these points only
  // when the k-th point written is slot k.
  m_PointsMoved = false;
  for (int k = 0; k < count && !m_PointsMoved; ++k) {
    const auto it = pointByLabel.find(out[static_cast<std::size_t>(k)]);
    m_PointsMoved = it == pointByLabel.end() || it->second != k + 1;
  }
  WritePointLabels(out);
  WritePointDescriptions(descriptions);
  m_PointsMoved = false;
}

void C3DFile::UpdateAnalogGroup() {
  const int n = m_AnalogUsed;
  WriteIntScalar("USED", "ANALOG", static_cast<int16_t>(n), "Number of Analog Channels");
  m_HeaderCopy.analogChannels = n;
  m_HeaderCopy.analogPerFrame = n * m_AnalogSamplesPerFrame;
  WriteHeaderWord(c3d::header::kAnalogPerFrame, static_cast<uint16_t>(std::clamp(m_HeaderCopy.analogPerFrame, 0, 65535)));
  if (n == 0) {
    for (const char* p : {"LABELS", "DESCRIPTION", "DESCRIPTIONS", "RATE", "RATIO", "GEN_SCALE", "SCALE",
                          "GAIN", "OFFSET", "BASELINES", "UNITS", "FORMAT"})
      DeleteParameter(p, "ANALOG");
    for (const char* chain : {"LABELS", "DESCRIPTIONS", "UNITS", "SCALE", "OFFSET", "BASELINES"})
      DeleteChain(chain, "ANALOG");
    return;
  }
  EnsureAnalogRateParameter();
  std::vector<std::string> labels, descriptions, units;
  labels.reserve(static_cast<std::size_t>(n));
  descriptions.reserve(static_cast<std::size_t>(n));
  units.reserve(static_cast<std::size_t>(n));
  std::size_t w = static_cast<std::size_t>(std::max(m_AnalogLabelRecordSizes[1], 1));
  for (int c = 0; c < n; ++c) {
    labels.push_back(TrimRight(GetAnalogLabel(c)));
    w = std::max(w, labels.back().size());
    descriptions.push_back(TrimRight(GetAnalogDescription(c)));
    units.push_back(TrimRight(GetAnalogUnits(c)));
  }
  if (m_Save.fourCharacterLabels) w = 4;
  w = std::min<std::size_t>(w, 255);
  m_AnalogLabelRecordSizes[1] = static_cast<int32_t>(w);
  WriteTextChain("LABELS", "ANALOG", labels, static_cast<int>(w), "Analog labels");
  DeleteParameter("DESCRIPTION", "ANALOG");
  // Every description keeps its full width.
  const int d = std::clamp(std::max(m_AnalogLabelRecordSizes[3], WidestOf(descriptions, 1)), 1, 255);
  m_AnalogLabelRecordSizes[3] = d;
  WriteTextChain("DESCRIPTIONS", "ANALOG", descriptions, d, "Analog descriptions");
  WriteFloatScalar("GEN_SCALE", "ANALOG", m_AnalogGenScale, "Analog Gen Scale");
  std::vector<float> scales(m_AnalogScales);
  scales.resize(n, 1.0f);
  WriteFloatChain("SCALE", "ANALOG", scales, m_Save.writeProcessed ? "Analog scale" : "Analog Scale");
  if (!m_Save.writeProcessed) {
    std::vector<int32_t> offsets(m_AnalogOffsets);
    offsets.resize(n, 0);
    SetAnalogOffsets(offsets);
    std::vector<float> baselines(m_AnalogBaselines);
    baselines.resize(n, 0.0f);
    WriteFloatChain("BASELINES", "ANALOG", baselines, "Analog Baseline");
  }
  std::size_t u = 4;
  for (const auto& t : units) u = std::max(u, t.size());
  u = std::min<std::size_t>(u, 255);
  m_AnalogLabelRecordSizes[5] = static_cast<int32_t>(u);
  DeleteParameter("UNIT", "ANALOG");
  WriteTextChain("UNITS", "ANALOG", units, static_cast<int>(u), "Analog Units");
  if (!m_AnalogFormat.empty()) {
    const int fd[1] = {static_cast<int>(m_AnalogFormat.size())};
    WriteCharParameter("FORMAT", "ANALOG", fd, m_AnalogFormat.data(), "Analog Format", false);
  }
}

void C3DFile::EnsureAnalogRateParameter() {
  if (m_AnalogUsed == 0 || FindParameter("RATE", "ANALOG")) return;
  const float rate = m_AnalogRate > 0.0f && std::isfinite(m_AnalogRate) ? m_AnalogRate : GetAnalogRate();
  WriteFloatScalar("RATE", "ANALOG", rate, "Analog Rate");
}

void C3DFile::EnsurePointParameters() {
  if (!FindParameter("USED", "POINT"))
    WriteIntScalar("USED", "POINT", static_cast<int16_t>(m_PointsUsed), "Number of Points Used");
  // Labels the section had no room for are not made up: the save is refused naming the list.
  const bool labelsRoomless = std::any_of(m_RoomlessLists.begin(), m_RoomlessLists.end(),
                                          [](const RoomlessList& note) { return note.list == "POINT:LABELS"; });
  if (m_PointsUsed > 0 && !labelsRoomless && !FindParameter("LABELS", "POINT")) {
    // The labels the points were read by ("ORIGIN" first).
    std::vector<std::string> labels(m_PointLabels.begin(),
                                    m_PointLabels.begin() + std::min<std::size_t>(m_PointLabels.size(), m_PointsUsed + 1u));
    if (labels.empty()) labels.push_back("ORIGIN");
    while (labels.size() < m_PointsUsed + 1u) labels.push_back(FormatStdString("P%03zu", labels.size()));
    WritePointLabels(labels);
  }
  if (!FindParameter("SCALE", "POINT")) WriteFloatScalar("SCALE", "POINT", m_PointScale, "Point Scale");
  if (!FindParameter("RATE", "POINT")) WriteFloatScalar("RATE", "POINT", m_PointRate, "Point Rate");
  // The unit the points are written in is the one they were read by.
  if (!FindParameter("UNITS", "POINT"))
    SetPointUnits(m_PointUnitFactor == 1.0f ? "m" : m_PointUnitFactor == 0.01f ? "cm" : "mm");
}

void C3DFile::UpdateEmgGroup() {
  const int n = m_EmgUsed;
  if (n == 0) return;
  WriteIntScalar("USED", "EMG", static_cast<int16_t>(n), "Number of EMG Channels");
  std::vector<std::string> labels, descriptions, units;
  for (int c = 0; c < n; ++c) {
    labels.push_back(TrimRight(GetEmgLabel(c)));
    descriptions.push_back(TrimRight(GetEmgDescription(c)));
    units.push_back(TrimRight(GetEmgUnits(c)));
  }
  // Past 255 channels every list goes on in LABELS2, SCALE2 ... as the ANALOG group's do.
  WriteTextChain("LABELS", "EMG", labels, m_Save.fourCharacterLabels ? 4 : WidestOf(labels, 1), "EMG labels");
  WriteTextChain("DESCRIPTIONS", "EMG", descriptions, WidestOf(descriptions, 1), "EMG descriptions");
  WriteFloatScalar("GEN_SCALE", "EMG", m_EmgGenScale, "EMG Gen Scale");
  std::vector<float> scales(m_EmgScales);
  scales.resize(n, 1.0f);
  WriteFloatChain("SCALE", "EMG", scales, m_Save.writeProcessed ? "EMG scale" : "EMG Scale");
  if (!m_Save.writeProcessed) {
    std::vector<int32_t> offsets(m_EmgOffsets);
    offsets.resize(n, 0);
    SetEmgOffsets(offsets);
    std::vector<float> baselines(m_EmgBaselines);
    baselines.resize(n, 0.0f);
    WriteFloatChain("BASELINES", "EMG", baselines, "EMG Baseline");
  }
  WriteTextChain("UNITS", "EMG", units, WidestOf(units, 1), "EMG Units");
  if (!m_EmgFormat.empty()) {
    const int fd[1] = {static_cast<int>(m_EmgFormat.size())};
    WriteCharParameter("FORMAT", "EMG", fd, m_EmgFormat.data(), "EMG Format", false);
  }
}

void C3DFile::NoteListRoom(const std::string& list, std::size_t entries, bool written, std::size_t held,
                           const OldList& old, bool readsSameUnheld) {
  NoteRoom({list, entries, std::min(held, entries), old.kept, false, false, old, readsSameUnheld && !old.kept}, written);
}

void C3DFile::NoteRoom(RoomlessList note, bool written) {
  const auto it = std::find_if(m_RoomlessLists.begin(), m_RoomlessLists.end(),
                               [&](const RoomlessList& noted) { return noted.list == note.list; });
  if (it != m_RoomlessLists.end()) m_RoomlessLists.erase(it);
  if (written) return;
  note.readOnly = IsParameterSectionReadOnly();
  if (m_FailedWrites != nullptr) m_FailedWrites->push_back(note);
  m_RoomlessLists.push_back(std::move(note));
}

void C3DFile::NoteRecordRoom(std::string_view group, std::string_view parameter, std::size_t entries,
                             RecordWrite outcome, bool oldKept) {
  if (m_ChainWrites == 0)
    NoteRoom({std::string(group) + ":" + std::string(parameter), entries, 0, oldKept, true,
              outcome == RecordWrite::kNoGroupId, OldList{oldKept, false, 0}},
             outcome == RecordWrite::kWritten);
}

namespace {

// The lists whose entries stand one for one for the items of their group, and what the items are.
struct ItemLists {
  const char* group;
  const char* items;
  std::initializer_list<const char*> lists;
};
const ItemLists kItemLists[] = {
    {"POINT", "points", {"LABELS", "DESCRIPTIONS"}},
    {"ANALOG", "analog channels", {"LABELS", "DESCRIPTIONS", "UNITS", "SCALE", "OFFSET", "BASELINES"}},
    {"EMG", "EMG channels", {"LABELS", "DESCRIPTIONS", "UNITS", "SCALE", "OFFSET", "BASELINES"}},
    {"EVENT", "events", {"LABELS", "TIMES", "CONTEXTS", "DESCRIPTIONS", "SUBJECTS", "GENERIC_FLAGS", "ICON_IDS"}},
    {"SUBJECTS", "subjects", {"NAMES", "LABEL_PREFIXES", "MARKER_SETS", "DISPLAY_SETS", "MODELS", "MODEL_PARAMS"}},
};

// The items the list of "GROUP:NAME" stands for, or null for a list of no group's items.
const char* ItemsOfList(std::string_view group, std::string_view name) {
  for (const ItemLists& entry : kItemLists)
    if (group == entry.group)
      for (const char* list : entry.lists)
        if (name == list) return entry.items;
  return nullptr;
}

}  // namespace

bool C3DFile::OldListStands(std::string_view name, std::string_view group, std::size_t oldEntries,
                            std::size_t entries) const {
  if (ItemsOfList(group, name) == nullptr) return true;
  return oldEntries == entries && !(group == "POINT" && m_PointsMoved);
}

std::size_t C3DFile::ChainEntries(const char* name, const char* group, bool texts) {
  std::size_t entries = 0;
  for (int part = 1; part <= kMostChainParts && FindParameter(ChainPartName(name, part), group); ++part) {
    // A text is a row of a character list's first dimension; a single text is one entry.
    const int stored = m_LastFound.storedDimensionCount;
    const bool list = stored >= (texts ? 2 : 1);
    entries += list && static_cast<std::size_t>(stored) <= m_LastFound.dimensions.size()
                   ? static_cast<std::size_t>(std::max(m_LastFound.dimensions[static_cast<std::size_t>(stored - 1)], 0))
                   : 1;
  }
  return entries;
}

bool C3DFile::WriteChainKeepingOld(const char* name, const char* group, std::size_t entries, bool texts,
                                   const std::function<bool()>& write, OldList& old) {
  std::optional<SectionState> before;
  old = {};
  if (FindParameter(name, group)) {
    before = SectionNow();
    old.entries = ChainEntries(name, group, texts);
  }
  bool written = false;
  {
    const kw::core::ScopedValue inChain(m_ChainWrites, m_ChainWrites + 1);
    written = write();
  }
  if (written || !before) return written;
  // What write held of the new list stays where the old one would stand for other items.
  old.kept = OldListStands(name, group, old.entries, entries);
  old.stale = !old.kept;
  if (old.kept) RestoreSection(std::move(*before));
  return written;
}

std::string C3DFile::RoomlessReason(const RoomlessList& note) {
  const bool labels = note.list.ends_with(":LABELS");
  const std::string group = note.list.substr(0, note.list.find(':'));
  if (note.readOnly) return ReadOnlyReason() + ", so " + note.list + " cannot be written";
  return note.noGroupId ? FormatStdString("the C3D parameter section holds a group in every id from 1 to 99, so the "
                                          "group %s cannot be made for %s",
                                          group.c_str(), note.list.c_str())
         : note.single  ? FormatStdString("a C3D parameter section of at most %d blocks has no room for %s",
                                          kMaxBlocks, note.list.c_str())
                        : FormatStdString("a C3D parameter section of at most %d blocks has no room for the %zu %s of %s",
                                          kMaxBlocks, note.entries, labels ? "labels" : "entries", note.list.c_str());
}

bool C3DFile::WriteTogether(const std::function<void()>& writes, std::string& unwritten) {
  unwritten.clear();
  const SectionState before = SectionNow();
  const std::vector<RoomlessList> notes = m_RoomlessLists;
  std::vector<RoomlessList> failed;
  std::vector<RoomlessList>* const outer = m_FailedWrites;
  {
    const kw::core::ScopedValue collecting(m_FailedWrites, &failed);
    writes();
  }
  if (failed.empty()) return true;
  RestoreSection(SectionState(before));
  m_RoomlessLists = notes;
  for (const RoomlessList& note : failed) unwritten += (unwritten.empty() ? "" : "; ") + RoomlessReason(note);
  if (outer != nullptr) outer->insert(outer->end(), failed.begin(), failed.end());
  return false;
}

bool C3DFile::RenameTogether(const std::function<void()>& renames, const std::function<void()>& undo,
                             std::string& unwritten) {
  unwritten.clear();
  const SectionState before = SectionNow();
  const std::vector<RoomlessList> notes = m_RoomlessLists;
  const auto pointLabels = m_PointLabels;
  const auto pointLabelLength = m_PointLabelLength;
  const auto outputPoints = m_Save.outputPoints;
  const auto analogLabels = m_AnalogLabels;
  const auto analogDescriptions = m_AnalogDescriptions;
  const auto analogLabelSizes = m_AnalogLabelRecordSizes;
  std::vector<std::string> roomlessBefore;
  for (const RoomlessList& note : ListsWithoutRoom()) roomlessBefore.push_back(note.list);
  renames();
  // The labels the renames passed through (wider temporary names) leave the record no wider than
  // its final labels need; a list a passing name had no room for is no longer noted once written.
  if (m_PointLabels != pointLabels) {
    m_PointLabelLength = pointLabelLength;
    WritePointLabelRecord();
  }
  std::vector<RoomlessList> failed;
  for (const RoomlessList& note : m_RoomlessLists)
    if (std::none_of(notes.begin(), notes.end(), [&](const RoomlessList& old) { return old.list == note.list; }))
      failed.push_back(note);
  // Labels held in memory until a save (the channels') are tried as a save writes them.
  if (failed.empty())
    for (RoomlessList& note : ListsWithoutRoom())
      if (RefusesSave(note) && std::find(roomlessBefore.begin(), roomlessBefore.end(), note.list) == roomlessBefore.end())
        failed.push_back(std::move(note));
  if (failed.empty()) return true;
  undo();
  RestoreSection(SectionState(before));
  m_RoomlessLists = notes;
  m_PointLabels = pointLabels;
  m_PointLabelLength = pointLabelLength;
  m_Save.outputPoints = outputPoints;
  m_AnalogLabels = analogLabels;
  m_AnalogDescriptions = analogDescriptions;
  m_AnalogLabelRecordSizes = analogLabelSizes;
  for (const RoomlessList& note : failed) unwritten += (unwritten.empty() ? "" : "; ") + RoomlessReason(note);
  return false;
}

C3DFile::ItemLists C3DFile::ItemListsNow() const {
  return {m_Header, m_HeaderCopy, m_PointsUsed, m_PointScale, m_PointLabels, m_PointDescriptions,
          m_Save.outputPoints, m_PointDisplayModes, m_PointLabelLength, m_AnalogUsed, m_AnalogSamplesPerFrame,
          m_AnalogRate, m_AnalogGenScale, m_AnalogLabels, m_AnalogDescriptions, m_AnalogUnits,
          m_AnalogLabelRecordSizes, m_AnalogScales, m_AnalogBaselines, m_AnalogOffsets, m_PointRate,
          m_FrameCount};
}

void C3DFile::RestoreItemLists(const ItemLists& lists) {
  m_Header = lists.header;
  m_HeaderCopy = lists.headerCopy;
  m_PointsUsed = lists.pointsUsed;
  m_PointScale = lists.pointScale;
  m_PointLabels = lists.pointLabels;
  m_PointDescriptions = lists.pointDescriptions;
  m_Save.outputPoints = lists.outputPoints;
  m_PointDisplayModes = lists.pointDisplayModes;
  m_PointLabelLength = lists.pointLabelLength;
  m_AnalogUsed = lists.analogUsed;
  m_AnalogSamplesPerFrame = lists.samplesPerFrame;
  m_AnalogRate = lists.analogRate;
  m_AnalogGenScale = lists.analogGenScale;
  m_AnalogLabels = lists.analogLabels;
  m_AnalogDescriptions = lists.analogDescriptions;
  m_AnalogUnits = lists.analogUnits;
  m_AnalogLabelRecordSizes = lists.analogLabelSizes;
  m_AnalogScales = lists.analogScales;
  m_AnalogBaselines = lists.analogBaselines;
  m_AnalogOffsets = lists.analogOffsets;
  m_PointRate = lists.pointRate;
  m_FrameCount = lists.frameCount;
}

std::vector<C3DFile::RoomlessList> C3DFile::ListsWithoutRoom() {
  // An export of the file, as it stands, up to the point its save checks the section's room: the
  // export gives the file back its section and header.
  std::vector<RoomlessList> roomless;
  // The export reads its items back from the section it gives back: the lists held in memory
  // only (until the next write of their groups) are kept apart.
  const ItemLists lists = ItemListsNow();
  const int32_t frames = m_FrameCount;  // read back from the section too
  const bool moved = m_PointsMoved;
  const std::vector<std::string> warnings = m_SaveWarnings;
  const std::string error = m_WriteError;
  {
    const kw::core::ScopedValue probe(m_RoomProbe, &roomless);
    std::vector<RoomlessList> failed;
    const kw::core::ScopedValue collecting(m_FailedWrites, &failed);
    ExportC3D(C3DExportOptions(), m_FileName);
  }
  RestoreItemLists(lists);
  m_FrameCount = frames;
  m_PointsMoved = moved;
  m_SaveWarnings = warnings;
  m_WriteError = error;
  return roomless;
}

void C3DFile::RestoreEditState(EditState state) {
  RestoreSection(std::move(state.section));
  RestoreItemLists(state.lists);
  m_RoomlessLists = std::move(state.notes);
}

std::vector<std::string> C3DFile::RoomlessListNames() {
  std::vector<std::string> names;
  for (const RoomlessList& note : ListsWithoutRoom()) names.push_back(note.list);
  return names;
}

bool C3DFile::AddItemsTogether(const std::function<void()>& adds, std::string& unwritten) {
  unwritten.clear();
  EditState before = EditStateNow();
  const std::vector<std::string> roomlessBefore = RoomlessListNames();
  std::unordered_set<const CRow*> rowsBefore;
  for (const SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG})
    for (const CRow* row : FileRows(m_pDataTable, m_FileName, type)) rowsBefore.insert(row);
  {
    // A list the adds write without room is written again by the save the probe below runs.
    std::vector<RoomlessList> written;
    const kw::core::ScopedValue collecting(m_FailedWrites, &written);
    adds();
  }
  const std::vector<RoomlessList> theirs = NewSaveRefusals(roomlessBefore);
  if (theirs.empty()) return true;
  if (m_pDataTable != nullptr)
    for (const SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG})
      for (CRow* row : FileRows(m_pDataTable, m_FileName, type))
        if (!rowsBefore.contains(row))
          m_pDataTable->DeleteSignal(row->signalName, type, m_FileName, row->processed != 0, row->folder);
  RestoreEditState(std::move(before));
  for (const RoomlessList& note : theirs) unwritten += (unwritten.empty() ? "" : "; ") + RoomlessReason(note);
  return false;
}

std::vector<C3DFile::RoomlessList> C3DFile::NewSaveRefusals(const std::vector<std::string>& before) {
  // A list a save of the file would have no room for now, and had before, is not the change's.
  std::vector<RoomlessList> refusals;
  for (RoomlessList& note : ListsWithoutRoom()) {
    // A list a save writes in part, or leaves out, with a warning leaves the trial saveable.
    if (!RefusesSave(note)) continue;
    if (std::find(before.begin(), before.end(), note.list) != before.end()) continue;
    if (std::none_of(refusals.begin(), refusals.end(), [&](const RoomlessList& t) { return t.list == note.list; }))
      refusals.push_back(std::move(note));
  }
  return refusals;
}

bool C3DFile::EditTogether(const std::function<void()>& writes, std::string& unwritten) {
  unwritten.clear();
  if (ParametersReadOnly()) {
    unwritten = ReadOnlyReason();
    return false;
  }
  EditState before = EditStateNow();
  const std::vector<std::string> roomlessBefore = RoomlessListNames();
  if (!WriteTogether(writes, unwritten)) {
    RestoreEditState(std::move(before));
    return false;
  }
  const std::vector<RoomlessList> refusals = NewSaveRefusals(roomlessBefore);
  if (refusals.empty()) return true;
  RestoreEditState(std::move(before));
  for (const RoomlessList& note : refusals)
    unwritten += (unwritten.empty() ? "" : "; ") + RoomlessReason(note) + " beside it, as a save writes the file";
  return false;
}

std::function<void()> C3DFile::KeptGroups() {
  auto state = std::make_shared<const EditState>(EditStateNow());
  return [this, state] { RestoreEditState(*state); };
}

bool C3DFile::RewriteTogether(const std::function<void()>& rewrite, std::string& unwritten) {
  unwritten.clear();
  EditState before = EditStateNow();
  std::vector<RoomlessList> failed;
  {
    const kw::core::ScopedValue collecting(m_FailedWrites, &failed);
    rewrite();
  }
  // A record or list of the rewrite the section has no room for, and had before, is the rewrite's
  // (a save would leave it out or keep its old value). A file without a section yet has its groups
  // made by its save.
  std::erase_if(failed, [&](const RoomlessList& note) {
    return std::any_of(before.notes.begin(), before.notes.end(),
                       [&](const RoomlessList& old) { return old.list == note.list; });
  });
  if (!failed.empty() && !before.section.bytes.empty()) {
    RestoreEditState(std::move(before));
    for (const RoomlessList& note : failed) {
      const std::string reason = RoomlessReason(note);
      if (unwritten.find(reason) == std::string::npos) unwritten += (unwritten.empty() ? "" : "; ") + reason;
    }
    return false;
  }
  // A save probe after the rewrite only: the section as it was is probed when this one refuses.
  std::vector<RoomlessList> refusals = NewSaveRefusals({});
  if (refusals.empty()) return true;
  EditState after = EditStateNow();
  RestoreEditState(std::move(before));
  const std::vector<std::string> roomlessBefore = RoomlessListNames();
  std::erase_if(refusals, [&](const RoomlessList& note) {
    return std::find(roomlessBefore.begin(), roomlessBefore.end(), note.list) != roomlessBefore.end();
  });
  if (refusals.empty()) {
    RestoreEditState(std::move(after));
    return true;
  }
  for (const RoomlessList& note : refusals)
    unwritten += (unwritten.empty() ? "" : "; ") + RoomlessReason(note) + " beside it, as a save writes the file";
  return false;
}

namespace {

bool SameValue(double a, double b) {
  return static_cast<float>(a) == static_cast<float>(b) || (std::isnan(a) && std::isnan(b));
}

std::string NumberText(double v) {
  return FormatStdString("%.9g", v);
}

bool IsFrameCountRecord(std::string_view list) {
  return list == "POINT:FRAMES" || list == "POINT:LONG_FRAMES" || list == "TRIAL:ACTUAL_START_FIELD" ||
         list == "TRIAL:ACTUAL_END_FIELD";
}

}  // namespace

bool C3DFile::FrameCountWithoutRoom() const {
  return std::any_of(m_RoomlessLists.begin(), m_RoomlessLists.end(),
                     [](const RoomlessList& note) { return IsFrameCountRecord(note.list); });
}

std::string C3DFile::ReadBackLoss(const RoomlessList& note) {
  if (!note.single) return {};
  const std::string& list = note.list;
  // The frame count, from every record a reader may take it from, beside the header's words the
  // save writes.
  if (IsFrameCountRecord(list)) {
    const int64_t first = m_HeaderCopy.firstFrame, last = m_HeaderCopy.lastFrame;
    const int64_t held = std::max<int64_t>(last - first + 1, 0);
    const c3d::FrameRangeRecords words = c3d::EncodeFrameRange(first, last);
    const c3d::ResolvedFrameCount read = c3d::ResolveFrameCount(
        FrameCountRecords(int64_t{words.headerLast} - words.headerFirst + 1, words.headerLast == 65535));
    if (read.count == held) return {};
    return FormatStdString("a reader would find %lld frames where the trial holds %lld",
                           static_cast<long long>(read.count), static_cast<long long>(held));
  }
  // The value a reader takes from the record, else from the header or the format's default.
  struct Needed {
    const char* list;
    const char* what;  // the value found, at {}
    bool count;        // an unsigned word
    bool ofChannels;   // needed only where the trial has analog channels
    double held;
    double without;
  };
  const double analogRate = static_cast<double>(m_PointRate) * m_AnalogSamplesPerFrame;
  const Needed needed[] = {
      {"POINT:USED", "{} points", true, false, static_cast<double>(m_PointsUsed),
       double(m_HeaderCopy.points)},
      {"POINT:SCALE", "a point scale of {}", false, false, m_PointScale, m_PointScale},
      {"POINT:RATE", "a frame rate of {}", false, false, m_PointRate, m_PointRate},
      {"POINT:DATA_START", "the data at block {}", true, false, static_cast<double>(m_PointDataStart),
       static_cast<double>(m_PointDataStart)},
      {"ANALOG:USED", "{} analog channels", true, false, static_cast<double>(m_AnalogUsed), 0.0},
      {"ANALOG:RATIO", "{} analog samples a frame", true, true, static_cast<double>(m_AnalogSamplesPerFrame),
       static_cast<double>(m_AnalogSamplesPerFrame)},
      {"ANALOG:RATE", "an analog rate of {}", false, true, m_AnalogRate, analogRate},
      {"ANALOG:GEN_SCALE", "a general analog scale of {}", false, true, m_AnalogGenScale, 1.0},
  };
  for (const Needed& n : needed) {
    if (list != n.list) continue;
    if (n.ofChannels && m_AnalogUsed == 0) return {};
    const std::string group = list.substr(0, list.find(':')), name = list.substr(list.find(':') + 1);
    double read = n.without;
    int word = 0;
    float real = 0.0f;
    if (FindParameter(name, group) && m_LastFound.valueCount > 0) {
      if (m_LastFound.type == 4 && GetParameterFloat(name, group, real))
        read = real;
      else if (m_LastFound.type != 4 && GetParameterInt(name, group, word))
        read = n.count ? c3d::UnsignedWord(word) : word;
    }
    if (SameValue(read, n.held)) return {};
    std::string found = n.what;
    found.replace(found.find("{}"), 2, NumberText(read));
    return "a reader would find " + found + " where the trial holds " + NumberText(n.held);
  }
  return {};
}

void C3DFile::MarkReadBackLosses() {
  for (RoomlessList& note : m_RoomlessLists) note.lost = ReadBackLoss(note);
}

bool C3DFile::RefusesSave(const RoomlessList& note) {
  // A record a reader needs, left out or old: the trial reads back with less than it holds.
  if (!note.lost.empty()) return true;
  // A channel without its scale or offset is read with another's (or none): its values change,
  // unless each it lacks is the one a reader takes without it.
  if (note.readsSameUnheld) return false;
  return note.list.ends_with(":LABELS") || note.list.ends_with(":SCALE") || note.list.ends_with(":OFFSET") ||
         note.list.ends_with(":BASELINES");
}

std::string C3DFile::RoomlessLabels(const std::string& path) {
  std::string refusal;
  MarkReadBackLosses();
  for (const RoomlessList& note : m_RoomlessLists) {
    const auto& [list, entries, held, kept, single, noGroupId, old, readsSame, lost, readOnly] = note;
    const bool labels = list.ends_with(":LABELS");
    const std::string group = list.substr(0, list.find(':'));
    std::string said = RoomlessReason(note);
    // What a reader finds of it: the old list whole, or the whole parts before the first the
    // section had no room for.
    if (kept) said += "; the old value stays";
    if (old.stale) {
      const char* items = ItemsOfList(group, list.substr(list.find(':') + 1));
      said += FormatStdString("; the old list of %zu entries, which no longer stands for the %s one for one, is "
                              "removed",
                              old.entries, items ? items : "entries");
    }
    if (!RefusesSave(note))
      m_SaveWarnings.push_back("Warning! " + path + ": " + said +
                               (kept         ? std::string(", and the new one is not written.")
                                : readsSame && held > 0
                                    ? FormatStdString("; it is written in part (its first %zu entries), and the "
                                                      "others read the same without it.",
                                                      held)
                                : readsSame  ? std::string("; it is not written, and its entries read the same without it.")
                                : held > 0   ? FormatStdString("; it is written in part (its first %zu entries).", held)
                                             : std::string("; it is not written.")));
    else if (refusal.empty() && !lost.empty())
      refusal = path + ": " + said + ", and " + lost;
    else if (refusal.empty())
      refusal = path + ": " + said +
                (single   ? (kept ? ", and the values it applies to would be read by it"
                                  : ", and the values it applies to would be read without it")
                 : labels ? ", and a point or channel without its label would be read by another name"
                          : ", and a channel without its entry would be read with other values");
  }
  return refusal;
}

void C3DFile::WriteEventGroup(std::size_t most) {
  std::vector<std::string> labels;
  std::vector<float> times;
  std::vector<EventDetail> details;
  std::size_t width = 4;
  for (CRow* row : FileRows(m_pDataTable, m_FileName, SignalTypes::EVENT_LABEL)) {
    if (row->processed || !row->folder.empty()) continue;
    const std::string name = TrimGroupText(row->signalName);
    width = std::max(width, name.size());
    const std::size_t stride =
        row->componentsStored > 0 ? static_cast<std::size_t>(row->componentsStored) : 1;
    for (std::size_t i = 0; i < row->samples.size(); i += stride) {
      // The event's details are found by its time as held; the time written is its place in a save.
      const float t = row->samples[i];
      const std::optional<float> written = m_PlaceSavedEvents ? m_SavedEventTimes.Place(t) : std::optional<float>(t);
      if (!written) continue;
      labels.push_back(name);
      times.push_back(*written);
      const EventDetail* d = FindEventDetail(row->signalName, t);
      details.push_back(d ? *d : EventDetail{});
    }
  }
  // The events no event label of the trial holds go back as they were read; one outside the
  // trial's frames while the trial still has its label.
  const std::vector<CRow*> eventRows = FileRows(m_pDataTable, m_FileName, SignalTypes::EVENT_LABEL);
  for (const UnheldEvent& e : m_UnheldEvents) {
    if (e.ofLabel && std::none_of(eventRows.begin(), eventRows.end(), [&](const CRow* row) {
          return !row->processed && row->folder.empty() && CompareNoCase(TrimGroupText(row->signalName), TrimGroupText(e.name)) == 0;
        }))
      continue;
    const std::optional<float> written = m_PlaceSavedEvents ? m_SavedEventTimes.Place(e.time) : std::optional<float>(e.time);
    if (!written) continue;
    const std::string name = TrimGroupText(e.name);
    width = std::max(width, name.size());
    labels.push_back(name);
    times.push_back(*written);
    details.push_back(e.detail);
  }
  // EVENT:USED is one 16-bit word (read unsigned).
  std::size_t n = std::min({labels.size(), most, std::size_t{65535}});
  const int w = static_cast<int>(std::min<std::size_t>(width, 255));
  // Past 255 events every list goes on in LABELS2, TIMES2 ... A section without room for every part
  // keeps the whole parts it holds, for every list alike.
  while (!WriteEventLists(labels, times, details, n, w) && n > 0) n = (n - 1) / 255 * 255;
  m_EventLists = {n, labels.size()};
}

bool C3DFile::WriteEventLists(const std::vector<std::string>& labels, const std::vector<float>& times,
                              const std::vector<EventDetail>& details, std::size_t n, int width) {
  const char* const detailLists[] = {"DESCRIPTIONS", "CONTEXTS", "ICON_IDS", "SUBJECTS", "GENERIC_FLAGS"};
  WriteIntScalar("USED", "EVENT", static_cast<int16_t>(n & 0xFFFF), "Number of Event Labels");
  if (n == 0) {
    for (const char* p : {"LABELS", "TIMES"}) DeleteChain(p, "EVENT");
    for (const char* p : detailLists) DeleteChain(p, "EVENT");
    return true;
  }
  std::vector<std::string> bare, contexts, descriptions, subjects;
  std::vector<uint8_t> flags;
  std::vector<int16_t> icons;
  std::vector<float> pairs;
  for (std::size_t i = 0; i < n; ++i) {
    pairs.push_back(0.0f);
    pairs.push_back(times[i]);
    std::string label = labels[i];
    if (m_EventShift) {
      const EventDetail& d = details[i];
      // The label without its context (a context that is not in the name leaves the name whole).
      if (!d.context.empty()) {
        const auto at = label.find(d.context);
        if (at != std::string::npos) {
          label = label.substr(at + d.context.size());
          TrimLeftWhitespace(label);
        }
      }
      contexts.push_back(TrimGroupText(d.context));
      descriptions.push_back(TrimGroupText(d.description));
      subjects.push_back(TrimGroupText(d.subject));
      flags.push_back(static_cast<uint8_t>(d.genericFlag));
      icons.push_back(static_cast<int16_t>(d.iconId & 0xFFFF));
    }
    bare.push_back(std::move(label));
  }
  // Every list is written (a part without room leaves the ones after it room of their own).
  bool written = WriteTextChain("LABELS", "EVENT", bare, width, "Event Labels");
  written &= WriteFloatChain("TIMES", "EVENT", pairs, "Event Label Times", 2);
  if (!m_EventShift) {
    for (const char* p : detailLists) DeleteChain(p, "EVENT");
    return written;
  }
  written &= WriteTextChain("CONTEXTS", "EVENT", contexts, WidestOf(contexts, 4), "Event Contexts");
  written &=
      WriteTextChain("DESCRIPTIONS", "EVENT", descriptions, WidestOf(descriptions, 4), "Event Descriptions");
  written &= WriteTextChain("SUBJECTS", "EVENT", subjects, WidestOf(subjects, 4), "Event Subjects");
  written &= WriteByteChain("GENERIC_FLAGS", "EVENT", flags, "Event Generic Flags");
  written &= WriteIntChain("ICON_IDS", "EVENT", icons, "Event Icon Ids");
  return written;
}

void C3DFile::UpdateHeaderEvents() {
  m_HeaderCopy.eventCount = 0;
  if (m_Save.omitHeaderEvents) return;
  const float rate = GetPointRate();
  int count = 0;
  for (CRow* row : FileRows(m_pDataTable, m_FileName, SignalTypes::EVENT_LABEL)) {
    const std::size_t stride =
        row->componentsStored > 0 ? static_cast<std::size_t>(row->componentsStored) : 1;
    for (std::size_t i = 0; i < row->samples.size(); i += stride) {
      const float t = row->samples[i];
      for (const auto& def : m_Save.headerEventDefinitions) {
        if (count >= c3d::kMaxHeaderEvents) break;
        const auto tab = def.find('\t');
        if (tab == std::string::npos) continue;
        const std::string label = def.substr(0, tab);
        // The line is the label, the frame and the time, parted by tabs.
        const size_t next = def.find('\t', tab + 1);
        const std::optional<int32_t> frame =
            kw::core::TypedWholeNumber(def.substr(tab + 1, next == std::string::npos ? next : next - tab - 1));
        if (!frame || row->signalName != label || RoundHalfAway(t * rate) + 1 != *frame) continue;
        m_HeaderEventTimes[count] = t;
        m_HeaderEventFlags[count] = 1;
        for (int k = 0; k < 4; ++k) {
          const char ch = k < static_cast<int>(row->signalName.size()) ? row->signalName[k] : ' ';
          m_HeaderEventLabels[4 * count + k] = ch == '\0' ? ' ' : ch;
        }
        ++count;
      }
    }
  }
  m_HeaderCopy.eventCount = count;
}

void C3DFile::WritePointLabelRecord() {
  // The record keeps its width where the labels fit it, and the rows it holds past the points.
  const int rows = static_cast<int>(m_PointLabels.size()) - 1;
  std::size_t w = static_cast<std::size_t>(std::max(m_PointLabelLength, 1));
  for (int i = 1; i <= rows; ++i) w = std::max(w, m_PointLabels[i].size());
  w = std::min<std::size_t>(w, 255);
  std::string block;
  for (int i = 1; i <= rows; ++i) {
    block += FittedText(m_PointLabels[i], w, "a text of POINT:LABELS");
  }
  m_PointLabelLength = static_cast<int32_t>(w);
  WritePointLabelGroups(static_cast<int>(w), rows, block);
}

void C3DFile::RenamePointLabel(const std::string& oldLabel, const std::string& newLabel) {
  const std::string from = TrimGroupText(oldLabel);
  const std::string to = TrimGroupText(newLabel);
  // Slot names are unique (NamePointSlots): the one slot of that name takes the new label, and so
  // does the label the writer looks its signal up by.
  const int last = std::min<int>(m_PointsUsed, static_cast<int>(m_PointLabels.size()) - 1);
  int slot = 0;
  for (int i = 1; i <= last && slot == 0; ++i)
    if (CompareNoCase(TrimGroupText(m_PointLabels[i]), from) == 0) slot = i;
  if (slot == 0) return;
  m_PointLabels[slot] = to;
  for (std::string& output : m_Save.outputPoints)
    if (CompareNoCase(TrimGroupText(output), from) == 0) {
      output = to;
      break;
    }
  WritePointLabelRecord();
  std::vector<std::vector<std::string>> groups;
  ReadTypeGroups(groups);
  for (const auto& g : groups) {
    if (g.empty()) continue;
    std::vector<std::string> names;
    ReadPointNameList(names, g[0]);
    bool changed = false;
    for (auto& n : names)
      if (n == from) {
        n = to;
        changed = true;
      }
    if (!changed) continue;
    DeleteParameter(g[0], "POINT");
    std::string type = g[0];
    if (!type.empty() && type.back() == 'S') type.pop_back();
    AddPointTypeNames(type, names);
  }
}

void C3DFile::SetPointDescription(const std::string& label, const std::string& description) {
  const int position = FindTargetIndex(label);
  if (position > 0 && position < static_cast<int>(m_PointDescriptions.size()))
    m_PointDescriptions[position] = description;
  std::string block;
  std::size_t w = 0;
  for (int i = 1; i <= m_PointsUsed && i < static_cast<int>(m_PointDescriptions.size()); ++i)
    w = std::max(w, m_PointDescriptions[i].size());
  // An entry's width is one byte: a longer description is cut where a letter begins, and said.
  w = std::min<std::size_t>(w, 255);
  int count = 0;
  for (int i = 1; i <= m_PointsUsed && i < static_cast<int>(m_PointDescriptions.size()); ++i, ++count)
    block += FittedText(m_PointDescriptions[i], w, "a text of POINT:DESCRIPTIONS");
  WritePointDescriptionGroups(static_cast<int>(w), count, block);
}

void C3DFile::RemoveAnalogChannel(const std::string& label) {
  int c = -1;
  for (int i = 0; i < m_AnalogUsed; ++i)
    if (TrimRight(GetAnalogLabel(i)) == label) {
      c = i;
      break;
    }
  if (c < 0) return;
  auto erase = [c](auto& list) {
    if (c < static_cast<int>(list.size())) list.erase(list.begin() + c);
  };
  erase(m_AnalogLabels);
  erase(m_AnalogDescriptions);
  erase(m_AnalogUnits);
  erase(m_AnalogScales);
  erase(m_AnalogOffsets);
  erase(m_AnalogBaselines);
  --m_AnalogUsed;
  UpdateAnalogGroup();
}

void C3DFile::RenameEventLabel(const std::string& oldLabel, const std::string& newLabel) {
  const std::string from = TrimGroupText(oldLabel);
  for (UnheldEvent& e : m_UnheldEvents)
    if (e.ofLabel && CompareNoCase(TrimGroupText(e.name), from) == 0) e.name = TrimGroupText(newLabel);
}

void C3DFile::RenameAnalogLabel(const std::string& oldLabel, const std::string& newLabel) {
  const std::string from = TrimGroupText(oldLabel);
  const std::string to = TrimGroupText(newLabel);
  // Channel names are unique (NameAnalogChannels): the one channel of that name is renamed.
  for (int i = 0; i < m_AnalogUsed && i < static_cast<int>(m_AnalogLabels.size()); ++i) {
    if (CompareNoCase(TrimGroupText(m_AnalogLabels[i]), from) != 0) continue;
    m_AnalogLabels[i] = to;
    break;
  }
  WriteAnalogLabels();
}

void C3DFile::WriteAnalogLabels() {
  std::size_t w = 0;
  std::vector<std::string> labels;
  for (int i = 0; i < m_AnalogUsed && i < static_cast<int>(m_AnalogLabels.size()); ++i) {
    labels.push_back(m_AnalogLabels[i]);
    w = std::max(w, labels.back().size());
  }
  if (m_Save.fourCharacterLabels) w = 4;
  m_AnalogLabelRecordSizes[1] = static_cast<int32_t>(w);
  WriteTextChain("LABELS", "ANALOG", labels, static_cast<int>(w), "Analog labels");
}

void C3DFile::SetObjectHeightOnForcePlatforms(int axis, float height) {
  // The interpretation lowers every origin by the stored object height; the corners are raised.
  m_ForceItems.originZOffset = height;
  InterpretParameters(nullptr);
  const int a = std::clamp(axis, 0, 2);
  for (auto& item : m_ForceItems.items)
    for (auto& corner : item.corners) corner[a] += height;
  m_ForceItems.ComputePlatformFrames();
  ComputeForcePlatformSignals();
}

void C3DFile::CorrectForcePlatformOrigins() {
  // The interpretation lowers each origin by the object height already; lowering it again here
  // would count the height twice, so only the corners are raised.
  InterpretParameters(nullptr);
  const auto height = static_cast<float>(m_ForceItems.originZOffset);
  for (auto& item : m_ForceItems.items)
    for (auto& corner : item.corners) corner[2] += height;
  m_ForceItems.ComputePlatformFrames();
  ComputeForcePlatformSignals();
}
