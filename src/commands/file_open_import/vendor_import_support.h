// What the vendor analog imports share beyond the steps of analog_import.h: resampling by time,
// removing a trial's analog channels, the active trial, a file chosen in a run, and the refusals
// of a vendor file's own words.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "commands/file_open_import/analog_import.h"
#include "core/processing_log.h"

class C3DFile;
class CCommandBase;
class CRow;

namespace kw::analogimport {

// Samples at sourceRate resampled by time onto count samples at targetRate (sample j at time
// j ÷ targetRate), by a natural cubic spline through the samples that are not missing. Where
// the source has no sample within a gap of at most 10 missing samples, or past its end, the
// result is missing.
std::vector<float> ResampleByTime(const std::vector<float>& source, double sourceRate, size_t count,
                                  double targetRate);

// Deletes every analog channel of the trial (its signals and ANALOG labels, descriptions,
// scales, offsets and units).
void DeleteAllAnalogChannels(C3DFile& trial);

// The motion file the current selection text names, when it is a C3D file; else null, after the
// line (at severity 9) and an error.
C3DFile* ActiveTrial(CProcessingLog& log, const std::string& line);

// The parameter's file, or the first file chosen in the open dialog, written back into the
// parameter; empty (after the line and an error) when none is chosen.
std::string ParameterOrChosenFile(CCommandBase& command, const std::string& parameter, const std::string& title,
                                  const std::string& filter, CProcessingLog& log, const std::string& line);

// POINT:SCALE and the trial's point scale become minus their absolute value.
void MakePointScaleNegative(C3DFile& trial);

// A refusal in the vendor file's own words (an Error! in them made to name the file): the text at
// severity 9, then an error naming the file unless one was logged since mark. Answers false.
bool RefuseFile(CProcessingLog& log, size_t mark, const std::string& text, const std::string& file);
// A file that could not be read: the importer's own line (none when empty), then
// "\tError! <file> could not be read: <reason>" with the reason ReadFileBytes gave; false.
bool RefuseUnreadable(CProcessingLog& log, size_t mark, const std::string& text, const std::string& file,
                      const std::string& reason);

// The trial's analog samples per frame × frames: what every ANALOG channel holds.
size_t AnalogLength(const C3DFile& trial);

// The trial's point rate rounded half away from zero (1 when it is 0); 0, after a refusal line,
// when that is below 1.
double CheckedPointRate(const C3DFile& trial, CProcessingLog& log);

// The channels' ORIGINAL ANALOG signals, emptied, at the trial's analog rate: an existing one is
// reused and, with takeParameters, takes the channel's scale, offset and (when given) units; a
// missing one is added. Empty, after the importer's line, when one cannot be made.
std::vector<CRow*> AddOrReuseChannels(C3DFile& trial, std::vector<NewChannel>& channels,
                                      const ImporterTexts& texts, CProcessingLog& log, bool takeParameters,
                                      const std::string& inputName = {});

// Moves each channel's samples into its row, fits the rows to the trial's length (saying how many
// samples of inputName were padded or left out), then updates the parameter groups, rebuilds
// ANALOGTIME (an existing one keeps its rate) and marks the document modified.
void StoreChannelSamples(C3DFile& trial, const std::vector<CRow*>& rows,
                         std::vector<std::vector<float>>& samples, const std::string& inputName,
                         CProcessingLog& log);

}  // namespace kw::analogimport
