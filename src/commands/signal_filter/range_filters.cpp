/*
 * Cuts one component of a signal into pieces of valid samples, filters each piece by itself and
 * writes the values back at the frames they came from. Each FilterSignal hands ForEachPiece a
 * lambda, which computes a piece's values and stores them through StoreAll or, where the layout
 * allows, straight into the result. Pieces under kMinimumPiece samples are set missing instead.
 * GCVSPL and the one-pass filter check their numbers in AcceptSettings. Scratch vectors are kept
 * per thread for their storage only; their contents mean nothing to the next piece.
 */
#include "commands/signal_filter/range_filters.h"

#include <algorithm>
#include <vector>

#include "commands/signal_math/signal_command_support.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/row.h"
#include "numerics/filter_kernels.h"
#include "numerics/gcv_spline.h"

using namespace kw::commands;

namespace {

// A piece of 9 samples is refused, one of 10 is filtered. The log text in ShortPiece spells out
// the 10, so the two must change together.
constexpr size_t kMinimumPiece = 10;

using Piece = CCommandSignalFilterBase::ValidPiece;

// Calls f(t0, t1, piece) for every piece of valid samples of component c in [start, end]; the
// piece's times stay empty unless withTimes.
template <typename F>
void ForEachPiece(const CRow& source, int32_t component, float rate, float start, float end, int32_t maxGap,
                  bool withTimes, F f) {
  float t0 = start;
  // Kept per thread: the pieces of every signal reuse the same storage.
  thread_local Piece piece;
  // A piece always ends later than it starts, so the walk ends; the bound only guards it.
  for (int32_t guard = source.GetFrameCount() + 2; guard > 0; --guard) {
    // t1 goes in as the end of the search and comes back as the end of the piece found, so it has
    // to be set to the full range's end on each pass.
    float t1 = end;
    int32_t longest = 0;
    if (!CCommandSignalFilterBase::ExtractValidRange(source, component, rate, t0, t1, maxGap, longest, withTimes,
                                                     piece))
      return;
    // The piece is overwritten by the next extraction: f must finish with it, and with pointers
    // taken from it, before it returns.
    f(t0, t1, static_cast<const Piece&>(piece));
    // The next search starts where this piece ended. A return inside f only ends the work on one
    // piece; the walk still goes on from here.
    t0 = t1;
  }
}

// Component c missing over frames first..last (a TARGET frame then has no valid position).
void SetMissing(CRow& result, int32_t component, int32_t first, int32_t last) {
  // Frames count from 1, so a range from -2 to 3 clears frames 1 to 3. When last lies before
  // first, nothing is written.
  for (int32_t f = std::max(first, 1); f <= last; ++f) {
    result.SetValue(f, component, kMissing);
    // One missing coordinate invalidates the whole position, so the two components after x, y and
    // z are rewritten whichever component was cleared.
    if (result.type == SignalTypes::TARGET) {
      result.SetValue(f, 3, -1.0f);
      result.SetValue(f, 4, 0.0f);
    }
  }
}

// Writes a value at a frame; a TARGET frame holding a value is a valid position.
void Store(CRow& result, int32_t component, int32_t frame, float value) {
  if (frame < 1) return;
  // Samples lie frame by frame: with 5 components stored, frame 3 starts at index 10.
  const size_t index = static_cast<size_t>(frame - 1) * static_cast<size_t>(result.componentsStored);
  const bool target = result.type == SignalTypes::TARGET && value != kMissing;
  // The direct write needs the highest index it touches to exist: the component's own, or index +
  // 4 when the two extra TARGET components are written too. Otherwise SetValue takes over.
  if (component < result.componentsStored && index + (target ? 4 : component) < result.samples.size()) {
    result.samples[index + static_cast<size_t>(component)] = value;
    if (target) result.samples[index + 3] = result.samples[index + 4] = 0.0f;
    return;
  }
  result.SetValue(frame, component, value);
  if (target) {
    result.SetValue(frame, 3, 0.0f);
    result.SetValue(frame, 4, 0.0f);
  }
}

// Writes values[offset + k] at the frame of the piece's value k for the first count values (of
// size values in all).
void StoreAll(CRow& result, int32_t component, const Piece& piece, const float* values, size_t size, size_t count,
              size_t offset = 0) {
  // The offset is clamped to size, so the pointer never passes one beyond the end of the values.
  const float* out = values + std::min(offset, size);
  // The smallest of three limits: what the caller asks for, the frames the piece has, and the
  // values left after the offset. With 110 values, offset 30 and a piece of 50, at most 50 are
  // stored.
  count = std::min({count, piece.count, size - std::min(offset, size)});
  if (count == 0) return;
  // A run needs only its first frame, and value k belongs to first + k. Other pieces look up the
  // frame of each value.
  const auto frame = [&piece](size_t k) {
    return piece.run ? piece.first + static_cast<int32_t>(k) : piece.frames[k];
  };
  const size_t stride = static_cast<size_t>(result.componentsStored);
  const bool target = result.type == SignalTypes::TARGET;
  // Samples the row must hold to reach the end of the last frame written. The clamp to 1 keeps a
  // frame below 1 from turning into a huge unsigned number.
  const size_t last = static_cast<size_t>(std::max(frame(count - 1), 1)) * stride;  // frames rise
  // As frames rise, checking the first and last covers those between. When the check fails, values
  // go one at a time through Store, which skips frames below 1 and leaves places beyond the
  // samples to SetValue.
  if (frame(0) < 1 || component >= result.componentsStored || (target && stride < 5) ||
      last > result.samples.size()) {
    for (size_t k = 0; k < count; ++k) Store(result, component, frame(k), out[k]);
    return;
  }
  float* samples = result.samples.data();
  // Tested by frame numbers, so a piece not flagged as a run also qualifies when its frames are
  // consecutive: 5 to 8 with 4 values gives 8 - 5 + 1 = 4. A TARGET is excluded because its frames
  // need components 3 and 4 written as well.
  if (!target && static_cast<size_t>(frame(count - 1) - frame(0)) + 1 == count) {  // one run of frames
    float* to = samples + static_cast<size_t>(frame(0) - 1) * stride + static_cast<size_t>(component);
    if (stride == 1)
      std::copy(out, out + count, to);
    else
      for (size_t k = 0; k < count; ++k) to[k * stride] = out[k];
    return;
  }
  // Frames with gaps between them, or a TARGET: the index is worked out for each value. Bounds
  // were settled above, so the samples are written directly.
  for (size_t k = 0; k < count; ++k) {
    const size_t index = static_cast<size_t>(frame(k) - 1) * stride;
    samples[index + static_cast<size_t>(component)] = out[k];
    if (target && out[k] != kMissing) samples[index + 3] = samples[index + 4] = 0.0f;
  }
}

// Where a piece's values may be written straight into the result: one run of frames of a result
// that stores one component and is no marker, its samples reaching the run's last frame. The
// place of the run's first value then, else null.
float* RunInPlace(CRow& result, int32_t component, const Piece& piece) {
  // The caller will write piece.count values from the returned place, so all of them must fit: a
  // run of 20 from frame 11 needs 30 samples. One stored component makes neighbouring frames
  // neighbouring floats.
  if (!piece.run || piece.count == 0 || piece.first < 1 || component != 0 || result.componentsStored != 1 ||
      result.type == SignalTypes::TARGET ||
      static_cast<size_t>(piece.first - 1) + piece.count > result.samples.size())
    return nullptr;
  // The pointer holds only while the result's samples are not resized.
  return result.samples.data() + (piece.first - 1);
}

std::string TimesText(const char* text, float t0, float t1) {
  return FormatStdString("%s %f and %f", text, t0, t1);
}

// A piece too short to filter: said (unless the log is off) and left missing. True for one.
bool ShortPiece(CRow& result, int32_t component, float rate, float t0, float t1, size_t size,
                CProcessingLog& log) {
  if (size >= kMinimumPiece) return false;
  // The text is built only when the log takes it, but the frames below are set missing either way.
  if (!log.IsOff())
    log.AddString(
        TimesText("\tInfo! Could not find 10 contiguous reliable frames of data between time=", t0, t1),
        LOG_INFORMATION);
  SetMissing(result, component, CCommandSignalFilterBase::FrameOfTime(t0, rate),
             CCommandSignalFilterBase::FrameOfTime(t1, rate));
  return true;
}

}  // namespace

// ---- GCVSPL ----

CCommandSignalGCVSPL::CCommandSignalGCVSPL() {
  SetNames({"GCVSPL"});
  Description =
      "Generalized, cross-validatory spline smoothing and differentiation.\nNUM_SPLINE_ORDER :\n\t1 = "
      "linear,\t2 = "
      "cubic,\t3 = quintic,\t4 = heptic\nERROR_VARIANCE = MSE >= 0. Recommended value - 0.0001\n\t0 = "
      "interpolating "
      "spline\nOPTIMIZATION_MODE :\n\t1= MSE provided\n\t2= Generalized cross validation\n\t3= True "
      "predicted "
      "mean-squared error\nDERIVATIVE_ORDER :\n\t0 = position";
  // With the defaults the fit is a cubic spline with a given error variance of 0.01, and the
  // result is the smoothed signal itself, not a derivative.
  AddParameter("NUM_SPLINE_ORDER", PARAM_TEXT, "2", true);
  AddParameter("ERROR_VARIANCE", PARAM_TEXT, "0.01", true);
  AddParameter("OPTIMIZATION_MODE", PARAM_TEXT, "1", true);
  AddParameter("DERIVATIVE_ORDER", PARAM_TEXT, "0", true);
  AddParameter("MAX_GAP", PARAM_TEXT, "0", true);
  AddParameter("FILL_GAPS", PARAM_TEXT, "FALSE", true);
  usesErrorVariance = perComponent = usesSplineOrder = usesMaximumGap = usesOptimizationMode = true;
  usesDerivativeOrder = true;
  // Numbers or expressions of each file; the command says when one is outside what it takes.
  DescribeNumber("NUM_SPLINE_ORDER", kw::pipeline::WholeNumber().AtLeast(1).AtMost(4).OrExpression().RangeByCommand());
  DescribeNumber("ERROR_VARIANCE", kw::pipeline::RealNumber().AtLeast(0).OrExpression().RangeByCommand());
  DescribeNumber("OPTIMIZATION_MODE", kw::pipeline::WholeNumber().AtLeast(1).AtMost(3).OrExpression().RangeByCommand());
  DescribeNumber("DERIVATIVE_ORDER", kw::pipeline::WholeNumber().AtLeast(0).OrExpression().RangeByCommand());
  DescribeNumber("MAX_GAP", kw::pipeline::WholeNumber().AtLeast(0).OrExpression().EmptyAllowed());
}

std::unique_ptr<CCommandBase> CCommandSignalGCVSPL::CreateInstance() const {
  return std::make_unique<CCommandSignalGCVSPL>();
}

// Collects errors rather than stopping at the first, so one run can report a bad spline order,
// mode and gap together.
bool CCommandSignalGCVSPL::AcceptSettings(const CGenerateSignalParameters& settings, CProcessingLog& log) {
  bool ok = true;
  if (settings.splineOrder < 1 || settings.splineOrder > 4) {
    log.AddMessageInt(25119, settings.splineOrder);
    ok = false;
  }
  if (settings.optimizationMode < 1 || settings.optimizationMode > 3) {
    log.AddMessageInt(25120, settings.optimizationMode);
    ok = false;
  }
  // Looked at only once order and mode are in range, since the spline order is the upper limit
  // here: order 2 takes derivatives 0 to 2 and refuses 3.
  if (ok && (settings.derivativeOrder < 0 || settings.derivativeOrder > settings.splineOrder)) {
    log.AddString(
        FormatStdString("\tError! Derivative_Order = %d, but the order must be from 0 to the spline order %d",
                        settings.derivativeOrder, settings.splineOrder),
        LOG_ERROR);
    ok = false;
  }
  if (settings.maximumGap < 0) {
    log.AddString(FormatStdString("\tError! MAX_GAP = %d, but it cannot be negative", settings.maximumGap),
                  LOG_ERROR);
    ok = false;
  }
  return ok;
}

// Fits a spline to each piece against its sample times, which is why the walk is asked for them
// here and not by the other filters. The settings are const and the variance is a local copy, so
// each call starts again from the configured value.
void CCommandSignalGCVSPL::FilterSignal(CRow& result, const CRow& source, float startTime, float endTime,
                                        int32_t component, const CGenerateSignalParameters& settings,
                                        CProcessingLog& log) {
  const float rate = EffectiveRate(source);
  // The pieces of one call share the variance, which a fit may write back.
  float variance = settings.errorVariance;
  thread_local std::vector<float> values, smoothed;
  ForEachPiece(
      source, component, rate, startTime, endTime, settings.maximumGap, true, [&](float t0, float t1, const Piece& piece) {
        // The same limit as in ShortPiece, tested here because this filter reports it with its own
        // message.
        if (piece.count < kMinimumPiece) {
          log.AddMessageArgs(25121, FormatStdString("%f", t0), FormatStdString("%f", t1));
          SetMissing(result, component, CCommandSignalFilterBase::FrameOfTime(t0, rate),
                     CCommandSignalFilterBase::FrameOfTime(t1, rate));
          return;
        }
        values.assign(piece.data, piece.data + piece.count);
        // The last argument is the time between samples in seconds, 0.01 at a rate of 100. A
        // failed fit is logged and skips this piece only.
        if (!GcvSplineSmooth(settings.derivativeOrder, settings.splineOrder, settings.optimizationMode,
                             variance, piece.times, values, smoothed, false, 1.0f / rate)) {
          log.AddMessageArgs(25122, FormatStdString("%f", t0), FormatStdString("%f", t1));
          return;
        }
        // In mode 1 the variance is the user's own number, so only the other modes report one.
        // Below 0.0001 it is printed with an exponent, because six decimals would show 0.0000004
        // as zero.
        if (settings.optimizationMode > 1) {
          log.AddString(FormatStdString(variance < 0.0001f ? "\tVariance = %e, variance computed by the "
                                                             "gcvspl algorithm"
                                                           : "\tVariance = %f, variance computed by the "
                                                             "gcvspl algorithm",
                                        variance),
                        LOG_INFORMATION);
        }
        StoreAll(result, component, piece, smoothed.data(), smoothed.size(),
                 std::min(smoothed.size(), piece.times.size()));
      });
}

// ---- Butterworth_Filter_Onepass ----

CCommandSignalOnePassFilter::CCommandSignalOnePassFilter() {
  SetNames({"Butterworth_Filter_Onepass"});
  Description = "One pass second order Butterworth Filter";
  AddParameter("CUTOFF_FREQUENCY", PARAM_TEXT, "", true);
  AddParameter("NUM_REFLECTED_FRAMES", PARAM_TEXT, "", true);
  AddParameter("NUM_BUFFERED_FRAMES", PARAM_TEXT, "", true);
  usesCutoffFrequency = perComponent = usesReflectedFrames = usesBufferedFrames = true;
  DescribeNumber("CUTOFF_FREQUENCY", kw::pipeline::RealNumber().Above(0).OrExpression().List().RangeByCommand());
  DescribeNumber("NUM_REFLECTED_FRAMES", kw::pipeline::WholeNumber().AtLeast(0).OrExpression().RangeByCommand());
  DescribeNumber("NUM_BUFFERED_FRAMES", kw::pipeline::WholeNumber().AtLeast(0).OrExpression().RangeByCommand());
}

std::unique_ptr<CCommandBase> CCommandSignalOnePassFilter::CreateInstance() const {
  return std::make_unique<CCommandSignalOnePassFilter>();
}

// Stops at the first number out of range, so at most one error is logged per call.
bool CCommandSignalOnePassFilter::AcceptSettings(const CGenerateSignalParameters& settings,
                                                 CProcessingLog& log) {
  // Written as a negated comparison so that a NaN cutoff is refused too; a plain test for <= 0
  // would let it through.
  if (!(settings.cutoffFrequency > 0.0f)) {
    log.AddString(FormatStdString("\tError! CUTOFF_FREQUENCY = %f, but it must be greater than 0",
                                  settings.cutoffFrequency),
                  LOG_ERROR);
    return false;
  }
  const std::pair<const char*, int32_t> counts[] = {{"NUM_REFLECTED_FRAMES", settings.reflectedFrames},
                                                    {"NUM_BUFFERED_FRAMES", settings.bufferedFrames}};
  for (const auto& [name, value] : counts) {
    if (value < 0 || value > kMaximumCount) {
      log.AddString(
          FormatStdString("\tError! %s = %d, but it must be from 0 to %d", name, value, kMaximumCount),
          LOG_ERROR);
      return false;
    }
  }
  return true;
}

// Pads both ends of each piece, filters it once forwards and stores the middle part. The walk
// allows no gap and asks for no times, as the filter needs only the rate.
void CCommandSignalOnePassFilter::FilterSignal(CRow& result, const CRow& source, float startTime,
                                               float endTime, int32_t component,
                                               const CGenerateSignalParameters& settings,
                                               CProcessingLog& log) {
  const float rate = EffectiveRate(source);
  thread_local std::vector<float> padded, filtered;
  ForEachPiece(
      source, component, rate, startTime, endTime, 0, false,
      [&](float t0, float t1, const Piece& piece) {
        if (ShortPiece(result, component, rate, t0, t1, piece.count, log)) return;
        // A piece reflects at most all but its end sample.
        const int32_t reflected = std::min(settings.reflectedFrames, static_cast<int32_t>(piece.count) - 1);
        // The piece is copied because padding lengthens the vector in place. ShortPiece has
        // already returned for fewer than 10 samples, so the reflection limit is at least 9:
        // asking for 30 frames on a piece of 10 reflects 9.
        padded.assign(piece.data, piece.data + piece.count);
        PadByReflection(padded, reflected, settings.bufferedFrames);
        if (!OnePassLowPass(settings.cutoffFrequency, rate, padded, filtered)) {
          log.AddString(TimesText("\tWarning! Could not Filter between time=", t0, t1), LOG_INFORMATION);
          return;
        }
        // The piece without its padding (TrimBothEnds' cut, read in place).
        const size_t cut = static_cast<size_t>(std::max({reflected, settings.bufferedFrames, 0}));
        // Nothing would remain between the two cuts. The return also keeps the unsigned
        // subtraction below from wrapping round.
        if (2 * cut >= filtered.size()) return;
        // Reads from index cut onwards, so the first value stored belongs to the piece's first
        // frame. With 20 reflected and 30 buffered frames cut is 30, and 110 filtered values leave
        // 50.
        StoreAll(result, component, piece, filtered.data(), filtered.size(),
                 std::min(filtered.size() - 2 * cut, piece.count), cut);
      });
}

// ---- Teager_Kaiser_Energy ----

CCommandSignalTeagerKaiserEnergy::CCommandSignalTeagerKaiserEnergy() {
  SetNames({"Teager_Kaiser_Energy"});
  Description = "Teager-Kaiser Energy";
  perComponent = true;
}

std::unique_ptr<CCommandBase> CCommandSignalTeagerKaiserEnergy::CreateInstance() const {
  return std::make_unique<CCommandSignalTeagerKaiserEnergy>();
}

// Uses no settings. Samples 1, 3, 4 give the middle one an energy of 3 * 3 - 1 * 4 = 5.
void CCommandSignalTeagerKaiserEnergy::FilterSignal(CRow& result, const CRow& source, float startTime,
                                                    float endTime, int32_t component,
                                                    const CGenerateSignalParameters&, CProcessingLog& log) {
  const float rate = EffectiveRate(source);
  thread_local std::vector<float> energy;
  ForEachPiece(source, component, rate, startTime, endTime, 0, false, [&](float t0, float t1, const Piece& piece) {
    if (ShortPiece(result, component, rate, t0, t1, piece.count, log)) return;
    // x[i]^2 - x[i-1] x[i+1]: the end samples of each piece have no energy value. A run stored as
    // it lies takes its values where they are computed.
    if (float* to = RunInPlace(result, component, piece)) {
      TeagerKaiserEnergy(to, piece.data, piece.count);
      return;
    }
    // Results with several components, TARGET rows and pieces with separate frames go through this
    // buffer, since their values do not lie side by side in the row.
    energy.resize(piece.count);
    TeagerKaiserEnergy(energy.data(), piece.data, piece.count);
    StoreAll(result, component, piece, energy.data(), energy.size(), energy.size());
  });
}
