// Import_Signals_From_C3D_File: the analog channels of a second C3D file, lined up with the active
// trial by a pulse both hold, become new ANALOG channels of it (or, unshifted, DERIVED::EMG
// signals). The second file is read into a scratch signal table of its own, so no open file's
// signals can be touched, and every check is made before the trial changes.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_management/file_command_support.h"
#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/analog_import_commands.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/interaction.h"
#include "platform/file_access.h"

using kw::analogimport::kMissingSample;
using kw::analogimport::Refuse;

namespace {

double RoundedRate(double value) { return value < 0.0 ? std::ceil(value - 0.5) : std::floor(value + 0.5); }

CRow* AnalogSignal(const C3DFile& file, const std::string& label) {
  return file.m_pDataTable != nullptr
             ? file.m_pDataTable->FindSignal(file.GetFileName(), label, SignalTypes::ANALOG, false, "")
             : nullptr;
}

// The first sample index past the threshold (strictly above it ascending, below it descending);
// 0 when the signal is missing or no sample qualifies.
size_t PulseIndex(const C3DFile& file, const std::string& name, float threshold, bool ascending) {
  if (name.empty()) return 0;
  const CRow* row = AnalogSignal(file, name);
  if (row == nullptr) return 0;
  for (size_t i = 0; i < row->samples.size(); ++i) {
    const float v = row->samples[i];
    if (ascending ? v > threshold : v < threshold) return i;
  }
  return 0;
}

// Each channel of the second file copied whole into the active file's DERIVED::EMG signal of its
// label.
void CopyAsDerived(C3DFile& active, const C3DFile& imported) {
  CDataTable* table = active.m_pDataTable;
  for (int32_t i = 0; i < imported.m_AnalogUsed; ++i) {
    const std::string label = imported.GetAnalogLabel(i);
    const CRow* source = AnalogSignal(imported, TrimmedBlanks(label));
    if (source == nullptr) continue;
    CRow* target = table->FindSignal(active.GetFileName(), source->signalName, SignalTypes::DERIVED, true, "EMG");
    if (target == nullptr) {
      auto made = std::make_unique<CRow>(active.GetFileName(), source->signalName, "EMG", SignalTypes::DERIVED, 1);
      if (!table->AddSignal(made.get())) continue;
      target = made.release();
    }
    target->history.clear();
    target->rate = source->rate;
    target->componentsStored = source->componentsStored;
    target->componentsUsed = source->componentsUsed;
    target->pointRate = active.GetPointRate();
    target->samples = source->samples;
  }
}

}  // namespace

CCommandImportSignalsFromC3dFile::CCommandImportSignalsFromC3dFile() {
  SetNames({"Import_Signals_From_C3D_File"});
  Description = std::string("Imports signals from a C3D file into the Active File.") +
                "NOTE: Only ANALOG signals can be imported." + "\nSYNCH Pulses are assumed to be ANALOG signals.";
  AddParameter("IMPORT_FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("MOCAP_ANALOG_SYNCH", PARAM_TEXT, "", true);
  AddParameter("MOCAP_ANALOG_THRESHOLD", PARAM_REAL, "0.0", true);
  AddParameter("MOCAP_ANALOG_ASCENDING", PARAM_SWITCH, "TRUE", true);
  AddParameter("ANALOG_SYNCH", PARAM_TEXT, "", true);
  AddParameter("ANALOG_THRESHOLD", PARAM_REAL, "0.0", true);
  AddParameter("ANALOG_ASCENDING", PARAM_SWITCH, "TRUE", true);
  AddParameter("IMPORT_AS_DERIVED", PARAM_SWITCH, "FALSE", true);
}

bool CCommandImportSignalsFromC3dFile::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::vector<std::string> selected = kw::files::SelectedNames();
  if (selected.empty()) {
    log.AddMessage(21025);
    return true;
  }
  std::vector<std::string> items;
  GetListValue("IMPORT_FILE_NAME", items);
  if (items.size() > 1)
    return Refuse(log, "\tWarning! Command aborted. Only one File can be imported at a time.",
                  "only one file can be imported at a time");
  std::string importPath = items.empty() ? "" : items.front();
  if (importPath.empty()) {
    const FileQuestion question;
    const std::vector<std::string> chosen = ChooseFilesForParameter(
        *this, "IMPORT_FILE_NAME",
        {"Import Signals From C3D File", "c3d Files (*.c3d)|*.c3d|All Files (*.*)|*.*||", true,
         RecentFolderOrDefault("FilePath"), false, ""},
        log);
    if (chosen.empty()) {
      if (!question.SaidUnanswerable()) log.AddEntry("\tError! No C3D file was chosen to import from", LOG_INFORMATION);
      return false;
    }
    importPath = chosen.front();
  }
  if (selected.size() > 1)
    return Refuse(log, "\tWarning! Command aborted. Only one File can be active in the Workspace.",
                  "only one file can be active");
  const bool asDerived = GetBoolValue("IMPORT_AS_DERIVED");
  const std::string& name = selected.front();
  log.AddMessageArg(24000, name);
  auto* active = dynamic_cast<C3DFile*>(kw::files::FindMotionFile(name));
  if (active == nullptr || active->m_pDataTable == nullptr) {
    log.AddEntry("\tInfo! " + name + " is not an open C3D file; it is passed over", LOG_INFORMATION);
    return true;
  }
  // Only a regular file is read (a FIFO would hold the run); one that is there but no readable
  // file is refused with the system's reason.
  if (const std::string why = kw::platform::WhyFileUnreadable(NativePath(importPath));
      !why.empty() && why != "does not exist")
    return Refuse(log, "\tError! " + importPath + " could not be read: it " + why, importPath + " could not be read");
  // The second file lives in a table of its own: deleting it can touch no open file's signals.
  CDataTable scratch;
  const auto imported = std::make_unique<C3DFile>(NativePath(importPath), &scratch, importPath);
  // A file that cannot be read as C3D gives no analog data; why is said first.
  if (!imported->ReadSucceeded() && !imported->GetReadReason().empty())
    log.AddEntry("\tWarning! " + importPath + " could not be read as C3D: " + imported->GetReadReason(), LOG_WARNING);
  const size_t activePulse = PulseIndex(*active, GetValue("MOCAP_ANALOG_SYNCH"),
                                        GetDoubleValue("MOCAP_ANALOG_THRESHOLD"), GetBoolValue("MOCAP_ANALOG_ASCENDING"));
  if (imported->m_AnalogUsed <= 0)
    return Refuse(log, "\tWarning! Command aborted. There was no analog data in the file.",
                  importPath + " holds no analog data");
  const size_t importedPulse = PulseIndex(*imported, GetValue("ANALOG_SYNCH"), GetDoubleValue("ANALOG_THRESHOLD"),
                                          GetBoolValue("ANALOG_ASCENDING"));
  if (asDerived) {
    CopyAsDerived(*active, *imported);
    active->UpdateParameterGroups();
    kw::files::MarkDocumentModified();
    return true;
  }

  const bool hadChannels = active->m_AnalogUsed > 0;
  kw::analogimport::RateDecision rate;
  if (hadChannels) {
    if (RoundedRate(active->GetAnalogRate()) != RoundedRate(imported->GetAnalogRate()))
      return Refuse(log, "\tWarning! Command aborted. the analog rate is different in the two files.",
                    "the analog rates of the two files differ");
  } else {
    kw::analogimport::ImporterTexts texts;
    texts.nonMultiple = {"\tWarning! The analog rate is not an integer multiple of the POINT rate, resulting file "
                         "is wrong.",
                         LOG_INFORMATION};
    const size_t mark = log.entries.size();
    rate = kw::analogimport::CheckAnalogRate(*active, importPath, imported->GetAnalogRate(), 0, texts, log);
    if (!rate.ok) {
      EnsureErrorLogged(log, mark, "the analog rate of " + importPath + " does not fit the active file");
      return false;
    }
  }

  // The labels: trailing blanks cut, then "_" appended until no signal of the file (nor a channel
  // named before) has it.
  struct Channel {
    std::string source;
    kw::analogimport::NewChannel made;
  };
  std::vector<Channel> channels;
  auto taken = [&](const std::string& label) {
    if (AnalogSignal(*active, label) != nullptr) return true;
    for (const Channel& c : channels)
      if (c.made.label == label) return true;
    return false;
  };
  const float gi = imported->m_AnalogGenScale;
  const float ga = active->m_AnalogGenScale;
  const bool keepGeneralScale = hadChannels && ga != 0.0f;
  for (int32_t i = 0; i < imported->m_AnalogUsed; ++i) {
    Channel c;
    c.source = imported->GetAnalogLabel(i);
    TrimRightWhitespace(c.source);
    c.made.label = c.source;
    while (taken(c.made.label)) c.made.label += "_";
    c.made.description = imported->GetAnalogDescription(i);
    TrimRightWhitespace(c.made.description);
    if (c.made.description.empty()) c.made.description = c.made.label;
    const float s = static_cast<size_t>(i) < imported->m_AnalogScales.size() ? imported->m_AnalogScales[i] : 1.0f;
    // The counts × scale × general scale of the second file stay the same in the active one.
    c.made.scale = keepGeneralScale ? s * gi / ga : s;
    const int32_t offset = static_cast<size_t>(i) < imported->m_AnalogOffsets.size() ? imported->m_AnalogOffsets[i] : 0;
    c.made.offset = static_cast<uint16_t>(offset & 0xFFFF);
    channels.push_back(std::move(c));
  }

  // Every check passed: the active file changes from here on (back as it was when the channels
  // cannot be added).
  const float rateBefore = active->m_AnalogRate;
  const int ratioBefore = active->m_AnalogSamplesPerFrame;
  const float generalBefore = active->m_AnalogGenScale;
  const auto sizesBefore = active->m_AnalogLabelRecordSizes;
  if (!hadChannels) {
    kw::analogimport::ApplyAnalogRate(*active, rate);
    active->m_AnalogLabelRecordSizes[1] = active->m_AnalogLabelRecordSizes[3] = 4;
  }
  if (!keepGeneralScale) active->SetAnalogGenScale(gi);
  kw::analogimport::ImporterTexts texts;
  std::vector<kw::analogimport::NewChannel> made;
  for (const Channel& c : channels) made.push_back(c.made);
  const size_t added = log.entries.size();
  const std::vector<CRow*> rows = kw::analogimport::CreateOrRefill(*active, made, texts, log);
  if (rows.empty()) {
    if (!hadChannels && rate.setRate) {
      active->SetAnalogRate(rateBefore);
      active->SetAnalogToPointRatio(ratioBefore);
    }
    active->m_AnalogLabelRecordSizes = sizesBefore;
    if (active->m_AnalogGenScale != generalBefore) active->SetAnalogGenScale(generalBefore);
    EnsureErrorLogged(log, added, "the channels of " + importPath + " could not be added to " + name);
    return false;
  }
  const auto m = static_cast<size_t>(active->m_AnalogSamplesPerFrame);
  const size_t length = m * static_cast<size_t>(std::max(active->m_FrameCount, 0));
  // The shift: imported sample j lands at j + d; both gaps it leaves are missing, and the samples
  // that land outside the active file are left out: each said in a warning.
  const auto d = static_cast<int64_t>(activePulse) - static_cast<int64_t>(importedPulse);
  size_t longest = 0, placed = 0;
  for (size_t k = 0; k < rows.size(); ++k) {
    const CRow* source = AnalogSignal(*imported, channels[k].source);
    rows[k]->samples.assign(length, source != nullptr ? kMissingSample : 0.0f);
    if (source == nullptr) continue;
    const auto n = static_cast<int64_t>(source->samples.size());
    if (source->samples.size() >= longest) {
      longest = source->samples.size();
      placed = static_cast<size_t>(
          std::max<int64_t>(0, std::min(static_cast<int64_t>(length), n + d) - std::max<int64_t>(0, d)));
    }
    for (size_t i = 0; i < length; ++i) {
      const int64_t j = static_cast<int64_t>(i) - d;
      if (j >= 0 && j < n) rows[k]->samples[i] = source->samples[j];
    }
  }
  if (longest > placed)
    log.AddString("\tWarning! " + std::to_string(longest - placed) + " samples a channel of " + importPath +
                      " fall outside the frames of " + name + " once lined up by the pulse and were left out",
                  LOG_WARNING);
  if (longest > 0 && length > placed)
    log.AddString("\tWarning! " + std::to_string(length - placed) + " samples a channel of " + name +
                      " have no sample of " + importPath + " once lined up by the pulse and are missing",
                  LOG_WARNING);
  active->UpdateParameterGroups();
  kw::analogimport::RecomputePlatformsOfImport(*active, rows, importPath, log);
  if (!hadChannels) {
    kw::analogimport::AnalogTimeRule rule;
    kw::analogimport::RebuildAnalogTime(*active, rule);
  }
  kw::files::MarkDocumentModified();
  return true;
}
