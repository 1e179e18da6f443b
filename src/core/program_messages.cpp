#include "core/program_messages.h"

// clang-format off
const DefaultMessage kProgramMessages[] = {
    {30000, 9, "\tPrinted %1 of the report to %2"},
    {30001, 9, "page %1"},
    {30002, 9, "pages %1 to %2"},
    {30003, 10, "\tWarning! The report has no pages to print."},
    {30004, 11, "\tError! The printer dialog was not answered; nothing was printed."},
    {30005, 11, "\tError! No printer is available."},
    {30006, 11, "\tError! The report could not be printed: %1"},
    {30007, 9, "PDF file (beside the workspace or the trial)"},
    {30008, 11, "\tError! Export_Graph: the report has no page %1 (its last page is %2); nothing was written."},
    {30009, 11, "\tError! Set_Report_Options: margins of %1 leave no room on a page %2; the margins were not changed."},
    {30710, 11, "\tError! No frame of %1 from %2 has a solved pose: no OpenSim file was written."},
    {30711, 9, "\tNo OpenSim scale set file %1 was found: the motion files were written without one."},
    {30712, 10, "\tWarning! The force platforms of %1 cannot be written into it in place (%2): the whole file is saved."},
    {30713, 11, "\tError! Command aborted because OWNERS names no file: give ALL_FILES, a tag or the files whose signals make the graph."},
    {30714, 11, "\tError! The \";\" in \"%1\" ends its command: \"%2\" is not part of the value. Write a \";\" inside a value as &::SEMICOLON&."},
    {30720, 9, "\tThe file %1 existed and was replaced."},
    {30721, 10, "\tWarning! The force platforms of %1 do not fit the records it holds (%2): it is left as it was, and the edited trial is written beside it."},
    {30722, 10, "\tWarning! %1 walks along the laboratory's medio-lateral axis, while OpenSim takes its anterior-posterior axis as forward: set the laboratory's orientation to the walking direction (Set_Laboratory_Coordinate_System)."},
    {30730, 10, "\tWarning! %1 holds %2 samples the trial's frames take; the samples after them are 0"},
    {30731, 11, "\tError! No column of the file names an open trial (its first file cell is \"%1\"); nothing was imported."},
    {30732, 10, "\tWarning! The trial's frames take %2 samples %1 holds a channel; the samples after them were left out"},
};
// clang-format on

const std::size_t kProgramMessageCount = sizeof(kProgramMessages) / sizeof(kProgramMessages[0]);
