// The standard output of a shell command, for tests that check a written file with its real
// consumer (pdfinfo, pdftotext, pdftoppm). Empty when the command cannot start.
#pragma once

#include <cstdio>
#include <string>

inline std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
  }
  return output;
}
