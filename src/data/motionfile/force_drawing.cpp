/*
 * Turns the force signals of one motion file into drawing calls on an IForceDrawSink and keeps the
 * switches that say which platforms are drawn. The drawing functions look up force and
 * centre-of-pressure samples, drop those marked kMissing and hand the rest to the sink. Platform
 * and structure vectors come through the file's sample getters, while applied and device forces
 * are paired from rows of the file's data table entry. The signals are only read here, so they
 * must be computed before a draw. The toggles at the end change m_ForcePlatformDrawn, which
 * DrawForcePlatforms obeys.
 */
#include "data/motionfile/force_drawing.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/force_signals.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"

namespace {

using kw::data::kMissing;

// The platform number after "FP"; 0 when the name is not FP followed by digits.
int PlatformNumberOfName(const std::string& name) {
  // Text after the digits is ignored: "FP12" and "FP12x" both give 12, while "FP" and "FPx" give
  // 0.
  if (name.size() < 3 || name.compare(0, 2, "FP") != 0) return 0;
  int n = 0;
  for (size_t i = 2; i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
    n = n * 10 + (name[i] - '0');
    // Keeps n at 1000000 or less before the next multiplication by ten, so a long run of digits
    // cannot overflow the int.
    if (n > 1000000) return 0;
  }
  return n;
}

// Platform numbers start at 1 and bits at 0. A number without a bit, including the 0 that
// PlatformNumberOfName returns for other names, counts as not drawn.
bool IsDrawnBit(const ZIdCapDataFile& file, int platform) {
  return platform >= 1 && static_cast<size_t>(platform) <= file.m_ForcePlatformDrawn.size() &&
         file.m_ForcePlatformDrawn[static_cast<size_t>(platform - 1)];
}

// Sample number of a point frame in a row of point or analog length.
int SampleOfFrame(const CRow& row, const ZIdCapDataFile& file, int32_t frame) {
  // The product is formed in 64 bits so that a long recording cannot overflow it. With 10 samples
  // per frame and 500 frames, a row of 5000 samples is analog and frame 3 starts at sample 21; a
  // row of another length is indexed by the frame itself.
  const int64_t analog = static_cast<int64_t>(file.m_AnalogSamplesPerFrame) * file.m_FrameCount;
  if (row.GetFrameCount() == analog) return (frame - 1) * file.m_AnalogSamplesPerFrame + 1;
  return frame;
}

// The arrow starts at the centre of pressure and its length is the scaled magnitude: force (30, 0,
// 40) with scale 0.5 gives 50 * 0.5 = 25. Nothing is drawn when ForceArrowFrame reports no axes
// for the force.
void DrawArrowAt(IForceDrawSink& sink, const float force[3], const float cop[3], const char* colour,
                 float scale, float size1, float size2) {
  float axes[9];
  if (!ForceArrowFrame(force, axes)) return;
  const float length = std::sqrt(force[0] * force[0] + force[1] * force[1] + force[2] * force[2]);
  sink.DrawForceArrow(cop, axes, colour, scale * length, size1, size2);
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Must give the same numbers as UpdateForceStructureSignals uses to name its rows: surfaces
// counted from 1 when forces are combined, else the input platform numbers.
std::vector<int> StructureOutputs(const CForceStructureItem& structure) {
  std::vector<int> outputs;
  if (structure.combineForces)
    for (size_t k = 0; k < structure.surfaces.size(); ++k) outputs.push_back(static_cast<int>(k) + 1);
  else
    outputs.assign(structure.inputPlatforms.begin(), structure.inputPlatforms.end());
  return outputs;
}

}  // namespace

// Frame 0 draws the platforms without vectors, since samples are addressed from frame 1.
void DrawForcePlatforms(ZIdCapDataFile& file, IForceDrawSink& sink, const ForceViewOptions& view,
                        int32_t frame, float scale, float arrowSize1, float arrowSize2, int flag) {
  const int count = file.m_ForceItems.used;
  for (int i = 1; i <= count; ++i) {
    const CForceItem* item = file.m_ForceItems.GetPlatform(i);
    if (item == nullptr || !IsDrawnBit(file, i)) continue;
    sink.DrawForcePlatform(*item, flag, FormatStdString("FP%d", i));
    if (frame == 0 || !view.groundReactionVectors) continue;
    // Fresh caches for each platform: a filled cache is read without looking at the platform
    // number, so keeping one would repeat the previous platform's values.
    CRow* forceRow = nullptr;
    CRow* copRow = nullptr;
    float force[3], cop[3];
    for (int c = 0; c < 3; ++c) {
      force[c] = file.GetForceSample(frame, 0, i, c, 0, 1, forceRow);
      cop[c] = file.GetCopSample(frame, 0, i, c, 0, 1, copRow);
    }
    if (IsDrawableForce(force)) sink.DrawForceVector(force, cop, scale, arrowSize1, arrowSize2, "RED");
  }
}

// Draws all platforms in use over the whole recording, whatever their drawing switches say. Each
// valid frame gives a line from the centre of pressure to the force tip, and tips of neighbouring
// valid frames are joined.
void DrawForceButterfly(ZIdCapDataFile& file, IForceDrawSink& sink, float scale) {
  sink.SetLineWidth(1.0f);
  sink.SetColor(0.1f, 0.6f, 1.0f);
  for (int i = 1; i <= file.m_ForceItems.used; ++i) {
    CRow* forceRow = nullptr;
    CRow* copRow = nullptr;
    bool havePrevious = false;
    float previous[3] = {};
    for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
      float force[3], cop[3], tip[3];
      for (int c = 0; c < 3; ++c) force[c] = file.GetForceSample(f, 0, i, c, 0, 1, forceRow);
      if (force[2] == kMissing) {
        // Breaks the chain of tips, so that no joining line spans a gap in the data.
        havePrevious = false;
        continue;
      }
      for (int c = 0; c < 3; ++c) cop[c] = file.GetCopSample(f, 0, i, c, 0, 1, copRow);
      if (cop[0] == kMissing) {
        havePrevious = false;
        continue;
      }
      // With scale 0.5, a force (0, 0, 800) at (100, 200, 0) has its tip at (100, 200, 400).
      for (int c = 0; c < 3; ++c) tip[c] = cop[c] + scale * force[c];
      sink.SetLighting(false);
      if (havePrevious) sink.Line(previous, tip);
      sink.Line(cop, tip);
      for (int c = 0; c < 3; ++c) previous[c] = tip[c];
      havePrevious = true;
      sink.SetLighting(true);
    }
  }
}

void DrawCustomForces(ZIdCapDataFile& file, IForceDrawSink& sink, int32_t frame, float scale,
                      float arrowSize1, float arrowSize2) {
  // Comes before the data table checks below, because their early return would otherwise skip this
  // vector too.
  if (file.m_HasVirtualForcePlatform) {
    float force[3], cop[3];
    for (int c = 0; c < 3; ++c) force[c] = file.GetNamedForceSample("VFP", frame, c);
    if (force[2] != kMissing) {
      for (int c = 0; c < 3; ++c) cop[c] = file.GetNamedCopSample("VFP", frame, c);
      DrawArrowAt(sink, force, cop, "BLUE", scale, arrowSize1, arrowSize2);
    }
  }

  CDataTable* table = file.m_pDataTable;
  int32_t entry = 0;
  if (table == nullptr || frame < 1 || !table->FindFileEntry(file.m_FileName, entry)) return;
  const DataTableFileEntry::RowList* rows =
      table->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::KINETIC_KINEMATIC);
  if (rows == nullptr) return;
  std::vector<std::pair<const CRow*, const CRow*>> pairs;
  for (const auto& row : *rows) {
    if (!StartsWith(row->signalName, "FORCE")) continue;
    // Keeps what follows the five letters of "FORCE": "FORCE_2" pairs with "COP_2". The partner is
    // sought in the force's own folder, and a force without one is not drawn.
    const std::string partner = "COP" + row->signalName.substr(5);
    const CRow* cop =
        table->FindSignal(file.m_FileName, partner, SignalTypes::KINETIC_KINEMATIC, true, row->folder);
    if (cop != nullptr) pairs.emplace_back(row.get(), cop);
  }
  for (const auto& [forceRow, copRow] : pairs) {
    const int t = SampleOfFrame(*forceRow, file, frame);
    float force[3], cop[3];
    for (int c = 0; c < 3; ++c) force[c] = forceRow->GetValue(t, c);
    if (force[2] == kMissing) continue;
    // The sample number is worked out again because the two rows may differ in length, one at the
    // point rate and the other at the analog rate.
    const int tc = SampleOfFrame(*copRow, file, frame);
    for (int c = 0; c < 3; ++c) cop[c] = copRow->GetValue(tc, c);
    if (cop[0] == kMissing) continue;
    DrawArrowAt(sink, force, cop, "BLUE", scale, arrowSize1, arrowSize2);
  }
}

void DrawQuorvinDeviceForces(ZIdCapDataFile& file, IForceDrawSink& sink, int32_t frame, float scale,
                             float arrowSize1, float arrowSize2) {
  // Draws only when the calibration file name is the motion file name plus this suffix, ignoring
  // case.
  if (CompareNoCase(file.GetCalibrationFileName(), file.m_FileName + "_" + "Quorvin Device") != 0) return;
  CDataTable* table = file.m_pDataTable;
  int32_t entry = 0;
  if (table == nullptr || frame < 1 || !table->FindFileEntry(file.m_FileName, entry)) return;
  const DataTableFileEntry::RowList* rows =
      table->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::FORCE);
  if (rows == nullptr) return;
  std::vector<std::pair<const CRow*, const CRow*>> pairs;
  for (const auto& row : *rows) {
    if (!StartsWith(row->folder, "QUORVIN")) continue;
    if (!StartsWith(row->signalName, "FP") && !StartsWith(row->signalName, "FS")) continue;
    // Here the centre of pressure has the same signal name as the force and differs only in type.
    const CRow* cop =
        table->FindSignal(file.m_FileName, row->signalName, SignalTypes::COFP, true, row->folder);
    if (cop != nullptr) pairs.emplace_back(row.get(), cop);
  }
  for (const auto& [forceRow, copRow] : pairs) {
    const int t = SampleOfFrame(*forceRow, file, frame);
    float force[3] = {0.0f, 0.0f, 0.0f}, cop[3];
    // A one-component row holds just the vertical force, so it goes into z while x and y stay 0.
    // The missing test then looks at z instead of x.
    if (forceRow->componentsUsed == 1) {
      force[2] = forceRow->GetValue(t, 0);  // a vertical force
      if (force[2] == kMissing) continue;
    } else {
      for (int c = 0; c < 3; ++c) force[c] = forceRow->GetValue(t, c);
      if (force[0] == kMissing) continue;
    }
    const int tc = SampleOfFrame(*copRow, file, frame);
    for (int c = 0; c < 3; ++c) cop[c] = copRow->GetValue(tc, c);
    if (cop[0] == kMissing) continue;
    DrawArrowAt(sink, force, cop, "GRAY", scale, arrowSize1, arrowSize2);
  }
}

void DrawForceStructures(ZIdCapDataFile& file, IForceDrawSink& sink, const ForceViewOptions& view,
                         int32_t frame, float scale, float arrowSize1, float arrowSize2, int flag) {
  const auto& structures = file.m_ForceStructureItems.items;
  for (size_t si = 0; si < structures.size(); ++si) {
    const CForceStructureItem& structure = structures[si];
    sink.DrawForceStructureSurface(structure, flag);
    if (frame == 0 || !view.structureVectors) continue;
    for (int output : StructureOutputs(structure)) {
      // Structure numbers in signal names start at 1, so the item at index 0 is read from names
      // beginning "FS1_".
      const std::string name = ForceStructureSignalName(static_cast<int>(si) + 1, output);
      float force[3], cop[3];
      for (int c = 0; c < 3; ++c) {
        force[c] = file.GetNamedForceSample(name, frame, c);
        cop[c] = file.GetNamedCopSample(name, frame, c);
      }
      if (IsDrawableForce(force))
        sink.DrawForceStructureVector(force, cop, scale, arrowSize1, arrowSize2, "YELLOW");
    }
  }
}

void ZIdCapDataFile::ToggleForcePlatformDrawingByName(const std::string& signalName) {
  const int n = PlatformNumberOfName(signalName);
  if (n >= 1) ToggleForcePlatformDrawing(n);
}

// A platform without a bit counts as not drawn, so its first toggle switches it on. With two bits
// stored, toggling platform 5 grows the vector to five and leaves 3 and 4 off.
void ZIdCapDataFile::ToggleForcePlatformDrawing(int32_t platform) {
  if (platform < 1) return;
  const size_t bit = static_cast<size_t>(platform - 1);
  if (bit < m_ForcePlatformDrawn.size()) {
    m_ForcePlatformDrawn[bit] = !m_ForcePlatformDrawn[bit];
    return;
  }
  m_ForcePlatformDrawn.resize(bit + 1, false);
  m_ForcePlatformDrawn[bit] = true;
}

bool ZIdCapDataFile::IsForcePlatformDrawn(const std::string& signalName) const {
  // Reports what DrawForcePlatforms does: a platform beyond the switch vector is not drawn.
  return IsDrawnBit(*this, PlatformNumberOfName(signalName));
}
