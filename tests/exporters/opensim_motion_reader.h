// Reads an OpenSim motion or ground-reaction file back as a reader sees it (until the importers'
// motion reader is on hand): the header lines up to "endheader", the column names and the rows.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kw::test {

// A motion or ground file as a reader sees it: the header lines up to "endheader", the column
// names, and the rows' numbers (tab-separated, CRLF line ends required).
struct ParsedMotion {
  std::vector<std::string> header;
  std::vector<std::string> columns;
  std::vector<std::vector<double>> rows;
  bool crlf = true;
};

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> items;
  std::stringstream in(line);
  for (std::string item; std::getline(in, item, '\t');) items.push_back(item);
  return items;
}

inline ParsedMotion ParseMotion(const std::string& text) {
  ParsedMotion parsed;
  std::stringstream in(text);
  bool inHeader = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.back() != '\r') parsed.crlf = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inHeader) {
      parsed.header.push_back(line);
      inHeader = line != "endheader";
    } else if (parsed.columns.empty()) {
      parsed.columns = SplitTabs(line);
    } else {
      std::vector<double> row;
      for (const std::string& item : SplitTabs(line)) row.push_back(std::strtod(item.c_str(), nullptr));
      parsed.rows.push_back(row);
    }
  }
  return parsed;
}

}  // namespace kw::test
