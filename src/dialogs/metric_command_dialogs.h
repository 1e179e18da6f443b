// The dialogs of the metric commands, Qt bindings of the values of commands/metric/metric_dialogs.h:
// the simple metrics (333), time between events (278), signal values in a sequence (481), the
// event-sequence count (366), the convex hull (438), signal value at an event (267), the vector
// between events (268) and the gait signal statistics (426). The "Done" dialogs make Done the
// default button, so that Enter runs the Done checks.
#pragma once

#include "commands/metric/metric_dialogs.h"

class QWidget;

namespace kw::dialogs {

bool EditMetricSimple(kw::metrics::MetricSimpleDialogValues& values, QWidget* parent);
bool EditMetricTimeBetweenEvents(kw::metrics::MetricTimeBetweenEventsDialogValues& values, QWidget* parent);
bool EditMetricSignalValuesInSequence(kw::metrics::MetricSignalValuesInSequenceDialogValues& values, QWidget* parent);
bool EditMetricEventSequenceCount(kw::metrics::MetricEventSequenceCountDialogValues& values, QWidget* parent);
bool EditMetricConvexHull(kw::metrics::MetricConvexHullDialogValues& values, QWidget* parent);
bool EditMetricAtEvent(kw::metrics::MetricAtEventDialogValues& values, QWidget* parent);
bool EditMetricLengthInSequence(kw::metrics::MetricLengthInSequenceDialogValues& values, QWidget* parent);
bool EditSignalStats(kw::metrics::SignalStatsDialogValues& values, QWidget* parent);

// Installs every dialog above into the command-dialog seam.
void InstallMetricCommandDialogs();

}  // namespace kw::dialogs
