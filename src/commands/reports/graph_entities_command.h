// Modify_Report_Graph_Entities (a hidden command): in every template of the line graph at a page
// place, an X signal and a Y signal that match an old address (type, folder, name, component) are
// given a new address, and the graph draws its curves again from the new signals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class ReportGraph2D;

// One signal address as the entity texts write it: "TYPE::FOLDER::NAME[::COMPONENT]".
struct GraphEntityAddress {
  std::string type;
  std::string folder;
  std::string name;
  std::string component;
  bool operator==(const GraphEntityAddress&) const = default;
};

// The values of the "Modify Report Graph Entities" dialog: the place (from 1) and the old and new
// X addresses.
struct GraphEntitiesValues {
  int32_t page = 1;
  int32_t row = 1;
  int32_t column = 1;
  GraphEntityAddress oldX;
  GraphEntityAddress newX;
  bool operator==(const GraphEntitiesValues&) const = default;
};

namespace kw::commands::reports {

// The texts of the graph's signals, X then Y of each template in order, each text once (compared
// without regard to case).
std::vector<std::string> GraphEntityTexts(const ReportGraph2D& graph);
// Splits an entity text into the address; a part the text does not give keeps its value, and a
// text without "::" changes nothing.
void SplitEntityText(const std::string& text, GraphEntityAddress& address);

}  // namespace kw::commands::reports

class CCommandReportModifyGraphEntities : public CCommandBase {
 public:
  CCommandReportModifyGraphEntities();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandReportModifyGraphEntities>();
  }
  std::string GetCategory() const override { return "Reports/Interactive Graphs"; }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool EditParameters() override;

  GraphEntitiesValues DialogValues() const;
  void ApplyDialogValues(const GraphEntitiesValues& values);
};
