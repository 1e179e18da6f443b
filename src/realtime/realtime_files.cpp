/*
 * Moves script text between the engine's two pipelines and files the user picks. Opening runs from
 * the file chooser through a readability check to the load, and then to the engine's callback for
 * that kind. Saving runs from the chooser through line-end conversion to a safe write, and a
 * failed write ends in a message box. The file kind selects the pipeline, the filters and the
 * texts on both paths.
 */
#include "realtime/realtime_files.h"

#include <fstream>
#include <vector>

#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "pipeline/pipeline.h"
#include "platform/user_interface.h"
#include "realtime/realtime_engine.h"
#include "platform/file_access.h"

namespace kw::realtime {

namespace {

// Text with every line end as CR LF (a lone LF or CR included).
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // An LF right after a CR belongs to the same line end and is skipped, so "a\r\n\rb" becomes
      // "a\r\n\r\nb", with two line ends and not three.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string PipelineFileBytes(const CPipeline& pipeline) { return WithCrLf(pipeline.GetScriptText()); }

kw::core::SafeWriteResult WritePipelineFile(const CPipeline& pipeline, const std::string& path) {
  // Held by name so that it lasts until the write below has returned.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kw::pipeline::kPipelineScriptKind);
  return kw::core::SafeWriteBytes(path, PipelineFileBytes(pipeline));
}

// An empty reason means the file is readable.
bool ReadableFile(const std::string& path) { return kw::platform::WhyFileUnreadable(NativePath(path)).empty(); }

bool OpenRealTimeFile(CRealTimeEngine& engine, RealTimeFileKind kind) {
  const bool graphs = kind == RealTimeFileKind::Graphs;
  const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(
      graphs ? "Open" : "Open Pipeline", graphs ? kGraphFileFilter : kOpenPipelineFilter, true,
      graphs ? std::string() : GetProfileStdString("Recent Folder", "ScriptPath"));
  // Only the first chosen file is used; an empty list or a blank name counts as cancelling.
  const std::string path = chosen.empty() ? std::string() : TrimmedBlanks(chosen.front());
  if (path.empty()) return false;
  // Checked before loading, so an unreadable file leaves the pipeline as it was.
  if (!ReadableFile(path)) {
    engine.ReportLine("Error! The file " + path + " could not be read");
    return false;
  }
  if (graphs) {
    engine.graphPipeline.LoadScriptFile(path);
    // Comes before the callback, which then runs with the descriptions already reloaded.
    engine.ReloadGraphDescriptions();
    if (engine.graphSettingsChanged) engine.graphSettingsChanged();
  } else {
    engine.processingPipeline.LoadScriptFile(path);
    // The next Open for a pipeline starts from this folder; graph files neither read nor change
    // it.
    WriteProfileStdString("Recent Folder", "ScriptPath", FolderWithSeparator(path));
    if (engine.processingPipelineLoaded) engine.processingPipelineLoaded();
  }
  return true;
}

bool SaveRealTimeFile(CRealTimeEngine& engine, RealTimeFileKind kind) {
  const bool graphs = kind == RealTimeFileKind::Graphs;
  const std::string path = TrimmedBlanks(kw::pipeline::PipelineInteraction().ChooseSaveFile(
      graphs ? "Save" : "Save Pipeline", graphs ? kGraphFileFilter : kSavePipelineFilter, graphs ? "agv" : "rts"));
  if (path.empty()) return false;
  if (const kw::core::SafeWriteResult written = WritePipelineFile(graphs ? engine.graphPipeline : engine.processingPipeline, path);
      !written) {
    ShowMessageBox(std::string(graphs ? kGraphsNotSavedText : kPipelineNotWrittenText) + "\n\n" + written.Describe(path),
                   nullptr, 0, kw::platform::MB_OK);
    return false;
  }
  return true;
}

}  // namespace kw::realtime
