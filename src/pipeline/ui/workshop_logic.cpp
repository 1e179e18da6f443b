/*
 * Works out what the pipeline workshop shows and changes without touching a widget: callers pass
 * plain values, a catalogue or a pipeline and get back trees, labels, control states or positions.
 * Trees are built from command names, and a meta-command is expanded by loading its file through
 * the loader passed in. The editing functions change the pipeline's Commands directly and work in
 * indexes, so a caller can rebuild its tree and select the same commands again. The recent-file
 * functions keep their list in the profile settings.
 */
#include "pipeline/ui/workshop_logic.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "core/paths.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/output_paths.h"
#include "pipeline/plugin_registry.h"

namespace kw::pipeline::ui {

namespace {

constexpr int kNoCommandSelectedMessage = 26010;
constexpr int kDocumentationMissingMessage = 26012;
// Stops the expansion even when no name repeats, so a long chain of different meta-commands cannot
// recurse without bound.
constexpr int kMaxMetaCommandDepth = 16;

// Appends to parent one node per command of the meta-command's file and recurses into nested
// meta-commands. The list open holds the names being expanded, from the outermost down to here:
// when A holds B and B holds A, the inner A stays a plain item. A name leaves the list once its
// file is done, so A can still be expanded twice side by side.
void AddSubCommandNodes(const CCommandBase& command, const MetaCommandLoader& loader, TreeNode& parent,
                        std::vector<std::string>& open) {
  if (command.IsHidden || !loader) return;
  const std::string name = command.ScriptName();
  for (const std::string& outer : open) {
    if (EqualsNoCase(outer, name)) return;  // a meta-command that contains itself
  }
  if (static_cast<int>(open.size()) >= kMaxMetaCommandDepth) return;
  std::unique_ptr<CPipeline> file = loader(name);
  if (!file) return;
  // The early returns all lie above this push, so it is always matched by the pop below.
  open.push_back(name);
  for (const auto& sub : file->Commands) {
    TreeNode node{sub->ScriptName(), {}};
    if (IsMetaCommand(*sub)) AddSubCommandNodes(*sub, loader, node, open);
    parent.children.push_back(std::move(node));
  }
  open.pop_back();
}

}  // namespace

const char* const kTwoOrMoreSelectedText =
    "Two or more pipeline commands selected.\n\nThe Add, Up/Down Arrow and Edit buttons are not available.";

std::string ShownPipelineName(ShownPipeline shown, bool titleCase) {
  std::string name = shown == ShownPipeline::Main ? "Main pipeline" : "KWO recalc pipeline";
  if (titleCase) {
    // Starts at the second character because each test looks at the one before it: "Main pipeline"
    // becomes "Main Pipeline".
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i - 1] == ' ') name[i] = static_cast<char>(toupper(static_cast<unsigned char>(name[i])));
    }
  }
  return name;
}

std::vector<TreeNode> BuildAvailableTree(const CCommandCatalogue& catalogue, ShownPipeline shown) {
  std::vector<TreeNode> roots;
  // Roots are made in category order, so the index from FindCategory also picks the root; leaving
  // out empty categories here would break that.
  for (const std::string& category : catalogue.Categories) roots.push_back({category, {}});
  // The three lists are read in parallel, and the shortest length keeps every index valid in all
  // of them.
  const size_t count = std::min({catalogue.ListedCommands.size(), catalogue.ListedNames.size(),
                                 catalogue.ListedCategories.size()});
  for (size_t i = 0; i < count; ++i) {
    const CCommandBase& command = *catalogue.ListedCommands[i];
    const bool offered = shown == ShownPipeline::Main ? command.InOrdinaryPipelines : command.InRecalcPipeline;
    if (!offered) continue;
    const int category = catalogue.FindCategory(catalogue.ListedCategories[i]);
    if (category < 0 || category >= static_cast<int>(roots.size())) continue;
    roots[category].children.push_back({catalogue.ListedNames[i], {}});
  }
  return roots;
}

// The full qualification is needed: the bare name would find this function again and recurse
// forever.
std::string MetaCommandFolder() { return kw::pipeline::MetaCommandFolder(); }

std::string MetaCommandPath(const std::string& name) { return kw::pipeline::MetaCommandPath(name); }

std::unique_ptr<CPipeline> LoadMetaCommandFile(const std::string& name) {
  auto pipeline = std::make_unique<CPipeline>();
  // A result of zero or less counts as failure, so callers get either a loaded pipeline or null.
  if (pipeline->LoadScriptFile(MetaCommandPath(name)) <= 0) return nullptr;
  return pipeline;
}

bool IsMetaCommand(const CCommandBase& command) { return command.GetCategory() == "Meta_Commands"; }

// Does not test that command is a meta-command; BuildPipelineTree does so before calling. The
// result is empty for a hidden command, a missing loader or a file that does not load.
std::vector<TreeNode> SubCommandNodes(const CCommandBase& command, const MetaCommandLoader& loader) {
  TreeNode node;
  std::vector<std::string> open;
  AddSubCommandNodes(command, loader, node, open);
  return node.children;
}

std::vector<TreeNode> BuildPipelineTree(const CPipeline& pipeline, const MetaCommandLoader& loader) {
  std::vector<TreeNode> nodes;
  for (const auto& command : pipeline.Commands) {
    TreeNode node{command->ScriptName(), {}};
    if (IsMetaCommand(*command)) node.children = SubCommandNodes(*command, loader);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

// An item without children counts as one, even a category that is empty: roots A with x and y, and
// B with nothing, give 3.
int CountLeafItems(const std::vector<TreeNode>& nodes) {
  int count = 0;
  for (const TreeNode& node : nodes) count += node.children.empty() ? 1 : CountLeafItems(node.children);
  return count;
}

int CountDescendants(const TreeNode& node) {
  int count = 0;
  for (const TreeNode& child : node.children) count += 1 + CountDescendants(child);
  return count;
}

std::string AvailableCountLabel(int selected, int total) {
  if (selected != 0) return FormatStdString("%d of %d available comm&ands:", selected, total);
  return FormatStdString("%d available comm&ands:", total);
}

std::string PipelineCountLabel(int selected, int total, const std::string& pipelineName) {
  if (selected != 0) return FormatStdString("%d of %d comma&nds in %s:", selected, total, pipelineName.c_str());
  return FormatStdString("%d comma&nds in %s::", total, pipelineName.c_str());
}

bool IsCommandItemText(const CCommandCatalogue& catalogue, const std::string& text) {
  return !text.empty() && catalogue.FindCategory(text) < 0;
}

// The result points into the catalogue and is not owned by the caller. The lookup also writes
// PluginType into that shared prototype, although the catalogue is passed as const.
CCommandBase* FindPrototypeByName(const CCommandCatalogue& catalogue, const std::string& text) {
  if (!IsCommandItemText(catalogue, text)) return nullptr;
  const size_t count = std::min(catalogue.ListedCommands.size(), catalogue.ListedNames.size());
  for (size_t i = 0; i < count; ++i) {
    if (!EqualsNoCase(catalogue.ListedNames[i], text)) continue;
    CCommandBase* prototype = catalogue.ListedCommands[i];
    // Plug-in type codes come from the plug-in host (-1 for a command of no plug-in).
    prototype->PluginType = kw::pipeline::PluginTypeOf(prototype->ScriptName());
    return prototype;
  }
  return nullptr;
}

std::string CommandHelpText(const CCommandBase& command) {
  return command.Description.empty() ? GetMessageText(kDocumentationMissingMessage) : command.Description;
}

std::string AvailableHelpText(const CCommandCatalogue& catalogue, const std::string& itemText) {
  std::string text = GetMessageText(kNoCommandSelectedMessage);
  if (!IsCommandItemText(catalogue, itemText)) return text;
  const CCommandBase* match = nullptr;
  const size_t count = std::min(catalogue.ListedCommands.size(), catalogue.ListedNames.size());
  for (size_t i = 0; i < count; ++i) {
    if (EqualsNoCase(catalogue.ListedNames[i], itemText)) match = catalogue.ListedCommands[i];
  }
  return match ? CommandHelpText(*match) : text;
}

// An empty pipeline returns early with the defaults, so the edit buttons stay visible but
// disabled. Otherwise a current sub-command swaps Edit and Text for the Notepad button, since its
// text lives in the meta-command's file and not in this pipeline.
ControlStates ComputeControlStates(const ControlInput& in) {
  ControlStates s;
  s.add = in.availableCommandSelected || in.pipelineItems > 0;
  if (in.pipelineItems <= 0) {
    s.editNotepadVisible = false;
    s.focusAvailableTree = true;
    return s;
  }
  s.save = s.clear = s.execute = true;
  s.step = s.remove = in.selectedItems > 0;
  s.spin = in.pipelineItems > 1;
  if (in.currentIsSubCommand) {
    s.importSignals = false;
    s.editVisible = s.textVisible = false;
    s.editNotepadVisible = true;
    s.editNotepad = in.selectedItems == 1;
  } else {
    s.importSignals = in.dataTreeHasSelection && in.selectedItems > 0;
    s.editNotepadVisible = false;
    s.edit = s.text = in.selectedItems == 1;
  }
  return s;
}

// The command is made from the script name alone, so it carries none of the prototype's parameter
// values. With three commands, after 0 gives index 1, while -1 or 3 appends at index 3.
int InsertNewCommand(CPipeline& pipeline, const CCommandBase& prototype, int after) {
  std::string text = prototype.ScriptName();
  std::unique_ptr<CCommandBase> command = CreateCommandFromText(text);
  const int count = static_cast<int>(pipeline.Commands.size());
  const int index = after >= 0 && after < count ? after + 1 : count;
  pipeline.Commands.insert(pipeline.Commands.begin() + index, std::move(command));
  return index;
}

// Erases from the highest position down, so the lower ones stay valid: for 1 and 3, erasing 1
// first would shift the other target to 2. Duplicates are dropped because a second erase at the
// same place would hit the next command.
void RemoveCommands(CPipeline& pipeline, std::vector<int> positions) {
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
    if (*it >= 0 && *it < static_cast<int>(pipeline.Commands.size())) {
      pipeline.Commands.erase(pipeline.Commands.begin() + *it);
    }
  }
}

std::optional<std::vector<int>> MoveCommands(CPipeline& pipeline, std::vector<int> positions, bool up) {
  if (positions.empty()) return std::nullopt;
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const int count = static_cast<int>(pipeline.Commands.size());
  const int step = up ? -1 : 1;
  // The one nearest to the end it moves towards decides: when it cannot move, nothing does.
  const int extreme = up ? positions.front() : positions.back();
  if (extreme + step < 0 || extreme + step >= count || positions.front() < 0 || positions.back() >= count) {
    return std::nullopt;
  }
  // Moving 2 and 3 up swaps 2 with 1, then 3 with 2, giving 1 and 2. Moving down has to start at
  // the back: from the front, the first command would be carried along by each following swap.
  if (up) {
    for (int& p : positions) {
      std::swap(pipeline.Commands[p], pipeline.Commands[p - 1]);
      --p;
    }
  } else {
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      std::swap(pipeline.Commands[*it], pipeline.Commands[*it + 1]);
      ++*it;
    }
  }
  return positions;
}

// Returns 0 for an index out of range and 1 when the text does not split, in which case the
// command is left as it is.
int SplitEditedCommand(CPipeline& pipeline, int index) {
  if (index < 0 || index >= static_cast<int>(pipeline.Commands.size())) return 0;
  CPipeline parsed;
  parsed.LoadScriptText(pipeline.Commands[index]->GetScriptText());
  if (parsed.Commands.size() < 2) return 1;
  const int count = static_cast<int>(parsed.Commands.size());
  for (int i = 0; i < count; ++i) {
    // The parts go in behind the original, which is erased afterwards: with index 2 and three
    // parts they land at 3, 4 and 5, then move to 2, 3 and 4.
    pipeline.Commands.insert(pipeline.Commands.begin() + index + 1 + i, std::move(parsed.Commands[i]));
  }
  pipeline.Commands.erase(pipeline.Commands.begin() + index);
  // The moved-out entries are null pointers by now, so they are dropped before parsed is
  // destroyed.
  parsed.Commands.clear();
  return count;
}

// The list is padded or cut to ten entries, and the gap left by an equal path is closed. From a,
// b, c with path b the result is b, a, c and seven blanks; when the path is new, the tenth entry
// falls off.
std::vector<std::string> UpdateRecentList(std::vector<std::string> list, const std::string& path) {
  list.resize(10);
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] != path) continue;
    for (size_t j = i; j + 1 < list.size(); ++j) list[j] = list[j + 1];
    break;
  }
  std::vector<std::string> result{path};
  for (size_t i = 0; i < 9; ++i) result.push_back(list[i]);
  return result;
}

std::vector<std::string> ReadRecentScriptFiles() {
  std::vector<std::string> list;
  for (int i = 1; i <= 10; ++i) list.push_back(GetProfileStdString("Recent Script Files", FormatStdString("File%d", i)));
  return list;
}

void AddRecentScriptFile(const std::string& path) {
  const std::vector<std::string> list = UpdateRecentList(ReadRecentScriptFiles(), path);
  // Reading list[i] up to 9 relies on UpdateRecentList returning exactly ten entries.
  for (int i = 0; i < 10; ++i) WriteProfileStdString("Recent Script Files", FormatStdString("File%d", i + 1), list[i]);
}

// Expects bare "\n" line ends: a "\r\n" already in the text would come out as "\r\r\n".
std::string TextModeBytes(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

kw::core::SafeWriteResult SavePipelineScript(const CPipeline& pipeline, const std::string& path) {
  std::string bytes;
  for (const auto& command : pipeline.Commands) bytes += TextModeBytes(command->GetScriptText() + "\n\n");
  // Has to be alive while SafeWriteBytes runs, so it is a named object made before the write.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kw::pipeline::kPipelineScriptKind);
  return kw::core::SafeWriteBytes(path, bytes);
}

}  // namespace kw::pipeline::ui
