/*
 * Hands the command catalogue one factory for each metric command class named below, which is how
 * these commands come to be known to it. The code holds no state and does no metric work; the
 * classes do that in the headers included here. Control passes through it once at start-up, and
 * the catalogue must be filled before the commands are registered.
 */
#include "commands/metric/metric_commands.h"

#include "commands/metric/convex_hull_metric.h"
#include "commands/metric/event_count_metrics.h"
#include "commands/metric/event_duration_metrics.h"
#include "commands/metric/explicit_metric.h"
#include "commands/metric/jump_analysis.h"
#include "commands/metric/extremum_time_metrics.h"
#include "commands/metric/generate_metric.h"
#include "commands/metric/gait_signal_stats.h"
#include "commands/metric/golf_swing_plane.h"
#include "commands/metric/line_fit_metric.h"
#include "commands/metric/metric_signals.h"
#include "commands/metric/metric_statistics.h"
#include "commands/metric/parameter_metrics.h"
#include "commands/metric/temporal_distance_metric.h"
#include "commands/metric/value_at_event_metric.h"
#include "commands/metric/vector_product_metrics.h"
#include "commands/signal_math/signal_command_support.h"

namespace kw::commands {

// A new metric command needs its header included above and a line here; without the line its class
// compiles but gets no factory from this function. The class is passed as a template argument, so
// no object is made in this code itself. One header can supply several commands, which is why
// there are fewer includes than calls. The calls take no arguments and use nothing from one
// another, and a class should appear only once.
void AddMetricCommandFactories() {
  AddCommandFactory<CCommandGenerateMetric>();
  AddCommandFactory<CCommandSignalMathConvexHullAcrossFrames>();
  AddCommandFactory<CCommandMetricEventCount>();
  AddCommandFactory<CCommandMetricEventSequenceCount>();
  AddCommandFactory<CCommandMetricExplicit>();
  AddCommandFactory<CCommandJumpAnalysis>();
  AddCommandFactory<CCommandMetricComputeTemporalDistance>();
  AddCommandFactory<CCommandMetricSignalValueAtEvent>();
  AddCommandFactory<CCommandMetricSignalValuesInSequence>();
  AddCommandFactory<CCommandMetricFromParameter>();
  AddCommandFactory<CCommandRemoveMetricByThreshold>();
  AddCommandFactory<CCommandMetricCrossProduct>();
  AddCommandFactory<CCommandMetricDotProduct>();
  AddCommandFactory<CCommandMetricFitSignalToLine>();
  AddCommandFactory<CCommandMetricGolfSwingPlane>();
  AddCommandFactory<CCommandMetricSignalStats>();
  AddCommandFactory<CCommandCreateMetricSignal>();
  AddCommandFactory<CCommandCreateMetricSignalByThreshold>();
  AddCommandFactory<CCommandCreateHandPositionError>();
  AddCommandFactory<CCommandCreateHandPositionErrorEllipse>();
  AddCommandFactory<CCommandMetricTimeGlobalMaximumFromEvent>();
  AddCommandFactory<CCommandMetricTimeGlobalMinimumFromEvent>();
  AddCommandFactory<CCommandMetricTimeMaximumFromEvent>();
  AddCommandFactory<CCommandMetricTimeMinimumFromEvent>();
  AddCommandFactory<CCommandMetricTimeThresholdFromEvent>();
  AddCommandFactory<CCommandMetricFramesBetweenEvents>();
  AddCommandFactory<CCommandMetricTimeBetweenEvents>();
  AddCommandFactory<CCommandMetricVectorLengthInSequence>();
  AddCommandFactory<CCommandMetricIntegrate>();
  AddCommandFactory<CCommandMetricMaximum>();
  AddCommandFactory<CCommandMetricMean>();
  AddCommandFactory<CCommandMetricMedian>();
  AddCommandFactory<CCommandMetricMinimum>();
  AddCommandFactory<CCommandMetricRootMeanSquared>();
  AddCommandFactory<CCommandMetricStdDev>();
  AddCommandFactory<CCommandMetricSum>();
}

}  // namespace kw::commands
