// What the main frame needs of the workspace document. The document is built in its own
// library; until it is installed the frame runs without one and its commands say so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/bar_rules.h"
#include "app/workspace_status_rows.h"

namespace kw::app {

class CommandTarget;

class IFrameDocument {
 public:
  virtual ~IFrameDocument() = default;
  // Opens a file into the workspace (workspace files, C3D and other motion files); the
  // document reports its own failures.
  virtual bool OnOpenDocument(const std::string& path) = 0;
  // Opens the files in turn (the command line's); the number opened.
  virtual int OnOpenDocuments(const std::vector<std::string>& paths) {
    int opened = 0;
    for (const std::string& path : paths) opened += OnOpenDocument(path) ? 1 : 0;
    return opened;
  }
  // Brings every window up to date with the workspace (the hidden windows, built after the
  // command-line files were opened).
  virtual void RefreshViews() {}
  // The names of the current file selection, in list order.
  virtual std::vector<std::string> SelectedFileNames() const = 0;
  // The names of the workspace's link models.
  virtual std::vector<std::string> ModelNames() const { return {}; }
  virtual bool IsReadOnly() const { return false; }
  // The workspace's title for the main window ("" for none) and whether it has unsaved changes.
  virtual std::string WorkspaceTitle() const { return {}; }
  virtual bool IsWorkspaceModified() const { return false; }
  // The file list's state for the active-file bar, and the choice made there.
  virtual FileBarInput FileBarState() const { return {}; }
  virtual void SetSelection(const std::string& /*selectionText*/) {}
  // The active motion file's frames; nothing without an active file.
  virtual std::optional<AnimationFrames> ActiveFileFrames() const { return std::nullopt; }
  virtual void SetActiveFileFrames(const AnimationFrames& /*frames*/) {}
  // The workspace as the status table lists it, and the table's clicks.
  virtual StatusInput WorkspaceStatus() const { return {}; }
  virtual void ToggleSelected(const std::string& /*fullPath*/) {}
  virtual void ToggleTag(const std::string& /*fullPath*/, const std::string& /*tag*/) {}
  // The value of a status-table data column: the expression evaluated with a motion file and a
  // model ("" for none); the missing value without an expression language.
  virtual StatusDataValue EvaluateDataColumn(const std::string& /*fileFullPath*/,
                                             const std::string& /*modelName*/,
                                             const std::string& /*expression*/) const {
    return {};
  }
  // Runs a script file in the pipeline workshop, which opens when needed.
  virtual void RunScriptFileInWorkshop(const std::string& /*path*/) {}
  // The report view's per-page entries (entry 0 and one a page of the current mode's layout), 0
  // without a report view.
  virtual int ReportPageEntries() const { return 0; }
  // The report's pages: the highest page of its items, what File > Print prints; 0 for none.
  virtual int ReportPageCount() const { return 0; }
  // The workspace library's folder ("" when none) and the loading of one of its index files in
  // place of the library entry loaded before.
  virtual std::string WorkspaceLibraryFolder() const { return {}; }
  virtual void LoadLibraryIndex(const std::string& /*indexPath*/) {}
  // The document's own command handlers; null when it has none.
  virtual const CommandTarget* Commands() const { return nullptr; }
  // Asked before the main window closes (a modified workspace asks to be saved first): false
  // keeps the window open.
  virtual bool CanCloseFrame() { return true; }
};

}  // namespace kw::app
