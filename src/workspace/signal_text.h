// The tab-delimited signal text: one column per component of one signal of one motion file (or
// of GLOBAL), one line per frame, under a five-line header (file, signal name, type, folder,
// component). Written for the selected files; read into the workspace signal table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CProcessingLog;
class CRow;
class ZIdCapDataFile;

// What the reader needs of a C3D motion file beyond its fields; the C3D layer installs the real
// operations. The defaults change the in-memory file and its signals only.
struct SignalTextFileOps {
  // A new ORIGINAL ANALOG signal of the file (label = name, unit scale 1, no offset).
  std::function<CRow*(ZIdCapDataFile&, const std::string& name)> addAnalogChannel;
  // A new ORIGINAL TARGET signal of the file with every position missing and residual -1.
  std::function<CRow*(ZIdCapDataFile&, const std::string& name)> createEmptyTarget;
  // The file's point rate (with the header frame rate and POINT:RATE).
  std::function<void(ZIdCapDataFile&, float rate)> setPointRate;
  // The file's stored analog rate (with ANALOG:RATE).
  std::function<void(ZIdCapDataFile&, float rate)> setAnalogRate;
  // The analog samples per frame (with header bytes 18-19 and ANALOG:RATIO).
  std::function<void(ZIdCapDataFile&, uint16_t samplesPerFrame)> setSamplesPerFrame;
  // Rewrites the file's standard C3D groups.
  std::function<void(ZIdCapDataFile&)> updateParameterGroups;
};

namespace kw::workspace {
SignalTextFileOps& SignalTextOps();
// Restores the in-memory defaults.
void ResetSignalTextOps();
}  // namespace kw::workspace

inline constexpr const char* kSignalTextFilter = "Tab Delimited Ascii Files (*.txt)|*.txt|All Files (*.*)|*.*||";
inline constexpr const char* kSignalTextHeaderError =
    "Error! The number of entries in all lines of the header are inconsistent";

// Reads the file into the signal table. An empty path asks for a file first (and receives it).
// True when the data part was read; a file that is not a regular file, or is shortened while it is
// read, is refused with the reason ("Error! <path> could not be read: ...").
bool ImportTabDelimitedSignals(std::string& path, CProcessingLog& log);
// The same over text already in memory (path only names it in the warnings).
bool ImportTabDelimitedText(const std::string& text, CProcessingLog& log, const std::string& path = {});

// Writes the named signals of every selected file. An empty path asks for one first. A signal a
// selected file lacks is left out ("Warning! <command>: <file> has no signal
// <TYPE>::<FOLDER>::<NAME>; it is left out of <path>."); with signals named and none found, nothing
// is written, each said as an "Error!", and false. With a log, these, a name the text cannot hold
// as it is and a file that could not be written are said in it, else the failure in a message box.
bool ExportTabDelimitedSignals(std::string& path, const std::vector<std::string>& names,
                               const std::vector<std::string>& types, const std::vector<std::string>& folders,
                               CProcessingLog* log = nullptr, const std::string& command = {});
// The text the writer would write. Each file, signal or folder name a cell cannot hold as it is (a
// tab or line end in it) is written by the cell rule of tab-separated text, and its warning, naming
// path, added to warnings (once for each name) when given.
// missing receives "<file> has no signal <TYPE>::<FOLDER>::<NAME>" (or "has no values of the
// signal") of each signal a selected file lacks, written the number of columns written.
std::string FormatTabDelimitedSignals(const std::vector<std::string>& names, const std::vector<std::string>& types,
                                      const std::vector<std::string>& folders,
                                      std::vector<std::string>* warnings = nullptr, const std::string& path = {},
                                      std::vector<std::string>* missing = nullptr, size_t* written = nullptr);

// Inserts an event time into an EVENT_LABEL signal of the file: refused when negative, after the
// file's last frame, or within half a frame of a time already there; times stay ascending.
bool InsertEventTime(const ZIdCapDataFile& file, CRow& events, float time);
