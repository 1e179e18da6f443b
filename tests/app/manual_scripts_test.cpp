// Every script example of the manual runs: each block of docs/manual that holds a pipeline script
// (a line of its own with ";") runs as a batch run on copies of the samples (in their folder, both
// trials named), after the shipped gait script has made the model, the angles and the gait events
// the pages start from (a block that makes a model of its own starts without them), and exits as
// the page says: 0 unless a comment "<!-- exits N: why -->" right above the block says otherwise,
// where the page's text says why. Blocks that name the example lab's folder C:\Trials\ run in the
// road tests instead, on that lab's files (tests/road/manual_examples.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "batch_fixture.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

struct ScriptBlock {
  std::string page;
  int line = 0;  // of the block's first line
  std::string text;
  int exit = 0;  // as the page says
};

// The indented (four blanks) and fenced blocks of a page that hold a line ";".
std::vector<ScriptBlock> ScriptBlocksOf(const fs::path& page) {
  std::vector<ScriptBlock> blocks;
  std::ifstream in(page);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::regex exits(R"(<!--\s*exits\s+(\d+)\b.*-->)");
  auto add = [&](size_t first, const std::vector<std::string>& body) {
    bool script = false;
    std::string text;
    for (const std::string& line : body) {
      script = script || line == ";";
      text += line + "\n";
    }
    if (!script) return;
    ScriptBlock block{page.filename().string(), static_cast<int>(first) + 1, text, 0};
    // The page's word on how it exits: the last non-blank line before the block.
    for (size_t i = first; i-- > 0;) {
      if (lines[i].empty()) continue;
      std::smatch match;
      if (std::regex_search(lines[i], match, exits)) block.exit = std::stoi(match[1]);
      break;
    }
    blocks.push_back(block);
  };
  for (size_t i = 0; i < lines.size();) {
    if (lines[i].rfind("```", 0) == 0) {
      std::vector<std::string> body;
      size_t j = i + 1;
      for (; j < lines.size() && lines[j].rfind("```", 0) != 0; ++j) body.push_back(lines[j]);
      add(i + 1, body);
      i = j + 1;
    } else if (lines[i].rfind("    ", 0) == 0 && (i == 0 || lines[i - 1].empty())) {
      std::vector<std::string> body;
      size_t j = i;
      for (; j < lines.size() && (lines[j].rfind("    ", 0) == 0 || lines[j].empty()); ++j)
        body.push_back(lines[j].empty() ? std::string() : lines[j].substr(4));
      add(i, body);
      i = j;
    } else {
      ++i;
    }
  }
  return blocks;
}

// The lines of a run's log that say what went wrong.
std::string ErrorLinesOf(const std::string& log) {
  std::istringstream in(log);
  std::string text;
  for (std::string line; std::getline(in, line);)
    if (line.find("Error!") != std::string::npos || line.find("ERROR!") != std::string::npos) text += line + "\n";
  return text;
}

class ManualScriptsTest : public BatchTest {};

}  // namespace

TEST_F(ManualScriptsTest, EveryScriptBlockRunsAndExitsAsItsPageSays) {
  std::vector<ScriptBlock> blocks;
  for (const auto& entry : fs::directory_iterator(KESTROVA_MANUAL_SOURCE)) {
    if (entry.path().extension() != ".md") continue;
    for (ScriptBlock& block : ScriptBlocksOf(entry.path()))
      if (block.text.find("C:\\Trials\\") == std::string::npos) blocks.push_back(block);
  }
  std::sort(blocks.begin(), blocks.end(),
            [](const ScriptBlock& a, const ScriptBlock& b) { return std::tie(a.page, a.line) < std::tie(b.page, b.line); });
  ASSERT_GE(blocks.size(), 15u);
  const fs::path samples = CopiedSamples("samples");
  // One folder of samples per block, the blocks run four at a time.
  std::string list;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const fs::path folder = CopiedSamples("block" + std::to_string(i));
    // A block that makes its own model starts from the two trials alone.
    const bool ownModel = std::regex_search(blocks[i].text, std::regex(R"(^\s*Create_\w*Model\b)"));
    std::ofstream(folder / "block.kss") << (ownModel ? std::string() : SampleScript(samples) + "\n") << blocks[i].text;
    list += folder.string() + "\n";
  }
  std::ofstream(settings.folder.File("blocks.txt")) << list;
  const std::string one = "cd \"$0\" && kestrova Walking_Hybrid_2.c3d Standing_Hybrid_2.c3d -s block.kss --batch "
                          "> log.txt 2>&1; echo $? > status.txt";
  ASSERT_EQ(Shell("xargs -P 4 -n 1 sh -c '" + Escaped(one) + "' < blocks.txt"), 0);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const fs::path folder = fs::path(settings.folder.path()) / ("block" + std::to_string(i));
    const std::string status = ReadAll((folder / "status.txt").string());
    EXPECT_EQ(std::atoi(status.c_str()), blocks[i].exit)
        << blocks[i].page << ":" << blocks[i].line << "\n"
        << blocks[i].text << "\n"
        << ErrorLinesOf(ReadAll((folder / "log.txt").string()));
  }
}

}  // namespace batch
