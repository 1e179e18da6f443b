/*
 * Holds the menu rows, the key table and the command texts as constant tables, joined to each
 * other by nothing but the numeric command id. Each table is a function-local static, built on its
 * first call and handed out by const reference, so callers share one copy that lasts for the
 * program's life. The lookup functions scan or search these tables: OwnerOf tries the menu rows
 * before the key-only rows, and KeyCommandTitle falls back to CommandPrompt. Most ids are written
 * as plain numbers that repeat the enum in the header, so changing an id means changing it in
 * every table that holds it.
 */
#include "app/main_menu.h"

#include <map>

namespace kw::app {

namespace {

constexpr CommandOwner kDoc = CommandOwner::kDocument;
constexpr CommandOwner kFrm = CommandOwner::kFrame;
constexpr CommandOwner kApp = CommandOwner::kApplication;
constexpr CommandOwner kVw = CommandOwner::kView;
// Separators use this owner, but so do real items such as Paste Special (57639). An owner of kNone
// therefore does not identify a separator; an id of 0 does.
constexpr CommandOwner kNo = CommandOwner::kNone;

// The '&' is part of each path, and the first level must be spelled exactly as in MenuPopups:
// "P&ipeline" and "Pipeline" are different strings. Since '/' joins levels, a popup name cannot
// contain one, whereas an item text can, as in "&Open/Add...".
const char* const kFile = "&File";
const char* const kExport = "&File/Export";
const char* const kEdit = "&Edit";
const char* const kView = "&View";
const char* const kModel = "&Model";
const char* const kCreate = "&Model/Create";
// Three levels deep: the Legacy Models popup sits inside Create, which sits inside Model.
const char* const kLegacy = "&Model/Create/Legacy Models";
const char* const kForce = "&Force";
// No row uses a plain "&Analysis" path, so the Analysis popup gets its content only through this
// Create submenu.
const char* const kAnalysisCreate = "&Analysis/Create";
const char* const kSettings = "&Settings";
const char* const kLibrary = "&KWO Library";
const char* const kMaintenance = "&KWO Library/Maintenance";
const char* const kPipeline = "P&ipeline";
const char* const kHelp = "&Help";
const char* const kLanguage = "&Help/&Language (Region)";

// Key names in the texts are the keys of the key table that reach the item.
std::vector<MenuItem> BuildMenu() {
  // Row order is the menu order, and the rows of one popup need not be adjacent. For example, the
  // Legacy Models rows interrupt the Create rows, so that submenu falls between "Hybrid Model from
  // Real Time Streaming" and "Hybrid Kinarm Model". Moving a popup's first row moves the whole
  // popup. One id may also stand in two popups: 32873 is in both Model and Force. Give such rows
  // the same owner and text, because lookups by id stop at the first one.
  return {
      {kFile, "&New\tCtrl+N", 57600, kDoc},
      {kFile, "&Open/Add...\tCtrl+O", 57601, kDoc},
      {kFile, "&Rename", 33007, kDoc},
      {kFile, "Close", 57602, kDoc},
      {kFile, "&Save Workspace\tCtrl+S", 57603, kDoc},
      {kFile, "Save Workspace &As...", 57604, kDoc},
      {kFile, "", 0, kNo},
      {kExport, "Export C3D File", 32824, kDoc},
      {kExport, "Export C3D File for Vicon Polygon", 32983, kDoc},
      {kExport, "Export to SLF File", 33000, kDoc},
      {kExport, "Export Animation to AVI", 32850, kFrm},
      {kExport, "Export Animation frame to Image (.jpg, .png, .gif, .bmp)", 32851, kFrm},
      {kExport, "Export KWO with Embedded Segment Graphics", 32986, kDoc},
      {kExport, "Export OpenSim Motion File", 33087, kDoc},
      {kExport, "Export OpenSim Motion File without CleanUp", 33232, kDoc},
      {kExport, "Export OpenSim from Data Tree", 33235, kNo},
      {kFile, "View Workspace History", 33054, kDoc},
      {kFile, "", 0, kNo},
      {kFile, "Op&en Report Template\tCtrl+E", 32818, kDoc},
      {kFile, "Append Report Template", 32964, kDoc},
      {kFile, "Save Report Template\tCtrl+T", 32819, kDoc},
      {kFile, "", 0, kNo},
      {kFile, "Add/Modify File &Tags", 32825, kDoc},
      {kFile, "Add/Modify Synchronized Video Files", 32944, kDoc},
      {kFile, "Add/Modify Synchronized Motion Files", 33025, kDoc},
      {kFile, "", 0, kNo},
      {kFile, "&Print...\tCtrl+P", 57607, kVw},
      {kFile, "Print Pre&view", 57609, kVw},
      {kFile, "P&rint Setup...", 57606, kApp},
      {kFile, "", 0, kNo},
      {kFile, "Recent File", 57616, kApp},
      {kFile, "", 0, kNo},
      {kFile, "E&xit", 57665, kApp},
      {kFile, "Open &Read Only..", 33240, kDoc},
      {kFile, "Quickbrowse", 33241, kDoc},
      {kEdit, "Cu&t\tCtrl+X", 57635, kFrm},
      {kEdit, "&Copy\tCtrl+C", 57634, kFrm},
      {kEdit, "&Paste\tCtrl+V", 57637, kFrm},
      {kEdit, "&Paste Special", 57639, kNo},
      {kEdit, "&Delete", 57632, kFrm},
      {kEdit, "Select &All", 57642, kFrm},
      {kEdit, "Copy &Window", 33079, kNo},
      {kEdit, "", 0, kNo},
      {kEdit, "P&references\tAlt+O", 33080, kDoc},
      {kView, "&Toolbar", 59392, kFrm},
      {kView, "&Status Bar", 59393, kFrm},
      {kView, "View Functional Capacity Dialog", 33052, kFrm},
      {kView, "Modify 3D Animation View Options\tAlt+V", 33027, kFrm},
      {kView, "Large Toolbar", 33032, kFrm},
      {kView, "Long Filenames", 32794, kFrm},
      {kView, "View Brevant Kestrova Banner", 33050, kFrm},
      {kView, "View Color Mapped Lines on Signal and Event Processing Graphs", 33051, kFrm},
      {kView, "View Graph Animation Frame Line", 32898, kFrm},
      {kView, "View Synchronized Video", 32945, kFrm},
      {kView, "Set &Camera Perspective", 32935, kDoc},
      {kView, "View Active Files", 33071, kDoc},
      {kView, "View Real Time Data", 33084, kFrm},
      {kView, "Velmora Module Units...", ID_VIEW_VELMORA_UNITS, kFrm},
      {kCreate, "Hybrid Model from C3DFile", 32961, kDoc},
      {kCreate, "Hybrid Model from Real Time Streaming", 33041, kDoc},
      {kLegacy, "&6 Degree of Freedom Model", 32875, kDoc},
      {kLegacy, "KinArm Model", 32879, kDoc},
      {kLegacy, "2D Planar Model", 32951, kDoc},
      {kLegacy, "2D Jumping Model", 32931, kDoc},
      {kLegacy, "2D Balance Model", 33253, kDoc},
      {kLegacy, "2D Arm Model", 32937, kDoc},
      {kCreate, "Hybrid Kinarm Model", 32982, kDoc},
      {kModel, "Close Model", 33028, kDoc},
      {kModel, "", 0, kNo},
      {kModel, "Compute Model Based Data", 32954, kDoc},
      {kModel, "Convert Model to Hybrid Model", 32965, kDoc},
      {kModel, "Assign Model to Motion Files", 32838, kDoc},
      {kModel, "", 0, kNo},
      {kModel, "Append Model Template to current model", 32994, kDoc},
      {kModel, "Apply Model Template", 32814, kDoc},
      {kModel, "Save Model Template", 32844, kDoc},
      {kModel, "", 0, kNo},
      {kModel, "Edit Landmarks", 32938, kDoc},
      {kModel, "Edit Muscles", 32939, kDoc},
      {kModel, "Edit Lines", 33242, kDoc},
      {kModel, "Modify Frame Range for Static Calibration", 32896, kDoc},
      {kModel, "Modify Subject Mass and Height", 32895, kDoc},
      {kModel, "View/Edit Segment to Force assignments", 32873, kDoc},
      {kModel, "Derizivur Module", 33005, kDoc},
      {kModel, "Color Item with Signal Value", 32900, kFrm},
      {kModel, "View Build Model Results", 33070, kDoc},
      {kForce, "Modify Force Platform Parameters...", 32969, kFrm},
      {kForce, "Modify Force Structure Parameters...", 33055, kFrm},
      {kForce, "View/Edit Segment to Force assignments", 32873, kDoc},
      {kForce, "&Use correct FORCE_PLATFORM:ORIGIN vector...", 32828, kDoc},
      {kForce, "Modify FP Center Of Pressure distance to segment...", 32872, kDoc},
      {kForce, "Modify Minimum Force Platform Value...", 32868, kDoc},
      {kForce, "Modify &Vertical Height of Objects on FP...", 32829, kDoc},
      {kForce, "Modify Minimum Quorvin Force Platform Value", 33234, kDoc},
      {kAnalysisCreate, "&IA Analysis", 32881, kDoc},
      {kAnalysisCreate, "&Kinarm Analysis", 32894, kDoc},
      {kAnalysisCreate, "&Jump Analysis", 32932, kDoc},
      {kAnalysisCreate, "A&rm Analysis", 32936, kDoc},
      {kSettings, "Modify Lab Coordinate System", 32826, kDoc},
      {kSettings, "Modify Scale of the 3D Graphics Objects", 32856, kFrm},
      {kSettings, "", 0, kNo},
      {kSettings, "Use Processed Analogs for Ground Reaction Force Calculations", 32978, kFrm},
      {kSettings, "Use Processed Forces for Segment to Force Assignments", 33252, kFrm},
      {kSettings, "Use Processed Targets for Model/Segment/LinkModelBased items", 32899, kFrm},
      {kSettings, "", 0, kNo},
      {kSettings, "Use Biomechanics Conventions", 33246, kDoc},
      {kSettings, "Use compatible 1 byte ASCII characters", 33057, kFrm},
      {kSettings, "Use dd/mm/yyyy (European Format) Dates", 33008, kFrm},
      {kSettings, "Use Automatic KINARM Segments Creation", 33021, kFrm},
      {kMaintenance, "Catalog KWO Files", 32996, kDoc},
      {kMaintenance, "Create KWZ Library from KWO Library Path", 33239, kDoc},
      {kLibrary, "Browse KWO Library", 32999, kDoc},
      {kLibrary, "Browse KWO Library  by Query", 33001, kDoc},
      {kLibrary, "Set KWO Library Path", 32998, kDoc},
      {kLibrary, "Unload KWO Library (Unbrowse)", 33002, kDoc},
      {kLibrary, "", 0, kNo},
      {kLibrary, "Create Normal Database Script for Graphed Report Means", 33031, kDoc},
      {kPipeline, "&Favorites...\tAlt+W", 33049, kFrm},
      {kPipeline, "&Workshop...", 32807, kDoc},
      {kPipeline, "&Processing Results\tF12", 33006, kFrm},
      {kPipeline, "Parameter &Values", 33081, kFrm},
      {kPipeline, "", 0, kNo},
      {kPipeline, "RecentFile", 32906, kFrm},
      {kHelp, "&Contents\tF1", 57670, kDoc},
      {kHelp, "Tutorials", 32979, kDoc},
      {kHelp, "", 0, kNo},
      {kLanguage, "English (U.S.)", 33061, kNo},
      {kHelp, "Check for &Updates", 33065, kDoc},
      {kHelp, "", 0, kNo},
      {kHelp, "&About Kestrova", 57664, kApp},
      {kHelp, "A&bout OpenGL", 3000, kFrm},
  };
}

}  // namespace

const std::vector<std::string>& MenuPopups() {
  // These are the first path levels of the menu rows, with their '&' markers. A new top-level
  // popup has to be added here as well as in the row paths.
  static const std::vector<std::string> popups = {"&File",     "&Edit",         "&View",
                                                  "&Model",    "&Force",        "&Analysis",
                                                  "&Settings", "&KWO Library",  "P&ipeline",
                                                  "&Help"};
  return popups;
}

const std::vector<MenuItem>& MenuItems() {
  // BuildMenu runs once, on the first call. Later calls return the same vector, so references to
  // its rows stay valid.
  static const std::vector<MenuItem> items = BuildMenu();
  return items;
}

const std::vector<WritingMenuItem>& WritingMenuItems() {
  // Each id here also has a menu row, so CommandTitle can name it: 32819 gives "Save Report
  // Template". The second field is a description for people, not a path or a file name.
  static const std::vector<WritingMenuItem> items = {
      {57603, "the workspace's own file (a workspace never saved: the file dialog)"},
      {57604, "the file dialog"},
      {32824, "the C3D export dialog"},
      {32983, "Export_Polygon_C3DFile's dialog"},
      {32850, "the AVI dialog's file dialog"},
      {32851, "the image dialog's name"},
      {32986, "the file dialog"},
      {33087, "the trial's name, in the saved workspace's folder or the one chosen"},
      {33232, "the trial's name, in the saved workspace's folder or the one chosen"},
      {32819, "the file dialog"},
      {32844, "the file dialog"},
      {57607, "the printer's dialog, or the trial's name for a PDF"},
      {32996, "the library workspaces' own indexes"},
      {33239, "the folder chosen for the copy"},
  };
  return items;
}

const std::vector<Accelerator>& Accelerators() {
  // Several keys may reach one command, as Ctrl+C and Ctrl+Ins both give 57634, but each key
  // stands here only once. Every id is also found in the menu or in KeyOnlyCommands, which lets
  // OwnerOf look it up. Where a menu text shows a key name after its tab, the same key must lead
  // to that row's id here, since the text itself is only a label: "&New\tCtrl+N" and the Ctrl+N
  // entry both carry 57600.
  static const std::vector<Accelerator> keys = {
      {"F11", 32941},          {"Shift+F1", 57669},   {"Ctrl+C", 57634},     {"Ctrl+Ins", 57634},
      {"Shift+Del", 57635},    {"Ctrl+X", 57635},     {"Ctrl+V", 57637},     {"Shift+Ins", 57637},
      {"Alt+Backspace", 57643}, {"Ctrl+Z", 57643},    {"Ctrl+N", 57600},     {"Ctrl+O", 57601},
      {"Ctrl+P", 57607},       {"Ctrl+S", 57603},     {"F1", 57670},         {"F3", 32837},
      {"Shift+F6", 57681},     {"F2", 32816},         {"Alt+O", 33080},      {"F4", 32817},
      {"Ctrl+E", 32818},       {"Ctrl+T", 32819},     {"Alt+V", 33027},      {"Alt+W", 33049},
      {"F7", 32897},           {"F5", 32822},         {"F6", 32821},         {"F8", 32867},
      {"Ctrl+Num++", 32776},   {"Ctrl+Num+-", 32777}, {"Ctrl+F11", 1079},    {"F12", 33006},
  };
  return keys;
}

const std::vector<KeyCommand>& KeyOnlyCommands() {
  // No id here has a menu row. If one gains a row, OwnerOf takes the owner from that row and no
  // longer reaches the entry here. Undo (57643) is listed with kNone although two keys lead to it.
  static const std::vector<KeyCommand> commands = {
      {32816, kDoc}, {32837, kDoc}, {32817, kDoc}, {32852, kDoc}, {32949, kDoc}, {32848, kDoc},
      {32941, kDoc}, {32822, kFrm}, {32821, kFrm}, {32897, kFrm}, {32867, kFrm}, {32966, kFrm},
      {32776, kDoc}, {32777, kDoc}, {32855, kDoc}, {32917, kDoc}, {33060, kDoc}, {32919, kFrm},
      {32920, kFrm}, {32921, kFrm}, {32922, kFrm}, {32832, kDoc}, {32870, kDoc}, {32839, kDoc},
      {32836, kDoc}, {33043, kFrm}, {33044, kFrm}, {33048, kFrm}, {1640, kFrm},  {1641, kFrm},
      {1643, kFrm},  {1642, kFrm},  {1079, kFrm},  {32987, kFrm}, {33009, kDoc}, {33013, kDoc},
      {33012, kDoc}, {33024, kDoc}, {33056, kDoc}, {33033, kDoc}, {33034, kDoc}, {33035, kDoc},
      {33015, kDoc}, {33045, kDoc}, {33053, kDoc}, {57669, kApp}, {57681, kApp}, {57643, kNo},
  };
  return commands;
}

std::string MenuKeyText(const std::string& text) {
  size_t tab = text.find('\t');
  // "&New\tCtrl+N" gives "Ctrl+N". A tab at the very end gives an empty string, because substr
  // accepts a start equal to the length.
  return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

std::string MenuPlainText(const std::string& text) {
  // Without a tab, find returns npos and substr keeps the whole text.
  std::string plain = text.substr(0, text.find('\t'));
  std::string out;
  for (size_t i = 0; i < plain.size(); ++i) {
    // A '&' is dropped when another character follows it, so "Save Workspace &As..." becomes "Save
    // Workspace As...". In a doubled "&&" the first is kept and the second is judged by what
    // follows it: "A&&B" becomes "A&B". A '&' that ends the text marks nothing and stays.
    if (plain[i] == '&' && i + 1 < plain.size() && plain[i + 1] != '&') continue;
    out += plain[i];
  }
  return out;
}

// Both tables are scanned from the start and the first match wins. An unknown id gives kNone, the
// same answer as a listed command without a handler, so the result cannot tell the two apart. Ids
// are matched exactly, not by range: 57616 (Recent File) has an owner, but 57617 to 57631 give
// kNone, as do the language ids from 8101.
CommandOwner OwnerOf(int id) {
  for (const MenuItem& item : MenuItems())
    if (item.id == id) return item.owner;
  for (const KeyCommand& command : KeyOnlyCommands())
    if (command.id == id) return command.owner;
  return CommandOwner::kNone;
}

// 57601 gives "Open/Add...", with marker and key name removed. Only menu rows are searched, so a
// key-only id such as 32816 gives an empty string and needs KeyCommandTitle. An id of 0 matches
// the first separator and is empty too.
std::string CommandTitle(int id) {
  for (const MenuItem& item : MenuItems())
    if (item.id == id) return MenuPlainText(item.text);
  return {};
}

std::string KeyCommandTitle(int id) {
  static const std::map<int, std::string> titles = {
      {32816, "Event Processing Mode"}, {32837, "Model Builder Mode"}, {32817, "Report Mode"},
      {32852, "KINARM Mode"},           {32949, "Real Time Mode"},     {32848, "Simulation Mode"},
      {32941, "Pipeline Processing"},   {32822, "View Segments"},      {32821, "View Targets"},
      {32897, "View Segment Geometry"}, {32867, "View Segment Axes"},  {32966, "View Segment Lines"},
      {32776, "Zoom In"},               {32777, "Zoom Out"},           {32855, "Edit Report"},
      {32917, "Edit Events"},           {33060, "Create Event"},       {32919, "Frontal View"},
      {32920, "Perspective View"},      {32921, "Sagittal View"},      {32922, "Animation View"},
      {32832, "Reset Camera"},          {32870, "Target Labels"},      {32839, "Recalc"},
      {32836, "View Target Tree"},      {33043, "Real Time View"},     {33044, "Model Animation View"},
      {33048, "Post Processing View"},  {1640, "Longer Force Vectors"}, {1641, "Shorter Force Vectors"},
      {32987, "Embed Segment Graphics"},
      // Tool-bar buttons without a menu item, by their tool tips.
      {33009, "View Quorvin Report Summary Page 1"}, {33013, "View Quorvin Report Graphs Page 2"},
      {33012, "View Quorvin Report Graphs Page 3"},  {33053, "Toggle View RT Full Screen"},
      {33024, "Force Platform Parameters"},          {33035, "Modify Force Platform Parameters"},
      {33033, "Force Platform Locator"},             {33034, "Modify Quorvin Rod Dimensions"},
      {33056, "Force Structure Parameters"},          {33045, "Model Wizard"},
  };
  auto it = titles.find(id);
  // The short title wins over the prompt: 32816 gives "Event Processing Mode", not its longer
  // status-bar sentence. Ids without a title get their prompt, so a menu id such as 57600 returns
  // its prompt here. Key-only ids with neither, such as 57643, give an empty string.
  return it == titles.end() ? CommandPrompt(id) : it->second;
}

std::string CommandPrompt(int id) {
  static const std::map<int, std::string> prompts = {
      {57600, "Empty the current workspace and create a new workspace"},
      {57604, "Save the active document with a new name"},
      {32816, "Switch to Event Processing Mode (F2)"},
      {32817, "Switch to Report Mode (F4)"},
      {32855, "Shows or Hides the Edit Report Dialog"},
      {32839, "Recalc model and event dependencies"},
      {8100, "Contains commands for setting the language."},
  };
  // Language ids share one prompt, with both ends included. The range reaches past
  // ID_LANGUAGE_LAST_ROUTED (8116), so 8117 to 8132 get the text as well. The id 8100 lies just
  // below the range and is found in the map instead.
  if (id >= ID_LANGUAGE_FIRST && id <= 8132) return "Uses this language.";
  auto it = prompts.find(id);
  return it == prompts.end() ? std::string() : it->second;
}

}  // namespace kw::app
