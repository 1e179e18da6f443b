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
};
// clang-format on

const std::size_t kProgramMessageCount = sizeof(kProgramMessages) / sizeof(kProgramMessages[0]);
