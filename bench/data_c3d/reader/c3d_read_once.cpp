// Reads one C3D file into a fresh signal table and exits: the fresh-process case of the C3D
// benchmark, started once per measurement so that its time and peak memory are its own. With
// --peak it prints "peak_kb N" on its standard output. Exit status 0 when the file was read, 1 when
// it was refused, 2 on bad usage.
#include <cstdio>
#include <cstring>

#include "../peak_memory.h"

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"

int main(int argc, char** argv) {
  const bool peak = argc == 3 && std::strcmp(argv[2], "--peak") == 0;
  if (argc != 2 && !peak) {
    std::fprintf(stderr, "usage: %s file.c3d [--peak]\n", argv[0]);
    return 2;
  }
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  C3DFile file(argv[1], &table);
  const bool read = file.m_OpenStatus == 0 && file.m_HeaderStatus == 0 && file.m_ParameterStatus == 0;
  if (!read) std::fprintf(stderr, "%s\n", file.GetReadError().c_str());
  if (peak) kw::bench::PrintPeakMemory();
  return read ? 0 : 1;
}
