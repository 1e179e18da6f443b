/*
 * Lines up several open files for animation by an instance of an event sequence. The first file is
 * made active and gives the reference frame; each further file is entered in the synchronisation
 * panel with a start frame worked out from that reference. The panel is cleared first, so entries
 * of an earlier run do not remain.
 */
#include "commands/file_management/animate_multiple_files.h"

#include <cmath>

#include "data/c3d/c3d_file.h"
#include "pipeline/command_properties.h"
#include "pipeline/file_patterns.h"
#include "workspace/animation_view.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"

namespace {

// Rounds to the nearest 1-based frame: the 1.5 is 1 for the numbering and 0.5 for the rounding. At
// 100 Hz, 0.5 s gives 50 + 1.5 = 51.5, so frame 51. A rate of 0 is taken as 1.
int32_t TimeToFrame(float time, float rate) {
  const double r = rate == 0.0f ? 1.0 : rate;
  return static_cast<int32_t>(std::trunc(static_cast<double>(time) * r + 1.5));
}

}  // namespace

CCommandSetAnimateMultipleFiles::CCommandSetAnimateMultipleFiles() {
  SetNames({"Set_Animate_Multiple_Files"});
  Description = "Animate Multiple Files";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("EVENT_SEQUENCE", PARAM_TEXT, "", true);
  AddParameter("EXCLUDE_EVENTS", PARAM_TEXT, "", true);
  AddParameter("VIEW_DIALOG", PARAM_SWITCH, "TRUE", true);
}

bool CCommandSetAnimateMultipleFiles::Execute(CProcessingLog& log, bool) {
  const bool viewDialog = GetBoolValue("VIEW_DIALOG");
  std::vector<std::string> sequence, exclusions, values, names;
  GetListValue("EVENT_SEQUENCE", sequence);
  GetListValue("EXCLUDE_EVENTS", exclusions);
  // No sequence means the whole file, a single event means from that event to the end, and "1" as
  // the first entry means the beginning.
  if (sequence.empty()) sequence = {"BOF", "EOF"};
  if (sequence.size() == 1) sequence.push_back("EOF");
  if (kw::pipeline::EqualsNoCase(sequence.front(), "1")) sequence.front() = "BOF";
  GetListValue("FILE_NAME", values);
  kw::pipeline::ExpandFileNamePatternList(values, true, false, "", names);
  kw::workspace::ISyncFilesPanel& panel = kw::workspace::SyncFilesPanel();
  panel.RefreshList();
  panel.ClearSynchronizedFiles();
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  // Comes after the panel was cleared, so a run without files still ends the earlier
  // synchronisation.
  if (names.empty() || files == nullptr) return true;

  files->SetSelection(names.front(), false);
  files->RebuildSelection(true, false);
  ZIdCapDataFile* active = files->GetActiveFile();
  log.AddMessageArg(24000, names.front());
  kw::workspace::Views().UpdateFileList();
  // A synchronised file is drawn at its start frame + the active file's frame - 1: the start frame
  // entered lines its instance up with the active file's.
  int32_t activeFirst = 1;
  if (active != nullptr) {
    float start = -1.0f, end = -1.0f;
    if (active->FindEventSequenceTimes(start, end, sequence, exclusions, -1.0f)) {
      const float rate = active->GetPointRate();
      const int32_t first = TimeToFrame(start, rate), last = TimeToFrame(end, rate);
      log.AddMessageInts(24067, first, last);
      activeFirst = first;
      // The play range is set only in a C3D file; for another format the reference frame above is
      // still used.
      if (auto* c3d = dynamic_cast<C3DFile*>(active)) {
        c3d->m_CurrentFrame = first;
        c3d->m_PlayFirstFrame = first;
        c3d->m_PlayLastFrame = last;
      }
    }
  }
  for (size_t i = 1; i < names.size(); ++i) {
    log.AddMessageArg(24000, names[i]);
    ZIdCapDataFile* file = files->FindFile(names[i]);
    if (file == nullptr) continue;
    float start = -1.0f, end = -1.0f;
    // A file without the sequence gets no start frame and stays out of the synchronisation.
    if (!file->FindEventSequenceTimes(start, end, sequence, exclusions, -1.0f)) continue;
    const float rate = file->GetPointRate();
    const int32_t first = TimeToFrame(start, rate), last = TimeToFrame(end, rate);
    log.AddMessageInts(24067, first, last);
    // With the active file's instance at frame 41 and this one's at 61, the start frame is 61 - 41
    // + 1 = 21. When the active file shows frame 41, this one shows 21 + 41 - 1 = 61. The result
    // can be 0 or less when this instance comes earlier.
    panel.SetFileStartFrame(file->GetFileName(), first - activeFirst + 1);
  }
  panel.RefreshList();
  if (viewDialog) panel.Show();
  return true;
}
