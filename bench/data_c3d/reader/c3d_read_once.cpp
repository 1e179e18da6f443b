// Reads one C3D file into a fresh signal table and exits: the fresh-process case of the C3D
// benchmark, started once per measurement so that its time and peak memory are its own.
// Exit status 0 when the file was read, 1 when it was refused, 2 on bad usage.
#include <cstdio>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s file.c3d\n", argv[0]);
    return 2;
  }
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  C3DFile file(argv[1], &table);
  const bool read = file.m_OpenStatus == 0 && file.m_HeaderStatus == 0 && file.m_ParameterStatus == 0;
  if (!read) std::fprintf(stderr, "%s\n", file.GetReadError().c_str());
  return read ? 0 : 1;
}
