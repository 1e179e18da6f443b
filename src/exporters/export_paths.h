// Where an export writes: the one rule of every writing command (kw::pipeline::ResolveOutputPath:
// a relative name beside the trial the command writes for), the folder check before writing and
// extensions replaced on the file-name part only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "exporters/tool_text.h"
#include "pipeline/output_paths.h"

class CProcessingLog;

namespace kw::exporters {

// The folder check of a FILE_NAME before an export for the trial forFile (see ResolveExportPath):
// nothing for an empty name; a name that no trial or saved workspace places warns (24065); a
// folder that does not exist is logged (24064) and gives false.
bool CheckExportFolder(const std::string& fileName, CProcessingLog& log, const std::string& forFile = {});
// Writes text to path with the safe-write helper; logs why on failure, or the written path
// (24009) when logWritten.
bool WriteExportFile(const std::string& path, const std::string& text, CProcessingLog& log, bool logWritten);
// Files that belong together (path, text): each is prepared whole, then all replace their old
// files in one commit (kw::core::CommitTogether), so that one that cannot be written leaves every
// old file as it was. Logs why on failure, naming the files not written, or each written path
// (24009) when logWritten. When check (of the old files' bytes, all there) finds them of two
// exports (a save cut short between the renames), a warning says so before all are replaced.
// files[named] is the one the export is named for; the others are written beside it, in their own
// places (kw::core::PrepareSafeWriteBeside: a symbolic link there refuses the set), which are beside
// the file it names where files[named] is a link (kw::core::WrittenBesidePath), and are read and
// logged there.
using FileSetCheck = std::function<PairCheck(const std::vector<std::string>& texts)>;
bool WriteExportFileSet(const std::vector<std::pair<std::string, std::string>>& files, CProcessingLog& log,
                        bool logWritten, const FileSetCheck& check = {}, size_t named = 0);
// The bytes of an old output an export replaces (it is not read for the work); none when there is
// no regular file at path.
std::optional<std::string> ReadOldOutput(const std::string& path);
// The warning of a set of old files found of two exports: "Warning! a and b were of two exports
// (a save of them was cut short); both are replaced now." ("all are" for more than two).
void WarnOfTornSet(const std::vector<std::string>& paths, CProcessingLog& log);

// The path an export writes for a FILE_NAME value: kw::pipeline::ResolveOutputPath.
inline std::string ResolveExportPath(const std::string& fileName, const std::string& forFile = {}) {
  return kw::pipeline::ResolveOutputPath(fileName, forFile);
}

// The path with the extension of its file-name part replaced by extension (which starts with a
// dot), or extension appended when the name has none: "results.txt" gives "results.xml",
// "metrics" gives "metrics.xml", and a dot in a folder name is never taken for an extension.
std::string WithExtension(const std::string& path, const std::string& extension);
// The path without the extension of its file-name part ("D:/data/knee.xml" gives "D:/data/knee").
std::string WithoutExtension(const std::string& path);

}  // namespace kw::exporters
