/*
 * Lists plug-ins by name, with a tool tip each, and finds rows again by name. Fill turns each
 * matching host entry into a row through ToolTipOf and AddPlugin. The rows hold the only copy of
 * names and tips, so the lookups read them back from the items.
 */
#include "controls/plugin_list_box.h"

#include "core/strings.h"
#include "plugins/plugin_host.h"

CPluginListBox::CPluginListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);
}

void CPluginListBox::AddPlugin(const std::string& name, const std::string& toolTip) {
  // Constructing the item with the list as its parent appends it and hands over ownership.
  auto* item = new QListWidgetItem(QString::fromStdString(name), this);
  item->setToolTip(QString::fromStdString(toolTip));
}

void CPluginListBox::Fill(const kw::plugins::CPluginHost& host, int32_t type) {
  clear();
  for (const kw::plugins::DiscoveredPlugin& plugin : host.Plugins()) {
    if (type < 0 || plugin.type == type) AddPlugin(plugin.name, ToolTipOf(plugin));
  }
}

std::string CPluginListBox::PluginAt(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry != nullptr ? entry->text().toStdString() : std::string();
}

std::string CPluginListBox::ItemToolTip(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry != nullptr ? entry->toolTip().toStdString() : std::string();
}

int CPluginListBox::FindPlugin(const std::string& name) const {
  for (int row = 0; row < count(); ++row) {
    // The first match wins when names differ only in case.
    if (CompareNoCase(PluginAt(row), name) == 0) return row;
  }
  return -1;
}

std::string CPluginListBox::ToolTipOf(const kw::plugins::DiscoveredPlugin& plugin) {
  if (!plugin.description.empty()) return plugin.description;
  const std::string kind = kw::plugins::PluginKindText(plugin.type);
  // The first letter picks the article: a kind "analog" would give "An analog plug-in."
  const bool vowel = !kind.empty() && std::string("aeiouAEIOU").find(kind.front()) != std::string::npos;
  return std::string(vowel ? "An " : "A ") + kind + " plug-in.";
}
