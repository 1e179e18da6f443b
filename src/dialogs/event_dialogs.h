// The dialogs of the event commands, Qt bindings of the values beside the commands: the event
// command dialog of the detection and metric-time commands (480), the copy-event (222) and
// explicit-event (270) dialogs, onset (274), the threshold signal picker (273), automatic gait
// labels (272), the event rename question (167) and the global-mean dialog (396).
#pragma once

#include "commands/data_management/global_mean.h"
#include "commands/event_creation/event_between.h"
#include "commands/event_creation/event_detection.h"
#include "commands/event_creation/explicit_event.h"
#include "commands/event_creation/gait_events.h"
#include "commands/event_creation/onset_event.h"
#include "commands/event_management/create_event_editor.h"

class QWidget;

namespace kw::dialogs {

bool EditEventCommand(EventCommandDialogValues& values, QWidget* parent);
bool EditCopyEventLabel(CopyEventDialogValues& values, QWidget* parent);
bool EditExplicitEvent(ExplicitEventDialogValues& values, QWidget* parent);
bool EditOnset(OnsetDialogValues& values, QWidget* parent);
bool EditThresholdPicker(ThresholdPickerDialogValues& values, QWidget* parent);
bool EditGaitLabels(GaitLabelsDialogValues& values, QWidget* parent);
bool EditRenameEvent(RenameEventValues& values, QWidget* parent);
bool EditGlobalMean(GlobalMeanDialogValues& values, QWidget* parent);

// Installs every dialog above, and the pattern dialogs, into the command-dialog seam.
void InstallEventCommandDialogs();

}  // namespace kw::dialogs
