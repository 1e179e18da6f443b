// What the tool-export commands share: the link model and motion files they export, where their
// files go, and the segment poses a model computed for a file.
#pragma once

#include <functional>

#include <string>
#include <vector>

#include "core/processing_log.h"
#include "exporters/tool_text.h"

class LinkModelBase;
class ZIdCapDataFile;

namespace kw::exporters {

// The model of a static calibration named by value (patterns expanded when expand is set), else
// the active model, else (withSingle) the workspace's only model; null when none or not a model
// with a static calibration. A model only indexed is read first.
LinkModelBase* ToolExportModel(const std::string& value, bool expand, bool withSingle);
// A list of one item expanded to the open motion files it names; a longer list as it is.
std::vector<std::string> ToolExportFiles(const std::vector<std::string>& items);
// The destination folder of a run: a relative one placed by the output rule for the first file
// (kw::pipeline::ResolveOutputPath); when empty, the first file's folder (kw::pipeline::
// OutputFolderFor), and when the output, named outputName (empty: after the file), would be placed
// in that folder and it is gone, the folder the user chooses (starting at "Recent Folder"
// "FilePath"; none on Cancel). False, with the error logged, when a destination that is set does
// not exist, or when no one can choose the folder (a batch run).
bool ToolExportDestination(std::string& destination, const std::string& firstFile, const std::string& missingText,
                           CProcessingLog& log, const std::string& outputName = {});
// The file written for a motion file: beside it, or in the destination folder (placed by the
// output rule for that file), with the extension of its name replaced by extension.
std::string ToolExportPath(const std::string& motionFile, const std::string& destination, const std::string& extension);
// The segment's poses at frames first to last (1-based); missing outside the pose buffers.
std::vector<SegmentPose> ToolSegmentPoses(ZIdCapDataFile& file, int segment, int first, int last);
// time at the file's rate to a frame: halves away from zero, plus 1.
int ToolFrameOfTime(float time, float rate);
// Writes the bytes safely, logging the file written; false with the error logged.
bool ToolWriteFile(const std::string& path, const std::string& bytes, CProcessingLog& log);
// Two files that belong together (a skeleton and its motion), written whole and replacing their
// targets together, or neither: each logged once both are written (the second only with
// logSecond, for a caller that says so itself); false with the error logged. The second file names
// the first's contents (a stamp), so that a pair left of two exports by a save cut short between
// the renames can be told: when check (of the old first and second files' bytes) finds the pair
// on disk so, a warning says so before both are replaced. The export is named for the first file,
// or the second with secondNamed; the other is written beside it (WriteExportFileSet).
using PairCheckOf = std::function<PairCheck(const std::string& firstBytes, const std::string& secondBytes)>;
bool ToolWriteFilePair(const std::string& firstPath, const std::string& firstBytes, const std::string& secondPath,
                       const std::string& secondBytes, CProcessingLog& log, bool logSecond = true,
                       const PairCheckOf& check = {}, bool secondNamed = false);

}  // namespace kw::exporters
