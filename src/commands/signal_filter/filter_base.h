// The base of the filter commands that work on event-bounded time ranges, component by component,
// with numeric parameters that may be per-file expressions (GCVSPL, Butterworth_Filter_Onepass,
// Teager_Kaiser_Energy): the shared parameters, the run (evaluation, result rows, ranges, in-place
// processing) and the extraction of the valid samples of a range. A member supplies FilterSignal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/signal_math/signal_math_base.h"
#include "pipeline/command_base.h"

class CRow;

class CCommandSignalFilterBase : public CCommandBase {
 public:
  CCommandSignalFilterBase();

  // Which parameters the command reads (and its dialog shows).
  bool usesCutoffFrequency = false;
  bool usesErrorVariance = false;
  bool perComponent = false;
  bool usesSplineOrder = false;
  bool usesMaximumGap = false;
  bool usesFillGaps = false;
  bool usesOptimizationMode = false;
  bool usesDerivativeOrder = false;
  bool usesReflectedFrames = false;
  bool usesBufferedFrames = false;

  // The filter dialog (FilterDialogModel, through the command-dialog seam); true on OK.
  bool EditParameters() override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Filter"; }

  // Filters component c of source between the two times (seconds) into result.
  virtual void FilterSignal(CRow& result, const CRow& source, float startTime, float endTime,
                            int32_t component, const CGenerateSignalParameters& settings,
                            CProcessingLog& log) = 0;
  // The evaluated settings of one file; false (after logging why) skips the file.
  virtual bool AcceptSettings(const CGenerateSignalParameters&, CProcessingLog&) { return true; }

  // The valid samples of one piece of a range (see ExtractValidRange). Where the row stores one
  // component and none of the piece's frames is missing, `data` points at the row's own samples and
  // nothing is copied; otherwise they are gathered into `values` and `data` points there. The
  // frames of data[k] are first + k when `run` is true, else frames[k] (1-based).
  struct ValidPiece {
    const float* data = nullptr;
    size_t count = 0;
    int32_t first = 0;
    bool run = true;
    std::vector<float> values;
    std::vector<int32_t> frames;  // filled only where the piece skips missing frames
    std::vector<float> times;     // the time of every value, when asked for
  };
  // The valid samples of component c of a row between t0 and t1 up to the first run of more than
  // maxGap missing frames, t0 and t1 narrowed to the piece, and the longest run of missing frames
  // inside it. False when the range holds no further piece (its first and last valid frames
  // coincide). Walking a range piece by piece: call again with the returned t1 as the new t0.
  static bool ExtractValidRange(const CRow& row, int32_t component, float rate, float& t0, float& t1,
                                int32_t maxGap, int32_t& longestGap, bool withTimes, ValidPiece& piece);

  // Frame of a time at a rate: the integer part of t·rate + 1.5.
  static int32_t FrameOfTime(float time, float rate);

 private:
  bool EvaluateSettings(const std::string& fileName, CGenerateSignalParameters& settings,
                        CProcessingLog& log);
};

// What the filter command dialog shows and edits: the value fields the command uses (label, text),
// the result folder, the events defined in the workspace, the event sequence and the excluded events.
class FilterDialogModel {
 public:
  struct Field {
    std::string parameter;
    std::string label;
    std::string text;
    int editId = 0;  // the dialog's edit control and its label
    int labelId = 0;
  };

  std::string title;
  std::string resultFolder;
  std::vector<Field> fields;
  std::vector<std::string> definedEvents;
  std::vector<std::string> sequence;
  std::vector<std::string> excluded;

  // Appends defined event i to the sequence (an event may occur several times).
  void AddToSequence(size_t definedIndex);
  void RemoveFromSequence(size_t index);
  // Adds defined event i to the exclusions unless it is there already; an event of the sequence is
  // refused with the text to show (empty when nothing needs saying).
  std::string AddToExcluded(size_t definedIndex);
  void RemoveFromExcluded(size_t index);
  // Moves sequence entry i one place towards the end (delta > 0) or the start; returns its new
  // index (i itself when it cannot move).
  size_t MoveSequenceEntry(size_t index, int delta);
};

FilterDialogModel ReadFilterDialogModel(const CCommandSignalFilterBase& command);
void WriteFilterDialogModel(CCommandSignalFilterBase& command, const FilterDialogModel& model);
