// Subject-parameter files (".mp") of another motion-capture system: the first-line test and the
// parameters of the general section and of the section after it, read from a path or from bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kw::core {

struct MpParameter {
  std::string name;   // without its first character (the file's "$")
  std::string value;  // the third field as written
};

// Files larger than this are not read.
inline constexpr std::size_t kMaxMpFileBytes = 16u << 20;

// The first line's test: field 1 holds "VICON" and field 2 "BODYLANGUAGE" (letter case ignored).
bool IsViconMpText(std::string_view text);
bool IsViconMpFile(const std::string& path);
// The whole layout test and the parameters in file order; false (parameters emptied) when the
// text is not a valid file. With notes, each line of a read section that looks like a parameter
// but is none ("name = value" without its "$", a field other than "=" between) and a text that
// ends inside its last line (the file may have been cut there) add a phrase about the file, e.g.
// "line 9 (\"Knee = 0.1\") is no \"$name = value\" line and is left out".
bool ReadViconMpText(std::string_view text, std::vector<MpParameter>& parameters,
                     std::vector<std::string>* notes = nullptr);
bool ReadViconMpParameters(const std::string& path, std::vector<MpParameter>& parameters);
// The file at path read whole: "" when its layout is valid (parameters and notes as above), else
// why not, as a phrase after "It ...": "does not exist", "is not a regular file (a FIFO)", "is
// larger than 16 MB", "is not a valid .mp file (...)".
std::string ReadViconMpFile(const std::string& path, std::vector<MpParameter>& parameters,
                            std::vector<std::string>& notes);

}  // namespace kw::core
