// The force-plate block of an NDO file ("[ForcePlates]" and its "[ForcePlate<k>]" sections),
// rewritten from the platforms of a motion file. The relocated platform's lines are all new; the
// other platforms keep the lines the file has for them; everything else of the file is kept.
#pragma once

#include <string>
#include <vector>

class ZIdCapDataFile;

namespace kw::force {

// The non-empty lines of a text: CR, LF and CR LF all end a line; a last line without an end counts.
std::vector<std::string> ReadNdoLines(const std::string& text);

// The new file's text (lines ending in CR LF) from the old lines. notices receives the message of
// each line after the block header that is neither a Zero nor a Count line.
std::string MergeNdoForcePlates(const std::vector<std::string>& lines, const ZIdCapDataFile& file,
                                int relocatedPlatform, std::vector<std::string>& notices);

// Reads the file (missing: no lines), merges and replaces it through a temporary file; false with
// the reason when it is there but cannot be read (a FIFO, no permission: nothing is written), or
// cannot be written. Each notice is shown in a message box.
bool UpdateNdoFile(const std::string& path, const ZIdCapDataFile& file, int relocatedPlatform, std::string& reason);

}  // namespace kw::force
