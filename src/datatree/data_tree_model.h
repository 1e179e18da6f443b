// The data tree without widgets: the nodes of the signal index (type, folder, signal) with their
// images and expansion, the header and parameter nodes of one selected C3D file, check marks, the
// decoding of a node into a signal address, the context-menu choice, and the checked signals the
// pipeline takes. The Qt bar renders the nodes and routes clicks here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/c3d/c3d_parameters.h"
#include "data/signal_types.h"

class CDataTable;
class C3DFile;
class ZIdCapDataFile;

namespace kw::datatree {

// Images of the nodes, by index.
enum TreeImage : int32_t {
  kImageSignal = 0,
  kImageGraphed = 1,
  kImageFolder = 2,
  kImageEvent = 3,
  kImageHighlightedEvent = 4,  // 4 to 13: highlight colours 1 to 10
  kImageHeaderValue = 14,
  kImageParameter = 15,
  kImageAnalog = 16,
  kImageDrawnPlatform = 17,
  kImageSmallTarget = 18,
  kImageLargeTarget = 19,
  kImageNotDrawn = 20,
};

struct TreeNode {
  int32_t level = 1;    // 1 type or header root, 2 folder, group or header value, 3 signal or parameter
  int32_t parent = -1;  // index of the parent node, -1 for a root
  std::string text;
  int32_t image = kImageFolder;
  bool expanded = false;
  bool checked = false;
  bool hasChildren = false;
};

// The signal address a node stands for in every selected file.
struct DecodedItem {
  std::string name;        // empty for type and folder nodes; "PARAMETERS" under the parameter root
  SignalType type = 0;
  bool processed = false;
  std::string folder;      // the user folder ("" for ORIGINAL and PROCESSED)
};

// One signal drawn in the data-tree graphs.
struct GraphSelectionEntry {
  SignalType type = 0;
  bool processed = false;
  std::string folder;
  std::string name;
  int32_t component = 0;
  int32_t graph = 0;
  float savedStart = -999999.0f;
  float savedEnd = -999999.0f;
  int32_t node = -1;  // the node showing it after the last fill
};

// What a fill needs of the reference file (the active file, else the first selected one).
struct TreeReference {
  const ZIdCapDataFile* file = nullptr;
  // Draw size of a target: 0 medium, 1 small, 2 large, 3 not drawn (the file's point display mode
  // when not given).
  std::function<int32_t(const std::string&)> targetDrawSize;
};

// One checked signal as the tree shows it.
struct CheckedSignal {
  std::string name;
  SignalType type = 0;
  std::string folder;  // ORIGINAL, PROCESSED or the user folder
};

class DataTreeModel {
 public:
  // Rebuilds the nodes from the table's signal index; false (nodes kept) while the index is stale.
  // With a single selected C3D file, its header and parameter roots follow.
  bool Fill(const CDataTable& table, const TreeReference& reference, const C3DFile* singleFile);
  // The workspace is about to be freed: no node and no reference file are kept (the graph
  // selection and the highlighted events are names, and stay).
  void ReleaseWorkspaceObjects();
  void AddFileHeaderNodes(const C3DFile& file);

  // --- Expansion keys: (type text, "") for a root, (type text, folder text) for a folder ---
  bool IsExpandedNode(const std::string& type, const std::string& folder) const;
  void SetExpandedNode(const std::string& type, const std::string& folder, bool expanded);
  // The expand button of a node: flips its key.
  void ToggleExpandedNode(int32_t node);

  // --- Nodes ---
  const std::vector<TreeNode>& Nodes() const { return nodes_; }
  // The texts from the node up to its root, node first.
  std::vector<std::string> PathTexts(int32_t node) const;
  DecodedItem DecodeTreeItem(int32_t node) const;
  // Group and parameter of a node under PARAMETERS (parameter empty for a group node).
  void GetParameterPath(int32_t node, std::string& group, std::string& parameter) const;
  // Gives the node and every node below it the check state.
  void SetCheckRecursive(int32_t node, bool checked);
  // The node of a signal address, or -1.
  int32_t FindSignalNode(const std::string& type, const std::string& folder, const std::string& name) const;
  void SetNodeImage(int32_t node, int32_t image);
  // The image a signal node of this type and name has when it is not graphed nor highlighted,
  // by the reference file of the last fill (target draw size, drawn platform).
  int32_t SignalImage(SignalType type, const std::string& name) const;
  // Removes a node (and its subtree) from the list, as the tree does when it deletes an item;
  // later nodes move up one place per removed node.
  void RemoveNode(int32_t node);

  // --- Context menu: the menu resource for a node, 0 for none ---
  // components is the used components of the row the node names in the first selected file that
  // holds it (-1 when none does).
  int32_t ContextMenuFor(int32_t node, int32_t components) const;

  // --- Checked signals ---
  void CollectCheckedSignals();
  const std::vector<CheckedSignal>& CheckedSignals() const { return checked_; }
  // The signal lists for a command of the workshop: whole folders where every signal of a folder
  // is checked (more than one signal), else one entry per signal; refusals say why in a box.
  bool GetCheckedSignalsForCommand(std::vector<std::string>& names, std::vector<std::string>& folders,
                                   std::vector<std::string>& types, bool acceptsEvents, bool acceptsBothFolders);
  // A command whose lists resolve to nothing takes the checked signals (folder as the user-folder part).
  void AppendCheckedSignals(std::vector<std::string>& names, std::vector<SignalType>& types,
                            std::vector<bool>& processed, std::vector<std::string>& folders);
  // After each command of a run that took them, the checked signals name the PROCESSED folder.
  void SwitchCheckedSignalsToProcessed();
  bool checkedSignalsUsed = false;

  // --- Highlighted events: parallel names and nodes; position k shows image 4 + (k mod 10) ---
  // Appends the event unless a highlighted name equals it ignoring case; its node is the
  // EVENT_LABEL node of ORIGINAL of that name (-1 when the tree shows none). True when added.
  bool AddHighlightedEvent(const std::string& name);
  // Gives the highlighted nodes from position first on their colour images.
  void RecolourHighlightedEvents(size_t first);
  // The position of the name among the highlighted events (exact comparison), or -1.
  int32_t FindHighlightedEvent(const std::string& name) const;
  void EraseHighlightedEvent(size_t position);

  // --- State kept across fills ---
  std::vector<GraphSelectionEntry> graphSelection;
  int32_t graphCount = 0;  // data-tree graphs in use, at most kMaxGraphs
  std::vector<std::string> highlightedEvents;
  std::vector<int32_t> highlightedEventNodes;
  C3DParameterSection parameterSection;

 private:
  int32_t AddNode(int32_t parent, const std::string& text, int32_t image);

  struct ExpandedKey {
    std::string type, folder;
  };
  std::vector<ExpandedKey> expanded_;
  std::vector<TreeNode> nodes_;
  std::vector<std::string> indexTypeNames_;
  std::vector<int32_t> indexTypeIds_;
  std::vector<std::vector<std::string>> indexFolders_;
  std::vector<std::vector<std::vector<std::string>>> indexNames_;
  std::vector<CheckedSignal> checked_;
  TreeReference reference_;
};

constexpr int32_t kMaxGraphs = 5;

// The text of a header value node ("3D Points : 12", ...), in the order the tree lists them.
std::vector<std::string> HeaderValueTexts(const C3DFile& file);

}  // namespace kw::datatree
