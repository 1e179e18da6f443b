// The calibration tester's evaluation of one trial: which platform (or force structure) the rod
// was pressed on and with which tip, the force window (the samples whose weight-corrected force
// exceeds the minimum force), then the tip and orientation errors with their statistics and the
// forces at their extremes. Every result is a PROCESSED signal of the trial in folder "QUORVIN".
#pragma once

#include <string>

class CDataTable;
class LinkModel_Quorvin;
class ZIdCapDataFile;

namespace kw::calibration {

// Half of 9.81: the share of the rod's weight that rests on its tip.
inline constexpr double kHalfGravity = 4.905;
// Above this cosine the rod and the force count as parallel (0 degrees).
inline constexpr double kParallelCosine = 0.9999998999999988;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr const char* kMinimumForceKey = "MinimumForce";
inline constexpr const char* kMinimumForceDefault = "20.0";
inline constexpr const char* kQuorvinFolder = "QUORVIN";

// The setting "Quorvin" / "MinimumForce" as stored ("20.0" when absent) and as newtons (20 when
// the text is blank, else its numeric prefix; 0 when it has none).
std::string QuorvinMinimumForceText();
double QuorvinMinimumForce();
// Stores the text as typed; false when the settings cannot be written.
bool SetQuorvinMinimumForceText(const std::string& text);
// The rule every window that stores the minimum force holds a typed text to: empty (20 N), or a
// plain decimal number (blanks around it allowed, "3e1" is 30 N). The box's line for any other
// ("35N", "1,5", "nan"), naming it; "" when the text is taken.
std::string QuorvinMinimumForceRefusal(const std::string& typed);

// The tested force's name from the trial's QV_FPTested: "FS<s>_<p>" for a structure, else
// "FP<p>"; "FP1" when the signal is absent.
std::string QuorvinTestedForceName(CDataTable& table, const std::string& fileName);

// Compares both tips with the centre of pressure of every platform and structure of the trial and
// writes QV_RodTipUsed (0 bottom, 1 top) and QV_FPTested (platform, structure; -1, -1 when
// nothing was found). False, with nothing written, without a rod or a table entry for the trial.
bool DetectQuorvinTestedPlatform(LinkModel_Quorvin& model, ZIdCapDataFile& trial);
// The detection, then the tested force's copies, magnitudes and window in "QUORVIN".
void ComputeQuorvinForceWindow(LinkModel_Quorvin& model, ZIdCapDataFile& trial);
// The tip differences, the orientation errors, their statistics and the forces at the extremes.
void ComputeQuorvinErrors(LinkModel_Quorvin& model, ZIdCapDataFile& trial);
// The force window, then the errors.
void EvaluateQuorvinTrial(LinkModel_Quorvin& model, ZIdCapDataFile& trial);

}  // namespace kw::calibration
