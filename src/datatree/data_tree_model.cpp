/*
 * Turns a data table's signal index into a flat list of tree nodes (type, folder, signal), adds
 * the header and parameters of a single file, and answers questions about nodes by walking their
 * parent indexes. Fill rebuilds the list from scratch, so node indexes last only until the next
 * Fill, RemoveNode or ReleaseWorkspaceObjects; graphSelection and highlightedEventNodes hold such
 * indexes and are reset or shifted along with the list. What must outlive a rebuild is kept by
 * text instead: the expanded keys, the graph selection and the highlighted event names. For
 * commands, ticked nodes are collected into checked_, which the later steps read without looking
 * at the tree again.
 */
#include "datatree/data_tree_model.h"

#include <algorithm>
#include <cstdio>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/text_fold.h"
#include "datatree/data_tree.h"

using kw::data::EqualsNoCase;

namespace kw::datatree {

namespace {

// The integer flag has to agree with the conversion in the format: %d needs an int and %0.4f a
// double, and a mismatch is undefined behaviour. Every header value can thus travel as a double, a
// count of 12 being cast back to int just before printing. Text longer than the buffer is cut, not
// overrun.
std::string Format(const char* format, double value, bool integer) {
  char buffer[96];
  if (integer)
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
  else
    std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

bool IsDerivedLike(SignalType t) { return t == SignalTypes::DERIVED || t == SignalTypes::ROTATION; }

}  // namespace

// One text per header field, in the order the nodes appear under the header root.
std::vector<std::string> HeaderValueTexts(const C3DFile& file) {
  const C3DHeaderCopy& h = file.Header();
  std::vector<std::string> texts = {
      Format("3D Points : %d", h.points, true),
      Format("Analog Channels : %d", h.analogChannels, true),
      Format("First Frame : %d", h.firstFrame, true),
      Format("Last Frame : %d", h.lastFrame, true),
      Format("Max Interp Gap : %d", h.maxGap, true),
      Format("Scale Factor : %0.4f", h.scale, false),
      Format("Data Start : %d", h.dataStart, true),
      Format("A/V Ratio : %d", h.samplesPerFrame, true),
      Format("Sample Rate : %0.4f", h.rate, false),
  };
  // A processor number other than 1 to 3 leaves the label with nothing after the colon.
  std::string endian = "Endian : ";
  switch (file.GetInputProcessor()) {
    case 1: endian += "PC"; break;
    case 2: endian += "VAX"; break;
    case 3: endian += "SGI"; break;
    default: break;
  }
  texts.push_back(endian);
  return texts;
}

// Appends a node and returns its index. The parent must already be in the list, or be negative for
// a root at level 1. Since nodes are only appended, a caller has to finish one subtree before
// starting its sibling: SetCheckRecursive and RemoveNode rely on a subtree being one unbroken run.
// Indexes are handed out rather than references because growing the vector moves the nodes.
int32_t DataTreeModel::AddNode(int32_t parent, const std::string& text, int32_t image) {
  TreeNode node;
  node.parent = parent;
  node.level = parent < 0 ? 1 : nodes_[static_cast<size_t>(parent)].level + 1;
  node.text = text;
  node.image = image;
  if (parent >= 0) nodes_[static_cast<size_t>(parent)].hasChildren = true;
  nodes_.push_back(std::move(node));
  return static_cast<int32_t>(nodes_.size() - 1);
}

// Drops the reference and the nodes but keeps the graph selection and the highlighted names, with
// their node indexes set to -1, so that the next Fill can find their nodes again by name.
void DataTreeModel::ReleaseWorkspaceObjects() {
  reference_ = {};
  nodes_.clear();
  for (GraphSelectionEntry& entry : graphSelection) entry.node = -1;
  highlightedEventNodes.assign(highlightedEvents.size(), -1);
}

// Rebuilds the tree from the table's index. False means the index is not valid and the old nodes
// stay, although the reference has already changed. singleFile may be null; then no header or
// parameter nodes are added.
bool DataTreeModel::Fill(const CDataTable& table, const TreeReference& reference, const C3DFile* singleFile) {
  // The reference is taken even while the nodes are kept: the file of the last fill may be gone.
  reference_ = reference;
  if (!table.IndexValid) return false;
  nodes_.clear();
  // The old indexes point into the list just cleared, so they go to -1 before the matching below
  // sets those whose signal is still there.
  for (GraphSelectionEntry& entry : graphSelection) entry.node = -1;
  highlightedEventNodes.assign(highlightedEvents.size(), -1);
  indexTypeNames_ = table.IndexTypeNames;
  indexTypeIds_ = table.IndexTypeIds;
  // These two lists run parallel to indexTypeIds_ by position, while the table's lists are
  // addressed by type id. With ids {4, 7}, the folders in the table's slot 7 end up in
  // indexFolders_[1]. Types skipped below keep an empty entry, so the positions stay aligned.
  indexFolders_.assign(indexTypeIds_.size(), {});
  indexNames_.assign(indexTypeIds_.size(), {});
  for (size_t i = 0; i < indexTypeIds_.size(); ++i) {
    const std::string& typeText = indexTypeNames_[i];
    const SignalType type = SignalTypeFromName(typeText);
    const auto slot = static_cast<size_t>(indexTypeIds_[i]);
    // A negative id becomes a huge slot in the cast and is skipped by this test as well.
    if (slot >= table.IndexFolders.size()) continue;
    indexFolders_[i] = table.IndexFolders[slot];
    indexNames_[i] = table.IndexSignalNames[slot];
    // Type and folder nodes are made only when the first signal under them turns up, so empty
    // types and folders do not show in the tree.
    int32_t typeNode = -1;
    const std::vector<std::string>& folders = table.IndexFolders[slot];
    for (size_t f = 0; f < folders.size(); ++f) {
      const std::string& folderText = folders[f];
      const bool processed = IsProcessedFolderName(folderText);
      const std::string shownFolder = FolderNameFromFlag(processed, folderText);
      int32_t folderNode = -1;
      for (const std::string& name : table.IndexSignalNames[slot][f]) {
        if (typeNode < 0) {
          typeNode = AddNode(-1, typeText, kImageFolder);
          // AddNode has just appended the type node, so back() is that node; the expanded state
          // comes from the keys kept across rebuilds.
          nodes_.back().expanded = IsExpandedNode(typeText, "");
        }
        if (folderNode < 0) {
          folderNode = AddNode(typeNode, folderText, kImageFolder);
          nodes_.back().expanded = IsExpandedNode(typeText, folderText);
        }
        const int32_t node = AddNode(folderNode, name, kImageSignal);
        bool graphed = false;
        // The loop runs on after a match because one signal can have several entries, for other
        // components or graphs, and each of them needs the node. Folders are compared in the form
        // FolderNameFromFlag gives, on both sides.
        for (GraphSelectionEntry& entry : graphSelection) {
          if (entry.type == type && EqualsNoCase(entry.name, name) &&
              FolderNameFromFlag(entry.processed, entry.folder) == shownFolder) {
            graphed = true;
            entry.node = node;
          }
        }
        // The graphed image wins over the signal's own image and over an event highlight. A
        // graphed event therefore also gets no entry in highlightedEventNodes here.
        int32_t image = graphed ? kImageGraphed : SignalImage(type, name);
        if (!graphed && type == SignalTypes::EVENT_LABEL) {
          // Counts down from the last entry; testing before the decrement lets the unsigned index
          // stop at 0 without wrapping. Ten highlight images are used in turn, so position 11 gets
          // the same image as position 1.
          for (size_t h = highlightedEvents.size(); h-- > 0;) {
            if (highlightedEvents[h] == name) {
              image = kImageHighlightedEvent + static_cast<int32_t>(h % 10);
              highlightedEventNodes[h] = node;
              break;
            }
          }
        }
        nodes_[static_cast<size_t>(node)].image = image;
      }
    }
  }
  // Cleared even without a single file, as otherwise the parameters of the previously shown file
  // would remain.
  parameterSection.Clear();
  if (singleFile != nullptr) AddFileHeaderNodes(*singleFile);
  return true;
}

// Adds two more roots after the signal types. A file without a header gets neither, and one
// without a parameter section gets the header root alone.
void DataTreeModel::AddFileHeaderNodes(const C3DFile& file) {
  if (!file.HasHeader()) return;
  const int32_t header = AddNode(-1, "HEADER INFORMATION", kImageFolder);
  nodes_.back().expanded = IsExpandedNode("HEADER INFORMATION", "");
  for (const std::string& text : HeaderValueTexts(file)) AddNode(header, text, kImageHeaderValue);
  if (!file.HasParameterSection()) return;
  parameterSection.Parse(file.ParameterBytes());
  const int32_t root = AddNode(-1, "PARAMETERS", kImageFolder);
  nodes_.back().expanded = IsExpandedNode("PARAMETERS", "");
  // Parameters are picked out group by group through the group id, which keeps each group's nodes
  // directly behind it whatever their order in the section. A parameter whose id matches no group
  // gets no node.
  for (const C3DGroupRecord& group : parameterSection.m_Groups) {
    const int32_t groupNode = AddNode(root, group.name, kImageFolder);
    nodes_.back().expanded = IsExpandedNode("PARAMETERS", group.name);
    for (const C3DParameterRecord& parameter : parameterSection.m_Parameters) {
      if (parameter.groupId == group.id) AddNode(groupNode, parameter.name, kImageParameter);
    }
  }
}

bool DataTreeModel::IsExpandedNode(const std::string& type, const std::string& folder) const {
  return std::any_of(expanded_.begin(), expanded_.end(),
                     [&](const ExpandedKey& key) { return key.type == type && key.folder == folder; });
}

// Keeps at most one key per type and folder: adding a present key or removing an absent one does
// nothing. A root node uses an empty folder.
void DataTreeModel::SetExpandedNode(const std::string& type, const std::string& folder, bool expanded) {
  auto it = std::find_if(expanded_.begin(), expanded_.end(),
                         [&](const ExpandedKey& key) { return key.type == type && key.folder == folder; });
  if (expanded && it == expanded_.end()) expanded_.push_back({type, folder});
  if (!expanded && it != expanded_.end()) expanded_.erase(it);
}

// The key is made of the two topmost texts of the path, and both the kept key and the node are
// changed, so the tree shows the new state now and again after the next Fill. An index outside the
// list gives an empty path and no change.
void DataTreeModel::ToggleExpandedNode(int32_t node) {
  const std::vector<std::string> path = PathTexts(node);
  if (path.empty()) return;
  const std::string& type = path.back();
  const std::string folder = path.size() >= 2 ? path[path.size() - 2] : std::string();
  const bool expanded = !IsExpandedNode(type, folder);
  SetExpandedNode(type, folder, expanded);
  nodes_[static_cast<size_t>(node)].expanded = expanded;
}

// Texts from the node up to its root: a signal gives {name, folder, type}, so back() is the root.
// A negative or too large index gives an empty list.
std::vector<std::string> DataTreeModel::PathTexts(int32_t node) const {
  std::vector<std::string> texts;
  while (node >= 0 && static_cast<size_t>(node) < nodes_.size()) {
    texts.push_back(nodes_[static_cast<size_t>(node)].text);
    node = nodes_[static_cast<size_t>(node)].parent;
  }
  return texts;
}

// The depth of the node decides which fields are filled: a signal gives name, folder and type, a
// folder node leaves the name empty, and a type node sets only the type.
DecodedItem DataTreeModel::DecodeTreeItem(int32_t node) const {
  DecodedItem item;
  const std::vector<std::string> path = PathTexts(node);
  // Anything in the parameter branch is reported by this name alone, before its texts could be
  // read as folder and type.
  if (std::find(path.begin(), path.end(), "PARAMETERS") != path.end()) {
    item.name = "PARAMETERS";
    return item;
  }
  switch (path.size()) {
    case 3:
      item.name = path[0];
      item.folder = NormalizeFolderName(path[1]);
      item.processed = path[1] != "ORIGINAL";
      item.type = SignalTypeFromName(path[2]);
      break;
    case 2:
      item.folder = NormalizeFolderName(path[0]);
      item.processed = path[0] != "ORIGINAL";
      item.type = SignalTypeFromName(path[1]);
      break;
    case 1:
      item.type = SignalTypeFromName(path[0]);
      break;
    default:
      break;
  }
  return item;
}

// Meant for nodes below the PARAMETERS root, which is not checked here. A group node fills only
// the group, and the root itself leaves both empty.
void DataTreeModel::GetParameterPath(int32_t node, std::string& group, std::string& parameter) const {
  const std::vector<std::string> path = PathTexts(node);
  group.clear();
  parameter.clear();
  if (path.size() == 2) group = path[0];
  if (path.size() == 3) {
    group = path[1];
    parameter = path[0];
  }
}

void DataTreeModel::SetCheckRecursive(int32_t node, bool checked) {
  if (node < 0 || static_cast<size_t>(node) >= nodes_.size()) return;
  nodes_[static_cast<size_t>(node)].checked = checked;
  // Children always follow their parent in the node list.
  for (size_t i = static_cast<size_t>(node) + 1; i < nodes_.size(); ++i) {
    // Parents have smaller indexes than their children, so the climb stops at the node itself or
    // at something before it. For node 1 with children 2 and 3, a node 4 whose parent is 0 stops
    // at 0, which ends the subtree and the loop.
    int32_t up = nodes_[i].parent;
    while (up > node) up = nodes_[static_cast<size_t>(up)].parent;
    if (up != node) break;
    nodes_[i].checked = checked;
  }
}

// Folder and type are compared with the texts shown in the tree, exactly and with case. The level
// test skips roots and folders that happen to bear the same name.
int32_t DataTreeModel::FindSignalNode(const std::string& type, const std::string& folder,
                                      const std::string& name) const {
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (nodes_[i].level != 3 || nodes_[i].text != name) continue;
    const std::vector<std::string> path = PathTexts(static_cast<int32_t>(i));
    if (path.size() == 3 && path[1] == folder && path[2] == type) return static_cast<int32_t>(i);
  }
  return -1;
}

// False when the name is already there in any case. The two lists grow together, with -1 for an
// event that has no node now; the node's image is not changed here.
bool DataTreeModel::AddHighlightedEvent(const std::string& name) {
  for (const std::string& highlighted : highlightedEvents)
    if (kw::data::EqualsNoCase(highlighted, name)) return false;
  highlightedEvents.push_back(name);
  highlightedEventNodes.push_back(FindSignalNode(SignalTypeName(SignalTypes::EVENT_LABEL), "ORIGINAL", name));
  return true;
}

// An event's image follows from its position, so once an entry is erased those behind it need new
// images; first is the position to start from. Entries without a node are passed over.
void DataTreeModel::RecolourHighlightedEvents(size_t first) {
  highlightedEventNodes.resize(highlightedEvents.size(), -1);
  for (size_t k = first; k < highlightedEventNodes.size(); ++k) {
    const int32_t node = highlightedEventNodes[k];
    if (node >= 0 && static_cast<size_t>(node) < nodes_.size())
      nodes_[static_cast<size_t>(node)].image = kImageHighlightedEvent + static_cast<int32_t>(k % 10);
  }
}

int32_t DataTreeModel::FindHighlightedEvent(const std::string& name) const {
  for (size_t k = 0; k < highlightedEvents.size(); ++k)
    if (highlightedEvents[k] == name) return static_cast<int32_t>(k);
  return -1;
}

// Later entries move up one place in both lists. The images in the tree stay as they were,
// including that of the erased event.
void DataTreeModel::EraseHighlightedEvent(size_t position) {
  if (position < highlightedEvents.size())
    highlightedEvents.erase(highlightedEvents.begin() + static_cast<std::ptrdiff_t>(position));
  if (position < highlightedEventNodes.size())
    highlightedEventNodes.erase(highlightedEventNodes.begin() + static_cast<std::ptrdiff_t>(position));
}

void DataTreeModel::SetNodeImage(int32_t node, int32_t image) {
  if (node >= 0 && static_cast<size_t>(node) < nodes_.size()) nodes_[static_cast<size_t>(node)].image = image;
}

// The image of a signal that is neither graphed nor highlighted. The draw size of a target comes
// from the reference's callback when one is set, else from the file; with no file it counts as 0
// and gives the plain signal image, whereas force signals without a file show as not drawn.
int32_t DataTreeModel::SignalImage(SignalType type, const std::string& name) const {
  if (type == SignalTypes::TARGET) {
    const int32_t size = reference_.file == nullptr ? 0
                         : reference_.targetDrawSize ? reference_.targetDrawSize(name)
                                                     : reference_.file->GetPointDisplayMode(name);
    return size == 1 ? kImageSmallTarget : size == 2 ? kImageLargeTarget : size == 3 ? kImageNotDrawn : kImageSignal;
  }
  if (type == SignalTypes::ANALOG) return kImageAnalog;
  if (type == SignalTypes::FORCE || type == SignalTypes::COFP || type == SignalTypes::FREEMOMENT)
    return reference_.file && reference_.file->IsForcePlatformDrawn(name) ? kImageDrawnPlatform : kImageNotDrawn;
  if (type == SignalTypes::EVENT_LABEL) return kImageEvent;
  return kImageSignal;
}

// Erases a node with its whole subtree and renumbers every index kept into the list.
void DataTreeModel::RemoveNode(int32_t node) {
  if (node < 0 || static_cast<size_t>(node) >= nodes_.size()) return;
  // The subtree is the run of nodes after it whose ancestors include it.
  size_t end = static_cast<size_t>(node) + 1;
  for (; end < nodes_.size(); ++end) {
    int32_t up = nodes_[end].parent;
    while (up > node) up = nodes_[static_cast<size_t>(up)].parent;
    if (up != node) break;
  }
  const auto removed = static_cast<int32_t>(end - static_cast<size_t>(node));
  const int32_t parent = nodes_[static_cast<size_t>(node)].parent;
  nodes_.erase(nodes_.begin() + node, nodes_.begin() + static_cast<std::ptrdiff_t>(end));
  // Removing node 3 with two children takes out 3 to 5: index 7 becomes 4, index 4 becomes -1, and
  // 2 or an existing -1 stays. It has to run over the parents, the graph selection and the
  // highlighted events alike, or they would point at the wrong nodes.
  auto shift = [&](int32_t& index) {
    if (index >= node + removed) index -= removed;
    else if (index >= node) index = -1;
  };
  for (TreeNode& n : nodes_) shift(n.parent);
  for (GraphSelectionEntry& entry : graphSelection) shift(entry.node);
  for (int32_t& h : highlightedEventNodes) shift(h);
  if (parent >= 0) {
    const int32_t p = parent >= node + removed ? parent - removed : parent;
    // The parent may have lost its last child, so the flag is worked out again;
    // CollectCheckedSignals skips nodes that have it set.
    bool children = false;
    for (const TreeNode& n : nodes_) children = children || n.parent == p;
    nodes_[static_cast<size_t>(p)].hasChildren = children;
  }
}

// Returns the menu number for a node, or 0 for none, as for type nodes and the two file roots. The
// choice rests on depth, type and whether the folder is ORIGINAL. components is the signal's
// component count, negative when not known; it matters only for signal nodes of the types handled
// last.
int32_t DataTreeModel::ContextMenuFor(int32_t node, int32_t components) const {
  const std::vector<std::string> path = PathTexts(node);
  if (path.empty() || path.size() == 1) return 0;
  // The header and parameter roots are no signal types (PARAMETERS would read as type 12).
  if (path.back() == "HEADER INFORMATION" || path.back() == "PARAMETERS") return 0;
  const SignalType type = SignalTypeFromName(path.back());
  const std::string& folder = path[path.size() - 2];
  const bool processed = folder != "ORIGINAL";
  if (path.size() == 2) {
    switch (type) {
      case 0:
      case SignalTypes::KINETIC_KINEMATIC:
        return 0;
      case SignalTypes::P2D:
        return 157;
      case SignalTypes::TARGET:
      case SignalTypes::ANALOG:
      case SignalTypes::LANDMARK:
      case SignalTypes::DERIVED:
      case SignalTypes::FORCE:
      case SignalTypes::FREEMOMENT:
      case SignalTypes::LINK_MODEL_BASED:
      case SignalTypes::IAA:
      case SignalTypes::ROTATION:
      case SignalTypes::EMG:
      case SignalTypes::PRESSURE:
      case SignalTypes::COFP:
        return !processed ? 169 : folder == "PEDAR" ? 476 : 170;
      default:
        return processed ? 151 : 152;
    }
  }
  switch (type) {
    case SignalTypes::ANALOG:
    case SignalTypes::EMG:
    case SignalTypes::PRESSURE:
      return processed ? 148 : 130;
    case SignalTypes::EVENT_LABEL:
      return 141;
    case SignalTypes::METRIC:
      return 150;
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
      return processed ? 480 : 479;
    case SignalTypes::LANDMARK:
      return processed ? 171 : 167;
    case SignalTypes::TARGET:
      return processed ? 149 : 129;
    default:
      break;
  }
  if (components < 0) return 0;  // the remaining menus need the row
  if (IsDerivedLike(type)) return components == 1 ? 146 : components == 2 ? 478 : components == 3 ? 147 : 145;
  if (type == SignalTypes::KINETIC_KINEMATIC || type == SignalTypes::IAA)
    return components == 1 ? 158 : components == 3 ? 159 : 0;
  if (type == SignalTypes::P2D) return components == 2 ? 153 : components == 3 ? 154 : 155;
  if (type == SignalTypes::LINK_MODEL_BASED) return components == 1 ? 160 : components == 3 ? 161 : 0;
  return 0;
}

// Rebuilds checked_ from the ticks in the tree and withdraws the mark that the previous list was
// used.
void DataTreeModel::CollectCheckedSignals() {
  checked_.clear();
  checkedSignalsUsed = false;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const TreeNode& node = nodes_[i];
    // Level 3 guarantees a folder and a type above the node, so both parent indexes below are
    // valid.
    if (node.hasChildren || !node.checked || node.level != 3) continue;
    const TreeNode& folder = nodes_[static_cast<size_t>(node.parent)];
    const TreeNode& type = nodes_[static_cast<size_t>(folder.parent)];
    auto it = std::find(indexTypeNames_.begin(), indexTypeNames_.end(), type.text);
    // Parameters sit at level 3 too; a ticked one is dropped here unless the index has a type with
    // the root's name.
    if (it == indexTypeNames_.end()) continue;
    const auto t = static_cast<size_t>(it - indexTypeNames_.begin());
    auto f = std::find(indexFolders_[t].begin(), indexFolders_[t].end(), folder.text);
    if (f == indexFolders_[t].end()) continue;
    checked_.push_back({node.text, indexTypeIds_[t], *f});
  }
}

// Answers in one of two forms. When every ticked folder is ticked completely, types and folders
// receive one pair per folder and names is left as it came; otherwise the three lists are cleared
// and filled in parallel, one entry per signal. The first form appends, so what the caller had in
// types and folders stays. Returns false after telling the user why.
bool DataTreeModel::GetCheckedSignalsForCommand(std::vector<std::string>& names, std::vector<std::string>& folders,
                                                std::vector<std::string>& types, bool acceptsEvents,
                                                bool acceptsBothFolders) {
  CollectCheckedSignals();
  if (checked_.empty()) {
    TellUser("No Signals Were Selected For Processing");
    return false;
  }
  for (size_t j = 0; j < checked_.size(); ++j) {
    for (size_t k = j + 1; k < checked_.size(); ++k) {
      const bool mixed = checked_[j].name == checked_[k].name && checked_[j].type == checked_[k].type &&
                         IsProcessedFolderName(checked_[j].folder) != IsProcessedFolderName(checked_[k].folder);
      if (mixed && !acceptsBothFolders) {
        TellUser("Duplicate ORIGINAL and PROCESSED Signals Were Selected For Processing");
        return false;
      }
    }
    if (!acceptsEvents && checked_[j].type == SignalTypes::EVENT_LABEL) {
      TellUser("Cannot Process Event Labels!");
      return false;
    }
  }
  auto isCheckedPair = [&](const std::string& folder, SignalType type) {
    return std::any_of(checked_.begin(), checked_.end(),
                       [&](const CheckedSignal& s) { return s.folder == folder && s.type == type; });
  };
  // One unticked signal in any ticked folder turns the whole answer into the per-signal form. With
  // three signals in a folder, ticking all three gives one pair, ticking two gives two names.
  // Pairs gathered before the gap was found are not used.
  bool complete = true;
  std::vector<std::string> outTypes, outFolders;
  for (size_t t = 0; t < indexTypeIds_.size() && complete; ++t) {
    const SignalType type = indexTypeIds_[t];
    std::vector<std::string> wholeFolders;
    bool matched = false;
    for (size_t f = 0; f < indexFolders_[t].size() && complete; ++f) {
      const std::string& folder = indexFolders_[t][f];
      if (!isCheckedPair(folder, type)) continue;
      for (const std::string& name : indexNames_[t][f]) {
        bool found = false;
        for (const CheckedSignal& s : checked_) {
          if (s.type != type || !EqualsNoCase(s.folder, folder)) continue;
          matched = true;
          if (EqualsNoCase(s.name, name)) {
            found = true;
            break;
          }
        }
        if (!found) {
          complete = false;
          break;
        }
        if (std::none_of(wholeFolders.begin(), wholeFolders.end(),
                         [&](const std::string& w) { return EqualsNoCase(w, folder); }))
          wholeFolders.push_back(folder);
      }
    }
    if (matched && complete) {
      for (const std::string& folder : wholeFolders) {
        outTypes.push_back(indexTypeNames_[t]);
        outFolders.push_back(FolderNameFromFlag(IsProcessedFolderName(folder), folder));
      }
    }
  }
  // A single ticked signal is passed by name even when it is the only one in its folder.
  if (complete && checked_.size() > 1) {
    types.insert(types.end(), outTypes.begin(), outTypes.end());
    folders.insert(folders.end(), outFolders.begin(), outFolders.end());
    return true;
  }
  names.clear();
  folders.clear();
  types.clear();
  for (const CheckedSignal& s : checked_) {
    names.push_back(s.name);
    types.push_back(SignalTypeName(s.type));
    folders.push_back(FolderNameFromFlag(IsProcessedFolderName(s.folder), s.folder));
  }
  return true;
}

// Appends to the four parallel lists from the last CollectCheckedSignals, not from the present
// ticks. Setting the mark is what allows SwitchCheckedSignalsToProcessed to act afterwards.
void DataTreeModel::AppendCheckedSignals(std::vector<std::string>& names, std::vector<SignalType>& types,
                                         std::vector<bool>& processed, std::vector<std::string>& folders) {
  for (const CheckedSignal& s : checked_) {
    names.push_back(s.name);
    types.push_back(s.type);
    processed.push_back(IsProcessedFolderName(s.folder));
    folders.push_back(NormalizeFolderName(s.folder));
  }
  checkedSignalsUsed = true;
}

// Points the collected signals at the PROCESSED folder, but only after AppendCheckedSignals has
// handed them out. The ticks in the tree are untouched, so the next collection starts again from
// those.
void DataTreeModel::SwitchCheckedSignalsToProcessed() {
  if (!checkedSignalsUsed) return;
  for (size_t a = 0; a < checked_.size(); ++a) {
    for (size_t b = a + 1; b < checked_.size(); ++b) {
      // The same signal was collected from two folders, the later one PROCESSED; switching would
      // make the two entries identical, so the whole list stays as it is.
      if (checked_[a].name == checked_[b].name && checked_[a].type == checked_[b].type &&
          checked_[b].folder == "PROCESSED")
        return;
    }
  }
  for (CheckedSignal& s : checked_) s.folder = "PROCESSED";
}

}  // namespace kw::datatree
