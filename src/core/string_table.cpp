/*
 * Routes text lookups through one process-wide table pointer that the setter swaps.
 */
#include "core/string_table.h"

namespace {
IStringTable* g_stringTable = nullptr;
}

IStringTable* SetStringTable(IStringTable* table) {
  IStringTable* previous = g_stringTable;
  g_stringTable = table;
  return previous;
}

std::string LoadResourceString(uint32_t id) {
  std::string text;
  // Clearing drops anything a failed Lookup wrote into text.
  if (g_stringTable && !g_stringTable->Lookup(id, text)) text.clear();
  return text;
}
