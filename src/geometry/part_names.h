// The part-name tables that the VRML and Wavefront models keep beside the mesh: 40 bytes per part
// (at most 39 characters and a NUL), stored as one character record each.
#pragma once

#include <string>
#include <vector>

class RecordIo;

namespace kw::geometry {
inline constexpr size_t kPartNameBytes = 40;
// text cut to 39 characters.
std::string PartNameField(const std::string& text);
// Writes (storing) or reads the table of parts entries; reading only from 20050128 on, with
// missing or foreign records leaving zero bytes.
void SerializePartNames(RecordIo& io, int32_t version, std::vector<std::string>& names, size_t parts);
}  // namespace kw::geometry
