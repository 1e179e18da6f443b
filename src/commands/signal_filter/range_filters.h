// The filter-base members: GCVSPL (smoothing spline and its derivatives), Butterworth_Filter_Onepass
// (one causal second-order pass) and Teager_Kaiser_Energy, each over the contiguous pieces of valid
// samples of every range and component.
#pragma once

#include <memory>

#include "commands/signal_filter/filter_base.h"

// MAX_GAP applies to this filter alone; the other two split their pieces at every gap. A
// derivative order above 0 makes the result a rate of change, not a smoothed signal.
class CCommandSignalGCVSPL : public CCommandSignalFilterBase {
 public:
  CCommandSignalGCVSPL();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool AcceptSettings(const CGenerateSignalParameters& settings, CProcessingLog& log) override;
  void FilterSignal(CRow& result, const CRow& source, float startTime, float endTime, int32_t component,
                    const CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

// A single forward pass delays the signal, as nothing runs backwards to cancel the phase shift.
// Padding gives the filter samples to settle on before the piece begins, and is cut off again
// before storing.
class CCommandSignalOnePassFilter : public CCommandSignalFilterBase {
 public:
  CCommandSignalOnePassFilter();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool AcceptSettings(const CGenerateSignalParameters& settings, CProcessingLog& log) override;
  void FilterSignal(CRow& result, const CRow& source, float startTime, float endTime, int32_t component,
                    const CGenerateSignalParameters& settings, CProcessingLog& log) override;
};

// Has no numbers of its own to check, hence no AcceptSettings here. Each value depends on both
// neighbours, so pieces are never joined across missing frames.
class CCommandSignalTeagerKaiserEnergy : public CCommandSignalFilterBase {
 public:
  CCommandSignalTeagerKaiserEnergy();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  void FilterSignal(CRow& result, const CRow& source, float startTime, float endTime, int32_t component,
                    const CGenerateSignalParameters& settings, CProcessingLog& log) override;
};
