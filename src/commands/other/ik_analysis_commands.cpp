/*
 * Derives two results from solved inverse kinematics: per-axis residual signals, and a text file
 * of inverted variances over several trials. The residual command stores DERIVED rows in each
 * motion file's data table, under the residual folder. The covariance command turns those rows and
 * the inverse-kinematics rows into 101-point P2D curves where none exist, gathers the curves per
 * file, and lets CovariancePriorText build the whole text before anything is written. The
 * residuals therefore have to be computed before the covariance command if they are to appear in
 * its matrices. Missing values travel through all these steps as the marker kAbsent.
 */
#include "commands/other/ik_analysis_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/blank_words.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "numerics/lu_inverse.h"
#include "numerics/statistics.h"
#include "pipeline/output_paths.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::commands {

namespace {

// The marker for a missing value. It is tested by exact equality, so it has to be stored unchanged
// and never scaled or averaged.
constexpr float kAbsent = -999999.0f;
constexpr const char* kResidualFolder = "IK_TARGET_RESIDUALS";
constexpr const char* kIKFolder = "INVERSE_KINEMATICS";
constexpr int kCurvePoints = 101;

// The residual row of the name: the earlier run's (its values replaced), else a new one.
CRow* ResidualRow(CDataTable& table, ZIdCapDataFile& file, const std::string& name) {
  // Looking for an existing row first lets a repeated run refresh the signal in place instead of
  // adding a second one of the same name.
  CRow* row = table.FindSignal(file.GetFileName(), name, SignalTypes::DERIVED, true, kResidualFolder);
  if (row == nullptr) {
    auto created = std::make_unique<CRow>(file.GetFileName(), name, kResidualFolder, SignalTypes::DERIVED, 1);
    // The row is released to the table only after AddSignal accepts it; on refusal the unique_ptr
    // frees it and the caller gets null.
    if (!table.AddSignal(created.get())) return nullptr;
    row = created.release();
  }
  // A file without a point rate gets rate 1, so the row never carries a rate of 0.
  const float rate = file.GetPointRate() == 0.0f ? 1.0f : file.GetPointRate();
  row->componentsStored = row->componentsUsed = 1;
  row->rate = row->pointRate = rate;
  // Every frame starts as missing. Frames the caller skips then stay missing, and no value of an
  // earlier run survives.
  row->samples.assign(static_cast<size_t>(std::max(file.m_FrameCount, 0)), kAbsent);
  return row;
}

// Point j of a per-file curve: the value at j times the stride plus 1.
std::vector<float> CurveOf(const CRow& row) {
  // The curves hold (percent, value) pairs, so with a stride of 2 the value of point 3 is at 3 * 2
  // + 1 = 7. Points beyond the end of a short row stay kAbsent.
  std::vector<float> curve(kCurvePoints, kAbsent);
  for (int j = 0; j < kCurvePoints; ++j) {
    const int64_t at = static_cast<int64_t>(j) * std::max(row.componentsStored, 1) + 1;
    if (at < static_cast<int64_t>(row.samples.size())) curve[static_cast<size_t>(j)] = row.samples[static_cast<size_t>(at)];
  }
  return curve;
}

// The 101-point curves (percent, value) of a solved trial's inverse-kinematics and residual
// signals over its solved frames, as P2D signals beside them, for the signals that have none; the
// number made.
int MakeSolvedCurves(CDataTable& table, ZIdCapDataFile& file) {
  int32_t entry = 0;
  const int32_t first = file.m_InverseKinematicsFirst, last = file.m_InverseKinematicsSecond;
  // Solved frames count from 1, so a first frame below 1 or a reversed range means there is no
  // solution to sample.
  if (first < 1 || last < first || !table.FindFileEntry(file.GetFileName(), entry)) return 0;
  // The sources are collected before any curve is made, so that AddSignal does not run while the
  // table's slot is being iterated.
  std::vector<const CRow*> sources;
  for (const auto& row : *table.FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::DERIVED))
    if (row->processed && (row->folder == kIKFolder || row->folder == kResidualFolder)) sources.push_back(row.get());
  int made = 0;
  for (const CRow* source : sources) {
    // An existing curve is kept as it is, even if the solved frames have changed since it was
    // made.
    if (table.FindSignal(file.GetFileName(), source->signalName, SignalTypes::P2D, true, source->folder) != nullptr) continue;
    auto curve = std::make_unique<CRow>(file.GetFileName(), source->signalName, source->folder, SignalTypes::P2D, 1);
    curve->componentsStored = curve->componentsUsed = 2;
    for (int j = 0; j < kCurvePoints; ++j) {
      // Spreads 0 to 100 percent over the solved frames. With frames 10 to 60, point 25 falls at
      // 10 + 50 * 25 / 100 = 22.5, halfway between frames 22 and 23. Point 100 falls exactly on
      // the last frame, where the min below keeps the upper neighbour from passing it.
      const double at = first + (last - first) * j / 100.0;
      const int32_t below = static_cast<int32_t>(std::floor(at));
      const double w = at - below;
      const float a = source->GetValue(below, 0), b = source->GetValue(std::min(below + 1, last), 0);
      curve->samples.push_back(static_cast<float>(j));
      // One missing neighbour makes the point missing; interpolating with the marker would give a
      // large, meaningless number.
      curve->samples.push_back(a == kAbsent || b == kAbsent ? kAbsent : static_cast<float>(a + w * (b - a)));
    }
    // As in ResidualRow, ownership passes to the table only on success. A refused curve is dropped
    // and not counted.
    if (table.AddSignal(curve.get())) {
      curve.release();
      ++made;
    }
  }
  return made;
}

// The inverted diagonal of the variances over the files at point c (missing values skipped; a
// variance below 0.0001 counts as 1000), printed as the prior's matrix rows.
void AppendInvertedDiagonal(std::string& text, const std::vector<std::vector<float>>& valuesPerFile, bool single) {
  // The matrix size comes from the first file, so the other files need value lists of at least the
  // same length; CovariancePriorText ensures this by comparing the name lists.
  const size_t n = valuesPerFile.empty() ? 0 : valuesPerFile.front().size();
  std::vector<double> source(n * n, 0.0), target(n * n, 0.0);
  std::vector<const double*> sourceRows(n);
  std::vector<double*> targetRows(n);
  std::vector<float> values;
  for (size_t k = 0; k < n; ++k) {
    values.clear();
    for (const auto& file : valuesPerFile)
      if (file[k] != kAbsent && std::isfinite(file[k])) values.push_back(file[k]);
    float variance = 0.0f, mean = 0.0f;
    // With fewer than two usable values the variance stays 0 and takes the replacement below.
    if (values.size() > 1) MeanAndVariance(variance, values.data(), static_cast<int>(values.size()), mean);
    // The replacement keeps the matrix invertible and gives such a signal a small entry: a
    // variance of 4 ends up as 0.25000, while 0 counts as 1000 and ends up as 0.00100.
    source[k * n + k] = variance < 0.0001f ? 1000.0 : variance;
    sourceRows[k] = source.data() + k * n;
    targetRows[k] = target.data() + k * n;
  }
  // Only the diagonal is filled, so the inverse holds the reciprocals of the variances. With no
  // signals there is nothing to invert or print.
  if (n > 0) InvertMatrixLU(static_cast<int>(n), sourceRows.data(), targetRows.data());
  for (size_t r = 0; r < n; ++r) {
    for (size_t c = 0; c < n; ++c) {
      const double value = target[r * n + c];
      // When single is set, the value is rounded to float precision before printing; otherwise it
      // is printed from the double.
      text += FormatStdString("%8.5f ", single ? static_cast<double>(static_cast<float>(value)) : value);
    }
    text += "\n";
  }
}

}  // namespace

// ------------------------------------------------------------------------------------------------

CCommandComputeInverseKinematicsResiduals::CCommandComputeInverseKinematicsResiduals() {
  SetNames({"Compute_Inverse_Kinematics_Residuals"});
  Description = "Compute the X, Y and Z components for each IK target";
}

bool CCommandComputeInverseKinematicsResiduals::CheckParameters(CCommandProperties& /*properties*/,
                                                                CProcessingLog& /*log*/) {
  RefreshScriptText();
  return true;
}

bool ComputeInverseKinematicsResiduals(ZIdCapDataFile& file, CProcessingLog& log) {
  // The file's own data table goes before the global one. Without a link model or a table nothing
  // is stored and the result is true.
  CDataTable* table = file.m_pDataTable != nullptr ? file.m_pDataTable : g_pDataTable;
  IWorkspaceLinkModel* found =
      g_pWorkspaceModelList != nullptr ? g_pWorkspaceModelList->FindWorkspaceModel(file.GetModelName()) : nullptr;
  auto* model = dynamic_cast<LinkModelBase*>(found);
  if (model == nullptr || table == nullptr) return true;
  const int32_t frames = std::max(file.m_FrameCount, 0);
  // Walks links, their segments, each segment's tracking targets and the three axes, storing one
  // signal per target and axis. Segment names the model does not know and targets without a
  // measured signal are passed over.
  for (const auto& link : model->ikLinks) {
    for (const std::string& name : link->segmentNames) {
      const CSegment_Base* segment = model->FindSegment(name);
      if (segment == nullptr) continue;
      // The poses in the file are addressed by segment index, not by name.
      const int32_t index = model->FindSegmentIndex(name);
      for (int t = 0; t < segment->GetTrackingTargetCount(); ++t) {
        const std::string target = segment->GetTrackingTargetName(t);
        const SignalType type = CompareNoCase(segment->GetTrackingTargetKind(t), "LANDMARK") == 0 ? SignalTypes::LANDMARK
                                                                                                   : SignalTypes::TARGET;
        const CRow* measured = table->FindSignal(file.GetFileName(), target, type, false, "");
        if (measured == nullptr) continue;
        std::array<float, 3> local{};
        segment->GetTrackingTargetLocal(t, local);
        const int64_t stride = std::max(measured->componentsStored, 1);
        for (int c = 0; c < 3; ++c) {
          // The name joins segment, target and axis: segment A with target B gives A_B_X, A_B_Y
          // and A_B_Z.
          const std::string resultName = segment->GetName() + "_" + target + "_" + "XYZ"[c];
          CRow* row = ResidualRow(*table, file, resultName);
          if (row == nullptr) {
            log.AddString(FormatStdString("\tError! The residual signal %s of %s could not be stored.", resultName.c_str(),
                                          file.GetFileName().c_str()),
                          LOG_ERROR);
            // Stops at the first row that cannot be stored; rows finished before it stay in the
            // table.
            return false;
          }
          for (int32_t n = 1; n <= frames; ++n) {
            const float residual = file.GetSegmentResidual(n, index);
            const float* p = file.GetSegmentRotation(n, index);
            const float* o = file.GetSegmentPosition(n, index);
            // Frames count from 1 and samples from 0: with a stride of 3, the Z value (c = 2) of
            // frame 3 is at 2 * 3 + 2 = 8.
            const int64_t at = (n - 1) * stride + c;
            const float m = at < static_cast<int64_t>(measured->samples.size()) ? measured->samples[static_cast<size_t>(at)]
                                                                                 : kAbsent;
            // No pose, or no measurement: no residual.
            if (residual < 0.0f || p == nullptr || o == nullptr || m == kAbsent) continue;
            // Carries the target's segment coordinates into the laboratory through column c of the
            // row-ordered 3 by 3 matrix, then adds the segment's position. The stored residual is
            // the absolute difference: with an identity matrix, local x 10, position x 100 and
            // measured x 112, the prediction is 110 and the residual 2.
            const float predicted = p[c] * local[0] + p[3 + c] * local[1] + p[6 + c] * local[2] + o[c];
            row->samples[static_cast<size_t>(n - 1)] = std::sqrt((predicted - m) * (predicted - m));
          }
        }
      }
    }
  }
  return true;
}

bool CCommandComputeInverseKinematicsResiduals::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  CheckParameters(*this, log);
  bool computed = false;
  bool last = false;
  if (g_pWorkspaceFileList != nullptr) {
    for (int32_t i = 0; i < g_pWorkspaceFileList->GetObjectListMotionFileCount(); ++i) {
      ZIdCapDataFile* file = g_pWorkspaceFileList->GetObjectListMotionFileAt(i);
      // Calibration and library files take no part.
      if (file == nullptr || IsCalibrationFile(file) || IsLibraryFile(file)) continue;
      computed = true;
      last = ComputeInverseKinematicsResiduals(*file, log);
    }
  }
  // Having no eligible motion file counts as a failure, not as an empty success.
  if (!computed || !last) {
    log.AddMessage(25075);
    return false;
  }
  return true;
}

// ------------------------------------------------------------------------------------------------

CCommandCovarianceMatrix::CCommandCovarianceMatrix() {
  SetNames({"Covariance_Matrix"});
  Description = "Use IK residuals or q's to find a covariance matrix to be used in Bayesian inference";
  AddParameter("OUTPUT_FILE", PARAM_TEXT, "", false);
}

bool CCommandCovarianceMatrix::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CovariancePriorText(const std::vector<CovarianceFileCurves>& files, std::string& text, std::string& refusal,
                         const std::string& path, std::vector<std::string>* warnings) {
  text.clear();
  // No files give an empty text and success.
  if (files.empty()) return true;
  const CovarianceFileCurves& first = files.front();
  for (const CovarianceFileCurves& file : files) {
    // The order of the names counts as well as their spelling, because the matrices below match
    // signals across files by position alone.
    if (file.ikNames != first.ikNames || file.residualNames != first.residualNames) {
      refusal = FormatStdString("%s does not hold the inverse kinematics signals of %s", file.fileName.c_str(),
                                first.fileName.c_str());
      return false;
    }
  }
  text = kw::models::BayesianPriorHeader(static_cast<int32_t>(first.ikNames.size()),
                                         static_cast<int32_t>(first.residualNames.size()));
  // The reader takes the names word by word: each is written as one.
  std::vector<std::string> names = first.residualNames;
  // Residual names come first and inverse-kinematics names second, although the header call above
  // takes the counts the other way round.
  names.insert(names.end(), first.ikNames.begin(), first.ikNames.end());
  names = kw::core::BlankWords(names, path, "signal name", warnings);
  for (size_t i = 0; i < names.size(); ++i) {
    // The line breaks before the first inverse-kinematics name. With two residual names and one
    // coordinate, that is at i = 2.
    if (i == first.residualNames.size()) text += "\n";
    text += names[i] + "\t";
  }
  // Without coordinates the loop never reaches the break, so it is added here and the name block
  // still has two lines.
  if (first.ikNames.empty()) text += "\n";
  text += "\n";
  // Indexed by file, then by signal, and refilled for every curve point.
  std::vector<std::vector<float>> deviations(files.size()), residuals(files.size());
  for (int c = 0; c < kCurvePoints; ++c) {
    for (size_t t = 0; t < files.size(); ++t) {
      const CovarianceFileCurves& file = files[t];
      deviations[t].assign(file.ikNames.size(), kAbsent);
      residuals[t].assign(file.residualNames.size(), kAbsent);
      for (size_t k = 0; k < file.ikNames.size(); ++k) {
        const float value = file.ikCurves[k][static_cast<size_t>(c)];
        const float model = file.ikModel[k][static_cast<size_t>(c)];
        // The matrix is built from each trial's deviation from its own model value; if either
        // number is missing, the deviation is missing too.
        if (value != kAbsent && model != kAbsent) deviations[t][k] = value - model;
      }
      for (size_t k = 0; k < file.residualNames.size(); ++k) residuals[t][k] = file.residualCurves[k][static_cast<size_t>(c)];
    }
    // Each of the points 0 to 100 gets a block of its number, the inverse-kinematics matrix and
    // the target matrix.
    text += FormatStdString("%3d\n", c);
    text += "IK Inverted CoVariance Matrix\n";
    AppendInvertedDiagonal(text, deviations, true);
    text += "Target Inverted CoVariance Matrix\n";
    AppendInvertedDiagonal(text, residuals, false);
  }
  return true;
}

bool CCommandCovarianceMatrix::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  if (!ParametersAccepted(*this, log)) return false;
  const std::string path = GetValue("OUTPUT_FILE");
  std::vector<CovarianceFileCurves> files;
  CDataTable* table = g_pDataTable;
  for (int32_t i = 0; g_pWorkspaceFileList != nullptr && i < g_pWorkspaceFileList->GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->GetRegisteredFileAt(i);
    // Indexed files are left out.
    if (file == nullptr || file->IsIndexed()) continue;
    CDataTable* own = file->m_pDataTable != nullptr ? file->m_pDataTable : table;
    int32_t entry = 0;
    CovarianceFileCurves curves;
    curves.fileName = file->GetFileName();
    // A solved trial whose curves no step made gets them from its solved frames.
    if (own != nullptr && MakeSolvedCurves(*own, *file) > 0)
      log.AddString("\tThe 101-point curves of the inverse kinematics of " + file->GetFileName() +
                        " were made from its solved frames " + std::to_string(file->m_InverseKinematicsFirst) + " to " +
                        std::to_string(file->m_InverseKinematicsSecond) + ".",
                    LOG_INFORMATION);
    // This has to follow MakeSolvedCurves, so that the curves it has just added are read here too.
    if (own != nullptr && own->FindFileEntry(file->GetFileName(), entry)) {
      for (const auto& row : *own->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::P2D)) {
        const std::string& name = row->signalName;
        if (row->folder == kIKFolder) {
          // Each coordinate once (its name may hold "Rot" and "_X").
          if (name.find("Rot") == std::string::npos && name.find("_X") == std::string::npos &&
              name.find("_Y") == std::string::npos && name.find("_Z") == std::string::npos)
            continue;
          curves.ikNames.push_back(name);
          curves.ikCurves.push_back(CurveOf(*row));
        } else if (row->folder == kResidualFolder) {
          // Residual curves are taken without a name filter. Names and curves are appended
          // together, so that they share an index.
          curves.residualNames.push_back(name);
          curves.residualCurves.push_back(CurveOf(*row));
        }
      }
    }
    for (const std::string& name : curves.ikNames) {
      // The fitted values of these two coordinates are multiplied by 1000: a fit of 0.02 becomes
      // 20 for LSK_Y and stays 0.02 for other names.
      const float scale = CompareNoCase(name, "LSK_Y") == 0 || CompareNoCase(name, "LSK_Z") == 0 ? 1000.0f : 1.0f;
      std::vector<float> model(kCurvePoints, kAbsent);
      for (int c = 0; c < kCurvePoints; ++c) {
        const float v = file->FitInverseKinematicsPolynomial(name, c);
        // The marker is tested before scaling, since a scaled marker would no longer be
        // recognised.
        if (v != kAbsent) model[static_cast<size_t>(c)] = scale * v;
      }
      curves.ikModel.push_back(std::move(model));
    }
    // A file without curves is added with empty lists. Next to a solved trial its lists differ,
    // and CovariancePriorText then refuses the whole set.
    files.push_back(std::move(curves));
  }
  std::string text, refusal;
  // Without the curves of an inverse kinematics run there is no matrix to write.
  const bool solved = std::any_of(files.begin(), files.end(),
                                  [](const CovarianceFileCurves& curves) { return !curves.ikCurves.empty(); });
  if (!solved) {
    log.AddString("\tError! Covariance_Matrix: no trial has the curves of an inverse kinematics run; " + path +
                      " was not written.",
                  LOG_ERROR);
    return false;
  }
  std::vector<std::string> warnings;
  // The text is complete before the output file is touched, so a refusal leaves an existing file
  // unchanged.
  if (!CovariancePriorText(files, text, refusal, path, &warnings)) {
    log.AddString("\tError! Covariance_Matrix: " + refusal + "; nothing was written.", LOG_ERROR);
    return false;
  }
  for (const std::string& warning : warnings) log.AddString("\t" + warning, LOG_WARNING);
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, text);
  if (!written) {
    log.AddString("\tError! " + written.Describe(path), LOG_ERROR);
    return false;
  }
  log.AddString("\tCovariance matrices written to " + path, LOG_INFORMATION);
  return true;
}

}  // namespace kw::commands
