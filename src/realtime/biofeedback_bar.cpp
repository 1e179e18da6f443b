/*
 * Turns the biofeedback bar's clicks and typed text into changes to a pipeline's command vector
 * and to the graph settings. The functions keep no state of their own: they act on the pipeline,
 * catalogue or settings passed in and hand back what the list should select next. Positions are
 * indices into Commands, so a caller has to use the returned ones after a change, as the old ones
 * may name other commands. Out-of-range indices are dropped, stop a move or are refused, depending
 * on the function.
 */
#include "realtime/biofeedback_bar.h"

#include <algorithm>
#include <optional>

#include "core/number_text.h"
#include "core/strings.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime {

std::vector<ProcessCategory> ProcessTree(const CCommandCatalogue& catalogue) {
  std::vector<ProcessCategory> tree;
  // Finds a category ignoring case or appends it. The reference points into tree and is used at
  // once, because a later push_back may move the elements.
  const auto categoryOf = [&tree](const std::string& name) -> ProcessCategory& {
    for (ProcessCategory& c : tree)
      if (CompareNoCase(c.name, name) == 0) return c;
    tree.push_back({name, {}});
    return tree.back();
  };
  // Entering the categories before the commands fixes their order and keeps those that have no
  // commands. A command whose category is in neither list gets a new entry at the end.
  for (const std::string& category : catalogue.ListedCategories) categoryOf(category);
  for (const std::string& category : catalogue.RealTimeCategories) categoryOf(category);
  // The listed commands, then the real-time-only ones, each once.
  std::vector<std::string> seen;
  const auto add = [&](const std::vector<CCommandBase*>& commands, const std::vector<std::string>& names) {
    for (size_t i = 0; i < commands.size() && i < names.size(); ++i) {
      if (std::find(seen.begin(), seen.end(), names[i]) != seen.end()) continue;
      seen.push_back(names[i]);
      categoryOf(commands[i]->GetCategory()).commands.push_back(names[i]);
    }
  };
  add(catalogue.ListedCommands, catalogue.ListedNames);
  add(catalogue.RealTimeCommands, catalogue.RealTimeNames);
  return tree;
}

namespace {
bool IsCatalogueCategory(const CCommandCatalogue& catalogue, const std::string& text) {
  for (const auto* list : {&catalogue.ListedCategories, &catalogue.RealTimeCategories})
    for (const std::string& category : *list)
      if (CompareNoCase(category, text) == 0) return true;
  return false;
}
}  // namespace

AddProcessResult AddProcess(CPipeline& pipeline, const CCommandCatalogue& catalogue, const std::string& text,
                            int focus, int& index) {
  index = -1;
  if (text.empty()) return AddProcessResult::NothingSelected;
  // Categories are tested before names, so a text that is both counts as a category and adds
  // nothing.
  if (IsCatalogueCategory(catalogue, text)) return AddProcessResult::Category;
  std::string name;
  for (const auto* list : {&catalogue.ListedNames, &catalogue.RealTimeNames})
    for (const std::string& listed : *list)
      if (CompareNoCase(listed, text) == 0) name = listed;  // the last match counts
  if (name.empty()) return AddProcessResult::Unknown;
  std::string commandText = name;
  std::unique_ptr<CCommandBase> command = CreateCommandFromText(commandText);
  if (command == nullptr) return AddProcessResult::Unknown;
  const int count = static_cast<int>(pipeline.Commands.size());
  // With 5 commands, focus 2 inserts at 3 and focus 4 at 5; focus 0 or 5 also gives 5, the end.
  index = focus <= 0 || focus >= count ? count : focus + 1;
  pipeline.Commands.insert(pipeline.Commands.begin() + index, std::move(command));
  return AddProcessResult::Added;
}

int RemoveProcesses(CPipeline& pipeline, std::vector<int> selected) {
  const int count = static_cast<int>(pipeline.Commands.size());
  selected.erase(std::remove_if(selected.begin(), selected.end(), [count](int i) { return i < 0 || i >= count; }),
                 selected.end());
  // -2 says that no valid index was given and nothing changed, unlike -1 for a pipeline now empty.
  if (selected.empty()) return -2;
  std::sort(selected.begin(), selected.end());
  // A repeated index would erase the neighbour that moved into the gap. Erasing from the highest
  // index down keeps the remaining ones valid.
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) pipeline.Commands.erase(pipeline.Commands.begin() + *it);
  const int left = static_cast<int>(pipeline.Commands.size());
  if (left == 0) return -1;
  // Selects what moved into the first gap, or the last command. Of 5 commands, removing 1 and 3
  // selects 1; removing 3 and 4 selects 2.
  return std::min(selected.front(), left - 1);
}

std::vector<int> MoveCommands(CPipeline& pipeline, std::vector<int> selected, int delta) {
  std::sort(selected.begin(), selected.end());
  if (delta == 0 || selected.empty()) return selected;
  // Only the sign of delta counts.
  const int step = delta < 0 ? -1 : 1;
  const int count = static_cast<int>(pipeline.Commands.size());
  std::vector<int> moved = selected;
  const auto handle = [&](size_t k) {
    const int from = selected[k];
    const int to = from + step;
    if (from < 0 || from >= count || to < 0 || to >= count) return false;
    std::swap(pipeline.Commands[static_cast<size_t>(from)], pipeline.Commands[static_cast<size_t>(to)]);
    moved[k] = to;
    return true;
  };
  // Starting at the edge the items move towards keeps neighbours in order: moving {1, 2} up swaps
  // 1 with 0, then 2 with 1, giving {0, 1}. With {0, 2} the first item cannot move, so 2 stays
  // too.
  if (step < 0) {
    for (size_t k = 0; k < selected.size(); ++k)
      if (!handle(k)) break;
  } else {
    for (size_t k = selected.size(); k-- > 0;)
      if (!handle(k)) break;
  }
  std::sort(moved.begin(), moved.end());
  return moved;
}

bool DeleteGraph(CPipeline& graphs, int focus, int& select) {
  select = -1;
  const int count = static_cast<int>(graphs.Commands.size());
  if (focus < 0 || count == 0 || focus >= count) return false;
  graphs.Commands.erase(graphs.Commands.begin() + focus);
  if (!graphs.Commands.empty()) select = focus == 1 ? 1 : focus - 1;
  if (select >= static_cast<int>(graphs.Commands.size())) select = static_cast<int>(graphs.Commands.size()) - 1;
  return true;
}

std::vector<std::string> ListLabels(const CPipeline& pipeline) {
  std::vector<std::string> labels;
  for (const auto& command : pipeline.Commands) labels.push_back(command->GetListLabel());
  return labels;
}

std::vector<std::string> ScriptNames(const CPipeline& pipeline) {
  std::vector<std::string> names;
  for (const auto& command : pipeline.Commands) names.push_back(command->ScriptName());
  return names;
}

void ToggleFullScreen(RealTimeGraphSettings& settings, int checkedPane) {
  settings.fullScreenDisplay = !settings.fullScreenDisplay;
  if (settings.fullScreenDisplay) settings.paneAxes = {0, 1};
  else settings.paneAxes = checkedPane == 0 ? std::array<int32_t, 2>{0, 1}
                           : checkedPane == 1 ? std::array<int32_t, 2>{1, 2}
                                              : std::array<int32_t, 2>{0, 2};
}

int ReadFrameCount(const std::string& text, int before) {
  const std::optional<int32_t> typed = kw::core::TypedWholeNumber(text);
  // The count before is clamped as well: "0" gives 1, and an unreadable text with 0 before also
  // gives 1.
  return std::clamp(typed ? *typed : before, 1, kGraphSizeLimit);
}

}  // namespace kw::realtime
