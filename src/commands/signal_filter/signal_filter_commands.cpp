#include "commands/signal_filter/signal_filter_commands.h"

#include "commands/signal_filter/cutoff_filters.h"
#include "commands/signal_filter/fourier_filters.h"
#include "commands/signal_filter/range_filters.h"
#include "commands/signal_filter/shift_frames.h"
#include "commands/signal_filter/window_filters.h"
#include "pipeline/command_catalogue.h"

namespace kw::commands {

namespace {
template <typename T>
void Add() {
  const T prototype;
  SetCommandFactory(prototype.ScriptName(), [] { return std::make_unique<T>(); });
}
}  // namespace

void AddSignalFilterCommandFactories() {
  Add<CCommandSignalAverageFilter>();
  Add<CCommandSignalButterworthFilter>();
  Add<CCommandSignalDftFilter>();
  Add<CCommandSignalOnePassFilter>();
  Add<CCommandSignalTeagerKaiserEnergy>();
  Add<CCommandSignalFilter_FFT>();
  Add<CCommandSignalGCVSPL>();
  Add<CCommandHighpassFilter>();
  Add<CCommandLowpassFilter>();
  Add<CCommandSignalMovingRMS>();
  Add<CCommandSignalMedianFilter>();
  Add<CCommandSignalShiftFrames>();
}

}  // namespace kw::commands
