// Loading and running a script of 1,000 comment commands.
// Goals: loading under 10 ms, loading and running under 10 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"

namespace {

// Step 0 gives the lines "! step 0", "**__Add_a_Comment__**", "/COMMENT=Step 0" and ";", then a
// blank line; a count of zero or less gives an empty script.
std::string CommentScript(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "! step " + std::to_string(i) + "\n**__Add_a_Comment__**\n/COMMENT=Step " + std::to_string(i) + "\n;\n\n";
  }
  return text;
}

struct Catalogue {
  Catalogue() {
    CreateTextCatalogue();
    RegisterAllCommands(catalogue);
  }
  CCommandCatalogue catalogue;
};

// Built on the first call and kept until exit, so both benchmarks share one registration.
Catalogue& SharedCatalogue() {
  static Catalogue shared;
  return shared;
}

void BM_LoadComments(benchmark::State& state) {
  // Called for its side effect, before the timed loop, so registration is not measured.
  SharedCatalogue();
  const std::string text = CommentScript(1000);
  for (auto _ : state) {
    // A new pipeline per iteration carries no commands over; its construction and destruction are
    // timed too.
    CPipeline pipeline;
    pipeline.LoadScriptText(text);
    benchmark::DoNotOptimize(pipeline.Commands.size());
  }
}
BENCHMARK(BM_LoadComments)->Unit(benchmark::kMillisecond);

void BM_LoadAndRunComments(benchmark::State& state) {
  SharedCatalogue();
  const std::string text = CommentScript(1000);
  for (auto _ : state) {
    CPipeline pipeline;
    pipeline.LoadScriptText(text);
    // Local to the iteration, so entries cannot pile up across runs.
    CProcessingLog log;
    pipeline.Run(nullptr, log, true, false);
    benchmark::DoNotOptimize(log.entries.size());
  }
}
BENCHMARK(BM_LoadAndRunComments)->Unit(benchmark::kMillisecond);

}  // namespace
