// The program's command classes and the fallbacks its commands need, with or without a window.
#pragma once

namespace kw::app {

// Gives the catalogue every command class of the program, engine and program layers alike (the
// start-up, the batch run and the command reference of the manual use this one list).
void AddProgramCommandFactories();
// Assign_Model_File's fallback when it cannot decide: the document's model-assignment dialog.
void InstallModelAssignmentPrompt();

}  // namespace kw::app
