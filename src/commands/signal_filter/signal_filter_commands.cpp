#include "commands/signal_filter/signal_filter_commands.h"

#include "commands/signal_filter/cutoff_filters.h"
#include "commands/signal_filter/fourier_filters.h"
#include "commands/signal_filter/range_filters.h"
#include "commands/signal_filter/shift_frames.h"
#include "commands/signal_filter/window_filters.h"
#include "commands/signal_math/signal_command_support.h"

namespace kw::commands {

void AddSignalFilterCommandFactories() {
  AddCommandFactory<CCommandSignalAverageFilter>();
  AddCommandFactory<CCommandSignalButterworthFilter>();
  AddCommandFactory<CCommandSignalDftFilter>();
  AddCommandFactory<CCommandSignalOnePassFilter>();
  AddCommandFactory<CCommandSignalTeagerKaiserEnergy>();
  AddCommandFactory<CCommandSignalFilter_FFT>();
  AddCommandFactory<CCommandSignalGCVSPL>();
  AddCommandFactory<CCommandHighpassFilter>();
  AddCommandFactory<CCommandLowpassFilter>();
  AddCommandFactory<CCommandSignalMovingRMS>();
  AddCommandFactory<CCommandSignalMedianFilter>();
  AddCommandFactory<CCommandSignalShiftFrames>();
}

}  // namespace kw::commands
