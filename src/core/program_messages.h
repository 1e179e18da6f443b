// The program's own messages beyond the default English table (default_messages.h): the same
// rows of id, severity and text, ids from 30000 up, kept apart so that the default table stays
// the one the language modules translate against. The catalogue holds both.
#pragma once

#include <cstddef>

#include "core/default_messages.h"

// The rows, sorted by id.
extern const DefaultMessage kProgramMessages[];
extern const std::size_t kProgramMessageCount;

// Ids of the report's messages.
namespace kw::messages {
inline constexpr int kPrintedPagesTo = 30000;        // "\tPrinted %1 of the report to %2"
inline constexpr int kOnePage = 30001;               // "page %1"
inline constexpr int kPageRange = 30002;             // "pages %1 to %2"
inline constexpr int kPrintNothing = 30003;          // no page to print
inline constexpr int kPrintCancelled = 30004;        // printer dialog not answered
inline constexpr int kPrintNoPrinter = 30005;        // no print layer
inline constexpr int kPrintFailed = 30006;           // the printer's reason
inline constexpr int kPdfPrinterName = 30007;        // the PDF entry of Print Setup
inline constexpr int kExportPagePastLast = 30008;    // Export_Graph page beyond the last
inline constexpr int kMarginsLeaveNoRoom = 30009;    // Set_Report_Options margins refused
// Ids of the exports' messages.
inline constexpr int kOpenSimNoSolvedFrame = 30710;  // an OpenSim range without a solved pose
inline constexpr int kOpenSimNoScaleSet = 30711;     // the motion files written without a scale set
inline constexpr int kPlatformsSavedWhole = 30712;   // a platform edit that cannot go in place
inline constexpr int kGraphWithoutOwners = 30713;    // a graph export without OWNERS
inline constexpr int kSemicolonCutsValue = 30714;    // a ";" that cuts a value's line
inline constexpr int kFileReplaced = 30720;         // an output that replaced an existing file
inline constexpr int kPlatformsWrittenBeside = 30721;  // a platform edit that does not fit the file's records
inline constexpr int kOpenSimWalksSideways = 30722;  // an OpenSim trial that walks along the laboratory's ML axis
// Ids of the importers' messages.
inline constexpr int kAnalogSamplesPadded = 30730;   // an analog file shorter than the trial
inline constexpr int kSignalTextNoTrial = 30731;     // a signal file whose columns name no open trial
inline constexpr int kAnalogSamplesDropped = 30732;  // an analog file longer than the trial
}  // namespace kw::messages
