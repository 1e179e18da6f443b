// Writes the generated trial of the C3D benchmarks (generated_trial.h) with the given number of
// frames, for the fresh-process pairs of scripts/bench-vs-peers. Exit status 0 when it was written.
#include <cstdio>
#include <cstdlib>

#include "../generated_trial.h"
#include "platform/scripted_user_interface.h"

int main(int argc, char** argv) {
  const int frames = argc == 3 ? std::atoi(argv[2]) : 0;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: %s out.c3d frames\n", argv[0]);
    return 2;
  }
  kw::platform::ScriptedUserInterface ui;
  CDataTable table;
  return kw::bench::WriteGeneratedTrial(table, argv[1], frames) ? 0 : 1;
}
