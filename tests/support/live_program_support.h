// What the program tests of the live stream share: the document's questions when a model is made
// from the stream (the model-name prompt keeps the name it proposes, every prompt is kept), and a
// script run as a command of the program does.
#pragma once

#include <string>
#include <vector>

#include "core/processing_log.h"
#include "pipeline/pipeline.h"
#include "workspace/document/brevant_doc.h"

class ProposedNameDialogs : public IDocumentDialogs {
 public:
  std::string InputString(const std::string& prompt, const std::string& initial) override {
    prompts.push_back(prompt);
    proposed = initial;
    return initial;
  }
  std::vector<std::string> prompts;
  std::string proposed;
};

// The script run (halting on an error); false when it logged an error.
inline bool RunsWithoutErrors(const std::string& script) {
  CPipeline pipeline;
  pipeline.LoadScriptText(script);
  CProcessingLog log;
  pipeline.Run(nullptr, log, true, false);
  for (const CProcessingLogEntry& entry : log.entries)
    if (entry.severity == LOG_ERROR) return false;
  return true;
}
