// What the force-platform commands share: the files of the current selection, the link model of a
// file, the file's length factor, per-file evaluation of number texts, segment codes, saving a C3D
// file into its own folder and the removal of platform signals that no longer have a platform.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "data/c3d/c3d_force_parameters.h"
#include "data/row.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/number_rule.h"

class C3DFile;
class CCommandBase;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

namespace kw::force {

inline constexpr float kNoData = -999999.0f;

// Gives a command class to the catalogue under its script name.
template <typename T>
void AddCommandFactory() {
  AddCommandClass<T>();
}

// The names of the current file selection, in order.
std::vector<std::string> SelectedNames();
// True when the selection text is "GLOBAL" or "ALL_KWO_GLOBALS".
bool SelectionIsGlobal();
// The files a platform command changes: the active calibration file in calibration mode, else the
// selected files. kGlobal (an information line logged) when the selection is a GLOBAL workspace;
// kMissing, with an error naming the command logged since mark, when there is no file.
enum class PlatformFiles { kFound, kGlobal, kMissing };
PlatformFiles PlatformCommandFiles(bool calibrationMode, const std::string& command, CProcessingLog& log,
                                   size_t mark, std::vector<ZIdCapDataFile*>& files);
// The file a platform command is about to change as a C3D file, its name logged first; null, with
// a warning that its platforms stay as they are, for a file of another kind, and with an Error!
// (refused set) for a library entry, whose parameters are read-only.
C3DFile* PlatformCommandC3D(ZIdCapDataFile& file, CProcessingLog& log, bool& refused);
// The open motion file of that name, read in first when it is only indexed; null when none.
ZIdCapDataFile* FindOpenFile(const std::string& name);
// The link model the file is assigned to, read in first when it is only indexed; null when none.
IWorkspaceLinkModel* ModelOfFile(const ZIdCapDataFile& file);

// Metres per length unit of the file's points: 1 for "m", "mete", "meter" and "meters", 0.01 for
// "cm", 0.001 for any other unit (trimmed, any case), as an exact double.
double FileLengthFactor(const ZIdCapDataFile& file);
// A length held in metres as the file's units: the float's shortest decimal form divided by the
// factor, so that 0.4 m prints as 400 mm and not as the float's binary neighbour.
double InFileUnits(float metres, double factor);

// The number rules of the platform parameters Modify_Force_Platform_Parameters and
// Modify_One_Force_Platform share (those the block has): the counts and channel numbers whole,
// origins, matrices and centre-of-pressure corrections lists of numbers, zero frames and corners
// lists of numbers or expressions the command evaluates for each file.
void DescribePlatformNumbers(CCommandProperties& command);
// An analog channel number of a platform (0 for a place its type leaves unused) and a frame of its
// zeroing, as the commands and the platform windows take them.
kw::pipeline::NumberRule PlatformChannelNumber();
kw::pipeline::NumberRule ZeroFrameNumber();
// A whole number the FORCE_PLATFORM or FORCE_STRUCTURE group keeps as a 16-bit word (a type, a
// count, a platform index): one past the word would be saved as another, so the rule refuses it.
kw::pipeline::NumberRule StoredWord(int least = -32768);

// A number text evaluated for a file: an expression with the file (or, in the calibration-file
// form, the model) as context. False for a text result or no number, or a first number a float
// cannot hold (NaN, infinite, past its range); value is the first number.
bool EvaluateNumberText(const std::string& text, const std::string& fileContext, const std::string& modelContext,
                        double& value);
// The zero-range frames a platform takes: the file holds them as words where they fit, else as
// floats, whose whole numbers are exact to 2^24.
inline constexpr int kLeastZeroFrame = -32768;
inline constexpr int kMostZeroFrame = 16777216;
// How the refusal of a zero-range item names the frames taken ("from -32768 to 16777216").
std::string ZeroFrameSpan();
// A zero-range item as a frame number (rounded half away from zero); false for a text result,
// -999999 or a value outside kLeastZeroFrame..kMostZeroFrame.
bool EvaluateZeroFrame(const std::string& text, const std::string& fileContext, const std::string& modelContext,
                       int& frame);
// A plain number, or the single number of an expression for the file: an empty text logs message
// 24066 and gives -999999; an expression without a single number gives 0.
// The number of a force object named "FP<n>" or "FS<n>" (any case): n when the rest of the name is a
// whole number from 1 (core/number_text.h's rule), else 0.
int ForceObjectNumber(const std::string& name);

// A number text of a force structure for a file: an empty text gives -999999 (message 24066 in the
// log), a plain number its value, an expression the single number it gives there (rounded half away
// from zero for a whole number); nothing when it gives none, or one a float (an int) cannot hold.
std::optional<float> EvaluateFloatText(const std::string& text, const std::string& fileName, CProcessingLog& log);
std::optional<int> EvaluateIntText(const std::string& text, const std::string& fileName, CProcessingLog& log);

// The segment code of a segment code or display name ("Segment Names" of the segment-names INI
// file when exactly one key has that display name); the text itself otherwise.
std::string SegmentCodeOf(const std::string& text);
// The display name of a segment code; the code itself when the INI file has none.
std::string SegmentDisplayName(const std::string& code);

// Saves a C3D file under its own name in its own folder. When that folder does not exist the user
// chooses one, starting at rememberedFolder (first "Recent Folder" "FilePath"); the folder used is
// remembered; a batch run, where no one can choose, writes nothing. A trial of a workspace library,
// which has no file of its own, is not saved (kw::pipeline::TrialHasOwnFile). A file that is not
// saved, or whose save failed, leaves a line in the log; false then.
bool SaveIntoOwnFolder(C3DFile& file, std::string& rememberedFolder, CProcessingLog& log);

// Saves an edit of the file's force platforms ("Update C3D File"): over the file it was read from,
// only the FORCE_PLATFORM parameters that differ from `before` change there and every other byte of
// the file stays (its events, its padding, its data). A file no longer where it was read from, or
// whose blocks before its data cannot hold the edited parameters, is saved whole
// (SaveIntoOwnFolder), and the log says why.
bool SaveForcePlatformEdit(C3DFile& file, const ForcePlatformSnapshot& before, std::string& rememberedFolder,
                           CProcessingLog& log);

// Deletes the FORCE, COFP and FREEMOMENT signals FPn of the file for n above its platform count.
void RemoveSignalsOfRemovedPlatforms(ZIdCapDataFile& file, int previousCount);

// The processing-history entry of a run: the command's script name and script text.
CProcessingStep MakeProcessingStep(const CCommandBase& command);

}  // namespace kw::force
