// The script examples of a manual page: its indented blocks that begin with a command name, with
// the page's example folder C:\Trials\ replaced by a folder of the test's; only those of the
// section headed so ("## ..." or "### ..." line) when a heading is given.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace road {

inline std::vector<std::string> ManualExamples(const std::string& page, const std::string& folder,
                                               const std::string& heading = "") {
  std::ifstream in(std::filesystem::path(KESTROVA_MANUAL_PAGES) / page);
  std::vector<std::string> blocks;
  std::string line, block;
  bool inBlock = false, inSection = heading.empty();
  const auto finish = [&]() {
    if (!block.empty()) blocks.push_back(block);
    block.clear();
    inBlock = false;
  };
  while (std::getline(in, line)) {
    const bool indented = line.rfind("    ", 0) == 0;
    if (!indented) {
      if (!line.empty()) finish();
      if (!heading.empty() && line.rfind("##", 0) == 0)
        inSection = line.substr(line.find(' ') + 1) == heading;
      continue;
    }
    if (!inSection) continue;
    std::string text = line.substr(4);
    if (!inBlock) {
      // A command name: letters, digits and '_' with at least one '_', alone on its line.
      const bool command = text.find('_') != std::string::npos &&
                           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                               std::string::npos;
      if (!command) continue;
      inBlock = true;
    }
    for (size_t at = text.find("C:\\Trials\\"); at != std::string::npos; at = text.find("C:\\Trials\\", at))
      text.replace(at, 10, folder + "/");
    block += text + "\n";
  }
  finish();
  return blocks;
}

}  // namespace road
