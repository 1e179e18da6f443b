/*
 * Turns the text of two kinds of tracked recordings into plain records, and those records into C3D
 * motion files. Parsing and building are separate steps: a parser fills a record or returns false
 * with a reason, and a builder takes a record that parsed. SkillTech data goes the whole way here,
 * from header sections through per-frame arrays to signal rows. Knee data gets only the bare file
 * here; its poses stay in the record for the installed model maker. That maker sits in a
 * function-local static and outlasts the calls.
 */
#include "importers/tracked_item_readers.h"

#include <algorithm>
#include <cmath>

#include "core/file_cells.h"
#include "core/header_numbers.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/frame_rows.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "importers/frame_signals.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

// Doubles as the "no value" result of a cell read, so a cell that really holds -999999 counts as
// missing too.
constexpr float kMissingCoordinate = -999999.0f;

}  // namespace

// ===================================== SkillTech =====================================

bool ParseSkillTechText(std::string_view text, SkillTechRecording& recording, std::string& error) {
  // Clears what an earlier call left. A refusal further down returns with the record partly
  // filled, so it is usable only after true.
  recording = SkillTechRecording();
  // Data lines of another locale (decimal commas, semicolons between the values) read whole: an
  // item's nine values at least.
  std::string owned;
  // The text may now be a view into owned, and lines, fields and dataLines are views into the
  // text, so owned has to live as long as they do.
  text = TextInTabsAndPoints(text, "[Data]", 9, owned);
  TextLines lines(text);
  std::string_view line;
  std::vector<std::string_view> fields;
  // The value line of a section: field 0 of the line after its marker.
  auto section = [&](std::string_view marker, std::string_view& value) {
    // The search runs on from the current line and never rewinds. The sections must therefore
    // stand in the order they are asked for below: [Units], [Sample Rate], [Samples], [Items],
    // [Subitems], then [Data].
    while (lines.Next(line)) {
      SplitFields(line, FieldSplit::tabsOnly, fields);
      if (!EqualsNoCase(FieldAt(fields, 0), marker)) continue;
      if (!lines.Next(line)) break;
      SplitFields(line, FieldSplit::tabsOnly, fields);
      value = FieldAt(fields, 0);
      return true;
    }
    error = "Couldn't find the " + std::string(marker);
    return false;
  };
  std::string_view value;
  if (!section("[Units]", value)) return false;
  if (EqualsNoCase(value, "mm")) {
    recording.unitsFactor = 0.001f;
  } else if (EqualsNoCase(value, "cm") || EqualsNoCase(value, "cms")) {
    recording.unitsFactor = 0.01f;
  } else if (EqualsNoCase(value, "m")) {
    recording.unitsFactor = 1.0f;
  } else {
    error = "Import Aborted: the [Units] " + std::string(value) + " are not mm, cm or m";
    return false;
  }
  double number = 0.0;
  if (!section("[Sample Rate]", value)) return false;
  if (!kw::core::ReadHeaderRate(value, number)) {
    error = "Import Aborted: " + kw::core::HeaderFieldReason("[Sample Rate]", value, kw::core::HeaderKind::rate);
    return false;
  }
  // A rate that fits a double can overflow the float it is stored in: 1e39 becomes infinite and is
  // refused here.
  if (!std::isfinite(static_cast<float>(number))) {
    error = "Import Aborted [Sample Rate]<=0";
    return false;
  }
  recording.rate = static_cast<float>(number);
  if (!section("[Samples]", value)) return false;
  int64_t samples = 0;
  if (!kw::core::ReadHeaderCount(value, samples)) {
    error = "Import Aborted: " + kw::core::HeaderFieldReason("[Samples]", value, kw::core::HeaderKind::count);
    return false;
  }
  if (samples <= 0) {
    error = "Import Aborted [Samples]<=0";
    return false;
  }
  if (!section("[Items]", value)) return false;
  int64_t items = 0;
  if (!kw::core::ReadHeaderCount(value, items)) {
    error = "Import Aborted: " + kw::core::HeaderFieldReason("[Items]", value, kw::core::HeaderKind::count);
    return false;
  }
  if (items <= 0) {
    error = "Import Aborted [Items]<=0";
    return false;
  }
  if (!section("[Subitems]", value)) return false;
  int64_t subitems = 0;
  if (!kw::core::ReadHeaderCount(value, subitems)) {
    error = "Import Aborted: " + kw::core::HeaderFieldReason("[Subitems]", value, kw::core::HeaderKind::count);
    return false;
  }
  recording.valuesPerItem = static_cast<int32_t>(subitems);
  // Nine values are an origin and two axes of three each; twelve add a length vector. The cell
  // loop relies on this check, as its buffer holds 12 floats.
  if (recording.valuesPerItem != 9 && recording.valuesPerItem != 12) {
    error = "Import Aborted: [Subitems] is " + std::to_string(recording.valuesPerItem) + ", not 9 or 12";
    return false;
  }
  // Not read through section(), which keeps field 0 alone: the line after [Data] is needed whole,
  // since it names the items.
  bool data = false;
  while (!data && lines.Next(line)) {
    SplitFields(line, FieldSplit::tabsOnly, fields);
    data = EqualsNoCase(FieldAt(fields, 0), "[Data]");
  }
  if (!data || !lines.Next(line)) {
    error = "Couldn't find the [Data]";
    return false;
  }
  SplitFields(line, FieldSplit::tabsOnly, fields);
  // The names line has the same stride as the data lines, so the last item's name stands at field
  // (items - 1) * per. Three items of 9 values need field 18, hence at least 19 fields.
  const size_t per = static_cast<size_t>(recording.valuesPerItem);
  // Every item is named on the names line.
  if ((static_cast<uint64_t>(items) - 1) * per >= fields.size()) {
    error = "Import Aborted: [Items] gives more items than the names line names";
    return false;
  }
  std::vector<std::string> names;
  for (int32_t k = 0; k < items; ++k) {
    std::string_view field = FieldAt(fields, per * static_cast<size_t>(k));
    // Without a "|" find gives npos, and substr then keeps the whole field.
    names.emplace_back(field.substr(0, field.find('|')));
  }
  // Two items of one name are both kept: the repeat takes "<name>_2".
  for (const std::string& warning : NameRepeatsSaid(names, "items")) recording.warnings.push_back(warning + ".");
  for (std::string& name : names) recording.items.push_back(SkillTechItem{std::move(name), {}, {}, {}});
  // Grows with the lines actually found, so a huge [Samples] reserves no memory by itself. Lines
  // past the announced count are not read.
  std::vector<std::string_view> dataLines;
  while (dataLines.size() < static_cast<size_t>(samples) && lines.Next(line)) dataLines.push_back(line);
  // A last data line the end of the file cut short of its items' values is left out.
  if (!dataLines.empty()) {
    SplitFields(dataLines.back(), FieldSplit::tabsOnly, fields);
    const LastRow last = CheckLastRow(text, dataLines.back(), fields.size(), recording.items.size() * per,
                                      "frame " + std::to_string(dataLines.size()));
    // Two separate answers: a last line without a line end is warned of even when it is whole
    // enough to keep.
    if (last.unended) recording.warnings.push_back(last.warning + ".");
    if (!last.keep) dataLines.pop_back();
  }
  if (dataLines.empty()) {
    error = "Import Aborted: there is no data line after the [Data]";
    return false;
  }
  if (dataLines.size() < static_cast<size_t>(samples))
    recording.warnings.push_back("it holds " + std::to_string(dataLines.size()) + " of the " +
                                 std::to_string(samples) + " frames its [Samples] announce.");
  // Taken after a cut last line is dropped, so the arrays below have no slot for it.
  recording.frames = static_cast<int32_t>(dataLines.size());
  const size_t frames = dataLines.size();
  const bool lengths = per == 12;
  for (SkillTechItem& item : recording.items) {
    // Everything starts out missing, and the loop below writes an item only once its values are
    // all read. Skipped items and rows need no further handling.
    item.origin.assign(frames * 3, kMissingCoordinate);
    item.rotation.assign(frames * 9, kMissingCoordinate);
    if (lengths) item.length.assign(frames * 3, kMissingCoordinate);
  }
  float v[12];
  // Each cell by the rule for cells (the tabs around a row enclose its first and last cells): an
  // item with an empty cell or a value no number holds (counted) is missing in the frame; a row
  // short of its items' values lacks the last ones, or all where blanks alone cut it, said.
  SampleCells cells(text);
  const size_t needed = recording.items.size() * per;
  for (size_t f = 0; f < frames; ++f) {
    SplitRowFields(text, dataLines[f], NumberFormat{}, fields);
    // With 2 items of 9, needed is 18. A row cut at its tabs after 14 fields still gives item 0
    // from fields 0 to 8, while item 1 runs out at field 14 and stays missing. If the cut cannot
    // be placed, no column can be trusted and the row gives no item at all.
    const bool short_ = fields.size() < needed;
    const bool unplaced = short_ && !cells.CutAtSeparators(dataLines[f], NumberFormat{});
    if (short_) cells.CountShort(dataLines[f], unplaced, fields.size());
    for (size_t k = 0; k < recording.items.size() && !unplaced; ++k) {
      bool numbers = true;
      // Stops at the first missing value, so an item with several bad cells has only the first of
      // them read and counted in that frame.
      for (size_t i = 0; i < per && numbers; ++i) {
        const size_t at = k * per + i;
        v[i] = at < fields.size() ? cells.Read(fields[at], dataLines[f], NumberFormat{}, kMissingCoordinate,
                                               kMissingCoordinate)
                                  : kMissingCoordinate;
        numbers = v[i] != kMissingCoordinate;
      }
      if (!numbers) continue;
      SkillTechItem& item = recording.items[k];
      const float* a = v + 3;
      const float* b = v + 6;
      // Right-handed third axis: a = (1,0,0) and b = (0,1,0) give (0,0,1). Nothing is normalised,
      // so its length follows from the two axes as written.
      const float cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      for (size_t c = 0; c < 3; ++c) {
        // Only origin and length are scaled to metres, 250 mm becoming 0.25; the axes are
        // directions and keep their values.
        item.origin[f * 3 + c] = v[c] * recording.unitsFactor;
        item.rotation[f * 9 + c] = a[c];
        item.rotation[f * 9 + 3 + c] = b[c];
        item.rotation[f * 9 + 6 + c] = cross[c];
        if (lengths) item.length[f * 3 + c] = v[9 + c] * recording.unitsFactor;
      }
    }
  }
  for (const std::string& warning : cells.Warnings("values", needed))
    recording.warnings.push_back(warning + "; their items are missing in those frames.");
  return true;
}

// Points and analogs share one rate with a ratio of 1, so each frame has one sample. With a null
// table the file gets its settings but no signal rows.
std::unique_ptr<C3DFile> MakeSkillTechMotionFile(const SkillTechRecording& recording, CDataTable* table,
                                                 const std::string& name) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(name, table, 9);
  file->SetPointUnits("mm");
  file->SetPointRate(recording.rate);
  file->SetAnalogRate(recording.rate);
  file->SetAnalogToPointRatio(1);
  file->SetFrameRange(1, recording.frames);
  file->SetPointScale(-1.0f);
  file->SetAnalogGenScale(1.0f);
  file->m_PointLabelLength = file->m_PointDescriptionLength = 20;
  file->m_AnalogLabelRecordSizes[1] = file->m_AnalogLabelRecordSizes[3] = file->m_AnalogLabelRecordSizes[5] = 20;
  if (table != nullptr) {
    ::c3d::AddFrameRows(*file, *table);
    for (const SkillTechItem& item : recording.items) {
      AddFileRow(*file, *table, "ORIGIN", item.name, SignalTypes::LINK_MODEL_BASED, true, 3, item.origin);
      AddFileRow(*file, *table, "ROTATION", item.name, SignalTypes::LINK_MODEL_BASED, true, 9, item.rotation);
      // The array is empty for nine-value recordings, which therefore get no LENGTH row.
      if (!item.length.empty())
        AddFileRow(*file, *table, "LENGTH", item.name, SignalTypes::LINK_MODEL_BASED, true, 3, item.length);
    }
  }
  file->UpdateParameterGroups();
  return file;
}

// ===================================== MRI knee =====================================

bool ParseMriKneeText(std::string_view text, MriKneePoses& poses, std::string& error) {
  poses = MriKneePoses();
  // Lines of another locale (decimal commas, semicolons between the values) read whole.
  std::string owned;
  text = TextInTabsAndPoints(text, "", 12 * kMriBones, owned);
  size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte-order mark
  size_t lineNumber = 0;
  std::vector<std::string_view> fields;
  while (pos < text.size()) {
    const size_t lf = text.find('\n', pos);
    std::string_view line = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    // Counts skipped lines as well, so that a refusal names the line's place in the text and not
    // its frame.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A blank line ends the data, and whatever follows it is ignored. If it comes first, no frame
    // is read and the text is refused below.
    if (TrimmedView(line).empty()) break;
    // A line with no blank or tab after its first character is passed over, not refused: "120" is
    // skipped, while "1 2" goes on to the field count.
    if (line.find_first_of(" \t", 1) == std::string_view::npos) continue;
    SplitFields(TrimmedView(line), FieldSplit::tabsAndBlanks, fields);
    // A last line the end of the file cut short of its three blocks is left out.
    if (IsCutLastLine(text, TrimmedView(line))) {
      const LastRow last = CheckLastRow(text, TrimmedView(line), fields.size(), 12 * kMriBones,
                                        "frame " + std::to_string(poses.frames + 1));
      poses.warnings.push_back(last.warning + ".");
      // Leaves the loop without an error, so the frames before the cut line are kept. A cut line
      // that is kept must still pass the count of 36 below.
      if (!last.keep) break;
    }
    if (fields.size() != 12 * kMriBones) {
      error = "line " + std::to_string(lineNumber) + " holds " + std::to_string(fields.size()) +
              " fields, not three blocks of 12 numbers.";
      return false;
    }
    for (int b = 0; b < kMriBones; ++b) {
      MriBlock block;
      for (size_t i = 0; i < 12; ++i) {
        // Twelve fields a bone, nine of rotation and then three of position: b = 1 and i = 10 read
        // field 22 into position[1] of the second block.
        float& target = i < 9 ? block.rotation[i] : block.position[i - 9];
        const std::string_view cell = fields[static_cast<size_t>(b) * 12 + i];
        if (!ParseFloat(cell, target)) {
          error = "line " + std::to_string(lineNumber) + " holds \"" + std::string(cell.substr(0, 40)) +
                  "\", which is no number.";
          return false;
        }
      }
      // Blocks are added before the whole line is known to be good, so blocks.size() equals frames
      // * kMriBones only when the function returns true.
      poses.blocks.push_back(block);
    }
    ++poses.frames;
  }
  if (poses.frames == 0) {
    error = "it holds no data line.";
    return false;
  }
  return true;
}

namespace {

// Created empty on first use, so a maker can be installed during another source file's static
// initialisation, whatever order the files start in.
MriKneeModelMaker& MriMaker() {
  static MriKneeModelMaker maker;
  return maker;
}

}  // namespace

// Of the poses only the frame count is used here; the blocks are not read.
std::unique_ptr<C3DFile> MakeMriKneeMotionFile(const MriKneePoses& poses, CDataTable* table, const std::string& name) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(name, table, 9);
  file->SetPointScale(-1.0f);
  file->SetAnalogToPointRatio(1);
  file->SetAnalogGenScale(1.0f);
  file->SetFrameRange(1, poses.frames);
  file->m_PointLabelLength = file->m_PointDescriptionLength = 20;
  file->m_AnalogLabelRecordSizes[1] = file->m_AnalogLabelRecordSizes[3] = file->m_AnalogLabelRecordSizes[5] = 20;
  file->SetDataStart(9 + 2);
  file->SetPointUsed(0);
  if (table != nullptr) AddFileRow(*file, *table, "FRAMES", "", SignalTypes::FRAME_NUMBERS, false, 1, {});
  file->UpdateParameterGroups();
  return file;
}

// Replaces the maker in place, so a reference handed out earlier by InstalledMriKneeModelMaker
// shows the new one.
void SetMriKneeModelMaker(MriKneeModelMaker maker) { MriMaker() = std::move(maker); }

// Test the result before calling it: an empty std::function throws std::bad_function_call.
const MriKneeModelMaker& InstalledMriKneeModelMaker() { return MriMaker(); }

}  // namespace kw::importers
