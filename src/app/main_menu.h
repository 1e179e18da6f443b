// The main window's menu bar and key table as data, and the ids of the commands the shell
// handles itself. The Qt layer builds its menus and shortcuts from these tables.
#pragma once

#include <string>
#include <vector>

namespace kw::app {

// Command ids.
enum CommandId : int {
  ID_FILE_NEW = 57600,
  ID_FILE_OPEN = 57601,
  ID_FILE_CLOSE = 57602,
  ID_FILE_SAVE = 57603,
  ID_FILE_SAVE_AS = 57604,
  ID_FILE_PRINT_SETUP = 57606,
  ID_FILE_PRINT = 57607,
  ID_FILE_PRINT_PREVIEW = 57609,
  ID_FILE_MRU_FIRST = 57616,
  ID_FILE_MRU_LAST = 57631,
  ID_EDIT_CLEAR = 57632,
  ID_EDIT_COPY = 57634,
  ID_EDIT_CUT = 57635,
  ID_EDIT_PASTE = 57637,
  ID_EDIT_PASTE_SPECIAL = 57639,
  ID_EDIT_SELECT_ALL = 57642,
  ID_EDIT_UNDO = 57643,
  ID_APP_ABOUT = 57664,
  ID_APP_EXIT = 57665,
  ID_CONTEXT_HELP = 57669,
  ID_HELP_CONTENTS = 57670,
  ID_PREV_PANE = 57681,
  ID_VIEW_TOOLBAR = 59392,
  ID_VIEW_STATUS_BAR = 59393,
  ID_ABOUT_OPENGL = 3000,
  ID_LANGUAGE_FIRST = 8101,
  ID_LANGUAGE_LAST_ROUTED = 8116,
  ID_LONG_FILENAMES = 32794,
  ID_WORKSHOP = 32807,
  ID_SWITCH_EVENT_PROCESSING = 32816,
  ID_SWITCH_REPORT_KEY = 32817,
  ID_SWITCH_MODEL_BUILDER = 32837,
  ID_SWITCH_KINARM = 32852,
  ID_SWITCH_REPORT = 32855,
  ID_SWITCH_REALTIME = 32949,
  ID_SWITCH_SIMULATION = 32848,
  ID_PIPELINE_PROCESSING = 32941,
  ID_RECENT_SCRIPT_FIRST = 32906,
  ID_RECENT_SCRIPT_LAST = 32915,
  ID_VIEW_FRAME_LINE = 32898,
  ID_VIEW_COLOR_MAPPED_LINES = 33051,
  ID_VIEW_BANNER = 33050,
  ID_LARGE_TOOLBAR = 33032,
  ID_USE_EUROPEAN_DATES = 33008,
  ID_USE_COMPATIBLE_ASCII = 33057,
  ID_USE_BIOMECHANICS_CONVENTIONS = 33246,
  ID_VIEW_PROCESSING_RESULTS = 33006,
  ID_VIEW_PARAMETER_VALUES = 33081,
  ID_VIEW_BUILD_MODEL_RESULTS = 33070,
  ID_VIEW_ACTIVE_FILES = 33071,
  ID_CHECK_FOR_UPDATES = 33065,
  ID_LANGUAGE_PLACEHOLDER = 33061,
  ID_COPY_WINDOW = 33079,
  ID_EXPORT_OPENSIM_FROM_TREE = 33235,
  // View > Velmora Module Units: the data-capture plug-in's units dialog.
  ID_VIEW_VELMORA_UNITS = 33311,
  ID_LONGER_FORCE_VECTORS = 1640,
  ID_SHORTER_FORCE_VECTORS = 1641,
};

// Who handles a command in the finished program; the shell routes ids whose handler is not
// built yet to a "not available yet" message. kNone: no handler anywhere (always disabled).
enum class CommandOwner { kNone, kView, kDocument, kFrame, kApplication };

struct MenuItem {
  std::string popup;  // popup path, levels joined by '/', e.g. "&File/Export"
  std::string text;   // item text; "\t" separates the key name shown at the right
  int id = 0;         // 0: a separator
  CommandOwner owner = CommandOwner::kNone;
};

struct Accelerator {
  std::string key;  // Qt key-sequence text ("Ctrl+N", "F12", "Ctrl+Num++")
  int id = 0;
};

struct KeyCommand {
  int id = 0;
  CommandOwner owner = CommandOwner::kNone;
};

// The ten popups in their order.
const std::vector<std::string>& MenuPopups();
// Every menu item, in menu order (popups appear where their first item is).
const std::vector<MenuItem>& MenuItems();

// The menu items that write a file, each with what names the file (a new item that saves, exports
// or prints belongs here: the window's table test tries every one onto a file the program has
// read, and checks that the menu has no such item missing from the list).
struct WritingMenuItem {
  int id;
  const char* names;  // "the file dialog", or what else names the file written
};
const std::vector<WritingMenuItem>& WritingMenuItems();
// The key table: what each key really reaches.
const std::vector<Accelerator>& Accelerators();
// Commands reached by keys and tool-bar buttons only.
const std::vector<KeyCommand>& KeyOnlyCommands();

// The key name of a menu text (after "\t"), empty when none.
std::string MenuKeyText(const std::string& text);
// The menu text without its key name and without '&' markers.
std::string MenuPlainText(const std::string& text);
// The owner of a command id, from the menu and the key-only table.
CommandOwner OwnerOf(int id);
// The text of the first menu item with id (key name and '&' removed); empty when none.
std::string CommandTitle(int id);
// The title of a command reached by keys and tool-bar buttons only, empty when it has none.
std::string KeyCommandTitle(int id);
// The status-bar prompt of a command, empty when it has none.
std::string CommandPrompt(int id);

}  // namespace kw::app
