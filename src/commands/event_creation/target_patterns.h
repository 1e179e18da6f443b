// Target pattern recognition: the pattern file (".tps": int32 components stored per frame m, int32
// components used, int32 frames F, then F × m float32 samples frame-major, little-endian),
// Event_Save_TPR_Signal which writes one, and the matching that places events where a signal
// follows a pattern's shape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "commands/event_creation/event_labels.h"
#include "pipeline/command_base.h"

class CRow;

// Limits of a pattern file that is read: 1 ≤ used ≤ stored ≤ 17 components, 0 ≤ frames ≤ 100,000.
constexpr int32_t kMaxPatternComponents = 17;
constexpr int32_t kMaxPatternFrames = 100000;

// The pattern in a file's bytes: a row without identity whose stored and used counts come from the
// header and whose samples are the file's, bit for bit. Null, with the reason, when the header is
// out of bounds or the size is not 12 + 4 × frames × stored.
std::unique_ptr<CRow> ReadTargetPatternBytes(std::string_view bytes, std::string* reason = nullptr);
std::unique_ptr<CRow> ReadTargetPatternFile(const std::string& path, std::string* reason = nullptr);
// The kind pattern files are read as (kw::platform::ScopedReadKind): Event_Save_TPR_Signal writes
// one back.
inline constexpr const char* kTargetPatternKind = "pattern";
// The bytes of a pattern of frames first..last of a row (-999999 outside its samples).
std::string TargetPatternBytes(const CRow& source, int32_t firstFrame, int32_t lastFrame);

// Adds an event to the label at the best window of every run of windows of the signal whose
// shape, scaled to the pattern's size, follows the pattern's within settings.patternTolerance
// percent. A null settings.patternRow is looked up (and set) from the pattern members; a pattern
// event then sets settings.eventFrame. Windows holding a missing sample are not matched. False when
// no usable pattern was found (missing, its event missing, or a missing sample in it).
bool MatchTargetPattern(CRow& label, EventCommandSettings& settings, const CRow& signal);
// The lookup MatchTargetPattern makes when settings.patternRow is null, in settings.patternFile or
// else the signal's file: the pattern row, and eventFrame from the pattern event; false when missing.
bool LookUpTargetPattern(EventCommandSettings& settings, const std::string& signalFile);

class CCommandEventSaveTPRSignal : public CCommandBase {
 public:
  CCommandEventSaveTPRSignal();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandEventSaveTPRSignal>();
  }
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Event Creation"; }
};

// What the Save TPR Signal dialog exchanges (PATTERN_TYPE as a signal-type id).
struct SaveTPRSignalDialogValues {
  std::string fileName;
  int32_t radius = 0;
  std::string patternFile, patternFolder, patternSignal, patternEventName;
  int32_t patternType = 0;
};
SaveTPRSignalDialogValues ReadSaveTPRSignalDialogValues(const CCommandEventSaveTPRSignal& command);
void ApplySaveTPRSignalDialogValues(CCommandEventSaveTPRSignal& command, const SaveTPRSignalDialogValues& values);
