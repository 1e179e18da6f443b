// The steps of the pressure-insole import after its files are read (importers/insole_readers.h),
// as functions over the records and a motion file: the insole signals of the trial (the trigger
// offset, the PEDAR parameters, the sensor outlines, each sensor's raw pressure at the point rate,
// the force, centre of pressure and free moment of each insole) and their transform into the
// laboratory frame through a shoe calibration trial and the model's foot segments.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "importers/insole_readers.h"

class C3DFile;
class CDataTable;
class CProcessingLog;
class CRow;
class CWorkspaceFileList;
class IWorkspaceLinkModel;

namespace kw::insole {

// The files of one import, read.
struct InsoleImportData {
  importers::InsoleRecording recording;
  importers::SoleDefinition left;
  importers::SoleDefinition right;  // a copy of the left one when one file defines both insoles
  bool sharedDefinition = false;
  std::string dataFiles;  // the output file or files the recording was read from, for messages
};

// The rows of one import's force and centre-of-pressure signals that the import added (null where
// the trial held a row of that identity already, which is kept as it was).
struct InsoleSignalRows {
  CRow* forceLeft = nullptr;
  CRow* forceRight = nullptr;
  CRow* copLeft = nullptr;
  CRow* copRight = nullptr;
};

// The resultant of vertical point forces on an insole: the force-weighted mean of their points.
class InsoleResultant {
 public:
  // Folds in one sensor's force at its point (x, y); a missing force makes the frame missing.
  void AddPointForce(float force, double x, double y);
  bool Missing() const { return missing_; }
  // (0, 0, sum), or missing.
  std::array<float, 3> Force() const;
  // The centre of pressure divided by 1000; missing for a missing frame and for an unloaded one.
  std::array<float, 3> CentreOfPressure() const;

 private:
  bool missing_ = false;
  double force_ = 0.0;
  double x_ = 0.0;
  double y_ = 0.0;
};

// The offset, in point frames, by which the trial's trigger shifts the insole series: the last drop
// of more than 4.5 in the ORIGINAL ANALOG signal "RCATrigger" at trigger frame T gives
// trunc(n - T × rate / P + 1) insole samples for the left insole's n samples, converted to point
// frames (× P / rate, rounded). False with no offset (and a warning) when the trial has no such
// signal or it holds no drop; false with an "Error!" line when the trial's analog channels have no
// samples per frame (refused is then set).
bool InsoleTriggerOffset(const C3DFile& trial, CDataTable& table, int32_t leftSamples, int32_t rate, int32_t& offset,
                         bool& refused, CProcessingLog& log);

// Frame d (1 to frames) of one sensor at point rate P: the insole series read at the time of frame
// d - offset, linearly between its samples (missing beside a missing one); missing before its
// first sample and after its last sample's interval.
void ResampleInsoleSeries(const importers::InsolePressures& pressures, int32_t sensor, int32_t rate, float pointRate,
                          int32_t offset, int32_t frames, float* out, size_t stride);

// Builds the insole signals of the trial from the data: PEDAR:R_Signal_Count and L_Signal_Count,
// DERIVED::PEDAR RH_Coords and LH_Coords, DERIVED::PEDAR Right_Raw_<n> and Left_Raw_<n> (one sample
// per point frame at the point rate, shifted by the trigger), then the sensor forces (area ×
// pressure × 0.001, when both insoles have as many sensors) and FORCE/COFP/FREEMOMENT::DERIVED
// PEDAR_Force_*, PEDAR_COP_*, PEDAR_Freemoment_*. The data's pressures become the point-rate series
// (then forces). A row of an identity the trial holds already is kept and the new one dropped.
// False, with the trial unchanged and an "Error!" line, when the trial has no point frames or the
// trigger cannot be read.
bool BuildInsoleSignals(C3DFile& trial, InsoleImportData& data, CDataTable& table, InsoleSignalRows& rows,
                        CProcessingLog& log);

// The sensor numbers (0-based) at the mirrored place of each of the 99 sensors in its row of the
// insole (rows of 5, twelve of 7, 6 and 4 sensors).
std::vector<int32_t> BuildSensorMirrorTable();

// Re-expresses the force and centre of pressure of this import's rows in the laboratory frame of
// the motion file: the insole fitted to its targets in the shoe calibration trial, the foot
// segment (RFT, LFT) of the model fitted to its tracking targets there, then carried by the
// segment's pose at each frame. Both files are looked up by path in the file list. True when both
// insoles were transformed; a failure stops at its side (the right one first) and says why.
bool TransformInsoleSignalsToLab(const InsoleImportData& data, const InsoleSignalRows& rows,
                                 const std::string& shoeCalibrationFile, const std::string& motionFile,
                                 const std::vector<int32_t>& targetNumbers, CWorkspaceFileList& files,
                                 IWorkspaceLinkModel* model, CDataTable& table, CProcessingLog& log);

}  // namespace kw::insole
