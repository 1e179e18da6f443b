// Where an export writes: a FILE_NAME without a folder is placed in the workspace's folder (or,
// for a workspace never saved, the "Recent Folder" "FilePath" folder), never in the process's
// current folder; extensions are replaced on the file-name part only.
#pragma once

#include <string>

class CProcessingLog;

namespace kw::exporters {

// The folder check of a FILE_NAME before an export: nothing for an empty name; a name without a
// folder warns (24065); a folder that does not exist is logged (24064) and gives false.
bool CheckExportFolder(const std::string& fileName, CProcessingLog& log);
// Writes text to path with the safe-write helper; logs why on failure, or the written path
// (24009) when logWritten.
bool WriteExportFile(const std::string& path, const std::string& text, CProcessingLog& log, bool logWritten);

// The path an export writes for a FILE_NAME value: a name with a folder part as it is (with '/'
// separators); a bare name inside the workspace document's folder, else inside the "Recent
// Folder" "FilePath" folder when that exists, else as it is.
std::string ResolveExportPath(const std::string& fileName);

// The path with the extension of its file-name part replaced by extension (which starts with a
// dot), or extension appended when the name has none: "results.txt" gives "results.xml",
// "metrics" gives "metrics.xml", and a dot in a folder name is never taken for an extension.
std::string WithExtension(const std::string& path, const std::string& extension);
// The path without the extension of its file-name part ("D:/data/knee.xml" gives "D:/data/knee").
std::string WithoutExtension(const std::string& path);

}  // namespace kw::exporters
