/*
 * Turns the events stored in the parameters of the selected C3D files into event labels of the
 * trials. For each file the parameter events are read as a whole, then added one by one under a
 * name made of context and label.
 */
#include "commands/event_management/vicon_parameter_events.h"

#include <string>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/event_labels.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "importers/event_readers.h"

CCommandImportViconParameterEvents::CCommandImportViconParameterEvents() {
  SetNames({"Import_Vicon_Parameter_Events"});
  Description = "Import the Event Labels that Vicon places in the c3d Parameter Section";
  IsHidden = true;
}

bool CCommandImportViconParameterEvents::Execute(CProcessingLog& log, bool) {
  for (const std::string& name : kw::events::SelectedNames()) {
    log.AddMessageArg(24000, name);
    // Null both for a file that is not open and for one of another format; either is reported and
    // passed over.
    auto* file = dynamic_cast<C3DFile*>(kw::events::FindMotionFile(name));
    if (file == nullptr) {
      log.AddEntry("\tInfo! " + name + " is not an open C3D file; it is passed over", LOG_INFORMATION);
      continue;
    }
    kw::importers::ParameterEvents events;
    if (!kw::importers::ReadParameterEvents(*file, events)) {
      log.AddEntry("\tError! The EVENT:LABELS, EVENT:CONTEXTS and EVENT:TIMES of " + name +
                       " hold different numbers of events",
                   LOG_INFORMATION);
      // Ends the command here; files earlier in the selection keep the events already added.
      return false;
    }
    for (size_t i = 0; i < events.times.size(); ++i) {
      // Context "Left" and label "Foot Strike" give "Left Foot Strike". With an empty context the
      // outer trim takes away the joining blank.
      const std::string event =
          TrimmedBlanks(TrimmedBlanks(events.contexts[i]) + " " + TrimmedBlanks(events.labels[i]));
      // A time outside the file or within half a frame of one already there is not added.
      kw::events::AddEventTimeToNamedLabel(name, event, events.times[i], 0);
    }
  }
  return true;
}
