// The list of plug-ins of the real-time bars: one row per plug-in name, with the plug-in's
// description (or its kind) as the tool tip of the row under the pointer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QListWidget>

namespace kw::plugins {
class CPluginHost;
struct DiscoveredPlugin;
}  // namespace kw::plugins

class CPluginListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit CPluginListBox(QWidget* parent = nullptr);

  // Appends a row.
  void AddPlugin(const std::string& name, const std::string& toolTip);
  // Refills the list with the host's plug-ins of the type code (-1: all), in the host's order.
  void Fill(const kw::plugins::CPluginHost& host, int32_t type = -1);
  // The name of a row; empty past the end.
  std::string PluginAt(int row) const;
  // The tool tip of a row (what the pointer over it shows); empty past the end.
  std::string ItemToolTip(int row) const;
  // The row of a name (any case), or -1.
  int FindPlugin(const std::string& name) const;

  // The tool tip of a discovered plug-in: its description, else "A <kind> plug-in."
  static std::string ToolTipOf(const kw::plugins::DiscoveredPlugin& plugin);
};
