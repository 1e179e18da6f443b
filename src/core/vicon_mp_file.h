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
// text is not a valid file.
bool ReadViconMpText(std::string_view text, std::vector<MpParameter>& parameters);
bool ReadViconMpParameters(const std::string& path, std::vector<MpParameter>& parameters);

}  // namespace kw::core
