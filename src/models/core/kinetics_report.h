// What the force steps of a file's run could not give, said in the run's log: platforms whose
// loads read out of the plate, segments without a centre of mass, platform contacts no segment
// takes, and segments left without kinetics at every frame, each with the reason.
#pragma once

#include "models/core/kinetics_model.h"

class CProcessingLog;
class ZIdCapDataFile;

namespace kw::models {

// True when a coordinate of the centre of gravity is missing (a distance gave no number).
bool LacksCentreOfMass(const KineticsSegment& segment);

// Reads the file's platform signals, its assignments and the segments' ProxEndForce and
// ProxEndTorque after the force steps ran; adds one warning line per gap.
void ReportKineticsGaps(const KineticsModel& model, const ZIdCapDataFile& file, CProcessingLog& log);

}  // namespace kw::models
