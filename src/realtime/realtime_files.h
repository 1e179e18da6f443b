// The files of the engine's two pipelines: ".rts" (the processing pipeline) and ".agv" (the graph
// pipeline). Each command's script text is followed by an empty line; every line ends in CR LF.
// Loading appends the file's commands to what the pipeline holds.
#pragma once

#include <string>

#include "core/safe_write.h"

class CPipeline;

namespace kw::realtime {

class CRealTimeEngine;

enum class RealTimeFileKind { Pipeline, Graphs };

// The bytes of a pipeline file: every command's script text and an empty line, CR LF line ends.
std::string PipelineFileBytes(const CPipeline& pipeline);
// Writes the file (safely: an existing file is replaced whole or not at all; a script the program
// read as a script is written back); the write's result.
kw::core::SafeWriteResult WritePipelineFile(const CPipeline& pipeline, const std::string& path);
// Whether the file can be opened for reading.
bool ReadableFile(const std::string& path);

// The bar's Open: the file chosen through the pipeline interaction, appended to the engine's
// pipeline of that kind (graph descriptions reloaded, the pipeline's listeners told). A ".rts"
// file's folder becomes the recent script folder. False when cancelled or unreadable.
bool OpenRealTimeFile(CRealTimeEngine& engine, RealTimeFileKind kind);
// The bar's Save: the pipeline written into the file chosen; a file that cannot be written gives
// the message box, with the reason, and writes nothing. False when cancelled or failed.
bool SaveRealTimeFile(CRealTimeEngine& engine, RealTimeFileKind kind);

inline constexpr const char* kPipelineNotWrittenText = "Error opening specified file!  Script will not be written.";
inline constexpr const char* kGraphsNotSavedText = "Error opening specified file!  Graphs will not be saved.";
inline constexpr const char* kOpenPipelineFilter =
    "Script File (*.rts)|*.rts|Script and Text Script Files (*.rts)|*.rts|All Files (*.*)|*.*||";
inline constexpr const char* kSavePipelineFilter =
    "Script File (*.rts)|*.rts|Script and Text Script Files (*.kss, *.txt)|*.kss;*.txt|All Files (*.*)|*.*||";
inline constexpr const char* kGraphFileFilter =
    "Animation Graphs (*.agv)|*.agv|Animation Graphs and Visualizations (*.agv)|*.agv;*.txt|All Files (*.*)|*.*||";

}  // namespace kw::realtime
