// What the body-mass dialog and the calibration-interval dialog decide, without their windows.
#pragma once

#include <string>

class IWorkspaceLinkModel;

namespace kw::document {

// Body mass dialog: the edits' texts when it opens ("%0.3f").
std::string SubjectValueText(double value);
// Its OK: an empty message when the mass and the height, each a number above 0, went into the
// model; otherwise the message to show (an empty, a bad or a 0 mass or height), nothing changed.
std::string ApplySubjectMassTexts(IWorkspaceLinkModel& model, const std::string& massText,
                                  const std::string& heightText);

// The model the model bar names, or the current model while the bar names none of the workspace
// (the bar is filled when it is shown: a model a script made before names none); null when there
// is none. The model of the calibration-interval dialog and of the Models and Real-Time modes.
IWorkspaceLinkModel* ModelBarOrCurrentModel();
// Calibration-interval dialog: the model it works on (ModelBarOrCurrentModel).
inline IWorkspaceLinkModel* CalibrationIntervalModel() { return ModelBarOrCurrentModel(); }
inline constexpr const char* kTextNoCalibrationRangeModel =
    "There needs to be an active link model to set the calibration range!";
// The edits' texts when it opens ("%5d").
std::string FrameNumberText(int frame);
// Its OK: stores the start frame, then the end frame, and recalibrates the model from the active
// file's calibration file when there is one. An empty message when done; otherwise the message
// to show (what was stored before it stays).
std::string ApplyCalibrationInterval(IWorkspaceLinkModel& model, const std::string& startText,
                                     const std::string& endText);

}  // namespace kw::document
