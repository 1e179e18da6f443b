// The decisions of the pipeline workshop window, kept free of widgets: the two command trees,
// the count labels and help texts, the enabling of the controls, and the pipeline edits (add,
// remove, move, edit split), the recent-script list and the meta-command body.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/command_catalogue.h"
#include "core/safe_write.h"
#include "pipeline/pipeline.h"

namespace kw::pipeline::ui {

enum class ShownPipeline { Main, Recalc };

// "Main pipeline" / "KWO recalc pipeline"; title case upper-cases each character after a blank.
std::string ShownPipelineName(ShownPipeline shown, bool titleCase);

// One item of a tree: its text and its children.
struct TreeNode {
  std::string text;
  std::vector<TreeNode> children;
};

// The available-commands tree: one root per catalogue category (empty ones kept), each holding
// the listed commands offered for the shown pipeline.
std::vector<TreeNode> BuildAvailableTree(const CCommandCatalogue& catalogue, ShownPipeline shown);

// Loads the commands of a meta-command file by the meta-command's name; null when it cannot.
using MetaCommandLoader = std::function<std::unique_ptr<CPipeline>(const std::string& name)>;

// The default loader: the meta-command folder's "<name>.ksm" through CPipeline::LoadScriptFile.
std::unique_ptr<CPipeline> LoadMetaCommandFile(const std::string& name);
// The meta-command folder of the plug-in host (kw::pipeline::MetaCommandFolder: the plug-in folder
// followed by "Meta-Commands/").
std::string MetaCommandFolder();
std::string MetaCommandPath(const std::string& name);

bool IsMetaCommand(const CCommandBase& command);
// The pipeline tree: one top-level node per command, meta-commands with their sub-commands
// (nested meta-commands expanded; a meta-command met again inside itself is not expanded).
std::vector<TreeNode> BuildPipelineTree(const CPipeline& pipeline, const MetaCommandLoader& loader);
std::vector<TreeNode> SubCommandNodes(const CCommandBase& command, const MetaCommandLoader& loader);

// Items of the trees minus the items that have children (all levels).
int CountLeafItems(const std::vector<TreeNode>& nodes);
int CountDescendants(const TreeNode& node);
std::string AvailableCountLabel(int selected, int total);
std::string PipelineCountLabel(int selected, int total, const std::string& pipelineName);

// The first listed prototype named text (any case); null for a category name or no match.
CCommandBase* FindPrototypeByName(const CCommandCatalogue& catalogue, const std::string& text);
// True when text is non-empty and not a category name.
bool IsCommandItemText(const CCommandCatalogue& catalogue, const std::string& text);
// Label 5120 for the current available item text.
std::string AvailableHelpText(const CCommandCatalogue& catalogue, const std::string& itemText);
// The description shown for a command (message 26012 when it has none).
std::string CommandHelpText(const CCommandBase& command);
extern const char* const kTwoOrMoreSelectedText;

// What decides the control states, and the states.
struct ControlInput {
  int pipelineItems = 0;
  int selectedItems = 0;
  bool currentIsSubCommand = false;
  bool dataTreeHasSelection = false;
  bool availableCommandSelected = false;
};
struct ControlStates {
  bool save = false, clear = false, execute = false, add = false, step = false, remove = false;
  bool spin = false, importSignals = false;
  bool edit = false, text = false, editNotepad = false;
  bool editVisible = true, textVisible = true, editNotepadVisible = false;
  bool focusAvailableTree = false;
};
ControlStates ComputeControlStates(const ControlInput& input);

// Pipeline edits; positions are command indexes (top-level positions of the tree).
// A new command (defaults) for the prototype, inserted after index after (appended for -1).
// Returns its index.
int InsertNewCommand(CPipeline& pipeline, const CCommandBase& prototype, int after);
// Removes the commands at the positions (invalid positions ignored).
void RemoveCommands(CPipeline& pipeline, std::vector<int> positions);
// Moves the commands at the positions one place up or down, swapping neighbours from the end
// they move towards. Nothing moves when the block already touches that end; then nullopt.
std::optional<std::vector<int>> MoveCommands(CPipeline& pipeline, std::vector<int> positions, bool up);
// After an edit: when the command's text parses into two or more commands, they replace it in
// place. Returns how many commands now stand where it stood.
int SplitEditedCommand(CPipeline& pipeline, int index);

// Recent script files: the path becomes File1, an earlier equal entry (exact) disappears.
std::vector<std::string> UpdateRecentList(std::vector<std::string> list, const std::string& path);
void AddRecentScriptFile(const std::string& path);
std::vector<std::string> ReadRecentScriptFiles();

// The text form stored by a text-mode write: every "\n" becomes "\r\n".
std::string TextModeBytes(const std::string& text);
// Writes each command's script text followed by "\n\n", in text mode (a script the program read
// as a script is written back); the write's result, failed when the file cannot be written or the
// write guard keeps it.
kw::core::SafeWriteResult SavePipelineScript(const CPipeline& pipeline, const std::string& path);

}  // namespace kw::pipeline::ui
