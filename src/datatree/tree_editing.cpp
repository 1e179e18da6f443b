/*
 * Deletes and renames single signals, and copies, deletes and renames whole folders, from a node
 * of the data tree. Each command checks the node, asks the user, applies the change to the
 * selected files and refills the tree. Renames and folder copies are decided file by file, so one
 * file may refuse while the others change, and the refusals are told to the user. Successful
 * renames are also announced through SignalRenamed. For C3D files, label renames and event-group
 * rewrites run as one step that can fail as a whole.
 */
#include "datatree/tree_editing.h"

#include "core/refusal_line.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/text_fold.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/command_signals.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/signal_renames.h"

using kw::data::EqualsNoCase;

namespace kw::datatree {

namespace {

// Every name gets a line break in front, so the list starts on its own line below the message it
// is added to; an empty list adds nothing.
std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n" + name;
  return text;
}

// A folder node's type and folder texts; false for any other node.
bool FolderNode(const DataTree& tree, int32_t node, std::string& type, std::string& folder) {
  const std::vector<std::string> path = tree.model.PathTexts(node);
  // These two nodes lie at the same depth as signal types but hold no signal folders. The outputs
  // are written only when the result is true.
  if (path.size() != 2 || path[1] == "PARAMETERS" || path[1] == "HEADER INFORMATION") return false;
  type = path[1];
  folder = path[0];
  return true;
}

// Turns the different spellings of a folder into the one text shown in the tree, so that two
// folder names can be compared.
std::string DisplayFolderName(const std::string& folder) {
  return FolderNameFromFlag(IsProcessedFolderName(folder), NormalizeFolderName(folder));
}

// The result is always true, which lets a command end with it once the user has agreed to the
// change.
bool Refill(DataTree& tree) {
  if (g_pDataTable != nullptr) g_pDataTable->IndexValid = false;
  tree.Refresh();
  return true;
}

}  // namespace

bool DeleteContextSignal(DataTree& tree, int32_t node) {
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  if (item.name.empty() || item.name == "PARAMETERS" || g_pDataTable == nullptr) return false;
  // The question also works without a file list; the place for the selection text is then empty.
  if (AskYesNo("Are you sure you want to remove this " + SignalTypeName(item.type) + " " + item.name +
               " from " + (g_pWorkspaceFileList ? g_pWorkspaceFileList->GetSelectionText() : std::string()) +
               "?") != kw::platform::IDYES)
    return false;
  g_pDataTable->RemoveSignalFromSelection(item.name, item.type, item.processed, item.folder);
  return Refill(tree);
}

// Force platform signals are refused outright, and targets and analog channels can be renamed only
// in ORIGINAL. The rest is decided per file: a file that refuses is named in a message and the
// loop goes on, so the result is true when at least one file took the new name.
bool RenameContextSignal(DataTree& tree, int32_t node) {
  const DecodedItem item = tree.model.DecodeTreeItem(node);
  if (item.name.empty() || item.name == "PARAMETERS" || g_pDataTable == nullptr) return false;
  const SignalType t = item.type;
  if (t == SignalTypes::FORCE || t == SignalTypes::COFP || t == SignalTypes::FREEMOMENT) {
    TellUser("Error! You cannot change the names of the force platform signals");
    return false;
  }
  const bool labelled = t == SignalTypes::TARGET || t == SignalTypes::ANALOG;
  if (labelled && item.processed) {
    TellUser("Error! You cannot change a PROCESSED signal, you must change the ORIGINAL signal");
    return false;
  }
  RenameSignalValues values;
  values.name = item.name;
  values.nameLabel = "Enter a new name for " + item.name;
  if (labelled) values.valueLabel = "Enter a new description for " + item.name;
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  std::string newName = values.name;
  // Blanks at both ends are cut before the test, so a name of spaces only counts as empty and ends
  // the command.
  TrimRightWhitespace(TrimLeftWhitespace(newName));
  if (newName.empty()) return false;
  bool renamed = false;
  for (const std::string& fileName : SelectedFileNames()) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(fileName);
    CRow* row = g_pDataTable->FindSignal(fileName, item.name, t, item.processed, item.folder);
    if (row == nullptr) continue;
    if (HasGlobalPrefix(newName) && row->fileName != "GLOBAL") {
      TellUser("Error! " + newName + " names a signal of GLOBAL, which a signal of " + fileName + " cannot take");
      continue;
    }
    // The rename must meet no row in its own folder, nor an ORIGINAL one of the new name; a change of
    // letter case alone finds the row itself and is refused as before.
    if (g_pDataTable->FindSignal(fileName, newName, t, false, "") != nullptr ||
        g_pDataTable->FindSignal(fileName, newName, t, item.processed, item.folder) != nullptr) {
      TellUser("Error! New Signal Name already exists in file " + fileName);
      continue;
    }
    // The cast is made only after IsC3DFile has confirmed the type; for other files the pointer
    // stays null and the C3D steps are skipped.
    auto* c3d = file != nullptr && file->IsC3DFile() ? static_cast<C3DFile*>(file) : nullptr;
    // What the rename changes of the file, to give back when it cannot be written.
    const int32_t point = c3d != nullptr && t == SignalTypes::TARGET ? c3d->FindTargetIndex(item.name) : -1;
    const std::string pointDescription =
        point > 0 && static_cast<size_t>(point) < c3d->m_PointDescriptions.size() ? c3d->m_PointDescriptions[point] : "";
    // Found by the old name before anything is renamed; the index lets the undo step reach the
    // channel whatever its label is by then. It is -1 for signals other than analog.
    const int32_t channel = c3d != nullptr && t == SignalTypes::ANALOG ? c3d->FindAnalogIndex(item.name) : -1;
    const std::string channelDescription = channel >= 0 ? c3d->GetAnalogDescription(channel) : "";
    const auto rename = [&] {
      // Comes first, because the calls below look the point or channel up under the new name. An
      // empty description leaves a target's text as it is, while an analog channel takes it as
      // given.
      g_pDataTable->RenameSignal(newName, row);
      if (c3d != nullptr && t == SignalTypes::TARGET && !values.value.empty()) c3d->SetPointDescription(newName, values.value);
      if (file != nullptr && t == SignalTypes::ANALOG) {
        const int32_t index = file->FindAnalogIndex(newName);
        if (index != -1) {
          file->SetAnalogLabel(newName, index);
          file->SetAnalogDescription(values.value, index);
        }
      }
    };
    // A C3D file's point or channel is renamed whole or not at all: a label or description its
    // parameter section has no room for would refuse every later save of the file.
    std::string unwritten;
    // Signals that are neither target nor analog, and files that are not C3D, have no such section
    // to fit into and are renamed directly.
    if (c3d == nullptr || !labelled) {
      rename();
    } else if (!c3d->RenameTogether(
                   rename,
                   [&] {
                     // The undo step: the row gets its old name back first, as the point's
                     // description is then set under that name.
                     g_pDataTable->RenameSignal(item.name, row);
                     if (point > 0 && !values.value.empty()) c3d->SetPointDescription(item.name, pointDescription);
                     if (channel >= 0) {
                       c3d->SetAnalogLabel(item.name, channel);
                       c3d->SetAnalogDescription(channelDescription, channel);
                     }
                   },
                   unwritten)) {
      TellUser(kw::core::RefusalLine(fileName + " keeps its signal names: " + unwritten + "."));
      continue;
    }
    renamed = true;
  }
  // Announced once for the whole selection, even when only some files took the name. The folder is
  // given twice because a signal rename does not move it.
  if (renamed) {
    const std::string folder = FolderNameFromFlag(item.processed, item.folder);
    kw::workspace::SignalRenamed({t, folder, folder, item.name, newName});
  }
  // The tree is refilled even when every file refused, so the result comes from renamed and not
  // from Refill.
  Refill(tree);
  return renamed;
}

bool CopyContextFolder(DataTree& tree, int32_t node) {
  std::string typeText, source;
  if (!FolderNode(tree, node, typeText, source) || g_pDataTable == nullptr) return false;
  const SignalType type = SignalTypeFromName(typeText);
  RenameItemValues values;
  values.caption = "Copy Folder";
  values.acceptText = "Copy";
  values.oldName = source;
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  const std::string destination = values.newName;
  // The folders compared as displayed, once: PROCESSED, TRUE and the empty text are one folder.
  if (EqualsNoCase(destination, "ORIGINAL")) {
    TellUser("Copying processed items to an ORIGINAL folder is not permitted!");
    return false;
  }
  // Compared by displayed name: with source PROCESSED and destination TRUE both sides give the
  // same text, and the copy is refused.
  if (EqualsNoCase(DisplayFolderName(source), DisplayFolderName(destination))) {
    TellUser("Source and destination folders are the same!");
    return false;
  }
  const std::string destinationText = NormalizeFolderName(destination);
  bool duplicates = false;
  for (const auto& entry : g_pDataTable->FileEntries) {
    const DataTableFileEntry::RowList* rows = entry->Slot(type);
    if (rows == nullptr) continue;
    // Walks from the last row to the first: with 3 rows i takes 2, 1 and 0, and an empty list is
    // never entered. The first duplicate ends the search, as one is enough to ask the question.
    for (size_t i = rows->size(); i-- > 0 && !duplicates;) {
      const CRow& row = *(*rows)[i];
      if (EqualsNoCase(FolderNameFromFlag(row.processed, row.folder), source) &&
          g_pDataTable->FindSignal(row.fileName, row.signalName, row.type, true, destinationText) != nullptr)
        duplicates = true;
    }
  }
  // Answering no does not cancel the copy; CopyFolder still runs for each file, with overwrite
  // false.
  bool overwrite = false;
  if (duplicates)
    overwrite = AskYesNo("Folder " + source + " contains duplicate items as " + destination +
                         ".  Do you want to overwrite the existing items?") == kw::platform::IDYES;
  std::vector<std::string> failed;
  for (const std::string& fileName : SelectedFileNames()) {
    if (!g_pDataTable->CopyFolder(source, type, fileName, destination, overwrite)) failed.push_back(fileName);
  }
  if (!failed.empty()) TellUser("Error! The folder was not copied in these files:" + Joined(failed));
  return Refill(tree);
}

bool DeleteContextFolder(DataTree& tree, int32_t node) {
  std::string typeText, folder;
  if (!FolderNode(tree, node, typeText, folder) || g_pDataTable == nullptr) return false;
  const SignalType type = SignalTypeFromName(typeText);
  // ORIGINAL is protected for all types but event labels, whose ORIGINAL folder may be deleted.
  if (folder == "ORIGINAL" && type != SignalTypes::EVENT_LABEL) {
    TellUser("You cannot delete the ORIGINAL folder for " + typeText + "!");
    return false;
  }
  if (AskYesNo("Are you sure you want to delete folder " + folder + " from " + typeText + " items?") !=
      kw::platform::IDYES)
    return false;
  for (const std::string& fileName : SelectedFileNames()) {
    g_pDataTable->DeleteFolder(folder, type, fileName);
    // Only event labels have a group in the C3D file to bring into step; for other types the table
    // change is all there is to do here.
    if (type != SignalTypes::EVENT_LABEL) continue;
    ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(fileName);
    if (file == nullptr || !file->IsC3DFile()) continue;
    auto* c3d = static_cast<C3DFile*>(file);
    std::string unwritten;
    // Runs after DeleteFolder, so the group is written when the deleted labels have already left
    // the table.
    c3d->RewriteTogether([&] { c3d->WriteEventGroup(); }, unwritten);
  }
  return Refill(tree);
}

// Each file renames the folder or fails on its own, and the failures are gathered into one
// message, so some files may have the new folder while others keep the old one.
bool RenameContextFolder(DataTree& tree, int32_t node) {
  std::string typeText, source;
  if (!FolderNode(tree, node, typeText, source) || g_pDataTable == nullptr) return false;
  RenameItemValues values;
  values.caption = "Rename Folder";
  values.acceptText = "Rename";
  values.oldName = source;
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  // ORIGINAL (or FALSE) as a new name would silently store the signals in PROCESSED.
  if (EqualsNoCase(CanonicalFolderName(values.newName), "ORIGINAL")) {
    TellUser("Error! You cannot rename a folder to ORIGINAL!");
    return false;
  }
  std::vector<std::string> failed;
  const std::vector<std::string> files = SelectedFileNames();
  for (const std::string& fileName : files) {
    if (!g_pDataTable->RenameFolder(source, values.newName, fileName, SignalTypeFromName(typeText)))
      failed.push_back(fileName);
  }
  // True when at least one file was renamed: 1 failure in 3 files announces the change, 3 in 3
  // does not, and neither does an empty selection, where 0 is not below 0. The empty names mark a
  // whole folder, not one signal.
  if (failed.size() < files.size())
    kw::workspace::SignalRenamed({SignalTypeFromName(typeText), source, DisplayFolderName(values.newName), {}, {}});
  if (!failed.empty())
    TellUser(
        "Error! The folder was not renamed in these files (a signal of the new folder has the same name):" +
        Joined(failed));
  return Refill(tree);
}

}  // namespace kw::datatree
