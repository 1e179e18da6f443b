/*
 * Builds the data tree's context menus as a table from resource id to popup, and answers which
 * menu an id has and whether a menu offers a command. Small builders make the item groups that
 * recur, Join strings groups together, and Menus assembles the table once, on first use. After
 * that the table is only read, so the references handed out stay valid while the program runs.
 */
#include "datatree/context_menus.h"

#include <map>

namespace kw::datatree {

namespace {

using Items = std::vector<MenuItem>;

MenuItem Item(int32_t command, const char* text) { return {command, text, {}}; }
// A submenu carries command 0 like a separator, so its text is what tells the two apart in
// IsSeparator.
MenuItem Sub(const char* text, Items items) { return {0, text, std::move(items)}; }
MenuItem Separator() { return {}; }

// The three pairs share their texts and differ only in ids, so the id alone tells which component
// is graphed. Other menus reuse them: "Graph element 2" in menu 153 sends 32782 and 32783, the
// same as "Graph Y".
Items Na() { return {Item(32780, "&New Graph"), Item(32781, "&Add to Existing")}; }
Items NaY() { return {Item(32782, "&New Graph"), Item(32783, "&Add to Existing")}; }
Items NaZ() { return {Item(32784, "&New Graph"), Item(32785, "&Add to Existing")}; }

Items X3() { return {Sub("Graph &X", Na()), Sub("Graph &Y", NaY()), Sub("Graph &Z", NaZ())}; }
// Menu 129 takes X3 instead, because its combined entry includes the residual and has ids of its
// own, 32990 and 32993.
Items Xyz() {
  Items items = X3();
  items.push_back(Sub("&Graph X, Y and Z", {Item(32786, "&New Graph"), Item(32787, "&Add to Existing")}));
  return items;
}
MenuItem Ra() { return Item(32791, "&Remove All Graphs"); }

// The flag moves only the median and leaves the set of commands alone: true gives Min, Mean,
// Median, Standard Deviation; false gives Min, Mean, Standard Deviation, Median. The remaining
// four follow in both cases.
MenuItem Gm(bool medianSecond) {
  Items items = {Item(32863, "Generate M&in"), Item(32861, "Generate M&ean")};
  if (medianSecond) items.push_back(Item(33004, "Generate Median"));
  items.push_back(Item(32862, "Generate &Standard Deviation"));
  if (!medianSecond) items.push_back(Item(33004, "Generate Median"));
  for (MenuItem item : {Item(32864, "Generate M&ax"), Item(32931, "Generate &Root Mean Squared"),
                        Item(32865, "&Integrate"), Item(32949, "Sum")})
    items.push_back(item);
  return Sub("&Generate Metric", items);
}
MenuItem Mc() { return Item(32885, "&Map Color to Signal Value"); }
// The caller passes the text of 50005 because menu 169 shows it without a mnemonic and menu 170
// with one.
MenuItem Pr(const char* dft) {
  return Sub("Processing", {Item(50001, "&Lowpass"), Item(50002, "&Highpass"), Item(50005, dft),
                            Item(50003, "&Interpolate"), Item(50004, "&Rectify")});
}

// Flattens the groups into one level in argument order. A braced item list can't splice in a group
// that is itself a list, so menus that begin with X3 or Xyz go through here.
Items Join(std::initializer_list<Items> parts) {
  Items all;
  for (const Items& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::map<int32_t, ContextMenu>& Menus() {
  static const std::map<int32_t, ContextMenu> menus = [] {
    const std::string graph = "&Select Graph Options";
    const std::string folder = "&Folder Options";
    const MenuItem s = Separator();
    std::map<int32_t, ContextMenu> m;
    // One id can carry different texts: 32858 reads "Delete Data" here and "Delete Signal" in menu
    // 148. Match items on the command, not on the text.
    m[129] = {graph, Join({X3(),
                           {Sub("Graph &Residual", {Item(32991, "&New Graph"), Item(32992, "&Add to Existing")}),
                            Sub("&Graph X, Y, Z and Residual", {Item(32990, "&New Graph"), Item(32993, "&Add to Existing")}),
                            Ra(), s, Item(32858, "&Delete Data"), Item(33026, "Rename Label"), s, Gm(true), s, Mc(), s,
                            Sub("Draw Target &Size", {Item(32887, "&Small"), Item(32888, "&Medium"), Item(32889, "&Large"),
                                                      Item(32893, "&Don't Draw")})}})};
    m[130] = {graph, {Sub("Graph &Signal", Na()), Ra(), s, Item(32972, "Rename Label"), s, Gm(false), s, Mc()}};
    m[141] = {"&Event Label Options", {Item(32797, "&Highlight Event on Graphs"), s, Item(32854, "&Copy Event"),
                                       Item(32798, "&Delete Event"), Item(32807, "&Rename Event")}};
    m[145] = {graph, {Ra(), s, Item(32849, "&Delete Data"), Item(32975, "Rename Label"), s, Gm(false)}};
    m[146] = {graph, {Sub("&Graph Data", Na()), Ra(), s, Item(32849, "&Delete Data"), Item(32973, "Rename Label"), s,
                      Gm(false), s, Mc()}};
    m[147] = {graph, Join({Xyz(), {Ra(), s, Item(32849, "&Delete Data"), Item(32974, "Rename Label"), s, Gm(false), s,
                                   Mc()}})};
    m[148] = {graph, {Sub("Graph &Signal", Na()), Ra(), s, Item(32858, "&Delete Signal"), Item(32972, "Rename Label"), s,
                      Gm(false), s, Mc()}};
    m[149] = {graph, Join({Xyz(), {Ra(), s, Item(32858, "&Delete Signal"), s, Gm(true), s, Mc(), s,
                                   Sub("Draw Target &Size",
                                       {Item(32887, "&Small"), Item(32888, "&Medium"), Item(32889, "&Large")})}})};
    m[150] = {graph, {Ra(), s, Item(32849, "&Delete Metric"), Item(32976, "Rename Metric")}};
    m[151] = {folder, {Item(32951, "&Copy Folder"), Item(32952, "&Delete Folder"), Item(32953, "&Rename Folder")}};
    m[152] = {folder, {Item(32951, "&Copy Folder")}};
    m[153] = {graph, {Sub("Graph element 1", Na()), Sub("Graph element 2", NaY()), Ra(), s, Item(32849, "&Delete Data"),
                      Item(32974, "Rename Label"), s, Gm(false)}};
    m[154] = {graph, {Sub("Graph element 1", Na()), Sub("Graph element 2", NaY()), Sub("Graph element 3", NaZ()), Ra(),
                      s, Item(32849, "&Delete Data"), Item(32974, "Rename Label"), s, Gm(false)}};
    m[155] = {graph, {Ra(), s, Item(32849, "&Delete Data"), Item(32974, "Rename Label"), s, Gm(false)}};
    m[157] = {folder, {Item(32951, "&Copy Folder"), Item(32952, "&Delete Folder"), Item(32953, "&Rename Folder"),
                       Item(33046, "Export Folder to Normal Database (.knd)")}};
    m[158] = {graph, {Sub("Graph &Signal", Na()), Ra(), s, Gm(false), s, Mc()}};
    m[159] = {graph, Join({Xyz(), {Ra(), s, Gm(true), s, Mc()}})};
    m[160] = {graph, {Sub("&Graph Data", Na()), Ra(), s, Item(32849, "&Delete Data"), s, Gm(false), s, Mc()}};
    m[161] = {graph, Join({Xyz(), {Ra(), s, Item(32849, "&Delete Data"), s, Gm(false), s, Mc()}})};
    m[167] = {graph, Join({Xyz(), {Ra(), s, Gm(false), s, Mc()}})};
    m[169] = {folder, {Item(32951, "&Copy Folder"), s, Pr("DFT")}};
    m[170] = {folder, {Item(32951, "&Copy Folder"), Item(32952, "&Delete Folder"), Item(32953, "&Rename Folder"), s,
                       Pr("&DFT")}};
    m[171] = {graph, Join({Xyz(), {Ra(), s, Item(32849, "&Delete Data"), s, Gm(false), s, Mc()}})};
    m[476] = {"Folder Options", {Item(33245, "View PEDAR Graph"), Item(32951, "Copy Folder"), Item(32952, "Delete Folder")}};
    m[478] = {graph, {Sub("Graph component &1", Na()), Sub("Graph component 2", NaY()),
                      Sub("&Graph components 1 and 2", {Item(33247, "&New Graph"), Item(33248, "&Add to Existing")}),
                      Ra(), s, Item(32849, "&Delete Data"), Item(32974, "Rename Label"), s, Gm(false), s, Mc()}};
    // The ORIGINAL force menu's colour-map item carries its own id; it does what 32885 does.
    m[479] = {graph, Join({Xyz(), {Ra(), s, Gm(false), s, Item(33250, "Draw Force Platform"),
                                   Item(33251, "&Map Color to Signal Value")}})};
    m[480] = {graph, Join({Xyz(), {Ra(), s, Item(32849, "&Delete Data"), s, Gm(false), s,
                                   Item(33250, "Draw Force Platform"), Mc()}})};
    return m;
  }();
  return menus;
}

// Searches depth first. A submenu's own 0 can't match a nonzero command, so the search goes on
// into its items; an empty item list ends the recursion.
bool Offers(const std::vector<MenuItem>& items, int32_t command) {
  for (const MenuItem& item : items) {
    if (item.command == command || Offers(item.items, command)) return true;
  }
  return false;
}

}  // namespace

// An id without a menu, such as 142, gets one shared empty menu, so callers need no null test.
const ContextMenu& ContextMenuOf(int32_t menu) {
  static const ContextMenu none;
  const auto& menus = Menus();
  const auto it = menus.find(menu);
  return it != menus.end() ? it->second : none;
}

// Zero is ruled out first because separators and submenus hold it: without the test, menu 130
// would seem to offer command 0. For menu 152, 32951 gives true and 32952 gives false.
bool MenuOffers(const ContextMenu& menu, int32_t command) { return command != 0 && Offers(menu.items, command); }

}  // namespace kw::datatree
