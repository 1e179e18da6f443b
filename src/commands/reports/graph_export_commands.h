// Export_Signals_To_ODT_Graph (a chart of an OpenDocument text document rewritten from the
// lines) and Export_Signals_To_XML_Graph (the same chart content as four XML files): one line
// per pair of X and Y signals, each cut into the instances of its event sequence.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "exporters/table_editors.h"
#include "pipeline/command_base.h"

class CCommandGraphExportBase : public CCommandBase {
 public:
  bool ReadsEventListGroups() const override { return true; }
  bool EditParameters() override;
  bool AcceptsEventSignals() const override { return true; }
  bool AcceptsBothFolders() const override { return true; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }

  // The lines of the parameters; completed adds the series names and the BOF/EOF completion of
  // short event sequences that the writers need (the dialog's lines have neither).
  std::vector<GraphLineSpec> BuildLines(bool completed);
  bool HasGraphName() const { return graphName_; }

 protected:
  explicit CCommandGraphExportBase(bool graphName);
  // Writes the lines; true when written, with written set to what the log names.
  virtual bool WriteLines(std::vector<GraphLineSpec>& lines, CProcessingLog& log, const std::string& fileName) = 0;

 private:
  const bool graphName_;
};

class CCommandExportSignalsToODT : public CCommandGraphExportBase {
 public:
  CCommandExportSignalsToODT();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandExportSignalsToODT>(); }

 protected:
  bool WriteLines(std::vector<GraphLineSpec>& lines, CProcessingLog& log, const std::string& fileName) override;
};

class CCommandExportXmlSignals : public CCommandGraphExportBase {
 public:
  CCommandExportXmlSignals();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandExportXmlSignals>(); }
  // Selects the file dialog's filter (XML files; text files when clear). Never cleared.
  bool XmlOutput = true;

 protected:
  bool WriteLines(std::vector<GraphLineSpec>& lines, CProcessingLog& log, const std::string& fileName) override;
};

kw::exporters::GraphExportDialogValues ReadGraphExportDialogValues(CCommandGraphExportBase& command);
void ApplyGraphExportDialogValues(CCommandGraphExportBase& command, const kw::exporters::GraphExportDialogValues& values);
