// The 2D graph's rows of the report-item list.
#include <utility>

#include "data/signal_types.h"
#include "reports/graphs/graph2d.h"

// Components count from 0 but read from 1 for the two numbered types, so component 2 gives "3".
// The lettered types map 0 to 2 onto X, Y and Z and give an empty text outside that range. The
// remaining types read "X" whatever the component is.
std::string Graph2D::ComponentLabel(SignalType type, int32_t component) {
  switch (type) {
    case SignalTypes::P2D:
    case SignalTypes::DERIVED:
      return std::to_string(component + 1);
    case SignalTypes::TARGET:
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
    case SignalTypes::LINK_MODEL_BASED:
    case SignalTypes::IAA:
    case SignalTypes::LANDMARK: {
      static const char* const letters[] = {"X", "Y", "Z"};
      return component >= 0 && component < 3 ? letters[component] : "";
    }
    default:
      return "X";
  }
}

// Replaces what rows held, and also reorders and renumbers the graph's templates, so the call
// changes the graph itself.
void Graph2D::AppendListRows(std::vector<ListRow>& rows) {
  rows.clear();
  const auto definedKind = [](const GraphSignalRef& ref, const LinkModelSignalDefinition& definition) {
    return ref.signalType == SignalTypes::LINK_MODEL_BASED ? SignalTypeName(definition.value0) : std::string();
  };
  for (const GraphTrace& entry : templates) {
    ListRow row;
    kw::reports::FillListRowPlace(row, *this);
    row.texts[3].clear();
    row.texts[4].clear();
    row.texts[5] = SignalTypeName(entry.y.signalType);
    row.texts[6] = definedKind(entry.y, entry.yDefinition);
    row.texts[7] = entry.y.signalName;
    row.texts[8] = ComponentLabel(entry.y.signalType, entry.y.component);
    row.texts[9] = entry.filesToGraph;
    row.texts[10] = SignalTypeName(entry.x.signalType);
    row.texts[11] = entry.x.signalName;
    row.texts[12] = definedKind(entry.x, entry.xDefinition);
    row.texts[13] = ComponentLabel(entry.x.signalType, entry.x.component);
    row.texts[14] = entry.startEvent;
    row.texts[15] = entry.endEvent;
    row.itemIndex = entry.drawOrder;
    rows.push_back(std::move(row));
  }
  // Rows and templates are swapped together because entry i of one describes entry i of the other.
  // Testing p + 1 avoids the unsigned wrap that size() - 1 would give on an empty list.
  for (size_t p = 0; p + 1 < rows.size(); ++p) {
    for (size_t q = p + 1; q < rows.size(); ++q) {
      if (rows[q].itemIndex < rows[p].itemIndex) {
        std::swap(rows[p], rows[q]);
        std::swap(templates[p], templates[q]);
      }
    }
  }
  // Closes gaps and ties: draw orders 5, 2, 9 were sorted to 2, 5, 9 and now become 0, 1, 2.
  for (size_t i = 0; i < templates.size(); ++i) templates[i].drawOrder = static_cast<int32_t>(i);
  SortTracesByDrawOrder();
}
