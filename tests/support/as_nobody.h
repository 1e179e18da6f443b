// Runs of the program as user nobody, made when the tests run as root (whom the system lets read
// and write anything). Nobody may not enter a build folder under /root, so what nobody runs is a
// link to (or a copy of) the build's program in a folder of its own that every user may enter.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

struct NobodyRun {
  std::string wrapper;  // put before the program: setpriv as root, empty for any other user
  std::string program;  // the program to run
};

// place: a folder every user may enter (not the tests' private temporary folder).
inline NobodyRun AsNobody(const std::filesystem::path& place, const std::string& program) {
  if (::geteuid() != 0) return {"", program};
  NobodyRun run{"setpriv --reuid=65534 --regid=65534 --clear-groups", (place / "kestrova").string()};
  std::error_code linked;
  std::filesystem::create_hard_link(program, run.program, linked);
  if (linked) std::filesystem::copy_file(program, run.program, std::filesystem::copy_options::overwrite_existing);
  return run;
}
