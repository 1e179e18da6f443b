#include "commands/signal_filter/shift_frames.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "commands/event_creation/event_command_support.h"
#include "commands/signal_math/signal_command_support.h"
#include "core/float_copy.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "data/row.h"
#include "data/sample_memory.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_signals.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/result_signals.h"
#include "workspace/file_list.h"

using namespace kw::commands;

namespace {

// The block copies of a shift, made for a batch of up to 256 signals after the command's other work
// for them rather than between signals: the bookkeeping of a batch then runs while the rows that
// the selection's walk has just read are still in cache, before the copies push them out. A row is
// read or written only once every earlier copy that touches it is made.
class PendingShifts {
 public:
  ~PendingShifts() { Flush(); }
  PendingShifts() = default;
  PendingShifts(const PendingShifts&) = delete;
  PendingShifts& operator=(const PendingShifts&) = delete;

  // Makes the pending copies first when one writes source or reads or writes result. The rows of
  // the pending copies are marked in two sets of hashed bits, two bits a row, so that the copies are
  // searched only when both bits of source or result are set.
  void Before(const CRow* source, const CRow* result) {
    const Bits s = BitsOf(source), r = BitsOf(result);
    if (!Marked(written_, s) && !Marked(written_, r) && !Marked(read_, r)) return;
    for (size_t i = 0; i < count_; ++i) {
      if (results_[i] == source || results_[i] == result || sources_[i] == result) {
        Flush();
        return;
      }
    }
  }
  // Kept frames move as one block; the vacated ones take the replacement value. The result is
  // given `size` values when the copies are made.
  void Add(const CRow* source, CRow* result, size_t size, size_t vacated, bool backward, float replacement) {
    sources_[count_] = source;
    results_[count_] = result;
    shifts_[count_++] = {size, vacated, backward, replacement};
    Mark(read_, BitsOf(source));
    Mark(written_, BitsOf(result));
    if (count_ == kBatch) Flush();
  }
  // Results not yet of their size get their storage first, all of it placed together, so that a
  // run that makes its result rows does not fault them in page by page.
  void Flush() {
    if (count_ == 0) return;  // nothing pending, and no bit set
    std::vector<std::pair<std::vector<float>*, size_t>> storage;
    for (size_t i = 0; i < count_; ++i) {
      std::vector<float>& out = results_[i]->samples;
      if (out.size() == shifts_[i].size) continue;
      if (storage.empty()) storage.reserve(count_ - i);
      storage.emplace_back(&out, shifts_[i].size);
    }
    if (!storage.empty()) {
      kw::data::ReserveSampleArrays(storage);
      for (const auto& [samples, size] : storage) Resize(*samples, size);
    }
    for (size_t i = 0; i < count_; ++i) {
      const Shift& s = shifts_[i];
      Make(sources_[i]->samples.data(), results_[i]->samples.data(), s.size, s.vacated, s.backward, s.replacement);
    }
    count_ = 0;
    read_.reset();
    written_.reset();
  }
  // A row that already has the size is not cleared first: each of its values is written once.
  static void Resize(std::vector<float>& samples, size_t size) {
    if (samples.size() == size) return;
    samples.clear();
    samples.resize(size);
  }
  static void Make(const float* from, float* to, size_t size, size_t vacated, bool backward, float replacement) {
    const size_t kept = size - vacated;
    if (backward) {
      kw::core::CopyFloats(to, from + vacated, kept);
      std::fill(to + kept, to + size, replacement);
    } else {
      std::fill(to, to + vacated, replacement);
      kw::core::CopyFloats(to + vacated, from, kept);
    }
  }

 private:
  static constexpr size_t kBatch = 256;
  struct Shift {
    size_t size, vacated;
    bool backward;
    float replacement;
  };
  static constexpr int kBits = 14;
  using BitSet = std::bitset<size_t{1} << kBits>;
  struct Bits {
    size_t first, second;
  };
  // The address mixed through every bit before two sets of its bits are taken: a plain product
  // spreads rows made one after another at a fixed stride so unevenly that one row in three shared
  // a bit with an earlier one, and each such row searched the pending copies; two bits a row make
  // such a search rare also late in a full batch.
  static Bits BitsOf(const CRow* row) {
    uint64_t x = reinterpret_cast<uintptr_t>(row);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    constexpr uint64_t mask = (uint64_t{1} << kBits) - 1;
    return {static_cast<size_t>(x >> (64 - kBits)), static_cast<size_t>((x >> (64 - 2 * kBits)) & mask)};
  }
  static bool Marked(const BitSet& set, Bits bits) { return set.test(bits.first) && set.test(bits.second); }
  static void Mark(BitSet& set, Bits bits) {
    set.set(bits.first);
    set.set(bits.second);
  }
  size_t count_ = 0;
  BitSet read_, written_;
  // Only the first count_ entries are read: the arrays are left unset rather than cleared each run.
  std::array<const CRow*, kBatch> sources_;
  std::array<CRow*, kBatch> results_;
  std::array<Shift, kBatch> shifts_;
};

}  // namespace

CCommandSignalShiftFrames::CCommandSignalShiftFrames() {
  SetNames({"Shift_Frames"});
  Description = "Shifts the signal by adding or subtracting frames.";
  AddAliasedParameter(g_SignalTypesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalNamesAliases, "", PARAM_TEXT, true);
  AddAliasedParameter(g_SignalFolderAliases, "ORIGINAL", PARAM_TEXT, true);
  AddParameter("RESULT_SUFFIX", PARAM_TEXT, "", true);
  AddParameter("RESULT_FOLDER", PARAM_TEXT, "PROCESSED", true);
  AddParameter("FRAME_SHIFT", PARAM_TEXT, "", true);
  AddParameter("REPLACEMENT_VALUE", PARAM_TEXT, "", true);
  // A shift of frames (rounded) or an expression.
  DescribeNumber("FRAME_SHIFT", kw::pipeline::RealNumber().OrExpression());
  DescribeNumber("REPLACEMENT_VALUE", kw::pipeline::RealNumber().OrExpression());
}

std::unique_ptr<CCommandBase> CCommandSignalShiftFrames::CreateInstance() const {
  return std::make_unique<CCommandSignalShiftFrames>();
}

bool CCommandSignalShiftFrames::EditParameters() {
  return kw::events::EditThroughDialog<ShiftFramesDialogValues, CCommandSignalShiftFrames>(*this, ReadShiftFramesDialogValues(*this), WriteShiftFramesDialogValues);
}

bool CCommandSignalShiftFrames::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return CheckSignalParameters(properties, log, false);
}

bool CCommandSignalShiftFrames::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (!files || files->GetSelectedCount() == 0) {
    log.AddMessage(21025);
    return true;
  }
  const ResolvedSignals signals = kw::events::ResolveOwnSignals(*this, log);
  std::string suffix = GetValue("RESULT_SUFFIX");
  TrimRightWhitespace(TrimLeftWhitespace(suffix));
  std::string folderText = GetValue("RESULT_FOLDER");
  TrimRightWhitespace(TrimLeftWhitespace(folderText));
  const std::string resultFolder = NormalizeFolderName(folderText);
  CNumberOrExpression shiftParameter(GetValue("FRAME_SHIFT"));
  CNumberOrExpression replacementParameter(GetValue("REPLACEMENT_VALUE"));
  const std::string& shiftText = shiftParameter.Text();
  const std::string& replacementText = replacementParameter.Text();
  if (replacementText.empty()) log.AddMessage(25046);

  // The step every result gets and the lines that only depend on a value are made once per value.
  const CProcessingStep commandStep = MakeProcessingStep(*this);
  const size_t commandTextLength = commandStep.scriptText.size();
  CProcessingStep step = commandStep;
  CProcessingLogLine shiftLine;
  int32_t lastShift = 0;
  bool haveShift = false;
  CProcessingLogLine replacementLine;
  float lastReplacement = 0.0f;
  bool haveReplacement = false;
  RowPathLines originalLines(log, 24003), newLines(log, 24004);
  // An expression may read rows that a pending copy has still to write.
  const bool shiftReadsData = !shiftParameter.IsNumber();
  const bool replacementReadsData =
      !replacementText.empty() && replacementText != "DATA_NOT_FOUND" && !replacementParameter.IsNumber();
  PendingShifts pending;
  std::string resultName;

  for (int32_t a = 0; a < files->GetSelectedCount(); ++a) {
    const std::string fileName = files->GetSelectedName(a);
    log.AddMessageArg(24000, fileName);
    FileSignalLookup rows(fileName);
    for (size_t k = 0; k < signals.size(); ++k) {
      CRow* found = rows.Find(k, signals);
      if (!found) {
        log.AddMessageArg(24016, signals.names[k]);
        continue;
      }
      if (found->type == SignalTypes::FORCE || found->type == SignalTypes::COFP ||
          found->type == SignalTypes::FREEMOMENT) {
        log.AddMessage(25044);
        continue;
      }
      if (found->type == SignalTypes::FRAME_NUMBERS) {
        log.AddMessage(25047);
        continue;
      }
      // A shift that gives no number leaves every row as it was.
      double shiftValue = 0;
      if (shiftReadsData) pending.Flush();
      if (!shiftParameter.Evaluate(fileName, shiftValue) || !std::isfinite(shiftValue)) {
        log.AddString(
            "\tError! FRAME_SHIFT = " + shiftText + " gives no number of frames; the signal is not shifted",
            LOG_ERROR);
        continue;
      }
      resultName.assign(found->signalName).append(suffix);
      CRow* result = rows.FindOrAdd(resultName, found->type, true, resultFolder);
      if (!result) continue;
      pending.Before(found, result);
      // In place the source is read from a copy taken first.
      std::unique_ptr<CRow> copy;
      if (result == found) copy = std::make_unique<CRow>(*found);
      const CRow& source = copy ? *copy : *found;
      const int32_t shift = RoundToInt(shiftValue);
      if (!haveShift || shift != lastShift) {
        const std::string frameShiftText = FormatStdString("\tFrame_Shift:\t%d  Frames", shift);
        shiftLine = log.MakeLine(frameShiftText, LOG_INFORMATION);
        step.scriptText.resize(commandTextLength);
        step.scriptText += "\n\n!" + frameShiftText;
        lastShift = shift;
        haveShift = true;
      }
      result->rate = source.rate;
      result->pointRate = source.pointRate;
      result->componentsUsed = source.componentsUsed;
      result->componentsStored = source.componentsStored;
      // Its five texts are assigned only when the result's differ (a row shifted again).
      if (!(result->modelSignalDefinition == source.modelSignalDefinition))
        result->modelSignalDefinition = source.modelSignalDefinition;
      originalLines.Add(source);
      newLines.Add(*result);
      log.AddLine(shiftLine);
      SetHistoryWithStep(result->history, source.history, step);

      const int64_t frames = source.GetFrameCount();
      const bool target = source.type == SignalTypes::TARGET;
      float replacement = target ? kMissing : 0.0f;
      if (!replacementText.empty()) {
        double value = 0;
        if (replacementReadsData) pending.Flush();
        if (replacementText == "DATA_NOT_FOUND") {
          replacement = kMissing;
        } else if (replacementParameter.Evaluate(fileName, value)) {
          replacement = static_cast<float>(value);
        } else {
          log.AddString("\tExpression :\t" + replacementText + " Could Not Be Evaluated", LOG_INFORMATION);
          replacement = kMissing;
        }
      }
      const int32_t used = target ? 3 : source.componentsUsed;
      const int32_t stride = target ? 5 : used;
      result->componentsStored = stride;
      // Compared bit for bit: a NaN replacement must not match itself.
      if (!haveReplacement || std::memcmp(&replacement, &lastReplacement, sizeof replacement) != 0) {
        replacementLine = log.MakeMessageLine(24110, replacement == kMissing
                                                     ? std::string("DATA_NOT_FOUND")
                                                     : FormatStdString("%f", static_cast<double>(replacement)));
        lastReplacement = replacement;
        haveReplacement = true;
      }
      log.AddLine(replacementLine);
      // Only frames whose shifted place lies inside the signal are copied.
      const int64_t magnitude = std::llabs(static_cast<long long>(shift));
      const int64_t sourceStride = source.componentsStored;
      const int64_t sourceSize = static_cast<int64_t>(source.samples.size());
      const float* from = source.samples.data();
      std::vector<float>& out = result->samples;
      const size_t size = static_cast<size_t>(frames) * static_cast<size_t>(stride);
      if (!target && sourceStride == stride && magnitude < frames && frames * stride <= sourceSize) {
        // Same layout: the kept frames move as one block beside the vacated ones.
        const size_t vacated = static_cast<size_t>(magnitude * stride);
        if (!copy) {
          pending.Add(found, result, size, vacated, shift < 0, replacement);
          continue;
        }
        // The copy of a row shifted in place is gone after this signal: its shift is made now.
        PendingShifts::Resize(out, size);
        PendingShifts::Make(from, out.data(), size, vacated, shift < 0, replacement);
        continue;
      }
      out.assign(size, target ? kMissing : replacement);
      float* to = out.data();
      for (int64_t k = 0; k < frames; ++k) {
        const int64_t destination = shift < 0 ? k - magnitude : k + magnitude;
        if (destination < 0 || destination >= frames) continue;
        float* frame = to + destination * stride;
        const int64_t in = k * sourceStride;
        for (int32_t c = 0; c < used; ++c) frame[c] = in + c < sourceSize ? from[in + c] : kMissing;
        if (target && frame[2] != kMissing) frame[3] = 0.0f;
      }
    }
  }
  pending.Flush();
  return true;
}

ShiftFramesDialogValues ReadShiftFramesDialogValues(const CCommandSignalShiftFrames& command) {
  return {command.GetValue("FRAME_SHIFT"), command.GetValue("REPLACEMENT_VALUE")};
}

void WriteShiftFramesDialogValues(CCommandSignalShiftFrames& command, const ShiftFramesDialogValues& values) {
  command.SetValue("FRAME_SHIFT", values.frameShift);
  command.SetValue("REPLACEMENT_VALUE", values.replacementValue);
  command.RefreshScriptText();
}
