// Compute_Model_Based_Data: turns its parameters into a model-based signal definition and has
// the link model compute that signal for every selected motion file with a model, then keeps the
// recalc pipeline, the other files' rows of that name and the report's traces in step.
#pragma once

#include <memory>
#include <string>

#include "data/link_model_signal_definition.h"
#include "pipeline/command_base.h"

namespace kw::models {

// The command's dialog values: the result name and the definition, as the dialog edits them.
struct ModelSignalDialogValues {
  std::string resultName;
  LinkModelSignalDefinition definition;
  bool operator==(const ModelSignalDialogValues&) const = default;
};

// Equal as the consistency checks compare them: kind, segments, negations, Cardan flag and
// normalisation exactly; rotation word and metric ignoring case; axis indices not at all.
bool SameModelSignalDefinition(const LinkModelSignalDefinition& a, const LinkModelSignalDefinition& b);

class CCommandComputeLinkModelBasedSignal : public CCommandBase {
 public:
  CCommandComputeLinkModelBasedSignal();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  std::string GetCategory() const override { return "Model Based Data Computation"; }
  // The report scan: traces of the same name with another definition are reported (and, once
  // the command has computed, rewritten). Always true.
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;
  // The real-time form: the active model's value at the live frame, appended to the result's row of
  // the real-time table (file "REAL_TIME"); nothing without a model, a real-time table, a known
  // rotation order or a value. Nine-value kinds have no three-value row and are left out.
  void PrepareRealTime() override;

  // Reads the definition from the parameters; translate maps segment texts through the segment-
  // name configuration. False when the rotation order is not one of the sixteen words (the word
  // is then left empty).
  bool ReadDefinition(const CCommandProperties& properties, bool translate, LinkModelSignalDefinition& definition) const;
  void SetParametersFromDefinition(const LinkModelSignalDefinition& definition, const std::string& resultName);

  bool inconsistencyFound = false;
  bool updateReportDefinitions = false;

 private:
  // The scan; rewrite applies the command's definition to the differing traces.
  void ScanReport(const CCommandProperties& properties, CProcessingLog& log, bool rewrite);
  void PropagateDefinition(CProcessingLog& log, const std::string& resultName,
                           const LinkModelSignalDefinition& definition);
};

void AddModelBasedDataCommandFactories();

}  // namespace kw::models
