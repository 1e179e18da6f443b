// A biofeedback pipeline whose real-time commands take turns at rows, over the live marker M: its
// height (MX), threshold events on its rises (UP) and falls (DOWN), the mean and the maximum of
// each UP+UP cycle into one metric (CYCLE_X), its value at the rises and at the falls into another
// (AT_EVENT), and a bar graph of CYCLE_X; with the catalogue of the commands it runs.
#pragma once

#include <string>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_commands.h"

namespace kw::realtime::testing {

// The signal, event, metric and real-time commands in the catalogue.
inline void RegisterLivePipelineCommands(CCommandCatalogue& catalogue) {
  CreateTextCatalogue();
  kw::commands::AddSignalMathCommandFactories();
  kw::events::AddEventCreationCommandFactories();
  kw::commands::AddMetricCommandFactories();
  AddRealTimeCommandFactories();
  RegisterAllCommands(catalogue);
}

// Eight commands.
inline std::string TurnTakingPipeline() {
  const std::string cycle = "/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=MX\n/SIGNAL_FOLDER=PROCESSED\n";
  return "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::M::X\n/RESULT_NAME=MX\n;\n"
         "Event_Threshold\n/RESULT_EVENT_NAME=UP\n" + cycle + "/SELECT_X=TRUE\n/THRESHOLD=0.5\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=4\n;\n"
         "Event_Threshold\n/RESULT_EVENT_NAME=DOWN\n" + cycle + "/SELECT_X=TRUE\n/THRESHOLD=0.5\n/ON_DESCENT=TRUE\n/FRAME_WINDOW=4\n;\n"
         "Metric_Mean\n" + cycle + "/EVENT_SEQUENCE=UP+UP\n/METRIC_NAME=CYCLE_X\n;\n"
         "Metric_Maximum\n" + cycle + "/EVENT_SEQUENCE=UP+UP\n/METRIC_NAME=CYCLE_X\n;\n"
         "Metric_Signal_Value_At_Event\n" + cycle + "/EVENT_NAME=UP\n/RESULT_METRIC_NAME=AT_EVENT\n;\n"
         "Metric_Signal_Value_At_Event\n" + cycle + "/EVENT_NAME=DOWN\n/RESULT_METRIC_NAME=AT_EVENT\n;\n"
         "Biofeedback_Graph\n/SIGNAL_NAME=CYCLE_X\n/SIGNAL_TYPE=METRIC\n/SIGNAL_FOLDER=PROCESSED\n"
         "/USE_BAR_CHART_FORMAT=TRUE\n;\n";
}

}  // namespace kw::realtime::testing
