/*
 * Exports trials as C3D files for Polygon, with a marker set file beside each one whose trial has
 * a link model. Execute reads the mappings of events, segments and items once and calls
 * WritePolygonC3DFile for each name. That function checks the request, adds temporary targets to
 * the workspace, collects parameter writes, exports to memory, writes the result and removes the
 * temporary targets again. Landmarks it adds to the model stay there. The two dialog functions
 * turn the command's parallel text lists into mapping rows and back, so the order of those lists
 * is shared between reading and writing.
 */
#include "commands/file_save_export/polygon_export_command.h"

#include <algorithm>
#include <filesystem>

#include "commands/event_creation/event_command_support.h"
#include "commands/file_save_export/export_c3d_command.h"
#include "commands/file_save_export/tool_export_support.h"
#include "commands/model_building/model_building_commands.h"
#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "exporters/export_paths.h"
#include "exporters/tool_parameters.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_base.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_properties.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/command_signals.h"
#include "pipeline/file_patterns.h"
#include "pipeline/output_paths.h"
#include "pipeline/result_signals.h"
#include "workspace/c3d_export.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

using kw::exporters::CStringTriple;
using kw::exporters::PolygonEventMapping;
using kw::exporters::SignalIdentity;

namespace {

// Stands for a coordinate that has no value. CopySignalToTarget writes it for components the
// source does not store, and compares the first coordinate with it to mark the whole point as
// missing.
constexpr float kPolygonMissing = -999999.0f;

// The order is a contract: EventRowsOf passes the lists by index, and WritePolygonDialogValues
// fills them by the same index from its array of fields. Moving a name here without the other two
// would swap columns.
const char* const kEventLists[6] = {"KSX_EVENT_NAME",        "POLYGON_EVENT_NAME", "POLYGON_EVENT_CONTEXT",
                                    "POLYGON_EVENT_ICON",    "POLYGON_EVENT_SUBJECT", "EVENT_DESCRIPTIONS"};
// The order is item, type, folder, name, the same in ItemRowsOf and in WritePolygonDialogValues.
const char* const kItemLists[4] = {"POLYGON_SIGNAL_ITEMS_ARRAY", "KSX_SIGNAL_TYPES_ARRAY", "KSX_SIGNAL_FOLDERS_ARRAY",
                                   "KSX_SIGNAL_NAMES_ARRAY"};

std::vector<std::string> ListOf(const CCommandBase& command, const char* name) {
  std::vector<std::string> items;
  command.GetListValue(name, items);
  return items;
}

// The six lists are parallel: entry i of each belongs to the same mapping, as
// WritePolygonDialogValues stores them.
std::vector<PolygonEventMapping> EventRowsOf(const CCommandBase& c) {
  return kw::exporters::PolygonEventRows(ListOf(c, kEventLists[0]), ListOf(c, kEventLists[1]),
                                         ListOf(c, kEventLists[2]), ListOf(c, kEventLists[3]),
                                         ListOf(c, kEventLists[4]), ListOf(c, kEventLists[5]));
}

std::vector<SignalIdentity> ItemRowsOf(const CCommandBase& c) {
  return kw::exporters::PolygonItemRows(ListOf(c, kItemLists[0]), ListOf(c, kItemLists[1]), ListOf(c, kItemLists[2]),
                                        ListOf(c, kItemLists[3]));
}

// A value outside 1 to 3 becomes 1, so 0 or 9 gives 1 and 2 stays 2. This fallback differs from
// the parameter's default, which is 2.
int EndianOf(const CCommandBase& c) {
  const int type = c.GetIntValue("EXPORT_ENDIAN");
  return type >= 1 && type <= 3 ? type : 1;
}

// The names of a POINT type group the file lists (trimmed, empty ones left out), from every part
// of its list (ANGLES, ANGLES2 ...).
std::vector<std::string> PointTypeNames(C3DFile& file, const char* parameter) {
  std::vector<std::string> names, out;
  file.ReadPointNameList(names, parameter);
  for (std::string& name : names) {
    name = kw::pipeline::Trimmed(name);
    if (!name.empty()) out.push_back(name);
  }
  return out;
}

// Describes a text parameter with one dimension, its length in characters. The dimension is taken
// from the text itself, so the two cannot disagree: deg/s gets a dimension of 5.
C3DParameterWrite TextWrite(const std::string& group, const std::string& name, const std::string& text) {
  C3DParameterWrite w;
  w.kind = C3DParameterWrite::kText;
  w.group = group;
  w.name = name;
  w.dimensions = {static_cast<int>(text.size())};
  w.characters = text;
  return w;
}

// The Add_Landmark script of one Polygon landmark, as the model's landmark command takes it.
std::string LandmarkScript(const std::string& model, const std::string& landmark, const std::string& segment,
                           const float at[3]) {
  // The offsets are given as lengths, not percentages, and with six decimals, so 0.05 is written
  // as 0.050000 and anything finer is lost.
  return "Add_Landmark\n /LINK_MODEL_NAME=" + model + "\n /LANDMARK_NAME=" + landmark +
         "\n !/CALIBRATION_FILE=\n !/USER_GENERATED=TRUE\n /USE_PERCENTAGE=FALSE\n !/CALIBRATION_ONLY=FALSE\n "
         "!/USE_TARGETS=FALSE\n /SEGMENT_NAME=" +
         segment + "\n !/TARGET_TYPES=\n !/TARGET_NAMES=\n /MCSX=" + kw::core::FormatFixed(at[0], 6) +
         "\n /MCSY=" + kw::core::FormatFixed(at[1], 6) + "\n /MCSZ=" + kw::core::FormatFixed(at[2], 6) +
         "\n !/LANDMARK_LOCATION=\n;";
}

// Adds (or replaces) the landmarks code + "A" and code + "L" of the segment, one radius in front
// of and beside its distal axis; Add_Landmark reports into the log.
void AddPolygonSegmentLandmarks(CSegment_Base& segment, const std::string& model, const std::string& code,
                                CProcessingLog& log) {
  // A radius of zero or less is replaced by 1, since a zero offset would put both landmarks on the
  // same spot as the axis end.
  const float r = segment.proximalRadius > 0.0f ? segment.proximalRadius : 1.0f;
  int ai = -1, sa = 0, mi = -1, sb = 0, pi = -1, sc = 0;
  segment.GetAxisOrder(ai, sa, mi, sb, pi, sc);
  // An axis with a negative index is not known. Setting its sign to zero takes its offset out of
  // the coordinates below.
  if (ai < 0) sa = 0;
  if (mi < 0) sb = 0;
  if (pi < 0) sc = 0;
  // With a radius of 0.05 and all three signs 1, the anterior point lies at 0, 0.05, -0.05 and the
  // lateral one at -0.05, 0, -0.05. Both share the third coordinate, which follows the first sign.
  const float anterior[3] = {0.0f * r, static_cast<float>(sc) * r, static_cast<float>(-sa) * r};
  const float lateral[3] = {static_cast<float>(-sb) * r, 0.0f * r, static_cast<float>(-sa) * r};
  for (const auto& [suffix, at] : {std::pair{"A", anterior}, std::pair{"L", lateral}}) {
    kw::models::CCommandAddLandmark command;
    // The command takes its input as script text: the text is set, read back and parsed into the
    // parameters, and then the command is executed. Without the parse, Execute would run on
    // parameters that know nothing of this landmark.
    command.SetCachedScriptText(LandmarkScript(model, code + suffix, segment.GetName(), at));
    std::string text = command.GetScriptText();
    ParseCommandText(text, command);
    command.Execute(log, false);
  }
}

// Copies the source into the ORIGINAL TARGET of the name (made when missing); null for no source.
CRow* CopySignalToTarget(const CRow* source, C3DFile& file, const std::string& name, const std::string& description) {
  // A null source is accepted, so callers can pass a failed lookup straight in and test the
  // result.
  if (source == nullptr || g_pDataTable == nullptr) return nullptr;
  const std::string& fileName = file.GetFileName();
  CRow* target = g_pDataTable->FindSignal(fileName, name, SignalTypes::TARGET, false, "");
  if (target == nullptr) {
    file.CreateEmptyTarget(false, name, description);
    // The new target is fetched by a second lookup. If it still can't be found, the function gives
    // up without touching any data.
    target = g_pDataTable->FindSignal(fileName, name, SignalTypes::TARGET, false, "");
  }
  if (target == nullptr) return nullptr;
  target->modelSignalDefinition = source->modelSignalDefinition;
  target->history = source->history;
  const int32_t frames = source->GetFrameCount();
  // The stride is at least 5 values per frame, so that index 3, written below, lies inside the
  // frame. With a stride of 5 the third frame begins at value 10. The buffer is enlarged when it
  // is too short and never shrunk.
  const std::size_t stored = static_cast<std::size_t>(std::max(target->componentsStored, 5));
  if (target->samples.size() < static_cast<std::size_t>(frames) * stored)
    target->samples.resize(static_cast<std::size_t>(frames) * stored, 0.0f);
  for (int32_t f = 0; f < frames; ++f) {
    float* out = &target->samples[static_cast<std::size_t>(f) * stored];
    // GetValue counts frames from 1, the loop from 0, hence f + 1. A source with fewer than three
    // components gets the missing value in the others.
    for (int c = 0; c < 3; ++c) out[c] = c < source->componentsStored ? source->GetValue(f + 1, c) : kPolygonMissing;
    // The fourth value is the residual of a C3D point, where a negative number marks the point as
    // invalid. The first coordinate alone decides it.
    out[3] = out[0] == kPolygonMissing ? -1.0f : 0.0f;
  }
  return target;
}

// The used event mappings of the file: per EVENT_LABEL signal, in table order, the mappings of its name.
std::vector<PolygonEventMapping> UsedEventMappings(const std::string& fileName,
                                                   const std::vector<PolygonEventMapping>& mappings, bool& hasEntry) {
  std::vector<PolygonEventMapping> used;
  int32_t entry = 0;
  // The flag keeps two empty results apart: a file that is not in the table, and one whose labels
  // match no mapping. The caller drops the event writes in the first case.
  hasEntry = g_pDataTable != nullptr && g_pDataTable->FindFileEntry(fileName, entry);
  if (!hasEntry) return used;
  // The row index has no known upper bound here; the first null row ends the loop.
  for (int32_t r = 0;; ++r) {
    const CRow* row = g_pDataTable->GetSignalAt(entry, SignalTypes::EVENT_LABEL, r);
    if (row == nullptr) break;
    if (row->fileName != fileName) continue;
    // Names are compared without regard to case, and the search does not stop at a match. Two
    // mappings for one label are therefore both used, next to each other.
    for (const auto& mapping : mappings)
      if (CompareNoCase(mapping.kestrovaEvent, row->signalName) == 0) used.push_back(mapping);
  }
  return used;
}

}  // namespace

namespace kw::exporters {

// The work goes in a fixed order: refusals that need no change come first, then temporary targets,
// parameter writes, the export to memory, the write to disk and the clean-up. The result is true
// when the output was written in full.
bool WritePolygonC3DFile(const PolygonExportOptions& options, CProcessingLog& log) {
  ZIdCapDataFile* motion =
      g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(options.sourceFile) : nullptr;
  // The cast of a null pointer is null as well, so a file that is not open and one of another
  // format meet in the same test below.
  auto* file = dynamic_cast<C3DFile*>(motion);
  if (file == nullptr || g_pDataTable == nullptr) {
    log.AddMessageArg(24259, options.sourceFile);
    return false;
  }
  const std::string& source = file->GetFileName();
  // The model may be missing. Items, segments, landmarks and the marker set are then skipped, and
  // the trial is still exported with its events.
  IWorkspaceLinkModel* workspaceModel =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName()) : nullptr;
  auto* model = dynamic_cast<LinkModelBase*>(workspaceModel);

  C3DExportOptions save;
  save.processorType = options.processorType >= 1 && options.processorType <= 3 ? options.processorType : 1;
  // The processor type of the source is not kept, so the type chosen on the line above takes
  // effect.
  save.keepProcessorType = false;
  save.floatPoints = true;
  save.omitEmptyTargets = true;
  save.exportProcessedData = false;
  save.truncateParameterSection = false;
  save.truncatePointLabels = false;
  save.exportOldEventLabels = true;
  // The empty list of names asks for every event label of the file. The lines are built here,
  // before the workspace is changed.
  save.eventLabels = C3DEventLines(source, file->GetPointRate(), {});
  save.startFrame = "1";
  save.endFrame = "EOF";

  // The lists begin with the names the trial already files under each quantity; the items exported
  // below are added to them.
  PolygonQuantityLists lists;
  lists.angles = PointTypeNames(*file, "ANGLES");
  lists.angularVelocities = PointTypeNames(*file, "ANGVELS");
  lists.forces = PointTypeNames(*file, "FORCES");
  lists.moments = PointTypeNames(*file, "MOMENTS");
  lists.powers = PointTypeNames(*file, "POWERS");
  // Holds the names of the targets made for this export. Once the first one is made, every path
  // has to reach the clean-up at the end: a return in between would leave those points in the
  // workspace.
  std::vector<std::string> temporary;
  std::vector<std::string> segmentLabels;
  std::string markerSetPath, markerSetBytes;

  if (model != nullptr) {
    // The marker set names each quantity on a line of its own: a name it cannot hold as written
    // refuses the export before anything is made.
    {
      const std::string markerSet = WithoutExtension(NativePath(options.destination)) + ".mkr";
      // Pointers are enough here because neither the lists nor the items change inside this block.
      // The lists must not grow while these are in use.
      std::vector<const std::string*> named;
      for (const auto* list : {&lists.angles, &lists.angularVelocities, &lists.forces, &lists.moments, &lists.powers})
        for (const std::string& name : *list) named.push_back(&name);
      for (const SignalIdentity& item : options.items) named.push_back(&item.item);
      for (const std::string* name : named)
        if (const std::string refusal = kw::core::TextNameRefusal(markerSet, "name", *name, kw::exporters::kPolygonMarkerSetNameForm);
            !refusal.empty()) {
          log.AddEntry("\t" + refusal + " " + options.destination + " was not written either.", LOG_ERROR);
          return false;
        }
    }
    // Every item asked for is in the export, or nothing is written.
    bool complete = true;
    for (const SignalIdentity& item : options.items) {
      const std::string folder = CanonicalFolderName(item.folder);
      if (g_pDataTable->FindSignal(source, item.name, SignalTypeFromName(item.type), IsProcessedFolderName(folder),
                                   folder) != nullptr)
        continue;
      log.AddEntry("\tError! The item " + item.item + " cannot be exported: " + source + " has no signal " + item.type +
                       "::" + folder + "::" + item.name + "; " + options.destination + " was not written.",
                   LOG_ERROR);
      // The loop goes on after a missing item, so that one run names them all. The return comes
      // after it, when still no target has been made.
      complete = false;
    }
    if (!complete) return false;
    for (const SignalIdentity& item : options.items) {
      const SignalType type = SignalTypeFromName(item.type);
      const std::string folder = CanonicalFolderName(item.folder);
      const CRow* from = g_pDataTable->FindSignal(source, item.name, type, IsProcessedFolderName(folder), folder);
      if (from == nullptr) continue;
      const std::string description = item.type + "::" + folder + "::" + item.item;
      // A target that already carries the item's name is not copied over. It gets a pair of name
      // and description for the written file, and it stays out of the temporary list, so the
      // clean-up doesn't delete it.
      const bool existing = g_pDataTable->FindSignal(source, item.item, SignalTypes::TARGET, false, "ORIGINAL");
      if (existing) {
        save.pointRelabels.emplace_back(item.item, description);
      } else if (CopySignalToTarget(from, *file, item.item, description) != nullptr) {
        temporary.push_back(item.item);
      }
      // A landmark is listed whether or not its target existed before. A model-based signal is
      // added to a quantity when a target of its name was not there already.
      if (from->type == SignalTypes::LANDMARK) {
        lists.landmarks.push_back(item.item);
      } else if (from->type == SignalTypes::LINK_MODEL_BASED && !existing) {
        // The code stored in the signal's definition picks the quantity. An item with 202 joins
        // the moments, so its name goes into the MOMENT group below; a code not listed here is
        // exported as a point without a group.
        switch (from->modelSignalDefinition.value0) {
          case 107: lists.angles.push_back(item.item); break;
          case 109: lists.angularVelocities.push_back(item.item); break;
          case 201: lists.forces.push_back(item.item); break;
          case 202: lists.moments.push_back(item.item); break;
          case 203: lists.powers.push_back(item.item); break;
          default: break;
        }
      }
    }
    // Each row ties a group name to its list of names and its unit. The table points into lists,
    // so the lists have to be filled before it is used.
    const std::pair<const char*, std::pair<const std::vector<std::string>*, const char*>> groups[] = {
        {"ANGLE", {&lists.angles, "deg"}},
        {"ANGVEL", {&lists.angularVelocities, "deg/s"}},
        {"FORCE", {&lists.forces, "N"}},
        {"MOMENT", {&lists.moments, "Nmm"}},
        {"POWER", {&lists.powers, "W"}}};
    for (const auto& [group, list] : groups) {
      // A quantity without names gets neither a group nor a unit. One with names gets both, for
      // example the group POWER and the parameter POWER_UNITS with the text W.
      if (list.first->empty()) continue;
      save.pointTypeGroups.push_back({group, *list.first});
      save.parameterWrites.push_back(TextWrite("POINT", std::string(group) + "_UNITS", list.second));
    }
    // These parameters are deleted from the written file, so that values carried over from the
    // source don't stand beside the groups set here.
    for (const char* gone : {"GRF_UNITS", "COP_UNITS", "FREEMOMENT_UNITS", "LANDMARKS"})
      AddDeleteWrite(save.parameterWrites, "POINT", gone);
    if (!lists.landmarks.empty()) {
      save.pointTypeGroups.push_back({"LANDMARK", lists.landmarks});
      // The unit is judged by the first landmark and written for the whole group: a factor of
      // exactly 1 means metres, any other is written as millimetres.
      const bool metres = file->GetLabelUnitsFactor(lists.landmarks.front()) == 1.0f;
      save.parameterWrites.push_back(TextWrite("POINT", "LANDMARK_UNITS", metres ? "m" : "mm"));
    }

    // The marker set is written with the C3D file, both or neither. The C3D file names it as it lies:
    // beside the file a link at the destination names, under that file's name.
    markerSetPath = WithoutExtension(NativePath(options.destination)) + ".mkr";
    const std::string base = WithoutExtension(kw::core::WrittenBesidePath(NativePath(options.destination), markerSetPath));
    const std::string title = std::filesystem::path(base).filename().string();
    // The bytes are fixed here because the stamp below is made from them. A name added to the
    // lists after this point would be missing from the marker set.
    markerSetBytes = WritePolygonMarkerSet(lists, options.segments);
    // The C3D file names the marker set it was written with: a pair of two exports can be told.
    save.parameterWrites.push_back(PolygonMarkerSetStampWrite(markerSetBytes));
    for (auto& write : PolygonSubjectWrites(*file, base, title)) save.parameterWrites.push_back(std::move(write));
    // The landmarks first, and the model rebuilt, so that the first export has the A and L points.
    std::vector<std::pair<std::string, std::string>> mapped;
    for (const CStringTriple& row : options.segments) {
      const std::string& code = row.second;
      const std::string& name = row.third;
      // The second field is the Polygon code and the third the segment name. A row lacking either,
      // or naming a segment the model does not have, is passed over without a message.
      if (code.empty() || name.empty()) continue;
      // The list may hold null segments, so the pointer is tested before its name is read.
      auto found = std::find_if(model->segments.begin(), model->segments.end(),
                                [&](const auto& s) { return s != nullptr && s->GetName() == name; });
      if (found == model->segments.end()) continue;
      segmentLabels.push_back(code);
      AddPolygonSegmentLandmarks(**found, model->GetName(), code, log);
      mapped.emplace_back(code, name);
    }
    if (!mapped.empty()) {
      // The order matters: the model is rebuilt with the new landmarks, then the pose is computed
      // for this file. The lookups of the A and L points below depend on both, and one rebuild
      // after the loop serves all segments.
      model->BuildModel(log);
      model->ComputePoseForFile(file, log);
      log.AddEntry("\t\tThe landmarks of the Polygon segment points stay in the model " + model->GetName() + ".",
                   LOG_INFORMATION);
    }
    for (const auto& [code, name] : mapped) {
      // Each segment gives four points, named by the code and a letter: for a code LTH they are
      // LTHP from the proximal end, LTHO from the distal end, and the landmarks LTHA and LTHL. A
      // row that is not found stays null and yields no point.
      const CRow* p = g_pDataTable->FindSignal(source, "PROXENDPOS", SignalTypes::KINETIC_KINEMATIC, true, name);
      const CRow* o = g_pDataTable->FindSignal(source, "DISTENDPOS", SignalTypes::KINETIC_KINEMATIC, true, name);
      const CRow* a = g_pDataTable->FindSignal(source, code + "A", SignalTypes::LANDMARK, false, "");
      const CRow* l = g_pDataTable->FindSignal(source, code + "L", SignalTypes::LANDMARK, false, "");
      const std::pair<const CRow*, std::pair<std::string, std::string>> points[] = {
          {p, {code + "P", code + "P= KINETIC_KINEMATIC::" + name + "::PROXENDPOS"}},
          {o, {code + "O", ""}},
          {a, {code + "A", ""}},
          {l, {code + "L", ""}}};
      for (const auto& [from, point] : points) {
        // This has to be asked before the copy, which creates the target when it is missing. Asked
        // afterwards it would be true for every copied point, and none would be removed at the
        // end.
        const bool before = g_pDataTable->FindSignal(source, point.first, SignalTypes::TARGET, false, "") != nullptr;
        if (CopySignalToTarget(from, *file, point.first, point.second) != nullptr && !before)
          temporary.push_back(point.first);
      }
    }
    // Unlike the quantity groups above, this one is added even when no segment was mapped.
    save.pointTypeGroups.push_back({"SEGMENT", segmentLabels});
  }

  bool hasEntry = false;
  const std::vector<PolygonEventMapping> used = UsedEventMappings(source, options.events, hasEntry);
  // The function hands out a pointer to the samples held by the table, or null for a label the
  // file does not have. The entries are built during this call, while the rows are in place.
  const std::vector<PolygonEventEntry> entries = PolygonEventEntries(used, [&](const std::string& name) {
    const CRow* row = g_pDataTable->FindSignal(source, name, SignalTypes::EVENT_LABEL, false, "");
    return row != nullptr ? &row->samples : nullptr;
  });
  std::vector<C3DParameterWrite> eventWrites;
  std::string refusal;
  // A refusal does not return from here. It is logged below and control falls through to the
  // clean-up, since temporary targets may exist by now.
  bool ok = PolygonEventGroupWrites(entries, eventWrites, refusal);
  if (!ok) {
    log.AddEntry("\tError! " + options.destination + " was not written: " + refusal, LOG_ERROR);
  } else {
    if (!hasEntry)
      eventWrites.erase(std::remove_if(eventWrites.begin(), eventWrites.end(),
                                       [](const C3DParameterWrite& w) { return w.group == "EVENT"; }),
                        eventWrites.end());
    save.finalParameterWrites = std::move(eventWrites);
    save.sourceFileName = source;
    save.newFileName = options.destination;
    // Made in memory and written as an export, never as the trial's write-back: the guard keeps the
    // trial however the destination names it.
    std::string bytes;
    // At this point the disk has not been touched. A failed export therefore leaves both the C3D
    // file and the marker set as they were.
    ok = file->ExportC3DToBytes(save, options.destination, bytes);
    if (!ok) {
      const std::string reason = file->GetWriteError().empty() ? "the file cannot be written" : file->GetWriteError();
      log.AddEntry("\tError! " + options.destination + " was not written: " + reason, LOG_ERROR);
    } else if (!markerSetPath.empty()) {
      // The caller says the C3D file was exported.
      ok = ToolWriteFilePair(markerSetPath, markerSetBytes, options.destination, bytes, log, false, CheckPolygonPair,
                             true);
    } else if (const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(options.destination, bytes); !written) {
      log.AddEntry("\tError! " + written.Describe(options.destination), LOG_ERROR);
      ok = false;
    }
    // Warnings are reported for a file that was really written; after a failure the error has
    // already been logged.
    if (ok) ReportC3DSaveWarnings(*file, &log);
  }
  // Points the export made leave the workspace again; signals that were there before stay.
  std::sort(temporary.begin(), temporary.end());
  temporary.erase(std::unique(temporary.begin(), temporary.end()), temporary.end());
  for (const std::string& name : temporary) g_pDataTable->DeleteSignal(name, SignalTypes::TARGET, source, false, "");
  return ok;
}

// Fills the dialog from the command and the open workspace. The general codes and item names are
// loaded first, then the command's stored mappings are merged into them. Choices are gathered from
// the tables and models in the order they are met.
PolygonExportDialogValues ReadPolygonDialogValues(const CCommandBase& command) {
  PolygonExportDialogValues values;
  values.fileToExport = command.GetValue("OLD_FILE_NAME");
  values.newFileName = command.GetValue("NEW_FILE_NAME");
  values.destinationFolder = command.GetValue("DESTINATION_FOLDER");
  values.suffix = command.GetValue("SUFFIX");
  values.endian = command.GetIntValue("EXPORT_ENDIAN");
  // Turns a segment name into the one shown to the user. The name itself is the default, so an
  // unlisted segment, or a missing ini file, leaves it unchanged.
  auto display = [](const std::string& segment) {
    return g_pSegmentNamesIni != nullptr ? g_pSegmentNamesIni->GetString("Segment Names", segment, segment) : segment;
  };
  values.mappings.LoadPolygonSegmentCodes();
  values.mappings.LoadPolygonItemNames();
  values.mappings.MergeEventMappings(EventRowsOf(command));
  std::vector<CStringTriple> stored;
  const std::vector<std::string> codes = ListOf(command, "POLYGON_SEGMENT_ARRAY");
  const std::vector<std::string> segments = ListOf(command, "KSX_SEGMENT_ARRAY");
  const std::vector<std::string> descriptions = ListOf(command, "SEGMENT_DESCRIPTION");
  // The list of codes sets the number of rows, and shorter companions are filled with empty texts.
  // Three codes with two segments give a third row without a segment. The fields go in as
  // description, code, segment.
  for (std::size_t i = 0; i < codes.size(); ++i)
    stored.push_back({i < descriptions.size() ? descriptions[i] : "", codes[i], i < segments.size() ? segments[i] : ""});
  values.mappings.MergeSegmentMappings(stored, display);
  values.mappings.MergeItemMappings(ItemRowsOf(command));

  // The workspace's vocabulary.
  if (g_pDataTable != nullptr) {
    // The position of a kind is also its position in signalChoices, so the two have to be kept in
    // the same order.
    const SignalType kinds[3] = {SignalTypes::LINK_MODEL_BASED, SignalTypes::LANDMARK, SignalTypes::DERIVED};
    for (const auto& entry : g_pDataTable->FileEntries) {
      if (const DataTableFileEntry::RowList* rows = entry->Slot(SignalTypes::EVENT_LABEL))
        for (const auto& row : *rows)
          if (std::find(values.workspaceEvents.begin(), values.workspaceEvents.end(), row->signalName) ==
              values.workspaceEvents.end())
            values.workspaceEvents.push_back(row->signalName);
      for (int k = 0; k < 3; ++k) {
        const DataTableFileEntry::RowList* rows = entry->Slot(kinds[k]);
        if (rows == nullptr) continue;
        auto& choices = values.signalChoices[static_cast<std::size_t>(k)];
        for (const auto& row : *rows) {
          // The linear search keeps each name once and in the order of first appearance, across
          // all files.
          if (std::find(choices.names.begin(), choices.names.end(), row->signalName) == choices.names.end())
            choices.names.push_back(row->signalName);
          // Derived signals, at position 2, show the folder stored in the row. The other two kinds
          // get their folder name from the processed flag together with that folder.
          const std::string folder = k == 2 ? row->folder : FolderNameFromFlag(row->processed, row->folder);
          if (std::find(choices.folders.begin(), choices.folders.end(), folder) == choices.folders.end())
            choices.folders.push_back(folder);
        }
      }
    }
  }
  if (g_pWorkspaceModelList != nullptr) {
    for (IWorkspaceLinkModel* workspaceModel : CWorkspaceModelList::Models(g_pWorkspaceModelList->objectList)) {
      auto* model = dynamic_cast<LinkModelBase*>(workspaceModel);
      if (model == nullptr) continue;
      for (const auto& segment : model->segments)
        if (segment != nullptr) values.segmentNames.push_back(display(segment->GetName()));
      // The calibration file is looked up by the model's name. A missing file, or one that is no
      // C3D file, adds no subjects.
      ZIdCapDataFile* calibration =
          g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(model->GetName()) : nullptr;
      std::vector<std::string> names;
      if (auto* c3d = dynamic_cast<C3DFile*>(calibration); c3d != nullptr && c3d->GetParameterStrings("NAMES", "SUBJECTS", names))
        for (std::string& name : names)
          if (!(name = kw::pipeline::Trimmed(name)).empty()) values.subjects.push_back(name);
    }
  }
  return values;
}

// The counterpart of ReadPolygonDialogValues. The mappings marked as used are split into parallel
// lists again, each mapping adding one entry to every list, blank or not, so that equal positions
// keep belonging together.
void WritePolygonDialogValues(CCommandBase& command, const PolygonExportDialogValues& values) {
  command.SetValue("OLD_FILE_NAME", values.fileToExport);
  command.SetValue("NEW_FILE_NAME", values.newFileName);
  // The destination typed in the dialog is kept too: dropping it would lose the user's input.
  command.SetValue("DESTINATION_FOLDER", values.destinationFolder);
  command.SetValue("SUFFIX", values.suffix);
  command.SetValue("EXPORT_ENDIAN", std::to_string(values.endian));
  std::vector<std::vector<std::string>> events(6);
  for (const PolygonEventMapping& m : values.mappings.GetUsedEventMappings()) {
    // The fields stand in the order of kEventLists, which the loop below relies on when it stores
    // list i under name i.
    const std::string* fields[6] = {&m.kestrovaEvent, &m.polygonEvent, &m.context, &m.icon, &m.subject, &m.description};
    for (int i = 0; i < 6; ++i) events[static_cast<std::size_t>(i)].push_back(*fields[i]);
  }
  for (int i = 0; i < 6; ++i) command.SetListValue(kEventLists[i], events[static_cast<std::size_t>(i)]);
  std::vector<std::string> codes, segments, descriptions;
  for (const CStringTriple& row : values.mappings.GetUsedSegmentMappings()) {
    descriptions.push_back(row.first);
    codes.push_back(row.second);
    // The dialog holds the shown segment names, so the name is turned back into its key before it
    // is stored. This undoes the display step of the reading function, and an unknown name is kept
    // as it is.
    segments.push_back(g_pSegmentNamesIni != nullptr ? GetSegmentNamesKey("Segment Names", row.third, row.third) : row.third);
  }
  command.SetListValue("POLYGON_SEGMENT_ARRAY", codes);
  command.SetListValue("KSX_SEGMENT_ARRAY", segments);
  command.SetListValue("SEGMENT_DESCRIPTION", descriptions);
  std::vector<std::vector<std::string>> items(4);
  for (const SignalIdentity& m : values.mappings.GetUsedItemMappings()) {
    // Slots 0 to 3 follow the order of kItemLists.
    items[0].push_back(m.item);
    items[1].push_back(m.type);
    items[2].push_back(m.folder);
    items[3].push_back(m.name);
  }
  for (int i = 0; i < 4; ++i) command.SetListValue(kItemLists[i], items[static_cast<std::size_t>(i)]);
  // The script text is refreshed last, when all lists are in place.
  command.RefreshScriptText();
}

}  // namespace kw::exporters

CCommandExportPolygonC3DFile::CCommandExportPolygonC3DFile() {
  SetNames({"Export_Polygon_C3DFile"});
  Description =
      "Exports ALL_FILES, TAGS, or Wildcards (*) to a C3D file that can be read by Polygon.\nIf NEW_FILE_NAME is "
      "empty, SUFFIX is added\nIf DESTINATION_FOLDER is empty, existing path is used";
  for (const char* name : {"OLD_FILE_NAME", "NEW_FILE_NAME", "DESTINATION_FOLDER", "POLYGON_SEGMENT_ARRAY",
                           "KSX_SEGMENT_ARRAY", "SEGMENT_DESCRIPTION", "POLYGON_EVENT_CONTEXT", "POLYGON_EVENT_ICON",
                           "POLYGON_EVENT_NAME", "POLYGON_EVENT_SUBJECT", "KSX_EVENT_NAME", "EVENT_DESCRIPTIONS",
                           "POLYGON_SIGNAL_ITEMS_ARRAY", "KSX_SIGNAL_TYPES_ARRAY", "KSX_SIGNAL_FOLDERS_ARRAY",
                           "KSX_SIGNAL_NAMES_ARRAY"})
    AddParameter(name, PARAM_TEXT, "", true);
  AddParameter("SUFFIX", PARAM_TEXT, "_", true);
  // The default applies while the parameter is left alone. A number outside the range given below
  // is turned into 1 by EndianOf when the command runs.
  AddParameter("EXPORT_ENDIAN", PARAM_INT, "2", true);
  DescribeNumber("EXPORT_ENDIAN", kw::pipeline::WholeNumber().AtLeast(1).AtMost(3));
}

// The same pair of functions is used here as reader and writer, which is why they take a
// CCommandBase and not this class.
bool CCommandExportPolygonC3DFile::EditParameters() {
  return kw::events::EditThroughDialog<PolygonExportDialogValues, CCommandBase>(
      *this, kw::exporters::ReadPolygonDialogValues(*this), kw::exporters::WritePolygonDialogValues);
}

// Names, icons and the destination are checked for the whole run first, and any failure there
// stops it with no file written. Later a trial that fails makes the result false, and the
// remaining names are still exported.
bool CCommandExportPolygonC3DFile::Execute(CProcessingLog& log, bool) {
  std::vector<std::string> values, names;
  GetListValue("OLD_FILE_NAME", values);
  ExpandFileNameListMotion(values, names);
  // This also guards names.front() and the uses of the file list below.
  if (names.empty() || g_pWorkspaceFileList == nullptr) {
    log.AddMessageArg(24259, GetValue("OLD_FILE_NAME"));
    kw::pipeline::LogNoTrialNamed("OLD_FILE_NAME", values, log);
    return false;
  }
  // Each icon is read whole: one that is no 16-bit number stops the export before a file is written.
  for (const std::string& icon : ListOf(*this, "POLYGON_EVENT_ICON")) {
    if (kw::exporters::PolygonIconId(icon)) continue;
    log.AddString(kw::pipeline::NumberRefusalLine("POLYGON_EVENT_ICON", icon,
                                                  "which is no icon number from -32768 to 32767",
                                                  "nothing was exported"),
                  LOG_ERROR);
    return false;
  }
  std::string destination = GetValue("DESTINATION_FOLDER");
  const std::string newFileName = GetValue("NEW_FILE_NAME");
  if (!kw::exporters::ToolExportDestination(
          destination, names.front(), "\tError! Processing aborted because folder = " + destination + " does not exist",
          log, newFileName))
    return false;
  const std::string suffix = GetValue("SUFFIX");
  // These options are filled once for all files; the source and destination are the two fields
  // that change in the loop.
  kw::exporters::PolygonExportOptions options;
  options.processorType = EndianOf(*this);
  options.events = EventRowsOf(*this);
  // The third list, for the descriptions, is left empty: the export reads the code and the segment
  // name of each row.
  options.segments = kw::exporters::PolygonSegmentRows(ListOf(*this, "KSX_SEGMENT_ARRAY"),
                                                       ListOf(*this, "POLYGON_SEGMENT_ARRAY"), {});
  options.items = ItemRowsOf(*this);
  bool result = true;
  for (const std::string& name : names) {
    options.sourceFile = name;
    options.destination = kw::exporters::C3DExportPath(name, newFileName, suffix, destination);
    // A trial that is not found here goes on to WritePolygonC3DFile, which logs it and returns
    // false. For one that is found, the guard is asked when the output would take the trial's own
    // place.
    if (const ZIdCapDataFile* trial = g_pWorkspaceFileList->FindFileNoLoad(name);
        trial != nullptr && kw::pipeline::CopyReplacesTrial(newFileName, suffix, destination) &&
        !kw::pipeline::TrialHasOwnFile(*trial, log)) {
      result = false;
      continue;
    }
    if (kw::exporters::WritePolygonC3DFile(options, log))
      log.AddMessageArg(25109, options.destination);
    else
      result = false;
  }
  // The file list and selection are rebuilt once after the loop, whether or not some trials
  // failed.
  kw::workspace::Views().UpdateFileList();
  g_pWorkspaceFileList->RebuildSelection(false, false);
  return result;
}
