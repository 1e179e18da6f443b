// The program's string table: texts addressed by small resource ids (below 0x10000).
// The application installs its table; without one every lookup gives the empty text.
#pragma once

#include <cstdint>
#include <string>

class IStringTable {
 public:
  virtual ~IStringTable() = default;
  // The entry's text, or false when the table has no such entry.
  virtual bool Lookup(uint32_t id, std::string& text) const = 0;
};

// Installs table (not owned) and returns the previous one; nullptr removes it.
IStringTable* SetStringTable(IStringTable* table);
// The text of entry id; the empty text when there is no table or no such entry.
std::string LoadResourceString(uint32_t id);
