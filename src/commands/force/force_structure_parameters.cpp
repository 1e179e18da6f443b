/*
 * Turns the list parameters of the force structure command into one record per structure,
 * evaluates the records for a file and puts the result in the file's force structures. The records
 * hold texts, because a corner or speed may be an expression with another value in another file;
 * the command therefore parses once and evaluates again for each file. Evaluation works on a copy,
 * so a refused text leaves the file's structures as they were. The opposite path reads a file's
 * structures into records and writes records back into the command's parameters. Corners are in
 * the file's point unit in the records and in metres in the file's structures.
 */
#include "commands/force/force_structure_parameters.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>

#include "commands/force/force_command_support.h"
#include "core/refusal_line.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/command_dialogs.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {

constexpr const char* kStructureCornerNames[4] = {"CORNER1", "CORNER2", "CORNER3", "CORNER4"};

// Item s of a list that holds one item per structure or one for all.
template <typename T>
T ItemFor(const std::vector<T>& list, size_t s) {
  // The index is not checked: the list must hold one item or more than s items, so callers compare
  // its size first. The list {5} gives 5 for any s; {5, 7} gives 7 for s = 1.
  return list.size() == 1 ? list[0] : list[s];
}

template <typename T>
bool OneOrEach(const std::vector<T>& list, size_t n) {
  // With n = 0 an empty list passes, as does a single item, which no structure then reads.
  return list.size() == n || list.size() == 1;
}

}  // namespace

// The first inconsistency ends the parse with false and leaves the records filled up to that
// point. The texts of corners and speeds are only distributed here; whether they give numbers is
// found out per file in EvaluateRecords.
bool ParseForceStructureParameters(const CCommandBase& command, CProcessingLog& log,
                                   CForceStructureParameterItems& records, bool& update) {
  const int used = command.GetIntValue("USED");
  update = command.GetBoolValue("UPDATE_C3D_FILE");
  // This must come before the conversion to size_t, where -1 would become an enormous count for
  // the resize.
  if (used < 0) {
    log.AddString(FormatStdString("\tError! - Processing aborted. The number of structures (%d) cannot be negative", used),
                  LOG_ERROR);
    return false;
  }
  const size_t n = static_cast<size_t>(used);
  // The resize keeps elements that are already there and platforms are appended further down, so
  // the caller has to pass empty records.
  records.items.resize(n);
  auto& items = records.items;

  std::vector<int> types;
  command.GetIntListValue("TYPE", types);
  // With USED = 0 an empty list is accepted; with USED = 3 the list needs one or three types.
  if (types.size() != n && types.size() != 1) {
    log.AddMessageInts(25006, static_cast<int32_t>(types.size()), used);
    return false;
  }
  for (size_t s = 0; s < n; ++s) items[s].type = ItemFor(types, s);

  std::vector<int> surfaceCounts;
  command.GetIntListValue("NUM_SURFACES_OUT", surfaceCounts);
  // An empty list is caught first so that it gets a message of its own instead of the count
  // mismatch below.
  if (n != 0 && surfaceCounts.empty()) {
    log.AddMessage(25007);
    return false;
  }
  if (n != 0 && !OneOrEach(surfaceCounts, n)) {
    log.AddString(FormatStdString("\tError! - Processing aborted. The number of NUM_SURFACES_OUT values (%d) is "
                                  "inconsistent with the number of structures (%d)",
                                  static_cast<int>(surfaceCounts.size()), used),
                  LOG_ERROR);
    return false;
  }
  // Counts surfaces over all structures: NUM_SURFACES_OUT = 2 with USED = 3 gives 6. A negative
  // count is taken as no surfaces.
  size_t total = 0;
  for (size_t s = 0; s < n; ++s) {
    const int count = ItemFor(surfaceCounts, s);
    items[s].surfaces.resize(static_cast<size_t>(std::max(count, 0)));
    total += items[s].surfaces.size();
  }
  std::array<std::vector<std::string>, 4> corners;
  for (int k = 0; k < 4; ++k) {
    command.GetListValue(kStructureCornerNames[k], corners[static_cast<size_t>(k)]);
    // Three coordinates are needed per surface, so 6 surfaces need 18 items in each corner list.
    // Surplus items are accepted and not read.
    if (corners[static_cast<size_t>(k)].size() < 3 * total) {
      log.AddMessageInts(25008, k + 1, used);
      return false;
    }
  }
  // j numbers the surfaces across all structures and is not reset. With surface counts {2, 1}, the
  // single surface of FS2 has j = 2 and takes items 6, 7 and 8 of each corner list.
  size_t j = 0;
  for (auto& record : items)
    for (auto& surface : record.surfaces) {
      for (size_t k = 0; k < 4; ++k)
        surface.corners[k] = {corners[k][3 * j], corners[k][3 * j + 1], corners[k][3 * j + 2]};
      ++j;
    }

  std::vector<int> platformCounts;
  command.GetIntListValue("NUM_FP_IN", platformCounts);
  // No test for n = 0 is needed, since an empty list then matches; with structures present an
  // empty list is refused.
  if (!OneOrEach(platformCounts, n)) {
    log.AddMessageInts(25009, static_cast<int32_t>(platformCounts.size()), used);
    return false;
  }
  size_t platforms = 0;
  // Negative counts add nothing here and run no pass of the loop below, so the total and the
  // number of indices read agree.
  for (size_t s = 0; s < n; ++s) platforms += static_cast<size_t>(std::max(ItemFor(platformCounts, s), 0));
  std::vector<int> indices;
  command.GetIntListValue("FP_INDEX", indices);
  // The exact match is what keeps indices[next++] within the list.
  if (indices.size() != platforms) {
    log.AddMessageInts(25010, static_cast<int32_t>(indices.size()), static_cast<int32_t>(platforms));
    return false;
  }
  // The platform indices are one flat list cut up by the counts: NUM_FP_IN {2, 1} with FP_INDEX
  // {1, 2, 3} gives platforms 1 and 2 to FS1 and platform 3 to FS2.
  size_t next = 0;
  for (size_t s = 0; s < n; ++s)
    for (int k = 0; k < ItemFor(platformCounts, s); ++k) {
      const int platform = indices[next++];
      // A platform a structure lists twice would give it that platform's force twice.
      const auto& inputs = items[s].inputPlatforms;
      // The search covers this structure's platforms alone; two structures may name the same
      // platform.
      if (std::find(inputs.begin(), inputs.end(), platform) != inputs.end()) {
        log.AddString(FormatStdString("\tError! FP_INDEX holds \"%s\", which gives structure FS%zu platform %d twice; "
                                      "its force would be taken twice.",
                                      command.GetValue("FP_INDEX").c_str(), s + 1, platform),
                      LOG_ERROR);
        return false;
      }
      items[s].inputPlatforms.push_back(platform);
    }

  std::vector<std::string> speeds;
  command.GetListValue("SPEED_VALUES", speeds);
  if (!speeds.empty()) {
    // Unlike the types, one speed does not serve all structures: a list that is given needs an
    // item for each.
    if (speeds.size() != n) {
      log.AddMessageInts(25011, static_cast<int32_t>(speeds.size()), used);
      return false;
    }
    for (size_t s = 0; s < n; ++s) items[s].speedValue = speeds[s];
  }
  // Channel, scale and offset of the speed: one text per structure, an empty text keeps the
  // file's figure.
  const std::pair<const char*, std::string CForceStructureParameters::*> speedTexts[] = {
      {"SPEED_CHANNELS", &CForceStructureParameters::speedChannel},
      {"SPEED_SCALES", &CForceStructureParameters::speedScale},
      {"SPEED_OFFSETS", &CForceStructureParameters::speedOffset}};
  // Each pass fills one record field through its member pointer. An absent list leaves the field
  // as the record had it.
  for (const auto& [name, field] : speedTexts) {
    std::vector<std::string> texts;
    command.GetListValue(name, texts);
    if (texts.empty()) continue;
    if (texts.size() != n) {
      log.AddString(FormatStdString("\tError! - Processing aborted. The number of %s values (%d) is inconsistent "
                                    "with the number of structures (%d)",
                                    name, static_cast<int>(texts.size()), used),
                    LOG_ERROR);
      return false;
    }
    // Trimming makes an item of blanks empty, and EvaluateRecords then keeps the file's figure for
    // it.
    for (size_t s = 0; s < n; ++s) items[s].*field = TrimmedBlanks(texts[s]);
  }
  std::vector<bool> flags;
  command.GetBoolListValue("USE_FORCES_FOR_KINETICS", flags);
  // An absent list leaves the flag the record was created with.
  if (!flags.empty()) {
    if (!OneOrEach(flags, n)) {
      log.AddMessageInts(25012, static_cast<int32_t>(flags.size()), used);
      return false;
    }
    for (size_t s = 0; s < n; ++s) items[s].useForKinetics = ItemFor(flags, s);
  }
  // Emptied so that the kinetics flags cannot be taken for those of COMBINE_INPUT_FORCES, whatever
  // the next call does with an absent parameter.
  flags.clear();
  command.GetBoolListValue("COMBINE_INPUT_FORCES", flags);
  if (!flags.empty()) {
    if (!OneOrEach(flags, n)) {
      log.AddMessageInts(25013, static_cast<int32_t>(flags.size()), used);
      return false;
    }
    for (size_t s = 0; s < n; ++s) items[s].combineForces = ItemFor(flags, s);
  }
  return true;
}

// The counterpart of ParseForceStructureParameters. It writes one item per structure, not the
// short form of one item for all, and flattens surfaces and platforms in structure order, the
// order in which the parser's running indices take them up again.
void WriteForceStructureCommandParameters(const CForceStructureParameterItems& records, CCommandBase& command) {
  std::vector<int> types, surfaces, platformCounts, platforms;
  std::array<std::vector<std::string>, 4> corners;
  std::vector<std::string> speeds, channels, scales, offsets;
  std::vector<bool> kinetics, combine;
  for (const CForceStructureParameters& r : records.items) {
    types.push_back(r.type);
    surfaces.push_back(static_cast<int>(r.surfaces.size()));
    // A corner with fewer than three texts is padded with empty ones. Otherwise the coordinates of
    // all later surfaces would move up in the flat list.
    for (const CStructureSurfaceParameters& surface : r.surfaces)
      for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c < 3; ++c) corners[k].push_back(c < surface.corners[k].size() ? surface.corners[k][c] : "");
    platformCounts.push_back(static_cast<int>(r.inputPlatforms.size()));
    platforms.insert(platforms.end(), r.inputPlatforms.begin(), r.inputPlatforms.end());
    speeds.push_back(r.speedValue);
    channels.push_back(r.speedChannel);
    scales.push_back(r.speedScale);
    offsets.push_back(r.speedOffset);
    kinetics.push_back(r.useForKinetics);
    combine.push_back(r.combineForces);
  }
  command.SetValue("USED", FormatStdString("%d", static_cast<int>(records.items.size())));
  command.SetIntListValue("TYPE", types);
  command.SetIntListValue("NUM_SURFACES_OUT", surfaces);
  for (size_t k = 0; k < 4; ++k) command.SetListValue(kStructureCornerNames[k], corners[k]);
  command.SetIntListValue("NUM_FP_IN", platformCounts);
  command.SetIntListValue("FP_INDEX", platforms);
  command.SetListValue("SPEED_VALUES", speeds);
  // Channel, scale and offset go into the script only when a structure has one.
  auto setOptional = [&command](const char* name, const std::vector<std::string>& texts) {
    // One text is enough to write the whole list, empty items included, because the parser wants
    // as many items as structures. If all are empty the list is written empty and the parser skips
    // it.
    const bool any = std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
    command.SetListValue(name, any ? texts : std::vector<std::string>{});
  };
  setOptional("SPEED_CHANNELS", channels);
  setOptional("SPEED_SCALES", scales);
  setOptional("SPEED_OFFSETS", offsets);
  command.SetBoolListValue("USE_FORCES_FOR_KINETICS", kinetics);
  command.SetBoolListValue("COMBINE_INPUT_FORCES", combine);
  // Comes after all the values are set, so that the script text can take them in.
  command.RefreshScriptText();
}

void CopyForceStructureParameterItems(const CForceStructureParameterItems& source,
                                      CForceStructureParameterItems& target) {
  // Resizing to the source's length also drops surplus records the target held before.
  target.items.resize(source.items.size());
  for (size_t i = 0; i < source.items.size(); ++i) target.items[i] = source.items[i];
}

namespace {

// The speed figures a structure had before the records were applied (kept for empty texts).
struct SpeedFigures {
  // The zeros serve a structure the file did not have before, when its speed texts are empty.
  int32_t channel = 0;
  float value = 0.0f, scale = 0.0f, offset = 0.0f;
};

// The structures the records give the file, every corner and speed text evaluated once for it;
// false with the refusal, the file untouched, when one gives no number there.
bool EvaluateRecords(const ZIdCapDataFile& file, CForceStructureParameterItems& records,
                     const std::vector<SpeedFigures>& kept, std::vector<CForceStructureItem>& structures,
                     std::string& refusal) {
  CProcessingLog scratch;  // the evaluation's own messages are not reported
  const std::string path = file.GetFileName();
  // Starting from the file's own structures keeps what the records do not set, such as the
  // direction of movement. The resize then cuts surplus structures or adds new ones.
  structures = file.m_ForceStructureItems.items;
  structures.resize(records.items.size());
  const float factor = static_cast<float>(kw::force::FileLengthFactor(file));
  // Builds the refusal and returns false, so that a caller can leave with it in one statement.
  // Structures are counted from 1 in the text, so index 0 is named FS1.
  auto refuse = [&](const char* parameter, size_t structure, const std::string& item) {
    refusal = FormatStdString("%s of structure FS%zu holds \"%s\", which gives no number for %s; its structures are "
                              "unchanged",
                              parameter, structure + 1, item.c_str(), path.c_str());
    return false;
  };
  for (size_t i = 0; i < records.items.size(); ++i) {
    CForceStructureParameters& record = records.items[i];
    CForceStructureItem& structure = structures[i];
    // Records are matched to the file's earlier structures by position. A record past their end
    // gets zeros.
    const SpeedFigures before = i < kept.size() ? kept[i] : SpeedFigures{};
    structure.combineForces = record.combineForces;
    structure.secondFlag = record.secondFlag;
    structure.useForKinetics = record.useForKinetics;
    structure.type = static_cast<int16_t>(record.type);
    // Three cases: an empty text keeps the earlier channel, a text that evaluates replaces it, and
    // one that does not ends the evaluation for this file.
    if (record.speedChannel.empty()) {
      structure.speedChannel = before.channel;
    } else if (const std::optional<int> channel = kw::force::EvaluateIntText(record.speedChannel, path, scratch)) {
      structure.speedChannel = *channel;
    } else {
      return refuse("SPEED_CHANNELS", i, record.speedChannel);
    }
    // Value, scale and offset follow the same rule as the channel, but as floats; the table ties
    // each parameter name to its text, earlier figure and target.
    const std::tuple<const char*, const std::string*, float, float*> speeds[] = {
        {"SPEED_VALUES", &record.speedValue, before.value, &structure.speedValue},
        {"SPEED_SCALES", &record.speedScale, before.scale, &structure.speedScale},
        {"SPEED_OFFSETS", &record.speedOffset, before.offset, &structure.speedOffset}};
    for (const auto& [parameter, text, was, field] : speeds) {
      if (text->empty()) {
        *field = was;
      } else if (const std::optional<float> value = kw::force::EvaluateFloatText(*text, path, scratch)) {
        *field = *value;
      } else {
        return refuse(parameter, i, *text);
      }
    }
    // The direction goes the other way, from the file's structure into the record. It is
    // overwritten for each file the records are evaluated for.
    record.directionOfMovement =
        FormatStdString("VECTOR(%f,%f,%f)", structure.directionOfMovement[0], structure.directionOfMovement[1],
                        structure.directionOfMovement[2]);
    structure.inputPlatforms = record.inputPlatforms;
    structure.surfaces.resize(record.surfaces.size());
    for (size_t j = 0; j < record.surfaces.size(); ++j)
      for (size_t k = 0; k < 4; ++k)
        for (size_t c = 0; c < 3; ++c) {
          // A missing or empty text evaluates to -999999 and is accepted as an unset coordinate.
          // The same number from a text that is not empty is refused, as is a text without a
          // number.
          const auto& texts = record.surfaces[j].corners[k];
          const std::string text = c < texts.size() ? texts[c] : std::string();
          // A corner an expression gives as the missing value is no corner either.
          const std::optional<float> value = kw::force::EvaluateFloatText(text, path, scratch);
          if (!value || (*value == kw::force::kNoData && !text.empty())) return refuse(kStructureCornerNames[k], i, text);
          structure.surfaces[j].corners[k][c] = *value;
        }
    // Done once per structure, after all its corners are filled in file units. A corner at 400 in
    // a file in millimetres, with factor 0.001, becomes 0.4 m.
    ScaleForceStructureCorners(factor, structure);
  }
  return true;
}

// The entries stand in the order of the file's structures, since EvaluateRecords looks them up by
// index.
std::vector<SpeedFigures> CurrentSpeedFigures(const ZIdCapDataFile& file) {
  std::vector<SpeedFigures> figures;
  for (const CForceStructureItem& s : file.m_ForceStructureItems.items)
    figures.push_back({s.speedChannel, s.speedValue, s.speedScale, s.speedOffset});
  return figures;
}

}  // namespace

// The file is assigned after the whole evaluation has succeeded; on false it is untouched and
// refusal says why. Parameter groups and signals are not renewed here, as they are in the
// command's Execute.
bool ApplyForceStructureParameters(ZIdCapDataFile& file, CForceStructureParameterItems& records, std::string& refusal) {
  std::vector<CForceStructureItem> structures;
  if (!EvaluateRecords(file, records, CurrentSpeedFigures(file), structures, refusal)) return false;
  file.m_ForceStructureItems.items = std::move(structures);
  return true;
}

void ReportForceStructureParameters(CProcessingLog& log, const ZIdCapDataFile& file) {
  // Leaves before any text is formatted when the log takes nothing.
  if (log.IsOff()) return;
  log.AddString("\tForce Structure Parameters\n", LOG_INFORMATION);
  log.AddTextPair("\tFile=\t", file.GetFileName(), LOG_INFORMATION);
  int s = 0;
  for (const CForceStructureItem& structure : file.m_ForceStructureItems.items) {
    // The counter is raised before printing, so the first structure is FS1.
    log.AddString(FormatStdString("\n\tForce Structure\tFS%d", ++s), LOG_INFORMATION);
    log.AddString(structure.combineForces ? "\tCombine All Forces=\tTRUE" : "\tCombine All Forces=\tFALSE",
                  LOG_INFORMATION);
    log.AddString(structure.useForKinetics ? "\tUse For Kinetics=\t\tTRUE" : "\tUse For Kinetics=\t\tFALSE",
                  LOG_INFORMATION);
    // The channel alone decides for all four speed lines: at -999999 the value, scale and offset
    // are shown as NO_DATA whatever they hold.
    if (structure.speedChannel == static_cast<int32_t>(kw::force::kNoData)) {
      log.AddString("\tSpeed Channel=\t\tNO_DATA", LOG_INFORMATION);
      log.AddString("\tSpeed Value=\t\tNO_DATA", LOG_INFORMATION);
      log.AddString("\tSpeed Scale=\t\tNO_DATA", LOG_INFORMATION);
      log.AddString("\tSpeed Offset=\t\tNO_DATA", LOG_INFORMATION);
    } else {
      log.AddString(FormatStdString("\tSpeed Channel=\t\t%d", structure.speedChannel), LOG_INFORMATION);
      log.AddString(FormatStdString("\tSpeed Value=\t\t%f", structure.speedValue), LOG_INFORMATION);
      log.AddString(FormatStdString("\tSpeed Scale=\t\t%f", structure.speedScale), LOG_INFORMATION);
      log.AddString(FormatStdString("\tSpeed Offset=\t\t%f", structure.speedOffset), LOG_INFORMATION);
    }
    // The first component decides whether the whole vector counts as missing.
    const float* d = structure.directionOfMovement;
    log.AddString(d[0] == kw::force::kNoData
                      ? std::string("\tDirection of Movement=\tNO_DATA")
                      : FormatStdString("\tDirection of Movement=\tVECTOR(%f,%f,%f)", d[0], d[1], d[2]),
                  LOG_INFORMATION);
    std::string indices = "\tForce Platform Indices=\t";
    for (int32_t p : structure.inputPlatforms) indices += FormatStdString("   %d", p);
    log.AddString(indices, LOG_INFORMATION);
    // Corners are printed as the structure holds them, without conversion to the file's unit.
    for (const CStructureSurface& surface : structure.surfaces)
      for (int k = 0; k < 4; ++k)
        log.AddString(FormatStdString("\tCorner%d=\t\t\t(%f,%f,%f)", k + 1, surface.corners[k][0],
                                      surface.corners[k][1], surface.corners[k][2]),
                      LOG_INFORMATION);
  }
}

// Fills the records with the file's structures as texts, replacing what they held. The speed
// figures become texts that are not empty, so applying these records to another file sets its
// speeds instead of keeping them.
void TakeOverForceStructures(const ZIdCapDataFile& file, CForceStructureParameterItems& records) {
  const std::vector<CForceStructureItem>& structures = file.m_ForceStructureItems.items;
  records.items.resize(structures.size());
  const double factor = kw::force::FileLengthFactor(file);
  for (size_t i = 0; i < structures.size(); ++i) {
    const CForceStructureItem& item = structures[i];
    CForceStructureParameters& record = records.items[i];
    record.combineForces = item.combineForces;
    record.secondFlag = item.secondFlag;
    record.useForKinetics = item.useForKinetics;
    record.type = item.type;  // taken from the file, so that a round trip keeps it
    record.speedValue = FormatStdString("%f", item.speedValue);
    record.speedChannel = FormatStdString("%d", item.speedChannel);
    record.speedScale = FormatStdString("%f", item.speedScale);
    record.speedOffset = FormatStdString("%f", item.speedOffset);
    record.directionOfMovement = FormatStdString("VECTOR(%f,%f,%f)", item.directionOfMovement[0],
                                                 item.directionOfMovement[1], item.directionOfMovement[2]);
    record.inputPlatforms = item.inputPlatforms;
    record.surfaces.resize(item.surfaces.size());
    for (size_t j = 0; j < item.surfaces.size(); ++j)
      for (size_t k = 0; k < 4; ++k) {
        std::vector<std::string>& texts = record.surfaces[j].corners[k];
        // The resize above keeps surfaces that were already in the record, so their old texts have
        // to go before three new ones are appended.
        texts.clear();
        // The quotient is rounded to float before printing, which removes the digits that come
        // from the stored float. 0.4 m is held as about 0.400000006; divided by 0.001 it would
        // print as 400.000006, but as a float it prints as 400.000000.
        for (size_t c = 0; c < 3; ++c)
          texts.push_back(FormatStdString(
              "%f", static_cast<double>(static_cast<float>(item.surfaces[j].corners[k][c] / factor))));
      }
  }
}

// The parameter names must agree with those ParseForceStructureParameters reads and
// WriteForceStructureCommandParameters writes. The number rules describe single items; whether the
// lists fit together in length is checked by the parser.
CCommandModifyForceStructure::CCommandModifyForceStructure() {
  SetNames({"Modify_Force_Structure_Parameters"});
  InRecalcPipeline = true;
  Description =
      "Modify Force Structure parameters in a C3D File.\nThe Types are defined in the documentation. All units should "
      "be in the units of the C3D parameter";
  AddParameter("USED", PARAM_INT, "", true);
  AddParameter("TYPE", PARAM_INT, "", true);
  AddParameter("NUM_FP_IN", PARAM_INT, "", true);
  AddParameter("FP_INDEX", PARAM_INT, "", true);
  AddParameter("NUM_SURFACES_OUT", PARAM_INT, "", true);
  AddParameter("SPEED_VALUES", PARAM_TEXT, "", true);
  AddParameter("SPEED_CHANNELS", PARAM_TEXT, "", true);
  AddParameter("SPEED_SCALES", PARAM_TEXT, "", true);
  AddParameter("SPEED_OFFSETS", PARAM_TEXT, "", true);
  for (const char* corner : kStructureCornerNames) AddParameter(corner, PARAM_TEXT, "", true);
  AddAliasedParameter({"USE_FORCES_FOR_KINETICS", "ASSIGN_FORCES_FOR_KINETICS"}, "TRUE", PARAM_TEXT, true);
  AddParameter("COMBINE_INPUT_FORCES", PARAM_TEXT, "FALSE", true);
  AddParameter("UPDATE_C3D_FILE", PARAM_TEXT, "FALSE", true);
  // One count, type, speed and list of corners per structure; the speeds and corners are numbers
  // or expressions of the file (an empty speed item keeps the file's).
  using kw::pipeline::RealNumber;
  using kw::pipeline::WholeNumber;
  // The file counts its structures in 16 bits.
  DescribeNumber("USED", WholeNumber().AtLeast(0).AtMost(32767));
  // Types are kept as 16-bit words, to which EvaluateRecords narrows them, so a larger number
  // would turn into another type.
  DescribeNumber("TYPE", kw::force::StoredWord().List());
  // The lower limit 0 rules out negative counts and platform indices, which a 16-bit word could
  // otherwise hold.
  for (const char* counts : {"NUM_FP_IN", "FP_INDEX", "NUM_SURFACES_OUT"})
    DescribeNumber(counts, kw::force::StoredWord(0).List());
  // The item may be an expression, so its value is known when the command evaluates it for a file.
  DescribeNumber("SPEED_CHANNELS", WholeNumber().List().AtLeast(0).EvaluatedInFilesByCommand());
  for (const char* speed : {"SPEED_VALUES", "SPEED_SCALES", "SPEED_OFFSETS"})
    DescribeNumber(speed, RealNumber().List().EvaluatedInFilesByCommand());
  for (const char* corner : kStructureCornerNames) DescribeNumber(corner, RealNumber().List().EvaluatedInFilesByCommand());
}

std::unique_ptr<CCommandBase> CCommandModifyForceStructure::CreateInstance() const {
  return std::make_unique<CCommandModifyForceStructure>();
}

// Mismatched list lengths are not found here but in Execute, by ParseForceStructureParameters.
bool CCommandModifyForceStructure::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandModifyForceStructure::EditParameters() {
  if (!kw::pipeline::HasCommandDialog<CForceStructureParameterItems>()) return EditParametersAsText();
  CForceStructureParameterItems records;
  CProcessingLog scratch;
  bool update = false;
  // The result is ignored on purpose of editing: parameters that do not fit together still open
  // the dialog, with the records read up to the mismatch, and the messages stay in the scratch
  // log.
  ParseForceStructureParameters(*this, scratch, records, update);
  // A cancelled dialog leaves the command's parameters untouched, as nothing has been written to
  // them yet.
  if (!kw::pipeline::RunCommandDialog(records)) return false;
  CForceStructureParameterItems copy;
  CopyForceStructureParameterItems(records, copy);
  // UPDATE_C3D_FILE is not among the parameters written, so it keeps its value through the dialog.
  WriteForceStructureCommandParameters(copy, *this);
  return true;
}

// Parameters that do not parse stop the run before any file is touched. After that files are
// handled one by one: a refused file is logged and skipped, the others are still changed, and the
// result is false at the end.
bool CCommandModifyForceStructure::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  CForceStructureParameterItems records;
  bool update = false;
  if (!ParseForceStructureParameters(*this, log, records, update)) {
    log.AddMessage(25014);
    return false;
  }
  std::vector<ZIdCapDataFile*> files;
  // The calibration setting goes before the active-file setting. A missing calibration file is an
  // error, whereas no active file or an empty selection leaves the list empty and the command
  // succeeds without doing anything.
  if (calibrationFileOnly) {
    ZIdCapDataFile* calibration = g_pWorkspaceFileList ? g_pWorkspaceFileList->activeCalibrationFile : nullptr;
    if (calibration == nullptr) {
      log.AddString("\tError! Modify_Force_Structure_Parameters: the active file has no calibration file.", LOG_ERROR);
      return false;
    }
    files.push_back(calibration);
  } else if (activeFileOnly) {
    if (g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetActiveFile() != nullptr)
      files.push_back(g_pWorkspaceFileList->GetActiveFile());
  } else {
    for (int32_t i = 0; g_pWorkspaceFileList && i < g_pWorkspaceFileList->GetSelectedCount(); ++i)
      if (ZIdCapDataFile* file = g_pWorkspaceFileList->GetSelectedFile(i)) files.push_back(file);
  }
  // Kept outside the loop, so that a folder chosen for one file is offered again for the next.
  std::string rememberedFolder;
  bool refused = false;
  for (ZIdCapDataFile* motionFile : files) {
    log.AddMessageArg(24000, motionFile->GetFileName());
    auto* file = dynamic_cast<C3DFile*>(motionFile);
    // A file of another kind is skipped with a warning and does not make the command fail.
    if (file == nullptr) {
      log.AddString("\tWarning! " + motionFile->GetFileName() + " is not a C3D file; its structures were not changed.",
                    LOG_WARNING);
      continue;
    }
    std::vector<CForceStructureItem> structures;
    std::string unevaluated;
    // The speed figures are read from this file before it changes, so empty speed texts keep its
    // own figures and not those of the file before it.
    if (!EvaluateRecords(*file, records, CurrentSpeedFigures(*file), structures, unevaluated)) {
      kw::core::LogRefusal(log, unevaluated + ".");
      refused = true;
      continue;
    }
    // A copy of the whole member, not just its items, for the restore below.
    const auto structuresBefore = file->m_ForceStructureItems;
    // The structures are put back whole when a save of the file would then have no room for a list
    // it cannot do without.
    std::string unwritten;
    // The structures are assigned before the groups are updated, and by copy, because they are
    // needed once more after the rewrite.
    const bool whole = file->RewriteTogether([&] {
      file->m_ForceStructureItems.items = structures;
      file->UpdateForceGroups();
    }, unwritten);
    if (!whole) {
      // The old structures go back first; the platform parameters are then read again and the
      // signals recomputed, so that no signal of the rejected structures stays behind.
      file->m_ForceStructureItems = structuresBefore;
      file->ReadForcePlatformParameters();
      file->ComputeForcePlatformSignals();
      kw::core::LogRefusal(log, file->GetFileName() + " is left unchanged: " + unwritten + ".");
      refused = true;
      continue;
    }
    file->m_ForceStructureItems.items = structures;  // again: what FORCE_STRUCTURE cannot hold
    // Runs after the final assignment, so that the signals follow the structures as evaluated, and
    // before the model is recomputed.
    file->ComputeForcePlatformSignals();
    ReportForceStructureParameters(log, *file);
    // A calibration file has its signals renewed but starts no recomputation of a model; neither
    // does a file without a model.
    if (!IsCalibrationFile(file)) {
      if (IWorkspaceLinkModel* model = kw::force::ModelOfFile(*file)) {
        // Results computed with the old structures are deleted before the model computes new ones.
        if (file->m_pDataTable != nullptr)
          file->m_pDataTable->DeleteTypeInFile(file->GetFileName(), SignalTypes::KINETIC_KINEMATIC);
        model->RecomputeFile(*file, log);
      }
    }
    // A failed save makes the command return false, but the change to the open file stays.
    if (update && !kw::force::SaveIntoOwnFolder(*file, rememberedFolder, log)) refused = true;
  }
  return !refused;
}
