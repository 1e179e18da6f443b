// The one event-sequence search of the program, installed into the motion-file layer (through it
// the pipeline's event ranges and every sequence-bounded command find their instances), and the
// event-window search of the window statistics over the motion files' own start/end pairing.
#pragma once

namespace kw::events {

// Installs both searches (again is harmless); RemoveEventSearches takes them out, after which only
// the pipeline's own whole-file range (BOF, EOF) is known.
void InstallEventSearches();
void RemoveEventSearches();

}  // namespace kw::events
