// A small program for the Call_EXE tests:
//   call_exe_helper echo <file> <args...>   writes each argument on its own line to file
//   call_exe_helper exit <n>                ends with exit status n
//   call_exe_helper sleep <seconds>         waits, then ends with status 0
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  if (mode == "echo") {
    std::ofstream out(argv[2], std::ios::binary);
    for (int i = 3; i < argc; ++i) out << argv[i] << '\n';
    return out ? 0 : 1;
  }
  if (mode == "exit") return std::atoi(argv[2]);
  if (mode == "sleep") {
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
    return 0;
  }
  return 2;
}
