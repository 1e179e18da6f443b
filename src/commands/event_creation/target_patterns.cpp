/*
 * Stores a stretch of a signal around an event as a small binary pattern, reads such patterns
 * back, and finds the places where another signal has the same shape. The save command resolves
 * signal, event and instance first, then turns the frames around the event into bytes and writes
 * them in one go. Matching slides a window of the pattern's width over the signal, adds up a
 * deviation score per window over the chosen components, and then walks the scores to place events
 * at the best windows. Frames are 1-based throughout and components 0-based; PatternSample gives
 * the missing value for frames outside a row, so incomplete patterns show up as gaps.
 */
#include "commands/event_creation/target_patterns.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "core/refusal_line.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"

using kw::events::kNoData;

namespace {

constexpr size_t kHeaderBytes = 12;

// Puts the value together from the lowest byte up, whatever the byte order of the machine: 01 02
// 00 00 gives 513. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over
// the higher bits.
int32_t ReadInt32(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return static_cast<int32_t>(v);
}

void WriteInt32(std::string& out, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Writes the bit pattern rather than a converted number, so a sample, the missing value included,
// comes back exactly as it was.
void WriteFloat(std::string& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  WriteInt32(out, static_cast<int32_t>(bits));
}

// Returns false so that a caller can report and refuse in one statement; reason may be null.
bool Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return false;
}

// The index is frame-major: with 4 components stored, frame 3 and component 1 give (3 - 1) × 4 + 1
// = 9. The component must be below componentsStored, otherwise the index runs into the next frame.
float PatternSample(const CRow& row, int64_t frame, int32_t component) {
  const int64_t index = (frame - 1) * row.componentsStored + component;
  if (frame < 1 || index < 0 || index >= static_cast<int64_t>(row.samples.size())) return kNoData;
  return row.samples[static_cast<size_t>(index)];
}

}  // namespace

// A row that is already set is used together with the eventFrame that goes with it, and nothing is
// looked up. Because the row found is kept in settings, reusing the same settings for another
// signal file keeps the first pattern, even when patternFile is empty and the pattern came from
// the signal's own file.
bool LookUpTargetPattern(EventCommandSettings& settings, const std::string& signalFile) {
  const std::string file = settings.patternFile.empty() ? signalFile : settings.patternFile;
  if (settings.patternRow == nullptr) {
    if (g_pDataTable == nullptr) return false;
    settings.patternRow = g_pDataTable->FindSignal(file, settings.patternSignal, settings.patternType,
                                                   settings.patternProcessed, settings.patternFolder);
    if (settings.patternRow == nullptr) return false;
    if (!settings.patternEventName.empty()) {
      const CRow* label = kw::events::FindEventLabel(file, settings.patternEventName);
      if (label == nullptr || settings.patternEventInstance < 1) return false;
      const std::vector<float> times = kw::events::EventTimes(*label);
      if (times.size() < static_cast<size_t>(settings.patternEventInstance)) return false;
      // The instance counts from 1, hence the index minus one; the check above keeps it within the
      // list. The frame is at the pattern signal's own rate.
      settings.eventFrame = settings.patternRow->TimeToFrame(times[static_cast<size_t>(settings.patternEventInstance - 1)]);
    }
  }
  return true;
}

namespace {

// Places an event at frame f of the signal: its point frame, for an analog-rate signal the point
// frame that holds it.
void PlaceEvent(CRow& label, const CRow& signal, int64_t frame) {
  ZIdCapDataFile* file = kw::events::FindMotionFile(signal.fileName);
  if (file == nullptr) return;
  const float rate = file->GetPointRate();
  const int64_t ratio = file->AnalogSamplesPerFrame();
  float time = 0.0f;
  if (signal.IsPointRateSignal()) {
    // Frame 1 is at time 0.
    time = static_cast<float>(frame - 1) / rate;
  } else if (signal.IsLengthConsistent() && ratio > 0) {
    // The division rounds up: with 10 analog samples per point frame, analog frame 1 gives point
    // frame 1, frames 2 to 11 give 2, and frame 12 gives 3.
    const int64_t pointFrame = 1 + (frame + ratio - 2) / ratio;
    time = static_cast<float>(pointFrame - 1) / rate;
  } else {
    return;
  }
  AddEventTime(label, time, 0);
}

}  // namespace

// ============================== The pattern file ==============================

std::unique_ptr<CRow> ReadTargetPatternBytes(std::string_view bytes, std::string* reason) {
  // Has to come before the header is read, which takes 12 bytes without checking.
  if (bytes.size() < kHeaderBytes) {
    Fail(reason, "the file is shorter than its 12-byte header");
    return nullptr;
  }
  const int32_t stored = ReadInt32(bytes.data());
  const int32_t used = ReadInt32(bytes.data() + 4);
  const int32_t frames = ReadInt32(bytes.data() + 8);
  // The bounds are checked before any size is calculated from the header, so the sample count
  // stays at or below 1,700,000 and a damaged header cannot ask for a huge or negative allocation.
  if (stored < 1 || stored > kMaxPatternComponents || used < 1 || used > stored) {
    Fail(reason, FormatStdString("the components per frame (%d stored, %d used) are out of range", stored, used));
    return nullptr;
  }
  if (frames < 0 || frames > kMaxPatternFrames) {
    Fail(reason, FormatStdString("the number of frames (%d) is out of range", frames));
    return nullptr;
  }
  // Calculated in 64 bits and compared for equality, so the copy loop below stays within the
  // bytes. A pattern of 15 frames with 3 stored components takes 12 + 4 × 15 × 3 = 192 bytes. Zero
  // frames are accepted and give a row without samples.
  const uint64_t expected = kHeaderBytes + 4ull * static_cast<uint64_t>(frames) * static_cast<uint64_t>(stored);
  if (bytes.size() != expected) {
    Fail(reason, FormatStdString("the file holds %llu bytes instead of %llu", static_cast<unsigned long long>(bytes.size()),
                                 static_cast<unsigned long long>(expected)));
    return nullptr;
  }
  auto row = std::make_unique<CRow>();
  row->processed = false;
  row->componentsStored = stored;
  row->componentsUsed = used;
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(stored);
  row->samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const auto bits = static_cast<uint32_t>(ReadInt32(bytes.data() + kHeaderBytes + 4 * i));
    std::memcpy(&row->samples[i], &bits, sizeof(float));
  }
  return row;
}

std::unique_ptr<CRow> ReadTargetPatternFile(const std::string& path, std::string* reason) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // The error_code overloads report a missing path through the return value instead of throwing.
  // Anything that is not a regular file, such as a folder, is refused as well.
  if (error || !std::filesystem::is_regular_file(path, error)) {
    Fail(reason, "the file cannot be opened");
    return nullptr;
  }
  // The largest valid pattern is 6,800,012 bytes; the size is checked before the buffer is
  // allocated.
  const uint64_t limit = kHeaderBytes + 4ull * kMaxPatternFrames * kMaxPatternComponents;
  if (size > limit) {
    Fail(reason, "the file is larger than any pattern");
    return nullptr;
  }
  // Has to be alive when the file is opened, as the read kind applies to this scope.
  const kw::platform::ScopedReadKind reading(kTargetPatternKind);
  std::ifstream in = kw::platform::OpenInputFile(path);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    Fail(reason, "the file cannot be read");
    return nullptr;
  }
  return ReadTargetPatternBytes(bytes, reason);
}

std::string TargetPatternBytes(const CRow& source, int32_t firstFrame, int32_t lastFrame) {
  std::string bytes;
  const int32_t stored = source.componentsStored;
  // Calculated in 64 bits, so neither the difference nor the loop counter below can overflow. A
  // reversed range gives a header with 0 frames and no samples.
  const int64_t frames = lastFrame >= firstFrame ? static_cast<int64_t>(lastFrame) - firstFrame + 1 : 0;
  WriteInt32(bytes, stored);
  WriteInt32(bytes, source.componentsUsed);
  WriteInt32(bytes, static_cast<int32_t>(frames));
  for (int64_t f = firstFrame; f <= lastFrame; ++f) {
    // Frames outside the source are written as missing samples, so the pattern keeps its full
    // length: centre 5 with radius 7 covers frames -2 to 12, and the first three are missing.
    // MatchTargetPattern refuses such a pattern if a missing sample falls in a chosen component.
    for (int32_t j = 0; j < stored; ++j) WriteFloat(bytes, PatternSample(source, f, j));
  }
  return bytes;
}

// ============================== Matching ==============================

bool MatchTargetPattern(CRow& label, EventCommandSettings& settings, const CRow& signal) {
  // Each return of false in this function comes before the first event is placed, so a refused
  // pattern leaves the label as it was.
  if (!LookUpTargetPattern(settings, signal.fileName)) return false;
  const CRow& pattern = *settings.patternRow;
  const int64_t c = settings.eventFrame;
  const int64_t radius = settings.patternRadius;
  const float tolerance = settings.patternTolerance;
  if (radius < 0) return false;
  // The centre sample plus radius samples on either side: radius 7 gives 15.
  const int64_t width = 2 * radius + 1;
  const bool takesPart[3] = {settings.componentX, settings.componentY, settings.componentZ};
  // Limits for the scale factor. A tolerance of 20 lets a window be stretched or shrunk by 0.8 to
  // 1.2 and no further, so a shape of quite another size keeps a high score.
  const float upper = 1.0f + tolerance / 100.0f;
  const auto lower = static_cast<float>(1.0 - tolerance / 100.0);
  const int64_t n = signal.GetFrameCount();

  // Both lists are indexed by the 1-based window number; entry 0 is not used. Window i covers
  // frames i to i + 2 × radius, so its centre is frame i + radius.
  std::vector<float> scores(1, 0.0f);
  std::vector<bool> gaps(1, false);  // a window holding a missing sample is never matched
  int components = 0;
  double patternRanges = 0.0;
  std::vector<float> deviations(static_cast<size_t>(width));
  for (int32_t k = 0; k < pattern.componentsUsed && k < 3; ++k) {
    if (!takesPart[k]) continue;
    ++components;
    const float p0 = PatternSample(pattern, c, k);
    // Starting at 0 is right for both because the centre sample deviates from itself by 0.
    double highest = 0.0, lowest = 0.0;
    for (int64_t j = 0; j < width; ++j) {
      const float p = PatternSample(pattern, c - radius + j, k);
      if (p == kNoData || p0 == kNoData) return false;  // a pattern with a gap matches nothing
      const double d = static_cast<double>(p) - p0;
      highest = std::max(highest, d);
      lowest = std::min(lowest, d);
      deviations[static_cast<size_t>(j)] = static_cast<float>(d);
    }
    const double range = highest - lowest;
    patternRanges += range;
    // The signal is too short for a window. The loop still goes on, so that a gap in a later
    // component of the pattern is reported.
    if (n - 2 * radius <= 1) continue;
    const int64_t windows = n - 2 * radius - 1;
    if (static_cast<int64_t>(scores.size()) < windows + 1) {
      scores.resize(static_cast<size_t>(windows + 1), 0.0f);
      gaps.resize(static_cast<size_t>(windows + 1), false);
    }
    // The component's samples in one run, and how many missing samples precede each.
    std::vector<float> x(static_cast<size_t>(n));
    // Running counts make the gap test one comparison per window: a window is complete when the
    // counts before its first and after its last sample are equal.
    std::vector<int32_t> missingBefore(static_cast<size_t>(n) + 1, 0);
    for (int64_t f = 0; f < n; ++f) {
      x[static_cast<size_t>(f)] = signal.GetValue(static_cast<int32_t>(f + 1), k);
      missingBefore[static_cast<size_t>(f) + 1] =
          missingBefore[static_cast<size_t>(f)] + (x[static_cast<size_t>(f)] == kNoData ? 1 : 0);
    }
    for (int64_t i = 1; i <= windows; ++i) {
      const auto first = static_cast<size_t>(i - 1);
      if (missingBefore[first + static_cast<size_t>(width)] != missingBefore[first]) {
        // A gap in one chosen component rules the window out for all of them.
        gaps[static_cast<size_t>(i)] = true;
        continue;
      }
      const float* window = x.data() + first;
      // Window and pattern are both measured from their centre sample, so a constant offset
      // between the signals has no effect.
      const float x0 = window[radius];
      float highest = window[0], lowest = window[0];
      for (int64_t j = 1; j < width; ++j) {
        highest = std::max(highest, window[j]);
        lowest = std::min(lowest, window[j]);
      }
      const double w = std::max(0.0, static_cast<double>(highest) - x0) - std::min(0.0, static_cast<double>(lowest) - x0);
      float scale = 1.0f;
      // Scales the window's range to the pattern's: ranges of 10 for the pattern and 8 for the
      // window ask for 1.25, which a tolerance of 20 cuts to 1.2. A flat window has no range to
      // divide by; it gets the upper limit if the pattern is not flat, and otherwise 1.
      if (w > 0.0) scale = static_cast<float>(range / w);
      else if (range > 0.0) scale = upper;
      scale = std::min(upper, std::max(lower, scale));
      double sum = 0.0;
      for (int64_t j = 0; j < width; ++j) sum += std::fabs(scale * (window[j] - x0) - deviations[static_cast<size_t>(j)]);
      scores[static_cast<size_t>(i)] += static_cast<float>(sum);
    }
  }
  // No component was chosen or the signal is too short. The pattern itself was usable, so the
  // result is true without an event.
  if (scores.size() < 2) return true;
  const float threshold = tolerance / 100.0f;
  float best = threshold;
  bool inRun = false;
  int64_t bestFrame = 0;
  for (int64_t h = 1; h < static_cast<int64_t>(scores.size()); ++h) {
    // The mean absolute deviations of the components, added up and divided by the mean pattern
    // range per component. With one component, a score of 15, a width of 15 and a range of 10 this
    // is 0.1, which a tolerance of 20 accepts. A pattern that is flat in all chosen components
    // divides by zero; the infinity or NaN fails the comparison below, so nothing matches.
    const double e = static_cast<double>(scores[static_cast<size_t>(h)]) / static_cast<double>(width) * components /
                     patternRanges;
    const bool below = !gaps[static_cast<size_t>(h)] && e < threshold;
    if (below) {
      inRun = true;
      // best starts at the threshold, so the first window of a run always sets bestFrame.
      if (e < best) {
        best = static_cast<float>(e);
        bestFrame = h + radius;
      }
    } else if (inRun) {
      PlaceEvent(label, signal, bestFrame);
      inRun = false;
      best = threshold;
      // Continues behind the matched window, so that two events do not share frames. With radius 7
      // and best window 40, bestFrame is 47 and h becomes 54; the loop goes on at window 55, while
      // window 40 ended at frame 54.
      h = std::max(h, bestFrame + radius);
    }
  }
  return true;
}

// ============================== Event_Save_TPR_Signal ==============================

CCommandEventSaveTPRSignal::CCommandEventSaveTPRSignal() {
  SetNames({"Event_Save_TPR_Signal", "Save_TPR_Signal"});
  Description = "Save a signal segment for use with Target Pattern Recognition (TPR).";
  AddParameter("FILE_NAME", PARAM_TEXT, "", true);
  AddParameter("PATTERN_FILE", PARAM_TEXT, "", true);
  AddParameter("PATTERN_TYPE", PARAM_TEXT, "", false);
  AddParameter("PATTERN_SIGNAL", PARAM_TEXT, "", false);
  // Both names reach the same value.
  AddAliasedParameter({"PATTERN_FOLDER", "PATTERN_PROCESSED"}, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("PATTERN_EVENT_NAME", PARAM_TEXT, "", false);
  AddParameter("PATTERN_EVENT_INSTANCE", PARAM_INT, "1", true);
  AddParameter("TPR_RADIUS", PARAM_INT, "7", true);
  DescribeNumber("TPR_RADIUS", kw::pipeline::WholeNumber().AtLeast(0));
}

// Goes through all the checks instead of stopping at the first failure, so the log names each
// problem at once.
bool CCommandEventSaveTPRSignal::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  bool ok = RequiredParametersGiven(log, properties, *this);
  if (properties.GetIntValue("PATTERN_EVENT_INSTANCE") < 1) {
    log.AddString("\tError! PATTERN_EVENT_INSTANCE must be 1 or more!", LOG_INFORMATION);
    ok = false;
  }
  if (properties.GetIntValue("TPR_RADIUS") < 0) {
    log.AddString("\tError! TPR_RADIUS must be 0 or more!", LOG_INFORMATION);
    ok = false;
  }
  return ok;
}

bool CCommandEventSaveTPRSignal::EditParameters() {
  return kw::events::EditThroughDialog(*this, ReadSaveTPRSignalDialogValues(*this), ApplySaveTPRSignalDialogValues);
}

// Refused parameters and a missing file name return true after logging; a failed lookup or write
// returns false. The signal, the event and its instance are resolved before a file name is asked
// for, so no dialog opens for a pattern that cannot be made.
bool CCommandEventSaveTPRSignal::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  const std::string fileName = GetValue("PATTERN_FILE");
  const std::string signalName = GetValue("PATTERN_SIGNAL");
  const SignalType type = SignalTypeFromName(GetValue("PATTERN_TYPE"));
  const std::string folderText = GetValue("PATTERN_FOLDER");
  const bool processed = IsProcessedFolderName(folderText);
  const std::string folder = FolderNameFromFlag(processed, folderText);
  const std::string eventName = GetValue("PATTERN_EVENT_NAME");
  const int32_t instance = GetIntValue("PATTERN_EVENT_INSTANCE");
  const int32_t radius = GetIntValue("TPR_RADIUS");
  if (kw::events::FindMotionFile(fileName) == nullptr) {
    log.AddString("\tError! Motion file for pattern signal not found!", LOG_INFORMATION);
    return false;
  }
  const CRow* source = g_pDataTable->FindSignal(fileName, signalName, type, processed, NormalizeFolderName(folder));
  if (source == nullptr) {
    log.AddString("\tPattern signal does not exist!", LOG_INFORMATION);
    return false;
  }
  const std::string refusal = kw::events::GlobalSignalRefusal(
      *source, log.FormatSignalPath(SignalTypeName(type), FolderNameFromFlag(processed, folder), signalName), fileName);
  if (!refusal.empty()) {
    kw::core::LogRefusal(log, refusal + "; no pattern was taken from it for " + fileName + ".");
    return false;
  }
  const CRow* label = kw::events::FindEventLabel(fileName, eventName);
  if (label == nullptr) {
    log.AddString("\tPattern event does not exist!", LOG_INFORMATION);
    return false;
  }
  const std::vector<float> times = kw::events::EventTimes(*label);
  if (static_cast<size_t>(instance) > times.size()) {
    log.AddString("\tPattern event instance does not exist!", LOG_INFORMATION);
    return false;
  }
  // Relies on an instance of 1 or more, as CheckParameters demands. In the written file the event
  // lies at frame radius + 1, frame 8 of 15 for radius 7; the file itself does not record this.
  const int32_t centre = source->TimeToFrame(times[static_cast<size_t>(instance - 1)]);
  std::string path = GetValue("FILE_NAME");
  if (path.empty()) {
    path = kw::pipeline::PipelineInteraction().ChooseSaveFile(
        "Save Target Pattern Signal", "Target Pattern Signal (*.tps)|*.tps|All Files (*.*)|*.*||", "tps");
  }
  // Catches a save dialog that was left without a choice.
  if (path.empty()) {
    log.AddString("\tError! No file name entered for Save_TPR_Signal command!", LOG_INFORMATION);
    return true;
  }
  path = kw::pipeline::ResolveOutputPath(path, fileName);
  std::error_code error;
  // A path that does not exist yet is simply not a folder here; the error_code overload does not
  // throw.
  if (std::filesystem::is_directory(path, error)) {
    log.AddString("\tError! The pattern file " + path + " is a folder; nothing was written.", LOG_ERROR);
    return false;
  }
  // A pattern read is written again; no other file the program has read is replaced.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kTargetPatternKind);
  // writeBack has to stay in scope until this call is done. The bytes are complete before the
  // write begins.
  const kw::core::SafeWriteResult written =
      kw::core::SafeWriteBytes(path, TargetPatternBytes(*source, centre - radius, centre + radius));
  if (!written) {
    log.AddString("\tError! " + written.Describe(path), LOG_ERROR);
    return false;
  }
  log.AddMessageArg(24009, path);
  return true;
}

// PATTERN_EVENT_INSTANCE is not among the exchanged values, so an edit through the dialog leaves
// the command's instance as it is.
SaveTPRSignalDialogValues ReadSaveTPRSignalDialogValues(const CCommandEventSaveTPRSignal& command) {
  SaveTPRSignalDialogValues values;
  values.fileName = command.GetValue("FILE_NAME");
  values.radius = command.GetIntValue("TPR_RADIUS");
  values.patternFile = command.GetValue("PATTERN_FILE");
  values.patternFolder = command.GetValue("PATTERN_FOLDER");
  values.patternSignal = command.GetValue("PATTERN_SIGNAL");
  values.patternEventName = command.GetValue("PATTERN_EVENT_NAME");
  values.patternType = SignalTypeFromName(command.GetValue("PATTERN_TYPE"));
  return values;
}

// The counterpart of ReadSaveTPRSignalDialogValues: a value added to one has to be added to the
// other, or an edit loses it. The type goes back from its id to its name.
void ApplySaveTPRSignalDialogValues(CCommandEventSaveTPRSignal& command, const SaveTPRSignalDialogValues& values) {
  command.SetValue("FILE_NAME", values.fileName);
  command.SetIntListValue("TPR_RADIUS", {values.radius});
  command.SetValue("PATTERN_FILE", values.patternFile);
  command.SetValue("PATTERN_FOLDER", values.patternFolder);
  command.SetValue("PATTERN_TYPE", SignalTypeName(values.patternType));
  command.SetValue("PATTERN_SIGNAL", values.patternSignal);
  command.SetValue("PATTERN_EVENT_NAME", values.patternEventName);
  // Comes after the setters so that the script text reflects the new values.
  command.RefreshScriptText();
}
